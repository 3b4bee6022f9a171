// Interposes the allocator and the blocking calls of the test binaries. The executables are linked
// with -Wl,--wrap=<symbol> for every function below, so each call from the project's code and the
// framework's (both linked statically) lands here first; operator new and delete are replaced too.
#include "RealtimeGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

namespace vorn::test
{
namespace
{
    // How many ScopedRealtimeCheck objects are alive on this thread; calls are counted only while
    // this is above zero. All counters are thread_local, so allocations on other threads never
    // appear in a check.
    thread_local int checkDepth = 0;
    thread_local long allocations = 0;
    thread_local long deallocations = 0;
    thread_local long blockingCalls = 0;
    // Points at a string literal naming the first counted call. A literal outlives the check, so
    // keeping it needs no allocation, which would itself be counted.
    thread_local const char* firstViolation = nullptr;

    inline bool checking() { return checkDepth > 0; }

    // Returns at once outside a check, so the wrappers cost ordinary test code only a branch.
    inline void note (long& counter, const char* what)
    {
        if (! checking())
            return;

        ++counter;

        if (firstViolation == nullptr)
            firstViolation = what;
    }
} // namespace

ScopedRealtimeCheck::ScopedRealtimeCheck()
{
    // Only the outermost check resets the counters; a nested check shares the outer one's totals
    // and reports them.
    if (checkDepth++ == 0)
    {
        allocations = deallocations = blockingCalls = 0;
        firstViolation = nullptr;
    }
}

// The counters are not cleared here; the next outermost check clears them when it starts.
ScopedRealtimeCheck::~ScopedRealtimeCheck() { --checkDepth; }

RealtimeViolations ScopedRealtimeCheck::violations() const
{
    RealtimeViolations v;
    v.allocations = allocations;
    v.deallocations = deallocations;
    v.blockingCalls = blockingCalls;
    // The counts are copied into v before the name is copied into a string, so an allocation made
    // by that copy is not in this result.
    v.firstViolation = firstViolation != nullptr ? firstViolation : "";
    return v;
}

// Gives, for example, "3 allocations, 0 deallocations, 1 blocking calls (first: malloc)"; the part
// in brackets is left out when no call was named.
std::string describe (const RealtimeViolations& v)
{
    return std::to_string (v.allocations) + " allocations, " + std::to_string (v.deallocations)
         + " deallocations, " + std::to_string (v.blockingCalls) + " blocking calls"
         + (v.firstViolation.empty() ? std::string() : " (first: " + v.firstViolation + ")");
}

// The wrappers and the replaced operators below report through these three functions, each feeding
// one thread_local counter.
void noteAllocation (const char* what) { note (allocations, what); }
void noteDeallocation (const char* what) { note (deallocations, what); }
void noteBlockingCall (const char* what) { note (blockingCalls, what); }
} // namespace vorn::test

using vorn::test::noteAllocation;
using vorn::test::noteBlockingCall;
using vorn::test::noteDeallocation;

