/*
 * Checks the report's analysis, measurement and drawing code against answers worked out
 * independently. The analysis helpers are checked with synthetic tones, points from the
 * A-weighting table and the FFT of an impulse. The measurements run through a Probe on a fresh
 * processor and are compared with what the settings imply. Machine builds each processor and
 * applies parameter texts before any measurement. designedEqualiserDb rebuilds the expected
 * equaliser curve from the engine's own coefficients. The picture test only checks sizes and that
 * the first panel was painted.
 */
#include "CalvoraDsp.h"
#include "CalvoraParameterIndex.h"
#include "CalvoraProcessor.h"
#include "report/Analysis.h"
#include "report/Picture.h"
#include "report/Report.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using namespace Render::Report;

constexpr double rate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

// A fresh plug-in instance with a probe on it, set from parameter texts.
struct Machine
{
    // settle is called once, after every parameter text has been applied.
    explicit Machine (std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        for (const auto& [id, text] : settings)
            probe.setParameterText (id, text);
        probe.settle();
    }

    // processor is declared before probe, so it is built first and already exists when probe binds
    // to it.
    std::unique_ptr<juce::AudioProcessor> processor{ std::make_unique<VNT::CalvoraProcessor>() };
    Probe probe{ *processor, rate };
};

// The record equaliser the engine designs for its default settings (red tape at 15 ips), as
// the engine's own six sections give it.
double designedEqualiserDb (double frequency)
{
    // A separate engine prepared for one channel in and out, with every parameter set to its
    // default one by one so that its coefficient targets match the default settings.
    VNT::CalvoraDsp dsp;
    dsp.prepareToPlay (rate, 512, 1, 1);
    for (int i = 0; i < VNT::numCalvoraParameters; ++i)
        dsp.parameterChanged (i, VNT::calvoraParameterDefaults[i]);

    // z1 is e^(-jω), the unit delay at this frequency.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / rate);
    std::complex<double> h = 1.0;
    for (int s = 0; s < 5; ++s)
    {
        // Each section's five coefficients sit in the order b0, b1, a1, b2, a2, as the numerator
        // k[0] + k[1]z + k[3]z² over 1 + k[2]z + k[4]z² shows.
        const double* k = dsp.controlTargets + VNT::CalvoraDsp::eqHighPass + 5 * s;
        h *= (k[0] + k[1] * z1 + k[3] * z1 * z1) / (1.0 + k[2] * z1 + k[4] * z1 * z1);
    }
    // The final first-order section stores b0, b1, a1.
    const double* k = dsp.controlTargets + VNT::CalvoraDsp::eqLowPass;
    h *= (k[0] + k[1] * z1) / (1.0 + k[2] * z1);
    return 20.0 * std::log10 (std::abs (h));
}

TEST (ReportAnalysis, ReadsTonesAndWeightsAsTheStandardCurves)
{
    // A tone with whole cycles in the span reads its amplitude; a harmonic beside it reads its own.
    std::vector<float> signal (4800);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (float) (0.5 * std::sin (2.0 * pi * 0.01 * (double) i) + 0.001 * std::cos (2.0 * pi * 0.02 * (double) i));
    // 0.01 cycles per sample gives 48 whole cycles in 4800 samples, so the 0.5 tone reads exactly
    // and the 0.02 harmonic does not leak into it.
    EXPECT_NEAR (toneAmplitude (signal, 0, 4800, 0.01), 0.5, 1e-6);
    EXPECT_NEAR (toneAmplitude (signal, 0, 4800, 0.02), 0.001, 1e-6);
    // A frequency with no tone reads zero.
    EXPECT_NEAR (toneAmplitude (signal, 0, 4800, 0.03), 0.0, 1e-6);

    // A-weighting at a few frequencies of the standard's table (dB).
    const struct
    {
        double frequency, decibels;
    } weights[] = { { 31.5, -39.4 }, { 100.0, -19.1 }, { 1000.0, 0.0 }, { 4000.0, 1.0 }, { 10000.0, -2.5 } };
    for (const auto& w : weights)
        EXPECT_NEAR (20.0 * std::log10 (aWeighting (w.frequency)), w.decibels, 0.15) << w.frequency << " Hz";

    // The FFT of a shifted impulse has unit magnitude and a linear phase.
    std::vector<std::complex<double>> data (64);
    // An impulse at index 3 transforms to e^(-j2π·3k/64). fft works in place with the
    // negative-exponent sign.
    data[3] = 1.0;
    fft (data);
    for (size_t k = 0; k < data.size(); ++k)
        EXPECT_NEAR (std::abs (data[k] - std::polar (1.0, -2.0 * pi * 3.0 * (double) k / 64.0)), 0.0, 1e-12);
}

