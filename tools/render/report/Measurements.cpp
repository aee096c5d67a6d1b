#include "Measurements.h"

#include "Analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Render::Report
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Silence before a sweep, so the machine's slowest filters (the DC blockers) have forgotten
    // whatever loud tone came before.
    constexpr double sweepSettle = 0.5;

    double decibelsToGain (double decibels) { return std::pow (10.0, decibels / 20.0); }

    // A stepped-sine measurement: a faded-in tone, time for the filters to settle, then a span
    // holding a whole number of cycles (at least 50 ms and four cycles), so that the tone and its
    // harmonics each fall on one DFT bin.
    struct Tone
    {
        Tone (double wantedFrequency, double sampleRate)
        {
            const double cycles = std::max (4.0, std::round (wantedFrequency * 0.05));
            span = (size_t) std::lround (cycles * sampleRate / wantedFrequency);
            cyclesPerSample = cycles / (double) span;
            frequency = cyclesPerSample * sampleRate;
            start = (size_t) std::lround (std::max (0.06, 3.0 / frequency) * sampleRate);
        }

        std::vector<float> signal (double amplitude, double sampleRate) const
        {
            std::vector<float> samples (start + span);
            const double fade = 0.005 * sampleRate;
            for (size_t i = 0; i < samples.size(); ++i)
            {
                const double ramp = (double) i < fade ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (double) i / fade) : 1.0;
                samples[i] = (float) (amplitude * ramp * std::sin (twoPi * cyclesPerSample * (double) i));
            }
            return samples;
        }

        double frequency, cyclesPerSample;
        size_t start, span;
    };

    void notify (const StepCallback& step)
    {
        if (step)
            step();
    }

    // A first-order section y = b0 x + b1 x1 - a1 y1 by the bilinear transform.
    struct FirstOrder
    {
        static FirstOrder lowPass (double frequency, double rate)
        {
            const double k = std::tan (juce::MathConstants<double>::pi * frequency / rate);
            return { k / (1.0 + k), k / (1.0 + k), (k - 1.0) / (k + 1.0) };
        }

        static FirstOrder highPass (double frequency, double rate)
        {
            const double k = std::tan (juce::MathConstants<double>::pi * frequency / rate);
            return { 1.0 / (1.0 + k), -1.0 / (1.0 + k), (k - 1.0) / (k + 1.0) };
        }

        double process (double x)
        {
            const double y = b0 * x + b1 * x1 - a1 * y1;
            x1 = x;
            y1 = y;
            return y;
        }

        double b0, b1, a1, x1 = 0.0, y1 = 0.0;
    };
} // namespace

std::vector<double> logFrequencies (double low, double high, int pointsPerOctave)
{
    const int count = (int) std::ceil (std::log2 (high / low) * pointsPerOctave) + 1;
    std::vector<double> frequencies;
    for (int i = 0; i < count; ++i)
        frequencies.push_back (low * std::pow (high / low, (double) i / (double) (count - 1)));
    return frequencies;
}

std::vector<ResponsePoint> measureResponse (Probe& probe, const std::vector<double>& frequencies, double levelDb, const StepCallback& step)
{
    const double rate = probe.getSampleRate();
    const double amplitude = decibelsToGain (levelDb);
    probe.settle (sweepSettle);
    std::vector<ResponsePoint> response;
    for (const double wanted : frequencies)
    {
        const Tone tone (wanted, rate);
        const auto output = probe.process (tone.signal (amplitude, rate));
        const double gain = toneAmplitude (output, tone.start, tone.span, tone.cyclesPerSample) / amplitude;
        response.push_back ({ tone.frequency, amplitudeToDecibels (gain) });
        notify (step);
    }
    return response;
}

