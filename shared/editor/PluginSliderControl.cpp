/*
 * Pairs a ParameterSlider with a label and, for a two-value style, two editable value boxes,
 * attached to one parameter or to several. Parameter changes may arrive on any thread, so
 * parameterChanged only stores the value and sets a bit for its box; handleAsyncUpdate formats the
 * text later on the message thread. Typed box texts go back through the slider, which moves the
 * thumb, and lookAndFeelChanged rebuilds the boxes on each look change, carrying their text,
 * tooltip and visibility over.
 */
#include "shared/editor/PluginSliderControl.h"

#include "shared/processor/FiniteParameterFloat.h"
#include "shared/processor/PluginProcessor.h"

namespace bv::pluginCore
{
namespace
{
    // Three-value styles do not count, so they get no value boxes.
    bool isTwoValue (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    }

    bool isRotary (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
            || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
    }
} // namespace

// showsValueBoxes is fixed by the style given here and is read from any thread in
// parameterChanged.
PluginSliderControl::PluginSliderControl (PluginProcessor& processorToUse, const juce::StringArray& ids,
                                          juce::Slider::SliderStyle style, const juce::String& labelText)
    : processor (processorToUse), parameterIds (ids), showsValueBoxes (isTwoValue (style))
{
    for (auto& value : latestValues)
        value.store (0.0f);

    setOpaque (true);
    setBufferedToImage (true);

    slider = std::make_unique<ParameterSlider> (style, juce::Slider::TextBoxBelow);
    addAndMakeVisible (*slider);

    label.setText (labelText, juce::dontSendNotification);
    addAndMakeVisible (label);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setInterceptsMouseClicks (false, false);
    label.setJustificationType (juce::Justification::centred);

    // A single identifier gets the single-value attachment; any other count gets the two-value
    // one.
    if (parameterIds.size() == 1)
        sliderAttachment = std::make_unique<LockFreeSliderAttachment> (processor.parameters, parameterIds[0], *slider);
    else
        twoValueAttachment = std::make_unique<TwoValueSliderAttachment> (processor.parameters, parameterIds, *slider);

    slider->setNumDecimalPlacesToDisplay (2);

    if (auto* first = processor.parameters.getParameter (parameterIds[0]))
        slider->setTextValueSuffix (first->getLabel());

    // Creates the boxes now that the slider exists; earlier calls returned at its null check.
    lookAndFeelChanged();

    for (const auto& id : parameterIds)
    {
        processor.parameters.addParameterListener (id, this);

        // Seeds the boxes with each parameter's current value in its own units, through the same
        // path as a live change.
        if (auto* parameter = processor.parameters.getParameter (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));
    }

    // The boxes start with the texts of the current values.
    handleUpdateNowIfNeeded();
}

PluginSliderControl::PluginSliderControl (PluginProcessor& processorToUse, const juce::String& parameterId,
                                          juce::Slider::SliderStyle style, const juce::String& labelText)
    : PluginSliderControl (processorToUse, juce::StringArray (parameterId), style, labelText)
{
}

PluginSliderControl::~PluginSliderControl()
{
    // Listeners go first, so no change can trigger a new update after the pending one is
    // cancelled.
    for (const auto& id : parameterIds)
        processor.parameters.removeParameterListener (id, this);

    cancelPendingUpdate();
}

bool PluginSliderControl::hasTwoValueStyle() const { return isTwoValue (slider->getSliderStyle()); }

void PluginSliderControl::lookAndFeelChanged()
{
    if (slider == nullptr || ! hasTwoValueStyle())
        return;

    // The new box replaces the old one at its index; the old one's text, tooltip and visibility
    // were read above, before it is dropped.
    for (int i = 0; i < 2; ++i)
    {
        auto* old = valueBoxes[i];
        const auto text = old != nullptr ? old->getText() : juce::String();
        const auto tooltip = old != nullptr ? old->getTooltip() : juce::String();
        const auto visible = old != nullptr && old->isVisible();

        auto* box = getLookAndFeel().createSliderTextBox (*slider);
        box->setText (text, juce::dontSendNotification);
        box->setTooltip (tooltip);
        // A single click starts editing, and losing focus keeps what was typed.
        box->setEditable (true, false, false);
        box->addListener (this);
        box->addMouseListener (this, false);
        addChildComponent (box);
        box->setVisible (visible);

        if (i < valueBoxes.size())
            valueBoxes.set (i, box, true);
        else
            valueBoxes.add (box);
    }

    // Places the new boxes.
    resized();
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

void PluginSliderControl::resized()
{
    if (slider == nullptr)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    // With w = 200 and h = 60, the slider takes the top 40, and each box is 100 wide and 20 high
    // below it. With w = 201 the max box starts at 101.
    if (valueBoxes.size() >= 2 && valueBoxes[0] != nullptr && valueBoxes[1] != nullptr)
    {
        const auto sliderHeight = juce::jmin (h, (int) ((float) h * 0.6666667f));
        slider->setBounds (0, 0, w, sliderHeight);

        const auto half = (int) ((float) w * 0.5f);
        auto* minBox = valueBoxes[0];
        auto* maxBox = valueBoxes[1];
        minBox->setBounds (0, sliderHeight, juce::jmin (half, w), h - sliderHeight);
        const auto maxBoxWidth = juce::jmin (half, w - minBox->getWidth());
        maxBox->setBounds (w - maxBoxWidth, sliderHeight, maxBoxWidth, h - sliderHeight);

        if (minBox->getJustificationType() != juce::Justification (juce::Justification::topLeft))
            minBox->setJustificationType (juce::Justification::topLeft);

        if (maxBox->getJustificationType() != juce::Justification (juce::Justification::topRight))
            maxBox->setJustificationType (juce::Justification::topRight);

        return;
    }

    // Without a label the slider fills the control.
    if (label.getText().isEmpty())
    {
        slider->setBounds (0, 0, w, h);
        return;
    }

    // With a 100 by 100 rotary: the label is 25 high at y = 69, and the knob is a 73 square
    // centred in the 98 by 73 area above, at (13, 1).
    if (isRotary (slider->getSliderStyle()))
    {
        const auto quarter = (int) ((float) h * 0.25f);
        const auto labelHeight = juce::jmin (quarter, h);
        label.setBounds (0, h - quarter / 4 - labelHeight, w, labelHeight);

        const auto availableWidth = juce::jmax (w - 2, 0);
        const auto availableHeight = juce::jmax (h - labelHeight - 2, 0);
        const auto side = juce::jmin (availableWidth, availableHeight);
        slider->setBounds ((availableWidth - side) / 2 + 1, (availableHeight - side) / 2 + 1, side, side);
        return;
    }

    // A linear slider gives its label a tenth of the height, below unless the component property
    // labelAbove is true.
    const auto labelHeight = juce::jmin (h, (int) ((float) h * 0.1f));

    if ((bool) getProperties().getWithDefault ("labelAbove", false))
    {
        label.setBounds (0, 0, w, labelHeight);
        slider->setBounds (0, labelHeight, w, h - labelHeight);
    }
    else
    {
        label.setBounds (0, h - labelHeight, w, labelHeight);
        slider->setBounds (0, 0, w, h - labelHeight);
    }
}

void PluginSliderControl::colourChanged()
{
    if (slider == nullptr)
        return;

    // Background and thumb come from this control alone; the box text colour may come from a
    // parent.
    slider->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId, false));
    slider->setColour (juce::Slider::thumbColourId, findColour (juce::Slider::thumbColourId, false));

