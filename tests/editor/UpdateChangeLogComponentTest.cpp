// The change-log window on its own: its layout at the editor's sizes, the dimmed veil and panel it
// paints, its two buttons clicked with the mouse, and the text box colours that follow its own.
#include <gtest/gtest.h>

#include "LookImages.h"
#include "MouseDriver.h"
#include "ScopedDefaultLook.h"

#include "shared/editor/LookAndFeel.h"
#include "shared/editor/UpdateChangeLogComponent.h"
#include "shared/platform/DesktopLauncher.h"

using bv::pluginCore::DisplayTextComponent;
using bv::pluginCore::UpdateChangeLogComponent;

namespace
{
struct WithLibraryLook : ::testing::Test
{
    // The library look is installed for the fixture's lifetime. look.lf also supplies the font
    // that the button-width check measures with.
    vorn::test::ScopedLibraryLook look;
};

using ChangeLogWindow = WithLibraryLook;

juce::Point<float> centreOf (const juce::Component& child)
{
    // Uses getBounds, which is in the parent's coordinates. That suits the clicks below, because
    // the buttons are direct children of the window.
    return child.getBounds().getCentre().toFloat();
}
} // namespace

TEST_F (ChangeLogWindow, LayoutAtTheDefaultEditorSize)
{
    UpdateChangeLogComponent window;
    // With panelProportions of 0.15, 0.15, 0.7 and 0.7, the values 0.15 × 1050 = 157.5 and 0.7 ×
    // 457 = 319.9 appear below as 157 and 319.
    window.setBounds (0, 0, 1050, 457);

    // Panel (157, 68, 735, 319); margin 25; inner area (182, 93, 685, 269); row 32, gap 10.
    EXPECT_EQ (window.getPanelBounds(), juce::Rectangle<int> (157, 68, 735, 319));
    EXPECT_EQ (window.titleLabel.getBounds(), juce::Rectangle<int> (182, 93, 685, 32));
    // The text box starts at 93 + 32 + 10 = 135. Its height is 269 − (32 + 10) × 2 = 185.
    EXPECT_EQ (window.displayText.getBounds(), juce::Rectangle<int> (182, 135, 685, 185));

    const auto close = window.closeButton.getBounds();
    EXPECT_EQ (close.getRight(), 182 + 685) << "right-aligned";
    // The buttons start at 135 + 185 + 10 = 330, the last row of the inner area.
    EXPECT_EQ (close.getY(), 330);
    EXPECT_EQ (close.getHeight(), 32);
    // Wide enough for its text at the full font height (0.7 of the row), plus a row height.
    EXPECT_EQ (close.getWidth(), look.lf.textFont.withHeight (0.7f * 32).getStringWidth ("close") + 32);

    const auto proceed = window.proceedButton.getBounds();
    EXPECT_EQ (proceed.getRight(), close.getX() - 32) << "one row height before the close button";
    EXPECT_EQ (proceed.getY(), 330);
    EXPECT_GT (proceed.getWidth(), close.getWidth());

    // The same layout again: the sizes do not depend on the sizes before.
    const auto proceedBefore = proceed;
    // Resizes to another size and back, so a layout that depended on earlier sizes would show up.
    window.setBounds (0, 0, 1050, 457 + 1);
    window.setBounds (0, 0, 1050, 457);
    EXPECT_EQ (window.closeButton.getBounds(), close);
    EXPECT_EQ (window.proceedButton.getBounds(), proceedBefore);

    // displayText already reports its font height before it is on screen. The text editor exists
    // only once the window is shown.
    EXPECT_FLOAT_EQ (window.displayText.getTextFont().getHeight(), 16.0f);

    vorn::test::TestWindow onScreen (window);
    ASSERT_NE (window.displayText.textEditor, nullptr);
    EXPECT_FLOAT_EQ (window.displayText.textEditor->getFont().getHeight(), 16.0f);
}

