// The library's look-and-feel: its default colours, the fonts it picks for buttons and labels, how
// it draws labels and carets, and the typefaces shared by every look-and-feel of the process.
#include <gtest/gtest.h>

#include "shared/editor/DisplayTextComponent.h"
#include "shared/editor/LookAndFeel.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"
#include "shared/editor/PresetsBar.h"
#include "shared/editor/TooltipDisplayComponent.h"
#include "shared/editor/UpdateChangeLogComponent.h"
#include "effect/processor/VornAudioProcessor.h"
#include "LookImages.h"

#include <functional>
#include <memory>
#include <new>
#include <vector>

using bv::pluginCore::LookAndFeel;
using vorn::test::brightestGreen;

namespace
{
struct ColourRow
{
    int colourId;
    juce::uint32 argb;
};

// Colours the look-and-feel must leave at the framework's dark scheme.
const int untouchedIds[] = { juce::ResizableWindow::backgroundColourId, juce::TextButton::buttonColourId,
                             juce::Label::textColourId,                 juce::Slider::thumbColourId,
                             juce::PopupMenu::backgroundColourId,       juce::TextEditor::backgroundColourId,
                             juce::CaretComponent::caretColourId };
} // namespace

// Each row must be set explicitly on the look-and-feel, not just inherited, before its ARGB is
// compared exactly; the ids in untouchedIds are then compared against a plain framework
// look-and-feel instead of fixed numbers, so they follow whatever dark scheme the framework ships.
TEST (LookAndFeelColours, DefaultTable)
{
    LookAndFeel lf;

    // The two DrawableButton rows are all zero, alpha included, so those button backgrounds must
    // be fully transparent rather than merely black.
    const std::vector<ColourRow> table {
        { bv::pluginCore::UpdateChangeLogComponent::backgroundColourId, 0xff111111 },
        { bv::pluginCore::UpdateChangeLogComponent::textColourId, 0xffeeeeee },
        { bv::pluginCore::DisplayTextComponent::backgroundColourId, 0xff0c0c0c },
        { bv::pluginCore::DisplayTextComponent::textColourId, 0xffeeeeee },
        { bv::pluginCore::TooltipDisplayComponent::backgroundColourId, 0xff111111 },
        { bv::pluginCore::TooltipDisplayComponent::textColourId, 0xffaaaaaa },
        { bv::pluginCore::TooltipDisplayComponent::emphasisedTextColourId, 0xfff2f2f2 },
        { bv::pluginCore::TooltipDisplayComponent::defaultTextColourId, 0xfff08080 },
        { juce::DrawableButton::backgroundColourId, 0x00000000 },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
        { bv::pluginCore::PluginHeaderComponent::backgroundColourId, 0xff111111 },
        { bv::pluginCore::PluginFooterComponent::backgroundColourId, 0xff111111 },
        { bv::pluginCore::PluginFooterComponent::textColourId, 0xffb7b7b7 },
        { bv::pluginCore::PresetsBar::backgroundColourId, 0xff111111 },
    };

    for (const auto& row : table)
    {
        // Names the failing row by its colour id in hex, since the table rows carry no other
        // label.
        SCOPED_TRACE (juce::String::toHexString (row.colourId).toStdString());
        // ASSERT inside the loop ends the whole test at the first id left unspecified, so later
        // rows are not reported until that one passes.
        ASSERT_TRUE (lf.isColourSpecified (row.colourId));
        EXPECT_EQ (lf.findColour (row.colourId).getARGB(), row.argb);
    }

    // A fresh framework look-and-feel is the reference, so the check states "unchanged" rather
    // than a particular colour value.
    const juce::LookAndFeel_V4 framework;

    for (auto id : untouchedIds)
    {
        SCOPED_TRACE (juce::String::toHexString (id).toStdString());
        EXPECT_EQ (lf.findColour (id).getARGB(), framework.findColour (id).getARGB());
    }
}

