#pragma once

#include "shared/editor/ParameterSlider.h"

namespace bv::Vorn
{
/** What every knob, fader and captioned slider of the panel shares: two decimals, the knobs' arc
    (open at the bottom; a linear slider draws no angles but keeps the knobs' drag feel), the drag
    sensitivity, repaints on mouse activity and the hover animator on the slider itself. */
void applySliderFeel (pluginCore::ParameterSlider& slider);
} // namespace bv::Vorn
