#pragma once

#include <juce_core/juce_core.h>

namespace VNT::SystemInfo
{
// The operating system's name and version, e.g. "Mac OSX 14.5" or "Debian GNU/Linux 12 (bookworm)".
juce::String operatingSystem();
// The processor's brand as the system describes it; empty when it cannot be read.
juce::String processorBrand();
// The 12-character vendor identification of the processor's identification instruction; empty
// on a processor without one.
juce::String processorVendor();
} // namespace VNT::SystemInfo