    const auto textColour = findColour (juce::Slider::textBoxTextColourId, true);

    for (auto* box : valueBoxes)
        box->setColour (juce::Label::textColourId, textColour);
}

void PluginSliderControl::parameterChanged (const juce::String& parameterId, float newValue)
{
    // This may be the audio thread: the boxes are left alone here (the message thread may be
    // rebuilding them), and nothing is formatted or allocated.
    if (! showsValueBoxes)
        return;

    // Each parameter's index in parameterIds picks its slot in latestValues and its bit in
    // changedBoxes.
    const auto index = parameterIds.indexOf (parameterId);

    if (index < 0 || index >= (int) latestValues.size())
        return;

    latestValues[(size_t) index].store (newValue, std::memory_order_relaxed);
    // Release after the store: the reader that sees this bit with acquire also sees the value.
    changedBoxes.fetch_or (1u << (unsigned) index, std::memory_order_release);
    triggerAsyncUpdate();
}

void PluginSliderControl::handleAsyncUpdate()
{
    // Taking and clearing the bits in one step means a change that lands during formatting sets a
    // fresh bit and another update. Example: only the second parameter changed, so changed is 2
    // and only box 1 is rewritten.
    const auto changed = changedBoxes.exchange (0, std::memory_order_acquire);

    for (int i = 0; i < (int) latestValues.size(); ++i)
        if ((changed & (1u << (unsigned) i)) != 0)
            if (auto* box = valueBoxes[i])
                box->setText (slider->getTextFromValue (latestValues[(size_t) i].load (std::memory_order_relaxed)),
                              juce::dontSendNotification);
}

// Applies the attachments' held changes, then writes any pending box texts at once instead of
// waiting for the async update.
void PluginSliderControl::applyPendingChanges()
{
    if (sliderAttachment != nullptr)
        sliderAttachment->applyPendingChange();

    if (twoValueAttachment != nullptr)
        twoValueAttachment->applyPendingChanges();

    handleUpdateNowIfNeeded();
}

void PluginSliderControl::labelTextChanged (juce::Label* changed)
{
    const auto index = valueBoxes.indexOf (changed);

    if (index < 0 || index > 1)
        return;

    // Both thumbs read texts with the first parameter's rule; a text without a number moves neither.
    const auto text = changed->getText();
    auto* first = processor.parameters.getParameter (parameterIds[0]);

    // If the first parameter cannot be found, the text is taken as it is.
    if (first == nullptr || FiniteParameterFloat::findValueForText (*first, text).has_value())
    {
        const auto value = slider->snapValue (slider->getValueFromText (text), juce::Slider::notDragging);

        // False keeps the other thumb in place, so a typed value past it stops there; an unchanged
        // value sends nothing.
        if (index == 0 && value != slider->getMinValue())
            slider->setMinValue (value, juce::sendNotificationAsync, false);
        else if (index == 1 && value != slider->getMaxValue())
            slider->setMaxValue (value, juce::sendNotificationAsync, false);
    }

    // The box shows the value's text again, whatever was typed: also when the value stayed (a text
    // without a number, the value itself without its unit) and when its thumb stopped at the other.
    const auto shown = index == 0 ? slider->getMinValue() : slider->getMaxValue();
    changed->setText (slider->getTextFromValue (shown), juce::dontSendNotification);
}
} // namespace bv::pluginCore
