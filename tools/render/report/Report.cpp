/*
 * Runs the report's measurements through a Probe and turns the results into summary lines and CSV.
 * measure() runs two response sweeps and two distortion sweeps with noise off and wow at zero. It
 * then measures wow and flutter at the user's own wow setting with noise off, then noise with
 * noise on, and finally puts the noise setting back. measurePreset() runs a shorter set for one
 * preset. toCsv writes one row per plotted point and summary figure, each with its panel, series,
 * x and y values and their units.
 */
#include "Report.h"

namespace Render::Report
{
namespace
{
    // Noise and Wow Flutter as the user set them, put back when the measurement ends.
    class StaticMachine
    {
    public:
        // Saves both normalised values, then turns noise off and wow to zero and settles so the
        // change has arrived before any sweep. The destructor writes the saved values back without
        // settling, so later measurements must settle themselves.
        explicit StaticMachine (Probe& p)
            : probe (p)
            , noise (p.getParameterValue ("Noise"))
            , wow (p.getParameterValue ("Wow Flutter"))
        {
            probe.setParameterText ("Noise", "Off");
            probe.setParameterValue ("Wow Flutter", 0.0f);
            probe.settle();
        }

        ~StaticMachine()
        {
            probe.setParameterValue ("Noise", noise);
            probe.setParameterValue ("Wow Flutter", wow);
        }

        Probe& probe;
        const float noise, wow;
    };

    juce::String number (double value, int decimals) { return juce::String (value, decimals); }

    juce::String signedNumber (double value, int decimals) { return (value >= 0.0 ? "+" : "") + juce::String (value, decimals); }
} // namespace

// The top frequency is 20 kHz or 45 % of the sample rate, whichever is lower: 19845 Hz at 44100
// Hz.
std::vector<double> reportFrequencies (double sampleRate) { return logFrequencies (20.0, std::min (20000.0, 0.45 * sampleRate), 12); }

std::vector<double> reportLevels (double stepDb)
{
    std::vector<double> levels;
    // Levels run from -40 to +12 dBFS, and the 1e-9 slack lets the summed steps still reach +12. A
    // 1 dB step gives 53 levels and a 2 dB step gives 27.
    for (double level = -40.0; level <= 12.0 + 1.0e-9; level += stepDb)
        levels.push_back (level);
    return levels;
}

// Counts two sweeps over the frequencies, two over the 53 levels, and the wow and noise stages
// that measure() runs: 2·frequencies + 106 + 2.
int measureSteps (double sampleRate) { return (int) (2 * reportFrequencies (sampleRate).size() + 2 * reportLevels (1.0).size()) + 2; }

// Counts one sweep over the frequencies and two over the 27 levels at 2 dB that measurePreset()
// runs.
int presetSteps (double sampleRate) { return (int) (reportFrequencies (sampleRate).size() + 2 * reportLevels (2.0).size()); }

Results measure (Probe& probe, const StepCallback& step)
{
    Results results;
    results.sampleRate = probe.getSampleRate();
    {
        // This scope ends before the wow stage, so the user's wow setting is back in place for
        // that measurement.
        StaticMachine machine (probe);
        results.quietResponse = measureResponse (probe, reportFrequencies (probe.getSampleRate()), quietLevelDb, step);
        results.loudResponse = measureResponse (probe, reportFrequencies (probe.getSampleRate()), loudLevelDb, step);
        results.distortionLow = measureDistortion (probe, lowToneHz, reportLevels (1.0), step);
        results.distortionHigh = measureDistortion (probe, highToneHz, reportLevels (1.0), step);
    }

    // Noise is saved again because the wow stage turns it off and the noise stage turns it on.
    const float noise = probe.getParameterValue ("Noise");
    results.wowSetting = probe.getParameterText ("Wow Flutter");
    probe.setParameterText ("Noise", "Off");
    probe.settle();
    results.wow = measureWowAndFlutter (probe);
    if (step)
        step();

    probe.setParameterText ("Noise", "On");
    probe.settle();
    results.noise = measureNoise (probe);
    // The saved value goes back without a settle.
    probe.setParameterValue ("Noise", noise);
    if (step)
        step();

    // Both figures come from curves already measured, with no further processing.
    results.features = describeResponse (results.quietResponse);
    results.compressionDb = compressionPoint (results.distortionLow);
    return results;
}

PresetResults measurePreset (Probe& probe, const juce::String& name, const StepCallback& step)
{
    PresetResults results;
    results.name = name;
    // Unlike in measure(), this object lives to the end of the function, so the settings are
    // restored on return, and also when a sweep throws.
    StaticMachine machine (probe);
    results.response = measureResponse (probe, reportFrequencies (probe.getSampleRate()), quietLevelDb, step);
    results.distortionLow = measureDistortion (probe, lowToneHz, reportLevels (2.0), step);
    results.distortionHigh = measureDistortion (probe, highToneHz, reportLevels (2.0), step);
    return results;
}

juce::StringArray summarise (const Results& r)
{
    const auto& f = r.features;
    juce::StringArray lines;
    lines.add ("Gain at 1 kHz, -30 dBFS: " + signedNumber (f.referenceDb, 2) + " dB");
    lines.add ("Head bump: " + signedNumber (f.bumpDb, 2) + " dB at " + juce::String (juce::roundToInt (f.bumpFrequency)) + " Hz");
    // When there is no -3 dB point, the line gives the highest measured frequency and the gain
    // there instead.
    lines.add (f.rollOffFrequency ? "High-frequency roll-off: -3 dB at " + number (*f.rollOffFrequency / 1000.0, 1) + " kHz"
                                  : "High-frequency roll-off: none by " + number (f.highestFrequency / 1000.0, 1) + " kHz (" + signedNumber (f.highestDb, 1) + " dB there)");
    // An empty value means no point up to the top of reportLevels, +12 dBFS.
    lines.add (r.compressionDb ? "1 dB compression (100 Hz): " + signedNumber (*r.compressionDb, 1) + " dBFS in"
                               : "1 dB compression (100 Hz): not reached by +12 dBFS");
    lines.add ("Noise (Noise On): " + number (r.noise.aWeightedDb, 1) + " dBFS A-weighted, " + number (r.noise.unweightedDb, 1) + " dBFS unweighted");
    lines.add ("Hum at 60 Hz: " + number (r.noise.humDb, 1) + " dBFS");
    lines.add ("Wow & flutter (Wow Flutter " + r.wowSetting + "): " + number (r.wow.weightedPercent, 3) + " % weighted peak, "
               + number (r.wow.peakPercent, 3) + " % unweighted peak");
    return lines;
}

namespace
{
    void addRow (juce::String& csv, const juce::String& panel, const juce::String& series, double x, const char* xUnit, double y, const char* yUnit)
    {
        // Numbers are written with four decimals, and fields are joined by bare commas without
        // quoting.
        csv << panel << "," << series << "," << juce::String (x, 4) << "," << xUnit << "," << juce::String (y, 4) << "," << yUnit << "\n";
    }

