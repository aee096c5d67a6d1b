#pragma once

#include <cstddef>

namespace VNT
{
// Whether the bytes up to `size` or the first zero byte are well-formed UTF-8: every sequence
// complete, its continuation bytes 10xxxxxx, and no overlong form, surrogate or code point past
// U+10FFFF. JUCE's own check looks at the value of a sequence only, so it takes a lead byte
// followed by a plain character for a two-byte one; its XML reader then steps past the end of
// the text.
bool isWellFormedUtf8 (const char* text, std::size_t size) noexcept;
} // namespace VNT
