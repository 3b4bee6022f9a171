/*
 * Relays one parameter between the host and a control without taking a lock on the thread that
 * changes it. Every change lands in parameterValueChanged, which stores the normalised value in
 * lastValue. On the message thread the callback then runs at once; on any other thread only the
 * updater is triggered, and handleAsyncUpdate later reads whatever value is stored last. As a
 * result, several changes between two polls reach the callback as one. Edits from the control go
 * the other way through the setValue methods, which skip values the parameter already holds.
 */
#include "shared/editor/LockFreeParameterAttachment.h"

namespace bv::pluginCore
{
// lastValue is written from the audio thread, so an atomic that fell back to a lock would bring
// back the locking this class avoids.
static_assert (std::atomic<float>::is_always_lock_free);

LockFreeParameterAttachment::LockFreeParameterAttachment (juce::RangedAudioParameter& parameterToUse,
                                                          std::function<void (float)> parameterChangedCallback,
                                                          juce::UndoManager* undoManagerToUse)
    : parameter (parameterToUse), undoManager (undoManagerToUse), setValue (std::move (parameterChangedCallback))
{
    parameter.addListener (this);
}

LockFreeParameterAttachment::~LockFreeParameterAttachment()
{
    parameter.removeListener (this);
    // Drops an update triggered before the listener was removed, so handleAsyncUpdate does not run
    // for this object after it is gone.
    cancelPendingUpdate();
}

// Goes through the change path on the message thread, so the callback runs synchronously here.
void LockFreeParameterAttachment::sendInitialUpdate() { parameterValueChanged ({}, parameter.getValue()); }

template <typename Callback>
void LockFreeParameterAttachment::callIfParameterValueChanged (float newDenormalisedValue, Callback&& callback)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);

    // The comparison is on exact normalised floats: a value that maps to the parameter's current
    // normalised value sends nothing to the host.
    if (parameter.getValue() != newValue)
        callback (newValue);
}

void LockFreeParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    callIfParameterValueChanged (newDenormalisedValue, [this] (float normalised)
    {
        beginGesture();
        parameter.setValueNotifyingHost (normalised);
        endGesture();
    });
}

void LockFreeParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    parameter.beginChangeGesture();
}

void LockFreeParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    callIfParameterValueChanged (newDenormalisedValue, [this] (float normalised)
    {
        parameter.setValueNotifyingHost (normalised);
    });
}

void LockFreeParameterAttachment::endGesture() { parameter.endChangeGesture(); }

void LockFreeParameterAttachment::parameterValueChanged (int, float newValue)
{
    // Relaxed ordering is enough here, because lastValue is the only data handed between the
    // threads.
    lastValue.store (newValue, std::memory_order_relaxed);

    // (The framework's own test for the message thread takes a lock.)
    if (juce::Thread::getCurrentThreadId() == messageThreadId)
    {
        // Any queued update would only deliver the same stored value again, so it is cancelled
        // before the callback runs synchronously.
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        // From here on only atomics: this may be the audio thread.
        triggerAsyncUpdate();
    }
}

void LockFreeParameterAttachment::applyPendingChange() { handleUpdateNowIfNeeded(); }

void LockFreeParameterAttachment::handleAsyncUpdate()
{
    if (setValue != nullptr)
        setValue (parameter.convertFrom0to1 (lastValue.load (std::memory_order_relaxed)));
}
} // namespace bv::pluginCore
