// Texts typed into the value boxes of the main panel: a knob, a fader, a captioned slider and the
// Filter's two boxes, reached with real clicks and typed with real key presses. A text from which
// no number can be read moves nothing and the box shows the value's text again; a text with a
// number is read by the parameter's own text rule, and the box then shows the parameter's text.
#include "ControlTestSupport.h"
#include "EditorWaits.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "VornLookFixture.h"

#include "effect/editor/MainComponent.h"

#include <gtest/gtest.h>

using bv::pluginCore::PluginSliderControl;
using bv::Vorn::LabelledSlider;
using bv::Vorn::MainComponent;
using vorn::test::MouseDriver;
using vorn::test::ScopedVornLook;
using vorn::test::SpiedProcessor;
using vorn::test::TestWindow;

namespace
{
juce::Label& ownBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::runtime_error ("the slider has no value box");
}

/** A control of the panel whose value can be typed, and the value it starts from. */
struct Control
{
    const char* name;
    const char* parameterId;
    float start;
    PluginSliderControl MainComponent::*knobOrFader;
    /** A captioned slider: the pointer must come over it first (its caption hides the box until then). */
    LabelledSlider MainComponent::*captioned;
    int filterBox = -1; // the Filter's box 0 or 1; otherwise the slider's own box

    LabelledSlider* captionedIn (MainComponent& m) const { return captioned != nullptr ? &(m.*captioned) : nullptr; }

    juce::Label& boxIn (MainComponent& m) const
    {
        auto& control = knobOrFader != nullptr ? m.*knobOrFader : (m.*captioned).control;
        return filterBox >= 0 ? *control.valueBoxes[filterBox] : ownBoxOf (*control.slider);
    }
};

const Control dryFader { "DryFader", "dry", -12.0f, &MainComponent::dryFader, nullptr };
const Control highCutKnob { "HighCutKnob", "hiCut", 9000.0f, &MainComponent::hiCutKnob, nullptr };
const Control speedSlider { "SpeedSlider", "modSpeed", 2.5f, nullptr, &MainComponent::modSpeedSlider };
const Control filterLow { "FilterLow", "noiseLowCut", 100.0f, nullptr, &MainComponent::noiseFilterSlider, 0 };
const Control filterHigh { "FilterHigh", "noiseHiCut", 9000.0f, nullptr, &MainComponent::noiseFilterSlider, 1 };

const Control* const everyControl[] = { &dryFader, &highCutKnob, &speedSlider, &filterLow, &filterHigh };

/** The main panel in a window, every control of the table at its start value, the host's ears
    cleared. */
class TypedTextPanel : public ::testing::Test
{
protected:
    TypedTextPanel()
    {
        panel.setSize (1150, 385);
        panel.timerCallback();

        for (const auto* c : everyControl)
            p.setFromHost (c->parameterId, c->start);

        // The Filter's thumbs and boxes take the host's values on the message thread's next pass.
        vorn::test::pumpMessageLoopUntil ([this]
        {
            for (const auto* c : everyControl)
                if (c->boxIn (panel).getText() != parameterText (c->parameterId))
                    return false;

            return true;
        }, "the value boxes to show the host's values");
        p.host.clear();
    }

    ~TypedTextPanel() override { mouse.moveAway (panel); }

