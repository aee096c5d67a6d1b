#pragma once

#include <memory>

namespace VNT::DSP
{
// A multichannel delay line. Every value is written twice, at w and at w + length of its row,
// so the newest `length` values always form one contiguous run ending at w + length and no
// read needs to wrap.
//
// A buffer is only ever grown by realloc(), which keeps the replaced generation alive as
// `previous` until the next realloc, so memory handed out earlier stays valid for one more
// generation without anything being freed while audio runs.
class CircularBuffer
{
public:
    CircularBuffer() = default;
    ~CircularBuffer();

    // Returns the replacement buffer (count rows of 2 * length zeros); the caller swaps its
    // pointer for it. Negative sizes throw std::bad_alloc, leaving this buffer in place.
    CircularBuffer* realloc (int newCount, int newLength);

    // Zeroes every cell and every write position.
    void clear() noexcept;

    // The fixed delay: returns the input of `length` samples earlier and stores `in`.
    double delay (int channel, double in) noexcept
    {
        double* row = data[channel];
        int& w = position[channel];
        const double out = row[w + length];
        row[w] = row[w + length] = in;
        if (++w == length)
            w = 0;
        return out;
    }

    int count = 0;
    int length = 0;
    double** data = nullptr; // each row's first cell
    int* position = nullptr; // each row's write position
    CircularBuffer* previous = nullptr;

private:
    CircularBuffer (int newCount, int newLength, CircularBuffer* replaced);
    CircularBuffer (const CircularBuffer&) = delete;
    CircularBuffer& operator= (const CircularBuffer&) = delete;

    // What `data` and `position` point into: every row's cells, one row after the other.
    std::unique_ptr<double*[]> rows;
    std::unique_ptr<int[]> positions;
    std::unique_ptr<double[]> cells;
};

// realloc() for a buffer held by a std::unique_ptr: on success the pointer holds the
// replacement, which owns the replaced buffer as its `previous`; on failure nothing changes.
inline void realloc (std::unique_ptr<CircularBuffer>& buffer, int newCount, int newLength)
{
    CircularBuffer* replacement = buffer->realloc (newCount, newLength);
    buffer.release(); // owned by the replacement from here on
    buffer.reset (replacement);
}
} // namespace VNT::DSP