TEST_F (ChangeLogWindow, SmallSizesNeverGiveNegativeSizes)
{
    UpdateChangeLogComponent window;

    // These sizes shrink to zero, where margins and rows no longer fit.
    for (const auto size : { juce::Point<int> (200, 87), juce::Point<int> (120, 40), juce::Point<int> (30, 12),
                             juce::Point<int> (3, 3), juce::Point<int> (0, 0) })
    {
        SCOPED_TRACE (size.toString());
        window.setSize (size.x, size.y);
        const auto panel = window.getPanelBounds();

        for (auto* child : window.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
            // A child must either lie within the panel or have no area at all.
            EXPECT_TRUE (panel.contains (child->getBounds()) || child->getBounds().isEmpty());
        }

        // Even when squeezed, neither button grows taller than the title row.
        EXPECT_LE (window.proceedButton.getHeight(), window.titleLabel.getHeight());
        EXPECT_LE (window.closeButton.getHeight(), window.titleLabel.getHeight());
    }
}

TEST_F (ChangeLogWindow, DimsEverythingAndPaintsThePanel)
{
    UpdateChangeLogComponent window;
    window.setBounds (0, 0, 1050, 457);
    // The window is not opaque, since the veil lets the editor show through.
    EXPECT_FALSE (window.isOpaque());
    EXPECT_NE (window.getCachedComponentImage(), nullptr) << "buffered to an image";

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    vorn::test::savePngIfAsked (image, "change-log-window");

    // Both points lie outside the panel, which spans 157 to 892 across and 68 to 387 down.
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0x66000000u) << "veil outside the panel";
    EXPECT_EQ (image.getPixelAt (1040, 450).getARGB(), 0x66000000u);
    // The first point lies in the panel but left of the inner area, which starts at 182. The
    // second lies inside the text box, which spans 182 to 867 and 135 to 320.
    EXPECT_EQ (image.getPixelAt (170, 200).getARGB(), 0xff111111u) << "panel in its background colour";
    EXPECT_EQ (image.getPixelAt (400, 200).getARGB(), 0xff0f0f0fu) << "text box, a shade darker";
}

TEST_F (ChangeLogWindow, CloseButtonCallsOnClose)
{
    UpdateChangeLogComponent window;
    window.setBounds (0, 0, 1050, 457);
    vorn::test::TestWindow onScreen (window);
    vorn::test::MouseDriver mouse;

    int closes = 0, proceeds = 0;
    juce::StringArray launched;
    // Each address the button would open is recorded here instead.
    bv::platform::DesktopLauncher::ScopedOverride launcher ([&] (const juce::String& a) { launched.add (a); return true; });
    window.onClose = [&] { ++closes; };
    window.onProceedToDownloadPage = [&] { ++proceeds; };

    // A click on the veil does nothing.
    mouse.click (window, { 20.0f, 20.0f });
    // A click outside the panel calls neither callback.
    EXPECT_EQ (closes + proceeds, 0);

    mouse.click (window, centreOf (window.closeButton));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (proceeds, 0);
    // Closing opens nothing.
    EXPECT_TRUE (launched.isEmpty());
}

TEST_F (ChangeLogWindow, ProceedOpensTheProductPageThenCallsBack)
{
    UpdateChangeLogComponent window;
    window.setBounds (0, 0, 1050, 457);
    window.downloadUrl = juce::URL ("https://belvik.example/product/vorn");
    vorn::test::TestWindow onScreen (window);
    vorn::test::MouseDriver mouse;

    juce::StringArray events;
    bv::platform::DesktopLauncher::ScopedOverride launcher ([&] (const juce::String& a) { events.add ("open " + a); return true; });
    window.onProceedToDownloadPage = [&] { events.add ("proceeded"); };
    window.onClose = [&] { events.add ("closed"); };

    mouse.click (window, centreOf (window.proceedButton));
    // The page is opened first, then the callback runs. onClose is not called.
    EXPECT_EQ (events, juce::StringArray ("open https://belvik.example/product/vorn", "proceeded"));

    // Without an address the button only closes.
    events.clear();
    // An empty URL: the launcher then receives nothing.
    window.downloadUrl = juce::URL();
    mouse.click (window, centreOf (window.proceedButton));
    EXPECT_EQ (events, juce::StringArray ("proceeded"));
}

