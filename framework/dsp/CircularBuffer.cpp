#include "CircularBuffer.h"

#include <algorithm>
#include <new>

namespace VNT::DSP
{
    CircularBuffer::CircularBuffer (int newCount, int newLength, CircularBuffer* replaced)
        : count (newCount)
        , length (newLength)
        , previous (replaced)
    {
        position = new int[(size_t) count]();
        data = new double*[(size_t) count]();
        for (int c = 0; c < count; ++c)
            data[c] = new double[2 * (size_t) length]();
    }

    CircularBuffer::~CircularBuffer()
    {
        for (int c = 0; c < count; ++c)
            delete[] data[c];
        delete[] data;
        delete[] position;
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
        for (int c = 0; c < count; ++c)
        {
            std::fill (data[c], data[c] + 2 * (size_t) length, 0.0);
            position[c] = 0;
        }
    }
} // namespace VNT::DSP
