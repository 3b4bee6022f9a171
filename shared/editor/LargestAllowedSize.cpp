/*
 * Clamps the size into the constrainer's limits. Under a fixed ratio, it then shortens whichever
 * side is too long and raises any side left below its minimum, setting the other side from the
 * ratio.
 */
#include "LargestAllowedSize.h"

namespace bv::pluginCore
{
juce::Rectangle<int> getLargestAllowedSizeWithin (const juce::ComponentBoundsConstrainer* constrainer, int width, int height)
{
    if (constrainer == nullptr)
        return { width, height };

    const auto minW = constrainer->getMinimumWidth(), maxW = constrainer->getMaximumWidth();
    const auto minH = constrainer->getMinimumHeight(), maxH = constrainer->getMaximumHeight();
    const auto ratio = constrainer->getFixedAspectRatio();

    // jmax keeps the range valid when a maximum lies below its minimum.
    auto w = juce::jlimit (minW, juce::jmax (minW, maxW), width);
    auto h = juce::jlimit (minH, juce::jmax (minH, maxH), height);

    if (ratio <= 0.0 || w == juce::roundToInt (h * ratio) || h == juce::roundToInt (w / ratio))
        return { w, h };

    // The side too long for the other gives way; rounding never makes it longer than it was.
    if (w > h * ratio)
        w = juce::roundToInt (h * ratio);
    else
        h = juce::roundToInt (w / ratio);

    if (w < minW)
    {
        w = minW;
        h = juce::roundToInt (w / ratio);
    }

    if (h < minH)
    {
        h = minH;
        w = juce::roundToInt (h * ratio);
    }

    return { w, h };
}
} // namespace bv::pluginCore
