// The value boxes the product look gives sliders: over a knob they pass the mouse on to the knob,
// a click edits the value in place through the parameter's own text rule.
#include "LookMouse.h"
#include "MessageLoop.h"
#include "VornLookFixture.h"

#include "effect/processor/VornAudioProcessor.h"

#include <memory>

using bv::Vorn::VornLookAndFeel;
using namespace vorn::test;

namespace
{
// Fixture with a rotary knob bound to the processor's "dry" parameter and shown in a window.
// Members are destroyed in reverse order: window, then attachment, then knob, panel, processor and
// look. So the attachment goes while the knob and parameters it links still exist, and the look
// outlives every component drawn with it.
struct ValueBoxPanel : public ::testing::Test
{
    ValueBoxPanel()
    {
        panel.setSize (400, 300);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The false leaves the box editable, which the click tests below need.
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 0, 0);
        knob.setRotaryParameters (3.9444442f, 8.621926f, true);
        knob.setBounds (10, 10, 126, 126);
        // Binds the knob to "dry", so turning the knob shows up in dry(). Without it a passing
        // drag test would prove nothing about the parameter.
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, "dry", knob);
        panel.addAndMakeVisible (knob);
        // Built last, once the knob is already in the panel.
        window = std::make_unique<look::ShownPanel> (panel);
    }

    // Returns the first SliderLabelComp among the knob's children. It throws when the look made
    // none, so the test fails instead of using a null box.
    VornLookAndFeel::SliderLabelComp& box()
    {
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<VornLookAndFeel::SliderLabelComp*> (child))
                return *label;

        throw std::runtime_error ("no value box");
    }

    // Reads the parameter in its own units (dB, going by the table below), not the normalised 0..1
    // value.
    float dry() const { return processor.parameters.getRawParameterValue ("dry")->load(); }

    ScopedVornLook look;
    bv::Vorn::VornAudioProcessor processor;
    juce::Component panel;
    juce::Slider knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<look::ShownPanel> window;
};
} // namespace

// Six upward steps of 10 px, 60 px in all. The value must rise by more than 5, which rules out a
// rise that is only rounding. No editor may open afterwards.
TEST_F (ValueBoxPanel, DraggingTheNumberTurnsTheKnob)
{
    auto& valueBox = box();
    const auto centre = valueBox.getLocalBounds().getCentre().toFloat();
    const auto before = dry();

    look::press (valueBox, centre);
    for (int step = 1; step <= 6; ++step)
        look::dragTo (valueBox, centre - juce::Point<float> (0.0f, 10.0f * (float) step));
    look::release (valueBox, centre - juce::Point<float> (0.0f, 60.0f));

    EXPECT_GT (dry(), before + 5.0f);
    EXPECT_FALSE (valueBox.isBeingEdited()); // a drag is no click
}

TEST_F (ValueBoxPanel, ScrollingTheNumberTurnsTheKnob)
{
    auto& valueBox = box();
    const auto before = dry();
    // A wheel delta of 0.5 on the box must reach the knob and raise the value.
    look::wheel (valueBox, valueBox.getLocalBounds().getCentre().toFloat(), 0.5f);
    EXPECT_GT (dry(), before);
}

