// The editor's frame strips: where the header, footer and presets bar put their parts, the colours
// they take and hand on, the header's buttons, and the look-and-feel's rules for their text.
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "ProcessorHarness.h"
#include "ScopedDefaultLook.h"

#include "shared/editor/DrawableButtonImages.h"
#include "shared/editor/LookAndFeel.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"

#include <gtest/gtest.h>

using bv::pluginCore::PluginFooterComponent;
using bv::pluginCore::PluginHeaderComponent;
using bv::pluginCore::PresetsBar;
using bv::pluginCore::TooltipDisplayComponent;

namespace
{
using Box = juce::Rectangle<int>;

/** Whether some pixel of the area has this colour, give or take a little rounding. */
bool hasColourIn (const juce::Image& image, Box area, juce::Colour colour)
{
    // Clipping first keeps every getPixelAt call inside the image; an area lying wholly off the
    // image becomes empty, so the loops never run and the answer is false.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // Each of red, green and blue may differ by up to 2 and alpha is not compared, so
            // 0xff2050a0 matches a pixel of 0x21, 0x4f, 0xa2.
            if (std::abs (p.getRed() - colour.getRed()) <= 2 && std::abs (p.getGreen() - colour.getGreen()) <= 2
                && std::abs (p.getBlue() - colour.getBlue()) <= 2)
                return true;
        }

    return false;
}