//==============================================================================
TEST (LookAndFeelFonts, EmbeddedFacesInOrder)
{
    LookAndFeel lf;

    struct Row
    {
        const juce::Font* font;
        const char* family;
        const char* style;
    };

    // Pointers to the members avoid copying the fonts, so each check reads the look-and-feel's own
    // objects.
    const Row rows[] = { { &lf.regularFont, "Barlow", "Regular" },
                         { &lf.semiBoldFont, "Barlow", "SemiBold" },
                         { &lf.boldFont, "Barlow", "Bold" },
                         { &lf.monoMediumFont, "JetBrains Mono", "Medium" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.style);
        // A null typeface pointer means no face was resolved; the ASSERT stops before the name and
        // style checks would dereference it.
        const auto typeface = row.font->getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), row.family);
        EXPECT_EQ (typeface->getStyle(), row.style);
        EXPECT_FLOAT_EQ (row.font->getHeight(), 14.0f);
    }

    // Compared by typeface pointer, not by name: the text and emphasis fonts must share the very
    // same typeface objects as the regular and semi-bold fonts.
    EXPECT_EQ (lf.textFont.getTypefacePtr(), lf.regularFont.getTypefacePtr());
    EXPECT_EQ (lf.emphasisFont.getTypefacePtr(), lf.semiBoldFont.getTypefacePtr());
    // Before any setEditorSize call the recorded editor size is 100 by 100, the value the
    // EditorSize tests fall back to.
    EXPECT_EQ (lf.editorWidth, 100);
    EXPECT_EQ (lf.editorHeight, 100);
}

TEST (LookAndFeelFonts, PopupMenuFontIsTheTextFont)
{
    LookAndFeel lf;
    EXPECT_EQ (lf.getPopupMenuFont(), lf.textFont);

    // Reassigning textFont after construction must change the popup menu font too, so the popup
    // font has to be read from textFont on each call rather than copied once.
    lf.textFont = lf.boldFont.withHeight (19.0f);
    EXPECT_EQ (lf.getPopupMenuFont(), lf.textFont);
}

struct ButtonFontCase
{
    const char* text;
    int width;
    int height;
    float expectedHeight;
};

// Lets gtest print a case as its text and size in failure messages instead of raw bytes.
void PrintTo (const ButtonFontCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" " << c.width << " x " << c.height;
}

class TextButtonFont : public ::testing::TestWithParam<ButtonFontCase>
{
};

TEST_P (TextButtonFont, HeightFromButtonAndText)
{
    const auto& c = GetParam();
    LookAndFeel lf;
    juce::TextButton button (c.text);
    button.setSize (c.width, c.height);

    // The expected heights in the table below rest on the measured width of "All Space" noted
    // above it; TextButtonFontPremise checks that width on its own, so a change of typeface shows
    // up there rather than as puzzling failures here.
    const auto font = lf.getTextButtonFont (button, c.height);
    EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
    EXPECT_EQ (font.getTypefacePtr(), lf.textFont.getTypefacePtr());
}

// "All Space" measures 99.2 pixels in the text font at height 30 (100 once rounded up).
INSTANTIATE_TEST_SUITE_P (Table, TextButtonFont,
                          ::testing::Values (ButtonFontCase { "Load", 200, 30, 21.0f },    // fits: 0.7 x height
                                             ButtonFontCase { "All Space", 100, 30, 21.0f }, // just fits
                                             ButtonFontCase { "All Space", 99, 30, 21.0f },  // 29 x 0.9 > 21
                                             ButtonFontCase { "All Space", 50, 30, 13.5f },  // 15 x 0.9
                                             ButtonFontCase { "All Space", 0, 30, 0.1f },    // nothing fits
                                             ButtonFontCase { "", 0, 30, 21.0f },            // no text
                                             ButtonFontCase { "Load", 200, 0, 0.1f }));      // smallest font

