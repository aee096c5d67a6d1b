/*
 * Entry point of the command-line renderer: it turns the arguments into Options, then dispatches
 * to exactly one command. A batch goes to renderBatch before JUCE is set up; every other command
 * runs through run inside a GUI initialiser, which checks help, the demo file, a single render,
 * the listings and finally the report, in that order. One atomic flag, set by SIGINT or SIGTERM,
 * is shared with the render paths so they can stop between steps. UsageError ends with exit status
 * 2, any other std::exception with 1.
 */
#include "BatchRender.h"
#include "DemoSignal.h"
#include "PluginSession.h"
#include "RenderFile.h"
#include "RenderOptions.h"
#include "ReportCommand.h"
#include "dsp/Random.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>

namespace
{
// Written by the signal handler and read by renderFile and renderBatch; an atomic flag is one of
// the few things a handler may safely write.
std::atomic<bool> cancelled{ false };

// C linkage because std::signal takes the handler. It only sets the flag, so work stops at the
// renderer's next check rather than at once.
extern "C" void onSignal (int) { cancelled = true; }

// Installed only on the render paths, so listings, reports and help keep the default behaviour and
// end at once on Ctrl-C.
void stopOnSignals()
{
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
}

int writeDemo (const juce::File& file, bool force)
{
    // Refusing here throws UsageError, so an existing file without --force gives exit status 2.
    if (file.exists() && !force)
        throw Render::UsageError ("'" + file.getFullPathName().toStdString() + "' already exists (use --force to replace it)");

    constexpr double sampleRate = 48000.0;
    // Eight seconds at 48 kHz, so 384000 frames are written to the stereo writer below.
    const auto signal = Render::makeDemoSignal (sampleRate, 8.0);

    // The WAV goes to a hidden file beside the target and is moved over it only after a complete
    // write, so a failure leaves any existing target as it was.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        // The enclosing block destroys the writer, and with it the stream, before the move below,
        // so the WAV header is finished when the file takes the target's place.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (stream->failedToOpen())
            throw std::runtime_error ("cannot write '" + file.getFullPathName().toStdString() + "'");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
            throw std::runtime_error ("cannot create a WAV writer");
        // Once createWriterFor succeeds, the writer owns the stream; releasing it here prevents a
        // double delete. If the writer is null, the unique_ptr still deletes the stream.
        stream.release();
        if (!writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
            throw std::runtime_error ("write error (disk full?)");
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        throw std::runtime_error ("cannot move the demo into place at '" + file.getFullPathName().toStdString() + "'");

    std::cout << file.getFullPathName() << "\n";
    return 0;
}

int run (const Render::Options& options)
{
    if (options.help)
    {
        std::cout << Render::helpText();
        return 0;
    }

    if (options.demoOutput)
        return writeDemo (*options.demoOutput, options.force);

    // Anything that is not a listing or a report is a single render from INPUT to OUTPUT.
    if (!options.listPresets && !options.listParameters && !options.report && !options.reportCsv)
    {
        stopOnSignals();
        // A clipping warning goes to stderr but does not change the exit status.
        const auto warning = Render::renderFile (options, cancelled);
        if (warning.isNotEmpty())
            std::cerr << "calvora-render: warning: " << warning << "\n";
        return 0;
    }

    // Seeds the listing and report paths; renderFile applies the seed itself.
    if (options.seed)
        VNT::DSP::seed = *options.seed;

    Render::PluginSession session;
    session.applySettings (options);

    if (options.listPresets || options.listParameters)
    {
        if (options.listPresets)
            std::cout << session.describePresets();
        if (options.listParameters)
            std::cout << session.describeParameters();
        return 0;
    }

    // Only the report commands remain at this point.
    return Render::writeReport (options);
}
} // namespace

int main (int argc, char* argv[])
{
    try
    {
        juce::StringArray args;
        // argv[0] is skipped, and each argument must be valid UTF-8 or a UsageError ends the run.
        for (int i = 1; i < argc; ++i)
            args.add (Render::argumentText (argv[i], std::strlen (argv[i])));
        const auto options = Render::parseArguments (args);

        // A batch forks a process per file, which is safe only while this process has one
        // thread: before JUCE is initialised.
        if (!options.batchInputs.empty())
        {
            stopOnSignals();
            return Render::renderBatch (options, cancelled);
        }

        // The processor's parameter tree uses timers, so a message manager must exist.
        const juce::ScopedJuceInitialiser_GUI juce;
        // The initialiser lives until run returns, so every command below it has a message
        // manager.
        return run (options);
    }
    catch (const Render::UsageError& e)
    {
        std::cerr << "calvora-render: " << e.what() << "\n";
        // Status 2 marks a mistake in the command line, kept apart from status 1 for failures
        // while working.
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "calvora-render: " << e.what() << "\n";
        return 1;
    }
}
