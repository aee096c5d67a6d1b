/*
 * Runs the tape-machine plugin with stereo input and output buses and a separate engine object.
 * Before each block, in single or double precision, it reads the host's transport and hands
 * whether it is playing to the base block processing. The flag goes to two places: the atomic
 * member that the editor's reels read, and the engine's own copy. The engine is created before the
 * parameters and the state, and the presets come last.
 */
#include "CalvoraProcessor.h"

namespace VNT
{
CalvoraProcessor::CalvoraProcessor()
    : BaseProcessor (BusesProperties()
                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    dsp = new CalvoraDsp (this);
    createParameters();
    initialiseState ("OK");
    createPresets();
}

CalvoraProcessor::~CalvoraProcessor()
{
    delete dsp;
    dsp = nullptr;
    delete levelLink;
    levelLink = nullptr;
}

// With no play head, or a play head that reports no position, the transport counts as stopped.
void CalvoraProcessor::updateTransport()
{
    bool playing = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            playing = position->getIsPlaying();

    // The atomic keeps the value for other threads, and the engine then gets its own copy of it.
    transportRunning.exchange (playing);
    static_cast<CalvoraDsp*> (dsp)->transportRunning = transportRunning.load();
}

void CalvoraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The transport is read before the block runs, so the engine sees the current play state for
    // this block.
    updateTransport();
    BaseProcessor::processBlock (buffer, midi);
}

void CalvoraProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    updateTransport();
    BaseProcessor::processBlock (buffer, midi);
}

juce::AudioProcessorEditor* CalvoraProcessor::createEditor()
{
    // The front panel replaces this once it exists.
    return BaseProcessor::createEditor();
}
} // namespace VNT

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VNT::CalvoraProcessor();
}