TEST_F (ValueBoxPanel, HoverOverTheNumberCountsAsOverTheKnob)
{
    auto& valueBox = box();
    // The true passed to isMouseOverOrDragging lets a pointer over a child of the knob count as
    // over the knob.
    look::moveTo (valueBox, valueBox.getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (knob.isMouseOverOrDragging (true));
}

// One row per typed text: what is typed, the value in dB stored after Return, and the text the box
// then shows.
struct TypedValue
{
    const char* typed;
    float expectedDb;
    const char* shown;
};

// Prints only the quoted typed text, so gtest's failure messages name the row.
void PrintTo (const TypedValue& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class ValueBoxEditing : public ValueBoxPanel, public ::testing::WithParamInterface<TypedValue>
{
};

TEST_P (ValueBoxEditing, ClickEditsInPlaceWithTheParametersTextRule)
{
    const auto& c = GetParam();
    auto& valueBox = box();

    look::click (valueBox, valueBox.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (valueBox.isBeingEdited());

    auto* editor = valueBox.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (c.typed);
    // Return commits the text; without it the editor stays open and nothing is parsed.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor reports the key through a posted message.
    pumpMessageLoopUntil ([&valueBox] { return ! valueBox.isBeingEdited(); }, "the value box to close");

    EXPECT_FALSE (valueBox.isBeingEdited());
    // The tolerance absorbs float rounding in the text-to-value conversion.
    EXPECT_NEAR (dry(), c.expectedDb, 1.0e-4f);
    EXPECT_EQ (valueBox.getText(), juce::String (c.shown));
}

// For example, "-12.34" is stored as -12.34 but shown to one decimal as "-12.3". "40" is clamped
// to the top of the range, 12. "-80" lands on -60 and shows "-inf".
INSTANTIATE_TEST_SUITE_P (Table, ValueBoxEditing,
                          ::testing::Values (TypedValue { "-12.34", -12.34f, "-12.3" },
                                             TypedValue { "3 dB", 3.0f, "3.0" },
                                             TypedValue { "-80", -60.0f, "-inf" },   // below the floor
                                             TypedValue { "40", 12.0f, "12.0" },     // above the range
                                             TypedValue { "0.000000001", 0.0f, "0" }));

TEST_F (ValueBoxPanel, EditorKeepsTheTextsPlace)
{
    auto& valueBox = box();
    valueBox.setTooltip ("Dry level");
    look::click (valueBox, valueBox.getLocalBounds().getCentre().toFloat());

    auto* editor = valueBox.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // The editor's top indent centres the font in the box: with a height of 24 and a font height
    // of 14, (24 - 14) * 0.5 gives 5.
    const auto fontHeight = look.lf.getLabelFont (valueBox).getHeight();
    EXPECT_EQ (editor->getLeftIndent(), 4);
    EXPECT_EQ (editor->getTopIndent(), juce::roundToInt (((float) valueBox.getHeight() - fontHeight) * 0.5f));
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0));
    EXPECT_EQ (editor->getJustificationType(), valueBox.getJustificationType());
    EXPECT_EQ (editor->getTooltip(), juce::String ("Dry level"));
    EXPECT_EQ (editor->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);

    // True discards the editor's contents, so closing it leaves the parameter unchanged.
    valueBox.hideEditor (true);
}

// A fader's box lies beside its track rather than over a knob. A 60 px drag on it must leave the
// value at 50.
TEST_F (ValueBoxPanel, LinearSliderBoxesKeepTheirOwnMouse)
{
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    fader.setRange (0.0, 100.0);
    fader.setValue (50.0);
    fader.setBounds (10, 150, 257, 59);
    panel.addAndMakeVisible (fader);

    VornLookAndFeel::SliderLabelComp* faderBox = nullptr;
    for (auto* child : fader.getChildren())
        if (auto* label = dynamic_cast<VornLookAndFeel::SliderLabelComp*> (child))
            faderBox = label;

    ASSERT_NE (faderBox, nullptr);
    EXPECT_EQ (faderBox->getJustificationType(), juce::Justification::centredRight);

    const auto centre = faderBox->getLocalBounds().getCentre().toFloat();
    look::press (*faderBox, centre);
    look::dragTo (*faderBox, centre - juce::Point<float> (60.0f, 0.0f));
    look::release (*faderBox, centre - juce::Point<float> (60.0f, 0.0f));
    EXPECT_DOUBLE_EQ (fader.getValue(), 50.0);

    // Detaches the local fader from the fixture's panel, which outlives it.
    panel.removeChildComponent (&fader);
}

// The range slider's two boxes sit beside their slider, not in it: a click still edits them; the
// wheel has no knob to turn.
TEST (ValueBoxAlone, WithoutASliderAClickStillEdits)
{
    // The look is declared first so it is destroyed after the box and window declared below it.
    ScopedVornLook look;
    juce::Component panel;
    panel.setSize (200, 100);
    VornLookAndFeel::SliderLabelComp box;
    box.setEditable (true);
    box.setBounds (10, 10, 80, 20);
    panel.addAndMakeVisible (box);
    look::ScopedDesktopWindow window (panel);

    // A wheel event on a box with no slider behind it changes nothing and opens no editor; only
    // the click does.
    look::wheel (box, { 40.0f, 10.0f }, 0.5f);
    EXPECT_FALSE (box.isBeingEdited());
    look::click (box, { 40.0f, 10.0f });
    EXPECT_TRUE (box.isBeingEdited());
    box.hideEditor (true);
    // Moves the mouse off so no hover state is left for later tests.
    look::moveAway (panel);
}

TEST (ValueBoxColours, FromTheSlider)
{
    ScopedVornLook look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::green);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::blue);
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::yellow);
    slider.setTooltip ("Speed");

    // The box is created from the slider and owned here. Its colours and tooltip must come from
    // the slider's own settings.
    std::unique_ptr<juce::Label> box (look.lf.createSliderTextBox (slider));
    EXPECT_EQ (box->getTooltip(), juce::String ("Speed"));
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::green);
    EXPECT_EQ (box->findColour (juce::Label::textWhenEditingColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::blue);
    EXPECT_EQ (box->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::green);
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), juce::Colours::blue);
    EXPECT_EQ (box->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::blue);
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightColourId), juce::Colours::yellow);
    // The highlighted text colour is not set on the slider; it is derived from the highlight
    // colour by contrasting(0.8).
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::yellow.contrasting (0.8f));

    // A LinearBar's box sits over the bar, so its background must be transparent and its text
    // right-aligned.
    slider.setSliderStyle (juce::Slider::LinearBar);
    std::unique_ptr<juce::Label> barBox (look.lf.createSliderTextBox (slider));
    EXPECT_EQ (barBox->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (barBox->getJustificationType(), juce::Justification::centredRight);

    // A vertical slider's box is centred instead.
    slider.setSliderStyle (juce::Slider::LinearVertical);
    std::unique_ptr<juce::Label> verticalBox (look.lf.createSliderTextBox (slider));
    EXPECT_EQ (verticalBox->getJustificationType(), juce::Justification::centred);
}
