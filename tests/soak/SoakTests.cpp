/*
 * Soak-tests the processor with its engine wrapped in WatchedDsp. A host-like run must never yield
 * non-finite or denormal output, must always run the engine with flush-to-zero set, and must
 * neither allocate nor lock inside processBlock. Each case of rate and precision drives
 * soak<Sample>, which draws block sizes, automation and input segments from one seeded engine
 * shared with InputGenerator, so a run repeats exactly for the same rate. AudioThreadWatch counts
 * heap and lock calls around each block only, and timings per input kind are printed. Two further
 * tests check the watch itself and that a fade into denormals costs no more time than loud noise.
 */
#include "AudioThreadWatch.h"
#include "CalvoraProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

// The processor as a host runs it for a long time: every supported rate, block sizes from 1 to
// 4096 that change between blocks, random automation of every parameter, programs and bypass,
// and inputs from silence to non-finite values. CALVORA_SOAK_SECONDS sets the seconds of audio per
// rate: 60 by default, 600 for the long run by hand.

namespace VNT::Testing
{
namespace
{
    // Also the capacity of the storage buffer and the block size promised to prepareToPlay, so
    // nextBlockSize must never return more.
    constexpr int maxBlockSize = 4096;
    constexpr int numChannels = 2;

    double soakSeconds()
    {
        // atof gives 0 for text it cannot parse, which falls through to the default like any
        // non-positive value.
        if (const char* text = std::getenv ("CALVORA_SOAK_SECONDS"))
            if (const double seconds = std::atof (text); seconds > 0.0)
                return seconds;
        return 60.0;
    }

    bool flushToZeroSet() noexcept
    {
#if defined(__SSE__) || defined(_M_X64)
        return (_mm_getcsr() & 0x8040) == 0x8040; // FTZ and DAZ
#else
        // Where no SSE control register is known, the check always passes.
        return true;
#endif
    }

    // The real engine, noting for every block whether it runs with denormals flushed to zero.
    struct WatchedDsp : CalvoraDsp
    {
        using CalvoraDsp::CalvoraDsp;

        void processFloat (int n, const float* const* in, float* const* out) override
        {
            // Noted before the call, so the flag is read as the engine finds it on entry.
            note();
            CalvoraDsp::processFloat (n, in, out);
        }
        void processDouble (int n, const double* const* in, double* const* out) override
        {
            note();
            CalvoraDsp::processDouble (n, in, out);
        }
        void processBypassedFloat (int n, const float* const* in, float* const* out) override
        {
            note();
            CalvoraDsp::processBypassedFloat (n, in, out);
        }
        void processBypassedDouble (int n, const double* const* in, double* const* out) override
        {
            note();
            CalvoraDsp::processBypassedDouble (n, in, out);
        }

        // Called from all four processing paths. soak expects blocks above zero, so the check on
        // the other counter cannot pass with no blocks seen.
        void note() noexcept
        {
            ++blocks;
            if (!flushToZeroSet())
                ++blocksWithoutFlushToZero;
        }

        long blocks = 0;
        long blocksWithoutFlushToZero = 0;
    };

    enum class Input
    {
        silence,
        fullScaleSine,
        fullScaleSquare,
        plusMinusThousand,
        noise,
        notANumber,
        infinities,
        noiseWithNonFinite,
        fadeIntoSilence,
        // Not an input but a sentinel: it sizes the per-input tallies and bounds the random choice
        // of kind.
        count
    };

    const char* inputName (Input input)
    {
        switch (input)
        {
            case Input::silence:
                return "silence";
            case Input::fullScaleSine:
                return "full-scale sine";
            case Input::fullScaleSquare:
                return "full-scale square";
            case Input::plusMinusThousand:
                return "+-1000";
            case Input::noise:
                return "noise";
            case Input::notANumber:
                return "NaN";
            case Input::infinities:
                return "+-inf";
            case Input::noiseWithNonFinite:
                return "noise with NaN and inf";
            case Input::fadeIntoSilence:
                return "fade into silence";
            case Input::count:
                break;
        }
        // Reached only for count or a value outside the enum.
        return "?";
    }