    void addDistortion (juce::String& csv, const juce::String& prefix, const char* tone, const std::vector<DistortionPoint>& curve)
    {
        for (const auto& p : curve)
        {
            // Each level adds four rows: THD and the second and third harmonics under the
            // distortion panel, and the output level under the transfer panel.
            addRow (csv, "distortion", prefix + "THD " + tone, p.inputDb, "dBFS", p.thdDb, "dB");
            addRow (csv, "distortion", prefix + "H2 " + tone, p.inputDb, "dBFS", p.secondDb, "dB");
            addRow (csv, "distortion", prefix + "H3 " + tone, p.inputDb, "dBFS", p.thirdDb, "dB");
            addRow (csv, "transfer", prefix + tone, p.inputDb, "dBFS", p.outputDb, "dBFS");
        }
    }

    const char* header = "panel,series,x,x_unit,y,y_unit\n";
} // namespace

juce::String toCsv (const Results& r)
{
    juce::String csv (header);
    for (const auto& p : r.quietResponse)
        addRow (csv, "response", "-30 dBFS", p.frequency, "Hz", p.gainDb, "dB");
    for (const auto& p : r.loudResponse)
        addRow (csv, "response", "-6 dBFS", p.frequency, "Hz", p.gainDb, "dB");
    addDistortion (csv, {}, "100 Hz", r.distortionLow);
    addDistortion (csv, {}, "1 kHz", r.distortionHigh);
    // The loop runs over the frequencies and uses the same index into levelsDb.
    for (size_t i = 0; i < r.noise.frequencies.size(); ++i)
        addRow (csv, "noise", "spectrum", r.noise.frequencies[i], "Hz", r.noise.levelsDb[i], "dBFS");
    for (size_t i = 0; i < r.wow.times.size(); ++i)
        addRow (csv, "wow", "deviation", r.wow.times[i], "s", r.wow.deviationPercent[i], "%");

    const auto& f = r.features;
    addRow (csv, "summary", "head bump", f.bumpFrequency, "Hz", f.bumpDb, "dB");
    if (f.rollOffFrequency)
        addRow (csv, "summary", "roll-off -3 dB", *f.rollOffFrequency, "Hz", -3.0, "dB");
    addRow (csv, "summary", "gain at the highest frequency", f.highestFrequency, "Hz", f.highestDb, "dB");
    if (r.compressionDb)
        addRow (csv, "summary", "1 dB compression", lowToneHz, "Hz", *r.compressionDb, "dBFS");
    // Figures with no x value are written with 0 and an empty unit.
    addRow (csv, "summary", "noise A-weighted", 0.0, "", r.noise.aWeightedDb, "dBFS");
    addRow (csv, "summary", "noise unweighted", 0.0, "", r.noise.unweightedDb, "dBFS");
    addRow (csv, "summary", "hum", 60.0, "Hz", r.noise.humDb, "dBFS");
    addRow (csv, "summary", "wow weighted peak", 0.0, "", r.wow.weightedPercent, "%");
    addRow (csv, "summary", "wow unweighted peak", 0.0, "", r.wow.peakPercent, "%");
    return csv;
}

juce::String toCsv (const std::vector<PresetResults>& presets)
{
    juce::String csv (header);
    for (const auto& preset : presets)
    {
        // A comma in a preset name becomes a space, since a comma would split the series column in
        // this unquoted format.
        const auto prefix = preset.name.replace (",", " ") + " ";
        for (const auto& p : preset.response)
            addRow (csv, "response", prefix + "-30 dBFS", p.frequency, "Hz", p.gainDb, "dB");
        addDistortion (csv, prefix, "100 Hz", preset.distortionLow);
        addDistortion (csv, prefix, "1 kHz", preset.distortionHigh);
    }
    return csv;
}
} // namespace Render::Report
