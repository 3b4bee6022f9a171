#pragma once

#include <juce_events/juce_events.h>

namespace bv::pluginCore
{
/** Keeps the framework's message thread from running anything while it lives, when it is made on
    another thread; made on the message thread it does nothing.

    Hosts save and restore a plug-in's state on threads of their own (an LV2 host restores on its
    own thread while the framework runs its message thread elsewhere), and the editor reads the
    same state (current preset, locked parameters, editor size) on the message thread. Holding the
    message thread off for the length of a save or restore keeps the two apart.

    A message thread that is itself waiting for the calling thread would never let go: after the
    time-out the hold gives up and the caller goes on without it, as it would without a hold. */
class MessageThreadHold
{
public:
    explicit MessageThreadHold (int timeoutMilliseconds = defaultTimeoutMilliseconds);
    ~MessageThreadHold();

    /** Whether the message thread is held (false on the message thread itself, where there is
        nothing to hold, and after a time-out). */
    bool isHeld() const noexcept { return held; }

    static constexpr int defaultTimeoutMilliseconds = 2000;

private:
    juce::MessageManager::Lock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace bv::pluginCore
