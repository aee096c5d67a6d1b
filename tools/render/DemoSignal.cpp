#include "DemoSignal.h"

#include <cmath>

namespace Render
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // Deterministic white noise in [-1, 1).
    struct Noise
    {
        uint32_t state = 0x2545F491u;
        double next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (double) state / 2147483648.0 - 1.0;
        }
    };
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const int length = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> out (2, length);
    out.clear();

    const double bpm = 112.0;
    const double beat = 60.0 / bpm;
    const int bassLine[8] = { 36, 36, 43, 36, 39, 39, 41, 43 };
    const int chords[2][3] = { { 60, 63, 67 }, { 58, 62, 65 } };

    Noise noise;
    double hatState = 0.0, bassState = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double beatPos = t / beat;
        const int beatIndex = (int) beatPos;
        const double inBeat = (beatPos - beatIndex) * beat; // seconds since the beat
        const double inEighth = std::fmod (t, beat * 0.5);  // seconds since the eighth
        const double white = noise.next();

        // Kick on every beat: a sine falling from 155 Hz to 45 Hz (its phase is the integral of
        // 45 + 110 e^(-30 t)), with a fast decay.
        const double kick = std::sin (twoPi * (45.0 * inBeat + 110.0 * (1.0 - std::exp (-inBeat * 30.0)) / 30.0)) * std::exp (-inBeat * 7.0);

        // Snare on beats 2 and 4: a noise burst over a short tone.
        const bool snareBeat = beatIndex % 2 == 1;
        const double snare = snareBeat ? (0.6 * white + 0.4 * std::sin (twoPi * 190.0 * inBeat)) * std::exp (-inBeat * 18.0) : 0.0;

        // Hi-hat on the eighths: high-passed noise, very short.
        const double hatInput = white;
        const double hat = (hatInput - hatState) * std::exp (-inEighth * 60.0);
        hatState = hatInput;

        // Bass: a rounded saw, one note per beat.
        const double bassHz = midiToHz (bassLine[beatIndex % 8]);
        const double phase = std::fmod (t * bassHz, 1.0);
        const double saw = 2.0 * phase - 1.0;
        bassState += (saw - bassState) * 0.08;
        const double bass = bassState * std::min (1.0, inBeat * 200.0) * std::exp (-inBeat * 1.5);

        // Chords: soft triangle pads, two bars each.
        const auto& chord = chords[(beatIndex / 8) % 2];
        double pad = 0.0;
        for (int note : chord)
        {
            const double p = std::fmod (t * midiToHz (note), 1.0);
            pad += 1.0 - 4.0 * std::abs (p - 0.5);
        }
        const double padEnv = std::min (1.0, std::fmod (t, beat * 8.0) * 4.0);
        pad *= padEnv / 3.0;

        const double fade = std::min (1.0, (seconds - t) * 4.0);
        const double centre = 0.45 * kick + 0.25 * snare + 0.3 * bass;
        out.setSample (0, i, (float) (fade * (centre + 0.10 * hat + 0.16 * pad)));
        out.setSample (1, i, (float) (fade * (centre + 0.06 * hat + 0.12 * pad + 0.04 * std::sin (twoPi * 2.0 * t) * pad)));
    }

    out.applyGain (0.7f);
    return out;
}
} // namespace Render
