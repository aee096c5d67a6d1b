/*
 * Counts heap and lock calls made on threads that have an AudioThreadWatch open. It does this by
 * replacing the global operator new and delete, the C allocation functions and four pthread lock
 * functions. Each replacement first bumps a shared atomic counter if the calling thread's watching
 * flag is set, then hands the call on: allocations go to the __libc_ entry points and locks to the
 * next definition found by dlsym. The counters are process-wide, so reset them before opening a
 * watch and read them after it closes. A watch open on another thread at the same time adds into
 * the same totals.
 */
#include "AudioThreadWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The C library's own entry points behind malloc and friends (exported by glibc for exactly this
// use), so the replacements below can hand every request on without calling themselves.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* pointer, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void __libc_free (void* pointer);
}

namespace VNT::Testing
{
namespace
{
    // Per thread, so a watch opened on one thread leaves calls on every other thread uncounted.
    thread_local bool watching = false;
    // Relaxed increments are enough for plain totals; they carry no ordering with any other data.
    std::atomic<std::int64_t> allocations{ 0 };
    std::atomic<std::int64_t> deallocations{ 0 };
    std::atomic<std::int64_t> locks{ 0 };

    void noteAllocation() noexcept
    {
        if (watching)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void noteDeallocation (void* pointer) noexcept
    {
        // Freeing null does nothing, so it is not counted as a deallocation.
        if (watching && pointer != nullptr)
            deallocations.fetch_add (1, std::memory_order_relaxed);
    }

    void noteLock() noexcept
    {
        if (watching)
            locks.fetch_add (1, std::memory_order_relaxed);
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using RwLockFunction = int (*) (pthread_rwlock_t*);

    // The C library's own lock functions, looked up on first use. No lock or guarded static is
    // involved: two threads that race here both store the same address.
    template <typename Function>
    Function nextSymbol (std::atomic<Function>& slot, const char* name) noexcept
    {
        auto function = slot.load (std::memory_order_acquire);
        if (function == nullptr)
        {
            function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            slot.store (function, std::memory_order_release);
        }
        return function;
    }

    std::atomic<MutexFunction> mutexLock{ nullptr };
    std::atomic<MutexFunction> mutexTryLock{ nullptr };
    std::atomic<RwLockFunction> readLock{ nullptr };
    std::atomic<RwLockFunction> writeLock{ nullptr };

    void* allocateOrThrow (std::size_t size)
    {
        noteAllocation();
        // A zero-byte request becomes one byte so operator new still returns a distinct non-null
        // pointer. A null result from malloc turns into std::bad_alloc, as the throwing form of
        // operator new requires.
        if (void* pointer = __libc_malloc (size == 0 ? 1 : size))
            return pointer;
        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        // The alignment tag reaches memalign as a plain byte count.
        if (void* pointer = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
            return pointer;
        throw std::bad_alloc();
    }

    // Every delete form and free end here, so sized, aligned and nothrow deletes are counted the
    // same as plain ones.
    void release (void* pointer) noexcept
    {
        noteDeallocation (pointer);
        __libc_free (pointer);
    }
} // namespace

AudioThreadCounts audioThreadCounts() noexcept
{
    // The three loads are separate, so counts taken while a watched thread is still running may
    // mix moments.
    return { allocations.load(), deallocations.load(), locks.load() };
}

void resetAudioThreadCounts() noexcept
{
    allocations = 0;
    deallocations = 0;
    locks = 0;
}

// Does not nest: closing an inner watch on the same thread also clears the flag for an outer one.
AudioThreadWatch::AudioThreadWatch() noexcept { watching = true; }
AudioThreadWatch::~AudioThreadWatch() { watching = false; }
} // namespace VNT::Testing

using VNT::Testing::allocateAlignedOrThrow;
using VNT::Testing::allocateOrThrow;
using VNT::Testing::release;

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// The nothrow forms count the same way, but they return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    VNT::Testing::noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    VNT::Testing::noteAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new (size, alignment, tag);
}

void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { release (pointer); }

//==============================================================================
// The C library's allocator and locks, as the program (and JUCE's HeapBlock, std::mutex and
// juce::CriticalSection) call them.
extern "C"
{
    // Unlike operator new, malloc passes a zero size unchanged to the C library.
    void* malloc (std::size_t size) noexcept
    {
        VNT::Testing::noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        VNT::Testing::noteAllocation();
        return __libc_calloc (count, size);
    }

    // Every realloc counts as one allocation and no deallocation, whether it grows, shrinks or
    // moves the block.
    void* realloc (void* pointer, std::size_t size) noexcept
    {
        VNT::Testing::noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer) noexcept { release (pointer); }

    // Counted before the lock is taken, so a call that blocks is still counted once. The real
    // function is looked up on first use and cached in mutexLock.
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        VNT::Testing::noteLock();
        return VNT::Testing::nextSymbol (VNT::Testing::mutexLock, "pthread_mutex_lock") (mutex);
    }

    // A try-lock counts even when it fails to get the mutex.
    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        VNT::Testing::noteLock();
        return VNT::Testing::nextSymbol (VNT::Testing::mutexTryLock, "pthread_mutex_trylock") (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        VNT::Testing::noteLock();
        return VNT::Testing::nextSymbol (VNT::Testing::readLock, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        VNT::Testing::noteLock();
        return VNT::Testing::nextSymbol (VNT::Testing::writeLock, "pthread_rwlock_wrlock") (lock);
    }
}