    // One input kind after another, each for a random stretch; the signal runs on across blocks.
    class InputGenerator
    {
    public:
        // Shares the caller's random engine by reference, so its draws interleave with the soak's.
        // Any change in call order changes the whole run.
        InputGenerator (double rate, std::mt19937& randomEngine)
            : sampleRate (rate)
            , random (randomEngine)
        {
            nextSegment();
        }

        Input current() const noexcept { return input; }

        template <typename Sample>
        void fill (juce::AudioBuffer<Sample>& buffer, int numSamples)
        {
            std::uniform_real_distribution<double> bipolar (-1.0, 1.0);
            std::uniform_int_distribution<int> oneIn (0, 499);
            const double infinity = std::numeric_limits<double>::infinity();
            // Phase increment per sample for a 997 Hz tone; at 48000 Hz it is about 0.1305
            // radians.
            const double step = 2.0 * juce::MathConstants<double>::pi * 997.0 / sampleRate;
            // From 1 to far below the smallest denormal in about a quarter of a second.
            const double decay = std::exp (std::log (1.0e-60) / (0.25 * sampleRate));

            for (int i = 0; i < numSamples; ++i)
            {
                double value = 0.0;
                switch (input)
                {
                    case Input::silence:
                        break;
                    case Input::fullScaleSine:
                        value = std::sin (phase);
                        break;
                    case Input::fullScaleSquare:
                        value = std::sin (phase) >= 0.0 ? 1.0 : -1.0;
                        break;
                    case Input::plusMinusThousand:
                        value = std::sin (phase) >= 0.0 ? 1000.0 : -1000.0;
                        break;
                    case Input::noise:
                        value = bipolar (random);
                        break;
                    case Input::notANumber:
                        value = std::numeric_limits<double>::quiet_NaN();
                        break;
                    case Input::infinities:
                        // sampleIndex runs on across blocks, so the signs keep alternating across
                        // block boundaries.
                        value = (sampleIndex & 1) != 0 ? infinity : -infinity;
                        break;
                    case Input::noiseWithNonFinite:
                    {
                        // Draws of 0, 1 and 2 out of 500 give NaN, +inf and -inf, so about 3
                        // samples in 500 are non-finite.
                        const int pick = oneIn (random);
                        value = pick == 0 ? std::numeric_limits<double>::quiet_NaN() : pick == 1 ? infinity
                                                                                   : pick == 2   ? -infinity
                                                                                                 : bipolar (random);
                        break;
                    }
                    case Input::fadeIntoSilence:
                        value = fadeGain * std::sin (phase);
                        fadeGain *= decay;
                        break;
                    case Input::count:
                        break;
                }

                phase += step;
                // Wrapping keeps the phase small so sin stays accurate over a long run; the sine,
                // square, +-1000 and fade cases all share it.
                if (phase > juce::MathConstants<double>::twoPi)
                    phase -= juce::MathConstants<double>::twoPi;
                ++sampleIndex;

                // The second channel gets the negated value, so the channels run in opposite
                // polarity.
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, (Sample) (c == 0 ? value : -value));
            }

            // The segment changes only after a whole block, so it can overrun its length by up to
            // a block. This is why current(), read before fill, names the kind used for the whole
            // block.
            remaining -= numSamples;
            if (remaining <= 0)
                nextSegment();
        }

    private:
        void nextSegment()
        {
            std::uniform_int_distribution<int> kinds (0, (int) Input::count - 1);
            std::uniform_real_distribution<double> seconds (0.02, 0.4);
            input = (Input) kinds (random);
            // At 48000 Hz a segment lasts 960 to 19200 samples.
            remaining = (long) (seconds (random) * sampleRate);
            if (input == Input::fadeIntoSilence)
                remaining = (long) (0.6 * sampleRate); // long enough to reach the denormals
            // Each segment restarts the fade at full level, though only the fade case uses it.
            fadeGain = 1.0;
        }

        double sampleRate;
        std::mt19937& random;
        Input input = Input::silence;
        long remaining = 0;
        long sampleIndex = 0;
        double phase = 0.0;
        double fadeGain = 1.0;
    };

