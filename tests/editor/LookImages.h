#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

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

/** The runs of neighbouring columns of a region that hold ink, from left to right: the marks of a
    line of text, where its letters do not touch. */
template <typename IsInk>
std::vector<juce::Range<int>> inkColumnRuns (const juce::Image& image, juce::Rectangle<int> area, IsInk&& isInk)
{
    std::vector<juce::Range<int>> runs;
    area = area.getIntersection (image.getBounds());

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        if (inkBounds (image, { x, area.getY(), 1, area.getHeight() }, isInk).isEmpty())
            continue;

        if (! runs.empty() && runs.back().getEnd() == x)
            runs.back().setEnd (x + 1);
        else
            runs.emplace_back (x, x + 1);
    }

    return runs;
}

/** Whether the line of text in a region ends in an ellipsis: its last three marks are dots, no
    wider and no higher than a third of the line's ink, in its lower half. */
template <typename IsInk>
bool endsInDots (const juce::Image& image, juce::Rectangle<int> area, IsInk&& isInk)
{
    const auto line = inkBounds (image, area, isInk);
    const auto runs = inkColumnRuns (image, area, isInk);

    if (runs.size() < 4)
        return false;

    for (auto i = runs.size() - 3; i < runs.size(); ++i)
    {
        const auto dot = inkBounds (image, { runs[i].getStart(), area.getY(), runs[i].getLength(), area.getHeight() }, isInk);

        if (3 * dot.getWidth() > line.getHeight() || 3 * dot.getHeight() > line.getHeight() || dot.getY() < line.getCentreY())
            return false;
    }

    return true;
}

/** The number of pixels in which two pictures of the same size differ. */
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}
} // namespace vorn::test
