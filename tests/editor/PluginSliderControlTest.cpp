// The knob, fader and range-slider control: layout, binding both ways, gestures, typed values,
// value boxes fed from other threads and per-thumb tooltips, all driven by real mouse events.
#include "ControlTestSupport.h"
#include "EditorWaits.h"
#include "MessageLoop.h"
#include "MouseDriver.h"

#include "shared/editor/PluginSliderControl.h"

#include <gtest/gtest.h>

#include <thread>

using bv::pluginCore::PluginSliderControl;
using vorn::test::HostSpy;
using vorn::test::MouseDriver;
using vorn::test::SpiedProcessor;
using vorn::test::TestWindow;

namespace
{
// One row of the layout table: the parameter ids and style the control is built with, its caption,
// whether the caption goes above, the size it is given, and the bounds expected for the slider,
// the caption label and the two value boxes. An empty label rectangle skips the label check. An
// empty first box means no value boxes are expected.
struct Layout
{
    // Becomes the suffix of the generated test name through the instantiation's lambda, so it must
    // stay a valid test name: letters, digits and underscores only.
    const char* name;
    juce::StringArray ids;
    juce::Slider::SliderStyle style;
    const char* caption;
    // Stored as the component property "labelAbove" before the size is set.
    bool labelAbove;
    int width, height;
    juce::Rectangle<int> slider, label, box0, box1;
};

// Holds no state of its own; each row builds its own processor and an unparented control, so no
// window or mouse is involved.
class SliderControlLayout : public ::testing::TestWithParam<Layout>
{
};

// One-value controls in a window, with room around them.
struct SliderFixture : ::testing::Test
{
    // Leaves room for the largest control the tests place, a 300x90 range slider at (20, 20).
    SliderFixture() { container.setSize (400, 300); }

    // Binds a control to the fixture's processor and puts it in the container, which the window
    // keeps on screen, so the mouse driver's events reach it. The caller owns the returned
    // control. The default caption is made of spaces, not empty.
    std::unique_ptr<PluginSliderControl> make (const juce::StringArray& ids, juce::Slider::SliderStyle style,
                                               juce::Rectangle<int> bounds, const juce::String& caption = "   ")
    {
        auto control = std::make_unique<PluginSliderControl> (p.processor, ids, style, caption);
        control->setBounds (bounds);
        container.addAndMakeVisible (*control);
        return control;
    }

