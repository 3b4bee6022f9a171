/*
 * Keeps a button's toggle state and a parameter in step through a LockFreeParameterAttachment.
 * Parameter changes arrive in setValue and set the toggle state, and clicks go back to the
 * parameter as one complete gesture each. The ignoreCallbacks flag is raised while setValue
 * updates the button, so the click that setToggleState sends synchronously is not echoed back to
 * the parameter.
 */
#include "shared/editor/LockFreeButtonAttachment.h"

namespace bv::pluginCore
{
namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
    {
        auto* parameter = state.getParameter (parameterId);
        jassert (parameter != nullptr);
        return *parameter;
    }
} // namespace

LockFreeButtonAttachment::LockFreeButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& buttonToUse,
                                                    juce::UndoManager* undoManager)
    : button (buttonToUse), attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    // The current value is shown before the listener is added, so this first update never reaches
    // buttonClicked.
    sendInitialUpdate();
    button.addListener (this);
}

LockFreeButtonAttachment::LockFreeButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::String& parameterId, juce::Button& buttonToUse)
    : LockFreeButtonAttachment (parameterOf (state, parameterId), buttonToUse, state.undoManager)
{
}

LockFreeButtonAttachment::~LockFreeButtonAttachment() { button.removeListener (this); }

void LockFreeButtonAttachment::sendInitialUpdate() { attachment.sendInitialUpdate(); }

void LockFreeButtonAttachment::applyPendingChange() { attachment.applyPendingChange(); }

void LockFreeButtonAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // A value of 0.5 or more counts as on. For example, a boolean parameter at 1 turns the button
    // on.
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void LockFreeButtonAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;

    // The attachment compares against the parameter's current value, so a click that leaves the
    // value unchanged opens no gesture and no undo transaction.
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace bv::pluginCore
