#include "XmlText.h"

#include "Utf8.h"

#include <cstring>

namespace VNT
{
bool hasInstructionInsideElement (const char* text, std::size_t size) noexcept
{
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, size)))
        size = (std::size_t) (end - text);

    // The first element begins at the first '<' that starts neither an instruction nor a
    // declaration or comment ("<!").
    std::size_t i = 0;
    while (i < size && !(text[i] == '<' && i + 1 < size && text[i + 1] != '?' && text[i + 1] != '!'))
        ++i;

    for (; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return true;
    return false;
}

bool isReadableXmlText (const char* text, std::size_t size) noexcept
{
    return isWellFormedUtf8 (text, size) && !hasInstructionInsideElement (text, size);
}
} // namespace VNT
