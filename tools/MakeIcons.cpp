// Draws the editor's icons and writes each as framework path data (juce::Path::writePathToStream),
// which the editor reads back with juce::Path::loadPathFromData. Run by the build; the files are
// embedded as the IconData resources.
//   vorn_make_icons <output folder> [--preview <png folder>]
//
// Every icon is one filled shape under the non-zero winding rule: solid parts run clockwise, holes
// anticlockwise and lie wholly inside a solid part, so the holes show when the path is filled and a
// drop shadow made from the outline has the same holes. Coordinates are arbitrary (the buttons scale
// the paths into their boxes, keeping the aspect ratio); the bounds are the drawing's own, so an
// icon fills its box.
#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include "FontData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
using juce::Path;
using juce::Point;
using juce::PathStrokeType;

constexpr float pi = juce::MathConstants<float>::pi;

//==================================================================================================
// Shape helpers

/** Twice the signed area of the path's outlines; positive when they run clockwise on screen. */
float signedArea (const Path& path)
{
    double sum = 0.0;
    juce::PathFlatteningIterator it (path, {}, 0.01f);
    Point<float> subPathStart, last;

    auto closeOff = [&] { sum += (double) last.x * subPathStart.y - (double) subPathStart.x * last.y; };

    while (it.next())
    {
        if (it.subPathIndex == 0)
        {
            closeOff();
            subPathStart = { it.x1, it.y1 };
        }

        sum += (double) it.x1 * it.y2 - (double) it.x2 * it.y1;
        last = { it.x2, it.y2 };
    }

    closeOff();
    return (float) sum;
}

/** The same outlines, each run in the other direction. */
Path reversed (const Path& path)
{
    struct Segment
    {
        Path::Iterator::PathElementType type;
        Point<float> c1, c2, end;
    };

    Path result;
    std::vector<Segment> segments;
    Point<float> start;
    bool closed = false;

    auto flush = [&]
    {
        if (segments.empty())
            return;

        result.startNewSubPath (segments.back().end);

        for (auto i = (int) segments.size(); --i >= 0;)
        {
            const auto& s = segments[(size_t) i];
            const auto from = i > 0 ? segments[(size_t) i - 1].end : start;

            if (s.type == Path::Iterator::quadraticTo)   result.quadraticTo (s.c1, from);
            else if (s.type == Path::Iterator::cubicTo)  result.cubicTo (s.c2, s.c1, from);
            else                                         result.lineTo (from);
        }

        if (closed)
            result.closeSubPath();

        segments.clear();
        closed = false;
    };

    Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case Path::Iterator::startNewSubPath:
                flush();
                start = { it.x1, it.y1 };
                break;
            case Path::Iterator::lineTo:
                segments.push_back ({ it.elementType, {}, {}, { it.x1, it.y1 } });
                break;
            case Path::Iterator::quadraticTo:
                segments.push_back ({ it.elementType, { it.x1, it.y1 }, {}, { it.x2, it.y2 } });
                break;
            case Path::Iterator::cubicTo:
                segments.push_back ({ it.elementType, { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } });
                break;
            case Path::Iterator::closePath:
                closed = true;
                break;
        }
    }

    flush();
    return result;
}

