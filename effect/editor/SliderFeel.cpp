#include "effect/editor/SliderFeel.h"

namespace bv::Vorn
{
namespace
{
// The knobs' arc: from 226 to 494 degrees clockwise from twelve o'clock.
constexpr float rotaryStartRadians = 3.9444442f;
constexpr float rotaryEndRadians = 8.621926f;
} // namespace

void applySliderFeel (pluginCore::ParameterSlider& slider)
{
    slider.setNumDecimalPlacesToDisplay (2);
    slider.setRotaryParameters (rotaryStartRadians, rotaryEndRadians, true);
    slider.setMouseDragSensitivity (125);
    slider.setRepaintsOnMouseActivity (true);
    slider.animator.attachTo (&slider);
}
} // namespace bv::Vorn