    // Mostly the size of the block before, now and then another: tiny, odd, typical or huge.
    int nextBlockSize (int previous, std::mt19937& random)
    {
        std::uniform_int_distribution<int> percent (0, 99);
        // The first call passes 0, so it always draws a fresh size.
        if (previous > 0 && percent (random) < 70)
            return previous;

        // A second draw: of the new sizes, 20% are 1 to 8, 30% odd sizes from 9 to 255, 30% 256 to
        // 1024 and 20% 1025 to maxBlockSize.
        const int kind = percent (random);
        const auto between = [&random] (int low, int high)
        { return std::uniform_int_distribution<int> (low, high) (random); };
        if (kind < 20)
            return between (1, 8);
        // OR with 1 forces an odd size, for example 100 becomes 101. The bound 255 is already odd,
        // so the range stays 9 to 255.
        if (kind < 50)
            return between (9, 255) | 1;
        if (kind < 80)
            return between (256, 1024);
        return between (1025, maxBlockSize);
    }

    struct Failure
    {
        long count = 0;
        juce::String first;

        // Counts every failure but keeps only the text of the first, so the report stays short.
        void note (const juce::String& what)
        {
            if (count++ == 0)
                first = what;
        }
    };

    struct SoakCase
    {
        double sampleRate;
        bool doublePrecision;
    };

    std::string caseName (const ::testing::TestParamInfo<SoakCase>& info)
    {
        // For example, 44100 in double precision gives the name 44100Double.
        return std::to_string ((int) info.param.sampleRate) + (info.param.doublePrecision ? "Double" : "Float");
    }

    class SoakTest : public ::testing::TestWithParam<SoakCase>
    {
    protected:
        template <typename Sample>
        void soak (double sampleRate, double seconds)
        {
            CalvoraProcessor processor;
            // A reference is kept before ownership moves to the processor, so the block counters
            // stay readable afterwards.
            auto engine = std::make_unique<WatchedDsp>();
            auto& watched = *engine;
            processor.setEngine (std::move (engine));
            // Precision and engine are set before prepareToPlay, which is told the largest block
            // the run will use.
            processor.setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
            processor.prepareToPlay (sampleRate, maxBlockSize);

            // The seed depends only on the rate, so the float and double cases at 44100 and 96000
            // replay the same random choices.
            std::mt19937 random (0x5eed + (unsigned) sampleRate);
            // Draws per mille: below 300 hits 30% of blocks, below 5 hits 0.5%, below 20 hits 2%
            // and below 1 hits 0.1%.
            std::uniform_int_distribution<int> percent (0, 999);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            const auto& parameters = processor.getParameters();
            std::uniform_int_distribution<int> parameterIndex (0, parameters.size() - 1);

            InputGenerator generator (sampleRate, random);
            juce::AudioBuffer<Sample> storage (numChannels, maxBlockSize);
            juce::MidiBuffer midi;
            Failure nonFinite, denormal;
            std::vector<double> secondsPerInput ((size_t) Input::count, 0.0);
            std::vector<long> samplesPerInput ((size_t) Input::count, 0);
            long allocationBlocks = 0, lockBlocks = 0;
            AudioThreadCounts worst;

            const long total = (long) (seconds * sampleRate);
            bool bypassed = false;
            int blockSize = 0;
            long blockIndex = 0;
            for (long done = 0; done < total; done += blockSize, ++blockIndex)
            {
                blockSize = nextBlockSize (blockSize, random);

                // What a host does between blocks: automation, a program now and then, the
                // bypass switch, and once in a while a stop and restart.
                if (percent (random) < 300)
                    for (int k = 1 + percent (random) % 3; k > 0; --k)
                        parameters[parameterIndex (random)]->setValueNotifyingHost (unit (random));
                if (percent (random) < 5)
                    processor.setCurrentProgram (percent (random) % std::max (1, processor.getNumPrograms()));
                if (percent (random) < 20)
                    bypassed = !bypassed;
                if (percent (random) < 1)
                    processor.prepareToPlay (sampleRate, maxBlockSize);

                // Read before fill, which may move the generator on to its next segment at the end
                // of this block.
                const Input input = generator.current();
                generator.fill (storage, blockSize);
                // Wraps storage's channel pointers at this block's length, so the processor sees
                // exactly blockSize samples without a copy.
                juce::AudioBuffer<Sample> block (storage.getArrayOfWritePointers(), numChannels, blockSize);

                // The counters are global, so they are zeroed here, outside the watch, and read
                // only after the watch closes.
                resetAudioThreadCounts();
                const auto start = std::chrono::steady_clock::now();
                {
                    const AudioThreadWatch watch;
                    if (bypassed)
                        processor.processBlockBypassed (block, midi);
                    else
                        processor.processBlock (block, midi);
                }
                const auto elapsed = std::chrono::steady_clock::now() - start;
                const auto counts = audioThreadCounts();

                // Time and samples are credited to the kind the block started with.
                secondsPerInput[(size_t) input] += std::chrono::duration<double> (elapsed).count();
                samplesPerInput[(size_t) input] += blockSize;
                // A block counts once, however many calls it made; worst keeps the largest
                // single-block figures for the failure message.
                if (counts.allocations + counts.deallocations > 0)
                    ++allocationBlocks;
                if (counts.locks > 0)
                    ++lockBlocks;
                worst.allocations = std::max (worst.allocations, counts.allocations);
                worst.deallocations = std::max (worst.deallocations, counts.deallocations);
                worst.locks = std::max (worst.locks, counts.locks);

                for (int c = 0; c < numChannels; ++c)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const double value = (double) block.getSample (c, i);
                        // Built only when a sample fails, since the message is long.
                        const auto where = [&]
                        { return juce::String (value) + " at block " + juce::String (blockIndex) + " (" + juce::String (blockSize) + " samples, " + inputName (input) + (bypassed ? ", bypassed" : "") + "), channel " + juce::String (c) + ", sample " + juce::String (i); };
                        if (!std::isfinite (value))
                            nonFinite.note (where());
                        else if (std::fpclassify (block.getSample (c, i)) == FP_SUBNORMAL)
                            denormal.note (where());
                    }
            }

