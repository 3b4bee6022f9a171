// The product look's knobs, linear sliders, slider layouts, corner resizer and resizable frame,
// sampled from drawn images; and the panel's value texts inside their controls at the editor's sizes.
#include "LookImages.h"
#include "LookMouse.h"
#include "ProcessorHarness.h"
#include "VornLookFixture.h"

#include "effect/editor/MainComponent.h"
#include "shared/editor/AnimatedComponent.h"

#include <cmath>
#include <memory>
#include <tuple>

using bv::Vorn::VornLookAndFeel;
using namespace vorn::test;

namespace
{
constexpr float knobStart = 3.9444442f, knobEnd = 8.621926f;
constexpr juce::uint32 panelColour = 0xff3a3a3a, thumb = 0xffffcad2, track = 0xff585858;

// A knob of 126 x 126 at (0, 0): ring between radius 51.24 and 61 around (63, 63), its centre line
// at radius 56.12, caps 9.76 pixels square.
constexpr float knobCentre = 63.0f, centreLine = 56.12f, ringThickness = 9.76f;

juce::Point<int> onRing (float angle, float radius = centreLine)
{
    return juce::Point<float> (knobCentre + radius * std::sin (angle), knobCentre - radius * std::cos (angle)).roundToInt();
}

// The angle a distance along the centre line away from another angle.
float along (float angle, float distance)
{
    return angle + distance / centreLine;
}

juce::Image drawKnob (VornLookAndFeel& lf, juce::Slider& slider, float proportion, juce::uint32 background,
                      const juce::String& name)
{
    auto image = blankImage (126, 126);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (background));
        lf.drawRotarySlider (g, 0, 0, 126, 126, proportion, knobStart, knobEnd, slider);
    }
    savePngIfAsked (image.rescaled (378, 378, juce::Graphics::lowResamplingQuality), name);
    return image;
}

struct KnobPanel : public ::testing::Test
{
    KnobPanel()
    {
        panel.setSize (400, 300);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setBounds (10, 10, 126, 126);
        panel.addAndMakeVisible (knob);
        window = std::make_unique<look::ShownPanel> (panel);
    }

    ScopedVornLook look;
    juce::Component panel;
    juce::Slider knob;
    std::unique_ptr<look::ShownPanel> window;
};
} // namespace

//==============================================================================
struct KnobCase
{
    const char* name;
    float proportion;
    float thumbAngle;  // a point on the ring expected in the thumb colour
    float trackAngle;  // a point on the ring expected in the track colour
};

