// The embedded icons: each one loads as a closed, filled outline with tight bounds, and a rendering
// has ink where the drawing has it and none in its holes and gaps.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "IconData.h"

#include <cmath>
#include <queue>
#include <vector>

namespace
{
struct Probe
{
    // Fractions of the fitted image's width and height; alphaAt truncates them to pixel indices
    // and clamps them to the last pixel, so 1.0 reads the last column or row.
    float x, y;   // within the icon's bounds, 0..1
    bool ink;
    // Printed with the probe's coordinates when its expectation fails.
    const char* where;
};

// One icon's data, the aspect range its bounds must fall in, and the probes its renderings must
// answer; each entry of iconCases becomes a separate instance of every EmbeddedIcon test.
struct IconCase
{
    const char* name;
    const char* data;
    int size;
    // Inclusive limits on the loaded path's bounds, e.g. the Record's 0.95 to 1.05 asks for a
    // nearly square drawing.
    float minAspect, maxAspect;   // width / height
    std::vector<Probe> probes;
};

// Lets GoogleTest print a failing case by its name instead of the struct's raw bytes.
void PrintTo (const IconCase& c, std::ostream* os) { *os << c.name; }

juce::Path load (const char* data, int size)
{
    juce::Path path;
    path.loadPathFromData (data, (size_t) size);
    return path;
}

/** White on transparent; the bounds fill the image exactly, so probes address the drawing. */
juce::Image renderFitted (const juce::Path& path, int height)
{
    const auto bounds = path.getBounds();
    // The width follows the bounds' aspect, so stretchToFit scales both axes by the same factor:
    // bounds 30 by 10 at height 200 give a 600 by 200 image. Bounds of zero height would divide by
    // zero here.
    const auto width = juce::roundToInt ((float) height * bounds.getWidth() / bounds.getHeight());
    // The final true clears the image, so pixels the fill does not reach keep alpha 0 and every
    // alpha read later is the path's coverage.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // Maps the path's bounds onto the whole image, so probe fractions measure positions within the
    // drawing's own bounds, not the path's coordinate space.
    g.fillPath (path, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                          .getTransformToFit (bounds, image.getBounds().toFloat()));
    return image;
}

int alphaAt (const juce::Image& image, float x, float y)
{
    // In a 600-pixel-wide image, x = 0.5 reads column 300 and x = 1.0 is clamped to column 599.
    return image.getPixelAt (juce::jlimit (0, image.getWidth() - 1, (int) (x * (float) image.getWidth())),
                             juce::jlimit (0, image.getHeight() - 1, (int) (y * (float) image.getHeight())))
        .getAlpha();
}

/** Pieces of ink that touch neither side by side nor corner to corner. */
int countInkPieces (const juce::Image& image)
{
    // Counts eight-connected groups of pixels with alpha at least 128 by a breadth-first flood
    // fill from each unseen ink pixel, scanning in row-major order.
    const int w = image.getWidth(), h = image.getHeight();
    // One flag per pixel at index y * w + x; a pixel is marked when it is queued, not when it is
    // popped, so no pixel enters the queue twice.
    std::vector<bool> seen ((size_t) (w * h), false);
    auto isInk = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() >= 128; };
    int pieces = 0;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (seen[(size_t) (y * w + x)] || ! isInk (x, y))
                continue;

            // An ink pixel not yet seen starts a new piece; the flood marks every pixel joined to
            // it, so the scan skips them afterwards.
            ++pieces;
            std::queue<juce::Point<int>> open;
            open.push ({ x, y });
            seen[(size_t) (y * w + x)] = true;

            while (! open.empty())
            {
                const auto p = open.front();
                open.pop();

                // All nine offsets are tried; the centre is already seen and so is skipped, and
                // the diagonal offsets join pieces that touch only at a corner.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = p.x + dx, ny = p.y + dy;

                        // The range checks come before indexing seen or reading a pixel, so pieces
                        // at the image's edges stay in bounds.
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && ! seen[(size_t) (ny * w + nx)] && isInk (nx, ny))
                        {
                            seen[(size_t) (ny * w + nx)] = true;
                            open.push ({ nx, ny });
                        }
                    }
            }
        }

    return pieces;
}

/** Runs of ink along one row. */
std::vector<juce::Range<int>> inkRunsInRow (const juce::Image& image, int y)
{
    // Half-open column ranges with alpha at least 128, from left to right: ink at columns 3, 4 and
    // 7 gives [3, 5) and [7, 8).
    std::vector<juce::Range<int>> runs;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (image.getPixelAt (x, y).getAlpha() < 128)
            continue;

        // A pixel right after the last run's end extends that run; any gap starts a new one.
        if (! runs.empty() && runs.back().getEnd() == x)
            runs.back().setEnd (x + 1);
        else
            runs.push_back ({ x, x + 1 });
    }

    return runs;
}

