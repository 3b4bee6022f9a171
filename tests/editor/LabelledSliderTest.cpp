// The captioned slider: the caption over its upper part, the value shown only while the mouse is
// over the slider, the hover fade, and the colours the panel sets.
#include "EditorWaits.h"
#include "LookImages.h"
#include "LookMouse.h"
#include "MessageLoop.h"
#include "VornLookFixture.h"

#include "effect/editor/LabelledSlider.h"
#include "effect/processor/VornAudioProcessor.h"

#include <memory>

using bv::Vorn::LabelledSlider;
using namespace vorn::test;

namespace
{
struct LabelledSliderPanel : public ::testing::Test
{
    LabelledSliderPanel()
    {
        panel.setSize (600, 300);
        window = std::make_unique<look::ShownPanel> (panel);
    }

    LabelledSlider& addSlider (const juce::String& id, const juce::String& caption, juce::Rectangle<int> bounds)
    {
        sliders.push_back (std::make_unique<LabelledSlider> (processor, id, caption));
        return place (*sliders.back(), bounds);
    }

    LabelledSlider& addRange (juce::Rectangle<int> bounds)
    {
        sliders.push_back (std::make_unique<LabelledSlider> (processor, juce::StringArray ("noiseLowCut", "noiseHiCut"),
                                                             "Filter"));
        return place (*sliders.back(), bounds);
    }

    LabelledSlider& place (LabelledSlider& s, juce::Rectangle<int> bounds)
    {
        s.setBounds (bounds);
        panel.addAndMakeVisible (s);
        return s;
    }