void PrintTo (const KnobCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnobValues : public KnobPanel, public ::testing::WithParamInterface<KnobCase>
{
};

TEST_P (KnobValues, ArcCapsAndRing)
{
    const auto& c = GetParam();
    const auto image = drawKnob (look.lf, knob, c.proportion, panelColour, juce::String ("knob-") + c.name);

    const auto thumbPoint = onRing (c.thumbAngle);
    const auto trackPoint = onRing (c.trackAngle);
    EXPECT_PIXEL (image, thumbPoint.x, thumbPoint.y, thumb);
    EXPECT_PIXEL (image, trackPoint.x, trackPoint.y, track);

    // The ring is a full circle: its bottom, outside the knob's travel, is track.
    EXPECT_PIXEL (image, 63, 63 + 56, track);
    // Inside the ring and outside it the panel shows (the shadow aside).
    EXPECT_PIXEL (image, 63, 63, panelColour);
    EXPECT_PIXEL (image, 63 + 45, 63, panelColour);
}

namespace
{
constexpr float toHalf = knobStart + 0.5f * (knobEnd - knobStart);
constexpr float quarterCap = ringThickness / 4.0f;
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Table, KnobValues,
    ::testing::Values (
        // The arc from the start to the value; beyond, the track.
        KnobCase { "half", 0.5f, along (knobStart, 30.0f), along (toHalf, 30.0f) },
        // The start cap reaches half a cap behind the arc's start, the end cap half a cap past the value.
        KnobCase { "halfStartCap", 0.5f, along (knobStart, -quarterCap), along (knobStart, -2.0f * ringThickness) },
        KnobCase { "halfEndCap", 0.5f, along (toHalf, quarterCap), along (toHalf, 1.5f * ringThickness) },
        // At the minimum the two caps meet at the start: a small rounded square.
        KnobCase { "minimum", 0.0f, along (knobStart, quarterCap), along (knobStart, 1.5f * ringThickness) },
        KnobCase { "minimumBehind", 0.0f, along (knobStart, -quarterCap), along (knobStart, -1.5f * ringThickness) },
        KnobCase { "maximum", 1.0f, along (knobEnd, -30.0f), along (knobEnd, 1.5f * ringThickness) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (KnobPanel, ShadowFallsRightAndDown)
{
    const auto image = drawKnob (look.lf, knob, 0.5f, 0x00000000, "knob-shadow");

    // Outer edge at radius 61: the rows and columns just past it.
    EXPECT_GT (image.getPixelAt (64, 125).getAlpha(), 0x08);
    EXPECT_EQ (image.getPixelAt (64, 125).getRed(), 0);
    EXPECT_GT (image.getPixelAt (125, 64).getAlpha(), image.getPixelAt (0, 64).getAlpha());
    EXPECT_GT (image.getPixelAt (64, 125).getAlpha(), image.getPixelAt (64, 0).getAlpha());
}

TEST_F (KnobPanel, DisabledKnobIsHalfTransparentAndDarker)
{
    knob.setEnabled (false);
    const auto image = drawKnob (look.lf, knob, 0.5f, panelColour, "knob-disabled");

    // The half-transparent ring lies over its own shadow (alpha 0x1a, right under it).
    const auto background = juce::Colour (panelColour).overlaidWith (juce::Colour (0x1a000000));
    const auto ring = background.overlaidWith (juce::Colour (track).withAlpha ((juce::uint8) 0x80));
    const auto value = ring.overlaidWith (juce::Colour (thumb).darker (0.4f).withAlpha ((juce::uint8) 0x80));

    const auto arc = onRing (along (knobStart, 30.0f));
    const auto rest = onRing (along (toHalf, 30.0f));
    EXPECT_PIXEL_NEAR (image, arc.x, arc.y, value.getARGB(), 2);
    EXPECT_PIXEL_NEAR (image, rest.x, rest.y, ring.getARGB(), 2);

    // No shadow offset: the shadow spreads evenly around the ring.
    const auto onTransparent = drawKnob (look.lf, knob, 0.5f, 0x00000000, "knob-disabled-shadow");
    EXPECT_NEAR ((int) onTransparent.getPixelAt (63, 125).getAlpha(), (int) onTransparent.getPixelAt (63, 0).getAlpha(), 1);
    EXPECT_NEAR ((int) onTransparent.getPixelAt (125, 63).getAlpha(), (int) onTransparent.getPixelAt (0, 63).getAlpha(), 1);

    // No hover reaction.
    look::moveTo (knob, { 63.0f, 63.0f });
    const auto hovered = drawKnob (look.lf, knob, 0.5f, panelColour, "knob-disabled-over");
    EXPECT_PIXEL_NEAR (hovered, rest.x, rest.y, ring.getARGB(), 2);
}

TEST_F (KnobPanel, DimmedKnobDrawsHalfCaps)
{
    // A section switched off dims its knobs' thumbs to half alpha: the caps then cover only what
    // lies outside the arc, so no pixel gets the translucent colour twice.
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (thumb).withAlpha ((juce::uint8) 0x80));
    const auto image = drawKnob (look.lf, knob, 0.5f, panelColour, "knob-dimmed");

    const auto once = juce::Colour (track).overlaidWith (juce::Colour (thumb).withAlpha ((juce::uint8) 0x80));

    for (auto angle : { along (knobStart, quarterCap), along (knobStart, -quarterCap), along (toHalf, -quarterCap),
                        along (toHalf, quarterCap), along (knobStart, 30.0f) })
    {
        const auto p = onRing (angle);
        EXPECT_PIXEL_NEAR (image, p.x, p.y, once.getARGB(), 2);
    }
}

TEST_F (KnobPanel, HoverBrightensAndFadesTheRest)
{
    look::moveTo (knob, { 63.0f, 63.0f });
    ASSERT_TRUE (knob.isMouseOverOrDragging (true));

    // Over (no animator, so fully): the value colour brightened by 0.06, the track by 0.15.
    const auto half = drawKnob (look.lf, knob, 0.5f, panelColour, "knob-over-half");
    const auto arc = onRing (along (knobStart, 30.0f));
    EXPECT_PIXEL (half, arc.x, arc.y, 0xffffcdd4);

    // The unused part fades from the track colour at the end towards the panel at the value.
    const auto nearEnd = onRing (along (knobEnd, -3.0f));
    const auto nearValue = onRing (along (toHalf, 1.5f * ringThickness));
    EXPECT_PIXEL_NEAR (half, nearEnd.x, nearEnd.y, 0xff6d6d6d, 3);
    EXPECT_LT (half.getPixelAt (nearValue.x, nearValue.y).getRed(), 0x6d - 8);
    EXPECT_GT (half.getPixelAt (nearValue.x, nearValue.y).getRed(), 0x53);

    // At the maximum there is nothing left to fade: a solid ring.
    const auto full = drawKnob (look.lf, knob, 1.0f, panelColour, "knob-over-full");
    EXPECT_PIXEL (full, 63, 63 + 56, 0xff6d6d6d);
    EXPECT_PIXEL (full, 63 - 56, 63, 0xffffcdd4);
}

TEST_F (KnobPanel, CenteredArcStartsAtTheReturnValue)
{
    knob.setRange (0.0, 100.0);
    knob.setDoubleClickReturnValue (true, 75.0);
    const auto startOfArc = knobStart + 0.75f * (knobEnd - knobStart);
    const auto between = onRing (knobStart + 0.5f * (knobEnd - knobStart));
    const auto inArc = onRing (startOfArc + 0.1f);

    const auto plain = drawKnob (look.lf, knob, 1.0f, panelColour, "knob-uncentered");
    EXPECT_PIXEL (plain, between.x, between.y, thumb);

    knob.getProperties().set ("centered", true);
    const auto centered = drawKnob (look.lf, knob, 1.0f, panelColour, "knob-centered");
    EXPECT_PIXEL (centered, between.x, between.y, track);
    EXPECT_PIXEL (centered, inArc.x, inArc.y, thumb);

    // Without a return value the property does nothing.
    knob.setDoubleClickReturnValue (false, 75.0);
    EXPECT_PIXEL (drawKnob (look.lf, knob, 1.0f, panelColour, "knob-centered-no-return"), between.x, between.y, thumb);
}

TEST_F (KnobPanel, DegenerateSizesDrawNothing)
{
    for (auto size : { 0, 1, 4 })
    {
        auto image = blankImage (8, 8);
        {
            juce::Graphics g (image);
            look.lf.drawRotarySlider (g, 2, 2, size, size, 0.5f, knobStart, knobEnd, knob);
        }
        EXPECT_EQ (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0) << size;
    }

    // Five pixels make a knob one pixel across: drawn, and nothing outside it.
    auto image = blankImage (9, 9);
    {
        juce::Graphics g (image);
        look.lf.drawRotarySlider (g, 2, 2, 5, 5, 0.5f, knobStart, knobEnd, knob);
    }
    EXPECT_GT (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

//==============================================================================
namespace
{
juce::Image drawLinear (VornLookAndFeel& lf, juce::Slider& slider, juce::Rectangle<int> area, float pos, float minPos,
                        float maxPos, const juce::String& name)
{
    auto image = blankImage (area.getRight() + 4, area.getBottom() + 4);
    {
        juce::Graphics g (image);
        lf.drawLinearSlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), pos, minPos, maxPos,
                             slider.getSliderStyle(), slider);
    }
    savePngIfAsked (image.rescaled (image.getWidth() * 4, image.getHeight() * 4, juce::Graphics::lowResamplingQuality),
                    name);
    return image;
}

struct LinearPanel : public ::testing::Test
{
    LinearPanel()
    {
        panel.setSize (400, 400);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds (10, 10, 200, 25);
        panel.addAndMakeVisible (slider);
        window = std::make_unique<look::ShownPanel> (panel);
    }

    ScopedVornLook look;
    juce::Component panel;
    juce::Slider slider;
    std::unique_ptr<look::ShownPanel> window;
};
} // namespace

TEST_F (LinearPanel, HorizontalTrackIsTheLowerHalf)
{
    // Height 25: the track spans rows 12 to 24, corner 5; the value fills it to x = 100.
    const auto image = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 100.4f, 0.0f, 0.0f, "linear-horizontal");

    EXPECT_PIXEL (image, 50, 12, thumb);
    EXPECT_PIXEL (image, 50, 24, thumb);
    EXPECT_PIXEL (image, 98, 18, thumb);
    EXPECT_PIXEL (image, 102, 18, track);
    EXPECT_PIXEL (image, 150, 12, track);
    EXPECT_PIXEL (image, 150, 24, track);
    EXPECT_LT (image.getPixelAt (50, 10).getAlpha(), 2);   // above the track: clear
    EXPECT_LT (image.getPixelAt (50, 11).getAlpha(), 0x08); // but for the shadow's blur
    EXPECT_GT (image.getPixelAt (150, 25).getAlpha(), 0);  // below it: the shadow
    EXPECT_EQ (image.getPixelAt (150, 25).getRed(), 0);
    EXPECT_LT (image.getPixelAt (0, 12).getAlpha(), 0x80); // rounded corner

    // No hover dot away from the mouse.
    EXPECT_PIXEL (image, 93, 18, thumb);
}

TEST_F (LinearPanel, HoverDotAtTheEndOfTheFill)
{
    look::moveTo (slider, { 50.0f, 18.0f });
    const auto image = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 100.0f, 0.0f, 0.0f, "linear-horizontal-over");

    // Square of side 13 at the right end of the fill, a dot of 10.4 centred in it, thumb x 0.625.
    EXPECT_PIXEL (image, 93, 18, 0xff9f7e83);
    EXPECT_PIXEL (image, 80, 18, thumb);

    // A fill shorter than 1.8 track heights has no dot.
    const auto shortFill = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 23.0f, 0.0f, 0.0f, "linear-short-over");
    EXPECT_PIXEL (shortFill, 16, 18, thumb);
}

