/*
 * Checks the embedded film-strip pictures frame by frame through FilmStrip's pixel lookup and its
 * mean frame difference. The knob's white index must follow its arc clockwise, and the VU needle
 * must move right. Reel loops must close without a seam, and switch strips must show a distinct
 * look per position, with spare rows copying the last. brightness weights colour by alpha, so
 * transparent pixels count as dark.
 */
#include "FilmStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace VNT::Testing
{
namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    double brightness (juce::Colour c)
    {
        // Mean of the three channels scaled by alpha, 0…255.
        return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0 * c.getFloatAlpha();
    }

    // Direction of the knob's white index, clockwise from twelve o'clock: the centroid of the
    // near-white pixels in the ring where the index crosses the black skirt.
    double pointerAngle (const FilmStrip& knob, int frame)
    {
        const double centre = knob.frameWidth() * 0.5;
        double sinSum = 0.0, cosSum = 0.0;
        for (int y = 0; y < knob.frameHeight(); ++y)
        {
            for (int x = 0; x < knob.frameWidth(); ++x)
            {
                // Measures from pixel centres. The frame width serves as the centre on both axes,
                // so frames are taken to be square.
                const double dx = x + 0.5 - centre;
                const double dy = y + 0.5 - centre;
                // The radius is a fraction of the frame width, and only the ring between 0.30 and
                // 0.36 is searched.
                const double r = std::hypot (dx, dy) / knob.frameWidth();
                if (r < 0.30 || r > 0.36 || brightness (knob.pixel (0, frame, x, y)) < 200.0)
                    continue;
                // atan2(dx, -dy) is 0 at twelve o'clock and grows clockwise, because y increases
                // downward.
                const double a = std::atan2 (dx, -dy);
                // Summing unit vectors rather than angles keeps pixels on both sides of ±π from
                // averaging to the opposite direction.
                sinSum += std::sin (a);
                cosSum += std::cos (a);
            }
        }
        return std::atan2 (sinSum, cosSum);
    }

    double wrapped (double angle)
    {
        // Maps any angle into [-π, π], so differences across the wrap compare correctly.
        return std::remainder (angle, 2.0 * pi);
    }
} // namespace

TEST (KnobStrip, PointerFollowsTheRotaryArcFromMinimumToMaximum)
{
    const FilmStrip knob ("KnobRec_png", 101);
    ASSERT_TRUE (knob.picture().isValid());

    // Frame n shows the value n / 100 on the arc from 1.2 pi to 2.8 pi.
    for (int frame : { 0, 25, 50, 75, 100 })
    {
        // Frame 50 gives 2π, twelve o'clock. Each frame adds 1.6π/100 ≈ 0.050 rad, and the
        // tolerance is 0.025 rad, half a step.
        const double expected = 1.2 * pi + 1.6 * pi * frame / 100.0;
        EXPECT_NEAR (wrapped (pointerAngle (knob, frame) - expected), 0.0, 0.025) << "frame " << frame;
    }
}

TEST (KnobStrip, EveryFrameTurnsFurtherClockwise)
{
    const FilmStrip knob ("KnobRec_png", 101);
    ASSERT_TRUE (knob.picture().isValid());

    double previous = pointerAngle (knob, 0);
    for (int frame = 1; frame < 101; ++frame)
    {
        const double angle = pointerAngle (knob, frame);
        // The wrapped step must be positive and below 0.1 rad, about twice the expected step of
        // 0.050 rad.
        const double step = wrapped (angle - previous);
        EXPECT_GT (step, 0.0) << "frame " << frame;
        EXPECT_LT (step, 0.1) << "frame " << frame;
        EXPECT_GT (knob.difference (0, frame - 1, 0, frame), 0.05) << "frame " << frame;
        previous = angle;
    }
}

TEST (NeedleStrip, NeedleMovesLeftToRightOneStepPerFrame)
{
    const FilmStrip meter ("VUNeedle_png", 101);
    ASSERT_TRUE (meter.picture().isValid());
    const int width = meter.frameWidth();
    const int height = meter.frameHeight();

    // The face is the same in every frame; the needle covers any one pixel in only a few of
    // them, so the per-pixel median over all frames is the face without a needle.
    std::vector<double> face ((size_t) (width * height));
    std::vector<double> values (101);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int frame = 0; frame < 101; ++frame)
                values[(size_t) frame] = brightness (meter.pixel (0, frame, x, y));
            // With 101 values, index 50 after nth_element is the median.
            std::nth_element (values.begin(), values.begin() + 50, values.end());
            face[(size_t) (y * width + x)] = values[50];
        }
    }

    // Where the needle crosses each row of the face: the centroid of what it darkens. Printing
    // is left out, since the needle cannot darken ink any further.
    const auto crossings = [&] (int frame)
    {
        std::vector<double> xs ((size_t) height, -1.0);
        for (int y = 0; y < height; ++y)
        {
            double weight = 0.0, moment = 0.0;
            for (int x = 0; x < width; ++x)
            {
                const double plain = face[(size_t) (y * width + x)];
                // Face pixels darker than 170 are print and are skipped. Elsewhere only darkening
                // counts; brightening is clamped to zero.
                const double darker = plain < 170.0 ? 0.0 : std::max (0.0, plain - brightness (meter.pixel (0, frame, x, y)));
                weight += darker;
                moment += darker * x;
            }
            // Rows with total darkening of 100 or less are taken as not crossed and stay at -1.
            if (weight > 100.0)
                xs[(size_t) y] = moment / weight;
        }
        return xs;
    };

    // Every row the needle crosses in two successive frames moves to the right, bar the odd row
    // where it runs along a scale mark.
    auto previous = crossings (0);
    for (int frame = 1; frame < 101; ++frame)
    {
        const auto current = crossings (frame);
        std::vector<double> shifts;
        for (size_t y = 0; y < current.size(); ++y)
            if (current[y] >= 0.0 && previous[y] >= 0.0)
                shifts.push_back (current[y] - previous[y]);
        // At least 10 rows crossed in both frames are needed for a usable median.
        ASSERT_GE (shifts.size(), 10u) << "frame " << frame;
        // The median shift ignores the few rows where the needle runs along a scale mark.
        std::nth_element (shifts.begin(), shifts.begin() + (long) shifts.size() / 2, shifts.end());
        EXPECT_GT (shifts[shifts.size() / 2], 0.0) << "frame " << frame;
        EXPECT_GT (meter.difference (0, frame - 1, 0, frame), 0.05) << "frame " << frame;
        previous = current;
    }
}

