#pragma once

#include <string>

namespace vorn::test
{
/** What the current thread did, while a ScopedRealtimeCheck was alive, that an audio callback
    must never do. The test binaries route the allocator, the blocking pthread calls and the
    sleeps through counters (see RealtimeGuard.cpp), so nothing escapes unnoticed. */
struct RealtimeViolations
{
    long allocations = 0;
    long deallocations = 0;
    long blockingCalls = 0;
    std::string firstViolation;

    bool none() const { return allocations == 0 && deallocations == 0 && blockingCalls == 0; }
};

/** Counts realtime violations of the constructing thread until destroyed. */
class ScopedRealtimeCheck
{
public:
    ScopedRealtimeCheck();
    ~ScopedRealtimeCheck();

    ScopedRealtimeCheck (const ScopedRealtimeCheck&) = delete;
    ScopedRealtimeCheck& operator= (const ScopedRealtimeCheck&) = delete;

    RealtimeViolations violations() const;
};

std::string describe (const RealtimeViolations& v);
} // namespace vorn::test