TEST_F (LinearPanel, TwoValueFillAndDots)
{
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);

    const auto away = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 0.0f, 50.0f, 150.0f, "linear-two-value");
    EXPECT_PIXEL (away, 100, 18, thumb);
    EXPECT_PIXEL (away, 45, 18, track);
    EXPECT_PIXEL (away, 155, 18, track);

    // The dot nearer the mouse is darker (x 0.625), the other lighter (x 1/1.3).
    look::moveTo (slider, { 140.0f, 18.0f });
    const auto nearRight = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 0.0f, 50.0f, 150.0f, "linear-two-value-right");
    EXPECT_PIXEL (nearRight, 143, 18, 0xff9f7e83);
    EXPECT_PIXEL (nearRight, 56, 18, 0xffc49ba1);

    look::moveTo (slider, { 60.0f, 18.0f });
    const auto nearLeft = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 0.0f, 50.0f, 150.0f, "linear-two-value-left");
    EXPECT_PIXEL (nearLeft, 143, 18, 0xffc49ba1);
    EXPECT_PIXEL (nearLeft, 56, 18, 0xff9f7e83);

    // Halfway: the right dot counts as the nearer.
    look::moveTo (slider, { 100.0f, 18.0f });
    const auto tie = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 0.0f, 50.0f, 150.0f, "linear-two-value-tie");
    EXPECT_PIXEL (tie, 143, 18, 0xff9f7e83);
}

