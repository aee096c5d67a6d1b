#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <string>

// calvora-render run as a user runs it, in a scratch folder of its own, and the files it reads
// and writes.
namespace RenderTesting
{
struct Result
{
    int exitCode;
    juce::String output;
};

class RenderCliTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folderHolder;
    juce::File folder = folderHolder.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

    Result run (juce::StringArray args) const
    {
        args.insert (0, "--quiet");
        args.insert (0, CALVORA_RENDER_PATH);
        juce::ChildProcess process;
        if (!process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return { -1, "could not start" };
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { (int) process.getExitCode(), output };
    }

    // A stereo 24-bit WAV; `fill` gives the sample of a channel and frame.
    void writeWav (const juce::File& target, int numChannels, int length, double rate, std::function<float (int, int)> fill) const
    {
        juce::AudioBuffer<float> buffer (numChannels, length);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, fill (c, i));

        juce::WavAudioFormat wav;
        auto* stream = new juce::FileOutputStream (target);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, rate, (unsigned int) numChannels, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }

    static juce::AudioBuffer<float> readAudio (const juce::File& source, double* rate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        if (rate != nullptr)
            *rate = reader->sampleRate;
        return buffer;
    }

    // A short AIFF with one byte of its header changed: `offset` counts from the start of the
    // COMM chunk's contents (0 channels, 2 frame count, 6 sample size).
    static void writeAiffWithHeaderByte (const juce::File& target, size_t offset, char value)
    {
        juce::MemoryBlock bytes;
        {
            juce::AudioBuffer<float> buffer (1, 100);
            buffer.clear();
            juce::AiffAudioFormat aiff;
            std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0, 1, 16, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }
        auto* data = static_cast<char*> (bytes.getData());
        const auto comm = std::string (data, bytes.getSize()).find ("COMM");
        ASSERT_NE (comm, std::string::npos);
        data[comm + 8 + offset] = value;
        ASSERT_TRUE (target.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The frame count's top bit set, which reads as a negative length.
    static void writeAiffWithNegativeLength (const juce::File& target) { writeAiffWithHeaderByte (target, 2, (char) 0x80); }

    // A sample size of 0 bits, which makes a frame of no bytes (found by the input fuzzer).
    static void writeAiffWithNoSampleSize (const juce::File& target) { writeAiffWithHeaderByte (target, 7, 0); }

    // A sample size with its high byte set, a frame larger than JUCE's reader gets through: the
    // render hung (found by the input fuzzer).
    static void writeAiffWithHugeSampleSize (const juce::File& target) { writeAiffWithHeaderByte (target, 6, (char) 0xff); }

    void writeShortInput() const
    {
        writeWav (file ("in.wav"), 2, 4800, 48000.0, [] (int c, int i)
                  { return 0.1f * std::sin (0.05f * (float) i + (float) c); });
    }
};
} // namespace RenderTesting
