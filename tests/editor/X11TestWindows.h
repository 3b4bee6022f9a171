#pragma once

// Windows of the kind a host and a window manager make, for tests of what the editor asks the X
// server. Include after Google Test: Xlib's macros (None, True, False) would break its headers.
#include "shared/platform/X11Access.h"

// Xlib's None would break every later header that has a name of that spelling (the framework's
// delay line among them); nothing here needs it.
#undef None

#include "MessageLoop.h"

#include <unistd.h>

namespace vorn::test
{
// A plug-in's framework leaves X errors to the host's handler, and Xlib's default one ends the
// process on the first error. Hosts install a handler of their own; so does this one, which only
// notes them.
inline int noteXError (::Display*, XErrorEvent*)
{
    return 0;
}

inline ::Display* display()
{
    static const bool handlerInstalled = []
    {
        juce::XWindowSystem::getInstance(); // opens the framework's connection if nothing has yet
        juce::X11Symbols::getInstance()->xSetErrorHandler (noteXError);
        return true;
    }();

    juce::ignoreUnused (handlerInstalled);
    return bv::platform::X11Access::getDisplay();
}

/** Whether the X server shows a window: it and every window it lies in are mapped. */
inline bool isViewable (::Window window)
{
    if (window == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display(), window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

/** Runs the message loop until the X server shows the window that holds the component. */
inline void waitUntilViewable (const juce::Component& component)
{
    pumpMessageLoopUntil ([&component] { return isViewable (bv::platform::X11Access::getWindowOf (component)); },
                          "the window to show");
}

/** A plain X window, as a host creates one to embed a plug-in editor into. */
struct ForeignWindow
{
    explicit ForeignWindow (juce::Rectangle<int> area)
    {
        // The framework loads Xlib's entry points when it opens its connection: open it first.
        auto* d = display();
        auto* x = juce::X11Symbols::getInstance();
        window = x->xCreateWindow (d, bv::platform::X11Access::getRootWindow (d), area.getX(), area.getY(),
                                   (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 0,
                                   CopyFromParent, InputOutput, nullptr, 0, nullptr);
        x->xMapWindow (display(), window);
        x->xSync (display(), False);
    }

    ~ForeignWindow()
    {
        auto* x = juce::X11Symbols::getInstance();
        x->xDestroyWindow (display(), window);
        x->xSync (display(), False);
    }

    void moveTo (int left, int top) const
    {
        auto* x = juce::X11Symbols::getInstance();
        x->xMoveResizeWindow (display(), window, left, top, 400, 300);
        x->xSync (display(), False);
    }

    void setProcessId (long pid) const
    {
        setCardinal (window, "_NET_WM_PID", XA_CARDINAL, pid);
    }

    static void setCardinal (::Window target, const char* name, Atom type, long value)
    {
        auto* x = juce::X11Symbols::getInstance();
        x->xChangeProperty (display(), target, x->xInternAtom (display(), name, False), type, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (&value), 1);
        x->xSync (display(), False);
    }

    ::Window window = 0;
};

/** Plays the window manager's part: names the active window on the root, and removes the name
    again at the end so that nothing else running on this display sees it. */
struct ActiveWindowAnnouncement
{
    ~ActiveWindowAnnouncement() { remove(); }

    void announce (::Window active) const
    {
        ForeignWindow::setCardinal (bv::platform::X11Access::getRootWindow (display()), "_NET_ACTIVE_WINDOW", XA_WINDOW, (long) active);
    }

    void remove() const
    {
        auto* x = juce::X11Symbols::getInstance();
        x->xDeleteProperty (display(), bv::platform::X11Access::getRootWindow (display()), x->xInternAtom (display(), "_NET_ACTIVE_WINDOW", False));
        x->xSync (display(), False);
    }
};

/** An editor-like component embedded into a foreign window. */
struct EmbeddedEditor
{
    explicit EmbeddedEditor (const ForeignWindow& host)
    {
        editor.setBounds (0, 0, 300, 200);
        editor.addChildComponent (inner);
        inner.setBounds (15, 25, 50, 40);
        editor.addToDesktop (0, (void*) host.window);
        editor.setVisible (true);
        waitUntilViewable (editor);
    }

    juce::Component editor, inner;
};

} // namespace vorn::test