TEST (ReportMeasurement, FrequenciesSpanTheAudioBandAndStayBelowNyquist)
{
    const struct
    {
        double sampleRate, highest;
    } cases[] = { { 48000.0, 20000.0 }, { 192000.0, 20000.0 }, { 22050.0, 0.45 * 22050.0 } };
    for (const auto& c : cases)
    {
        const auto frequencies = reportFrequencies (c.sampleRate);
        EXPECT_NEAR (frequencies.front(), 20.0, 1e-9) << c.sampleRate;
        EXPECT_NEAR (frequencies.back(), c.highest, 1e-6) << c.sampleRate;
        EXPECT_TRUE (std::is_sorted (frequencies.begin(), frequencies.end()));
    }
}

TEST (ReportMeasurement, PowerOffIsFlatAtBothLevels)
{
    // With Power off the measured gain must be 0 dB within 0.01 dB at both levels.
    Machine machine ({ { "Power", "Off" } });
    for (const double level : { quietLevelDb, loudLevelDb })
        for (const auto& p : measureResponse (machine.probe, { 20.0, 100.0, 1000.0, 10000.0, 20000.0 }, level))
            EXPECT_NEAR (p.gainDb, 0.0, 0.01) << p.frequency << " Hz at " << level << " dBFS";
}

TEST (ReportMeasurement, DefaultResponseFollowsTheDesignedTapeEqualiser)
{
    // Noise off, so hiss cannot bias the quiet-level readings.
    Machine machine ({ { "Noise", "Off" } });
    // 1000 Hz comes first because response[0] is the reference the loop subtracts.
    const std::vector<double> frequencies = { 1000.0, 30.0, 60.0, 120.0, 400.0, 3000.0, 10000.0, 16000.0 };
    const auto response = measureResponse (machine.probe, frequencies, quietLevelDb);

    // Against 1 kHz, so the gain of the record and playback stages drops out. What remains beside
    // the equaliser, the saturation's small-signal gain through its bias filter and the
    // oversampling filters, stays within about 0.1 dB up to 16 kHz.
    const double measuredReference = response[0].gainDb, designedReference = designedEqualiserDb (response[0].frequency);
    for (size_t i = 1; i < response.size(); ++i)
    {
        const double measured = response[i].gainDb - measuredReference;
        const double designed = designedEqualiserDb (response[i].frequency) - designedReference;
        EXPECT_NEAR (measured, designed, 0.15) << response[i].frequency << " Hz";
    }
}

TEST (ReportMeasurement, DistortionRisesWithLevelAndTheToneCompresses)
{
    Machine machine ({ { "Noise", "Off" }, { "Rec Level", "12" } });
    for (const double frequency : { lowToneHz, highToneHz })
    {
        const auto curve = measureDistortion (machine.probe, frequency, { -30.0, -15.0, 0.0, 12.0 });
        for (size_t i = 1; i < curve.size(); ++i)
        {
            // Each step up in level must raise total distortion by more than 3 dB.
            EXPECT_GT (curve[i].thdDb, curve[i - 1].thdDb + 3.0) << frequency << " Hz at " << curve[i].inputDb << " dBFS";
            // Total distortion is never below its larger harmonic; 1e-9 absorbs rounding.
            EXPECT_GE (curve[i].thdDb, std::max (curve[i].secondDb, curve[i].thirdDb) - 1e-9);
        }
        const auto point = compressionPoint (curve);
        ASSERT_TRUE (point.has_value()) << frequency << " Hz";
        // The 1 dB compression point must fall strictly inside the measured range of levels.
        EXPECT_GT (*point, -30.0);
        EXPECT_LT (*point, 12.0);
    }
}

