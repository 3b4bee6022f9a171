#include "X11Access.h"

#include "QueuedXEventDispatcher.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace bv::platform
{
QueuedXEventDispatcher::QueuedXEventDispatcher (juce::Component& component)
    : frames (&component, [this]
              {
                  // Not handled here: the frame's own painting follows this call, and an event
                  // may close the very window whose frame this is.
                  if (hasQueuedEvents())
                      triggerAsyncUpdate();
              })
{
}

QueuedXEventDispatcher::~QueuedXEventDispatcher()
{
    cancelPendingUpdate();
}

bool QueuedXEventDispatcher::hasQueuedEvents()
{
    auto* display = X11Access::getDisplay();

    if (display == nullptr)
        return false;

    // QueuedAlready counts what Xlib holds; it neither reads the socket nor sends anything.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

void QueuedXEventDispatcher::dispatchQueuedEvents()
{
    if (auto* display = X11Access::getDisplay())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

void QueuedXEventDispatcher::handleAsyncUpdate()
{
    dispatchQueuedEvents();
}
} // namespace bv::platform