// Inside the plugin header the button font follows the row height only: 0.8 x 30 = 24 for both
// texts, even "All Space" in 10 pixels, and 0.8 x 5 = 4 is raised to the floor of 8.
TEST (TextButtonFontInHeader, FromTheRowNotTheText)
{
    LookAndFeel lf;
    // A real processor is built only because the header's constructor takes its presets manager
    // and undo manager.
    bv::Vorn::VornAudioProcessor processor;
    bv::pluginCore::PluginHeaderComponent header (processor.presetsManager, &processor.undoManager);
    // The extra row component puts the header two levels above the button, so the header must be
    // found as an ancestor and not only as the direct parent.
    juce::Component row;
    header.addAndMakeVisible (row);

    struct Row
    {
        const char* text;
        int width, height;
        float expected;
    };

    // 0.8 of the height, at least 8, however wide the text.
    const Row rows[] = { { "Load", 200, 30, 24.0f }, { "All Space", 10, 30, 24.0f }, { "Load", 200, 5, 8.0f } };

    for (const auto& r : rows)
    {
        juce::TextButton button (r.text);
        button.setSize (r.width, r.height);
        row.addAndMakeVisible (button);
        EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, r.height).getHeight(), r.expected) << r.text << " " << r.height;
        // Leaves the row empty so each button is checked alone.
        row.removeChildComponent (&button);
    }
}

// In a tooltip line a label's font is 0.6 of its height: 0.6 x 20 = 12; a fontScale property
// replaces that ratio, 0.5 x 20 = 10.
TEST (LabelFontInTooltipLine, SixTenthsOfTheHeight)
{
    LookAndFeel lf;
    bv::pluginCore::TooltipDisplayComponent line;
    juce::Label label;
    label.setSize (200, 20);
    line.addAndMakeVisible (label);
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 12.0f);

    // A scale set on the label still wins.
    label.getProperties().set ("fontScale", 0.5);
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 10.0f);
    line.removeChildComponent (&label);
}

TEST (TextButtonFontPremise, MeasuredWidth)
{
    LookAndFeel lf;
    // The ceiling of the measured width is 100, so the button widths 100 and 99 in the table sit
    // on either side of the point where the text stops fitting.
    EXPECT_EQ ((int) std::ceil (lf.textFont.withHeight (30.0f).getStringWidthFloat ("All Space")), 100);
}

//==============================================================================
struct LabelFontCase
{
    // Also becomes the test's name through the name generator of the instantiation, so each must
    // be unique and usable as a gtest name.
    const char* name;
    // The slider the label sits in (none when hasSlider is false), and one around that slider.
    bool hasSlider;
    juce::Slider::SliderStyle style;
    bool hasOuterSlider;
    juce::Slider::SliderStyle outerStyle;
    // A void var means the property is never set on the label, which is a different case from an
    // explicit false or 0.
    juce::var bold, fontScale, vertical;
    int width, height;
    float expectedHeight;
    bool expectEmphasis;
};

void PrintTo (const LabelFontCase& c, std::ostream* os)
{
    *os << c.name;
}

class LabelFont : public ::testing::TestWithParam<LabelFontCase>
{
};

// Builds top, then optionally an outer slider, then optionally a slider, then the label, each
// nested in the one before, so the look-and-feel sees the label in exactly the slider context the
// case describes.
TEST_P (LabelFont, FromPropertiesAndContext)
{
    const auto& c = GetParam();
    LookAndFeel lf;

    juce::Component top;
    juce::Slider outer, slider;
    juce::Label label;
    label.setFont (juce::Font (50.0f)); // the label's own font plays no part
    label.setSize (c.width, c.height);

    // parent moves down the chain as each component is added, so whatever is added next becomes
    // its child.
    juce::Component* parent = &top;

    if (c.hasOuterSlider)
    {
        outer.setSliderStyle (c.outerStyle);
        parent->addAndMakeVisible (outer);
        parent = &outer;
    }

    if (c.hasSlider)
    {
        slider.setSliderStyle (c.style);
        parent->addAndMakeVisible (slider);
        parent = &slider;
    }

    parent->addAndMakeVisible (label);

    // Properties are set only when the case gives a value, keeping unset distinct from false or 0.
    if (! c.bold.isVoid())
        label.getProperties().set ("bold", c.bold);
    if (! c.fontScale.isVoid())
        label.getProperties().set ("fontScale", c.fontScale);
    if (! c.vertical.isVoid())
        label.getProperties().set ("vertical", c.vertical);

    const auto font = lf.getLabelFont (label);
    EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
    EXPECT_EQ (font.getTypefacePtr(), (c.expectEmphasis ? lf.emphasisFont : lf.textFont).getTypefacePtr());
}