TEST_F (LinearPanel, TwoValueThumbsThatMeet)
{
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    look::moveTo (slider, { 100.0f, 18.0f });

    // Half a track height wide (6.5), centred on the thumbs; no dots, it is too short. Under the
    // mouse the track is brightened by 0.15.
    const auto image = drawLinear (look.lf, slider, { 0, 0, 200, 25 }, 0.0f, 100.0f, 100.0f, "linear-two-value-meet");
    EXPECT_PIXEL (image, 100, 18, thumb);
    EXPECT_PIXEL (image, 99, 18, thumb);
    EXPECT_PIXEL (image, 95, 18, 0xff6d6d6d);
    EXPECT_PIXEL (image, 105, 18, 0xff6d6d6d);
}

TEST_F (LinearPanel, VerticalTrackNarrowAndCentred)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    slider.setBounds (10, 10, 115, 294);

    // Width 115 with a value box: track 115 / 11 wide around x = 57.5, pixels 52 to 62.
    look::moveTo (slider, { 57.0f, 150.0f });
    const auto image = drawLinear (look.lf, slider, { 0, 0, 115, 294 }, 100.0f, 0.0f, 0.0f, "linear-vertical");
    EXPECT_PIXEL (image, 57, 150, thumb);
    EXPECT_PIXEL (image, 53, 150, thumb);
    EXPECT_PIXEL (image, 61, 150, thumb);
    EXPECT_PIXEL (image, 57, 50, 0xff6d6d6d); // the track, brightened under the mouse
    EXPECT_EQ (image.getPixelAt (50, 150).getAlpha(), 0);
    EXPECT_PIXEL (image, 57, 102, thumb); // no hover dots on vertical sliders

    // Without a value box the track is width / 3.5 wide.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    const auto wide = drawLinear (look.lf, slider, { 0, 0, 115, 294 }, 100.0f, 0.0f, 0.0f, "linear-vertical-wide");
    EXPECT_PIXEL (wide, 44, 150, thumb);
    EXPECT_PIXEL (wide, 70, 150, thumb);
    EXPECT_EQ (wide.getPixelAt (38, 150).getAlpha(), 0);
}