TEST (ReportMeasurement, CompressionPointIsReadBetweenTheLevels)
{
    // Unity gain until 0 dBFS, then 2 dB of compression per 6 dB: 1 dB at +3 dBFS.
    const std::vector<DistortionPoint> curve = { { -20.0, -20.0, 0, 0, 0 }, { 0.0, 0.0, 0, 0, 0 }, { 6.0, 4.0, 0, 0, 0 } };
    ASSERT_TRUE (compressionPoint (curve).has_value());
    EXPECT_NEAR (*compressionPoint (curve), 3.0, 1e-9);
    // Two points that never reach 1 dB of compression give no value.
    EXPECT_FALSE (compressionPoint ({ curve[0], curve[1] }).has_value());
}

TEST (ReportMeasurement, NoiseOnShowsTheHumAndNoiseOffIsSilent)
{
    Machine noisy ({ { "Noise", "On" } });
    const auto on = measureNoise (noisy.probe, 1.0);
    // The hum is compared with a fixed amplitude in dB, within 0.3 dB.
    EXPECT_NEAR (on.humDb, 20.0 * std::log10 (2.1627185237270203e-05), 0.3);
    EXPECT_GT (on.aWeightedDb, -100.0);
    EXPECT_LT (on.aWeightedDb, -80.0);
    ASSERT_FALSE (on.frequencies.empty());
    // The noise spectrum pairs each frequency with one level.
    EXPECT_EQ (on.frequencies.size(), on.levelsDb.size());

    Machine quiet ({ { "Noise", "Off" } });
    // Noise off must measure at least 40 dB quieter, A-weighted.
    EXPECT_LT (measureNoise (quiet.probe, 1.0).aWeightedDb, on.aWeightedDb - 40.0);
}

TEST (ReportMeasurement, WowFigureIsZeroWithoutWowAndGrowsWithTheKnob)
{
    // -1 marks the first pass, which has Wow Flutter at 0.
    double previous = -1.0;
    for (const char* wow : { "0", "3", "8" })
    {
        Machine machine ({ { "Noise", "Off" }, { "Wow Flutter", wow } });
        const auto result = measureWowAndFlutter (machine.probe, 2.0);
        ASSERT_FALSE (result.times.empty());
        if (previous < 0.0)
            EXPECT_LT (result.weightedPercent, 0.001) << "Wow Flutter 0";
        else
            EXPECT_GT (result.weightedPercent, 2.0 * previous + 0.01) << "Wow Flutter " << wow;
        // The weighted figure may exceed the peak by at most 1%.
        EXPECT_LE (result.weightedPercent, result.peakPercent * 1.01);
        previous = result.weightedPercent;
    }
}

TEST (ReportPicture, HasItsSizeAndIsNotBlank)
{
    Results results;
    results.sampleRate = rate;
    results.title = "test";
    results.quietResponse = { { 20.0, -1.0 }, { 1000.0, 0.0 }, { 20000.0, -2.0 } };
    results.loudResponse = results.quietResponse;
    results.distortionLow = { { -40.0, -40.0, -80.0, -90.0, -85.0 }, { 12.0, 8.0, -10.0, -30.0, -12.0 } };
    results.distortionHigh = results.distortionLow;
    results.noise.frequencies = { 20.0, 60.0, 20000.0 };
    results.noise.levelsDb = { -120.0, -93.0, -125.0 };
    results.wow.times = { 0.0, 1.0 };
    results.wow.deviationPercent = { 0.1, -0.1 };
    results.wow.peakPercent = 0.1;
    results.compressionDb = 1.0;

    const auto image = drawReport (results);
    EXPECT_EQ (image.getWidth(), reportWidth);
    EXPECT_EQ (image.getHeight(), reportHeight);
    // The corner pixel and a point inside the first panel must differ, so something was drawn
    // there.
    EXPECT_NE (image.getPixelAt (10, 10), image.getPixelAt (reportWidth / 6, reportHeight / 4)) << "the first panel is drawn";

    // One preset entry is enough to fix the comparison picture's size.
    const auto comparison = drawComparison ({ { "A", results.quietResponse, results.distortionLow, results.distortionHigh } }, "test");
    EXPECT_EQ (comparison.getWidth(), comparisonWidth);
    EXPECT_EQ (comparison.getHeight(), comparisonHeight);
}
} // namespace