namespace
{
using S = juce::Slider;
// Default-constructed, hence void: marks a property to leave unset.
const juce::var none;

// Builds a case with no outer slider; the outer style passed is then never applied to any
// component.
LabelFontCase labelCase (const char* name, bool inSlider, S::SliderStyle style, juce::var bold, juce::var scale,
                         juce::var vertical, int w, int h, float expected, bool emphasis = false)
{
    return { name, inSlider, style, false, S::LinearHorizontal, bold, scale, vertical, w, h, expected, emphasis };
}
} // namespace

// Traced at height 20: no slider 0.8 x 20 = 16; horizontal, rotary or horizontal bar slider 0.9 x
// 20 = 18; any vertical style 0.6 x 20 = 12; a positive fontScale replaces the ratio (0.25 x 20 =
// 5), even given as text "0.5"; zero or negative scale falls back to the style ratio; vertical
// labels use the width 40 instead (36 or 24); bold only in emphasis cases; the nearest slider
// decides the style, yet an outer one is reached when no inner exists; zero height gives 0.1.
INSTANTIATE_TEST_SUITE_P (
    Table, LabelFont,
    ::testing::Values (
        labelCase ("plain", false, S::LinearHorizontal, none, none, none, 80, 20, 16.0f),
        labelCase ("bold", false, S::LinearHorizontal, true, none, none, 80, 20, 16.0f, true),
        labelCase ("boldFalse", false, S::LinearHorizontal, false, none, none, 80, 20, 16.0f),
        labelCase ("scaleNoSlider", false, S::LinearHorizontal, none, 0.25, none, 80, 20, 5.0f),
        labelCase ("scaleInSlider", true, S::LinearVertical, none, 0.5, none, 80, 20, 10.0f),
        labelCase ("scaleZeroHorizontal", true, S::LinearHorizontal, none, 0, none, 80, 20, 18.0f),
        labelCase ("scaleZeroVertical", true, S::LinearVertical, none, 0, none, 80, 20, 12.0f),
        labelCase ("scaleNegative", true, S::LinearVertical, none, -1.0, none, 80, 20, 12.0f),
        labelCase ("scaleAsText", false, S::LinearHorizontal, none, "0.5", none, 80, 20, 10.0f),
        labelCase ("rotary", true, S::RotaryHorizontalVerticalDrag, none, none, none, 80, 20, 18.0f),
        labelCase ("barVertical", true, S::LinearBarVertical, none, none, none, 80, 20, 12.0f),
        labelCase ("twoValueVertical", true, S::TwoValueVertical, none, none, none, 80, 20, 12.0f),
        labelCase ("threeValueVertical", true, S::ThreeValueVertical, none, none, none, 80, 20, 12.0f),
        labelCase ("barHorizontal", true, S::LinearBar, none, none, none, 80, 20, 18.0f),
        labelCase ("verticalInHorizontal", true, S::LinearHorizontal, none, none, true, 40, 20, 36.0f),
        labelCase ("verticalInVertical", true, S::LinearVertical, none, none, true, 40, 20, 24.0f),
        labelCase ("boldInSlider", true, S::LinearHorizontal, true, none, none, 80, 20, 18.0f, true),
        LabelFontCase { "nearestSliderCounts", true, S::LinearHorizontal, true, S::LinearVertical, none, none, none,
                        80, 20, 18.0f, false },
        LabelFontCase { "outerSliderReached", false, S::LinearHorizontal, true, S::LinearVertical, none, none, none,
                        80, 20, 12.0f, false },
        labelCase ("zeroHeight", false, S::LinearHorizontal, none, none, none, 80, 0, 0.1f)),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
// The text is white and the outline pure red, so the green channel is 255 only where text is
// drawn, 0 from the outline and 32 from the background; the brightest-green checks use that to
// find the text alone.
constexpr juce::uint32 labelBackground = 0xff202020, labelText = 0xffffffff, labelOutline = 0xffff0000;

// Draws through the look-and-feel's drawLabel alone, on a transparent image the label's size, so
// the pixels show only what the look-and-feel paints.
juce::Image drawLabelImage (LookAndFeel& lf, juce::Label& label)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (image);
    lf.drawLabel (g, label);
    return image;
}

} // namespace

