/*
 * Tests for a multi-channel delay line that grows through `realloc`, which returns a new buffer
 * linked back to the one it replaced. `Line` owns the current pointer and swaps in each `realloc`
 * result, so a throwing call leaves the old buffer in place. The tests check the zeroed start, the
 * single older generation kept through `previous`, failure on negative sizes, a delay of exactly
 * `length` samples per channel, the mirrored storage that keeps the newest `length` values
 * contiguous, and `clear`.
 */
#include "dsp/CircularBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace
{
using VNT::DSP::CircularBuffer;

struct Line
{
    Line()
        : buffer (new CircularBuffer())
    {
    }
    ~Line() { delete buffer; }

    // When `realloc` throws, the assignment never happens, so `buffer` still points at the old
    // generation.
    void realloc (int count, int length) { buffer = buffer->realloc (count, length); }

    CircularBuffer* buffer;
};

TEST (CircularBuffer, StartsEmptyAndGrowsByRealloc)
{
    Line line;
    EXPECT_EQ (line.buffer->count, 0);
    EXPECT_EQ (line.buffer->length, 0);

    line.realloc (2, 32);
    EXPECT_EQ (line.buffer->count, 2);
    EXPECT_EQ (line.buffer->length, 32);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (line.buffer->position[c], 0);
        // Each row holds twice `length` cells for the mirror, so a 32-sample line is checked over
        // 64 cells.
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (line.buffer->data[c][i], 0.0);
    }
}

TEST (CircularBuffer, KeepsExactlyOneOlderGeneration)
{
    Line line;
    CircularBuffer* first = line.buffer;
    line.realloc (1, 4);
    CircularBuffer* second = line.buffer;
    EXPECT_EQ (second->previous, first);

    // After this call only one generation is linked back: the first buffer is dropped and the
    // second's own `previous` is reset to null.
    line.realloc (1, 8); // releases the first, keeps the second
    EXPECT_EQ (line.buffer->previous, second);
    EXPECT_EQ (second->previous, nullptr);
}

TEST (CircularBuffer, NegativeSizesFailAndLeaveTheBufferInPlace)
{
    Line line;
    line.realloc (1, 4);
    CircularBuffer* current = line.buffer;
    // Negative counts or lengths raise `std::bad_alloc` and create no new generation.
    EXPECT_THROW (line.realloc (-1, 4), std::bad_alloc);
    EXPECT_THROW (line.realloc (1, -4), std::bad_alloc);
    EXPECT_EQ (line.buffer, current);
    EXPECT_EQ (current->previous, nullptr);
}

TEST (CircularBuffer, DelayReturnsZerosThenTheInputOfLengthSamplesEarlier)
{
    Line line;
    line.realloc (2, 32);
    for (int i = 0; i < 200; ++i)
    {
        const double in0 = i + 1.0, in1 = -(i + 1.0);
        // Input at step i is i + 1, so from step 32 on the output is the input from 32 steps
        // earlier: step 32 returns 1, and step 40 returns 9.
        const double expected = i < 32 ? 0.0 : i - 31.0;
        EXPECT_EQ (line.buffer->delay (0, in0), expected) << i;
        EXPECT_EQ (line.buffer->delay (1, in1), -expected) << i;
    }
}

TEST (CircularBuffer, MirrorsEveryValueSoTheLastLengthValuesAreContiguous)
{
    Line line;
    line.realloc (1, 5);
    for (int i = 1; i <= 13; ++i)
    {
        line.buffer->delay (0, i);
        // `position[0]` names the next cell to write, so one less is the cell just written and
        // adding 5 gives its copy in the upper half. After the first write that is cell 5, and
        // cells 4 down to 1 still read 0.
        const int newest = line.buffer->position[0] - 1 + 5; // the cell written last, mirrored
        const double* row = line.buffer->data[0];
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (row[newest - k], i - k > 0 ? i - k : 0.0) << "the value " << k << " writes ago";
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ (row[p], row[p + 5]);
    }
}

TEST (CircularBuffer, ClearZeroesCellsAndPositions)
{
    Line line;
    line.realloc (2, 3);
    for (int i = 0; i < 4; ++i)
        line.buffer->delay (i % 2, 7.0);
    line.buffer->clear();
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (line.buffer->position[c], 0);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (line.buffer->data[c][i], 0.0);
    }
}
} // namespace
