#pragma once

// What the product look's tests share: the look made the default look-and-feel for the scope of a
// test (as the product editor does), and pixel comparisons.
#include <gtest/gtest.h>

#include "ScopedDefaultLook.h"

#include "effect/editor/VornLookAndFeel.h"

namespace vorn::test
{
/** The product look, made the default look-and-feel for the scope of a test (value boxes included),
    as in the product editor. */
using ScopedVornLook = ScopedDefaultLook<bv::Vorn::VornLookAndFeel>;

/** The product look when it is the process's default look-and-feel, else nullptr. */
inline bv::Vorn::VornLookAndFeel* defaultVornLook()
{
    return dynamic_cast<bv::Vorn::VornLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
}

/** Whether two colours agree on every channel within a tolerance (antialiasing and the blending of
    translucent layers round differently by a step or two). */
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 1)
{
    const juce::Colour expected (expectedArgb);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

#define EXPECT_PIXEL(image, x, y, argb) EXPECT_TRUE (::vorn::test::coloursNear ((image).getPixelAt (x, y), argb)) \
                                            << "at (" << (x) << ", " << (y) << ")"
#define EXPECT_PIXEL_NEAR(image, x, y, argb, tolerance) \
    EXPECT_TRUE (::vorn::test::coloursNear ((image).getPixelAt (x, y), argb, tolerance)) << "at (" << (x) << ", " << (y) << ")"

/** Counts the pixels of a region that pass a test. */
template <typename Predicate>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate&& predicate)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;

    return count;
}

/** An empty transparent image to draw into. */
inline juce::Image blankImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, juce::jmax (w, 1), juce::jmax (h, 1), true);
}
} // namespace vorn::test
