#pragma once

#include "shared/editor/LockFreeParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace bv::pluginCore
{
/** Binds a row of buttons to one choice parameter, like tabs: the button whose index equals the
    parameter's value is on, and clicking a button sets the parameter to its index. The buttons form
    a radio group whose number comes from the parameter identifier, and each carries the identifier
    as its component ID so that the editor can tell the host which parameter it edits.

    Message thread only; changes made on other threads reach the buttons without a lock there. */
class TabAttachment : private juce::Button::Listener
{
public:
    /** The buttons stay owned by the caller and must outlive the attachment. */
    TabAttachment (juce::RangedAudioParameter& parameter, const juce::Array<juce::Button*>& buttons);
    ~TabAttachment() override;

    /** The radio group of a parameter's buttons: the identifier's string hash, as an unsigned
        32-bit number, modulo 65535. */
    static int radioGroupFor (const juce::String& parameterId);

    /** Message thread: shows a change made on another thread now rather than at the next poll. */
    void applyPendingChange();

    std::function<void (float)> parameterChangedCallback;
    LockFreeParameterAttachment attachment;
    juce::Array<juce::Button*> buttons;

private:
    void buttonClicked (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabAttachment)
};
} // namespace bv::pluginCore