    /** Clicks the control's box as a user does: onto a captioned slider's track first, then onto
        the box it uncovers. The click on a knob's box is a press on the knob as well, a gesture
        that may round the value by a step: the host's ears are cleared after it, so that what
        they hear from here on comes from the typing alone. */
    juce::Label& openBox (const Control& c)
    {
        auto& box = c.boxIn (panel);
        const auto onBox = box.getLocalBounds().getCentre().toFloat();

        if (auto* s = c.captionedIn (panel))
        {
            // Below the caption's visible part, on the slider.
            const auto boxCentre = s->getLocalPoint (&box, onBox);
            const auto trackY = 0.5f * (float) (s->caption.getBottom() + s->control.slider->getBottom());
            mouse.move (*s, { boxCentre.x, trackY });
            mouse.move (*s, boxCentre);
        }

        mouse.move (box, onBox);
        mouse.click (box, onBox);
        EXPECT_TRUE (box.isBeingEdited()) << "no editor opened on the click";

        // The keys go where the window system's focus is. A key that found no focused editor
        // would reach the panel, which the open box holds off, and the box would close with its
        // old text; so the typing starts once the editor has the focus it asked for.
        juce::Component::SafePointer<juce::TextEditor> editor (box.getCurrentTextEditor());
        vorn::test::pumpMessageLoopUntil ([editor] { return editor == nullptr || editor->hasKeyboardFocus (false); },
                                          "the keyboard focus in the value box",
                                          [editor] { if (editor != nullptr) editor->grabKeyboardFocus(); });
        EXPECT_TRUE (box.isBeingEdited()) << "the editor closed before it had the focus";

        p.host.clear();
        return box;
    }

    /** Types the text into the open box (it replaces the selected old text) and presses Return. */
    void typeAndReturn (juce::Label& box, const juce::String& text)
    {
        if (text.isEmpty())
            mouse.pressKey (box, juce::KeyPress (juce::KeyPress::backspaceKey));
        else
            mouse.type (box, text);

        mouse.pressKey (box, juce::KeyPress (juce::KeyPress::returnKey));
        // The editor reports the key through a message, and the Filter its thumbs; the values
        // then reach the thumbs and the boxes on the message thread's next passes.
        vorn::test::pumpMessageLoopUntil ([&box] { return ! box.isBeingEdited(); }, "the value box to close");
        vorn::test::pumpUntilUpdatersPolled();

        EXPECT_FALSE (box.isBeingEdited());
    }

    /** What the parameter writes for its value, with its unit, as the boxes show it. */
    juce::String parameterText (const char* id) const
    {
        auto& parameter = p.parameter (id);
        return parameter.getText (parameter.getValue(), 0) + parameter.getLabel();
    }

    ScopedVornLook look;
    SpiedProcessor p;
    MainComponent panel { p.processor };
    TestWindow window { panel };
    MouseDriver mouse;
};

struct TextWithoutANumber
{
    const Control* control;
    const char* typed;
};

void PrintTo (const TextWithoutANumber& c, std::ostream* os)
{
    *os << c.control->name << " \"" << c.typed << '"';
}

class TextWithoutANumberTyped : public TypedTextPanel, public ::testing::WithParamInterface<TextWithoutANumber>
{
};

std::vector<TextWithoutANumber> textsWithoutANumber()
{
    std::vector<TextWithoutANumber> rows;

    for (const auto* control : everyControl)
        for (const auto* typed : { "abc", "", " ", "-", "Hz" })
            rows.push_back ({ control, typed });

    return rows;
}
} // namespace

// A level 12 dB up, a cut at its end: an unreadable text changes nothing at all, not even by a
// rounding step, and the host hears of no change and no gesture.
TEST_P (TextWithoutANumberTyped, LeavesTheValueAndShowsItsTextAgain)
{
    const auto& c = GetParam();
    auto& box = openBox (*c.control);
    const auto before = p.value (c.control->parameterId);
    const auto shownBefore = box.getText();
    ASSERT_EQ (shownBefore, parameterText (c.control->parameterId));

    typeAndReturn (box, c.typed);

    EXPECT_EQ (p.value (c.control->parameterId), before);
    EXPECT_EQ (box.getText(), shownBefore);

    for (const auto* other : everyControl)
        EXPECT_FLOAT_EQ (p.value (other->parameterId), other->start) << other->name;

    EXPECT_TRUE (p.host.events.empty()) << p.host.events.size() << " host events";
}

INSTANTIATE_TEST_SUITE_P (Table, TextWithoutANumberTyped, ::testing::ValuesIn (textsWithoutANumber()));

namespace
{
struct TextWithANumber
{
    const Control* control;
    const char* typed;
    float expected;
};

void PrintTo (const TextWithANumber& c, std::ostream* os)
{
    *os << c.control->name << " \"" << c.typed << '"';
}

class TextWithANumberTyped : public TypedTextPanel, public ::testing::WithParamInterface<TextWithANumber>
{
};
} // namespace

