#include "InputLength.h"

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
} // namespace

juce::int64 missingDataBytes (const juce::File& file)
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
} // namespace Render
