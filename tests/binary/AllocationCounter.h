#pragma once

namespace vorn::test
{
/** Counts the heap allocations (and, apart, the frees) that the calling thread makes while it
    lives, in any code of the process: the test binaries export their own allocator entry points
    (malloc and its kin, operator new and delete), so a plug-in they load allocates through them
    too (see AllocationCounter.cpp). */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    /** Allocations so far. */
    long count() const;

    /** Frees so far. */
    long deallocations() const;

private:
    ScopedAllocationCount* previous;
    long allocations = 0;
    long frees = 0;

    friend void noteAllocationOnThisThread();
    friend void noteDeallocationOnThisThread();
};

void noteAllocationOnThisThread();
void noteDeallocationOnThisThread();
} // namespace vorn::test