juce::Image snapshotOf (juce::Component& c)
{
    // At scale 1 with children included, a pixel's coordinates in the snapshot equal the
    // component's own local coordinates, which the tests rely on when they pass getBounds() areas.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

juce::Path square()
{
    juce::Path p;
    // A plain 10 by 10 square, so that the logo's ink is whatever colour the test fills it with
    // and nothing else.
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

// Member order matters: the header is built from the processor's presets manager and undo manager,
// so the processor is declared before it, and the header is destroyed before the processor.
struct HeaderTest : ::testing::Test
{
    HeaderTest() { processor.addParameterListeners(); }

    vorn::test::ScopedLibraryLook look;
    bv::Vorn::VornAudioProcessor processor;
    PluginHeaderComponent header { processor.presetsManager, &processor.undoManager };
    vorn::test::MouseDriver mouse;
};

struct HeaderLayoutCase
{
    int w, h;
    Box logo, wordmark, bar;
};

// Lets Google Test name a failing case by its size, such as 1050x135, instead of dumping the
// struct's bytes.
void PrintTo (const HeaderLayoutCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

class HeaderLayout : public HeaderTest, public ::testing::WithParamInterface<HeaderLayoutCase>
{
};

struct FooterLayoutCase
{
    int w, h;
    Box tooltip, label;
};

void PrintTo (const FooterLayoutCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

class FooterLayout : public ::testing::TestWithParam<FooterLayoutCase>
{
};

struct BarLayoutCase
{
    int w, h;
    Box previous, next, name;
};

void PrintTo (const BarLayoutCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

class BarLayout : public HeaderTest, public ::testing::WithParamInterface<BarLayoutCase>
{
};
} // namespace

//==============================================================================
TEST_P (HeaderLayout, LogoBarAndWordmark)
{
    const auto& c = GetParam();
    // Setting the size runs the header's layout, so the children's bounds can be read straight
    // after.
    header.setSize (c.w, c.h);

    EXPECT_EQ (header.logoButton.getBounds(), c.logo);
    EXPECT_EQ (header.rightIconButton.getBounds(), c.wordmark);
    EXPECT_EQ (header.presetsBar.getBounds(), c.bar);

    // Undo and redo are there, but take no space.
    EXPECT_TRUE (header.undoButton.isVisible() && header.redoButton.isVisible());
    // The buttons count as visible even with empty bounds, so a check of visibility alone cannot
    // tell whether they are laid out.
    EXPECT_TRUE (header.undoButton.getBounds().isEmpty() && header.redoButton.getBounds().isEmpty());
}

// At 1050 the logo starts 31 from the left and the wordmark ends 31 from the right (822 + 197 =
// 1019), and the bar is centred (354 + 342 / 2 = 525); 2300 keeps the same symmetry with 69. Below
// 10 pixels high the icons lose their margin, while the bar keeps one.
INSTANTIATE_TEST_SUITE_P (Sizes, HeaderLayout, ::testing::Values (
    HeaderLayoutCase { 1050, 135, { 31, 13, 137, 109 }, { 822, 13, 197, 109 }, { 354, 29, 342, 77 } },
    HeaderLayoutCase { 2300, 150, { 69, 15, 302, 120 }, { 1799, 15, 432, 120 }, { 777, 32, 746, 86 } },
    HeaderLayoutCase { 500, 10, { 15, 1, 65, 8 }, { 391, 1, 94, 8 }, { 169, 1, 162, 8 } },  // 10 high: 1-pixel margin
    HeaderLayoutCase { 500, 9, { 15, 0, 65, 9 }, { 391, 0, 94, 9 }, { 169, 1, 162, 7 } },   // 9 high: none
    HeaderLayoutCase { 10, 40, { 0, 4, 1, 32 }, { 8, 4, 2, 32 }, { 3, 8, 4, 24 } },
    HeaderLayoutCase { 0, 0, {}, {}, {} }));

TEST_P (FooterLayout, TooltipLineAndLabel)
{
    const auto& c = GetParam();
    PluginFooterComponent footer;
    footer.setSize (c.w, c.h);

    EXPECT_EQ (footer.tooltipDisplay.getBounds(), c.tooltip);
    EXPECT_EQ (footer.footerLabel.getBounds(), c.label);
}

// At 1050x72 the tooltip line takes the width minus a square as wide as the height (1050 - 72 =
// 978), and the label is inset 10 on each side within that line (958 by 52). When the footer is
// narrower than it is high, both get zero width.
INSTANTIATE_TEST_SUITE_P (Sizes, FooterLayout, ::testing::Values (
    FooterLayoutCase { 1050, 72, { 0, 0, 978, 72 }, { 10, 10, 958, 52 } },
    FooterLayoutCase { 50, 80, { 0, 0, 0, 80 }, { 12, 12, 0, 56 } },   // narrower than high: no line
    FooterLayoutCase { 100, 7, { 0, 0, 93, 7 }, { 1, 1, 91, 5 } },
    FooterLayoutCase { 100, 6, { 0, 0, 94, 6 }, { 0, 0, 94, 6 } }));

TEST_P (BarLayout, ArrowsSquareAtTheEnds)
{
    const auto& c = GetParam();
    auto& bar = header.presetsBar;
    bar.setSize (c.w, c.h);

    EXPECT_EQ (bar.previousButton.getBounds(), c.previous);
    EXPECT_EQ (bar.nextButton.getBounds(), c.next);
    EXPECT_EQ (bar.nameButton.getBounds(), c.name);
}

// At 342x77 each arrow is a 77-pixel square and the name gets the 188 between them. At 100x60 the
// next arrow gets only the 40 left over and the name nothing; at 50x60 the previous arrow takes
// everything.
INSTANTIATE_TEST_SUITE_P (Sizes, BarLayout, ::testing::Values (
    BarLayoutCase { 342, 77, { 0, 0, 77, 77 }, { 265, 0, 77, 77 }, { 77, 0, 188, 77 } },
    BarLayoutCase { 100, 60, { 0, 0, 60, 60 }, { 60, 0, 40, 60 }, { 60, 0, 0, 60 } },
    BarLayoutCase { 50, 60, { 0, 0, 50, 60 }, { 50, 0, 0, 60 }, { 50, 0, 0, 60 } }));

//==============================================================================
TEST (FrameColours, LibraryDefaults)
{
    const bv::pluginCore::LookAndFeel lf;

    const std::pair<int, juce::uint32> rows[] = {
        { TooltipDisplayComponent::backgroundColourId, 0xff111111 },
        { TooltipDisplayComponent::textColourId, 0xffaaaaaa },
        { TooltipDisplayComponent::emphasisedTextColourId, 0xfff2f2f2 },
        { TooltipDisplayComponent::defaultTextColourId, 0xfff08080 },
        { PluginHeaderComponent::backgroundColourId, 0xff111111 },
        { PluginFooterComponent::backgroundColourId, 0xff111111 },
        { PluginFooterComponent::textColourId, 0xffb7b7b7 },
        { PresetsBar::backgroundColourId, 0xff111111 },
    };

    // Each id must be set explicitly in the look-and-feel, not just happen to resolve to the
    // expected colour.
    for (const auto& [id, argb] : rows)
    {
        EXPECT_TRUE (lf.isColourSpecified (id)) << std::hex << id;
        EXPECT_EQ (lf.findColour (id).getARGB(), argb) << std::hex << id;
    }

    // The numeric ids are pinned as well as their colours, so changing either fails this test.
    EXPECT_EQ (TooltipDisplayComponent::backgroundColourId, 0x0C32AADA);
    EXPECT_EQ (PluginHeaderComponent::backgroundColourId, 0x0C324433);
    EXPECT_EQ (PluginFooterComponent::backgroundColourId, 0x0C321192);
    EXPECT_EQ (PresetsBar::backgroundColourId, 0x0C19910);
}

TEST (FooterColours, BackgroundGoesToTheTooltipLineAndTextToTheLabel)
{
    vorn::test::ScopedLibraryLook look;
    PluginFooterComponent footer;
    footer.setSize (400, 40);

    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0xff2050a0));
    footer.setColour (PluginFooterComponent::textColourId, juce::Colour (0xff00ff00));

    // The footer hands its colours down: its background becomes the tooltip line's background and
    // its text colour becomes the label's.
    EXPECT_EQ (footer.tooltipDisplay.findColour (TooltipDisplayComponent::backgroundColourId), juce::Colour (0xff2050a0));
    EXPECT_EQ (footer.footerLabel.findColour (juce::Label::textColourId), juce::Colour (0xff00ff00));
    EXPECT_TRUE (footer.isOpaque());

    const auto image = snapshotOf (footer);
    EXPECT_EQ (image.getPixelAt (5, 20).getARGB(), 0xff2050a0) << "tooltip line";
    // At 400x40 the tooltip line ends at 360, so x = 395 lies in the square to its right, which
    // must take the same background.
    EXPECT_EQ (image.getPixelAt (395, 20).getARGB(), 0xff2050a0) << "free square";

    // Half alpha makes both the footer and its tooltip line non-opaque, so what lies behind them
    // still gets painted.
    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0x802050a0));
    EXPECT_FALSE (footer.isOpaque());
    EXPECT_FALSE (footer.tooltipDisplay.isOpaque());
}

