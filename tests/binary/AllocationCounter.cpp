#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <new>

// The allocator that the exported entry points below hand their calls to, under the names it
// exports for code that replaces the public ones: the C library's own; in an AddressSanitizer build
// the sanitizer's, which serves the rest of the process there (the sanitizer's own calls included),
// so that every block is freed by the allocator that made it.
#if defined(__SANITIZE_ADDRESS__)
 #define VORN_UNDERLYING(name) __interceptor_##name
#else
 #define VORN_UNDERLYING(name) __libc_##name
#endif

extern "C"
{
void* VORN_UNDERLYING (malloc) (size_t);
void* VORN_UNDERLYING (calloc) (size_t, size_t);
void* VORN_UNDERLYING (realloc) (void*, size_t);
void* VORN_UNDERLYING (memalign) (size_t, size_t);
void* VORN_UNDERLYING (valloc) (size_t);
void* VORN_UNDERLYING (pvalloc) (size_t);
void VORN_UNDERLYING (free) (void*);
}

namespace vorn::test
{
namespace
{
thread_local ScopedAllocationCount* current = nullptr;

void* alignedAllocation (std::size_t alignment, std::size_t size) noexcept
{
    return VORN_UNDERLYING (memalign) (alignment < sizeof (void*) ? sizeof (void*) : alignment, size == 0 ? 1 : size);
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
// shared objects loaded later bind to them. Each forwards to the allocator named above. Declared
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
    return VORN_UNDERLYING (malloc) (size);
}

VORN_EXPORTED void* calloc (size_t count, size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (calloc) (count, size);
}

VORN_EXPORTED void* realloc (void* pointer, size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (realloc) (pointer, size);
}

VORN_EXPORTED void* memalign (size_t alignment, size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (memalign) (alignment, size);
}

VORN_EXPORTED void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (memalign) (alignment, size);
}

VORN_EXPORTED void* valloc (size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (valloc) (size);
}

VORN_EXPORTED void* pvalloc (size_t size)
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (pvalloc) (size);
}

VORN_EXPORTED int posix_memalign (void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocationOnThisThread();
    *result = VORN_UNDERLYING (memalign) (alignment, size);
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

VORN_EXPORTED void free (void* pointer)
{
    if (pointer != nullptr)
        noteDeallocationOnThisThread();

    VORN_UNDERLYING (free) (pointer);
}
}

#if defined(__SANITIZE_ADDRESS__)
// The dynamic loader keeps a list of a loaded library's dependencies for as long as it is loaded,
// in a block from the entry points above. The leak checker leaves the loader's own blocks alone
// when it finds the loader calling the allocator; through these entry points it finds them
// calling, unless the compiler turned the hand-over into a jump (which an unoptimised build does
// not), and then every library loaded showed as a leak.
extern "C" VORN_EXPORTED const char* __lsan_default_suppressions()
{
    return "leak:_dl_map_object_deps\n";
}
#endif

// operator new and delete, so that a module's calls are seen even where its C++ runtime would not
// pass through malloc.
VORN_EXPORTED void* operator new (std::size_t n)
{
    noteAllocationOnThisThread();

    if (auto* p = VORN_UNDERLYING (malloc) (n == 0 ? 1 : n))
        return p;

    throw std::bad_alloc();
}

VORN_EXPORTED void* operator new[] (std::size_t n) { return operator new (n); }

VORN_EXPORTED void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    noteAllocationOnThisThread();
    return VORN_UNDERLYING (malloc) (n == 0 ? 1 : n);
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

    VORN_UNDERLYING (free) (p);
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
