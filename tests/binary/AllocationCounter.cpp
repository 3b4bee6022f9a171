#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <new>

// The C library's own allocator, under the names it exports for code that replaces the public ones.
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
thread_local ScopedAllocationCount* current = nullptr;

void* alignedAllocation (std::size_t alignment, std::size_t size) noexcept
{
    return __libc_memalign (alignment < sizeof (void*) ? sizeof (void*) : alignment, size == 0 ? 1 : size);
}
} // namespace

ScopedAllocationCount::ScopedAllocationCount() : previous (current) { current = this; }
ScopedAllocationCount::~ScopedAllocationCount() { current = previous; }
long ScopedAllocationCount::count() const { return allocations; }
long ScopedAllocationCount::deallocations() const { return frees; }

void noteAllocationOnThisThread()
{
    if (current != nullptr)
        ++current->allocations;
}

void noteDeallocationOnThisThread()
{
    if (current != nullptr)
        ++current->frees;
}
} // namespace vorn::test

// The public allocator entry points, exported from the executable (see the build file), so that
// shared objects loaded later bind to them. Each forwards to the C library's allocator. Declared
// visible whatever the project's default visibility, since only visible symbols can be exported.
#define VORN_EXPORTED __attribute__ ((visibility ("default")))

using vorn::test::alignedAllocation;
using vorn::test::noteAllocationOnThisThread;
using vorn::test::noteDeallocationOnThisThread;

extern "C"
{
VORN_EXPORTED void* malloc (size_t size)
{
    noteAllocationOnThisThread();
    return __libc_malloc (size);
}

VORN_EXPORTED void* calloc (size_t count, size_t size)
{
    noteAllocationOnThisThread();
    return __libc_calloc (count, size);
}

VORN_EXPORTED void* realloc (void* pointer, size_t size)
{
    noteAllocationOnThisThread();
    return __libc_realloc (pointer, size);
}

VORN_EXPORTED void* memalign (size_t alignment, size_t size)
{
    noteAllocationOnThisThread();
    return __libc_memalign (alignment, size);
}

VORN_EXPORTED void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocationOnThisThread();
    return __libc_memalign (alignment, size);
}

VORN_EXPORTED void* valloc (size_t size)
{
    noteAllocationOnThisThread();
    return __libc_valloc (size);
}

VORN_EXPORTED void* pvalloc (size_t size)
{
    noteAllocationOnThisThread();
    return __libc_pvalloc (size);
}

VORN_EXPORTED int posix_memalign (void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocationOnThisThread();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

VORN_EXPORTED void free (void* pointer)
{
    if (pointer != nullptr)
        noteDeallocationOnThisThread();

    __libc_free (pointer);
}
}

// operator new and delete, so that a module's calls are seen even where its C++ runtime would not
// pass through malloc.
VORN_EXPORTED void* operator new (std::size_t n)
{
    noteAllocationOnThisThread();

    if (auto* p = __libc_malloc (n == 0 ? 1 : n))
        return p;

    throw std::bad_alloc();
}

VORN_EXPORTED void* operator new[] (std::size_t n) { return operator new (n); }

VORN_EXPORTED void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    noteAllocationOnThisThread();
    return __libc_malloc (n == 0 ? 1 : n);
}

VORN_EXPORTED void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }

VORN_EXPORTED void* operator new (std::size_t n, std::align_val_t a)
{
    noteAllocationOnThisThread();

    if (auto* p = alignedAllocation ((std::size_t) a, n))
        return p;

    throw std::bad_alloc();
}

VORN_EXPORTED void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }

VORN_EXPORTED void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteAllocationOnThisThread();
    return alignedAllocation ((std::size_t) a, n);
}

VORN_EXPORTED void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept { return operator new (n, a, t); }

VORN_EXPORTED void operator delete (void* p) noexcept
{
    if (p != nullptr)
        noteDeallocationOnThisThread();

    __libc_free (p);
}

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