struct ReelCase
{
    const char* name;
    int frames;
    int columns;
};

class ReelStrip : public ::testing::TestWithParam<ReelCase>
{
};

TEST_P (ReelStrip, LoopsWithoutASeam)
{
    const auto [name, frames, columns] = GetParam();
    const FilmStrip reel (name, frames, columns);
    ASSERT_TRUE (reel.picture().isValid());

    for (int column = 0; column < columns; ++column)
    {
        double smallest = 1.0e9, largest = 0.0;
        // Steps between neighbouring frames only; the wrap from last to first is measured
        // separately.
        for (int frame = 0; frame + 1 < frames; ++frame)
        {
            const double step = reel.difference (column, frame, column, frame + 1);
            smallest = std::min (smallest, step);
            largest = std::max (largest, step);
        }
        EXPECT_GT (smallest, 0.0) << "column " << column << ": two frames are the same";

        // From the last frame back to the first is one more step of the same size, far
        // smaller than the change half way round the loop.
        const double wrap = reel.difference (column, frames - 1, column, 0);
        // The wrap step must lie between 0.8 × the smallest step and 1.2 × the largest.
        EXPECT_GT (wrap, smallest * 0.8) << "column " << column;
        EXPECT_LT (wrap, largest * 1.2) << "column " << column;
        // Half way round the loop the change must be more than twice the wrap step.
        EXPECT_GT (reel.difference (column, 0, column, frames / 2), wrap * 2.0) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P (Reels,
                          ReelStrip,
                          ::testing::Values (ReelCase{ "LeftReel_png", 24, 3 }, ReelCase{ "RightReel_png", 12, 1 }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST (ReelStrip, LeftReelColumnsShowThreeTapes)
{
    const FilmStrip reel ("LeftReel_png", 24, 3);
    ASSERT_TRUE (reel.picture().isValid());
    // All three columns differ pairwise at frame 0, by more than 1 on the 0…255 scale.
    EXPECT_GT (reel.difference (0, 0, 1, 0), 1.0);
    EXPECT_GT (reel.difference (0, 0, 2, 0), 1.0);
    EXPECT_GT (reel.difference (1, 0, 2, 0), 1.0);
}

struct SwitchCase
{
    const char* name;
    int rows;
    int positions;
};

class SwitchStrip : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (SwitchStrip, EachPositionLooksDifferentAndSpareRowsRepeatTheLast)
{
    const auto [name, rows, positions] = GetParam();
    // A single column, with one row per frame.
    const FilmStrip strip (name, rows);
    ASSERT_TRUE (strip.picture().isValid());

    for (int a = 0; a < positions; ++a)
        for (int b = a + 1; b < positions; ++b)
            EXPECT_GT (strip.difference (0, a, 0, b), 1.0) << "rows " << a << " and " << b;
    for (int row = positions; row < rows; ++row)
        EXPECT_EQ (strip.difference (0, positions - 1, 0, row), 0.0) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P (Switches,
                          SwitchStrip,
                          ::testing::Values (SwitchCase{ "TapeTypeButton_png", 6, 3 },
                                             SwitchCase{ "BiasButton_png", 6, 3 },
                                             SwitchCase{ "SpeedButton_png", 4, 2 },
                                             SwitchCase{ "PowerButton_png", 2, 2 },
                                             SwitchCase{ "VUSwitchLeft_png", 2, 2 },
                                             SwitchCase{ "VUSwitchRight_png", 2, 2 },
                                             SwitchCase{ "banner_png", 2, 2 },
                                             SwitchCase{ "settings_png", 2, 2 }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST (SwitchStrip, NoiseToggleHasTwoLooksOfTwoStates)
{
    const FilmStrip noise ("NoiseButton_png", 2, 2);
    ASSERT_TRUE (noise.picture().isValid());
    // Both columns change between their two rows, and the two columns differ from each other in
    // row 1.
    EXPECT_GT (noise.difference (0, 0, 0, 1), 1.0);
    EXPECT_GT (noise.difference (1, 0, 1, 1), 1.0);
    EXPECT_GT (noise.difference (0, 1, 1, 1), 1.0);
}
} // namespace VNT::Testing
