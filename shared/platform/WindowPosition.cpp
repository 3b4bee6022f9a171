/*
 * Asks the X server where the component's window sits, turns that physical root point into logical
 * coordinates, and adds the component's offset inside its peer; any missing piece or X failure
 * falls back to getScreenPosition.
 */
#include "X11Access.h"

#include "WindowPosition.h"

namespace bv::platform
{
juce::Point<int> WindowPosition::screenPositionOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = X11Access::getDisplay();
    const auto window = X11Access::getWindowOf (component);

    if (peer == nullptr || display == nullptr || window == 0)
        return component.getScreenPosition();

    int rootX = 0, rootY = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        X11Access::ErrorTrap errorTrap (display);
        ::Window child = 0;

        // Translates the window's own origin (0, 0) into root coordinates; the child it reports is
        // not used.
        if (! juce::X11Symbols::getInstance()->xTranslateCoordinates (display, window, X11Access::getRootWindow (display),
                                                                       0, 0, &rootX, &rootY, &child)
            || errorTrap.caughtError())
            return component.getScreenPosition();
    }

    // The X server counts physical pixels; the framework's screen coordinates are logical ones,
    // further divided by the desktop scale of the window's component.
    const auto origin = juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<float> ((float) rootX, (float) rootY));
    auto& peerComponent = peer->getComponent();
    const auto scale = peerComponent.getDesktopScaleFactor();
    const auto inPeer = peerComponent.getLocalPoint (&component, juce::Point<float>());

    // Example: on one display at scale 2, an X origin of (400, 200) becomes (200, 100); with a
    // desktop scale of 1 and an offset of (10, 5) the result is (210, 105).
    return (origin / scale + inPeer).roundToInt();
}
} // namespace bv::platform
