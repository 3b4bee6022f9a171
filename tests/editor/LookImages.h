#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::test
{
/** Writes the image as <name>.png into the folder named by VORN_TEST_PNG_DIR, when that is set,
    so the drawings the tests probe can be looked at. Does nothing otherwise. */
inline void savePngIfAsked (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VORN_TEST_PNG_DIR", {});

    if (folder.isEmpty() || ! image.isValid())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();

    if (auto out = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *out);
}

/** The brightest green channel in a region. */
inline int brightestGreen (const juce::Image& image, juce::Rectangle<int> area)
{
    int brightest = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getGreen());

    return brightest;
}
} // namespace vorn::test

namespace vorn::test
{
/** The component drawn over a plain background, at a scale, as the editor's panel would show it. */
inline juce::Image drawOver (juce::Component& c, juce::Colour background, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace vorn::test

namespace vorn::test
{
/** The smallest rectangle that holds every pixel of a region that passes a test (the ink of a
    text, a mark); empty when none does. */
template <typename IsInk>
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, IsInk&& isInk)
{
    juce::Rectangle<int> ink;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (image.getPixelAt (x, y)))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return ink;
}
} // namespace vorn::test
