#pragma once

#include <sys/types.h>

namespace bv::platform
{
/** Collects the exit status of programs we start, so none of them lingers as a zombie, without
    making the caller wait for them. A background thread looks after the adopted children every
    50 ms and ends when none is left; it never blocks in waitpid, so unloading the plug-in while
    a child still runs only waits for the current round. */
class ChildReaper
{
public:
    /** Takes over a child of this process: its status is collected once it has ended. */
    static void adopt (pid_t child);

    /** How many adopted children have not been collected yet. */
    static int getNumPending();
};
} // namespace bv::platform