TEST_F (HeaderTest, IconsFollowTheBackgroundButTheLogoKeepsItsImages)
{
    header.setSize (1050, 135);
    // Lime squares make the logo's ink easy to tell apart from any colour derived from the
    // background.
    bv::pluginCore::setDrawableButtonImages (header.logoButton, square(), juce::Colours::lime, square(), juce::Colours::lime,
                                             juce::Colours::lime, juce::Colours::lime);

    // One light and one dark background, so contrasting (0.8) gives dark ink in the first pass and
    // light ink in the second.
    for (const auto background : { juce::Colours::white, juce::Colour (0xff111111) })
    {
        header.setColour (PluginHeaderComponent::backgroundColourId, background);
        const auto image = snapshotOf (header);
        vorn::test::savePngIfAsked (image, "header-icons-" + background.toDisplayString (false));

        // At 1050x135 the logo starts at 31, 13, so the pixel at 2, 2 shows only the header
        // background.
        EXPECT_EQ (image.getPixelAt (2, 2), background);
        EXPECT_TRUE (hasColourIn (image, header.rightIconButton.getBounds(), background.contrasting (0.8f)));
        EXPECT_TRUE (hasColourIn (image, header.logoButton.getBounds(), juce::Colours::lime));
        // The logo keeps its own images: no pixel of it may take the colour that the wordmark gets
        // from the background.
        EXPECT_FALSE (hasColourIn (image, header.logoButton.getBounds(), background.contrasting (0.8f)));
    }
}

TEST_F (HeaderTest, ArrowsTakeTheirColoursFromTheBarBackground)
{
    header.setSize (1050, 135);
    auto& bar = header.presetsBar;
    bar.setColour (PresetsBar::backgroundColourId, juce::Colours::white);

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    // On a white bar the arrows are drawn in white contrasting by 0.3, which is some grey.
    EXPECT_TRUE (hasColourIn (image, bar.previousButton.getBounds(), juce::Colours::white.contrasting (0.3f)));
    EXPECT_TRUE (hasColourIn (image, bar.nextButton.getBounds(), juce::Colours::white.contrasting (0.3f)));

    // The previous arrow is the next one turned round: their ink sits at opposite ends.
    const auto inkColumn = [&image] (Box area, bool fromLeft)
    {
        // Counts columns inward from the chosen edge until one holds a pixel darker than 0.9
        // brightness, and returns -1 if the area has no ink. The previous arrow is scanned from
        // its left and the next from its right, so mirror images give equal counts.
        for (int i = 0; i < area.getWidth(); ++i)
        {
            const int x = fromLeft ? area.getX() + i : area.getRight() - 1 - i;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (image.getPixelAt (x, y).getBrightness() < 0.9f)
                    return i;
        }
        return -1;
    };

    const auto prev = bar.previousButton.getBounds(), next = bar.nextButton.getBounds();
    // Two pixels of tolerance allow for antialiasing at the arrow tips.
    EXPECT_NEAR (inkColumn (prev, true), inkColumn (next, false), 2);
}