TEST_F (ChangeLogWindow, TextBoxColoursFollowTheWindowsBackground)
{
    UpdateChangeLogComponent window;
    window.setBounds (0, 0, 400, 300);
    vorn::test::TestWindow onScreen (window);
    const auto& text = window.displayText;
    ASSERT_NE (text.textEditor, nullptr);

    // From the look-and-feel at first: 0xff111111 a shade darker, and a contrasting text.
    EXPECT_EQ (text.findColour (DisplayTextComponent::backgroundColourId).getARGB(), 0xff0f0f0fu);
    // Light text against the dark background.
    EXPECT_GT (text.findColour (DisplayTextComponent::textColourId).getBrightness(), 0.7f);
    EXPECT_EQ (text.textEditor->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff0f0f0fu);

    window.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (0xffeeeeee));
    // A colour set on the window reaches the text box, one shade darker (darker by 0.1).
    EXPECT_EQ (text.findColour (DisplayTextComponent::backgroundColourId).getARGB(), juce::Colour (0xffeeeeee).darker (0.1f).getARGB());
    // On a light background, the text turns dark.
    EXPECT_LT (text.textEditor->findColour (juce::TextEditor::textColourId).getBrightness(), 0.3f);

    // A new look-and-feel brings its own background.
    window.removeColour (UpdateChangeLogComponent::backgroundColourId);
    bv::pluginCore::LookAndFeel other;
    other.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (0xff2040a0));
    window.setLookAndFeel (&other);
    EXPECT_EQ (text.textEditor->findColour (juce::TextEditor::backgroundColourId).getARGB(), juce::Colour (0xff2040a0).darker (0.1f).getARGB());
    // The look is reset before other goes out of scope. other is destroyed before window, and the
    // window must not keep pointing at it.
    window.setLookAndFeel (nullptr);
}

