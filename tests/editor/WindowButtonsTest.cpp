// The windows the plug-in opens while its editor is open (the framework's save dialog and question
// windows, drawn in the product look, and the change-log window) show the whole text of every
// button, at least as large as the main panel's smallest text, and a question its whole icon.
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "VornLookFixture.h"
#include "WindowsOfAnOpenEditor.h"

#include <cmath>

using vorn::test::defaultVornLook;
using vorn::test::findButton;
using vorn::test::WindowsOfAnOpenEditor;

namespace
{
/** Where a text left its ink in a picture: the pixels whose red stands out from their green by at
    least a third of the most that any pixel's does (the product's texts are pink; button faces,
    outlines and shadows are grey). */
juce::Rectangle<int> textInk (const juce::Image& image)
{
    const auto pink = [] (juce::Colour c) { return c.getAlpha() == 0 ? 0 : (int) c.getRed() - (int) c.getGreen(); };
    int most = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            most = juce::jmax (most, pink (image.getPixelAt (x, y)));

    juce::Rectangle<int> ink;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (most > 0 && 3 * pink (image.getPixelAt (x, y)) >= most)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return ink;
}

/** The question the presets manager asks before it saves over a preset. */
std::unique_ptr<juce::AlertWindow> replaceQuestion (const juce::File& folder)
{
    auto question = std::make_unique<juce::AlertWindow> (
        "File already exists",
        "There's already a file called: " + folder.getChildFile ("Warm.bvpreset").getFullPathName()
            + "\n\nAre you sure you want to overwrite it?",
        juce::MessageBoxIconType::WarningIcon);
    question->addButton ("Overwrite", 1, juce::KeyPress (juce::KeyPress::returnKey));
    question->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return question;
}

/** The button shows its whole text in a font no smaller than the given height: its drawing leaves
    as much ink as its text set on one line in its font, neither squeezed, cut short nor wrapped. */
void expectWholeText (juce::TextButton& button, float smallestTextHeight)
{
    SCOPED_TRACE (button.getButtonText().toStdString());
    auto* look = defaultVornLook();
    ASSERT_NE (look, nullptr);

    const auto font = look->getTextButtonFont (button, button.getHeight());
    EXPECT_GE (font.getHeight(), smallestTextHeight);

    const auto picture = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    vorn::test::savePngIfAsked (picture, "window-button-" + button.getButtonText());
    const auto drawn = textInk (picture);

    // The look writes a button's first letter in capitals.
    const auto text = button.getButtonText().substring (0, 1).toUpperCase() + button.getButtonText().substring (1);
    constexpr int margin = 10;
    juce::Image reference (juce::Image::ARGB, (int) std::ceil (font.getStringWidthFloat (text)) + 2 * margin,
                           (int) std::ceil (font.getHeight()) + 2 * margin, true);
    {
        juce::Graphics g (reference);
        g.fillAll (look->backgroundColour);
        g.setColour (look->foregroundColour);
        g.setFont (font);
        g.drawSingleLineText (text, margin, margin + juce::roundToInt (font.getAscent()));
    }
    const auto whole = textInk (reference);

    EXPECT_FALSE (whole.isEmpty());
    EXPECT_NEAR (drawn.getWidth(), whole.getWidth(), 2) << "drawn " << drawn.toString() << ", whole " << whole.toString();
    EXPECT_NEAR (drawn.getHeight(), whole.getHeight(), 1) << "drawn " << drawn.toString() << ", whole " << whole.toString();
}

} // namespace

TEST_F (WindowsOfAnOpenEditor, OpenAtTheDefaultSize)
{
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 457);
    // The noise type buttons' text, 0.7 of their 30 pixels.
    EXPECT_FLOAT_EQ (smallestTextHeight(), 21.0f);
}

TEST_F (WindowsOfAnOpenEditor, SaveDialogAndItsNewFolderQuestion)
{
    vorn::test::SaveDialog save (folder);
    auto& dialog = save.dialog;

    for (const auto* text : { "Save", "Cancel", "New Folder" })
    {
        auto* button = findButton (dialog, text);
        ASSERT_NE (button, nullptr) << text;
        ASSERT_TRUE (button->isShowing()) << text;
        expectWholeText (*button, smallestTextHeight());
    }

    // New Folder asks for the folder's name in a window of its own.
    vorn::test::MouseDriver mouse;
    auto* newFolder = findButton (dialog, "New Folder");
    mouse.click (*newFolder, newFolder->getLocalBounds().getCentre().toFloat());
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (question, nullptr);

    for (const auto* text : { "Create Folder", "Cancel" })
    {
        auto* button = findButton (*question, text);
        ASSERT_NE (button, nullptr) << text;
        expectWholeText (*button, smallestTextHeight());
    }

    auto* cancel = findButton (*question, "Cancel");
    mouse.click (*cancel, cancel->getLocalBounds().getCentre().toFloat());
    vorn::test::pumpMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                                      "the new folder question to close");
    mouse.moveAway (dialog);
}

TEST_F (WindowsOfAnOpenEditor, ReplaceQuestion)
{
    auto question = replaceQuestion (folder);

    for (const auto* text : { "Overwrite", "Cancel" })
    {
        auto* button = findButton (*question, text);
        ASSERT_NE (button, nullptr) << text;
        expectWholeText (*button, smallestTextHeight());
    }
}

// The question's warning triangle lies whole inside the window, clear of its edges and left of
// its text, pointing up.
TEST_F (WindowsOfAnOpenEditor, ReplaceQuestionShowsItsWholeWarningTriangle)
{
    auto question = replaceQuestion (folder);
    const auto picture = question->createComponentSnapshot (question->getLocalBounds(), true, 1.0f);
    vorn::test::savePngIfAsked (picture, "replace-question");

    // The triangle is the window's only red paint; the buttons' pink text has as much blue as green.
    const auto isTriangle = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 50 && c.getRed() > c.getBlue() + 60; };
    const auto isText = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() > 0xc0; };
    const auto triangle = vorn::test::inkBounds (picture, picture.getBounds(), isTriangle);
    const auto text = vorn::test::inkBounds (picture, picture.getBounds(), isText);

    ASSERT_GE (triangle.getWidth(), 30) << triangle.toString();
    EXPECT_GE (triangle.getX(), 4) << triangle.toString();
    EXPECT_GE (triangle.getY(), 4) << triangle.toString();
    EXPECT_LE (triangle.getBottom(), picture.getHeight() - 4) << triangle.toString();
    EXPECT_LT (triangle.getRight(), text.getX()) << triangle.toString() << ", text " << text.toString();

    // Its top is a point over the middle of its base, which spans its width.
    const auto top = vorn::test::inkBounds (picture, triangle.withHeight (3), isTriangle);
    const auto base = vorn::test::inkBounds (picture, triangle.withTrimmedTop (triangle.getHeight() - 3), isTriangle);
    EXPECT_LE (top.getWidth(), triangle.getWidth() / 4) << top.toString();
    EXPECT_NEAR (top.getCentreX(), triangle.getCentreX(), 2) << top.toString();
    EXPECT_GE (base.getWidth(), triangle.getWidth() * 9 / 10) << base.toString();
}

TEST_F (WindowsOfAnOpenEditor, ChangeLogWindow)
{
    auto& window = editor->changeLogComponent;
    ASSERT_EQ (window.getBounds(), editor->getLocalBounds());

    for (auto* button : { &window.proceedButton, &window.closeButton })
        expectWholeText (*button, smallestTextHeight());
}
