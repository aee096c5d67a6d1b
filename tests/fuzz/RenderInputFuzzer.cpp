#include "FileRenderer.h"
#include "FuzzCheck.h"
#include "PluginSession.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstring>

// Any bytes as calvora-render's input file, named by the kind its first bytes announce (as a user
// names a file): a usage error or a failure with a message, or a complete render as long as the
// input, never a crash or a hang. Inputs whose header promises more than a few seconds are only
// opened and read at both ends, so a mutated length cannot turn one run into an hour of silence.

namespace
{
const char* extensionFor (const std::uint8_t* data, std::size_t size)
{
    const auto is = [&] (const char* magic)
    { return size >= 4 && std::memcmp (data, magic, 4) == 0; };
    if (is ("FORM"))
        return ".aiff";
    if (is ("fLaC"))
        return ".flac";
    if (is ("OggS"))
        return ".ogg";
    return ".wav";
}

void readBothEnds (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // As calvora-render refuses them: JUCE's readers divide by a frame of less than a byte, and
    // never get through a frame of more than 32 bits a sample.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->bitsPerSample < 8 || reader->bitsPerSample > 32)
        return;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, 4096);
    reader->read (&buffer, 0, 4096, 0, true, reader->numChannels > 1);
    reader->read (&buffer, 0, 4096, juce::jmax<juce::int64> (0, reader->lengthInSamples - 4096), true, reader->numChannels > 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Made once and never destroyed: JUCE stays up until the process ends.
    static auto& session = []() -> Render::PluginSession&
    {
        juce::initialiseJuce_GUI();
        return *new Render::PluginSession();
    }();
    const auto& folder = fuzzScratchFolder();

    Render::Options options;
    options.input = folder.getChildFile (juce::String ("input") + extensionFor (data, size));
    options.output = folder.getChildFile ("output.wav");
    options.force = true;
    options.quiet = true;
    options.blockSize = 1024;
    CALVORA_FUZZ_CHECK (options.input.replaceWithData (data, size));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::int64 length = -1;
    if (std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input)); reader != nullptr)
        length = reader->lengthInSamples;

    if (length > 5 * 192000)
    {
        readBothEnds (options.input);
        options.input.deleteFile();
        return 0;
    }

    const std::atomic<bool> cancelled{ false };
    options.output.deleteFile();
    try
    {
        Render::FileRenderer renderer (session.processor(), options);
        renderer.run (cancelled);

        // Rendered: the output holds exactly as many samples as the input.
        std::unique_ptr<juce::AudioFormatReader> written (formats.createReaderFor (options.output));
        CALVORA_FUZZ_CHECK (written != nullptr);
        CALVORA_FUZZ_CHECK (written->lengthInSamples == length);
    }
    catch (const std::runtime_error& e) // a usage error or another failure, said in one line
    {
        CALVORA_FUZZ_CHECK (std::strlen (e.what()) > 0);
        CALVORA_FUZZ_CHECK (!options.output.exists());
    }
    options.input.deleteFile();
    return 0;
}
