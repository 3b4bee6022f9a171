#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace bv::pluginCore
{
/** Like juce::AsyncUpdater, but safe to trigger from the audio thread: triggering only sets an
    atomic flag, and a message-thread timer calls handleAsyncUpdate soon after. (The framework's
    AsyncUpdater posts a message, which on Linux takes the message queue's lock and may grow the
    queue.)

    All updaters of the process share one poll timer: an editor holds dozens of them, and one
    timer each would wake the message thread dozens of times per poll interval. The shared timer
    runs while at least one updater exists.

    Construct and destroy it on the message thread. */
class LockFreeAsyncUpdater
{
public:
    LockFreeAsyncUpdater();
    virtual ~LockFreeAsyncUpdater();

    /** Any thread: asks for one call of handleAsyncUpdate on the message thread. Never locks,
        never allocates. */
    void triggerAsyncUpdate() noexcept;

    /** Forgets a pending request. */
    void cancelPendingUpdate() noexcept;

    /** Message thread: calls handleAsyncUpdate now if a request is pending. */
    void handleUpdateNowIfNeeded();

    /** Called on the message thread after triggerAsyncUpdate. */
    virtual void handleAsyncUpdate() = 0;

    /** How often the message thread looks for a request. */
    static constexpr int pollIntervalMs = 25;

    /** Message thread: the number of updaters the shared timer polls, and whether it runs. */
    static int getNumPolledUpdaters();
    static bool isPolling();

    /** Message thread: one tick of the shared timer, as the timer runs it. */
    static void pollAll();

private:
    class SharedPoll;

    std::atomic<bool> updatePending { false };

    JUCE_DECLARE_NON_COPYABLE (LockFreeAsyncUpdater)
};
} // namespace bv::pluginCore