    // Returns the slider's own text box, its first Label child. Returns nullptr when the slider
    // shows no text box, as in RangeFixture.
    static juce::Label* editorBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // Clicks a value box, types a text into its editor and presses return, as a user would.
    void typeInto (juce::Label& box, const juce::String& text)
    {
        // The click is what opens the box's editor. A failed ASSERT below leaves only this helper;
        // the calling test carries on and fails on its own checks.
        mouse.click (box, box.getLocalBounds().getCentre().toFloat());
        auto* editor = box.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Sets the text without sending a change, so the value is taken only when return is
        // pressed.
        editor->setText (text, false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        // The editor reports the return key through a message, a range slider its thumbs through
        // another, and the values reach the boxes on the message thread's next passes.
        vorn::test::pumpMessageLoopUntil ([&box] { return ! box.isBeingEdited(); }, "the value box to close");
        vorn::test::pumpUntilUpdatersPolled();
    }

    SpiedProcessor p;
    juce::Component container;
    // Declared after the container, so the window is destroyed first while the container still
    // exists.
    TestWindow window { container };
    MouseDriver mouse;
};
} // namespace

TEST_P (SliderControlLayout, PlacesSliderCaptionAndBoxes)
{
    const auto& c = GetParam();
    SpiedProcessor p;
    PluginSliderControl control (p.processor, c.ids, c.style, c.caption);

    // Set before setSize, because the bounds checked below are the ones setSize lays out.
    if (c.labelAbove)
        control.getProperties().set ("labelAbove", true);

    control.setSize (c.width, c.height);

    EXPECT_EQ (control.slider->getBounds(), c.slider) << c.name;

    if (! c.label.isEmpty())
    {
        EXPECT_EQ (control.label.getBounds(), c.label) << c.name;
    }

    // Single-value rows expect no boxes. The two-value row expects two boxes, aligned to opposite
    // sides and hidden at first; RangeFixture shows them itself.
    if (c.box0.isEmpty())
    {
        EXPECT_EQ (control.valueBoxes.size(), 0) << c.name;
    }
    else
    {
        ASSERT_EQ (control.valueBoxes.size(), 2) << c.name;
        EXPECT_EQ (control.valueBoxes[0]->getBounds(), c.box0) << c.name;
        EXPECT_EQ (control.valueBoxes[1]->getBounds(), c.box1) << c.name;
        EXPECT_EQ (control.valueBoxes[0]->getJustificationType(), juce::Justification (juce::Justification::topLeft));
        EXPECT_EQ (control.valueBoxes[1]->getJustificationType(), juce::Justification (juce::Justification::topRight));
        EXPECT_FALSE (control.valueBoxes[0]->isVisible());
    }
}

// In the two_value row, 101 pixels give two 50-pixel boxes with a one-pixel gap at x = 50. With an
// empty caption, the rotary slider fills all 100x100.
INSTANTIATE_TEST_SUITE_P (
    Table, SliderControlLayout,
    ::testing::Values (
        Layout { "rotary_100x100", { "modDepth" }, juce::Slider::RotaryVerticalDrag, "Depth", false, 100, 100,
                 { 13, 1, 73, 73 }, { 0, 69, 100, 25 }, {}, {} },
        Layout { "linear_label_above", { "dry" }, juce::Slider::LinearVertical, "  ", true, 40, 200,
                 { 0, 20, 40, 180 }, { 0, 0, 40, 20 }, {}, {} },
        Layout { "linear_label_below", { "dry" }, juce::Slider::LinearVertical, "  ", false, 40, 200,
                 { 0, 0, 40, 180 }, { 0, 180, 40, 20 }, {}, {} },
        Layout { "two_value_101x90", { "noiseLowCut", "noiseHiCut" }, juce::Slider::TwoValueHorizontal, "", false,
                 101, 90, { 0, 0, 101, 60 }, {}, { 0, 60, 50, 30 }, { 51, 60, 50, 30 } },
        Layout { "empty_caption", { "modDepth" }, juce::Slider::RotaryVerticalDrag, "", false, 100, 100,
                 { 0, 0, 100, 100 }, {}, {}, {} }),
    [] (const ::testing::TestParamInfo<Layout>& row) { return std::string (row.param.name); });

TEST_F (SliderFixture, ConstructionBindsTheSliderAndTakesTheUnit)
{
    // Set before construction, so the new knob must read 30 from the parameter.
    p.setFromHost ("modDepth", 30.0f);
    auto knob = make ({ "modDepth" }, juce::Slider::RotaryVerticalDrag, { 20, 20, 100, 100 });

    // One id gives the single-value attachment; two ids would give the two-value one.
    EXPECT_NE (knob->sliderAttachment, nullptr);
    EXPECT_EQ (knob->twoValueAttachment, nullptr);
    EXPECT_NEAR (knob->slider->getValue(), 30.0, 1.0e-4);
    EXPECT_EQ (knob->slider->getTextValueSuffix(), " %");
    EXPECT_EQ (knob->slider->getTextFromValue (30.0), "30 %");
    EXPECT_EQ (knob->parameterIds, juce::StringArray ("modDepth"));
    // The control paints its whole area, and its caption lets every click pass through.
    EXPECT_TRUE (knob->isOpaque());
    bool clicks = true, childClicks = true;
    knob->label.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
}

TEST_F (SliderFixture, DraggingTheKnobMovesItsParameterInOneGesture)
{
    auto knob = make ({ "modDepth" }, juce::Slider::RotaryVerticalDrag, { 20, 20, 100, 100 });
    auto& slider = *knob->slider;
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    // Up by 100 of the 250 pixels that span the whole range.
    mouse.dragAlong (slider, centre, centre - juce::Point<float> (0.0f, 100.0f));

    // From the default 0, 100 of 250 pixels is 0.4 of the range: 0.4 × 100 = 40, with 1 as the
    // tolerance.
    EXPECT_NEAR (p.value ("modDepth"), 40.0f, 1.0f);
    EXPECT_NEAR (slider.getValue(), p.value ("modDepth"), 1.0e-3);

    const auto index = p.indexOf ("modDepth");
    // One begin and one end around more than one change, with every change inside the gesture.
    EXPECT_EQ (p.host.count (HostSpy::begin, index), 1);
    EXPECT_EQ (p.host.count (HostSpy::end, index), 1);
    EXPECT_GT (p.host.count (HostSpy::change, index), 1);
    EXPECT_TRUE (p.host.changesInsideGestures (index));

    // A double-click returns the knob to the parameter's default.
    mouse.doubleClick (slider, centre);
    EXPECT_FLOAT_EQ (p.value ("modDepth"), 0.0f);
}

TEST_F (SliderFixture, TheParameterMovesTheKnobFromAnyThread)
{
    auto knob = make ({ "modDepth" }, juce::Slider::RotaryVerticalDrag, { 20, 20, 100, 100 });

    // A value set on the message thread reaches the slider at once.
    p.setFromHost ("modDepth", 25.0f);
    EXPECT_NEAR (knob->slider->getValue(), 25.0, 1.0e-4);

    std::thread automation ([this] { p.setFromHost ("modDepth", 70.0f); });
    automation.join();

    // Another thread only leaves the value for the message thread.
    EXPECT_NEAR (knob->slider->getValue(), 25.0, 1.0e-4);
    // Applies the value that the other thread left, here on the message thread.
    knob->applyPendingChanges();
    EXPECT_NEAR (knob->slider->getValue(), 70.0, 1.0e-4);

    // The host hears no echo of a value that came from it.
    EXPECT_EQ (p.host.count (HostSpy::change, p.indexOf ("modDepth")), 2);
}

TEST_F (SliderFixture, RightButtonNeitherDragsNorOpensTheMenu)
{
    auto knob = make ({ "modDepth" }, juce::Slider::RotaryVerticalDrag, { 20, 20, 100, 100 });
    auto& slider = *knob->slider;
    // Enabled so that the test can show a right-drag also leaves the menu closed.
    slider.setPopupMenuEnabled (true);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    mouse.dragAlong (slider, centre, centre - juce::Point<float> (0.0f, 50.0f));
    const auto afterLeftDrag = p.value ("modDepth");
    // The left drag must have moved the value, so that the equality checks below mean something.
    ASSERT_GT (afterLeftDrag, 5.0f);
    // Clears the spy so that only events from the right-drag are checked.
    p.host.clear();

    mouse.dragAlong (slider, centre, centre - juce::Point<float> (0.0f, 100.0f), MouseDriver::right);

    EXPECT_FLOAT_EQ (p.value ("modDepth"), afterLeftDrag);
    EXPECT_NEAR (slider.getValue(), afterLeftDrag, 1.0e-3);
    EXPECT_TRUE (p.host.events.empty());
    // dismissAllActiveMenus returns false, so no menu was open.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (SliderFixture, TypedTextIsReadAndShownWithTheParametersOwnTextRule)
{
    auto fader = make ({ "dry" }, juce::Slider::LinearVertical, { 20, 20, 60, 250 });
    auto* box = editorBoxOf (*fader->slider);
    ASSERT_NE (box, nullptr);

    typeInto (*box, "3.5");
    EXPECT_FLOAT_EQ (p.value ("dry"), 3.5f);
    // One decimal and the unit, as the parameter writes it (the slider alone would write two).
    EXPECT_EQ (box->getText(), "3.5 dB");

    // The parameter reads "-inf" as its minimum, -60, and writes that minimum back as "-inf dB".
    typeInto (*box, "-inf");
    EXPECT_FLOAT_EQ (p.value ("dry"), -60.0f);
    EXPECT_EQ (box->getText(), "-inf dB");

    const auto index = p.indexOf ("dry");
    // Typed values reach the host inside gestures, as drags do.
    EXPECT_TRUE (p.host.changesInsideGestures (index));
}

TEST_F (SliderFixture, ValueBubbleHasNoShadow)
{
    auto knob = make ({ "modDepth" }, juce::Slider::RotaryVerticalDrag, { 20, 20, 100, 100 });
    auto& slider = *knob->slider;
    slider.setPopupDisplayEnabled (true, false, &container);
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    // Moves first so that the press follows a hover, as with a real mouse.
    mouse.move (slider, centre);
    mouse.down (slider, centre);
    auto* bubble = slider.getCurrentPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    // The bubble has no component effect, so it draws no shadow.
    EXPECT_EQ (bubble->getComponentEffect(), nullptr);
    mouse.up (slider, centre);
}

//==============================================================================
namespace
{
// A low/high cut pair on one horizontal range slider. The slider's own text box is hidden and each
// thumb has its own tooltip, so values show only in the control's two boxes, made visible here.
struct RangeFixture : SliderFixture
{
    RangeFixture()
    {
        control = make ({ "noiseLowCut", "noiseHiCut" }, juce::Slider::TwoValueHorizontal, { 20, 20, 300, 90 }, "");
        control->slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        control->slider->minThumbTooltip = "lowest";
        control->slider->maxThumbTooltip = "highest";

        for (auto* box : control->valueBoxes)
            box->setVisible (true);
    }

    // Turns a parameter value into an x position in the slider's own coordinates.
    float xOf (double value) const { return control->slider->getPositionOfValue (value); }

    std::unique_ptr<PluginSliderControl> control;
};
} // namespace

TEST_F (RangeFixture, BoxesStartWithTheCurrentValues)
{
    // With no host value set, the boxes show the parameters' starting values.
    EXPECT_EQ (control->valueBoxes[0]->getText(), "10 Hz");
    EXPECT_EQ (control->valueBoxes[1]->getText(), "20000 Hz");
}

TEST_F (RangeFixture, TooltipFollowsTheNearestThumbAndTheMaximumWinsHalfway)
{
    p.setFromHost ("noiseLowCut", 200.0f);
    p.setFromHost ("noiseHiCut", 5000.0f);
    control->applyPendingChanges();

    auto& slider = *control->slider;
    const auto y = (float) slider.getHeight() * 0.5f;
    const auto lowX = xOf (slider.getMinValue());
    const auto highX = xOf (slider.getMaxValue());
    // Keeps the thumbs more than 20 pixels apart, so points beside each thumb and halfway between
    // them fall in distinct cases.
    ASSERT_GT (highX - lowX, 20.0f);

    mouse.move (slider, { lowX + 2.0f, y });
    EXPECT_EQ (slider.getTooltip(), "lowest");
    // 1 stands for the minimum thumb and 2 for the maximum, as the two checks here show.
    EXPECT_EQ (slider.thumbUnderMouse, 1);

    // Halfway is the same distance from both thumbs, and the maximum thumb wins the tie.
    mouse.move (slider, { (lowX + highX) * 0.5f, y });
    EXPECT_EQ (slider.getTooltip(), "highest");
    EXPECT_EQ (slider.thumbUnderMouse, 2);

    mouse.move (slider, { lowX - 1.0f, y });
    EXPECT_EQ (slider.getTooltip(), "lowest");
}

TEST_F (RangeFixture, BoxTextFromAnotherThreadIsSetOnTheMessageThread)
{
    std::thread automation ([this] { p.setFromHost ("noiseLowCut", 300.0f); });
    automation.join();

    // Another thread's value stays pending until the message thread applies it.
    EXPECT_EQ (control->valueBoxes[0]->getText(), "10 Hz");
    // Applies the pending text at once. Only the box whose parameter changed gets new text; the
    // other keeps 20000 Hz.
    control->handleUpdateNowIfNeeded();
    EXPECT_EQ (control->valueBoxes[0]->getText(), "300 Hz");
    EXPECT_EQ (control->valueBoxes[1]->getText(), "20000 Hz");
}

TEST_F (RangeFixture, BoxRebuiltBeforeTheUpdateNeverSeesItAndTheNewBoxShowsTheValue)
{
    // Set on the old box to show that its tooltip carries over to the box that replaces it.
    control->valueBoxes[0]->setTooltip ("low cut");

    std::thread automation ([this] { p.setFromHost ("noiseLowCut", 400.0f); });
    automation.join();

    juce::Component::SafePointer<juce::Label> oldBox (control->valueBoxes[0]);
    juce::LookAndFeel_V4 otherLook;
    // Changing the look and feel rebuilds the value boxes and deletes the old one, as the null
    // SafePointer shows.
    control->setLookAndFeel (&otherLook);

    EXPECT_EQ (oldBox.getComponent(), nullptr);
    auto* newBox = control->valueBoxes[0];
    ASSERT_NE (newBox, nullptr);
    // The rebuilt box starts with the text the old box showed; the pending 400 arrives only with
    // the next update.
    EXPECT_EQ (newBox->getText(), "10 Hz");
    EXPECT_EQ (newBox->getTooltip(), "low cut");
    EXPECT_TRUE (newBox->isVisible());

    control->handleUpdateNowIfNeeded();
    EXPECT_EQ (newBox->getText(), "400 Hz");

    // Later updates go to the new box, not to the deleted one.
    std::thread next ([this] { p.setFromHost ("noiseLowCut", 450.0f); });
    next.join();
    control->handleUpdateNowIfNeeded();
    EXPECT_EQ (newBox->getText(), "450 Hz");

    // Removed before otherLook is destroyed at the end of this scope; the control lives on in the
    // fixture.
    control->setLookAndFeel (nullptr);
}

TEST_F (RangeFixture, TypingIntoABoxMovesOnlyItsThumb)
{
    p.setFromHost ("noiseLowCut", 200.0f);
    p.setFromHost ("noiseHiCut", 5000.0f);
    control->applyPendingChanges();
    // Clears the spy so that the first typed value can be checked for producing no events.
    p.host.clear();

    // The current maximum: nothing changes.
    typeInto (*control->valueBoxes[1], "5000 Hz");
    EXPECT_TRUE (p.host.events.empty());

    // Below the minimum: the maximum stops at the minimum, which stays.
    typeInto (*control->valueBoxes[1], "150");
    EXPECT_FLOAT_EQ (p.value ("noiseHiCut"), 200.0f);
    EXPECT_FLOAT_EQ (p.value ("noiseLowCut"), 200.0f);

    // The typed decimal is kept, to float precision.
    typeInto (*control->valueBoxes[1], "7000.4");
    EXPECT_NEAR (p.value ("noiseHiCut"), 7000.4f, 0.01f);
    EXPECT_FLOAT_EQ (p.value ("noiseLowCut"), 200.0f);

    // The box shows the value rounded to a whole number, "7000 Hz", because it uses the low-cut
    // parameter's text rule.
    control->applyPendingChanges();
    // The box shows the value the way the first parameter writes it.
    EXPECT_EQ (control->valueBoxes[1]->getText(), "7000 Hz");
}