TEST_F (LinearPanel, DegenerateAreasStayInside)
{
    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::LinearVertical, juce::Slider::TwoValueHorizontal })
    {
        slider.setSliderStyle (style);

        for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (0, 25), juce::Point<int> (200, 0),
                           juce::Point<int> (2, 2) })
        {
            auto image = blankImage (220, 40);
            {
                juce::Graphics g (image);
                look.lf.drawLinearSlider (g, 10, 10, size.x, size.y, 10.0f, 10.0f, 10.0f, style, slider);
            }

            // Nothing above or left of the area (the shadow only goes right and down).
            EXPECT_EQ (countPixels (image, { 0, 0, 220, 9 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0)
                << size.x << " x " << size.y;
            EXPECT_EQ (countPixels (image, { 0, 0, 9, 40 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0)
                << size.x << " x " << size.y;
        }
    }
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    juce::Slider::TextEntryBoxPosition position;
    int w, h;
    double widthFactor; // 0: property absent
    juce::Rectangle<int> textBox, sliderBounds;
};

void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliderLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (SliderLayouts, BoxAndSliderBounds)
{
    const auto& c = GetParam();
    VornLookAndFeel lf;
    juce::Slider slider (c.style, c.position);
    slider.setSize (c.w, c.h);

    if (c.widthFactor > 0.0)
        slider.getProperties().set ("textBoxWidthFactor", c.widthFactor);

    const auto layout = lf.getSliderLayout (slider);
    EXPECT_EQ (layout.textBoxBounds, c.textBox);
    EXPECT_EQ (layout.sliderBounds, c.sliderBounds);
}

namespace
{
using S = juce::Slider;
} // namespace

INSTANTIATE_TEST_SUITE_P (
    Table, SliderLayouts,
    ::testing::Values (
        LayoutCase { "captionedSlider", S::LinearHorizontal, S::TextBoxRight, 257, 59, 0, { 167, 0, 90, 30 }, { 2, 25, 253, 25 } },
        LayoutCase { "widerBox", S::LinearHorizontal, S::TextBoxRight, 139, 59, 1.5, { 66, 0, 73, 30 }, { 2, 25, 135, 25 } },
        LayoutCase { "fader", S::LinearVertical, S::TextBoxBelow, 115, 351, 0, { 0, 298, 115, 53 }, { 0, 2, 115, 294 } },
        // The value sits centred inside the knob, whatever position was asked for.
        LayoutCase { "knob", S::RotaryHorizontalVerticalDrag, S::TextBoxBelow, 126, 126, 0, { 12, 47, 101, 32 }, { 0, 0, 126, 126 } },
        LayoutCase { "knobNoBox", S::Rotary, S::NoTextBox, 100, 60, 0, { 10, 22, 80, 15 }, { 0, 0, 100, 60 } },
        LayoutCase { "bar", S::LinearBar, S::TextBoxRight, 100, 30, 0, { 0, 0, 100, 30 }, { 1, 1, 98, 28 } },
        LayoutCase { "barVertical", S::LinearBarVertical, S::TextBoxBelow, 30, 100, 0, { 0, 0, 30, 100 }, { 1, 1, 28, 98 } },
        LayoutCase { "range", S::TwoValueHorizontal, S::NoTextBox, 257, 88, 0, {}, { 2, 35, 253, 40 } },
        LayoutCase { "noBox", S::LinearHorizontal, S::NoTextBox, 200, 40, 0, {}, { 2, -3, 196, 36 } },
        LayoutCase { "boxLeft", S::LinearHorizontal, S::TextBoxLeft, 200, 40, 0, { 0, 0, 70, 20 }, { 2, 17, 196, 16 } },
        LayoutCase { "boxAbove", S::LinearVertical, S::TextBoxAbove, 100, 200, 0, { 0, 0, 100, 30 }, { 0, 32, 100, 166 } },
        LayoutCase { "verticalNoBox", S::LinearVertical, S::NoTextBox, 40, 200, 0, {}, { 0, 2, 40, 196 } },
        LayoutCase { "empty", S::LinearHorizontal, S::TextBoxRight, 0, 0, 0, { 0, 0, 0, 0 }, { 2, 2, 0, 0 } },
        LayoutCase { "onePixel", S::LinearVertical, S::TextBoxBelow, 1, 1, 0, { 0, 1, 1, 0 }, { 0, 2, 1, 0 } },
        LayoutCase { "emptyKnob", S::Rotary, S::TextBoxBelow, 0, 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SliderLayoutInUse, ValueBoxCentredInsideTheKnob)
{
    ScopedVornLook look;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setBounds (0, 0, 126, 126);

    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    ASSERT_NE (box, nullptr);
    EXPECT_NE (dynamic_cast<VornLookAndFeel::SliderLabelComp*> (box), nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (12, 47, 101, 32));
    EXPECT_EQ (look.lf.getSliderThumbRadius (knob), 1);
}

//==============================================================================
namespace
{
// An editor size and the height its main panel gets there (less the header's 0.15 and the
// footer's 0.08 of the height); a panel of its own, since the test display is smaller than the
// largest editor.
struct EditorSize
{
    int editorWidth, editorHeight, panelHeight;
};

void PrintTo (const EditorSize& c, std::ostream* os)
{
    *os << "editor " << c.editorWidth << " x " << c.editorHeight;
}

class ValueTexts : public ::testing::TestWithParam<EditorSize>
{
};

juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

// The pixels a component shows with a label of its own (a value box) that it does not show with
// the label hidden: the label's text with its soft edge, the box's background being transparent
// or the colour behind it. Calls eachPixel (x, y) for each, in the component's coordinates, and
// returns the smallest rectangle that holds them all.
template <typename PixelFunction>
juce::Rectangle<int> inkOfLabel (juce::Component& component, juce::Label& label, PixelFunction&& eachPixel)
{
    const auto wasVisible = label.isVisible();
    label.setVisible (true);
    const auto withLabel = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    label.setVisible (false);
    const auto without = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    label.setVisible (wasVisible);

    juce::Rectangle<int> ink;

    for (int y = 0; y < withLabel.getHeight(); ++y)
        for (int x = 0; x < withLabel.getWidth(); ++x)
            if (! coloursNear (withLabel.getPixelAt (x, y), without.getPixelAt (x, y).getARGB(), 2))
            {
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
                eachPixel (x, y);
            }

    return ink;
}
} // namespace

// Every value text of the panel, with the widest texts its parameter shows, stays inside its
// control with room to spare: inside a knob's ring, clear of its inner edge by half the ring's
// thickness and by at least three and a half pixels (the ring's soft edge and three clear pixels,
// where half a thin ring would leave the two edges touching); inside a linear slider's track ends
// and its box; inside a fader's column. A text that fits keeps the font of its box.
TEST_P (ValueTexts, StayInsideTheirControls)
{
    const auto& c = GetParam();
    ScopedVornLook look;
    bv::Vorn::VornAudioProcessor processor;
    bv::Vorn::MainComponent panel (processor);
    vorn::test::setParameter (processor, "noiseModeParamID", 2.0f); // Crackling shows the density
    panel.setSize (c.editorWidth, c.panelHeight);
    panel.timerCallback();

    enum Shape
    {
        ring,
        track,
        column
    };

    struct Shown
    {
        bv::pluginCore::PluginSliderControl& control;
        int box; // the range slider's box 0 or 1; -1 for the slider's own
        Shape shape;
        const char* parameter;
        float value;
        const char* text;
        bool fits; // short enough for the box's own font
    };

    auto& filter = panel.noiseFilterSlider.control;
    const Shown shown[] = {
        { panel.modDepthKnob, -1, ring, "modDepth", 100.0f, "100 %", true },
        { panel.modDepthKnob, -1, ring, "modDepth", 0.0f, "0 %", true },
        { panel.spaceMixKnob, -1, ring, "spaceMix", 100.0f, "100 %", true },
        { panel.noiseGainKnob, -1, ring, "noiseGain", -144.9f, "-144.9 dB", false },
        { panel.noiseGainKnob, -1, ring, "noiseGain", -88.8f, "-88.8 dB", false },
        { panel.noiseGainKnob, -1, ring, "noiseGain", -25.0f, "-25.0 dB", false },
        { panel.noiseGainKnob, -1, ring, "noiseGain", -145.0f, "-inf dB", true },
        { panel.lowCutKnob, -1, ring, "lowCut", 3000.0f, "3000 Hz", false },
        { panel.lowCutKnob, -1, ring, "lowCut", 2888.0f, "2888 Hz", false },
        { panel.lowCutKnob, -1, ring, "lowCut", 10.0f, "10 Hz", true },
        { panel.hiCutKnob, -1, ring, "hiCut", 8000.0f, "8000 Hz", false },
        { panel.hiCutKnob, -1, ring, "hiCut", 20000.0f, "20000 Hz", false },
        { panel.hiCutKnob, -1, ring, "hiCut", 18888.0f, "18888 Hz", false },
        { panel.driveKnob, -1, ring, "drive", 100.0f, "100 %", true },
        { panel.modSpeedSlider.control, -1, track, "modSpeed", 0.0f, "0.00 Hz", true },
        { panel.modSpeedSlider.control, -1, track, "modSpeed", 10.0f, "10.00 Hz", false },
        { panel.modWaveSlider.control, -1, track, "modWave", 100.0f, "100 %", true },
        { panel.spaceSizeSlider.control, -1, track, "spaceSize", 100.0f, "100 %", true },
        { panel.spaceWidthSlider.control, -1, track, "width", 100.0f, "100 %", true },
        { panel.noiseDensitySlider.control, -1, track, "noiseDensityParamID", 100.0f, "100 %", true },
        { filter, 0, track, "noiseLowCut", 20000.0f, "20000 Hz", false },
        { filter, 0, track, "noiseLowCut", 8000.0f, "8000 Hz", false },
        { filter, 1, track, "noiseHiCut", 20000.0f, "20000 Hz", false },
        { filter, 1, track, "noiseHiCut", 18888.0f, "18888 Hz", false },
        { panel.dryFader, -1, column, "dry", -59.9f, "-59.9 dB", true },
        { panel.dryFader, -1, column, "dry", -60.0f, "-inf dB", true },
        { panel.wetFader, -1, column, "wet", -48.8f, "-48.8 dB", true },
        { panel.wetFader, -1, column, "wet", 12.0f, "12.0 dB", true },
    };

    for (const auto& s : shown)
    {
        SCOPED_TRACE (juce::String (s.parameter) + " " + s.text);
        vorn::test::setParameter (processor, s.parameter, s.value);
        s.control.applyPendingChanges();

        auto& slider = *s.control.slider;
        auto* box = s.box < 0 ? valueBoxOf (slider) : s.control.valueBoxes[s.box];
        ASSERT_NE (box, nullptr);
        ASSERT_EQ (box->getText(), s.text);

        const auto sliderArea = slider.getBounds().toFloat();
        const auto boxArea = s.control.getLocalArea (box, box->getLocalBounds());
        int pixels = 0;
        float farthest = 0.0f; // from the knob's centre, to a pixel's far side

        const auto ink = inkOfLabel (s.control, *box, [&] (int x, int y)
        {
            ++pixels;
            const auto distance = sliderArea.getCentre().getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f });
            farthest = juce::jmax (farthest, distance + 0.5f);
        });

        EXPECT_GT (pixels, 10) << "the text is drawn";
        EXPECT_TRUE (boxArea.contains (ink)) << "box " << boxArea.toString() << ", ink " << ink.toString();

        if (s.shape == ring)
        {
            // The ring as drawn: diameter D = min (w, h) - 4 centred in the slider, thickness 0.08 D.
            const auto d = juce::jmin (sliderArea.getWidth(), sliderArea.getHeight()) - 4.0f;
            const auto innerRadius = 0.42f * d, thickness = 0.08f * d;
            EXPECT_LE (farthest, innerRadius - juce::jmax (0.5f * thickness, 3.5f)) << "inner radius " << innerRadius;
        }
        else if (s.shape == track)
        {
            // The track's ends, as the slider lays out its area: the text stays a pixel inside them.
            const auto trackArea = look.lf.getSliderLayout (slider).sliderBounds + slider.getPosition();
            const auto where = "track " + trackArea.toString() + ", ink " + ink.toString();
            EXPECT_GE (ink.getX(), trackArea.getX() + 1) << where;
            EXPECT_LE (ink.getRight(), trackArea.getRight() - 1) << where;
        }
        else
        {
            // A twentieth of the column on either side, at least three pixels.
            const auto margin = juce::jmax (0.05f * sliderArea.getWidth(), 3.0f);
            EXPECT_GE ((float) ink.getX(), sliderArea.getX() + margin) << "ink " << ink.toString();
            EXPECT_LE ((float) ink.getRight(), sliderArea.getRight() - margin) << "ink " << ink.toString();
        }

        if (s.fits)
        {
            EXPECT_FLOAT_EQ (look.lf.getLabelFont (*box).getHeight(),
                             look.lf.bv::pluginCore::LookAndFeel::getLabelFont (*box).getHeight());
        }
    }

    // The whole panel with every value shown (the captions narrowed as the mouse over each slider
    // would leave them), some of the values at their widest, to look at.
    for (const auto& [parameter, value] : { std::pair ("modSpeed", 0.0f), std::pair ("noiseGain", -144.9f),
                                            std::pair ("lowCut", 3000.0f), std::pair ("hiCut", 8000.0f),
                                            std::pair ("noiseLowCut", 8000.0f), std::pair ("dry", -59.9f) })
        vorn::test::setParameter (processor, parameter, value);

    for (auto* s : { &panel.modSpeedSlider, &panel.modWaveSlider, &panel.spaceSizeSlider, &panel.spaceWidthSlider,
                     &panel.noiseDensitySlider, &panel.noiseFilterSlider })
    {
        s->caption.setSize (s->getWidth() / 2, s->caption.getHeight());

        for (auto* box : s->control.valueBoxes)
            box->setVisible (true);

        s->control.applyPendingChanges();
    }

    for (auto* knob : { &panel.noiseGainKnob, &panel.lowCutKnob, &panel.hiCutKnob, &panel.dryFader })
        knob->applyPendingChanges();

    savePngIfAsked (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f),
                    "value-texts-" + juce::String (c.editorWidth));
}

INSTANTIATE_TEST_SUITE_P (EditorSizes, ValueTexts,
                          ::testing::Values (EditorSize { 460, 200, 154 }, EditorSize { 560, 243, 188 },
                                             EditorSize { 700, 304, 235 }, EditorSize { 1050, 457, 353 },
                                             EditorSize { 1600, 696, 537 }, EditorSize { 2300, 1000, 770 }));

//==============================================================================
TEST (CornerResizer, ThreeDots)
{
    VornLookAndFeel lf;

    for (const bool over : { false, true })
    {
        auto image = blankImage (20, 20);
        {
            juce::Graphics g (image);
            lf.drawCornerResizer (g, 20, 20, over, false);
        }
        savePngIfAsked (image.rescaled (160, 160, juce::Graphics::lowResamplingQuality),
                        over ? "resizer-over" : "resizer");

        // Diameter 4 at (10, 10), (10, 0) and (0, 10): the track colour darker, or brighter under the mouse.
        const auto colour = over ? 0xff737373u : 0xff494949u;
        EXPECT_PIXEL (image, 12, 12, colour);
        EXPECT_PIXEL (image, 12, 2, colour);
        EXPECT_PIXEL (image, 2, 12, colour);
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (16, 16).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (12, 7).getAlpha(), 0);
    }
}

