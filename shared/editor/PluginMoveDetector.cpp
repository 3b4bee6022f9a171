#include "shared/editor/PluginMoveDetector.h"

#include "shared/platform/HostForeground.h"
#include "shared/platform/WindowPosition.h"

#include <cmath>

namespace bv::pluginCore
{
PluginMoveDetector::PluginMoveDetector (juce::Component& editorToWatch)
    : editor (&editorToWatch)
{
    timerCallback();
    startTimer (intervalMilliseconds);
}

PluginMoveDetector::~PluginMoveDetector()
{
    stopTimer();
}

void PluginMoveDetector::addListener (Listener* listener) { listeners.add (listener); }
void PluginMoveDetector::removeListener (Listener* listener) { listeners.remove (listener); }

bool PluginMoveDetector::isEvenScale (double scale)
{
    return scale > 1.0 && std::fmod (scale, 2.0) == 0.0;
}

// GCC 12 takes the framework's listener iterator, which unlinks itself on leaving, for a dangling
// pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
void PluginMoveDetector::timerCallback()
{
    // The window manager's answer, not the framework's flag: that one only turns true once our own
    // window takes the keyboard focus.
    const bool active = platform::HostForeground::isHostInFront (editor.get());

    if (active != hostWasActive)
    {
        hostWasActive = active;
        listeners.call ([this, active] (Listener& l) { l.hostActiveStateChanged (this, ! active); });
    }

    if (! active)
        return;

    if (topLevelComponent == nullptr && editor != nullptr)
        topLevelComponent = editor->getTopLevelComponent();

    auto* topLevel = topLevelComponent.get();

    if (topLevel == nullptr || topLevel->getPeer() == nullptr)
        return;

    // Asked from the X server: the framework's own answer goes stale when the host moves the
    // window that holds ours.
    const auto position = platform::WindowPosition::screenPositionOf (*topLevel).toFloat();

    if (position == lastScreenPosition)
        return;

    lastScreenPosition = position;
    listeners.call ([this] (Listener& l) { l.pluginMoved (this); });

    checkDisplayScale();
}

void PluginMoveDetector::checkDisplayScale()
{
    if (editor == nullptr)
        return;

    // The editor's area on screen with every ancestor's transform, placed where the X server says
    // the editor is.
    const auto framework = editor->localAreaToGlobal (editor->getLocalBounds());
    const auto screenArea = framework + (platform::WindowPosition::screenPositionOf (*editor) - editor->getScreenPosition());

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea);
    const bool onEven = display != nullptr && isEvenScale (display->scale);

    if (onEven != onEvenScaleDisplay)
    {
        onEvenScaleDisplay = onEven;
        listeners.call ([this, onEven] (Listener& l) { l.evenScaleDisplayChanged (this, onEven); });
    }
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace bv::pluginCore
