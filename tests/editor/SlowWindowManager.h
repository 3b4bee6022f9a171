#pragma once

// A window manager that answers late, for tests of windows that must come out the same however
// late the window system carries out what they ask. Include after Google Test and before any
// other framework header (see X11TestWindows.h).
#include "X11TestWindows.h"

#include <functional>

namespace vorn::test
{
/** Plays the window manager on the test display over a connection of its own: the X server hands
    it the placing, sizing and mapping of every top-level window, and it carries them out one
    request at a time, with the framework's message loop run after each. The application meets its
    window as every step left it, as it does where a busy window manager answers late. A window it
    maps gets the keyboard focus, as a window manager gives it to a new window.

    Where another window manager runs already, it stays out of the way: isActive() is false. The
    editor tests take turns on the display, so no other test's windows meet it. */
class SlowWindowManager
{
public:
    SlowWindowManager()
    {
        display(); // the framework's connection first: it loads Xlib's entry points
        auto* x = juce::X11Symbols::getInstance();
        connection = x->xOpenDisplay (nullptr);

        if (connection == nullptr)
            return;

        root = x->xDefaultRootWindow (connection);

        // Only one client may take these requests: the server refuses the next one.
        refused() = false;
        const auto previousHandler = x->xSetErrorHandler (noteRefusal);
        x->xSelectInput (connection, root, SubstructureRedirectMask);
        x->xSync (connection, False);
        x->xSetErrorHandler (previousHandler);
        active = ! refused();
    }

    ~SlowWindowManager()
    {
        if (connection == nullptr)
            return;

        // What is still asked for is carried out, or the windows would wait for it for good.
        if (active)
            while (carryOutOneRequest()) {}

        auto* x = juce::X11Symbols::getInstance();
        x->xSelectInput (connection, root, NoEventMask);
        x->xSync (connection, False);
        x->xCloseDisplay (connection);
    }

    bool isActive() const { return active; }

    /** Carries out the waiting requests one at a time, running the message loop after each, until
        what the caller waits for holds and no request has come for a quiet spell since.

        Nothing tells that the application has no more to ask: it may answer what it was sent, a
        timer of its own among them. The quiet spell is a fixed window of observation for that,
        counted in time and in turns of the message loop both, so that a loop held up on a slow
        machine does not cut it short. */
    void settle (const std::function<bool()>& done = [] { return true; })
    {
        auto quietSince = juce::Time::getMillisecondCounter();
        int quietTurns = 0;

        pumpMessageLoopUntil ([&]
        {
            if (carryOutOneRequest())
            {
                quietSince = juce::Time::getMillisecondCounter();
                quietTurns = 0;
                return false;
            }

            ++quietTurns;
            return done() && quietTurns >= quietTurnsNeeded
                   && juce::Time::getMillisecondCounter() - quietSince >= quietMilliseconds;
        }, "the window manager's requests", [] { pumpMessageLoop (stepMilliseconds); });
    }

    static constexpr juce::uint32 quietMilliseconds = 400;
    static constexpr int quietTurnsNeeded = 16;
    static constexpr int stepMilliseconds = 25;

private:
    static bool& refused()
    {
        static bool wasRefused = false;
        return wasRefused;
    }

    static int noteRefusal (::Display*, XErrorEvent* error)
    {
        if (error->error_code == BadAccess)
            refused() = true;

        return 0;
    }

    /** Carries out the next request, if there is one. */
    bool carryOutOneRequest()
    {
        auto* x = juce::X11Symbols::getInstance();

        // What the framework asked for may still sit in its connection's buffer.
        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            x->xSync (display(), False);
        }

        x->xSync (connection, False);

        while (x->xPending (connection) > 0)
        {
            XEvent event;
            x->xNextEvent (connection, &event);

            if (event.type == ConfigureRequest)
            {
                configure (event.xconfigurerequest);
                return true;
            }

            if (event.type == MapRequest)
            {
                x->xMapWindow (connection, event.xmaprequest.window);
                x->xSync (connection, False);
                x->xSetInputFocus (connection, event.xmaprequest.window, RevertToParent, CurrentTime);
                x->xSync (connection, False);
                return true;
            }
        }

        return false;
    }

    void configure (const XConfigureRequestEvent& request)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window rootOfWindow = 0;
        int left = 0, top = 0;
        unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;

        // A window destroyed meanwhile is asked for nothing.
        if (! x->xGetGeometry (connection, request.window, &rootOfWindow, &left, &top, &width, &height, &borderWidth, &depth))
            return;

        if ((request.value_mask & CWX) != 0)
            left = request.x;

        if ((request.value_mask & CWY) != 0)
            top = request.y;

        if ((request.value_mask & CWWidth) != 0)
            width = (unsigned int) request.width;

        if ((request.value_mask & CWHeight) != 0)
            height = (unsigned int) request.height;

        x->xMoveResizeWindow (connection, request.window, left, top, width, height);
        x->xSync (connection, False);
    }

    ::Display* connection = nullptr;
    ::Window root = 0;
    bool active = false;
};
} // namespace vorn::test
