#include "CalvoraPlugin.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The processor shared by an audio thread and the host's message thread, as a host shares it:
// blocks run without a pause while the message thread changes parameters, restores states,
// switches programs and opens, runs and closes the front panel.

namespace VNT::Testing
{
namespace
{
    // The real engine, keeping the last value it was given for each parameter.
    struct RecordingDsp : CalvoraDsp
    {
        using CalvoraDsp::CalvoraDsp;

        void parameterChanged (int index, float value) override
        {
            if (index >= 0 && index < numCalvoraParameters)
                lastValues[index] = value;
            CalvoraDsp::parameterChanged (index, value);
        }

        float lastValues[numCalvoraParameters]{};
    };

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
} // namespace

TEST (ThreadTest, AudioRunsOnWhileTheHostAndThePanelChangeEverything)
{
    // The processor as the plug-in formats create it, front panel included; the panel's settings
    // file lands in the test program's scratch home.
    CalvoraPlugin processor;
    auto engine = std::make_unique<RecordingDsp>();
    auto& recording = *engine;
    processor.setEngine (std::move (engine));
    processor.prepareToPlay (48000.0, 512);

    const auto& parameters = processor.getParameters();

    // States to restore: the defaults, every parameter moved, and a program's.
    std::vector<juce::MemoryBlock> states{ stateOf (processor) };
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (0.25f);
    states.push_back (stateOf (processor));
    processor.acceptProgramChanges();
    processor.setCurrentProgram (1);
    states.push_back (stateOf (processor));

    std::atomic<bool> stop{ false };
    std::atomic<long> blocks{ 0 }, nonFiniteSamples{ 0 };

    std::thread audio ([&]
                       {
                           std::mt19937 random (1);
                           std::uniform_real_distribution<float> bipolar (-1.0f, 1.0f);
                           std::uniform_int_distribution<int> percent (0, 99);
                           std::uniform_int_distribution<int> sizes (1, 512);
                           juce::AudioBuffer<float> storage (2, 512);
                           juce::MidiBuffer midi;

                           while (!stop.load())
                           {
                               const int size = sizes (random);
                               for (int c = 0; c < 2; ++c)
                                   for (int i = 0; i < size; ++i)
                                       storage.setSample (c, i, bipolar (random));
                               juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, size);

                               // A host's automation arrives on the audio thread too.
                               if (percent (random) < 10)
                                   parameters[percent (random) % parameters.size()]->setValueNotifyingHost ((float) percent (random) / 99.0f);

                               if (percent (random) < 5)
                                   processor.processBlockBypassed (block, midi);
                               else
                                   processor.processBlock (block, midi);

                               for (int c = 0; c < 2; ++c)
                                   for (int i = 0; i < size; ++i)
                                       if (!std::isfinite (block.getSample (c, i)))
                                           ++nonFiniteSamples;
                               ++blocks;
                           } });

    std::mt19937 random (2);
    std::uniform_int_distribution<int> percent (0, 99);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // As a host closes it: the processor hears of it first.
    const auto closeEditor = [&]
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    };
    int editorsOpened = 0;

    for (int round = 0; round < 60; ++round)
    {
        for (int k = 0; k < 3; ++k)
            parameters[percent (random) % parameters.size()]->setValueNotifyingHost ((float) percent (random) / 99.0f);

        if (round % 4 == 1)
        {
            const auto& state = states[(size_t) percent (random) % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
        if (round % 5 == 2)
            processor.setCurrentProgram (percent (random) % std::max (1, processor.getNumPrograms()));
        if (round % 6 == 3)
            states[(size_t) percent (random) % states.size()] = stateOf (processor);

        // The panel opens for a stretch of rounds (meters, reels and controls follow the
        // processor while it is up) and closes again.
        if (round % 20 == 0)
        {
            editor.reset (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setVisible (true);
            editor->addToDesktop (0);
            ++editorsOpened;
        }
        else if (round % 20 == 15)
        {
            closeEditor();
        }

        pump (30);
    }
    closeEditor();

    stop = true;
    audio.join();

    EXPECT_EQ (editorsOpened, 3);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (nonFiniteSamples.load(), 0);

    // Once the threads are done, one more block hands the engine what the tree holds: no
    // change was lost on the way.
    juce::AudioBuffer<float> last (2, 64);
    last.clear();
    juce::MidiBuffer midi;
    processor.processBlock (last, midi);
    for (int i = 0; i < numCalvoraParameters; ++i)
        EXPECT_NEAR (recording.lastValues[i], processor.rawParameterValues[i]->load(), 1.0e-4f) << processor.parameterIds[i];

    // And the state the processor ends with restores into a new instance unchanged.
    const auto finalState = stateOf (processor);
    CalvoraProcessor restored;
    restored.setStateInformation (finalState.getData(), (int) finalState.getSize());
    for (int i = 0; i < numCalvoraParameters; ++i)
        EXPECT_FLOAT_EQ (restored.rawParameterValues[i]->load(), processor.rawParameterValues[i]->load()) << processor.parameterIds[i];
}
} // namespace VNT::Testing
