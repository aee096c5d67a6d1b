/*
 * Checks what a host sees of the processor as an effect: its name, buses, MIDI flags, accepted
 * layouts and latency. It also checks how processBlock and processBlockBypassed treat audio, the
 * transport and pending parameter changes. The engine holds a 32-sample latency from construction,
 * but the processor reports it only once prepared. The fixture's spy records each engine call,
 * whether denormals were flushed and which parameter changes were passed on.
 */
#include "support/ProcessorFixture.h"

namespace VNT::Testing
{
namespace
{
    // Counts only notifications that flag a latency change; parameter changes are ignored.
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }
        int latencyChanges = 0;
    };

    // Builds a one-input, one-output layout to ask isBusesLayoutSupported about.
    juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (in);
        result.outputBuses.add (out);
        return result;
    }
} // namespace

TEST_F (ProcessorTest, NewInstanceAnswersAsAnEffect)
{
    EXPECT_EQ (processor->getName(), "Calvora");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    // Before preparation preparedSampleRate is 0 and the reported latency is 0, though the engine
    // already holds 32 samples.
    EXPECT_EQ (processor->preparedSampleRate.load(), 0.0);
    EXPECT_EQ (processor->dsp->latencySamples, 32);
}

// The first preparation publishes the engine's 32 samples and notifies listeners once; a second
// one with the same settings sends no further notice. The prepared values, and the engine's own
// copies, record the rate, block size and channel counts passed down.
TEST_F (ProcessorTest, ReportsLatencyOnceAfterFirstPreparation)
{
    LatencyListener listener;
    processor->addListener (&listener);

    prepare (48000.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), 32);
    EXPECT_EQ (listener.latencyChanges, 1);

    prepare (48000.0, 512);
    EXPECT_EQ (listener.latencyChanges, 1);

    processor->removeListener (&listener);

    EXPECT_EQ (processor->preparedSampleRate.load(), 48000.0);
    EXPECT_EQ (processor->preparedBlockSize.load(), 512);
    EXPECT_EQ (processor->preparedNumInputs.load(), 2);
    EXPECT_EQ (processor->preparedNumOutputs.load(), 2);
    EXPECT_EQ (processor->dsp->sampleRate, 48000.0);
    EXPECT_EQ (processor->dsp->blockSize, 512);
}

// Only layouts whose input equals the output and is mono or stereo pass; mixed, surround or
// disabled buses are refused.
TEST_F (ProcessorTest, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        Set in, out;
        bool supported;
    } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor->isBusesLayoutSupported (layout (c.in, c.out)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

// transportRunning is true only when a play head exists, gives a position and reports playing.
// Each block copies the flag into the engine.
TEST_F (ProcessorTest, TransportFlagFollowsThePlayHead)
{
    prepare();
    auto* engine = static_cast<CalvoraDsp*> (processor->dsp);
    FakePlayHead head;

    processOneBlock();
    EXPECT_FALSE (processor->transportRunning.load()) << "no play head";

    processor->setPlayHead (&head);
    head.playing = true;
    processOneBlock();
    EXPECT_TRUE (processor->transportRunning.load());
    EXPECT_TRUE (engine->transportRunning);

    head.hasPosition = false;
    processOneBlock();
    EXPECT_FALSE (processor->transportRunning.load()) << "play head without a position";
    EXPECT_FALSE (engine->transportRunning);

    head.hasPosition = true;
    head.playing = false;
    processOneBlock();
    EXPECT_FALSE (processor->transportRunning.load());
    processor->setPlayHead (nullptr);
}

// Unprepared, bypass leaves the buffer as it was: each sample keeps its value i + 1 + 100 ×
// channel.
TEST_F (ProcessorTest, BypassBeforePreparationPassesInputUntouched)
{
    juce::AudioBuffer<float> buffer (2, 16);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (c, i, (float) (i + 1 + 100 * c));

    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (buffer.getSample (c, i), (float) (i + 1 + 100 * c));
}

// Prepared, bypass delays by the 32-sample latency. Input sample i holds i + 1, so output i is
// input i - 32, which is i - 31, and the first 32 samples are zero; channel 1 is the negation.
TEST_F (ProcessorTest, BypassAfterPreparationDelaysByTheLatency)
{
    prepare();
    constexpr int n = 100;
    juce::AudioBuffer<double> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        buffer.setSample (0, i, i + 1.0);
        buffer.setSample (1, i, -(i + 1.0));
    }

    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);

    for (int i = 0; i < n; ++i)
    {
        const double expected = i < 32 ? 0.0 : i - 31.0;
        EXPECT_EQ (buffer.getSample (0, i), expected) << i;
        EXPECT_EQ (buffer.getSample (1, i), -expected) << i;
    }
}

// Float and double, processed and bypassed: each of the four entry points must run with
// flush-to-zero set. processCalls of 4 shows that bypassed blocks also reach the engine.
TEST_F (ProcessorTest, ProcessedAndBypassedBlocksRunWithDenormalsFlushed)
{
    auto& spy = installSpy();
    prepare();

    juce::AudioBuffer<float> floats (2, 8);
    juce::AudioBuffer<double> doubles (2, 8);
    juce::MidiBuffer midi;

    processor->processBlock (floats, midi);
    EXPECT_TRUE (spy.flushToZeroSeen);
    spy.flushToZeroSeen = false;
    processor->processBlock (doubles, midi);
    EXPECT_TRUE (spy.flushToZeroSeen);
    spy.flushToZeroSeen = false;
    processor->processBlockBypassed (floats, midi);
    EXPECT_TRUE (spy.flushToZeroSeen);
    spy.flushToZeroSeen = false;
    processor->processBlockBypassed (doubles, midi);
    EXPECT_TRUE (spy.flushToZeroSeen);
    EXPECT_EQ (spy.processCalls, 4);
}

// A parameter moved before a bypassed block stays pending, because bypass passes no changes. The
// next processed block then delivers the Noise change as 0.
TEST_F (ProcessorTest, BypassRunsNoParameterUpdate)
{
    auto& spy = installSpy();
    prepare();
    parameter ("Noise").setValueNotifyingHost (0.0f);

    juce::AudioBuffer<float> buffer (2, 8);
    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);
    EXPECT_TRUE (spy.changes.empty());

    processor->processBlock (buffer, midi);
    ASSERT_EQ (spy.changes.size(), 1u);
    EXPECT_EQ (spy.changes[0].index, noiseParameter);
    EXPECT_EQ (spy.changes[0].value, 0.0f);
}
} // namespace VNT::Testing
