// The framework's own save dialog, as Save as opens it where the desktop has no dialog program:
// what is typed at once goes into its file name field, and Return saves under that name, also
// where the window manager maps the dialog and hands it the focus late.
// Google Test first: Xlib's macros (None, True, False) would break its headers.
#include <gtest/gtest.h>

#include "SlowWindowManager.h"

#include "KeyboardDriver.h"
#include "MessageLoop.h"
#include "StandInDialogProgram.h"
#include "WindowsOfAnOpenEditor.h"

#include "shared/platform/SystemSaveDialog.h"

using vorn::test::findFirst;
using vorn::test::WindowsOfAnOpenEditor;

namespace
{
struct FocusCase
{
    const char* name;
    bool slowWindowManager;
};

void PrintTo (const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveDialogFocus : public WindowsOfAnOpenEditor,
                        public ::testing::WithParamInterface<FocusCase>
{
};
} // namespace

TEST_P (SaveDialogFocus, TypingAtOnceNamesTheFileAndReturnSavesUnderIt)
{
    vorn::test::StandInDialogProgram none (vorn::test::StandInDialogProgram::Behaviour::missing);

    if (vorn::test::StandInDialogProgram::isInUse())
        GTEST_SKIP() << "a dialog program was found earlier in this process";

    std::unique_ptr<vorn::test::SlowWindowManager> windowManager;

    if (GetParam().slowWindowManager)
    {
        windowManager = std::make_unique<vorn::test::SlowWindowManager>();

        if (! windowManager->isActive())
            GTEST_SKIP() << "another window manager runs on this display";
    }

    juce::File chosen;
    bool closed = false;
    auto chooser = bv::platform::SystemSaveDialog::launch (
        "save...", folder, "Proposed", "*.bvpreset",
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        [&] (const juce::FileChooser& fc)
        {
            chosen = fc.getResult();
            closed = true;
        });

    const auto nameFieldOf = [] (juce::Component& box)
    {
        return findFirst<juce::TextEditor> (box, [] (juce::TextEditor& t) { return t.getText() == "Proposed"; });
    };

    // The window system maps the dialog and hands it the focus, and the dialog hands it on to its
    // name field.
    const auto focusedOnTheName = [&nameFieldOf]
    {
        auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        return box != nullptr && box->getPeer() != nullptr && box->getPeer()->isFocused()
               && juce::Component::getCurrentlyFocusedComponent() == nameFieldOf (*box);
    };

    if (windowManager != nullptr)
        windowManager->settle (focusedOnTheName);
    else
        vorn::test::pumpMessageLoopUntil (focusedOnTheName, "the dialog's name field to have the keyboard focus");

    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (dialog->getPeer()->isFocused());
    auto* nameField = nameFieldOf (*dialog);
    ASSERT_NE (nameField, nullptr);

    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nameField);
    EXPECT_EQ (nameField->getHighlightedRegion(), juce::Range<int> (0, 8)) << "the proposed name is selected";

    // Typed over the selection, and saved with Return.
    vorn::test::KeyboardDriver keys;
    keys.type ("Pads");
    EXPECT_EQ (nameField->getText(), "Pads");
    keys.press (juce::KeyPress (juce::KeyPress::returnKey));

    vorn::test::pumpMessageLoopUntil ([&closed] { return closed; }, "the dialog to close");

    EXPECT_TRUE (closed);
    EXPECT_EQ (chosen, folder.getChildFile ("Pads"));
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, SaveDialogFocus,
                          ::testing::Values (FocusCase { "without_a_window_manager", false },
                                             FocusCase { "with_a_slow_window_manager", true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
