// The allocator of the binary-test executable. Every function here forwards to the C library's own
// allocator and counts the call when the calling thread has a counter running. The executable
// exports these symbols (tests/binary/exported-allocator.list), and the dynamic linker resolves a
// loaded plug-in's calls to malloc or operator new to the executable's definitions first, so an
// allocation made anywhere inside a plug-in's process call is seen here.
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
void __libc_free (void*);
}

namespace vorn::test
{
namespace
{
    thread_local int depth = 0;
    thread_local long allocated = 0;
    thread_local long deallocated = 0;

    inline void noteAllocation() noexcept
    {
        if (depth > 0)
            ++allocated;
    }

    inline void noteDeallocation (void* p) noexcept
    {
        if (depth > 0 && p != nullptr)
            ++deallocated;
    }

    void* alignedAllocation (std::size_t alignment, std::size_t size) noexcept
    {
        return __libc_memalign (alignment < sizeof (void*) ? sizeof (void*) : alignment, size == 0 ? 1 : size);
    }
} // namespace

AllocationCounter::AllocationCounter()
{
    if (depth++ == 0)
        allocated = deallocated = 0;
}

AllocationCounter::~AllocationCounter() { --depth; }

long AllocationCounter::allocations() const { return allocated; }
long AllocationCounter::deallocations() const { return deallocated; }
} // namespace vorn::test

// Exported from the executable whatever the project's default visibility.
#define VORN_EXPORTED __attribute__ ((visibility ("default")))

using vorn::test::alignedAllocation;
using vorn::test::noteAllocation;
using vorn::test::noteDeallocation;

extern "C"
{
VORN_EXPORTED void* malloc (size_t n) { noteAllocation(); return __libc_malloc (n); }
VORN_EXPORTED void* calloc (size_t n, size_t s) { noteAllocation(); return __libc_calloc (n, s); }
VORN_EXPORTED void* realloc (void* p, size_t n) { noteAllocation(); return __libc_realloc (p, n); }
VORN_EXPORTED void free (void* p) { noteDeallocation (p); __libc_free (p); }
VORN_EXPORTED void* memalign (size_t a, size_t n) { noteAllocation(); return __libc_memalign (a, n); }
VORN_EXPORTED void* aligned_alloc (size_t a, size_t n) { noteAllocation(); return __libc_memalign (a, n); }
VORN_EXPORTED void* valloc (size_t n) { noteAllocation(); return __libc_valloc (n); }
VORN_EXPORTED void* pvalloc (size_t n) { noteAllocation(); return __libc_pvalloc (n); }

VORN_EXPORTED int posix_memalign (void** result, size_t alignment, size_t n)
{
    noteAllocation();

    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* p = __libc_memalign (alignment, n);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}

VORN_EXPORTED void* operator new (std::size_t n)
{
    noteAllocation();

    if (auto* p = __libc_malloc (n == 0 ? 1 : n))
        return p;

    throw std::bad_alloc();
}

VORN_EXPORTED void* operator new[] (std::size_t n) { return operator new (n); }
VORN_EXPORTED void* operator new (std::size_t n, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (n == 0 ? 1 : n); }
VORN_EXPORTED void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }

VORN_EXPORTED void* operator new (std::size_t n, std::align_val_t a)
{
    noteAllocation();

    if (auto* p = alignedAllocation ((std::size_t) a, n))
        return p;

    throw std::bad_alloc();
}

VORN_EXPORTED void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
VORN_EXPORTED void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { noteAllocation(); return alignedAllocation ((std::size_t) a, n); }
VORN_EXPORTED void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept { return operator new (n, a, t); }

VORN_EXPORTED void operator delete (void* p) noexcept { noteDeallocation (p); __libc_free (p); }
VORN_EXPORTED void operator delete[] (void* p) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete[] (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { operator delete (p); }
VORN_EXPORTED void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { operator delete (p); }
