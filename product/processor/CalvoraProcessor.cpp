/*
 * Builds the tape machine's processor on a stereo input and stereo output, owns its DSP engine,
 * and before every audio block, in either float or double precision, copies the host's play state
 * into that engine before the base class processes the block.
 */
#include "CalvoraProcessor.h"

namespace VNT
{
CalvoraProcessor::CalvoraProcessor()
    : BaseProcessor (BusesProperties()
                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                     { CALVORA_PRODUCT_NAME, CALVORA_VERSION, CALVORA_BUILD_NUMBER })
    , engine (std::make_unique<CalvoraDsp>())
{
    dsp = engine.get();
    createParameters();
    initialiseState ("OK");
    createPresets();
}

CalvoraProcessor::~CalvoraProcessor() = default;

void CalvoraProcessor::setEngine (std::unique_ptr<CalvoraDsp> newEngine)
{
    engine = std::move (newEngine);
    // Keeps dsp pointing at the same engine the processor owns, so the two never refer to
    // different objects.
    dsp = engine.get();
}

void CalvoraProcessor::updateTransport()
{
    // With no play head, or a play head that gives no position, the transport counts as stopped.
    bool playing = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            playing = position->getIsPlaying();

    transportRunning.exchange (playing);
    engine->transportRunning = transportRunning.load();
}

void CalvoraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    updateTransport();
    BaseProcessor::processBlock (buffer, midi);
}

void CalvoraProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    updateTransport();
    BaseProcessor::processBlock (buffer, midi);
}
} // namespace VNT
