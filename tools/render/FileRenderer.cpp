/*
 * Renders one audio file through a plug-in processor, feeding it in blocks the way a host would.
 * run validates the input and the output path, gives the processor a mono or stereo layout
 * matching the input and prepares it. It then has render stream each block from the reader through
 * processBlock into a writer on a hidden temporary file. render drops the processor's reported
 * latency from the start and adds the requested tail, counting peak and clipped samples as it
 * writes. Only an uncancelled, complete render moves the temporary over the output; otherwise the
 * TemporaryFile removes it when it goes out of scope.
 */
#include "FileRenderer.h"

#include "InputLength.h"
#include "ProgressBar.h"

#include <filesystem>

namespace Render
{
namespace
{
    // Reports a playing transport with a running sample position.
    struct RenderPlayHead : juce::AudioPlayHead
    {
        // Always reports playing, with time derived from samplePosition, which render sets before
        // each block; nothing else, such as tempo, is reported.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setTimeInSamples (samplePosition);
            info.setTimeInSeconds ((double) samplePosition / sampleRate);
            return info;
        }

        int64_t samplePosition = 0;
        // render overwrites this with the reader's rate before the first block.
        double sampleRate = 44100.0;
    };

    bool sameFile (const juce::File& a, const juce::File& b)
    {
        // The error_code overload of equivalent does not throw; paths that do not both exist
        // compare unequal there. Two paths that reach one file, such as a link, still match.
        std::error_code error;
        return a == b || std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    }
} // namespace

FileRenderer::FileRenderer (juce::AudioProcessor& processorToUse, const Options& optionsToUse)
    : processor (processorToUse)
    , options (optionsToUse)
{
    // These are the formats openInput can recognise; createReaderFor returns null for any other.
    formats.registerBasicFormats();
}

std::unique_ptr<juce::AudioFormatReader> FileRenderer::openInput()
{
    const auto path = options.input.getFullPathName().toStdString();
    if (!options.input.existsAsFile())
        throw UsageError ("input file '" + path + "' does not exist");

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
    if (reader == nullptr)
        throw UsageError ("cannot read '" + path + "': not a WAV, AIFF, FLAC or Ogg Vorbis file");
    // Only these two counts are allowed, because run builds its bus layout from exactly a mono or
    // a stereo set.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw UsageError ("'" + path + "' has " + std::to_string (reader->numChannels) + " channels; only mono and stereo are supported");
    if (reader->lengthInSamples < 0)
        throw UsageError ("cannot read '" + path + "': its header gives a negative length");
    // Fewer than 8 bits make a frame of no bytes, which JUCE's readers divide by; more than 32
    // make a frame larger than the buffer JUCE's AIFF reader reads through, and it never advances.
    if (reader->bitsPerSample < 8 || reader->bitsPerSample > 32)
        throw UsageError ("cannot read '" + path + "': its header gives "
                          + (reader->bitsPerSample > 32 ? std::string ("more than 32") : std::to_string (reader->bitsPerSample)) + " bits per sample");
    // Written as a negated range so that a NaN rate, which fails every comparison, is rejected
    // too.
    if (!(reader->sampleRate >= 8000.0 && reader->sampleRate <= 768000.0))
        throw UsageError ("'" + path + "' has an unsupported sample rate");

    // A file cut short would otherwise be read as complete, padded with silence.
    if (const auto missing = describeMissingData (options.input, *reader); missing.isNotEmpty())
        throw UsageError ("'" + path + "' is incomplete: " + missing.toStdString());
    return reader;
}

void FileRenderer::checkOutputPath() const
{
    const auto path = options.output.getFullPathName().toStdString();
    // The extension is compared lowercased, so names such as OUT.WAV are accepted.
    const auto extension = options.output.getFileExtension().toLowerCase();
    if (extension != ".wav" && extension != ".flac")
        throw UsageError ("output '" + path + "' must end in .wav or .flac");
    if (extension == ".flac" && options.format == SampleFormat::float32)
        throw UsageError ("FLAC output takes --bits 16 or 24");
    // This check comes before the existence test, so naming the input as the output is refused
    // even with --force.
    if (sameFile (options.input, options.output))
        throw UsageError ("output '" + path + "' is the input file; refusing to overwrite it");
    if (options.output.isDirectory())
        throw UsageError ("output '" + path + "' is a folder");
    // --force only lifts this check; the replacement itself happens at the end of run, through the
    // temporary.
    if (options.output.exists() && !options.force)
        throw UsageError ("output '" + path + "' already exists (use --force to replace it)");
    if (!options.output.getParentDirectory().isDirectory())
        throw UsageError ("output folder '" + options.output.getParentDirectory().getFullPathName().toStdString() + "' does not exist");
}

std::unique_ptr<juce::AudioFormatWriter> FileRenderer::openOutput (const juce::File& file, double sampleRate, int numChannels)
{
    // The format follows options.output and not `file`, which is the temporary.
    const bool flac = options.output.hasFileExtension (".flac");
    std::unique_ptr<juce::AudioFormat> format;
    if (flac)
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // JUCE's WAV writer stores 32-bit samples as IEEE floats.
    const int bits = options.format == SampleFormat::int16 ? 16 : (options.format == SampleFormat::int24 ? 24 : 32);

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        throw std::runtime_error ("cannot write '" + file.getFullPathName().toStdString() + "'");

    // If this fails, the stream is still owned by `stream` and is closed when it goes out of
    // scope.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));
    if (writer == nullptr)
        throw std::runtime_error ("cannot create a " + std::string (flac ? "FLAC" : "WAV") + " writer for this format");
    stream.release(); // the writer owns it now
    return writer;
}

