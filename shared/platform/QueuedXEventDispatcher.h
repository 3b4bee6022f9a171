#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::platform
{
/** Hands the framework the X events that Xlib already holds for it.

    The framework handles X events when the socket of its display connection has data to read.
    Every request that waits for the server's answer on that connection (our window questions do
    several on each tick of the editor's move watch, the framework asks for the pointer position
    on a timer) reads whatever events arrived meanwhile into Xlib's own queue; the socket is then
    empty, and those events wait until some later event arrives. So the Expose that a closing
    window sends the editor under it could wait until the pointer next moved, and the closed
    window's picture stayed on the editor.

    Attached to a component (the editor), this looks into Xlib's queue at every frame of the
    component's window, without asking the server anything, and when events wait there has the
    framework handle them from a message of its own. Message thread only. */
class QueuedXEventDispatcher : private juce::AsyncUpdater
{
public:
    explicit QueuedXEventDispatcher (juce::Component& component);
    ~QueuedXEventDispatcher() override;

    /** Whether Xlib holds events of the framework's connection that nobody has handled yet. */
    static bool hasQueuedEvents();

    /** Has the framework handle every event Xlib holds or the socket has, as it does when its
        socket has data. */
    static void dispatchQueuedEvents();

private:
    void handleAsyncUpdate() override;

    juce::VBlankAttachment frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
} // namespace bv::platform
