#pragma once

#include "shared/editor/PluginSliderControl.h"

namespace bv::pluginCore
{
class PluginProcessor;
}

namespace bv::Vorn
{
/** A small horizontal slider with its caption written over its upper part. The caption hides
    the slider's value until the mouse is over the slider; then it shrinks to the left half and
    the value shows, for as long as the pointer stays on the slider or its value boxes, or a box is
    being edited. Message thread only. */
class LabelledSlider : public juce::Component,
                       private juce::FocusChangeListener
{
public:
    /** A slider bound to one parameter, its value box at the right. */
    LabelledSlider (pluginCore::PluginProcessor& processor, const juce::String& parameterId,
                    const juce::String& captionText);

    /** A range slider bound to two parameters (the first drives the minimum thumb), showing the
        control's two value boxes instead of one of its own. */
    LabelledSlider (pluginCore::PluginProcessor& processor, const juce::StringArray& parameterIds,
                    const juce::String& captionText);

    ~LabelledSlider() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    void colourChanged() override;

    pluginCore::PluginSliderControl control;
    juce::Label caption;

private:
    void setUp (juce::Slider::TextEntryBoxPosition valueBoxPosition);
    void showValue (bool shouldShow);
    /** Hides the value once the pointer has left the slider and its boxes and no box is edited. */
    void hideValueWhenLeft();
    bool isPointerOnTheSliderOrABox();
    bool isAValueBeingEdited() const;
    /** Editing a box ends by taking its text editor, and with it the keyboard focus, away. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    bool valueShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelledSlider)
};
} // namespace bv::Vorn