TEST_F (ChangeLogWindow, TitleAndButtonTexts)
{
    UpdateChangeLogComponent window;
    EXPECT_EQ (window.titleLabel.getText(), "A new version is available:");
    EXPECT_EQ (window.proceedButton.getButtonText(), "proceed to download page");
    EXPECT_EQ (window.closeButton.getButtonText(), "close");
    // These proportions produce the panel rectangle checked in the layout test.
    EXPECT_EQ (window.panelProportions, juce::Rectangle<float> (0.15f, 0.15f, 0.7f, 0.7f));

    // In this order, each visible.
    ASSERT_EQ (window.getNumChildComponents(), 4);
    EXPECT_EQ (window.getChildComponent (0), &window.closeButton);
    EXPECT_EQ (window.getChildComponent (1), &window.proceedButton);
    EXPECT_EQ (window.getChildComponent (2), &window.titleLabel);
    EXPECT_EQ (window.getChildComponent (3), &window.displayText);

    for (auto* child : window.getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST_F (WithLibraryLook, DisplayTextIsAFramedReadOnlyBox)
{
    DisplayTextComponent box;
    box.setSize (300, 120);
    vorn::test::TestWindow onScreen (box);
    ASSERT_NE (box.textEditor, nullptr);

    EXPECT_FALSE (box.isOpaque());
    EXPECT_TRUE (box.textEditor->isReadOnly());
    EXPECT_TRUE (box.textEditor->isMultiLine());
    EXPECT_FALSE (box.textEditor->isCaretVisible());
    EXPECT_EQ (box.textEditor->findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    // The editor is inset by one pixel on every side, leaving room for the frame.
    EXPECT_EQ (box.textEditor->getBounds(), juce::Rectangle<int> (1, 1, 298, 118));

    box.setSize (1, 1);
    // At 1 × 1, the inset leaves a zero size rather than a negative one.
    EXPECT_EQ (box.textEditor->getBounds(), juce::Rectangle<int> (1, 1, 0, 0));

    box.setSize (300, 120);
    box.setColour (DisplayTextComponent::backgroundColourId, juce::Colour (0xff0c0c0c));
    box.setColour (DisplayTextComponent::textColourId, juce::Colour (0xffeeeeee));
    box.setText ("A long line of change log that wraps inside the box rather than running past its edge.");
    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    vorn::test::savePngIfAsked (image, "display-text");
    // The box is not opaque, so the corner outside its rounded frame stays transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner left clear";
    // This point lies inside the editor, below the text, and shows the background set on the box.
    EXPECT_EQ (image.getPixelAt (150, 110).getARGB(), 0xff0c0c0cu) << "the text editor takes the box's colours";

    // The text runs on into a second line instead of past the right edge.
    const auto lineHeight = (int) box.textEditor->getFont().getHeight();
    // Looks for bright text pixels in the band of the second line, which exists only if the long
    // sentence wrapped.
    EXPECT_GT (vorn::test::brightestGreen (image, { 1, 1 + lineHeight, 298, lineHeight }), 0x80);
}

namespace
{
int countTextEditors (const juce::Component& c)
{
    // Counts c itself and then every descendant.
    int count = dynamic_cast<const juce::TextEditor*> (&c) != nullptr ? 1 : 0;

    for (auto* child : c.getChildren())
        count += countTextEditors (*child);

    return count;
}
} // namespace

// The framework's text editor polls the mouse for as long as it exists, so the hidden window must
// hold none; shown, it shows the text it was given while hidden, in the font of its layout.
TEST_F (ChangeLogWindow, HoldsATextEditorOnlyWhileShown)
{
    juce::Component editor;
    editor.setBounds (0, 0, 1050, 457);
    UpdateChangeLogComponent window;
    // addChildComponent adds the window hidden, inside a parent that stands where the editor would
    // be.
    editor.addChildComponent (window);
    window.setBounds (editor.getLocalBounds());
    vorn::test::TestWindow onScreen (editor);

    EXPECT_EQ (countTextEditors (editor), 0) << "hidden";
    // Text set while hidden is kept by displayText, since there is no text editor to hold it.
    window.displayText.setText ("Vorn 1.0.4\n- steadier tape noise\n");
    EXPECT_EQ (window.displayText.getText(), "Vorn 1.0.4\n- steadier tape noise\n");

    // Two rounds show that showing and hiding can repeat, each time building a new text editor
    // from the kept text.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        window.setVisible (true);
        ASSERT_EQ (countTextEditors (editor), 1);
        auto& box = *window.displayText.textEditor;
        EXPECT_EQ (box.getText(), "Vorn 1.0.4\n- steadier tape noise\n");
        EXPECT_FLOAT_EQ (box.getFont().getHeight(), 16.0f);
        EXPECT_TRUE (box.isReadOnly());
        // The same one-pixel inset as in the framed-box test.
        EXPECT_EQ (box.getBounds(), window.displayText.getLocalBounds().reduced (1));
        EXPECT_EQ (box.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff0f0f0fu);

        window.setVisible (false);
        EXPECT_EQ (countTextEditors (editor), 0);
    }

    // Text that arrives while shown goes straight into the text editor; hiding the editor that
    // holds the window lets the text editor go too.
    window.setVisible (true);
    window.displayText.setText ("Vorn 1.0.5");
    ASSERT_NE (window.displayText.textEditor, nullptr);
    EXPECT_EQ (window.displayText.textEditor->getText(), "Vorn 1.0.5");

    editor.setVisible (false);
    // Hiding the parent releases the text editor even though the window itself stays visible.
    EXPECT_EQ (window.displayText.textEditor, nullptr);
    editor.setVisible (true);
    ASSERT_NE (window.displayText.textEditor, nullptr);
    // When shown again, the rebuilt text editor takes the text set earlier.
    EXPECT_EQ (window.displayText.textEditor->getText(), "Vorn 1.0.5");
    EXPECT_EQ (window.displayText.getText(), "Vorn 1.0.5");
}
