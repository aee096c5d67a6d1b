#pragma once

#include <cstdint>

namespace VNT::Testing
{
// What the watched thread asked of the heap and of the system's locks while a watch was open on
// it. The test program replaces the global operator new and delete and stands between the
// program and the C library's malloc family and pthread mutex and read-write locks; each call
// made on a thread with an open watch is counted, calls on other threads are not.
struct AudioThreadCounts
{
    std::int64_t allocations = 0;
    std::int64_t deallocations = 0;
    std::int64_t locks = 0;
};

AudioThreadCounts audioThreadCounts() noexcept;
void resetAudioThreadCounts() noexcept;

// Counts the calls made on this thread for as long as it lives (typically around one
// processBlock call).
class AudioThreadWatch
{
public:
    AudioThreadWatch() noexcept;
    ~AudioThreadWatch();

    AudioThreadWatch (const AudioThreadWatch&) = delete;
    AudioThreadWatch& operator= (const AudioThreadWatch&) = delete;
};
} // namespace VNT::Testing