// With --wrap, the linker sends each call to a symbol to __wrap_symbol and resolves __real_symbol
// to the original function, so these declarations reach the real functions without being defined
// here.
extern "C"
{
void* __real_malloc (size_t);
void* __real_calloc (size_t, size_t);
void* __real_realloc (void*, size_t);
void __real_free (void*);
int __real_posix_memalign (void**, size_t, size_t);
void* __real_aligned_alloc (size_t, size_t);
int __real_pthread_mutex_lock (pthread_mutex_t*);
int __real_pthread_mutex_timedlock (pthread_mutex_t*, const struct timespec*);
int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
int __real_sem_wait (sem_t*);
int __real_sem_timedwait (sem_t*, const struct timespec*);
int __real_nanosleep (const struct timespec*, struct timespec*);
int __real_clock_nanosleep (clockid_t, int, const struct timespec*, struct timespec*);
int __real_usleep (useconds_t);

// Each wrapper notes the call before forwarding it, so a call is counted even when the real
// function then fails.
void* __wrap_malloc (size_t n) { noteAllocation ("malloc"); return __real_malloc (n); }
void* __wrap_calloc (size_t n, size_t s) { noteAllocation ("calloc"); return __real_calloc (n, s); }
void* __wrap_realloc (void* p, size_t n) { noteAllocation ("realloc"); return __real_realloc (p, n); }
// free(nullptr) does nothing and is not counted; operator delete below keeps the same rule.
void __wrap_free (void* p) { if (p != nullptr) noteDeallocation ("free"); __real_free (p); }
int __wrap_posix_memalign (void** p, size_t a, size_t n) { noteAllocation ("posix_memalign"); return __real_posix_memalign (p, a, n); }
void* __wrap_aligned_alloc (size_t a, size_t n) { noteAllocation ("aligned_alloc"); return __real_aligned_alloc (a, n); }

// A lock is counted whether or not it would have had to wait, so an uncontended lock also counts
// as a blocking call.
int __wrap_pthread_mutex_lock (pthread_mutex_t* m) { noteBlockingCall ("pthread_mutex_lock"); return __real_pthread_mutex_lock (m); }
int __wrap_pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t) { noteBlockingCall ("pthread_mutex_timedlock"); return __real_pthread_mutex_timedlock (m, t); }
int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) { noteBlockingCall ("pthread_cond_wait"); return __real_pthread_cond_wait (c, m); }
int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) { noteBlockingCall ("pthread_cond_timedwait"); return __real_pthread_cond_timedwait (c, m, t); }
int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l) { noteBlockingCall ("pthread_rwlock_rdlock"); return __real_pthread_rwlock_rdlock (l); }
int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l) { noteBlockingCall ("pthread_rwlock_wrlock"); return __real_pthread_rwlock_wrlock (l); }
int __wrap_sem_wait (sem_t* s) { noteBlockingCall ("sem_wait"); return __real_sem_wait (s); }
int __wrap_sem_timedwait (sem_t* s, const struct timespec* t) { noteBlockingCall ("sem_timedwait"); return __real_sem_timedwait (s, t); }
int __wrap_nanosleep (const struct timespec* r, struct timespec* rem) { noteBlockingCall ("nanosleep"); return __real_nanosleep (r, rem); }
int __wrap_clock_nanosleep (clockid_t c, int f, const struct timespec* r, struct timespec* rem) { noteBlockingCall ("clock_nanosleep"); return __real_clock_nanosleep (c, f, r, rem); }
int __wrap_usleep (useconds_t u) { noteBlockingCall ("usleep"); return __real_usleep (u); }
}

// operator new and delete come from the C++ runtime, which calls the unwrapped allocator; replace
// them so that they are counted as well.
void* operator new (std::size_t n)
{
    noteAllocation ("operator new");

    // Calls __real_malloc directly, so one new is counted once, as "operator new", and not again
    // as "malloc". A zero-byte request asks for one byte so that the result is not null.
    if (auto* p = __real_malloc (n == 0 ? 1 : n))
        return p;

    // A throwing operator new has to report an empty allocator with std::bad_alloc.
    throw std::bad_alloc();
}

// The array forms forward to the single forms, so they are counted under the same name.
void* operator new[] (std::size_t n) { return operator new (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    // The nothrow form counts the same way but returns null on failure instead of throwing.
    noteAllocation ("operator new");
    return __real_malloc (n == 0 ? 1 : n);
}
void* operator new[] (std::size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }

void operator delete (void* p) noexcept
{
    if (p != nullptr)
        noteDeallocation ("operator delete");

    // Goes to __real_free directly, so one delete is counted once and not again as "free".
    __real_free (p);
}

void operator delete[] (void* p) noexcept { operator delete (p); }
// The sized and nothrow deletes all forward here, so each form of delete is counted once under
// "operator delete".
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { operator delete (p); }

void* operator new (std::size_t n, std::align_val_t a)
{
    noteAllocation ("aligned operator new");
    void* p = nullptr;
    // posix_memalign requires an alignment that is a multiple of sizeof(void*). Raising a smaller
    // one, such as 4 to 8 on a 64-bit target, keeps the call valid.
    const auto alignment = std::max ((std::size_t) a, sizeof (void*));

    // posix_memalign reports failure through its return value and not through a null pointer.
    if (__real_posix_memalign (&p, alignment, n == 0 ? 1 : n) != 0)
        throw std::bad_alloc();

    return p;
}

void* operator new[] (std::size_t n, std::align_val_t a) { return operator new (n, a); }
// Memory from posix_memalign is released with free, so the aligned deletes share the plain path.
void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
