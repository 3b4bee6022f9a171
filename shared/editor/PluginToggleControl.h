#pragma once

#include "shared/editor/LockFreeButtonAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace bv::pluginCore
{
class PluginProcessor;

/** A component that owns one button, binds its toggle state to a boolean parameter and shows one
    tooltip while the button is off and another while it is on. The button acts on mouse-down.
    Message thread only. */
class PluginToggleControl : public juce::Component,
                            public juce::Button::Listener
{
public:
    /** Takes ownership of the button. */
    PluginToggleControl (PluginProcessor& processor, const juce::String& parameterId, juce::Button* button,
                         const juce::String& tooltipWhenOff, const juce::String& tooltipWhenOn);
    ~PluginToggleControl() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;

    /** Read by the editor to tell the host which parameter this control edits. */
    juce::String parameterId;
    juce::String tooltipWhenOff;
    juce::String tooltipWhenOn;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<LockFreeButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};
} // namespace bv::pluginCore
