#pragma once

#include "MessageLoop.h"

#include "shared/editor/LockFreeAsyncUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::test
{
/** Runs the message loop until the shared poll of the lock-free updaters has passed twice over
    every updater there is now: what was asked of them before has been handled, and so has what
    handling it asked of an updater the first pass had already passed. (An updater made here joins
    the end of the poll's list: a pass that reaches it has called every updater before it.) */
inline void pumpUntilUpdatersPolled()
{
    struct Probe : bv::pluginCore::LockFreeAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            if (++passes < 2)
                triggerAsyncUpdate();
        }

        int passes = 0;
    } probe;

    probe.triggerAsyncUpdate();
    pumpMessageLoopUntil ([&probe] { return probe.passes >= 2; }, "two passes of the updaters' poll");
}

/** Closes every open menu and runs the message loop until their windows have gone: the framework
    deletes a closed menu's window through a message. */
inline void closeEveryMenu()
{
    pumpMessageLoopUntil ([] { return ! juce::PopupMenu::dismissAllActiveMenus(); }, "the menus to close");
}
} // namespace vorn::test
