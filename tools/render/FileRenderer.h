#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace Render
{
// Streams a file through a prepared processor block by block, as a host would, and writes the
// result to a temporary file that replaces OUTPUT only when everything succeeded.
class FileRenderer
{
public:
    FileRenderer (juce::AudioProcessor& processorToUse, const Options& optionsToUse);

    // Throws UsageError for bad input or output, std::runtime_error for anything else.
    void run (const std::atomic<bool>& cancelled);

    // What whole-number output could not hold: samples beyond full scale, which the file keeps
    // flattened at full scale, and the largest magnitude the machine put out (1 = full scale).
    int64_t clippedSamples = 0;
    double peak = 0.0;

    // Told the fraction done after every block, for a progress display of the caller's own.
    std::function<void (double)> onProgress;

private:
    std::unique_ptr<juce::AudioFormatReader> openInput();
    std::unique_ptr<juce::AudioFormatWriter> openOutput (const juce::File& file, double sampleRate, int numChannels);
    void checkOutputPath() const;

    template <typename Sample>
    void render (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const std::atomic<bool>& cancelled);

    juce::AudioProcessor& processor;
    const Options& options;
    juce::AudioFormatManager formats;
};
} // namespace Render
