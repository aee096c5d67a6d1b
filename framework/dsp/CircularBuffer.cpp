#include "CircularBuffer.h"

#include <algorithm>
#include <new>

namespace VNT::DSP
{
// Every allocation goes straight into an owner, so one that fails frees the ones before it; the
// replaced buffer is only adopted by a buffer that was completely built.
CircularBuffer::CircularBuffer (int newCount, int newLength, CircularBuffer* replaced)
    : count (newCount)
    , length (newLength)
    , rows (new double*[(size_t) newCount]())
    , positions (new int[(size_t) newCount]())
    , cells (new double[(size_t) newCount * 2 * (size_t) newLength]())
{
    data = rows.get();
    position = positions.get();
    for (size_t c = 0; c < (size_t) count; ++c)
        rows[c] = cells.get() + c * 2 * (size_t) length;
    previous = replaced;
}

CircularBuffer::~CircularBuffer()
{
    delete previous;
}

CircularBuffer* CircularBuffer::realloc (int newCount, int newLength)
{
    delete previous;
    previous = nullptr;

    if (newCount < 0 || newLength < 0)
        throw std::bad_alloc();

    return new CircularBuffer (newCount, newLength, this);
}

void CircularBuffer::clear() noexcept
{
    std::fill (cells.get(), cells.get() + (size_t) count * 2 * (size_t) length, 0.0);
    std::fill (positions.get(), positions.get() + count, 0);
}
} // namespace VNT::DSP