// The table is a function-local static, built once on the first call, which the suite's
// instantiation makes.
const std::vector<IconCase>& iconCases()
{
    using namespace IconData;

    // Each icon's probes must hold at 200 and at 28 pixels high. The Record's highlight probe lies
    // on a circle of radius 0.34 about the centre at angle 1.1 pi; with y growing downward that is
    // about (0.18, 0.39), left of the centre and slightly above it.
    static const std::vector<IconCase> cases {
        { "Logo", Logo_path, Logo_pathSize, 2.2f, 4.0f,
          { { 0.015f, 0.5f, true, "ring, left" }, { 0.17f, 0.2f, false, "inside the ring, above the signal" },
            { 0.12f, 0.78f, false, "inside the ring, beside the dip" }, { 0.1725f, 0.74f, true, "bottom of the dip" },
            { 0.376f, 0.5f, false, "between mark and name" } } },
        { "Wordmark", Wordmark_path, Wordmark_pathSize, 3.0f, 6.0f,
          { { 0.02f, 0.5f, true, "stem of the B" } } },
        { "Undo", Undo_path, Undo_pathSize, 0.8f, 1.3f,
          { { 0.04f, 0.28f, true, "arrow head's tip at the left" }, { 0.65f, 0.5f, false, "inside the turn" },
            { 0.97f, 0.6f, true, "the turn at the right" }, { 0.05f, 0.95f, false, "below the head" },
            { 0.97f, 0.03f, false, "top right corner" } } },
        { "Redo", Redo_path, Redo_pathSize, 0.8f, 1.3f,
          { { 0.96f, 0.28f, true, "arrow head's tip at the right" }, { 0.35f, 0.5f, false, "inside the turn" },
            { 0.03f, 0.6f, true, "the turn at the left" } } },
        { "Chevron", Chevron_path, Chevron_pathSize, 0.4f, 0.75f,
          { { 0.92f, 0.5f, true, "tip, in the right half" }, { 0.97f, 0.05f, false, "top right corner" },
            { 0.97f, 0.95f, false, "bottom right corner" }, { 0.12f, 0.5f, false, "open left side" },
            { 0.12f, 0.06f, true, "upper arm's end" }, { 0.12f, 0.94f, true, "lower arm's end" } } },
        { "Padlock", Padlock_path, Padlock_pathSize, 0.6f, 0.9f,
          { { 0.5f, 0.75f, true, "body" }, { 0.1f, 0.9f, true, "body, lower left" },
            { 0.5f, 0.3f, false, "inside the shackle" }, { 0.5f, 0.04f, true, "top of the shackle" },
            { 0.03f, 0.05f, false, "beside the shackle" } } },
        { "Record", Record_path, Record_pathSize, 0.95f, 1.05f,
          { { 0.5f, 0.5f, false, "centre hole" }, { 0.5f, 0.4f, true, "label" },
            { 0.5f, 0.32f, false, "ring round the label" }, { 0.23f, 0.5f, true, "grooves" },
            { 0.5f + 0.34f * std::cos (1.1f * juce::MathConstants<float>::pi),
              0.5f + 0.34f * std::sin (1.1f * juce::MathConstants<float>::pi), false, "highlight" },
            { 0.93f, 0.93f, true, "tone arm's pivot" }, { 0.97f, 0.03f, false, "top right corner" } } },
        { "Cassette", Cassette_path, Cassette_pathSize, 1.4f, 1.8f,
          { { 0.5f, 0.1f, true, "body above the window" }, { 0.3f, 0.42f, true, "left hub" },
            { 0.7f, 0.42f, true, "right hub" }, { 0.22f, 0.42f, false, "left reel" },
            { 0.5f, 0.42f, false, "window between the reels" }, { 0.5f, 0.8f, false, "trapezoid" },
            { 0.5f, 0.96f, true, "edge below the trapezoid" } } },
        { "Bars", Bars_path, Bars_pathSize, 0.8f, 1.1f,
          { { 0.43f, 0.04f, true, "top of the tallest bar" }, { 0.5f, 0.04f, false, "beside the tallest bar" } } },
        { "Envelope", Envelope_path, Envelope_pathSize, 1.1f, 1.7f,
          { { 0.04f, 0.92f, true, "flat start" }, { 0.26f, 0.04f, true, "peak" },
            { 0.34f, 0.8f, false, "under the peak" }, { 0.75f, 0.3f, false, "above the decay" },
            { 0.97f, 0.92f, true, "end of the decay on the baseline" }, { 0.97f, 0.05f, false, "top right corner" } } },
    };

    return cases;
}

class EmbeddedIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P (EmbeddedIcon, LoadsAsClosedNonZeroOutlineOfSensibleShape)
{
    const auto& icon = GetParam();
    const auto path = load (icon.data, icon.size);

    // ASSERT rather than EXPECT, because an empty path has no bounds for the checks that follow.
    ASSERT_FALSE (path.isEmpty());
    EXPECT_TRUE (path.isUsingNonZeroWinding());

    const auto bounds = path.getBounds();
    // Non-finite coordinates would make the aspect and renderFitted's width meaningless, so the
    // test stops here.
    ASSERT_TRUE (std::isfinite (bounds.getX()) && std::isfinite (bounds.getY())
                 && std::isfinite (bounds.getRight()) && std::isfinite (bounds.getBottom()));
    ASSERT_GT (bounds.getWidth(), 0.0f);
    ASSERT_GT (bounds.getHeight(), 0.0f);

    // Width over height: bounds of 300 by 100 give 3.0, the lowest value the Wordmark's range
    // accepts.
    const auto aspect = bounds.getWidth() / bounds.getHeight();
    EXPECT_GE (aspect, icon.minAspect);
    EXPECT_LE (aspect, icon.maxAspect);

    // Every outline is closed: a drop shadow or a stroke of the outline follows the filled shape.
    juce::Path::Iterator it (path);
    // open is true from a startNewSubPath until the next closePath; outlines counts the outlines
    // started, for the failure message.
    bool open = false;
    int outlines = 0;

    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
        {
            // This runs before outlines is incremented, so the message gives the number of the
            // unclosed outline, counting from one.
            EXPECT_FALSE (open) << "outline " << outlines << " is not closed";
            open = true;
            ++outlines;
        }
        else if (it.elementType == juce::Path::Iterator::closePath)
        {
            open = false;
        }
    }

    // The loop checks an outline only when the next one starts, so the last outline needs this
    // separate check.
    EXPECT_FALSE (open) << "the last outline is not closed";
}

TEST_P (EmbeddedIcon, HasInkWhereTheDrawingHasItAndNoneInItsHoles)
{
    const auto& icon = GetParam();
    // At 200 pixels high the Wordmark's aspect range gives an image 600 to 1200 columns wide.
    const auto image = renderFitted (load (icon.data, icon.size), 200);

    for (const auto& probe : icon.probes)
    {
        const auto alpha = alphaAt (image, probe.x, probe.y);

        // No alpha between 64 and 191 passes either check, so a probe that lands on an
        // anti-aliased edge fails.
        if (probe.ink)
            EXPECT_GE (alpha, 192) << probe.where << " at (" << probe.x << ", " << probe.y << ")";
        else
            EXPECT_LE (alpha, 63) << probe.where << " at (" << probe.x << ", " << probe.y << ")";
    }
}

TEST_P (EmbeddedIcon, BoundsAreTightAroundTheInk)
{
    // A stray point outside the drawing would shrink the icon in its button and push it off centre.
    const auto& icon = GetParam();
    const auto image = renderFitted (load (icon.data, icon.size), 200);
    const int w = image.getWidth(), h = image.getHeight();

    // Returns the highest alpha among count pixels from (x0, y0), stepping by (dx, dy); with one
    // step zero it scans a row or a column.
    auto maxAlpha = [&] (int x0, int y0, int dx, int dy, int count)
    {
        int result = 0;

        for (int i = 0; i < count; ++i)
            result = juce::jmax (result, (int) image.getPixelAt (x0 + i * dx, y0 + i * dy).getAlpha());

        return result;
    };

    // A sharp corner on an edge covers little of the edge's pixels; a stray point leaves them bare.
    EXPECT_GE (maxAlpha (0, 0, 1, 0, w), 32) << "top edge";
    // Because the bounds fill the image exactly, the last row and the last column are where the
    // drawing's bottom and right extremes land.
    EXPECT_GE (maxAlpha (0, h - 1, 1, 0, w), 32) << "bottom edge";
    EXPECT_GE (maxAlpha (0, 0, 0, 1, h), 32) << "left edge";
    EXPECT_GE (maxAlpha (w - 1, 0, 0, 1, h), 32) << "right edge";
}

TEST_P (EmbeddedIcon, StaysLegibleAtButtonSize)
{
    // At the size of a small button every hole the large drawing has must still be open: the
    // number of pieces of ink and the probes' answers stay the same down to 28 pixels.
    const auto& icon = GetParam();
    const auto path = load (icon.data, icon.size);
    // The small rendering is scaled by 28/200, so a gap 7 pixels wide in the large one shrinks to
    // about one pixel.
    const auto large = renderFitted (path, 200), small = renderFitted (path, 28);

    for (const auto& probe : icon.probes)
    {
        const auto alpha = alphaAt (small, probe.x, probe.y);

        // At 28 pixels the probes are judged only by which side of 128 they fall on, not by the
        // wider 192 and 63 limits.
        if (probe.ink)
            EXPECT_GE (alpha, 128) << probe.where;
        else
            EXPECT_LT (alpha, 128) << probe.where;
    }

    // A change in the piece count means strokes merged across a gap, or broke apart, at the small
    // size.
    EXPECT_EQ (countInkPieces (small), countInkPieces (large));
}

