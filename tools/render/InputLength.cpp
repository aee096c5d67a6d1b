#include "InputLength.h"

#include <FLAC/stream_decoder.h>

namespace Render
{
namespace
{
    juce::uint32 readSize (juce::InputStream& in, bool bigEndian)
    {
        return (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
    }

    // Walks the chunks after a 12-byte RIFF or FORM header to the one holding the samples.
    juce::int64 missingIn (juce::InputStream& in, const char* dataChunk, bool bigEndian)
    {
        const auto total = in.getTotalLength();
        while (in.getPosition() + 8 <= total)
        {
            char id[4] = {};
            in.read (id, 4);
            const auto size = readSize (in, bigEndian);
            const auto start = in.getPosition();
            if (std::memcmp (id, dataChunk, 4) == 0)
            {
                // A streaming writer that never learnt the length leaves the largest size.
                if (size == 0xffffffffu)
                    return 0;
                return juce::jmax<juce::int64> (0, (juce::int64) size - (total - start));
            }
            if (!in.setPosition (start + size + (size & 1)))
                return 0;
        }
        return 0;
    }

    // Bytes of sample data missing from a WAV or AIFF file; 0 for any other.
    juce::int64 missingPcmBytes (const juce::File& file)
    {
        juce::FileInputStream in (file);
        if (!in.openedOk() || in.getTotalLength() < 12)
            return 0;

        char header[12] = {};
        in.read (header, 12);
        if (std::memcmp (header, "RIFF", 4) == 0 && std::memcmp (header + 8, "WAVE", 4) == 0)
            return missingIn (in, "data", false);
        if (std::memcmp (header, "FORM", 4) == 0 && (std::memcmp (header + 8, "AIFF", 4) == 0 || std::memcmp (header + 8, "AIFC", 4) == 0))
            return missingIn (in, "SSND", true);
        return 0;
    }

    class FlacDecoder
    {
    public:
        explicit FlacDecoder (const juce::File& file)
        {
            if (decoder != nullptr
                && FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), write, nullptr, error, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            {
                FLAC__stream_decoder_delete (decoder);
                decoder = nullptr;
            }
        }

        ~FlacDecoder()
        {
            if (decoder != nullptr)
            {
                FLAC__stream_decoder_finish (decoder);
                FLAC__stream_decoder_delete (decoder);
            }
        }

        // The length STREAMINFO gives; 0 when it is left open or the stream cannot be read.
        FLAC__uint64 declaredLength()
        {
            if (decoder == nullptr || !FLAC__stream_decoder_process_until_end_of_metadata (decoder))
                return 0;
            return FLAC__stream_decoder_get_total_samples (decoder);
        }

        bool canSeekTo (FLAC__uint64 sample) { return FLAC__stream_decoder_seek_absolute (decoder, sample); }

        // Decodes the whole stream and counts the samples it holds.
        FLAC__uint64 decodedLength()
        {
            decoded = 0;
            if (decoder != nullptr)
                FLAC__stream_decoder_process_until_end_of_stream (decoder);
            return decoded;
        }

    private:
        static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* self)
        {
            static_cast<FlacDecoder*> (self)->decoded += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        FLAC__uint64 decoded = 0;
    };

    // Samples missing from a FLAC file. Seeking to the last sample the header promises is quick
    // and fails only when the frames holding it are gone; only then is the file decoded through
    // to say how much is missing.
    juce::int64 missingFlacSamples (const juce::File& file)
    {
        const auto declared = FlacDecoder (file).declaredLength();
        if (declared == 0 || FlacDecoder (file).canSeekTo (declared - 1))
            return 0;
        const auto decoded = FlacDecoder (file).decodedLength();
        return decoded < declared ? (juce::int64) (declared - decoded) : 0;
    }

    bool startsWith (const juce::File& file, const char* magic)
    {
        char header[4] = {};
        juce::FileInputStream in (file);
        return in.openedOk() && in.read (header, 4) == 4 && std::memcmp (header, magic, 4) == 0;
    }

    juce::String seconds (double value) { return " (" + juce::String (value, 2) + " s)"; }
} // namespace

juce::String describeMissingData (const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto rate = reader.sampleRate > 0.0 ? reader.sampleRate : 1.0;
    if (const auto bytes = missingPcmBytes (file); bytes > 0)
    {
        const auto bytesPerSecond = rate * juce::jmax (1u, reader.numChannels) * juce::jmax (1u, reader.bitsPerSample / 8);
        return "its sample data ends " + juce::String (bytes) + " bytes" + seconds ((double) bytes / bytesPerSecond)
               + " before the length its header gives";
    }
    if (startsWith (file, "fLaC"))
        if (const auto samples = missingFlacSamples (file); samples > 0)
            return "its audio ends " + juce::String (samples) + " samples" + seconds ((double) samples / rate)
                   + " before the length its header gives";
    return {};
}
} // namespace Render