/** The bounds of what a fill covers (Path::getBounds also counts the curves' control points). */
juce::Rectangle<float> inkBounds (const Path& path)
{
    float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
    juce::PathFlatteningIterator it (path, {}, 0.005f);

    while (it.next())
    {
        left = juce::jmin (left, it.x1, it.x2);
        right = juce::jmax (right, it.x1, it.x2);
        top = juce::jmin (top, it.y1, it.y2);
        bottom = juce::jmax (bottom, it.y1, it.y2);
    }

    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

/** The button fits an icon into its box by Path::getBounds, which counts control points: a curve
    whose control points reach past the ink (a round cap at a slant, say) would shrink the icon and
    push it off centre. Such curves are replaced by short lines along them; the others stay. */
Path withTightBounds (const Path& path)
{
    const auto ink = inkBounds (path).expanded (0.001f);
    Path result;
    Point<float> current, start;

    auto fitsInk = [&] (std::initializer_list<Point<float>> controlPoints)
    {
        return std::all_of (controlPoints.begin(), controlPoints.end(), [&] (auto p) { return ink.contains (p); });
    };

    auto appendAsLines = [&] (const Path& curve)
    {
        juce::PathFlatteningIterator flat (curve, {}, 0.02f);

        while (flat.next())
            result.lineTo (flat.x2, flat.y2);
    };

    Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case Path::Iterator::startNewSubPath:
                start = current = { it.x1, it.y1 };
                result.startNewSubPath (current);
                break;
            case Path::Iterator::lineTo:
                current = { it.x1, it.y1 };
                result.lineTo (current);
                break;
            case Path::Iterator::quadraticTo:
                if (fitsInk ({ { it.x1, it.y1 } }))
                {
                    result.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                }
                else
                {
                    Path curve;
                    curve.startNewSubPath (current);
                    curve.quadraticTo (it.x1, it.y1, it.x2, it.y2);
                    appendAsLines (curve);
                }

                current = { it.x2, it.y2 };
                break;
            case Path::Iterator::cubicTo:
                if (fitsInk ({ { it.x1, it.y1 }, { it.x2, it.y2 } }))
                {
                    result.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                }
                else
                {
                    Path curve;
                    curve.startNewSubPath (current);
                    curve.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
                    appendAsLines (curve);
                }

                current = { it.x3, it.y3 };
                break;
            case Path::Iterator::closePath:
                result.closeSubPath();
                current = start;
                break;
        }
    }

    result.setUsingNonZeroWinding (path.isUsingNonZeroWinding());
    return result;
}

/** Appends a shape as filled area: its outlines are turned to run clockwise as a whole, so a shape
    that has holes of its own (a ring, a letter) keeps them. */
void addSolid (Path& icon, const Path& shape)
{
    icon.addPath (signedArea (shape) >= 0.0f ? shape : reversed (shape));
}

/** Appends a shape as a hole: anticlockwise, so it cancels the solid part it lies in. */
void addHole (Path& icon, const Path& shape)
{
    icon.addPath (signedArea (shape) <= 0.0f ? shape : reversed (shape));
}

Path stroked (const Path& centreLine, float thickness,
              PathStrokeType::JointStyle joint = PathStrokeType::curved,
              PathStrokeType::EndCapStyle cap = PathStrokeType::rounded)
{
    Path outline;
    PathStrokeType (thickness, joint, cap).createStrokedPath (outline, centreLine);
    return outline;
}