TEST_F (HeaderTest, LogoAndWordmarkCallTheIconCallbackOnPress)
{
    header.setSize (1050, 135);
    // The window puts the header on screen at 10, 10, so the mouse driver's events reach it.
    vorn::test::TestWindow window (header, { 10, 10 });

    int calls = 0;
    header.onIconClicked = [&calls] { ++calls; };

    for (auto* b : { &header.logoButton, &header.rightIconButton })
    {
        // Moving first lets the button see the mouse enter before the press, as with a real mouse.
        mouse.move (*b, b->getLocalBounds().toFloat().getCentre());
        mouse.down (*b, b->getLocalBounds().toFloat().getCentre());
        // The count rises on mouse down: 1 after the logo's press and 2 after the wordmark's.
        EXPECT_EQ (calls, b == &header.logoButton ? 1 : 2) << "on the press, before any release";
        mouse.up (*b, b->getLocalBounds().toFloat().getCentre());
    }

    header.onIconClicked = nullptr;
    // With no callback set, a click must do nothing, so the count stays at 2.
    mouse.click (header.logoButton, { 5.0f, 5.0f });
    EXPECT_EQ (calls, 2);
}

TEST_F (HeaderTest, UndoAndRedoButtonsReachTheUndoManager)
{
    vorn::test::setParameter (processor, "drive", 0.0f);
    // Closing the transaction after the parameter change and again after the probe makes one undo
    // remove exactly the probe property.
    processor.undoManager.beginNewTransaction();
    processor.parameters.state.setProperty ("probe", 1, &processor.undoManager);
    processor.undoManager.beginNewTransaction();

    // A button's click arrives through a message.
    header.undoButton.triggerClick();
    // The test polls for the result rather than reading it once, because the click reaches the
    // undo manager only when its message is handled.
    vorn::test::pumpMessageLoopUntil ([this] { return ! processor.parameters.state.hasProperty ("probe"); }, "the undo");
    EXPECT_FALSE (processor.parameters.state.hasProperty ("probe"));

    header.redoButton.triggerClick();
    vorn::test::pumpMessageLoopUntil ([this] { return processor.parameters.state.hasProperty ("probe"); }, "the redo");
    EXPECT_TRUE (processor.parameters.state.hasProperty ("probe"));

    // With a null undo manager, both buttons must do nothing; handling the posted messages makes
    // their clicks actually run.
    PluginHeaderComponent withoutUndo (processor.presetsManager, nullptr);
    withoutUndo.undoButton.triggerClick();
    withoutUndo.redoButton.triggerClick();
    vorn::test::handlePostedMessages();
}

TEST_F (HeaderTest, TimerShowsTheArrowsOnlyWhileTheMouseIsOverAnEnabledHeader)
{
    header.setSize (1050, 135);
    vorn::test::TestWindow window (header, { 10, 10 });
    juce::Component elsewhere;
    elsewhere.setSize (50, 50);
    vorn::test::TestWindow elsewhereWindow (elsewhere, { 10, 400 });

    auto& arrows = header.presetsBar;
    const auto shown = [&arrows] { return arrows.previousButton.isVisible() && arrows.nextButton.isVisible(); };
    const auto hidden = [&arrows] { return ! arrows.previousButton.isVisible() && ! arrows.nextButton.isVisible(); };

    // The timer's callback is called directly, so each check follows exactly one pass, with the
    // mouse in a separate window.
    mouse.move (elsewhere, { 5.0f, 5.0f });
    header.timerCallback();
    EXPECT_TRUE (hidden());

    mouse.move (header.logoButton, { 5.0f, 5.0f });
    header.timerCallback();
    EXPECT_TRUE (shown());

    // Disabling the header hides the arrows even while the mouse stays over the logo.
    header.setEnabled (false);
    header.timerCallback();
    EXPECT_TRUE (hidden());
}

