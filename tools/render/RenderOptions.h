#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace Render
{
// A problem with what the user asked for: reported in one line, exit status 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

enum class SampleFormat
{
    int16,
    int24,
    float32
};

struct Options
{
    // The file to render and where to write it (not set for a batch).
    juce::File input, output;
    // A batch (--out-dir): every INPUT in the order given, each with its output in that folder.
    std::vector<juce::File> batchInputs, batchOutputs;
    std::optional<juce::File> outputFolder;
    std::optional<int> jobs;
    std::optional<juce::String> preset;
    std::vector<std::pair<juce::String, juce::String>> settings; // ID, value text
    std::optional<juce::File> state;
    std::optional<juce::File> demoOutput;
    SampleFormat format = SampleFormat::int24;
    bool formatGiven = false;
    bool keepLatency = false;
    double tailSeconds = 0.0;
    int blockSize = 512;
    bool doublePrecision = false;
    std::optional<uint32_t> seed;
    bool quiet = false;
    bool force = false;
    bool help = false;
    bool listPresets = false;
    bool listParameters = false;
    std::optional<juce::File> report, reportCsv;
    bool comparePresets = false;
    double reportRate = 48000.0;
};

// One command-line argument as text. Throws UsageError for bytes that are not UTF-8, which JUCE's
// strings do not hold safely.
juce::String argumentText (const char* bytes, std::size_t size);

// Parses the command line (without the program name). Throws UsageError.
Options parseArguments (const juce::StringArray& args);

// The --help text: HelpText.txt, from which the build also makes the manual page.
juce::String helpText();
} // namespace Render