TEST (ResizableFrame, OutlineOnlyInTheBorder)
{
    VornLookAndFeel lf;

    auto empty = blankImage (50, 40);
    {
        juce::Graphics g (empty);
        lf.drawResizableFrame (g, 50, 40, {});
    }
    EXPECT_EQ (countPixels (empty, empty.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);

    auto framed = blankImage (50, 40);
    {
        juce::Graphics g (framed);
        lf.drawResizableFrame (g, 50, 40, juce::BorderSize<int> (4));
    }
    savePngIfAsked (framed.rescaled (200, 160, juce::Graphics::lowResamplingQuality), "resizable-frame");

    // The panel colour contrasted by 0.2, along the edge; the inside untouched.
    const auto edge = lf.backgroundColour.contrasting (0.2f).getARGB();
    EXPECT_PIXEL (framed, 0, 20, edge);
    EXPECT_PIXEL (framed, 25, 39, edge);
    EXPECT_EQ (countPixels (framed, { 4, 4, 42, 32 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

// The framework lays this frame over a menu shown inside a parent component, right after the
// menu's background; the menu keeps no frame, while a resizable window's frame stays.
TEST (ResizableFrame, NoneOverAMenu)
{
    VornLookAndFeel lf;
    const auto edge = lf.backgroundColour.contrasting (0.2f).getARGB();
    const juce::BorderSize<int> menuBorder (lf.getPopupMenuBorderSize());

    auto menu = blankImage (50, 40);
    {
        juce::Graphics g (menu);
        lf.drawPopupMenuBackground (g, 50, 40);
        lf.drawResizableFrame (g, 50, 40, menuBorder);
    }
    EXPECT_EQ (countPixels (menu, menu.getBounds(), [edge] (juce::Colour c) { return coloursNear (c, edge, 8); }), 0);

    // With the menu still open: a window of another size, and one of the menu's size with a
    // window's border.
    for (const auto& [w, h, border] :
         { std::tuple (300, 200, menuBorder), std::tuple (50, 40, juce::BorderSize<int> (4)) })
    {
        auto window = blankImage (w, h);
        {
            juce::Graphics g (window);
            lf.drawResizableFrame (g, w, h, border);
        }
        EXPECT_PIXEL (window, 0, h / 2, edge);
    }
}

//==============================================================================
TEST (AnimatedKnob, TrackBrightensWithTheHoverProgress)
{
    ScopedVornLook look;
    juce::Component panel;
    panel.setSize (300, 200);
    bv::pluginCore::AnimatedComponent<juce::Slider> knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setBounds (10, 10, 126, 126);
    panel.addAndMakeVisible (knob);
    knob.animator.attachTo (&knob);
    look::ScopedDesktopWindow window (panel);
    look::moveAway (panel);

    // Away from the mouse the animator says 0 whatever the pointer: the plain track.
    EXPECT_PIXEL (drawKnob (look.lf, knob, 1.0f, panelColour, "knob-animated-idle"), 63, 63 + 56, track);

    look::moveTo (knob, { 63.0f, 63.0f });

    // Track 58 brightened by 0.15 x progress: 58, 5c, 63, 68, 6d.
    const juce::uint32 rings[] = { 0xff585858, 0xff5e5e5e, 0xff636363, 0xff686868, 0xff6d6d6d };

    for (int tick = 0; tick < 5; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_PIXEL (drawKnob (look.lf, knob, 1.0f, panelColour, "knob-animated-" + juce::String (tick)), 63, 63 + 56,
                      rings[tick]);
        knob.animator.timerCallback();
    }

    look::moveAway (panel);
}
