#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

// The C library's own allocator, under the names it exports for code that replaces the public ones.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace vorn::test
{
namespace
{
thread_local ScopedAllocationCount* current = nullptr;
}

ScopedAllocationCount::ScopedAllocationCount() : previous (current) { current = this; }
ScopedAllocationCount::~ScopedAllocationCount() { current = previous; }
long ScopedAllocationCount::count() const { return allocations; }

void noteAllocationOnThisThread()
{
    if (current != nullptr)
        ++current->allocations;
}
} // namespace vorn::test

// The public allocator entry points, exported from the executable (see the build file), so that
// shared objects loaded later bind to them. Each forwards to the C library's allocator; freeing
// needs no counting.
extern "C"
{
void* malloc (size_t size)
{
    vorn::test::noteAllocationOnThisThread();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    vorn::test::noteAllocationOnThisThread();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    vorn::test::noteAllocationOnThisThread();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    vorn::test::noteAllocationOnThisThread();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    vorn::test::noteAllocationOnThisThread();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    vorn::test::noteAllocationOnThisThread();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* pointer)
{
    __libc_free (pointer);
}
}