std::vector<DistortionPoint> measureDistortion (Probe& probe, double frequency, const std::vector<double>& levelsDb, const StepCallback& step)
{
    const double rate = probe.getSampleRate();
    const Tone tone (frequency, rate);
    probe.settle (sweepSettle);
    std::vector<DistortionPoint> curve;
    for (const double level : levelsDb)
    {
        const auto output = probe.process (tone.signal (decibelsToGain (level), rate));
        const auto harmonic = [&] (int k)
        { return toneAmplitude (output, tone.start, tone.span, k * tone.cyclesPerSample); };

        const double fundamental = harmonic (1);
        double harmonics = 0.0;
        for (int k = 2; k <= 10 && k * tone.cyclesPerSample < 0.5; ++k)
            harmonics += harmonic (k) * harmonic (k);

        curve.push_back ({ level,
                           amplitudeToDecibels (fundamental),
                           amplitudeToDecibels (std::sqrt (harmonics) / fundamental),
                           amplitudeToDecibels (harmonic (2) / fundamental),
                           amplitudeToDecibels (harmonic (3) / fundamental) });
        notify (step);
    }
    return curve;
}

std::optional<double> compressionPoint (const std::vector<DistortionPoint>& curve, double compressionDb)
{
    if (curve.empty())
        return std::nullopt;

    const double smallSignalGain = curve.front().outputDb - curve.front().inputDb;
    const auto compression = [&] (const DistortionPoint& p)
    { return smallSignalGain - (p.outputDb - p.inputDb); };

    for (size_t i = 1; i < curve.size(); ++i)
    {
        const double before = compression (curve[i - 1]), after = compression (curve[i]);
        if (after >= compressionDb)
        {
            const double t = after > before ? (compressionDb - before) / (after - before) : 1.0;
            return curve[i - 1].inputDb + juce::jlimit (0.0, 1.0, t) * (curve[i].inputDb - curve[i - 1].inputDb);
        }
    }
    return std::nullopt;
}

ResponseFeatures describeResponse (const std::vector<ResponsePoint>& response)
{
    ResponseFeatures features;
    if (response.empty())
        return features;

    // The gain at 1 kHz, read between the two nearest points on a log frequency scale.
    const auto gainAt = [&] (double f)
    {
        if (f <= response.front().frequency)
            return response.front().gainDb;
        for (size_t i = 1; i < response.size(); ++i)
            if (response[i].frequency >= f)
            {
                const auto& a = response[i - 1];
                const auto& b = response[i];
                const double t = std::log (f / a.frequency) / std::log (b.frequency / a.frequency);
                return a.gainDb + t * (b.gainDb - a.gainDb);
            }
        return response.back().gainDb;
    };

    features.referenceDb = gainAt (1000.0);
    features.bumpDb = -1000.0;
    for (const auto& p : response)
        if (p.frequency <= 400.0 && p.gainDb - features.referenceDb > features.bumpDb)
        {
            features.bumpDb = p.gainDb - features.referenceDb;
            features.bumpFrequency = p.frequency;
        }

    for (size_t i = 1; i < response.size() && !features.rollOffFrequency; ++i)
    {
        const auto& a = response[i - 1];
        const auto& b = response[i];
        const double limit = features.referenceDb - 3.0;
        if (b.frequency > 1000.0 && a.gainDb > limit && b.gainDb <= limit)
        {
            const double t = (a.gainDb - limit) / (a.gainDb - b.gainDb);
            features.rollOffFrequency = a.frequency * std::pow (b.frequency / a.frequency, t);
        }
    }
    features.highestFrequency = response.back().frequency;
    features.highestDb = response.back().gainDb - features.referenceDb;
    return features;
}

