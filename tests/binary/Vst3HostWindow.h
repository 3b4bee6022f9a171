#pragma once

#include "RawVst3Controller.h"

#include <cstdint>
#include <map>
#include <vector>

namespace vorn::test
{
/** The window a Linux host opens for a VST3 plug-in's view: a top-level window whose X window the
    view attaches to, with the host's frame (IPlugFrame) and run loop (Linux::IRunLoop). Through the
    run loop the plug-in's framework hands its event handling to the host's thread, this one, as it
    does in Ardour. The window paints itself magenta, a colour no editor shows, so that any part
    the plug-in leaves unpainted stands out. Message thread. */
class Vst3HostWindow : public Steinberg::IPlugFrame,
                       public Steinberg::Linux::IRunLoop
{
public:
    static const juce::Colour hostColour;

    explicit Vst3HostWindow (juce::Point<int> screenPosition);
    ~Vst3HostWindow();

    /** Attaches the view at the size it asks for; false when the view refuses. */
    bool attach (Steinberg::IPlugView& view);
    void detach();

    /** Gives the window a new size and tells the view, without asking it first whether that size
        suits it (checkSizeConstraint), as Ardour 7.3 does when its window's edge is dragged. */
    void setSizeWithoutAsking (int width, int height);

    /** The window's area on the screen. */
    juce::Rectangle<int> getScreenBounds() const { return window.getScreenBounds(); }

    /** The window's X window, which the view's own window is a child of. */
    unsigned long getNativeWindow() const { return (unsigned long) reinterpret_cast<uintptr_t> (window.getWindowHandle()); }

    /** The sizes the view asked for through resizeView, oldest first. */
    std::vector<juce::Point<int>> resizeRequests;

    // IPlugFrame: the window takes the size the view asks for, and confirms it, as hosts do.
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    // Linux::IRunLoop, on the framework's event loop of this process. The plug-in's framework asks
    // for no timers.
    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (hostColour); }
    };

    Window window;
    Steinberg::IPlugView* view = nullptr;
    std::map<int, std::vector<Steinberg::Linux::IEventHandler*>> handlers;

    JUCE_DECLARE_NON_COPYABLE (Vst3HostWindow)
};
} // namespace vorn::test