    // The slider as the panel shows it: the caption's part above the top edge is clipped away.
    juce::Image draw (LabelledSlider& s, const juce::String& name)
    {
        auto image = panel.createComponentSnapshot (s.getBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
        savePngIfAsked (image.rescaled (image.getWidth() * 3, image.getHeight() * 3, juce::Graphics::lowResamplingQuality),
                        name);
        return image;
    }

    juce::Label* sliderValueBox (LabelledSlider& s)
    {
        for (auto* child : s.control.slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    ScopedVornLook look;
    bv::Vorn::VornAudioProcessor processor;
    juce::Component panel;
    std::vector<std::unique_ptr<LabelledSlider>> sliders;
    std::unique_ptr<look::ShownPanel> window;
};

int lightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (juce::Colour c) { return c.getGreen() > 0x90; });
}

/** Whether a value box of the slider shows with the caption clear of its right three quarters,
    where the number sits (the density's wider box starts a few pixels under the narrowed caption). */
bool valueShows (LabelledSlider& s, juce::Label& box)
{
    const auto boxArea = s.getLocalArea (&box, box.getLocalBounds());
    return box.isShowing() && ! s.caption.getBounds().intersects (boxArea.withTrimmedLeft (boxArea.getWidth() / 4));
}
} // namespace

TEST_F (LabelledSliderPanel, CaptionOverTheUpperPart)
{
    auto& speed = addSlider ("modSpeed", "Speed", { 20, 20, 257, 59 });

    EXPECT_EQ (speed.control.getBounds(), juce::Rectangle<int> (0, 0, 257, 59));
    EXPECT_EQ (speed.caption.getBounds(), juce::Rectangle<int> (0, -8, 257, 41));
    EXPECT_EQ (speed.caption.getText(), juce::String ("Speed"));
    EXPECT_TRUE (speed.caption.isVisible());

    // The control's slider with its value box at the right, where the layout puts it.
    auto* box = sliderValueBox (speed);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (167, 0, 90, 30));
    EXPECT_EQ (speed.control.slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (speed.control.slider->getMouseDragSensitivity(), 125);

    // A range slider 88 high: caption 41 (from 41.07) at y = -8.
    auto& filter = addRange ({ 20, 100, 257, 88 });
    EXPECT_EQ (filter.caption.getBounds(), juce::Rectangle<int> (0, -8, 257, 41));
    EXPECT_EQ (filter.control.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (filter.control.slider->getSliderStyle(), juce::Slider::TwoValueHorizontal);

    // Degenerate sizes keep non-negative bounds.
    speed.setSize (0, 0);
    EXPECT_EQ (speed.caption.getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    speed.setSize (1, 1);
    EXPECT_EQ (speed.caption.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
}

TEST_F (LabelledSliderPanel, ValueShowsOnlyWhileTheMouseIsOverTheSlider)
{
    auto& speed = addSlider ("modSpeed", "Speed", { 20, 20, 257, 59 });
    const juce::Rectangle<int> valueArea (170, 0, 87, 30);

    // Idle: the caption hides the value box.
    const auto idle = draw (speed, "labelled-idle");
    EXPECT_EQ (lightPixels (idle, valueArea), 0);
    EXPECT_GT (lightPixels (idle, { 0, 0, 80, 33 }), 10); // the caption text

    // Over the slider's track: the caption takes the left half and the value shows.
    look::moveTo (*speed.control.slider, { 60.0f, 50.0f });
    EXPECT_EQ (speed.caption.getWidth(), 128);
    EXPECT_EQ (speed.caption.getX(), 0);
    EXPECT_EQ (speed.caption.getHeight(), 41);
    const auto hovered = draw (speed, "labelled-hovered");
    EXPECT_GT (lightPixels (hovered, valueArea), 10);

    // Onto the slider's own value box: the value stays, so the box can take a click.
    auto* box = sliderValueBox (speed);
    ASSERT_NE (box, nullptr);
    look::moveTo (*box, { 40.0f, 25.0f });
    EXPECT_EQ (speed.caption.getWidth(), 128);
    EXPECT_GT (lightPixels (draw (speed, "labelled-over-box"), valueArea), 10);

    // Away altogether.
    look::moveAway (panel);
    EXPECT_EQ (speed.caption.getWidth(), 257);
    EXPECT_EQ (lightPixels (draw (speed, "labelled-left"), valueArea), 0);
}

TEST_F (LabelledSliderPanel, CaptionEventsChangeNothing)
{
    auto& speed = addSlider ("modSpeed", "Speed", { 20, 20, 257, 59 });

    look::moveTo (speed.caption, { 40.0f, 20.0f });
    EXPECT_EQ (speed.caption.getWidth(), 257);

    look::moveTo (*speed.control.slider, { 60.0f, 50.0f });
    ASSERT_EQ (speed.caption.getWidth(), 128);
    look::moveTo (speed.caption, { 40.0f, 20.0f });
    // Leaving the slider for the caption is the slider's exit; the caption itself adds nothing.
    EXPECT_EQ (speed.caption.getWidth(), 257);
    look::moveTo (speed.caption, { 60.0f, 20.0f });
    EXPECT_EQ (speed.caption.getWidth(), 257);
}

TEST_F (LabelledSliderPanel, RangeSliderShowsItsTwoBoxesOnHover)
{
    auto& filter = addRange ({ 20, 20, 257, 88 });
    ASSERT_EQ (filter.control.valueBoxes.size(), 2);
    EXPECT_FALSE (filter.control.valueBoxes[0]->isVisible());
    EXPECT_FALSE (filter.control.valueBoxes[1]->isVisible());

    look::moveTo (*filter.control.slider, { 128.0f, 45.0f });
    EXPECT_TRUE (filter.control.valueBoxes[0]->isVisible());
    EXPECT_TRUE (filter.control.valueBoxes[1]->isVisible());
    EXPECT_EQ (filter.caption.getWidth(), 128);

    // From the slider onto a box, across the seam between the boxes and onto the other one: both
    // stay shown.
    auto& minBox = *filter.control.valueBoxes[0];
    auto& maxBox = *filter.control.valueBoxes[1];
    look::moveTo (maxBox, { 20.0f, 10.0f });
    look::moveTo (filter, { 128.0f, 70.0f });
    look::moveTo (minBox, { 100.0f, 10.0f });
    EXPECT_TRUE (minBox.isVisible());
    EXPECT_TRUE (maxBox.isVisible());
    EXPECT_EQ (filter.caption.getWidth(), 128);

    // Off the boxes and out of the slider: both go.
    look::moveTo (filter, { 60.0f, 100.0f });
    EXPECT_FALSE (minBox.isVisible());
    EXPECT_FALSE (maxBox.isVisible());
    EXPECT_EQ (filter.caption.getWidth(), 257);

    // The boxes' place alone does not bring them back: the hover starts on the slider.
    look::moveTo (filter, { 60.0f, 75.0f });
    EXPECT_FALSE (minBox.isVisible());
}

TEST_F (LabelledSliderPanel, HoverFadesTheTrackIn)
{
    auto& size = addSlider ("spaceSize", "Size", { 20, 20, 257, 59 });
    auto& slider = *size.control.slider;

    // Slider bounds (2, 25, 253, 25): the track is rows 37 to 49; the value is 0, so all track.
    look::moveTo (slider, { 200.0f, 44.0f });

    const juce::uint32 track[] = { 0xff585858, 0xff5e5e5e, 0xff636363, 0xff686868, 0xff6d6d6d };

    for (int tick = 0; tick < 5; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_PIXEL (draw (size, "labelled-fade-" + juce::String (tick)), 200, 44, track[tick]);
        slider.animator.timerCallback();
    }
}

TEST_F (LabelledSliderPanel, PanelColoursReachCaptionAndSlider)
{
    auto& wave = addSlider ("modWave", "Wave", { 20, 20, 257, 59 });

    // Opaque in the panel colour from the start.
    EXPECT_EQ (wave.caption.findColour (juce::Label::backgroundColourId), look.lf.backgroundColour);
    EXPECT_EQ (wave.caption.findColour (juce::Label::textColourId).getARGB(), 0xffffcad2u);

    // Dimming the section dims caption text, thumb and track together.
    const auto dimThumb = juce::Colour (0x80ffcad2), dimTrack = juce::Colour (0x80585858);
    wave.setColour (juce::Slider::thumbColourId, dimThumb);
    wave.setColour (juce::Slider::trackColourId, dimTrack);
    wave.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);

    EXPECT_EQ (wave.caption.findColour (juce::Label::textColourId), dimThumb);
    EXPECT_EQ (wave.control.findColour (juce::Slider::thumbColourId), dimThumb);
    EXPECT_EQ (wave.control.findColour (juce::Slider::trackColourId), dimTrack);
    EXPECT_EQ (wave.control.slider->findColour (juce::Slider::thumbColourId), dimThumb);
    // The value box's text colour is not passed on.
    EXPECT_NE (wave.control.findColour (juce::Slider::textBoxTextColourId, false), juce::Colours::red);

    // Drawn: the track at half alpha over the panel.
    const auto image = draw (wave, "labelled-dimmed");
    const auto expected = look.lf.backgroundColour.overlaidWith (juce::Colour (0x1a000000)).overlaidWith (dimTrack);
    EXPECT_PIXEL_NEAR (image, 200, 44, expected.getARGB(), 3);
}

TEST_F (LabelledSliderPanel, EmptyCaptionStillCoversTheValue)
{
    auto& density = addSlider ("noiseDensityParamID", "", { 20, 20, 139, 59 });
    density.control.slider->getProperties().set ("textBoxWidthFactor", 1.5);
    density.control.slider->resized();

    auto* box = sliderValueBox (density);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (66, 0, 73, 30));

    const auto image = draw (density, "labelled-empty-caption");
    EXPECT_EQ (lightPixels (image, { 0, 0, 139, 32 }), 0);
    EXPECT_PIXEL (image, 100, 15, look.lf.backgroundColour.getARGB());
}

namespace
{
/** A value box of a captioned slider, and a text typed into it. */
struct TypedIntoABox
{
    const char* name;
    std::vector<const char*> parameterIds; // one, or the Filter's two
    int width;
    double boxWidthFactor;                 // the panel widens the density's box
    int box;                               // which of the Filter's boxes
    const char* typed;
    const char* editedId;
    float expected;
};

void PrintTo (const TypedIntoABox& c, std::ostream* os)
{
    *os << c.name;
}

class CaptionedValueBox : public LabelledSliderPanel, public ::testing::WithParamInterface<TypedIntoABox>
{
protected:
    LabelledSlider& addFromParam()
    {
        const auto& c = GetParam();

        if (c.parameterIds.size() == 2)
            return addRange ({ 20, 20, c.width, 88 });

        auto& s = addSlider (c.parameterIds[0], "Caption", { 20, 20, c.width, 59 });
        s.control.slider->getProperties().set ("textBoxWidthFactor", c.boxWidthFactor);
        s.control.slider->resized();
        return s;
    }

    juce::Label& boxOf (LabelledSlider& s)
    {
        if (GetParam().parameterIds.size() == 2)
            return *s.control.valueBoxes[GetParam().box];

        return *sliderValueBox (s);
    }

    float value (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_P (CaptionedValueBox, ReachedFromTheTrackItTakesATypedValue)
{
    const auto& c = GetParam();
    auto& s = addFromParam();
    auto& box = boxOf (s);
    const auto boxArea = s.getLocalArea (&box, box.getLocalBounds());
    const juce::Point<float> onBox (boxArea.toFloat().getCentreX(), boxArea.toFloat().getCentreY());
    const juce::Point<float> onTrack (onBox.x, 45.0f);

    // From the track onto the box in small steps: the box shows all the way, clear of the caption.
    look::moveTo (s, onTrack);

    for (int step = 0; step <= 6; ++step)
    {
        SCOPED_TRACE (step);
        look::moveTo (s, onTrack + (onBox - onTrack) * ((float) step / 6.0f));
        EXPECT_TRUE (valueShows (s, box));
    }

    look::click (s, onBox);
    ASSERT_TRUE (box.isBeingEdited());

    look::type (s, c.typed);
    look::pressKey (s, juce::KeyPress::returnKey);
    // The editor reports the key through a posted message; the Filter's values reach its thumbs
    // and boxes on the message thread's next passes.
    pumpMessageLoopUntil ([&box] { return ! box.isBeingEdited(); }, "the value box to close");
    pumpUntilUpdatersPolled();

    EXPECT_FALSE (box.isBeingEdited());
    EXPECT_NEAR (value (c.editedId), c.expected, 1.0e-3f);

    // The pointer is still on the box: the new value shows there.
    EXPECT_TRUE (valueShows (s, box));
    look::moveAway (panel);
}

INSTANTIATE_TEST_SUITE_P (
    Table, CaptionedValueBox,
    ::testing::Values (TypedIntoABox { "Speed", { "modSpeed" }, 257, 1.0, 0, "3.5", "modSpeed", 3.5f },
                       TypedIntoABox { "Wave", { "modWave" }, 257, 1.0, 0, "40", "modWave", 40.0f },
                       TypedIntoABox { "Size", { "spaceSize" }, 248, 1.0, 0, "25 %", "spaceSize", 25.0f },
                       TypedIntoABox { "Width", { "width" }, 248, 1.0, 0, "60", "width", 60.0f },
                       TypedIntoABox { "Density", { "noiseDensityParamID" }, 139, 1.5, 0, "80", "noiseDensityParamID", 80.0f },
                       TypedIntoABox { "FilterLow", { "noiseLowCut", "noiseHiCut" }, 257, 1.0, 0, "250", "noiseLowCut", 250.0f },
                       TypedIntoABox { "FilterHigh", { "noiseLowCut", "noiseHiCut" }, 257, 1.0, 1, "5000 Hz", "noiseHiCut", 5000.0f }),
    [] (const ::testing::TestParamInfo<TypedIntoABox>& row) { return std::string (row.param.name); });

TEST_F (LabelledSliderPanel, TheValueStaysWhileItsBoxIsEditedAndGoesWhenEditingEnds)
{
    auto& speed = addSlider ("modSpeed", "Speed", { 20, 20, 257, 59 });
    auto& filter = addRange ({ 20, 100, 257, 88 });
    const juce::Rectangle<int> valueArea (170, 0, 87, 30);

    struct Case
    {
        LabelledSlider& slider;
        juce::Label& box;
    };

    for (auto c : { Case { speed, *sliderValueBox (speed) }, Case { filter, *filter.control.valueBoxes[1] } })
    {
        const auto onBox = c.slider.getLocalArea (&c.box, c.box.getLocalBounds()).toFloat().getCentre();
        look::moveTo (c.slider, { onBox.x, 45.0f });
        look::click (c.slider, onBox);
        ASSERT_TRUE (c.box.isBeingEdited());

        // The pointer leaves while the box is edited: the value stays.
        look::moveAway (panel);
        handlePostedMessages();
        EXPECT_TRUE (valueShows (c.slider, c.box));

        // Editing ends with the pointer away: the caption covers the value again.
        look::pressKey (c.slider, juce::KeyPress::escapeKey);
        pumpMessageLoopUntil ([&c] { return ! c.box.isBeingEdited(); }, "the value box to close");
        EXPECT_FALSE (c.box.isBeingEdited());
        EXPECT_FALSE (valueShows (c.slider, c.box));
    }

    EXPECT_EQ (lightPixels (draw (speed, "labelled-after-editing"), valueArea), 0);
}
