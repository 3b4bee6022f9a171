/*
 * The innermost ScopedAnswer wins; after it, a missing editor, display or window gives true, then
 * a per-window cache valid for one tick, and otherwise a fresh reading of the window manager's
 * properties under the X lock. ScopedAnswer objects chain through previous, so they must end in
 * reverse order of creation.
 */
#include "X11Access.h"

#include "HostForeground.h"

#include <unistd.h>

namespace bv::platform
{
namespace
{
    HostForeground::ScopedAnswer* currentAnswer = nullptr;

    struct CachedAnswer
    {
        ::Window window = 0;
        // The millisecond counter at the time of reading; ages are taken by unsigned subtraction,
        // so a wrap of the counter still gives the right age.
        juce::uint32 readAt = 0;
        bool answer = true;
    };

    CachedAnswer cache;

    // Walks from the editor's window up to the root; the deepest host setups nest a handful of
    // windows, the bound only guards against a broken tree.
    bool isWindowOrAncestor (::Display* display, ::Window editorWindow, ::Window candidate)
    {
        auto window = editorWindow;

        for (int depth = 0; window != 0 && depth < 64; ++depth)
        {
            if (window == candidate)
                return true;

            window = X11Access::getParentOf (display, window);
        }

        return false;
    }

    bool askWindowManager (::Display* display, ::Window editorWindow)
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        X11Access::ErrorTrap errorTrap (display);

        unsigned long active = 0;

        if (! X11Access::readCardinalProperty (display, X11Access::getRootWindow (display), "_NET_ACTIVE_WINDOW", XA_WINDOW, active))
            return true; // no window manager that tells

        if (active == 0)
            return false; // the window manager says no window is active

        if (isWindowOrAncestor (display, editorWindow, (::Window) active))
            return true;

        // A window outside the editor's chain can still belong to this process; its _NET_WM_PID
        // decides, and a window without that property counts as not ours.
        unsigned long pid = 0;
        return X11Access::readCardinalProperty (display, (::Window) active, "_NET_WM_PID", XA_CARDINAL, pid)
            && pid == (unsigned long) ::getpid();
    }
} // namespace

HostForeground::ScopedAnswer::ScopedAnswer (bool hostInFront)
    : answer (hostInFront), previous (currentAnswer)
{
    currentAnswer = this;
}

HostForeground::ScopedAnswer::~ScopedAnswer()
{
    currentAnswer = previous;
}

bool HostForeground::isHostInFront (const juce::Component* editor)
{
    if (currentAnswer != nullptr)
        return currentAnswer->answer;

    if (editor == nullptr)
        return true;

    auto* display = X11Access::getDisplay();
    const auto window = X11Access::getWindowOf (*editor);

    if (display == nullptr || window == 0)
        return true;

    const auto now = juce::Time::getMillisecondCounter();

    // Example: a reading taken at 1000 ms for the same window is reused by calls up to 1009 ms,
    // and at 1010 the window manager is asked again; a different window is always asked about
    // afresh.
    if (cache.window == window && now - cache.readAt < tickMilliseconds)
        return cache.answer;

    cache = { window, now, askWindowManager (display, window) };
    return cache.answer;
}
} // namespace bv::platform
