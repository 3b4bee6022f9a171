#pragma once

namespace vorn::test
{
/** Counts the heap allocations the calling thread makes while it lives, in any code of the
    process: the LV2 test binary exports its own allocator entry points, so a plug-in it loads
    allocates through them too (see AllocationCounter.cpp). */
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    long count() const;

private:
    ScopedAllocationCount* previous;
    long allocations = 0;

    friend void noteAllocationOnThisThread();
};

void noteAllocationOnThisThread();
} // namespace vorn::test