struct LabelDrawCase
{
    const char* name;
    bool enabled;
    bool edited;
    int outlineRed;    // red channel of the left edge
    int textGreenMin;  // range of the brightest green inside the label
    int textGreenMax;
};

void PrintTo (const LabelDrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class LabelDrawing : public ::testing::TestWithParam<LabelDrawCase>
{
};

TEST_P (LabelDrawing, BackgroundTextAndOutline)
{
    const auto& c = GetParam();
    LookAndFeel lf;

    juce::Component parent;
    parent.setSize (200, 100);
    juce::Label label ({}, "Drive");
    parent.addAndMakeVisible (label);
    label.setBounds (0, 0, 120, 30);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (labelBackground));
    label.setColour (juce::Label::textColourId, juce::Colour (labelText));
    label.setColour (juce::Label::outlineColourId, juce::Colour (labelOutline));
    // Without editable, showEditor would not open an editor and the edited cases could not occur;
    // the ASSERT confirms the state before drawing.
    label.setEditable (true);

    if (c.edited)
        label.showEditor();

    ASSERT_EQ (label.isBeingEdited(), c.edited);

    // Disabled through the parent: the label itself is still flagged enabled.
    parent.setEnabled (c.enabled);

    const auto image = drawLabelImage (lf, label);
    vorn::test::savePngIfAsked (image, juce::String ("label-") + c.name);

    // The background must be exact in every case, disabled included, so only the outline and text
    // fade when disabled.
    EXPECT_EQ (image.getPixelAt (3, 3).getARGB(), labelBackground); // corner inside the outline
    // Left and right edges at mid-height: full red when enabled, 121 when disabled, still 255
    // while edited and enabled, but 32, the background's red, when edited and disabled, where no
    // outline shows at all.
    EXPECT_NEAR (image.getPixelAt (0, 15).getRed(), c.outlineRed, 2);
    EXPECT_NEAR (image.getPixelAt (119, 15).getRed(), c.outlineRed, 2);

    // The one-pixel inset leaves out the outline; while edited the brightest green is exactly the
    // background's 32, so the label text itself is not drawn.
    const auto inside = brightestGreen (image, { 1, 1, 118, 28 });
    EXPECT_GE (inside, c.textGreenMin);
    EXPECT_LE (inside, c.textGreenMax);

    // Closes the editor opened for the edited cases, discarding its contents, before the label is
    // destroyed.
    if (c.edited)
        label.hideEditor (true);
}

