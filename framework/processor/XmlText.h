#pragma once

#include <cstddef>

namespace VNT
{
// Whether the text up to `size` or the first zero byte has a processing instruction ("<?")
// after its first element has begun. JUCE's XML reader skips such an instruction as if it were
// white space and then, finding text after it, steps back in front of it and stops there without
// moving on: it never returns. Instructions before the first element (the XML declaration) are
// read as they should be.
bool hasInstructionInsideElement (const char* text, std::size_t size) noexcept;

// Whether JUCE's XML reader can be handed the text: well-formed UTF-8 with no instruction inside
// an element. Text that fails is treated as unreadable, like text that does not parse.
bool isReadableXmlText (const char* text, std::size_t size) noexcept;
} // namespace VNT
