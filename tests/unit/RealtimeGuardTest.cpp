// The allocation test of the audio path is only as good as its guard: show that the guard sees
// each kind of call it is meant to catch, and nothing outside its scope.
#include "RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <mutex>
#include <vector>

using vorn::test::ScopedRealtimeCheck;

namespace
{
// Written through a volatile so the compiler cannot drop an allocation whose result goes unused.
void* volatile sink = nullptr;
} // namespace

TEST (RealtimeGuard, SeesMallocNewAndVectorGrowth)
{
    ScopedRealtimeCheck check;
    sink = std::malloc (16);
    std::free (sink);
    sink = new int (3);
    delete static_cast<int*> (sink);
    std::vector<float> v;
    v.resize (100);
    sink = v.data();
    juce::HeapBlock<float> block (64);
    sink = block.get();

    const auto seen = check.violations();
    EXPECT_GE (seen.allocations, 4);
    EXPECT_GE (seen.deallocations, 2);
}

TEST (RealtimeGuard, SeesLocksAndSleeps)
{
    std::mutex mutex;
    juce::CriticalSection section;
    ScopedRealtimeCheck check;
    { std::lock_guard<std::mutex> lock (mutex); }
    { const juce::ScopedLock lock (section); }
    juce::Thread::sleep (1);

    EXPECT_GE (check.violations().blockingCalls, 3);
}

TEST (RealtimeGuard, CountsNothingOutsideItsScope)
{
    sink = new int (1);
    delete static_cast<int*> (sink);
    ScopedRealtimeCheck check;
    EXPECT_TRUE (check.violations().none());
}
