#pragma once

#include "shared/editor/LockFreeParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** Binds a button's toggle state to a parameter, like the framework's button attachment (a click
    is one gesture and one undo transaction; on at 0.5 and above), but a change of the parameter
    on another thread reaches the button without a lock or an allocation there (see
    LockFreeParameterAttachment). Message thread only. */
class LockFreeButtonAttachment : private juce::Button::Listener
{
public:
    LockFreeButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button,
                              juce::UndoManager* undoManager = nullptr);

    /** Binds the button to a parameter of the tree, with the tree's undo manager. */
    LockFreeButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              juce::Button& button);

    ~LockFreeButtonAttachment() override;

    void sendInitialUpdate();

    /** Message thread: shows a change made on another thread now rather than at the next poll. */
    void applyPendingChange();

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    LockFreeParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockFreeButtonAttachment)
};
} // namespace bv::pluginCore