void FileRenderer::run (const std::atomic<bool>& cancelled)
{
    // Input errors are reported before output errors, and both before the processor is touched.
    auto reader = openInput();
    checkOutputPath();

    const int numChannels = (int) reader->numChannels;
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (!processor.setBusesLayout (layout))
        throw std::runtime_error ("the plug-in refused a " + set.getDescription().toStdString() + " layout");

    // Precision is set before preparing; it must match which render<Sample> runs below.
    processor.setProcessingPrecision (options.doublePrecision ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    // blockSize is the largest block the processor will be given; render never passes more, only a
    // shorter final one.
    processor.setRateAndBufferSizeDetails (reader->sampleRate, options.blockSize);
    processor.prepareToPlay (reader->sampleRate, options.blockSize);

    // The inner scope destroys the writer, finishing its file, before the temporary is moved into
    // place.
    juce::TemporaryFile temporary (options.output, juce::TemporaryFile::useHiddenFile);
    {
        auto writer = openOutput (temporary.getFile(), reader->sampleRate, numChannels);
        if (options.doublePrecision)
            render<double> (*reader, *writer, cancelled);
        else
            render<float> (*reader, *writer, cancelled);
    }
    processor.releaseResources();

    // On cancellation the temporary is dropped with its destructor, and any existing output stays
    // untouched.
    if (cancelled)
        throw std::runtime_error ("interrupted; nothing was written");
    if (!temporary.overwriteTargetFileWithTemporary())
        throw std::runtime_error ("cannot move the result into place at '" + options.output.getFullPathName().toStdString() + "'");
}

template <typename Sample>
void FileRenderer::render (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer, const std::atomic<bool>& cancelled)
{
    const int numChannels = (int) reader.numChannels;
    const int block = options.blockSize;
    const int64_t inputLength = reader.lengthInSamples;
    // With 44100 Hz, a 1000-sample input, latency 64 and a 0.5 s tail: tail 22050, outputLength
    // 23050, totalToProcess 23114. --keep-latency sets latency to 0, which keeps the delay in the
    // file.
    const int64_t latency = options.keepLatency ? 0 : processor.getLatencySamples();
    const int64_t tail = (int64_t) std::llround (options.tailSeconds * reader.sampleRate);
    const int64_t outputLength = inputLength + tail;
    const int64_t totalToProcess = outputLength + latency;

    RenderPlayHead playHead;
    playHead.sampleRate = reader.sampleRate;
    processor.setPlayHead (&playHead);

    // The reader fills a float buffer, the processor works on a Sample buffer, and the writer
    // takes float, so every block is converted twice.
    juce::AudioBuffer<float> readBuffer (numChannels, block);
    juce::AudioBuffer<Sample> buffer (numChannels, block);
    juce::AudioBuffer<float> writeBuffer (numChannels, block);
    juce::MidiBuffer midi;

    // The bar appears only for inputs longer than five seconds, and only when not quiet.
    ProgressBar progress (!options.quiet && inputLength > (int64_t) (5.0 * reader.sampleRate));

    int64_t processed = 0, written = 0;
    // Reset on each render, so the results describe this file only.
    clippedSamples = 0;
    peak = 0.0;
    while (processed < totalToProcess && !cancelled)
    {
        const int n = (int) std::min<int64_t> (block, totalToProcess - processed);

        // Clearing first makes everything past the input's end (the latency and the tail) arrive
        // as silence, along with the rest of a short final read.
        readBuffer.clear();
        if (processed < inputLength)
        {
            const int available = (int) std::min<int64_t> (n, inputLength - processed);
            // A mono file reads only its left channel; a stereo file reads both.
            if (!reader.read (&readBuffer, 0, available, processed, true, numChannels > 1))
                throw std::runtime_error ("read error in '" + options.input.getFullPathName().toStdString() + "'");
        }

        // Shrinks or grows without keeping the contents or reallocating; every sample is
        // overwritten just below.
        buffer.setSize (numChannels, n, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (Sample) readBuffer.getSample (c, i));

        playHead.samplePosition = processed;
        processor.processBlock (buffer, midi);
        processed += n;

        // The first `latency` samples of the stream precede the input's first sample.
        const int64_t streamStart = processed - n;
        // With latency 64 and blocks of 512, the first block skips 64 and writes 448, and later
        // blocks skip nothing; latency larger than a block skips whole blocks.
        const int skip = (int) juce::jlimit<int64_t> (0, n, latency - streamStart);
        // Capped by what is left of outputLength, so the file is exactly inputLength + tail
        // samples long.
        const int count = (int) std::min<int64_t> (n - skip, outputLength - written);
        if (count > 0)
        {
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < count; ++i)
                {
                    // Peak and clipping are measured after conversion to float; each channel's
                    // sample counts separately, so one stereo frame can add 2.
                    const auto sample = (float) buffer.getSample (c, skip + i);
                    writeBuffer.setSample (c, i, sample);
                    peak = std::max (peak, (double) std::abs (sample));
                    if (std::abs (sample) > 1.0f)
                        ++clippedSamples;
                }

            if (!writer.writeFromAudioSampleBuffer (writeBuffer, 0, count))
                throw std::runtime_error ("write error (disk full?)");
            written += count;
        }

        // The fraction counts the latency samples too, so it reaches 1 only at the last block.
        const double fraction = (double) processed / (double) totalToProcess;
        progress.update (fraction);
        if (onProgress)
            onProgress (fraction);
    }

    progress.finish();
    // The play head is a local that dies with this call, so the processor must not keep it.
    processor.setPlayHead (nullptr);
}
} // namespace Render
