#pragma once

#include "shared/editor/AnimatedComponent.h"
#include "shared/editor/ComponentIgnoringRightButton.h"

namespace bv::pluginCore
{
/** The slider of every knob, fader and range slider: a juce::Slider with a hover animator, the
    right-button filter, a tooltip per thumb of a range slider and a value bubble without shadow. */
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition);
    ~ParameterSlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The thumb nearest the mouse at its last move: 1 minimum, 2 maximum, 0 the middle thumb of
        a three-value slider (the framework's numbering). */
    int thumbUnderMouse = 0;
    juce::String minThumbTooltip;
    juce::String maxThumbTooltip;

private:
    using Base = ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>;

    bool isTwoValueStyle() const;
    bool isThreeValueStyle() const;
    void removeValueBubbleShadow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
} // namespace bv::pluginCore
