/*
 * Uses the framework's existing X display to look up a component's peer window, the root window, a
 * window's parent and one 32-bit window property. ErrorTrap swaps in a handler that only counts
 * errors in a counter shared by every trap. It records the counter when it is made, and syncs
 * before each later reading, so caughtError compares against that starting value.
 */
#include "X11Access.h"

namespace bv::platform
{
namespace
{
    int trappedErrors = 0; // message thread only, like every request of ours

    int trapError (::Display*, XErrorEvent*)
    {
        ++trappedErrors;
        return 0;
    }
} // namespace

X11Access::ErrorTrap::ErrorTrap (::Display* d)
    : display (d)
{
    auto* x = juce::X11Symbols::getInstance();
    // The sync waits for the server's replies, so errors from requests made before the trap go to
    // the previous handler and not into the starting count.
    x->xSync (display, False);
    errorsBefore = trappedErrors;
    previousHandler = x->xSetErrorHandler (trapError);
}

X11Access::ErrorTrap::~ErrorTrap()
{
    auto* x = juce::X11Symbols::getInstance();
    // Syncing before restoring makes errors of requests sent inside the trap arrive while
    // trapError is still installed.
    x->xSync (display, False);
    x->xSetErrorHandler (previousHandler);
}

bool X11Access::ErrorTrap::caughtError()
{
    juce::X11Symbols::getInstance()->xSync (display, False);
    return trappedErrors != errorsBefore;
}

::Display* X11Access::getDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (windowSystem->isX11Available())
            return windowSystem->getDisplay();

    return nullptr;
}

::Window X11Access::getWindowOf (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        return (::Window) peer->getNativeHandle();

    return 0;
}

::Window X11Access::getRootWindow (::Display* display)
{
    auto* x = juce::X11Symbols::getInstance();
    return x->xRootWindow (display, x->xDefaultScreen (display));
}

::Window X11Access::getParentOf (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    auto* x = juce::X11Symbols::getInstance();

    if (x->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    if (children != nullptr)
        x->xFree (children);

    // A parent equal to the root counts as none, so a caller walking up the tree stops at the
    // top-level window.
    return parent == root ? 0 : parent;
}

bool X11Access::readCardinalProperty (::Display* display, ::Window window, const char* propertyName,
                                      Atom type, unsigned long& value)
{
    auto* x = juce::X11Symbols::getInstance();
    // With True, a name the server has never interned gives None instead of creating an atom, so
    // an unknown property ends here.
    const auto property = x->xInternAtom (display, propertyName, True);

    if (property == None)
        return false;

    juce::XWindowSystemUtilities::GetXProperty reply (display, window, property, 0, 1, false, type);

    if (! reply.success || reply.actualType != type || reply.actualFormat != 32
        || reply.numItems < 1 || reply.data == nullptr)
        return false;

    // Xlib hands 32-bit properties over as an array of longs.
    value = (unsigned long) *reinterpret_cast<const long*> (reply.data);
    return true;
}
} // namespace bv::platform