//==============================================================================
TEST (FrameFonts, TextButtonsInsideTheHeaderFollowTheRowHeight)
{
    bv::pluginCore::LookAndFeel lf;
    bv::Vorn::VornAudioProcessor processor;
    PluginHeaderComponent header (processor.presetsManager, nullptr);
    auto& name = header.presetsBar.nameButton;
    name.setSize (20, 30);

    // Inside the header the font is 0.8 of the height: 30 gives 24. At 5 the result would be 4,
    // which is raised to 8.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (name, 30).getHeight(), 24.0f) << "0.8 of the height, however long the text";
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (name, 5).getHeight(), 8.0f) << "never below 8";

    juce::TextButton outside ("Presets...");
    outside.setSize (200, 30);
    // Outside a header, 30 high gives 21, 0.7 of the height, whatever the button's width.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (outside, 30).getHeight(), 21.0f);

    // The bar alone, without a header around it, has no such rule.
    PresetsBar bar (processor.presetsManager);
    bar.nameButton.setSize (200, 30);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (bar.nameButton, 30).getHeight(), 21.0f);
}

TEST (FrameFonts, LabelsInsideTheTooltipLine)
{
    bv::pluginCore::LookAndFeel lf;
    TooltipDisplayComponent line;
    juce::Label label;
    line.addChildComponent (label);
    label.setSize (100, 20);

    // A label 20 high inside the tooltip line gets 12.
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 12.0f) << "0.6 of the height";

    label.getProperties().set ("fontScale", 0.5);
    // A fontScale property of 0.5 gives 10 on the same 20-pixel label, overriding the tooltip
    // line's rule.
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 10.0f) << "an explicit scale comes first";
    label.getProperties().remove ("fontScale");

    // A slider between the label and the line decides first.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    line.addChildComponent (slider);
    slider.addChildComponent (label);
    // With a slider as the label's parent inside the line, the font is 18 (0.9 of 20), not the
    // line's 12.
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 18.0f);

    juce::Label free;
    free.setSize (100, 20);
    // A label with no such ancestors gets 16, 0.8 of its 20 pixels.
    EXPECT_FLOAT_EQ (lf.getLabelFont (free).getHeight(), 16.0f);
}

//==============================================================================
TEST_F (HeaderTest, PicturesOfHeaderAndFooter)
{
    const auto preset = processor.presetsManager.userPresetsFolder.getChildFile ("Dusty Reel.bvpreset");
    // The current state is saved as a user preset and loaded, so the bar shows its name. Changing
    // drive afterwards marks it changed, which appends "*".
    processor.createStateXml()->writeTo (preset);
    processor.presetsManager.loadPreset (preset);
    vorn::test::setParameter (processor, "drive", 30.0f);
    // The bar updates its name through a message, so the test pumps the loop until the new text
    // shows.
    vorn::test::pumpMessageLoopUntil ([this] { return header.presetsBar.nameButton.getButtonText() == "Dusty Reel*"; },
                                      "the bar to show the changed preset's name");

    header.setSize (1050, 135);
    const auto headerImage = snapshotOf (header);
    vorn::test::savePngIfAsked (headerImage, "header");
    EXPECT_EQ (header.presetsBar.nameButton.getButtonText(), "Dusty Reel*");
    // 0xff111111 is the library's default header background from the colour table above.
    EXPECT_EQ (headerImage.getPixelAt (2, 2).getARGB(), 0xff111111);

    PluginFooterComponent footer;
    footer.setSize (1050, 72);
    // The double asterisks mark emphasis; rebuildText lays the tip out again, and emphasised text
    // uses 0xfff2f2f2, so its green should exceed 0xe0.
    footer.tooltipDisplay.currentTip = "Adds **tape noise** to the signal";
    footer.tooltipDisplay.rebuildText();
    const auto footerImage = snapshotOf (footer);
    vorn::test::savePngIfAsked (footerImage, "footer");
    EXPECT_GT (vorn::test::brightestGreen (footerImage, { 24, 0, 400, 72 }), 0xe0) << "emphasised text is near white";

    // Removes the preset from the user presets folder so it does not remain there after the test.
    preset.deleteFile();
}
