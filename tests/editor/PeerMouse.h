#pragma once

// Mouse input as the window system delivers it: through the window's peer, so that the framework's
// main mouse source moves, hovers, presses and releases exactly as with a real pointer.
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace vorn::test
{
/** The framework only looks up (and never creates) the window-manager atoms it then sets on every
    window; on a bare virtual display without a window manager they do not exist and the first
    window fails with BadAtom. Creating them before the framework connects, on a connection kept
    open so that the server does not reset, makes windows work there. */
inline bool createWindowManagerAtoms()
{
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

    if (display == nullptr || internAtom == nullptr)
        return false;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);

    return true; // the connection stays open on purpose
}

inline const bool windowManagerAtomsCreated = createWindowManagerAtoms();

/** Shows a component in a window of its own at a place the idle pointer of the virtual display
    never covers, and takes the window down again. */
struct ScopedDesktopWindow
{
    explicit ScopedDesktopWindow (juce::Component& c, juce::Point<int> topLeft = { 20, 20 }) : component (c)
    {
        component.setTopLeftPosition (topLeft);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~ScopedDesktopWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

    juce::Component& component;
};

/** Sends one mouse event to the window holding the component, at a point in the component's own
    coordinates. */
inline void sendMouse (juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods)
{
    auto* peer = c.getPeer();

    if (peer == nullptr)
        return;

    const auto inPeer = peer->getComponent().getLocalPoint (&c, local.toFloat());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

inline void moveMouseTo (juce::Component& c, juce::Point<int> local)
{
    sendMouse (c, local, {});
}

inline void moveMouseToCentre (juce::Component& c)
{
    moveMouseTo (c, c.getLocalBounds().getCentre());
}

/** Moves there, presses and releases the left button. */
inline void clickAt (juce::Component& c, juce::Point<int> local)
{
    sendMouse (c, local, {});
    sendMouse (c, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    sendMouse (c, local, {});
}

inline void click (juce::Component& c)
{
    clickAt (c, c.getLocalBounds().getCentre());
}

/** Moves the pointer to a point far away from every window of the test. */
inline void moveMouseAway (juce::Component& anyOnDesktop)
{
    if (auto* peer = anyOnDesktop.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -5000.0f, -5000.0f }, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}

/** Draws a component into an image the size of its bounds. */
inline juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace vorn::test
