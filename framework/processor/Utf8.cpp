/*
 * Walks the bytes one sequence at a time, stopping at size or the first zero byte. A byte below
 * 0x80 passes alone. Each lead byte picks a length and a range for its second byte, and any
 * further bytes must match 10xxxxxx.
 */
#include "Utf8.h"

#include <cstdint>

namespace VNT
{
bool isWellFormedUtf8 (const char* text, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text);
    std::size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The length of the sequence and the range its second byte must lie in.
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xbf;
        // Leads 0x80 to 0xc1 fall to the rejecting branch: these are lone continuation bytes and
        // overlong two-byte forms.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0; // overlong below
            else if (lead == 0xed)
                high = 0x9f; // surrogates above
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                low = 0x90; // overlong below
            else if (lead == 0xf4)
                high = 0x8f; // past U+10FFFF above
        }
        else
            return false;

        // The remaining size is checked before any following byte is read, so a truncated sequence
        // fails without reading past the buffer. A zero byte inside a sequence fails its range or
        // mask test.
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}
} // namespace VNT
