#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** Watches, on the message thread, what a host does not tell a plug-in editor: whether the host
    application is in front, whether the window that holds the editor moved on screen, and whether
    the editor sits on a display whose scale is an even whole number above 1. The foreground is
    checked on every tick, the position only while in front, the display only after a move. */
class PluginMoveDetector : public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginMoved (PluginMoveDetector* detector) = 0;
        virtual void hostActiveStateChanged (PluginMoveDetector* detector, bool hostBecameInactive) = 0;
        virtual void evenScaleDisplayChanged (PluginMoveDetector* detector, bool onEvenScale) = 0;
    };

    /** Runs one check at once (which tells nobody, as nobody listens yet), then every 59 ms. */
    explicit PluginMoveDetector (juce::Component& editorToWatch);
    ~PluginMoveDetector() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void timerCallback() override;

    /** Whether a display scale counts as even: above 1 and a multiple of 2. */
    static bool isEvenScale (double scale);

    static constexpr int intervalMilliseconds = 59;

    juce::ListenerList<Listener> listeners;
    juce::WeakReference<juce::Component> editor;
    juce::WeakReference<juce::Component> topLevelComponent;
    juce::Point<float> lastScreenPosition;
    bool hostWasActive = false;
    bool onEvenScaleDisplay = false;

private:
    void checkDisplayScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};
} // namespace bv::pluginCore
