#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::platform
{
/** Whether the application that holds an editor is the one the user works in.

    The framework's own flag on Linux only turns true once one of our windows takes the keyboard
    focus, so an embedded editor would count as in the background until clicked. This asks the
    window manager instead: the host is in front when the active window (_NET_ACTIVE_WINDOW) is the
    editor's top-level window or one of the windows that contain the editor, or a window of our
    own process (_NET_WM_PID). Without a window manager that says, the answer is true.

    The window manager is asked at most once per tick (10 ms) for a given window; the callers'
    timers all run slower than that. Message thread only. */
class HostForeground
{
public:
    static bool isHostInFront (const juce::Component* editor);

    /** Makes isHostInFront answer the given value while it exists. Answers nest; for tests. */
    class ScopedAnswer
    {
    public:
        explicit ScopedAnswer (bool hostInFront);
        ~ScopedAnswer();

        ScopedAnswer (const ScopedAnswer&) = delete;
        ScopedAnswer& operator= (const ScopedAnswer&) = delete;

    private:
        bool answer;
        ScopedAnswer* previous = nullptr;

        friend class HostForeground;
    };

    /** How long one answer of the window manager is reused, in milliseconds. */
    static constexpr juce::uint32 tickMilliseconds = 10;
};
} // namespace bv::platform
