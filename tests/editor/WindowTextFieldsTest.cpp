// The text fields of the windows the plug-in opens while its editor is open (the framework's save
// dialog and its New Folder question, drawn in the product look) stand out from their window, and
// what is typed into them shows.
#include "KeyboardDriver.h"
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "WindowsOfAnOpenEditor.h"

using vorn::test::findButton;
using vorn::test::findFirst;
using vorn::test::WindowsOfAnOpenEditor;

namespace
{
// The largest difference of two colours' red, green and blue.
int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

juce::Image pictureOf (juce::Component& window, const juce::String& name)
{
    const auto picture = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    vorn::test::savePngIfAsked (picture, name);
    return picture;
}

/** The field shows where it is: along its bottom edge it stands out from the window's background,
    by an edge line or by a fill of its own. */
void expectFieldStandsOut (juce::Component& window, juce::Component& field, const juce::String& name)
{
    const auto picture = pictureOf (window, name);
    const auto area = window.getLocalArea (&field, field.getLocalBounds());
    const auto background = window.findColour (juce::AlertWindow::backgroundColourId);
    const auto y = area.getBottom() - 1;
    int standingOut = 0;

    for (int x = area.getX(); x < area.getRight(); ++x)
        if (distance (picture.getPixelAt (x, y), background) >= 10)
            ++standingOut;

    EXPECT_GE (standingOut, area.getWidth() * 9 / 10) << "of " << area.getWidth() << " pixels along the bottom of "
                                                      << area.toString();
}

/** Where a colour left its ink in an area of a picture. */
juce::Rectangle<int> inkOf (const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    juce::Rectangle<int> ink;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (picture.getPixelAt (x, y), colour) <= 48)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return ink;
}

/** Where two pictures differ, within an area. */
juce::Rectangle<int> changedArea (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    juce::Rectangle<int> changed;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (before.getPixelAt (x, y), after.getPixelAt (x, y)) > 16)
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

    return changed;
}

/** Clicks into the field and types a text with real key presses: the field's editor takes the
    keys, and the text shows in it, as wide as it is in the editor's font. */
void typeAndExpectItShown (juce::Component& window, juce::Component& field, const juce::String& text,
                           const juce::String& name)
{
    vorn::test::MouseDriver mouse;
    mouse.click (field, field.getLocalBounds().getCentre().toFloat());

    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr) << "no text editor took the keyboard focus";
    ASSERT_TRUE (field.isParentOf (editor) || editor == &field);

    // A field that holds a text (the folder path) selects it all on the click: Backspace clears it.
    vorn::test::KeyboardDriver keys;
    keys.press (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_TRUE (editor->isEmpty());

    const auto before = pictureOf (window, name);
    keys.type (text);
    EXPECT_EQ (editor->getText(), text);
    const auto after = pictureOf (window, name + "-typed");

    // What the keys changed: the text, and the caret that moved to its end.
    const auto ink = changedArea (before, after, window.getLocalArea (&field, field.getLocalBounds()));
    const auto font = editor->getFont();
    EXPECT_GE ((float) ink.getWidth(), font.getStringWidthFloat (text) - 2.0f) << "typed text's ink " << ink.toString();
    EXPECT_LE ((float) ink.getWidth(), font.getStringWidthFloat (text) + 6.0f) << "typed text's ink " << ink.toString();
    EXPECT_GE ((float) ink.getHeight(), 0.5f * font.getHeight()) << "typed text's ink " << ink.toString();
}
} // namespace

TEST_F (WindowsOfAnOpenEditor, NewFolderQuestionShowsItsFieldAndWhatIsTyped)
{
    vorn::test::SaveDialog save (folder);
    vorn::test::MouseDriver mouse;
    auto* newFolder = findButton (save.dialog, "New Folder");
    ASSERT_NE (newFolder, nullptr);
    mouse.click (*newFolder, newFolder->getLocalBounds().getCentre().toFloat());

    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (question, nullptr);
    auto* field = findFirst<juce::TextEditor> (*question);
    ASSERT_NE (field, nullptr);

    expectFieldStandsOut (*question, *field, "new-folder-field");
    typeAndExpectItShown (*question, *field, "Pads", "new-folder-field-clicked");

    // Return answers the question: the folder is made and the dialog's list shows it.
    vorn::test::KeyboardDriver().press (juce::KeyPress (juce::KeyPress::returnKey));
    vorn::test::pumpMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                                      "the new folder question to close");
    EXPECT_TRUE (folder.getChildFile ("Pads").isDirectory());

    auto* list = findFirst<juce::FileListComponent> (save.dialog);
    ASSERT_NE (list, nullptr);
    vorn::test::pumpMessageLoopUntil ([list] { return list->directoryContentsList.getNumFiles() == 1; },
                                      "the list to show the new folder");

    // The framework writes a row's name right of a 32-pixel column for its icon, at 0.7 of the
    // row's height. The contents list holds the folder a moment before the message that tells its
    // component arrives: until then the row is drawn empty.
    const auto row = save.dialog.getLocalArea (list, list->getRowPosition (0, true)).withTrimmedLeft (32);
    const auto textColour = list->findColour (juce::DirectoryContentsDisplayComponent::textColourId);
    vorn::test::pumpMessageLoopUntil ([&] { return ! inkOf (pictureOf (save.dialog, "new-folder-listed"), row, textColour).isEmpty(); },
                                      "the new folder's row to show its name");
    const auto picture = pictureOf (save.dialog, "new-folder-listed");
    const auto ink = inkOf (picture, row, textColour);
    EXPECT_NEAR ((float) ink.getWidth(), juce::Font (0.7f * (float) row.getHeight()).getStringWidthFloat ("Pads"), 3.0f)
        << "the row's text ink " << ink.toString() << " in " << row.toString();

    mouse.moveAway (save.dialog);
}

TEST_F (WindowsOfAnOpenEditor, SaveDialogFieldsShowWhatIsTyped)
{
    struct Row
    {
        const char* name;
        std::function<juce::Component*(juce::FileBrowserComponent&)> field;
    };

    const Row rows[] = {
        { "file-name-field", [] (juce::FileBrowserComponent& b) -> juce::Component* { return findFirst<juce::TextEditor> (b); } },
        { "folder-path-box", [] (juce::FileBrowserComponent& b) -> juce::Component* { return findFirst<juce::ComboBox> (b); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        vorn::test::SaveDialog save (folder);
        auto* field = row.field (save.browser);
        ASSERT_NE (field, nullptr);

        expectFieldStandsOut (save.dialog, *field, row.name);
        typeAndExpectItShown (save.dialog, *field, "Pads", juce::String (row.name) + "-clicked");

        vorn::test::MouseDriver().moveAway (save.dialog);
    }
}