            EXPECT_EQ (nonFinite.count, 0) << "first: " << nonFinite.first;
            EXPECT_EQ (denormal.count, 0) << "first: " << denormal.first;
            EXPECT_GT (watched.blocks, 0);
            EXPECT_EQ (watched.blocksWithoutFlushToZero, 0);
            EXPECT_EQ (allocationBlocks, 0) << "most in one block: " << worst.allocations << " allocations, " << worst.deallocations << " deallocations";
            EXPECT_EQ (lockBlocks, 0) << "most in one block: " << worst.locks << " locks";

            // Once the loop ends, blockIndex is the number of blocks processed.
            std::printf ("%.1f kHz, %s, %ld blocks: microseconds per 1000 samples by input:", sampleRate / 1000.0, std::is_same_v<Sample, double> ? "double" : "float", blockIndex);
            for (size_t k = 0; k < secondsPerInput.size(); ++k)
                if (samplesPerInput[k] > 0)
                    std::printf (" %s %.1f;", inputName ((Input) k), 1.0e9 * secondsPerInput[k] / (double) samplesPerInput[k]);
            std::printf ("\n");
        }
    };
} // namespace

TEST_P (SoakTest, HoldsUpUnderEveryInputBlockSizeAndAutomation)
{
    const auto param = GetParam();
    // Picks the template instance by precision; both precisions soak for the same duration taken
    // from the environment.
    if (param.doublePrecision)
        soak<double> (param.sampleRate, soakSeconds());
    else
        soak<float> (param.sampleRate, soakSeconds());
}

// Six float rates and two double ones, each soaking for soakSeconds of audio.
INSTANTIATE_TEST_SUITE_P (Rates,
                          SoakTest,
                          ::testing::Values (SoakCase{ 44100.0, false },
                                             SoakCase{ 48000.0, false },
                                             SoakCase{ 88200.0, false },
                                             SoakCase{ 96000.0, false },
                                             SoakCase{ 176400.0, false },
                                             SoakCase{ 192000.0, false },
                                             SoakCase{ 44100.0, true },
                                             SoakCase{ 96000.0, true }),
                          caseName);

