/*
 * Runs one render: it seeds the noise generator if asked, configures a fresh plug-in session, and
 * streams the file through FileRenderer with the caller's cancel flag and progress callback. It
 * then turns the clipped-sample count into a warning string.
 */
#include "RenderFile.h"

#include "FileRenderer.h"
#include "PluginSession.h"
#include "dsp/Random.h"

namespace Render
{
juce::String renderFile (const Options& options, const std::atomic<bool>& cancelled, const std::function<void (double)>& onProgress)
{
    if (options.seed)
        VNT::DSP::seed = *options.seed;

    PluginSession session;
    session.applySettings (options);

    FileRenderer renderer (session.processor(), options);
    renderer.onProgress = onProgress;
    renderer.run (cancelled);

    // Said even with --quiet: the file holds something other than what the machine put out.
    if (renderer.clippedSamples == 0 || options.format == SampleFormat::float32)
        return {};
    return juce::String (renderer.clippedSamples) + " samples clipped at full scale in '" + options.output.getFullPathName() + "' (peak +"
           + juce::String (juce::Decibels::gainToDecibels (renderer.peak), 1) + " dBFS); --bits 32f keeps them";
}
} // namespace Render