Path circle (Point<float> centre, float radius)
{
    Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

Path roundedRect (float x, float y, float w, float h, float corner)
{
    Path p;
    p.addRoundedRectangle (x, y, w, h, corner);
    return p;
}

Path polygon (std::initializer_list<Point<float>> points)
{
    Path p;
    p.startNewSubPath (*points.begin());

    for (auto point = points.begin() + 1; point != points.end(); ++point)
        p.lineTo (*point);

    p.closeSubPath();
    return p;
}

/** Text as outlines of the embedded Barlow Bold, its left end of the baseline at (0, 0). */
Path barlowBoldText (const juce::String& text, float height, float extraKerning)
{
    static auto typeface = juce::Typeface::createSystemTypefaceFor (FontData::BarlowBold_ttf,
                                                                   (size_t) FontData::BarlowBold_ttfSize);
    const auto font = juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    Path outlines;
    glyphs.createPath (outlines);
    return outlines;
}

//==================================================================================================
// The icons

/** Product logo: a ring holding a signal that dips into a V, then the name. */
Path logo()
{
    Path icon;
    const Point<float> centre { 50.0f, 50.0f };
    Path ring = circle (centre, 50.0f);
    ring.addPath (reversed (circle (centre, 39.0f)));
    addSolid (icon, ring);

    Path wave;
    wave.startNewSubPath (6.0f, 40.0f);
    wave.lineTo (27.0f, 40.0f);
    wave.lineTo (50.0f, 76.0f);
    wave.lineTo (73.0f, 40.0f);
    wave.lineTo (94.0f, 40.0f);
    addSolid (icon, stroked (wave, 11.0f, PathStrokeType::mitered, PathStrokeType::butt));

    // The name in capitals beside the mark, centred on its height.
    auto name = barlowBoldText ("VORN", 80.0f, 0.04f);
    const auto nameBounds = name.getBounds();
    name.applyTransform (juce::AffineTransform::translation (118.0f - nameBounds.getX(),
                                                             centre.y - nameBounds.getCentreY()));
    addSolid (icon, name);
    return icon;
}

/** The maker's wordmark. */
Path wordmark()
{
    Path icon;
    addSolid (icon, barlowBoldText ("BELVIK", 100.0f, 0.06f));
    return icon;
}

/** A hook-shaped arrow: head pointing left at the top, the shaft turning down and back. */
Path undo()
{
    Path icon;

    Path shaft;
    shaft.startNewSubPath (30.0f, 30.0f);
    shaft.lineTo (62.0f, 30.0f);
    shaft.addCentredArc (62.0f, 58.0f, 28.0f, 28.0f, 0.0f, 0.0f, pi, false);
    shaft.lineTo (40.0f, 86.0f);
    addSolid (icon, stroked (shaft, 13.0f, PathStrokeType::curved, PathStrokeType::rounded));

    // The head's corners are rounded a little, so its tip keeps its weight at small sizes.
    addSolid (icon, polygon ({ { 0.0f, 30.0f }, { 37.0f, 4.0f }, { 37.0f, 56.0f } }).createPathWithRoundedCorners (3.0f));
    return icon;
}

Path redo()
{
    auto icon = undo();
    icon.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f));
    Path result;
    addSolid (result, icon);
    return result;
}

/** Points right; the previous button turns it by half a turn. */
Path chevron()
{
    Path line;
    line.startNewSubPath (0.0f, 0.0f);
    line.lineTo (46.0f, 50.0f);
    line.lineTo (0.0f, 100.0f);

    Path icon;
    addSolid (icon, stroked (line, 18.0f, PathStrokeType::curved, PathStrokeType::rounded));
    return icon;
}

Path padlock()
{
    Path icon;

    Path shackle;
    shackle.startNewSubPath (16.0f, 50.0f);
    shackle.lineTo (16.0f, 32.0f);
    shackle.addCentredArc (40.0f, 32.0f, 24.0f, 24.0f, 0.0f, -0.5f * pi, 0.5f * pi, false);
    shackle.lineTo (64.0f, 50.0f);
    addSolid (icon, stroked (shackle, 11.0f, PathStrokeType::curved, PathStrokeType::butt));

    addSolid (icon, roundedRect (0.0f, 46.0f, 80.0f, 62.0f, 10.0f));
    return icon;
}

/** A disc with a slot cut in over its rim: the slot comes from outside, runs to `end` inside the
    disc, reaches halfWidth to each side of its centre line and has a round end. One outline. */
Path discWithSlot (Point<float> centre, float radius, Point<float> outside, Point<float> end, float halfWidth)
{
    const auto along = (end - outside) / end.getDistanceFrom (outside);
    const Point<float> normal { -along.y, along.x };

    // Where a side of the slot meets the rim.
    auto rimCrossing = [&] (float side)
    {
        const auto p = outside + normal * side;
        const auto d = p - centre;
        const float b = d.x * along.x + d.y * along.y;
        const float c = d.x * d.x + d.y * d.y - radius * radius;
        return p + along * (-b - std::sqrt (b * b - c));
    };

    const auto rimA = rimCrossing (halfWidth), rimB = rimCrossing (-halfWidth);

    // Round the rim the long way from B to A, in along side A, round the end, out along side B.
    const float fromB = centre.getAngleToPoint (rimB);
    const float clockwiseToA = std::fmod (centre.getAngleToPoint (rimA) - fromB + 4.0f * pi, 2.0f * pi);
    const float rimTurn = clockwiseToA > pi ? clockwiseToA : clockwiseToA - 2.0f * pi;

    const float endStart = end.getAngleToPoint (end + normal);
    const float endTurn = std::sin (end.getAngleToPoint (end + along) - endStart) > 0.0f ? pi : -pi;

    Path disc;
    disc.startNewSubPath (rimB);
    disc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromB, fromB + rimTurn, false);
    disc.lineTo (end + normal * halfWidth);
    disc.addCentredArc (end.x, end.y, halfWidth, halfWidth, 0.0f, endStart, endStart + endTurn, false);
    disc.closeSubPath();
    return disc;
}