TEST_P (TextWithANumberTyped, IsReadByTheParametersRuleAndShownAsItsText)
{
    const auto& c = GetParam();
    auto& box = openBox (*c.control);
    typeAndReturn (box, c.typed);

    EXPECT_NEAR (p.value (c.control->parameterId), c.expected, 1.0e-3f);
    EXPECT_EQ (box.getText(), parameterText (c.control->parameterId));
}

// The unit after a number is ignored, values beyond the range are limited to it, "inf" is a
// number, and the Filter's thumbs never cross (the low cut starts at 100 Hz, the high at 9000 Hz).
// The start value typed without its unit shows with it afterwards.
INSTANTIATE_TEST_SUITE_P (Table, TextWithANumberTyped,
                          ::testing::Values (TextWithANumber { &dryFader, "250 Hz", 12.0f },
                                             TextWithANumber { &dryFader, "-3", -3.0f },
                                             TextWithANumber { &dryFader, "inf", 12.0f },
                                             TextWithANumber { &dryFader, "-12", -12.0f },
                                             TextWithANumber { &highCutKnob, "250 Hz", 250.0f },
                                             TextWithANumber { &highCutKnob, "-3", 100.0f },
                                             TextWithANumber { &highCutKnob, "inf", 20000.0f },
                                             TextWithANumber { &speedSlider, "250 Hz", 10.0f },
                                             TextWithANumber { &speedSlider, "-3", 0.0f },
                                             TextWithANumber { &speedSlider, "inf", 10.0f },
                                             TextWithANumber { &filterLow, "250 Hz", 250.0f },
                                             TextWithANumber { &filterLow, "-3", 10.0f },
                                             TextWithANumber { &filterLow, "inf", 9000.0f },
                                             TextWithANumber { &filterLow, "100", 100.0f },
                                             TextWithANumber { &filterHigh, "250 Hz", 250.0f },
                                             TextWithANumber { &filterHigh, "-3", 100.0f },
                                             TextWithANumber { &filterHigh, "inf", 20000.0f },
                                             TextWithANumber { &filterHigh, "9000", 9000.0f }));

namespace
{
const Control lowCutKnob { "LowCutKnob", "lowCut", 10.0f, &MainComponent::lowCutKnob, nullptr }; // at its default
} // namespace

// Frequencies also read in thousands, with a "k" after the number; a level does not.
INSTANTIATE_TEST_SUITE_P (Kilohertz, TextWithANumberTyped,
                          ::testing::Values (TextWithANumber { &lowCutKnob, "3k", 3000.0f },
                                             TextWithANumber { &lowCutKnob, "1.5 kHz", 1500.0f },
                                             TextWithANumber { &highCutKnob, "2.5 KHZ", 2500.0f },
                                             TextWithANumber { &filterLow, "0.2k", 200.0f },
                                             TextWithANumber { &speedSlider, "0.004 k", 4.0f },
                                             TextWithANumber { &dryFader, "3 kHz", 3.0f }));

// Automation leaves a value anywhere between two of the values that texts name, where reading the
// value back from the parameter can come out a rounding step away. An unreadable text leaves it
// to the last bit, without a gesture: with the parameter's answer for such a text (its value) the
// slider would move by that step, inside a gesture.
TEST_F (TypedTextPanel, AValueLeftByAutomationStaysToTheLastBit)
{
    auto& speed = p.parameter ("modSpeed");
    speed.setValueNotifyingHost (0.033f);
    vorn::test::pumpUntilUpdatersPolled();
    ASSERT_NE (speed.convertFrom0to1 (speed.getValue()), speed.convertFrom0to1 (0.033f)) << "not between two steps";

    auto& box = openBox (speedSlider);
    const auto& slider = *panel.modSpeedSlider.control.slider;
    const auto before = slider.getValue();
    typeAndReturn (box, "abc");

    EXPECT_EQ (slider.getValue(), before);
    EXPECT_TRUE (p.host.events.empty()) << p.host.events.size() << " host events";
}
