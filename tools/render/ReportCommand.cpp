/*
 * Implements the --report and --report-csv commands. It checks both targets, then either measures
 * one configured processor or measures each factory preset in a fresh session. It draws a PNG
 * and/or writes CSV, then prints the paths written and the time taken. Files are written to a
 * temporary beside the target and moved into place; the local Progress class converts step
 * callbacks into a fraction for ProgressBar.
 */
#include "ReportCommand.h"

#include "PluginSession.h"
#include "ProgressBar.h"
#include "report/Picture.h"
#include "report/Report.h"

#include <iostream>

namespace Render
{
namespace
{
    // Runs before any measuring, so a bad target is reported without waiting for the measurements.
    void checkTarget (const std::optional<juce::File>& file, bool force)
    {
        if (!file)
            return;
        const auto path = file->getFullPathName().toStdString();
        if (file->isDirectory())
            throw UsageError ("'" + path + "' is a folder");
        if (file->exists() && !force)
            throw UsageError ("'" + path + "' already exists (use --force to replace it)");
        if (!file->getParentDirectory().isDirectory())
            throw UsageError ("folder '" + file->getParentDirectory().getFullPathName().toStdString() + "' does not exist");
    }

    // Written beside the target and moved into place, so a failure leaves nothing half-written.
    void writeFile (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
    {
        // The temporary is hidden and sits in the target's folder, so the final move stays within
        // one folder.
        juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream stream (temporary.getFile());
            if (stream.failedToOpen() || !write (stream))
                throw std::runtime_error ("cannot write '" + file.getFullPathName().toStdString() + "'");
            // Flushing first makes errors in still-buffered data show in the status checked next.
            stream.flush();
            if (stream.getStatus().failed())
                throw std::runtime_error ("write error in '" + file.getFullPathName().toStdString() + "' (disk full?)");
        }
        if (!temporary.overwriteTargetFileWithTemporary())
            throw std::runtime_error ("cannot move '" + file.getFullPathName().toStdString() + "' into place");
    }

    void writePicture (const std::optional<juce::File>& file, const juce::Image& image)
    {
        if (file)
            writeFile (*file, [&] (juce::OutputStream& out)
                       { return juce::PNGImageFormat().writeImageToStream (image, out); });
    }

    void writeCsv (const std::optional<juce::File>& file, const juce::String& csv)
    {
        if (file)
            writeFile (*file, [&] (juce::OutputStream& out)
                       { return out.writeText (csv, false, false, "\n"); });
    }

    // The settings the measurements ran with, as a host shows them.
    juce::String describeSettings (const Report::Probe& probe)
    {
        juce::StringArray parts;
        // A fixed set of parameter IDs, each shown with the text that the probe reports for it.
        for (const auto* id : { "Power", "Rec Level", "Pbk Level", "Bias", "Tape Spd", "Tape Type", "Wow Flutter" })
            parts.add (juce::String (id) + " " + probe.getParameterText (id));
        return parts.joinIntoString ("  |  ");
    }

    class Progress
    {
    public:
        Progress (bool wanted, int totalSteps)
            : bar (wanted)
            , total (totalSteps)
        {
        }

        // Ending the bar on destruction puts stderr on a fresh line before results are printed.
        ~Progress() { bar.finish(); }

        Report::StepCallback callback()
        {
            // Each call counts one finished step: 3 of 120 gives 0.025, drawn as 2%. The lambda
            // captures this, so it must not outlive the Progress object.
            return [this]
            { bar.update ((double) ++done / (double) total); };
        }

    private:
        ProgressBar bar;
        int total, done = 0;
    };
} // namespace

int writeReport (const Options& options)
{
    checkTarget (options.report, options.force);
    checkTarget (options.reportCsv, options.force);
    // Both names are already resolved against the working directory, so equal Files mean one
    // target written twice.
    if (options.report && options.reportCsv && *options.report == *options.reportCsv)
        throw UsageError ("--report and --report-csv name the same file");

    const auto started = juce::Time::getMillisecondCounterHiRes();

    if (options.comparePresets)
    {
        // A throwaway session used only to count the presets.
        const int count = PluginSession().processor().getNumPrograms();
        Progress progress (!options.quiet, count * Report::presetSteps (options.reportRate));
        std::vector<Report::PresetResults> presets;
        juce::String settings;
        for (int i = 0; i < count; ++i)
        {
            PluginSession session;
            // Each preset starts from a fresh session and a copy of the options with that preset's
            // index as text, so the --set values are applied on top of every preset.
            auto presetOptions = options;
            presetOptions.preset = juce::String (i);
            session.applySettings (presetOptions);
            Report::Probe probe (session.processor(), options.reportRate);
            // One bar covers every preset: the total is count × presetSteps.
            presets.push_back (Report::measurePreset (probe, session.processor().getProgramName (i), progress.callback()));
        }

        juce::StringArray changes;
        for (const auto& [id, text] : options.settings)
            changes.add (id + " " + text);
        settings = "Each preset as stored" + (changes.isEmpty() ? juce::String() : ", then " + changes.joinIntoString (", ")) + "; measured at "
                   + juce::String (options.reportRate / 1000.0, 1) + " kHz";

        writePicture (options.report, Report::drawComparison (presets, settings));
        writeCsv (options.reportCsv, Report::toCsv (presets));
    }
    else
    {
        PluginSession session;
        session.applySettings (options);
        Report::Probe probe (session.processor(), options.reportRate);

        Report::Results results;
        {
            Progress progress (!options.quiet, Report::measureSteps (options.reportRate));
            results = Report::measure (probe, progress.callback());
        }
        // The preset's name is added to the title only when --preset was given.
        results.title = (options.preset ? "Preset \"" + session.processor().getProgramName (session.processor().getCurrentProgram()) + "\":  " : juce::String())
                        + describeSettings (probe);

        writePicture (options.report, Report::drawReport (results));
        writeCsv (options.reportCsv, Report::toCsv (results));
        std::cout << results.title << "\n"
                  << Report::summarise (results).joinIntoString ("\n") << "\n";
    }

    for (const auto& file : { options.report, options.reportCsv })
        if (file)
            std::cout << file->getFullPathName() << "\n";
    std::cout << "measured and drawn in " << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 1) << " s\n";
    return 0;
}
} // namespace Render