/** A disc with the label set off by a ring, a centre hole, a highlight on the grooves and a tone
    arm that reaches in over the lower right edge from a pivot in the corner. */
Path record()
{
    const Point<float> centre { 50.0f, 50.0f };
    const Point<float> pivot { 93.0f, 93.0f }, stylus { 80.0f, 64.0f };
    constexpr float armWidth = 7.0f, gap = 5.0f;

    // The arm lies in a slot of the disc, so a gap sets it off from the grooves at any size.
    Path icon;
    addSolid (icon, discWithSlot (centre, 50.0f, pivot, stylus, 0.5f * armWidth + gap));

    Path arm;
    arm.startNewSubPath (pivot);
    arm.lineTo (stylus);
    addSolid (icon, stroked (arm, armWidth));
    addSolid (icon, circle (pivot, 7.0f));

    Path labelRing = circle (centre, 21.0f);
    labelRing.addPath (reversed (circle (centre, 15.0f)));
    addHole (icon, labelRing);
    addHole (icon, circle (centre, 4.5f));

    Path highlight;
    highlight.addCentredArc (centre.x, centre.y, 34.0f, 34.0f, 0.0f, -0.72f * pi, -0.18f * pi, true);
    addHole (icon, stroked (highlight, 4.5f));
    return icon;
}

/** The body with a window over both reels (each reel's hub shows in it) and the trapezoid of the
    head opening near the bottom edge. */
Path cassette()
{
    Path icon;
    addSolid (icon, roundedRect (0.0f, 0.0f, 100.0f, 64.0f, 8.0f));

    // The window: two reel circles joined by a band, as one outline.
    const Point<float> left { 30.0f, 27.0f }, right { 70.0f, 27.0f };
    constexpr float reelRadius = 11.0f, bandHalfHeight = 5.5f;
    const float reach = std::sqrt (reelRadius * reelRadius - bandHalfHeight * bandHalfHeight);

    const Point<float> topLeft { left.x + reach, left.y - bandHalfHeight }, topRight { right.x - reach, right.y - bandHalfHeight };
    const Point<float> bottomRight { right.x - reach, right.y + bandHalfHeight }, bottomLeft { left.x + reach, left.y + bandHalfHeight };

    Path window;
    window.startNewSubPath (topLeft);
    window.lineTo (topRight);
    window.addCentredArc (right.x, right.y, reelRadius, reelRadius, 0.0f, right.getAngleToPoint (topRight),
                          right.getAngleToPoint (bottomRight) + 2.0f * pi, false);
    window.lineTo (bottomLeft);
    window.addCentredArc (left.x, left.y, reelRadius, reelRadius, 0.0f, left.getAngleToPoint (bottomLeft),
                          left.getAngleToPoint (topLeft) + 2.0f * pi, false);
    window.closeSubPath();
    addHole (icon, window);

    addSolid (icon, circle (left, 5.0f));
    addSolid (icon, circle (right, 5.0f));

    addHole (icon, polygon ({ { 24.0f, 57.0f }, { 31.0f, 46.0f }, { 69.0f, 46.0f }, { 76.0f, 57.0f } }));
    return icon;
}

Path bars()
{
    constexpr float heights[] { 44.0f, 78.0f, 58.0f, 100.0f, 36.0f, 70.0f, 90.0f, 50.0f };
    constexpr float width = 7.0f, pitch = 12.0f, baseline = 100.0f;

    Path icon;
    float x = 0.0f;

    for (auto height : heights)
    {
        addSolid (icon, roundedRect (x, baseline - height, width, height, 0.5f * width));
        x += pitch;
    }

    return icon;
}

