#pragma once

#include "shared/editor/LockFreeAsyncUpdater.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace bv::pluginCore
{
/** Binds one parameter to a control, like juce::ParameterAttachment, without locking or
    allocating on the thread that changes the parameter.

    A change made on the message thread reaches the callback at once. A change made on any other
    thread (host automation, the audio thread) only stores the new value in an atomic; the message
    thread hands the latest value to the callback shortly after. The framework's attachment posts
    a message from the changing thread instead, which takes the message queue's lock.

    Create, use and destroy it on the message thread. */
class LockFreeParameterAttachment : private juce::AudioProcessorParameter::Listener,
                                    private LockFreeAsyncUpdater
{
public:
    /** The callback receives the parameter's value in its own units. With an undo manager every
        gesture starts a new undo transaction. */
    LockFreeParameterAttachment (juce::RangedAudioParameter& parameter,
                                 std::function<void (float)> parameterChangedCallback,
                                 juce::UndoManager* undoManager = nullptr);
    ~LockFreeParameterAttachment() override;

    /** Calls the callback with the current value. */
    void sendInitialUpdate();

    /** Sets the parameter inside a gesture of its own, and tells the host only when the value
        differs from the current one. */
    void setValueAsCompleteGesture (float newDenormalisedValue);

    void beginGesture();

    /** Sets the parameter inside a gesture begun with beginGesture, when the value differs. */
    void setValueAsPartOfGesture (float newDenormalisedValue);

    void endGesture();

    /** Message thread: hands a value that arrived from another thread to the callback now, rather
        than at the next poll. */
    void applyPendingChange();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    template <typename Callback>
    void callIfParameterValueChanged (float newDenormalisedValue, Callback&& callback);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    std::function<void (float)> setValue;
    std::atomic<float> lastValue { 0.0f };

    // Built on the message thread.
    const juce::Thread::ThreadID messageThreadId = juce::Thread::getCurrentThreadId();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockFreeParameterAttachment)
};
} // namespace bv::pluginCore
