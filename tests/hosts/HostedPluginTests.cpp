/*
 * Loads the built VST3 and LV2 bundles through JUCE's hosting and checks each as a host sees it:
 * name, parameters and programs, reported latency, sound against calvora-render, and state saved
 * through one instance and restored into another. The fixture's SetUp creates the format, finds
 * the bundle's single plug-in type and creates an instance at 48 kHz with 512-sample blocks; each
 * test then drives that instance. process feeds a whole buffer through in blocks, between
 * prepareToPlay and releaseResources.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Three seconds at 48 kHz: 144000 samples, which is 281 full blocks of 512 and a last one of 128.
constexpr int length = 3 * 48000;

// One hosting format under test: its name, a factory making the JUCE format, and the path of the
// bundle it loads.
struct Format
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> create;
    const char* bundle;
};

void PrintTo (const Format& format, std::ostream* os) { *os << format.name; }

// -12 dBFS of deterministic noise plus a tone, so both the tone and the noise floor are compared.
juce::AudioBuffer<float> testSignal()
{
    // The fixed seed gives the same noise on every run. Noise reaches ±0.15 and the tone 0.1; the
    // right channel's tone has twice the left's step, 0.06 against 0.03 radians a sample, about
    // 458 Hz against 229 Hz at 48 kHz.
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (1234);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, 0.15f * (2.0f * random.nextFloat() - 1.0f) + 0.1f * std::sin (0.03f * (float) i * (float) (c + 1)));
    return buffer;
}

class HostedPluginTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        format = GetParam().create();
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, GetParam().bundle);
        ASSERT_EQ (types.size(), 1) << GetParam().bundle;
        description = *types[0];

        juce::String error;
        plugin = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // Linear search on names of up to 100 characters; returns nullptr when no parameter has the
    // name.
    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }

    // output starts as a copy of input only for its size: every sample is then overwritten by the
    // processed blocks.
    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input)
    {
        plugin->prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> output (input);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            // Shrinks the block for the last, short stretch without reallocating; its content is
            // replaced by the copy that follows.
            block.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, n);
            plugin->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, n);
        }
        plugin->releaseResources();
        return output;
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (HostedPluginTest, PresentsItselfAsTheTapeMachine)
{
    EXPECT_EQ (plugin->getName(), "Calvora");
    EXPECT_EQ (description.manufacturerName, "Vantrell Audio");
    EXPECT_FALSE (description.isInstrument);

    // Only these names are collected, so any other parameter the host lists is skipped and cannot
    // fail the comparison.
    juce::StringArray expected{ "Power", "Rec Level", "Pbk Level", "Bias", "Tape Spd", "Tape Type", "Noise", "Wow Flutter", "Meter L", "Meter R" };
    juce::StringArray names;
    for (auto* p : plugin->getParameters())
        if (expected.contains (p->getName (100)))
            names.add (p->getName (100));

    // LV2 hosts list parameters in the order of the plug-in's data file, and LV2 has no
    // value-to-text call, so order and texts are checked where the format carries them.
    if (juce::String (GetParam().name) == "VST3")
    {
        EXPECT_EQ (names, expected);
        // The normalised value 0.674545 must read as 8.4 dB.
        EXPECT_EQ (parameterNamed ("Rec Level")->getText (0.674545f, 16), "8.4 dB");
        EXPECT_EQ (parameterNamed ("Tape Type")->getCurrentValueAsText(), "Red");
    }
    else
    {
        // Sorted, so for LV2 only the set of names is compared, not the order.
        names.sort (false);
        expected.sort (false);
        EXPECT_EQ (names, expected);
    }

    const juce::StringArray programs{ "Default", "Subtle Warmth", "Saturated", "Hissing Depleted", "Pumping Bass", "Flutter" };
    ASSERT_EQ (plugin->getNumPrograms(), 6);
    juce::StringArray programNames;
    for (int i = 0; i < 6; ++i)
        programNames.add (plugin->getProgramName (i));
    programNames.sort (false);
    auto sortedPrograms = programs;
    sortedPrograms.sort (false);
    EXPECT_EQ (programNames, sortedPrograms);
}

TEST_P (HostedPluginTest, ReportsTheLatencyOncePrepared)
{
    // An LV2 plug-in reports latency through an output port, which a host reads after a run.
    plugin->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (block, midi);
    // The latency must be 32 samples once a block has run.
    EXPECT_EQ (plugin->getLatencySamples(), 32);
    plugin->releaseResources();
}

TEST_P (HostedPluginTest, SoundsLikeTheInProcessMachine)
{
    const auto input = testSignal();

    // The reference: the same processor, in process, driven by calvora-render.
    juce::TemporaryFile inFile (".wav"), outFile (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (inFile.getFile()), sampleRate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (input, 0, length);
    }
    juce::ChildProcess render;
    // Kept latency, 32-bit float and Noise off line the reference up with the hosted output, which
    // process returns with its latency and with Noise switched off below, so the two can be
    // compared sample by sample.
    ASSERT_TRUE (render.start (juce::StringArray{ CALVORA_RENDER_PATH, inFile.getFile().getFullPathName(), outFile.getFile().getFullPathName(), "--force", "--quiet", "--keep-latency", "--bits", "32f", "--set", "Noise=Off" }));
    const auto renderOutput = render.readAllProcessOutput();
    // The exit code must be 0; the tool's output is printed when it is not.
    ASSERT_EQ (render.getExitCode(), 0u) << renderOutput;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (outFile.getFile().createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> reference (2, length);
    reader->read (&reference, 0, length, 0, true, true);

    // The hosted plug-in, Noise switched off the way a host does it.
    parameterNamed ("Noise")->setValueNotifyingHost (0.0f);
    const auto hosted = process (input);

    // The noise glides out over the first second; compare what follows.
    double worst = 0.0, energy = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = (int) sampleRate; i < length; ++i)
        {
            worst = std::max (worst, (double) std::abs (hosted.getSample (c, i) - reference.getSample (c, i)));
            energy += (double) hosted.getSample (c, i) * hosted.getSample (c, i);
        }
    EXPECT_LT (worst, 1.0e-5);
    // Two silent outputs would pass the difference check; this requires sound.
    EXPECT_GT (energy, 1.0) << "the plug-in produced sound";
}

TEST_P (HostedPluginTest, StateRoundTripsThroughTheHost)
{
    // Normalised values, set on the hosted instance, with blocks run before the state is saved.
    parameterNamed ("Tape Type")->setValueNotifyingHost (0.5f);
    parameterNamed ("Rec Level")->setValueNotifyingHost (0.75f);
    parameterNamed ("Wow Flutter")->setValueNotifyingHost (0.3f);
    plugin->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
        plugin->processBlock (block, midi);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    juce::String error;
    auto other = format->createInstanceFromDescription (description, sampleRate, blockSize, error);
    ASSERT_NE (other, nullptr) << error;
    // Restored into a second instance from the same description, so the state crosses two
    // instances.
    other->setStateInformation (state.getData(), (int) state.getSize());

    // An LV2 host learns the restored values from the plug-in's messages during a run.
    other->prepareToPlay (sampleRate, blockSize);
    for (int i = 0; i < 4; ++i)
        other->processBlock (block, midi);

    // Noise is never set here; the restored instance must still report it at 1.0.
    const std::pair<const char*, float> restored[] = { { "Tape Type", 0.5f }, { "Rec Level", 0.75f }, { "Wow Flutter", 0.3f }, { "Noise", 1.0f } };
    for (const auto& [name, value] : restored)
    {
        for (auto* p : other->getParameters())
        {
            if (p->getName (100) == name)
            {
                EXPECT_NEAR (p->getValue(), value, 1e-5f) << name;
            }
        }
    }

    other->releaseResources();
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          HostedPluginTest,
                          ::testing::Values (Format{ "VST3", []
                                                     { return std::make_unique<juce::VST3PluginFormat>(); },
                                                     CALVORA_VST3_BUNDLE },
                                             Format{ "LV2", []
                                                     { return std::make_unique<juce::LV2PluginFormat>(); },
                                                     CALVORA_LV2_BUNDLE }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
} // namespace
