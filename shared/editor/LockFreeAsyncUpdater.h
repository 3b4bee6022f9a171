#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace bv::pluginCore
{
/** Like juce::AsyncUpdater, but safe to trigger from the audio thread: triggering only sets an
    atomic flag, and a message-thread timer calls handleAsyncUpdate soon after. (The framework's
    AsyncUpdater posts a message, which on Linux takes the message queue's lock and may grow the
    queue.)

    Construct and destroy it on the message thread. */
class LockFreeAsyncUpdater : private juce::Timer
{
public:
    LockFreeAsyncUpdater();
    ~LockFreeAsyncUpdater() override;

    /** Any thread: asks for one call of handleAsyncUpdate on the message thread. Never locks,
        never allocates. */
    void triggerAsyncUpdate() noexcept;

    /** Forgets a pending request. */
    void cancelPendingUpdate() noexcept;

    /** Message thread: calls handleAsyncUpdate now if a request is pending. */
    void handleUpdateNowIfNeeded();

    bool isUpdatePending() const noexcept;

    /** Called on the message thread after triggerAsyncUpdate. */
    virtual void handleAsyncUpdate() = 0;

    /** How often the message thread looks for a request. */
    static constexpr int pollIntervalMs = 25;

private:
    void timerCallback() override;

    std::atomic<bool> updatePending { false };

    JUCE_DECLARE_NON_COPYABLE (LockFreeAsyncUpdater)
};
} // namespace bv::pluginCore
