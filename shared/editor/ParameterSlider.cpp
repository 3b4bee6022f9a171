/*
 * A slider that, in two- and three-value styles, works out which thumb the mouse is nearest on
 * each move and shows the tooltip for the minimum or maximum thumb. It also strips the framework's
 * drop shadow from the value bubble after moves and presses. Everything else is passed through to
 * Base.
 */
#include "shared/editor/ParameterSlider.h"

#include <cmath>

namespace bv::pluginCore
{
ParameterSlider::ParameterSlider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBoxPosition)
    : Base (style, textBoxPosition)
{
}

ParameterSlider::~ParameterSlider() = default;

bool ParameterSlider::isTwoValueStyle() const
{
    const auto style = getSliderStyle();
    return style == TwoValueHorizontal || style == TwoValueVertical;
}

bool ParameterSlider::isThreeValueStyle() const
{
    const auto style = getSliderStyle();
    return style == ThreeValueHorizontal || style == ThreeValueVertical;
}

void ParameterSlider::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);

    if (isEnabled() && (isTwoValueStyle() || isThreeValueStyle()))
    {
        // Only the coordinate along the slider's axis matters for choosing a thumb.
        const auto mouse = isHorizontal() ? e.position.x : e.position.y;
        // The offsets place the minimum thumb 0.1 pixel lower and the maximum 0.1 higher, so
        // overlapping thumbs can still be told apart. For example, with both at 50 and the mouse
        // at 40, the distances are 9.9 and 10.1, so the minimum thumb is chosen.
        const auto distanceToMin = std::abs (getPositionOfValue (getMinValue()) - 0.1f - mouse);
        const auto distanceToMax = std::abs (getPositionOfValue (getMaxValue()) + 0.1f - mouse);

        int thumb = 0;

        if (isTwoValueStyle())
        {
            // Equal distances choose the maximum thumb.
            thumb = distanceToMin >= distanceToMax ? 2 : 1;
        }
        else
        {
            const auto distanceToMid = std::abs (getPositionOfValue (getValue()) - mouse);

            // The minimum thumb wins ties with both others, and the middle thumb, numbered 0, wins
            // over the maximum only when strictly closer.
            if (distanceToMin <= distanceToMax && distanceToMin <= distanceToMid)
                thumb = 1;
            else
                thumb = distanceToMid < distanceToMax ? 0 : 2;
        }

        // The tooltip and repaint change only when the thumb changes; on the middle thumb the
        // previous tooltip stays as it was.
        if (thumb != thumbUnderMouse)
        {
            thumbUnderMouse = thumb;

            if (thumb == 1)
                setTooltip (minThumbTooltip);
            else if (thumb == 2)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    // Checked on every move and in every style, so a bubble shown since the last event also loses
    // its shadow.
    removeValueBubbleShadow();
}

void ParameterSlider::removeValueBubbleShadow()
{
    // The framework gives the value bubble a drop shadow; ours has none.
    if (auto* bubble = getCurrentPopupDisplay())
    {
        // Only a bubble that still has an effect is changed and repainted, so repeated moves cause
        // no extra repaints.
        if (bubble->getComponentEffect() != nullptr)
        {
            bubble->setComponentEffect (nullptr);
            bubble->repaint();
        }
    }
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    Base::mouseDown (e);

    if (! pressIgnored)
        removeValueBubbleShadow();
}

void ParameterSlider::mouseUp (const juce::MouseEvent& e) { Base::mouseUp (e); }

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A disabled slider ignores double-clicks entirely.
    if (isEnabled())
        Base::mouseDoubleClick (e);
}
} // namespace bv::pluginCore
