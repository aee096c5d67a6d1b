#include "EngineTestSupport.h"
#include "ReferenceTape.h"

#include "dsp/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTest;

namespace
{
struct ChainCase
{
    double sampleRate;
    int channels;
};

std::ostream& operator<< (std::ostream& os, const ChainCase& c)
{
    return os << c.sampleRate << " Hz, " << c.channels << " channel(s)";
}

class EngineAgainstReference : public testing::TestWithParam<ChainCase>
{
};

// The engine's chunked, vectorised chain against the plain transcription, through control
// glides, tape changes, wow and flutter, loud passages, a non-finite sample and blocks of odd
// sizes. Both draw the same noise; only reordered sums may differ.
TEST_P (EngineAgainstReference, ProducesTheSameSignalAndMeters)
{
    const auto [rate, numChannels] = GetParam();
    VNT::DSP::seed = 12345u;
    auto dsp = preparedEngine (rate, numChannels);
    sendParameters (*dsp, { { wowFlutter, 0.8f }, { meterRight, 0.0f } });
    ReferenceTape reference (*dsp);

    const int total = (int) (0.6 * rate);
    std::vector<double> source ((size_t) total * (size_t) numChannels);
    fillNoise (source, 0.25, 99u);
    for (int i = total / 3; i < total / 2; ++i) // a loud stretch that reaches the clamps
        source[(size_t) i] *= 40.0;
    source[(size_t) total / 4] = std::nan ("");

    Buffer<double> engineOut (numChannels, total), referenceOut (numChannels, total);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < total; ++i)
            engineOut.data[(size_t) c][(size_t) i] = referenceOut.data[(size_t) c][(size_t) i] = source[(size_t) (c * total + i) % source.size()];

    const int blockSizes[] = { 512, 1, 37, 64, 300, 5 };
    int offset = 0;
    for (int block = 0; offset < total; ++block)
    {
        const int count = std::min (blockSizes[block % 6], total - offset);

        if (block == 40) // a tape change glides both designs
        {
            dsp->parameterChanged (tapeType, 0.0f);
            dsp->parameterChanged (tapeSpeed, 0.0f);
            dsp->parameterChanged (bias, 2.0f);
            dsp->parameterChanged (recLevel, 0.7f);
            reference.followParameters (*dsp);
        }

        const uint32_t seed = VNT::DSP::seed;
        dsp->processDouble (count, engineOut.at (offset), engineOut.at (offset));
        const uint32_t after = VNT::DSP::seed;
        VNT::DSP::seed = seed;
        reference.process (count, referenceOut.at (offset));
        ASSERT_EQ (VNT::DSP::seed, after) << "both draw the same amount of noise";
        offset += count;
    }

    double worst = 0.0;
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < total; ++i)
        {
            const double a = engineOut.data[(size_t) c][(size_t) i];
            const double b = referenceOut.data[(size_t) c][(size_t) i];
            ASSERT_TRUE (std::isfinite (a));
            worst = std::max (worst, std::abs (a - b));
        }
    // With the sums in the transcription's order the two agree bit for bit; reordered, the
    // last-bit differences grow through the saturation and the recursive filters to a few
    // 1e-13 on this material.
    EXPECT_LT (worst, 1e-11);

    EXPECT_NEAR (dsp->meterLevel[0], reference.meterLevel[0], 1e-11);
    EXPECT_NEAR (dsp->meterLevel[1], reference.meterLevel[1], 1e-11);
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts,
                          EngineAgainstReference,
                          testing::Values (ChainCase{ 44100.0, 2 },
                                           ChainCase{ 48000.0, 1 },
                                           ChainCase{ 96000.0, 3 },
                                           ChainCase{ 192000.0, 2 }));
} // namespace