// The watch itself: it sees an allocation and a lock made while it is open, and nothing made
// before it opens or after it closes.
TEST (AudioThreadWatchTest, CountsOnlyWhileOpen)
{
    resetAudioThreadCounts();
    // Allocated before the watch opens and freed after it closes, so neither call may be counted.
    auto* before = new std::vector<int> (100);
    std::mutex mutex;
    {
        const AudioThreadWatch watch;
        auto* inside = new std::vector<int> (10);
        delete inside;
        // Declared after the watch, so it is released before the watch closes. Only the lock call
        // is counted, because unlock is not replaced.
        const std::lock_guard<std::mutex> lock (mutex);
    }
    delete before;
    const auto counts = audioThreadCounts();
    EXPECT_EQ (counts.allocations, 2); // the vector and its elements
    EXPECT_EQ (counts.deallocations, 2);
    EXPECT_EQ (counts.locks, 1);
}

// Two processors side by side, block for block: one hears noise throughout, the other the same
// noise fading far below the smallest denormal and then silence. With denormals flushed the
// second takes no longer than the first; without, its filters would crawl. The figures are
// printed; the check leaves a wide margin for a busy machine.
TEST (DenormalTest, FadeIntoSilenceKeepsThePace)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    // Both use the default engine with the same settings and the same noise each block, so only
    // the fade differs between them.
    CalvoraProcessor loud, fading;
    for (auto* processor : { &loud, &fading })
    {
        processor->prepareToPlay (rate, block);
        processor->parameterState.getParameter ("Noise")->setValueNotifyingHost (0.0f); // no hiss to keep the filters busy
    }

    std::mt19937 random (7);
    std::uniform_real_distribution<float> bipolar (-1.0f, 1.0f);
    juce::AudioBuffer<float> a (2, block), b (2, block);
    juce::MidiBuffer midi;
    // Half as fast as the soak's fade: the gain reaches 1e-60 half a second after the fade starts.
    const double decay = std::exp (std::log (1.0e-60) / (0.5 * rate));
    double gain = 1.0;
    std::vector<double> loudTimes, fadingTimes;

    const int numBlocks = (int) (3.0 * rate / block);
    for (int n = 0; n < numBlocks; ++n)
    {
        for (int i = 0; i < block; ++i)
        {
            const float x = bipolar (random);
            for (int c = 0; c < 2; ++c)
            {
                a.setSample (c, i, x);
                b.setSample (c, i, (float) (gain * x));
            }
            // The fade starts once the block start passes 0.5 s (24000 samples), which is block 94
            // at this block size.
            if (n * block > rate / 2)
                gain *= decay;
        }

        // Each processor is timed on its own buffer in turn, loud first, within the same block.
        const auto time = [&midi] (CalvoraProcessor& processor, juce::AudioBuffer<float>& buffer)
        {
            const auto start = std::chrono::steady_clock::now();
            processor.processBlock (buffer, midi);
            return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        };
        const double loudTime = time (loud, a);
        const double fadingTime = time (fading, b);
        // Timings are kept from block 188, when the gain is near 1e-60, through block 561 of 562.
        if (n * block > rate) // once the fade is deep into the denormals
        {
            loudTimes.push_back (loudTime);
            fadingTimes.push_back (fadingTime);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_NE (std::fpclassify (b.getSample (c, i)), FP_SUBNORMAL) << "block " << n;
    }

    // Takes the vector by value so reordering leaves the caller's timings intact; with an even
    // count it picks the upper of the two middle values.
    const auto median = [] (std::vector<double> values)
    {
        std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const double loudMedian = median (loudTimes), fadingMedian = median (fadingTimes);
    std::printf ("median microseconds per %d-sample block: noise %.1f, faded into silence %.1f (ratio %.2f)\n", block, 1.0e6 * loudMedian, 1.0e6 * fadingMedian, fadingMedian / loudMedian);
    // The fading run may take up to four times as long per block as the noisy one.
    EXPECT_LT (fadingMedian, 4.0 * loudMedian);
}
} // namespace VNT::Testing
