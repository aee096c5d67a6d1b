#include "CalvoraDsp.h"
#include "CalvoraParameterIndex.h"
#include "dsp/Simd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// The engine on 512-frame stereo blocks of white noise at -12 dBFS peak, with the controls at rest
// (after a few seconds of warm-up) or kept gliding. Reports, per second of processor time, the
// time of one stereo frame ("frame") and the real-time factor ("realtime": seconds of audio per
// second of one core). On a machine shared with other work, run with --benchmark_repetitions=5:
// the summary at the end reads the lowest figures. --baseline runs the chain's baseline code on a
// processor that has AVX2.

namespace
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;
bool baselineOnly = false;

enum class Controls
{
    defaults,
    wowFlutter,
    gliding
};

// The parameter values the processor sends after a preparation: the defaults, but for the wow.
void sendDefaults (VNT::CalvoraDsp& dsp, float wowFlutter)
{
    for (int i = 0; i < VNT::numCalvoraParameters; ++i)
        dsp.parameterChanged (i, i == VNT::wowFlutterParameter ? wowFlutter : VNT::calvoraParameterDefaults[i]);
}

template <typename Sample>
std::vector<Sample> makeNoise (size_t length)
{
    std::vector<Sample> noise (length);
    uint32_t x = 22222u;
    for (auto& v : noise)
    {
        x = x * 1664525u + 1013904223u;
        v = (Sample) (0.25118864315095796 * ((double) x / 2147483648.0 - 1.0));
    }
    return noise;
}

template <typename Sample>
void process (VNT::CalvoraDsp& dsp, Sample* const* channels)
{
    if constexpr (std::is_same_v<Sample, float>)
        dsp.processFloat (blockSize, channels, channels);
    else
        dsp.processDouble (blockSize, channels, channels);
}

template <typename Sample>
void engine (benchmark::State& state, double sampleRate, Controls controls)
{
#if defined(__SSE2__)
    _mm_setcsr (_mm_getcsr() | 0x8040); // flush to zero, as the plug-in wrapper runs blocks
#endif
    auto dsp = std::make_unique<VNT::CalvoraDsp>();
    if (baselineOnly)
        dsp->wideVectors = false;
    dsp->prepareToPlay (sampleRate, blockSize, numChannels, numChannels);
    sendDefaults (*dsp, controls == Controls::wowFlutter ? 1.0f : 0.0f);

    const size_t sourceLength = (size_t) blockSize * 512;
    const auto source = makeNoise<Sample> (sourceLength * numChannels);
    std::vector<Sample> buffer ((size_t) blockSize * numChannels);
    Sample* channels[numChannels] = { buffer.data(), buffer.data() + blockSize };

    size_t position = 0;
    const auto nextBlock = [&]
    {
        for (size_t c = 0; c < numChannels; ++c)
            std::copy_n (source.data() + c * sourceLength + position, blockSize, channels[c]);
        position = (position + blockSize) % sourceLength;
    };

    // Let the controls glide to rest first.
    for (int i = 0; i < (int) (4.0 * sampleRate / blockSize); ++i)
    {
        nextBlock();
        process (*dsp, channels);
    }

    bool louder = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        nextBlock();
        if (controls == Controls::gliding)
        {
            louder = !louder;
            dsp->parameterChanged (VNT::recLevelParameter, louder ? 0.6f : 0.5f);
        }
        state.ResumeTiming();

        process (*dsp, channels);
        benchmark::DoNotOptimize (buffer.data());
    }

    // Per second of processor time: the time of one stereo frame (inverted rate), and seconds of
    // audio (the real-time factor).
    const double frames = (double) state.iterations() * blockSize;
    state.counters["frame"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void registerAll()
{
    struct Case
    {
        const char* name;
        double rate;
        Controls controls;
    };
    const Case cases[] = {
        { "44k1_default", 44100.0, Controls::defaults },
        { "44k1_wow", 44100.0, Controls::wowFlutter },
        { "48k_default", 48000.0, Controls::defaults },
        { "48k_wow", 48000.0, Controls::wowFlutter },
        { "96k_default", 96000.0, Controls::defaults },
        { "96k_wow", 96000.0, Controls::wowFlutter },
        { "192k_default", 192000.0, Controls::defaults },
        { "192k_wow", 192000.0, Controls::wowFlutter },
        { "44k1_gliding", 44100.0, Controls::gliding },
    };

    for (const auto& c : cases)
    {
        benchmark::RegisterBenchmark ((std::string ("double/") + c.name).c_str(), engine<double>, c.rate, c.controls);
        benchmark::RegisterBenchmark ((std::string ("float/") + c.name).c_str(), engine<float>, c.rate, c.controls);
    }
}
// The console's rows, then what wow costs: each wow row's frame time over its rate's default row,
// from the lowest time of each.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter (isatty (fileno (stdout)) != 0 ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.counters.count ("frame") > 0)
            {
                const double frame = run.counters.at ("frame");
                auto [entry, added] = lowest.emplace (run.benchmark_name(), frame);
                if (!added)
                    entry->second = std::min (entry->second, frame);
            }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool heading = false;
        for (const auto& [name, frame] : lowest)
        {
            const auto at = name.find ("_wow");
            if (at == std::string::npos)
                continue;
            const auto plain = lowest.find (name.substr (0, at) + "_default");
            if (plain == lowest.end())
                continue;
            if (!heading)
                std::printf ("\nwow / default, time per frame (%s code):\n", VNT::DSP::hasWideVectors() && !baselineOnly ? "AVX2" : "baseline");
            heading = true;
            std::printf ("  %-22s %7.1f ns / %7.1f ns = %.2fx\n", name.substr (0, at).c_str(), frame * 1e9, plain->second * 1e9, frame / plain->second);
        }
    }

private:
    std::map<std::string, double> lowest;
};
} // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--baseline") == 0)
        {
            baselineOnly = true;
            std::copy (argv + i + 1, argv + argc + 1, argv + i); // with the closing null
            --argc;
            break;
        }

    registerAll();
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