NoiseSpectrum measureNoise (Probe& probe, double seconds)
{
    const double rate = probe.getSampleRate();
    const auto output = probe.process (std::vector<float> ((size_t) std::lround (seconds * rate)));

    // Welch's method: Hann-windowed segments of about 1/6 s, half overlapping, each without its
    // mean (the noise carries a small constant offset that is not noise).
    const size_t size = (size_t) juce::nextPowerOfTwo ((int) (rate / 6.0));
    std::vector<double> window (size);
    double windowSum = 0.0, windowPower = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        window[i] = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) size);
        windowSum += window[i];
        windowPower += window[i] * window[i];
    }

    std::vector<double> power (size / 2 + 1);
    int segments = 0;
    std::vector<std::complex<double>> data (size);
    for (size_t start = 0; start + size <= output.size(); start += size / 2, ++segments)
    {
        double mean = 0.0;
        for (size_t i = 0; i < size; ++i)
            mean += output[start + i];
        mean /= (double) size;
        for (size_t i = 0; i < size; ++i)
            data[i] = (output[start + i] - mean) * window[i];
        fft (data);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm (data[k]);
    }

    NoiseSpectrum spectrum;
    spectrum.binWidth = rate / (double) size;
    double weighted = 0.0, unweighted = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double meanPower = power[k] / std::max (segments, 1);
        const double f = (double) k * spectrum.binWidth;
        // A sine in this bin reads its amplitude; noise adds its power per bin.
        spectrum.frequencies.push_back (f);
        spectrum.levelsDb.push_back (10.0 * std::log10 (std::max (4.0 * meanPower / (windowSum * windowSum), 1.0e-30)));

        // Mean square from the one-sided spectrum (Parseval, with the window's power).
        const double meanSquare = 2.0 * meanPower / ((double) size * windowPower);
        weighted += meanSquare * juce::square (aWeighting (f));
        if (f >= 20.0 && f <= 20000.0)
            unweighted += meanSquare;
    }
    // Against a full-scale sine, whose mean square is 1/2.
    spectrum.aWeightedDb = 10.0 * std::log10 (std::max (2.0 * weighted, 1.0e-30));
    spectrum.unweightedDb = 10.0 * std::log10 (std::max (2.0 * unweighted, 1.0e-30));

    // The hum over a whole number of its cycles.
    const size_t humSpan = std::min (output.size(), (size_t) std::lround (std::floor (seconds * 60.0) * rate / 60.0));
    spectrum.humDb = amplitudeToDecibels (toneAmplitude (output, 0, humSpan, 60.0 / rate));
    return spectrum;
}

WowAndFlutter measureWowAndFlutter (Probe& probe, double seconds, double frequency)
{
    const double rate = probe.getSampleRate();
    const double preRoll = 0.5;
    const size_t length = (size_t) std::lround ((preRoll + seconds) * rate);
    const double amplitude = decibelsToGain (-12.0);
    std::vector<float> input (length);
    for (size_t i = 0; i < length; ++i)
        input[i] = (float) (amplitude * std::sin (twoPi * frequency * (double) i / rate));
    const auto output = probe.process (input);

    // The tone moved down to 0 Hz and its phase read about every millisecond: four one-pole
    // low-passes at 400 Hz leave the tone's phase and remove its image at twice its frequency.
    const auto decimation = (size_t) std::max (1L, std::lround (rate / 1000.0));
    const double trackRate = rate / (double) decimation;
    const double smoothing = 1.0 - std::exp (-twoPi * 400.0 / rate);
    std::complex<double> stages[4];
    std::vector<double> phases;
    for (size_t i = 0; i < length; ++i)
    {
        std::complex<double> z = (double) output[i] * std::polar (1.0, -twoPi * frequency * (double) i / rate);
        for (auto& s : stages)
            z = s += (z - s) * smoothing;
        if (i % decimation == 0)
            phases.push_back (std::arg (z));
    }

    // The weighting: a band-pass made of first-order high- and low-pass sections at 4 Hz, 0 dB at
    // 4 Hz and falling 6 dB per octave either side, which is what the usual wow-and-flutter
    // weighting curve approximates. The figure is the level the weighted deviation's magnitude
    // exceeds 0.3 % of the time, the reading a quasi-peak meter settles on for steady wow.
    auto highPass = FirstOrder::highPass (4.0, trackRate);
    auto lowPass = FirstOrder::lowPass (4.0, trackRate);

    WowAndFlutter result;
    std::vector<double> weighted;
    for (size_t j = 1; j < phases.size(); ++j)
    {
        const double step = std::remainder (phases[j] - phases[j - 1], twoPi);
        const double percent = 100.0 * step * trackRate / twoPi / frequency;
        const double w = 2.0 * lowPass.process (highPass.process (percent));
        const double time = (double) j / trackRate - preRoll;
        if (time < 0.0)
            continue;
        result.times.push_back (time);
        result.deviationPercent.push_back (percent);
        result.peakPercent = std::max (result.peakPercent, std::abs (percent));
        weighted.push_back (std::abs (w));
    }

    if (!weighted.empty())
    {
        const auto at = weighted.begin() + (std::ptrdiff_t) ((double) (weighted.size() - 1) * 0.997);
        std::nth_element (weighted.begin(), at, weighted.end());
        result.weightedPercent = *at;
    }
    return result;
}
} // namespace Render::Report