/** Flat start, fast attack to a peak, fall to a shoulder, long decay to the baseline. */
Path envelope()
{
    Path line;
    line.startNewSubPath (0.0f, 90.0f);
    line.lineTo (14.0f, 90.0f);
    line.lineTo (30.0f, 8.0f);
    line.lineTo (44.0f, 42.0f);
    line.cubicTo (62.0f, 46.0f, 74.0f, 88.0f, 120.0f, 90.0f);

    Path icon;
    addSolid (icon, stroked (line, 11.0f, PathStrokeType::curved, PathStrokeType::rounded));
    return icon;
}

//==================================================================================================

struct Icon
{
    const char* name;
    std::function<Path()> draw;
};

const std::vector<Icon>& allIcons()
{
    static const std::vector<Icon> icons {
        { "Logo", logo },         { "Wordmark", wordmark }, { "Undo", undo },
        { "Redo", redo },         { "Chevron", chevron },   { "Padlock", padlock },
        { "Record", record },     { "Cassette", cassette }, { "Bars", bars },
        { "Envelope", envelope },
    };
    return icons;
}

juce::MemoryBlock pathData (const Path& path)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    path.writePathToStream (out);
    out.flush();
    return block;
}

/** The icon in light grey on the header's dark grey, fitted into a box height pixels high and as
    wide as the icon's aspect ratio asks (at least square). */
juce::Image render (const Path& path, int height)
{
    const auto bounds = path.getBounds();
    const auto width = juce::jmax (height, juce::roundToInt ((float) height * bounds.getWidth() / bounds.getHeight()));

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff373737));
    g.setColour (juce::Colour (0xffd7d7d7));
    g.fillPath (path, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .getTransformToFit (bounds, image.getBounds().toFloat()));
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Each icon at 128 and 24 pixels, and one sheet with all of them: the large drawing, the small
    one blown up four times without smoothing, and the small one as it is. */
bool writePreviews (const juce::File& folder)
{
    constexpr int large = 128, small = 24, zoom = 4, margin = 12;
    std::vector<std::array<juce::Image, 2>> rows;
    int sheetWidth = 0;

    for (const auto& icon : allIcons())
    {
        const auto path = withTightBounds (icon.draw());
        const std::array<juce::Image, 2> images { render (path, large), render (path, small) };

        if (! writePng (images[0], folder.getChildFile (juce::String (icon.name) + "_128.png"))
            || ! writePng (images[1], folder.getChildFile (juce::String (icon.name) + "_24.png")))
            return false;

        sheetWidth = juce::jmax (sheetWidth, images[0].getWidth() + images[1].getWidth() * (zoom + 1) + 4 * margin);
        rows.push_back (images);
    }

    juce::Image sheet (juce::Image::ARGB, sheetWidth, (int) rows.size() * (large + margin) + margin, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    int y = margin;

    for (const auto& images : rows)
    {
        int x = margin;
        g.drawImageAt (images[0], x, y);
        x += images[0].getWidth() + margin;
        g.drawImage (images[1], x, y, images[1].getWidth() * zoom, small * zoom, 0, 0, images[1].getWidth(), small);
        x += images[1].getWidth() * zoom + margin;
        g.drawImageAt (images[1], x, y);
        y += large + margin;
    }

    return writePng (sheet, folder.getChildFile ("Icons.png"));
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--preview"))
    {
        std::cerr << "usage: vorn_make_icons <output folder> [--preview <png folder>]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto preview = argc == 4 ? cwd.getChildFile (juce::String::fromUTF8 (argv[3])) : juce::File();

    if (! output.createDirectory() || (preview != juce::File() && ! preview.createDirectory()))
    {
        std::cerr << "could not create the output folders\n";
        return 1;
    }

    for (const auto& icon : allIcons())
    {
        const auto path = withTightBounds (icon.draw());
        const auto file = output.getChildFile (juce::String (icon.name) + ".path");

        const auto data = pathData (path);

        if (! file.replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    if (preview != juce::File() && ! writePreviews (preview))
    {
        std::cerr << "could not write the previews into " << preview.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
