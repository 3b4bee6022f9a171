#pragma once

namespace vorn::test
{
/** Counts the allocations and deallocations that the constructing thread makes while the object
    lives, wherever the code that makes them was loaded from. The test executable defines malloc
    and its kin, operator new and operator delete, and exports them, so that a plug-in binary it
    opens at run time allocates through them as well (see AllocationCounter.cpp). */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long allocations() const;
    long deallocations() const;
};
} // namespace vorn::test
