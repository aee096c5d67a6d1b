#include "DemoSignal.h"
#include "FileRenderer.h"
#include "PluginSession.h"
#include "RenderOptions.h"
#include "ReportCommand.h"
#include "dsp/Random.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>

namespace
{
std::atomic<bool> cancelled{ false };

extern "C" void onSignal (int) { cancelled = true; }

int writeDemo (const juce::File& file, bool force)
{
    if (file.exists() && !force)
        throw Render::UsageError ("'" + file.getFullPathName().toStdString() + "' already exists (use --force to replace it)");

    constexpr double sampleRate = 48000.0;
    const auto signal = Render::makeDemoSignal (sampleRate, 8.0);

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (stream->failedToOpen())
            throw std::runtime_error ("cannot write '" + file.getFullPathName().toStdString() + "'");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
            throw std::runtime_error ("cannot create a WAV writer");
        stream.release();
        if (!writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
            throw std::runtime_error ("write error (disk full?)");
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        throw std::runtime_error ("cannot move the demo into place at '" + file.getFullPathName().toStdString() + "'");

    std::cout << file.getFullPathName() << "\n";
    return 0;
}

int run (const juce::StringArray& args)
{
    const auto options = Render::parseArguments (args);

    if (options.help)
    {
        std::cout << Render::helpText();
        return 0;
    }

    if (options.demoOutput)
        return writeDemo (*options.demoOutput, options.force);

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

    if (options.report || options.reportCsv)
        return Render::writeReport (options);

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    Render::FileRenderer renderer (session.processor(), options);
    renderer.run (cancelled);

    // Said even with --quiet: the file holds something other than what the machine put out.
    if (renderer.clippedSamples > 0 && options.format != Render::SampleFormat::float32)
        std::cerr << "calvora-render: warning: " << renderer.clippedSamples << " samples clipped at full scale in '"
                  << options.output.getFullPathName() << "' (peak +" << juce::String (juce::Decibels::gainToDecibels (renderer.peak), 1).toStdString()
                  << " dBFS); --bits 32f keeps them\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The processor's parameter tree uses timers, so a message manager must exist.
    const juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add (Render::argumentText (argv[i], std::strlen (argv[i])));
        return run (args);
    }
    catch (const Render::UsageError& e)
    {
        std::cerr << "calvora-render: " << e.what() << "\n";
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "calvora-render: " << e.what() << "\n";
        return 1;
    }
}
