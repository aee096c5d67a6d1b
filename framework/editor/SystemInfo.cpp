/*
 * Reads the operating system's name, the processor's brand and the processor's vendor from what
 * each platform offers: sysctl on macOS, /etc/os-release and /proc/cpuinfo on Linux, JUCE's
 * SystemStats elsewhere, and the CPUID instruction on x86. The functions are independent of each
 * other, and a source that cannot be read gives an empty string, except in operatingSystem, which
 * falls back to JUCE's name.
 */
#include "SystemInfo.h"

#if JUCE_MAC
#include <sys/sysctl.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace VNT::SystemInfo
{
namespace
{
    // At most 63 characters, as the 64-byte buffer of the system call holds.
    [[maybe_unused]] juce::String brandLimited (const juce::String& brand)
    {
        // Trimming comes first, so the spaces that follow the colon in /proc/cpuinfo do not count
        // towards the 63.
        return brand.trim().substring (0, 63);
    }

#if JUCE_LINUX
    juce::String osReleaseValue (const juce::String& key)
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/etc/os-release").loadFileAsString());
        // The key must be followed at once by "=", so asking for NAME does not match a PRETTY_NAME
        // line; the value loses its surrounding quotes.
        for (const auto& line : lines)
            if (line.startsWith (key + "="))
                return line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        return {};
    }
#endif
} // namespace

juce::String operatingSystem()
{
#if JUCE_MAC
    // Keeps only the last space-separated word of JUCE's name and puts this prefix before it.
    return "Mac OSX " + juce::SystemStats::getOperatingSystemName().fromLastOccurrenceOf (" ", false, false);
#elif JUCE_LINUX
    const auto name = osReleaseValue ("PRETTY_NAME");
    return name.isNotEmpty() ? name : juce::SystemStats::getOperatingSystemName();
#else
    return juce::SystemStats::getOperatingSystemName();
#endif
}

juce::String processorBrand()
{
#if JUCE_MAC
    char buffer[64] = {};
    size_t size = sizeof (buffer);
    if (sysctlbyname ("machdep.cpu.brand_string", buffer, &size, nullptr, 0) != 0)
        return {};
    // Forces a terminator in case the brand filled all 64 bytes.
    buffer[sizeof (buffer) - 1] = 0;
    return juce::String (buffer);
#elif JUCE_LINUX
    // The kernel's description of the first processor.
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim() == "model name")
            return brandLimited (line.fromFirstOccurrenceOf (":", false, false));
    return {};
#else
    return brandLimited (juce::SystemStats::getCpuModel());
#endif
}

juce::String processorVendor()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A zero result means leaf 0 is not available.
    if (__get_cpuid (0, &eax, &ebx, &ecx, &edx) == 0)
        return {};

    // Twelve bytes from EBX, EDX and ECX in that order; the thirteenth stays zero and ends the
    // string.
    char vendor[13] = {};
    std::memcpy (vendor, &ebx, 4);
    std::memcpy (vendor + 4, &edx, 4);
    std::memcpy (vendor + 8, &ecx, 4);
    return juce::String (vendor);
#else
    return {};
#endif
}
} // namespace VNT::SystemInfo
