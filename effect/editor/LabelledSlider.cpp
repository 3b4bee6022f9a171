#include "effect/editor/LabelledSlider.h"

#include "effect/editor/SliderFeel.h"
#include "effect/editor/VornLookAndFeel.h"

namespace bv::Vorn
{
LabelledSlider::LabelledSlider (pluginCore::PluginProcessor& processor, const juce::String& parameterId,
                                const juce::String& captionText)
    : control (processor, parameterId, juce::Slider::LinearHorizontal, {}),
      caption ({}, captionText)
{
    setUp (juce::Slider::TextBoxRight);
}

LabelledSlider::LabelledSlider (pluginCore::PluginProcessor& processor, const juce::StringArray& parameterIds,
                                const juce::String& captionText)
    : control (processor, parameterIds, juce::Slider::TwoValueHorizontal, {}),
      caption ({}, captionText)
{
    setUp (juce::Slider::NoTextBox);
}

LabelledSlider::~LabelledSlider()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void LabelledSlider::setUp (juce::Slider::TextEntryBoxPosition valueBoxPosition)
{
    applySliderFeel (*control.slider);
    // The look-and-feel's slider layout decides the box's real size.
    control.slider->setTextBoxStyle (valueBoxPosition, false, 0, 0);

    control.addMouseListener (this, true);

    addAndMakeVisible (control);
    addAndMakeVisible (caption);

    juce::Desktop::getInstance().addFocusChangeListener (this);

    // The caption is opaque in the panel's colour from the start, so it hides the value until the
    // mouse comes over the slider even before the panel sets any colour.
    colourChanged();
}

void LabelledSlider::resized()
{
    const auto w = getWidth(), h = getHeight();
    control.setBounds (0, 0, w, h);

    const auto factor = control.slider->isTwoValue() ? 0.46666667f : 0.7f;
    const auto captionHeight = juce::roundToInt ((float) h * factor);

    // The caption starts a fifth of its height above the top edge; the parent clips that part, so
    // the visible caption is the top 0.8 of it.
    caption.setBounds (0, -(captionHeight / 5), w, captionHeight);
}

void LabelledSlider::showValue (bool shouldShow)
{
    valueShown = shouldShow;
    const auto fullWidth = juce::jmax (control.getWidth(), 0);
    caption.setSize (shouldShow ? juce::jmax ((int) (0.5f * (float) control.getWidth()), 0) : fullWidth,
                     caption.getHeight());

    for (auto* box : control.valueBoxes)
        box->setVisible (shouldShow);
}

void LabelledSlider::mouseEnter (const juce::MouseEvent& e)
{
    auto* slider = control.slider.get();

    if (e.eventComponent == slider && slider->isMouseOverOrDragging (true))
        showValue (true);
}

void LabelledSlider::mouseExit (const juce::MouseEvent&)
{
    // Moving from the slider onto one of its value boxes (or between the Filter's two) is no exit:
    // the boxes must stay reachable. An exit from any of them counts once the pointer is off all.
    hideValueWhenLeft();
}

void LabelledSlider::hideValueWhenLeft()
{
    if (valueShown && ! isPointerOnTheSliderOrABox() && ! isAValueBeingEdited())
        showValue (false);
}

bool LabelledSlider::isPointerOnTheSliderOrABox()
{
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource();
    const auto* under = pointer.getComponentUnderMouse();

    // A box's text editor that has just gone from under the pointer leaves the framework without
    // a component under it until its next (posted) look: ask what lies at the pointer instead.
    if (under == nullptr)
        under = getComponentAt (getLocalPoint (nullptr, pointer.getScreenPosition()).roundToInt());

    return under != nullptr && (under == &control || control.isParentOf (under));
}

bool LabelledSlider::isAValueBeingEdited() const
{
    for (auto* box : control.valueBoxes)
        if (box->isBeingEdited())
            return true;

    // The one-value slider's own box.
    for (auto* child : control.slider->getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child); box != nullptr && box->isBeingEdited())
            return true;

    return false;
}

void LabelledSlider::globalFocusChanged (juce::Component*)
{
    hideValueWhenLeft();
}

void LabelledSlider::colourChanged()
{
    if (auto* vornLook = dynamic_cast<VornLookAndFeel*> (&getLookAndFeel()))
        caption.setColour (juce::Label::backgroundColourId, vornLook->backgroundColour);

    // The panel dims a section through these colours; caption and slider follow together.
    const auto thumb = findColour (juce::Slider::thumbColourId, false);
    caption.setColour (juce::Label::textColourId, thumb);
    control.setColour (juce::Slider::thumbColourId, thumb);
    control.setColour (juce::Slider::trackColourId, findColour (juce::Slider::trackColourId, false));
}
} // namespace bv::Vorn