// Each instance is named after its icon, e.g. Icons/EmbeddedIcon.StaysLegibleAtButtonSize/Logo.
INSTANTIATE_TEST_SUITE_P (Icons, EmbeddedIcon, ::testing::ValuesIn (iconCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (EmbeddedIcons, RedoIsTheMirrorImageOfUndo)
{
    const auto undo = renderFitted (load (IconData::Undo_path, IconData::Undo_pathSize), 120);
    const auto redo = renderFitted (load (IconData::Redo_path, IconData::Redo_pathSize), 120);
    // Equal bounds make column x of one image match column width - 1 - x of the other in the
    // mirrored comparison.
    ASSERT_EQ (undo.getBounds(), redo.getBounds());

    int differing = 0;

    // Counts pixels whose alpha differs by more than 32 from the mirrored pixel of the other
    // image, so small anti-aliasing differences pass.
    for (int y = 0; y < undo.getHeight(); ++y)
        for (int x = 0; x < undo.getWidth(); ++x)
            if (std::abs ((int) undo.getPixelAt (x, y).getAlpha()
                          - (int) redo.getPixelAt (undo.getWidth() - 1 - x, y).getAlpha()) > 32)
                ++differing;

    EXPECT_EQ (differing, 0);
}

TEST (EmbeddedIcons, WordmarkAndLogoSpellTheirNames)
{
    // Every letter is drawn: BELVIK's six letters, and the logo's mark beside V, O, R and N.
    const auto wordmark = renderFitted (load (IconData::Wordmark_path, IconData::Wordmark_pathSize), 120);
    const auto logo = renderFitted (load (IconData::Logo_path, IconData::Logo_pathSize), 120);
    // Each letter must render as a single eight-connected piece at 120 pixels high, and no two
    // letters may touch.
    EXPECT_EQ (countInkPieces (wordmark), 6);
    EXPECT_EQ (countInkPieces (logo), 5);
}

TEST (EmbeddedIcons, BarsAreEightOfDifferentHeightsOnOneBaseline)
{
    const auto image = renderFitted (load (IconData::Bars_path, IconData::Bars_pathSize), 200);
    // Row height - 3 lies near the bottom; eight separate runs there mean eight bars whose feet do
    // not touch.
    const auto runs = inkRunsInRow (image, image.getHeight() - 3);
    ASSERT_EQ (runs.size(), 8u);

    std::vector<int> tops;

    for (const auto& run : runs)
    {
        // Each bar is followed up and down its middle column, starting from the scanned row.
        const int x = run.getStart() + run.getLength() / 2;
        int y = image.getHeight() - 3;

        // Climbs while the pixel above is ink, so y ends at the bar's top row, or at 0 if the ink
        // reaches the image's top.
        while (y > 0 && image.getPixelAt (x, y - 1).getAlpha() >= 128)
            --y;

        tops.push_back (y);

        int bottom = image.getHeight() - 3;

        // Descends toward the last row; a bar that reaches row height - 2 or lower counts as
        // standing on the baseline.
        while (bottom < image.getHeight() - 1 && image.getPixelAt (x, bottom + 1).getAlpha() >= 128)
            ++bottom;

        EXPECT_GE (bottom, image.getHeight() - 2) << "bar at x = " << x << " stops above the baseline";
    }

    // Only neighbouring bars are compared: each adjacent pair must differ by more than 10 of 200
    // pixels, while bars further apart may have equal heights.
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_GT (std::abs (tops[i] - tops[i - 1]), 10) << "bars " << i - 1 << " and " << i;
}

TEST (EmbeddedIcons, ChevronTurnedByHalfATurnPointsLeft)
{
    // The presets bar's previous button shows the chevron rotated by pi.
    auto path = load (IconData::Chevron_path, IconData::Chevron_pathSize);
    // Rotating by pi about the origin negates both coordinates; renderFitted then fits the new
    // bounds, so the shift this causes does not matter.
    path.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    const auto image = renderFitted (path, 200);
    // Mirroring the fractions, the tip probed at 0.92 in the unrotated icon lands at 0.08, and the
    // open side at 0.12 lands at 0.88.
    EXPECT_GE (alphaAt (image, 0.08f, 0.5f), 192);
    EXPECT_LE (alphaAt (image, 0.88f, 0.5f), 63);
}
} // namespace