// Disabled labels draw at 0.4 of their colours' alpha: 0.4 x 255 + 0.6 x 32 = 121.
INSTANTIATE_TEST_SUITE_P (Table, LabelDrawing,
                          ::testing::Values (LabelDrawCase { "enabled", true, false, 255, 250, 255 },
                                             LabelDrawCase { "disabled", false, false, 121, 100, 123 },
                                             LabelDrawCase { "editedEnabled", true, true, 255, 32, 32 },
                                             LabelDrawCase { "editedDisabled", false, true, 32, 32, 32 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (LabelDrawingText, NeverSqueezedAndAtLeastTwoLines)
{
    LookAndFeel lf;

    // The font is taller than the label, yet two words too wide for one line still take two
    // lines instead of being squeezed into one or cut short.
    juce::Label label ({}, "Space Drive");
    // fontScale 1.5 x height 12 asks for an 18-pixel font in a 12-pixel label; the minimum
    // horizontal scale of 0.1 would allow squeezing, which the test requires not to happen.
    label.setBounds (0, 0, 60, 12);
    label.setMinimumHorizontalScale (0.1f);
    label.getProperties().set ("fontScale", 1.5);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (labelBackground));
    label.setColour (juce::Label::textColourId, juce::Colour (labelText));
    // Transparent outline keeps the edges from adding anything to the brightness checks.
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    const auto image = drawLabelImage (lf, label);
    vorn::test::savePngIfAsked (image, "label-two-lines");

    // Rows 0 to 5 and rows 6 to 11 must both hold bright text, which only happens when the two
    // words land on separate lines.
    EXPECT_GT (brightestGreen (image, { 0, 0, 60, 6 }), 150);
    EXPECT_GT (brightestGreen (image, { 0, 6, 60, 6 }), 150);
}

TEST (LabelDrawingText, EmptyBorder)
{
    LookAndFeel lf;
    juce::Label label;
    label.setBorderSize ({ 5, 6, 7, 8 });
    // Empty whatever border the label itself sets, here 5, 6, 7 and 8.
    EXPECT_TRUE (lf.getLabelBorderSize (label).isEmpty());
}

//==============================================================================
TEST (Caret, WidthFromTheLookAndFeel)
{
    LookAndFeel lf;
    juce::TextEditor editor;

    // The caret returned is owned by the caller here, so unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<juce::CaretComponent> caret (lf.createCaretComponent (&editor));
    auto* mine = dynamic_cast<LookAndFeel::MyCaretComponent*> (caret.get());
    ASSERT_NE (mine, nullptr);
    // The caret is of the look-and-feel's own class and starts with width 1.
    EXPECT_EQ (mine->caretWidth, 1);

    struct Row
    {
        int caretWidth;
        juce::Rectangle<int> area, expected;
    };

    // Position and height come from the area given, width from caretWidth, never from the area: 9
    // wide becomes 1 or 2, a negative width gives 0, and an empty area still gives width 1 with
    // height 0.
    const Row rows[] = { { 1, { 5, 6, 9, 20 }, { 5, 6, 1, 20 } },
                         { 2, { 5, 6, 9, 20 }, { 5, 6, 2, 20 } },
                         { -3, { 5, 6, 9, 20 }, { 5, 6, 0, 20 } },
                         { 1, { 0, 0, 0, 0 }, { 0, 0, 1, 0 } } };

    for (const auto& row : rows)
    {
        mine->caretWidth = row.caretWidth;
        mine->setCaretPosition (row.area);
        EXPECT_EQ (mine->getBounds(), row.expected) << row.caretWidth;
    }
}

TEST (Caret, TextEditorUsesIt)
{
    LookAndFeel lf;
    juce::TextEditor editor;
    // Set before any text, so the caret the editor makes comes from this look-and-feel.
    editor.setLookAndFeel (&lf);
    editor.setSize (200, 30);
    editor.setText ("Vorn");

    // Held in a std::function so the lambda can call itself, searching children depth first.
    std::function<LookAndFeel::MyCaretComponent*(juce::Component&)> findCaret = [&] (juce::Component& c)
    {
        if (auto* caret = dynamic_cast<LookAndFeel::MyCaretComponent*> (&c))
            return caret;

        for (auto* child : c.getChildren())
            if (auto* caret = findCaret (*child))
                return caret;

        // Every return must have the same type for the lambda's return type to be deduced; a bare
        // nullptr would be std::nullptr_t.
        return static_cast<LookAndFeel::MyCaretComponent*> (nullptr);
    };

    auto* caret = findCaret (editor);
    ASSERT_NE (caret, nullptr);
    EXPECT_EQ (caret->getWidth(), 1);
    const bool found = caret != nullptr;
    EXPECT_TRUE (found);
    editor.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (SharedFonts, TwoLookAndFeelsShareOneSet)
{
    using Holder = juce::SharedResourcePointer<LookAndFeel::SharedFonts>;

    // Both look-and-feels obtain their fonts through one SharedResourcePointer, so the set is
    // built once and the reference count is 2.
    auto first = std::make_unique<LookAndFeel>();
    auto second = std::make_unique<LookAndFeel>();

    EXPECT_EQ (&first->fonts.get(), &second->fonts.get());
    EXPECT_EQ (first->fonts.getReferenceCount(), 2);
    EXPECT_EQ (first->regularFont.getTypefacePtr(), second->regularFont.getTypefacePtr());
    EXPECT_EQ (first->boldFont.getTypefacePtr(), second->boldFont.getTypefacePtr());

    first.reset();
    // Destroying one look-and-feel only drops the count to 1; the shared set stays for the
    // survivor.
    EXPECT_EQ (second->fonts.getReferenceCount(), 1);

    // The survivor's fonts still draw: text in each face leaves ink.
    for (auto* font : { &second->regularFont, &second->semiBoldFont, &second->boldFont, &second->monoMediumFont })
    {
        ASSERT_NE (font->getTypefacePtr(), nullptr);
        // Transparent image with white text: a bright green pixel above 200 proves the face
        // actually rendered glyphs.
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        {
            // Scoped so the Graphics context is gone before pixels are read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font->withHeight (20.0f));
            g.drawText ("Vorn", image.getBounds(), juce::Justification::centred);
        }
        EXPECT_GT (brightestGreen (image, image.getBounds()), 200) << font->getTypefaceStyle();
    }

    // The last holder goes, count 0, so the shared set is deleted.
    second.reset();

    // With no look-and-feel left the set is gone; the next one makes it again.
    {
        Holder probe;
        // A count of 1 shows the probe holds a newly made set, not one left over; the regular face
        // loads again as Barlow.
        EXPECT_EQ (probe.getReferenceCount(), 1);
        EXPECT_EQ (probe->get (LookAndFeel::SharedFonts::regular).getTypefacePtr()->getName(), "Barlow");
    }
}

//==============================================================================
TEST (EditorSize, FollowsTheMostRecentlyResizedEditorStillOpen)
{
    LookAndFeel lf;
    EXPECT_EQ (lf.editorWidth, 100);
    EXPECT_EQ (lf.editorHeight, 100);

    auto first = std::make_unique<juce::Component>();
    auto second = std::make_unique<juce::Component>();

    // Trace: first 1050 x 457, second 600 x 261, first again 920 x 400; each call makes that
    // editor the current one, and its size becomes editorWidth and editorHeight.
    lf.setEditorSize (*first, 1050, 457);
    EXPECT_EQ (lf.editorWidth, 1050);
    lf.setEditorSize (*second, 600, 261);
    EXPECT_EQ (lf.editorWidth, 600);
    EXPECT_EQ (lf.editorHeight, 261);
    lf.setEditorSize (*first, 920, 400);
    EXPECT_EQ (lf.editorWidth, 920);

    // The most recently resized one goes: the other one's size, not the closed one's.
    first.reset();
    EXPECT_EQ (lf.editorWidth, 600);
    EXPECT_EQ (lf.editorHeight, 261);

    // None left: back to the starting size.
    second.reset();
    EXPECT_EQ (lf.editorWidth, 100);
    EXPECT_EQ (lf.editorHeight, 100);
}

TEST (EditorSize, AnOlderEditorClosingChangesNothing)
{
    LookAndFeel lf;
    auto first = std::make_unique<juce::Component>();
    juce::Component second;

    lf.setEditorSize (*first, 1050, 457);
    lf.setEditorSize (second, 600, 261);
    // The older editor closing leaves the current size as it was, 600.
    first.reset();
    EXPECT_EQ (lf.editorWidth, 600);
}

TEST (EditorSize, LookAndFeelMayGoBeforeItsEditors)
{
    // The look-and-feel lives in storage that is overwritten after its destructor, where a
    // look-and-feel freed for real may still look whole: anything it left listening to the editor
    // would reach garbage when the editor is resized or deleted, and crash. No two neighbouring
    // words of the garbage agree, so no pointer in it is valid and no list in it reads as empty.
    alignas (LookAndFeel) unsigned char storage[sizeof (LookAndFeel)];
    auto editor = std::make_unique<juce::Component>();
    // Placement new into raw storage, so the object can be destroyed explicitly and its bytes
    // overwritten while the editor still lives.
    auto* lf = new (storage) LookAndFeel();
    // Registering a size ties the look-and-feel to this editor; its destructor must undo that tie
    // for the resize and deletion below to survive.
    lf->setEditorSize (*editor, 1050, 457);
    lf->~LookAndFeel();

    for (size_t i = 0; i < sizeof (storage); ++i)
        storage[i] = (unsigned char) (0xa5 ^ i);

    // The editor no longer calls back into the look-and-feel that is gone.
    editor->setSize (300, 200);
    // Deletion is the second moment a leftover tie would be used; reaching SUCCEED without a crash
    // is the pass condition.
    editor.reset();
    SUCCEED();
}
