/*
 * Turns the argument list into Options in two passes. The first matches each argument to an
 * option, taking the next argument as its value where needed, or keeps it as positional. The
 * second checks combinations and interprets the positional arguments by command: none for help,
 * listings, demo and reports; one or more inputs with --out-dir; otherwise exactly INPUT and
 * OUTPUT. Numbers are parsed strictly within ranges, and file names are resolved against the
 * working directory.
 */
#include "RenderOptions.h"

#include "BatchNames.h"
#include "HelpText.h"
#include "processor/Utf8.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Render
{
namespace
{
    // More processes than this would only compete for memory, however many cores there are.
    constexpr int maximumJobs = 256;

    // The folder without "." or ".." steps, so the outputs' names inside it are plain.
    juce::File normalFolder (const juce::File& folder)
    {
        // lexically_normal works on the text alone, without resolving links: "/a/b/../c/." becomes
        // "/a/c/".
        return juce::File (juce::String (std::filesystem::path (folder.getFullPathName().toStdString()).lexically_normal().string()));
    }

    // Strict number parsing: the whole text must be the number.
    double parseNumber (const juce::String& option, const juce::String& text, double minimum, double maximum)
    {
        const auto trimmed = text.trim();
        const auto utf8 = trimmed.toStdString();
        char* end = nullptr;
        // The end pointer must reach the end of the trimmed text, so "12abc" and "" fail; isfinite
        // rejects "inf" and "nan" before the range check.
        const double value = std::strtod (utf8.c_str(), &end);
        if (utf8.empty() || end != utf8.c_str() + utf8.size() || !std::isfinite (value) || value < minimum || value > maximum)
            throw UsageError (option.toStdString() + " needs a number from " + juce::String (minimum).toStdString() + " to "
                              + juce::String (maximum).toStdString() + ", not '" + text.toStdString() + "'");
        return value;
    }

    int parseInteger (const juce::String& option, const juce::String& text, int minimum, int maximum)
    {
        const double value = parseNumber (option, text, minimum, maximum);
        // The range is checked before the cast, so the int conversion cannot overflow. "4.5" is
        // refused, while "512.0" is accepted as 512.
        if (!juce::exactlyEqual (value, std::floor (value)))
            throw UsageError (option.toStdString() + " needs a whole number, not '" + text.toStdString() + "'");
        return (int) value;
    }
} // namespace

juce::String argumentText (const char* bytes, std::size_t size)
{
    if (!VNT::isWellFormedUtf8 (bytes, size) || std::memchr (bytes, 0, size) != nullptr)
        throw UsageError ("an argument is not valid UTF-8 text");
    return juce::String::fromUTF8 (bytes, (int) size);
}

Options parseArguments (const juce::StringArray& args)
{
    Options options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Advances i past the consumed value so the main loop does not also take it as positional;
        // a value option given last throws.
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw UsageError (arg.toStdString() + " needs a value (see --help)");
            return args[++i];
        };

        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--list-parameters")
            options.listParameters = true;
        else if (arg == "--preset")
            options.preset = value();
        else if (arg == "--set")
        {
            const auto setting = value();
            if (!setting.contains ("="))
                throw UsageError ("--set needs ID=TEXT, for example \"Rec Level=6 dB\", not '" + setting.toStdString() + "'");
            // Splits at the first "=" only: "Rec Level=6 dB" gives ID "Rec Level" and text "6 dB",
            // and "a=b=c" gives "a" and "b=c". An unknown ID fails later, when PluginSession
            // applies it.
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           setting.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--state")
            options.state = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--bits")
        {
            const auto bits = value();
            // Set before the value is checked; a bad value throws anyway.
            options.formatGiven = true;
            if (bits == "16")
                options.format = SampleFormat::int16;
            else if (bits == "24")
                options.format = SampleFormat::int24;
            else if (bits == "32f")
                options.format = SampleFormat::float32;
            else
                throw UsageError ("--bits accepts 16, 24 or 32f, not '" + bits.toStdString() + "'");
        }
        else if (arg == "--keep-latency")
            options.keepLatency = true;
        else if (arg == "--tail")
            options.tailSeconds = parseNumber (arg, value(), 0.0, 3600.0);
        else if (arg == "--block")
            options.blockSize = parseInteger (arg, value(), 1, 65536);
        else if (arg == "--double")
            options.doublePrecision = true;
        else if (arg == "--seed")
            options.seed = (uint32_t) parseNumber (arg, value(), 1.0, 4294967295.0);
        else if (arg == "--quiet" || arg == "-q")
            options.quiet = true;
        else if (arg == "--force" || arg == "-f")
            options.force = true;
        else if (arg == "--report")
            options.report = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--report-csv")
            options.reportCsv = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--compare-presets")
            options.comparePresets = true;
        else if (arg == "--rate")
            options.reportRate = parseNumber (arg, value(), 22050.0, 192000.0);
        else if (arg == "--out-dir")
            options.outputFolder = normalFolder (juce::File::getCurrentWorkingDirectory().getChildFile (value()));
        else if (arg == "--jobs")
            options.jobs = parseInteger (arg, value(), 1, maximumJobs);
        else if (arg == "--write-demo")
            options.demoOutput = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg.startsWith ("-") && arg.length() > 1)
            throw UsageError ("unknown option '" + arg.toStdString() + "' (see --help)");
        else
            positional.add (arg);
    }

    // The checks run after the loop, so the order of options on the command line does not matter.
    const bool reporting = options.report || options.reportCsv;
    if (options.comparePresets && !reporting)
        throw UsageError ("--compare-presets needs --report or --report-csv");
    if (options.comparePresets && options.preset)
        throw UsageError ("--compare-presets measures every preset; leave out --preset");
    if (options.report && !options.report->hasFileExtension (".png"))
        throw UsageError ("--report writes a PNG picture: its name must end in .png");

    // With --help, an otherwise invalid combination is not reported.
    if (options.jobs && !options.outputFolder && !options.help)
        throw UsageError ("--jobs goes with --out-dir (see --help)");

    // These commands take no files; --help alone tolerates stray positional arguments and
    // --out-dir.
    if (options.help || options.listPresets || options.listParameters || options.demoOutput || reporting)
    {
        if (!positional.isEmpty() && !(options.help))
            throw UsageError ("unexpected argument '" + positional[0].toStdString() + "'");
        if (options.outputFolder && !options.help)
            throw UsageError ("--out-dir renders INPUT files; it does not go with this command (see --help)");
        return options;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Each input is paired with an output name in the folder, and checkBatchNames checks the whole
    // list at once before any rendering starts.
    if (options.outputFolder)
    {
        if (positional.isEmpty())
            throw UsageError ("--out-dir needs INPUT files to render (see --help)");
        for (const auto& name : positional)
        {
            options.batchInputs.push_back (cwd.getChildFile (name));
            options.batchOutputs.push_back (batchOutputFor (options.batchInputs.back(), *options.outputFolder));
        }
        checkBatchNames (options.batchInputs, options.batchOutputs);
        return options;
    }

    // One file, or three, is an error rather than a guess at which is the output.
    if (positional.size() != 2)
        throw UsageError ("expected INPUT and OUTPUT files (see --help)");

    options.input = cwd.getChildFile (positional[0]);
    options.output = cwd.getChildFile (positional[1]);
    return options;
}

juce::String helpText()
{
    return juce::String::fromUTF8 (Generated::helpText);
}
} // namespace Render
