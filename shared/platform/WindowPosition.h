#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::platform
{
/** Where a component is on screen, asked from the X server.

    The framework refreshes the screen position of an embedded window only when that window itself
    is reconfigured; when the host moves its own window around ours, the framework's answer goes
    stale. This translates the origin of the component's X window to the root window on every
    call. Message thread only. */
class WindowPosition
{
public:
    /** The component's top-left on screen, in the framework's logical screen coordinates. Falls
        back to the framework's getScreenPosition where there is no X window. */
    static juce::Point<int> screenPositionOf (const juce::Component& component);
};
} // namespace bv::platform
