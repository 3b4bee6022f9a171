#pragma once

// The framework declares its X11 window system and its dynamically loaded Xlib entry points only
// for sources that ask for them before its first header is read. Include this header first.
#if defined (JUCE_GUI_BASICS_H_INCLUDED) && ! JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #error "Include X11Access.h before any framework header"
#endif

#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::platform
{
/** The framework's own X connection and the X window behind a component, so that our questions to
    the X server go over the connection the framework already has instead of a second one.
    Message thread only; callers hold juce::XWindowSystemUtilities::ScopedXLock around requests. */
class X11Access
{
public:
    /** The framework's display connection, or nullptr when it has none (no window created yet,
        or no X server). Never opens a connection. */
    static ::Display* getDisplay();

    /** The X window of the peer that holds the component (its own or an ancestor's), or 0. */
    static ::Window getWindowOf (const juce::Component& component);

    /** The root window of the display's default screen. */
    static ::Window getRootWindow (::Display* display);

    /** The parent of a window, or 0 when it is the root or cannot be asked. */
    static ::Window getParentOf (::Display* display, ::Window window);

    /** Reads the first 32-bit item of a window property of the given type.
        @returns false when the property is missing, of another type or empty */
    static bool readCardinalProperty (::Display* display, ::Window window, const char* propertyName,
                                      Atom type, unsigned long& value);

    /** Keeps the X errors of our own requests (a window the host destroyed a moment ago) away from
        the process's error handler: inside a host that handler is the host's, and Xlib's default
        one ends the process. Errors of earlier requests still reach the previous handler. */
    class ErrorTrap
    {
    public:
        explicit ErrorTrap (::Display* display);
        ~ErrorTrap();

        /** Whether any request since the trap was set failed. */
        bool caughtError();

        ErrorTrap (const ErrorTrap&) = delete;
        ErrorTrap& operator= (const ErrorTrap&) = delete;

    private:
        ::Display* display;
        XErrorHandler previousHandler = nullptr;
        int errorsBefore = 0;
    };
};
} // namespace bv::platform
