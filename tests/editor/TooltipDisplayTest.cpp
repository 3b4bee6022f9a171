// The tooltip line: how a tip is split into normal and emphasised runs, which component's tip it
// shows, and that it lays its text out again only when something changed.
#include "LookImages.h"
#include "MouseDriver.h"
#include "ScopedDefaultLook.h"

#include "shared/editor/LookAndFeel.h"
#include "shared/editor/TooltipDisplayComponent.h"
#include "shared/platform/HostForeground.h"

#include <gtest/gtest.h>

using bv::pluginCore::TooltipDisplayComponent;

namespace
{
/** The runs of the line: "n:" normal, "e:" emphasised, "d:" default text, each with its text;
    the font and colour of each run are checked against the kind. */
juce::StringArray runsOf (const TooltipDisplayComponent& line)
{
    // Each attribute of the laid-out text is one run, named by its kind and its text.
    juce::StringArray runs;
    const auto& text = line.attributedText;

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& a = text.getAttribute (i);
        const auto part = text.getText().substring (a.range.getStart(), a.range.getEnd());
        juce::String kind = "?";

        // Normal is tried before default and both use textFont. If the two colours were equal, a
        // default run would read as "n"; a run matching no kind reads "?" and fails the
        // comparison.
        if (a.colour == line.findColour (TooltipDisplayComponent::textColourId) && a.font == line.textFont)
            kind = "n";
        else if (a.colour == line.findColour (TooltipDisplayComponent::emphasisedTextColourId) && a.font == line.emphasisFont)
            kind = "e";
        else if (a.colour == line.findColour (TooltipDisplayComponent::defaultTextColourId) && a.font == line.textFont)
            kind = "d";

        runs.add (kind + ":" + part);
    }

    return runs;
}

struct EmphasisCase
{
    const char* tip;
    std::vector<const char*> runs;
};

// With this, Google Test names a failing case by its tip in quotes.
void PrintTo (const EmphasisCase& c, std::ostream* os)
{
    *os << '"' << c.tip << '"';
}

class TooltipEmphasis : public ::testing::TestWithParam<EmphasisCase>
{
};

/** A window standing for one editor: a tooltip line and two controls with tips, side by side. */
struct EditorWindow : juce::Component
{
    // The first two controls share a tip, so a move between them changes the control but not the
    // text. The third has an empty tip.
    EditorWindow()
    {
        first.setTooltip ("Turn **Drive** up");
        second.setTooltip ("Turn **Drive** up");
        plain.setTooltip ({});

        for (auto* c : std::initializer_list<juce::Component*> { &line, &first, &second, &plain })
            addAndMakeVisible (c);

        // The controls fill the top 50 rows at x 0, 150 and 300, and the 40-row line runs along
        // the bottom.
        setSize (600, 100);
        line.setBounds (0, 60, 600, 40);
        first.setBounds (0, 0, 100, 50);
        second.setBounds (150, 0, 100, 50);
        plain.setBounds (300, 0, 100, 50);
    }

    TooltipDisplayComponent line;
    juce::TextButton first { "first" }, second { "second" }, plain { "plain" };
};

struct TooltipLineTest : ::testing::Test
{
    // The line's timer callback is called directly after the move, so each hover is exactly one
    // tick and nothing waits on a real timer.
    void hover (juce::Component& c)
    {
        mouse.move (c, c.getLocalBounds().toFloat().getCentre());
        editor.line.timerCallback();
    }

    /** Marks the laid-out text, so a later look shows whether it was laid out again. */
    void markLayout() { editor.line.attributedText.setText ("(unchanged)"); }
    // A new layout overwrites the marker, so the marker is still there only if no layout happened
    // since markLayout.
    bool laidOutAgain() const { return editor.line.attributedText.getText() != "(unchanged)"; }

    vorn::test::ScopedLibraryLook look;
    // The host answers that it is in front, which the line needs before it shows any tip; a test
    // can nest a false answer inside this one.
    bv::platform::HostForeground::ScopedAnswer hostInFront { true };
    EditorWindow editor;
    vorn::test::TestWindow window { editor, { 40, 40 } };
    vorn::test::MouseDriver mouse;
};
} // namespace

// The fonts are set to 15 pixels on the line itself, so runsOf compares each run with the same
// fonts rebuildText used.
TEST_P (TooltipEmphasis, RunsBetweenMarks)
{
    bv::pluginCore::LookAndFeel lookAndFeel;
    TooltipDisplayComponent line;
    line.setLookAndFeel (&lookAndFeel);
    line.setBounds (0, 0, 400, 30);
    line.emphasisFont = lookAndFeel.emphasisFont.withHeight (15.0f);
    line.textFont = lookAndFeel.textFont.withHeight (15.0f);

    // The tip is set straight on the line and laid out by hand, with no mouse and no timer
    // involved.
    line.currentTip = juce::String::fromUTF8 (GetParam().tip);
    line.rebuildText();

    juce::StringArray expected;
    for (const auto* r : GetParam().runs)
        expected.add (juce::String::fromUTF8 (r));

    EXPECT_EQ (runsOf (line), expected);
    line.setLookAndFeel (nullptr);
}

// Text between a pair of marks is emphasised, and a mark left without a partner disappears from
// the text. Where a pair exists, the run before it is kept even when empty, but an empty run after
// the last pair is not.
INSTANTIATE_TEST_SUITE_P (Table, TooltipEmphasis, ::testing::Values (
    EmphasisCase { "No marks at all", { "n:No marks at all" } },
    EmphasisCase { "Turn **Drive** up", { "n:Turn ", "e:Drive", "n: up" } },
    EmphasisCase { "a **b** c **d", { "n:a ", "e:b", "n: c d" } },           // three marks: the last one emphasises nothing
    EmphasisCase { "**Whole**", { "n:", "e:Whole" } },                       // leading and trailing: empty run first, nothing after
    EmphasisCase { "**open", { "n:open" } },                                  // unclosed at the start
    EmphasisCase { "closed at the end**", { "n:closed at the end" } },       // trailing mark alone
    EmphasisCase { "a****b", { "n:a", "e:", "n:b" } },                        // two marks in a row
    EmphasisCase { "**x** and **y**", { "n:", "e:x", "n: and ", "e:y" } }));

// Without a tip the line shows its default text in the default colour. At a height of 30, both
// fonts come out at 15, half the height.
TEST (TooltipLine, DefaultTextWhenNoTipAndFontsFromTheHeight)
{
    bv::pluginCore::LookAndFeel lookAndFeel;
    TooltipDisplayComponent line;
    line.setLookAndFeel (&lookAndFeel);
    line.defaultText = "Point at a control";
    line.setBounds (0, 0, 400, 30);

    EXPECT_EQ (runsOf (line), juce::StringArray ("d:Point at a control"));
    EXPECT_FLOAT_EQ (line.textFont.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (line.emphasisFont.getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.findColour (TooltipDisplayComponent::defaultTextColourId), juce::Colours::lightcoral);
    line.setLookAndFeel (nullptr);
}

// Moving onto a control with an empty tip clears the tip and the laid-out text in the same tick.
TEST_F (TooltipLineTest, ShowsTheTipUnderTheMouseAndClearsItAtOnce)
{
    hover (editor.first);
    EXPECT_EQ (editor.line.currentTip, "Turn **Drive** up");
    EXPECT_EQ (runsOf (editor.line), juce::StringArray ({ "n:Turn ", "e:Drive", "n: up" }));

    hover (editor.plain);
    EXPECT_EQ (editor.line.currentTip, "");
    EXPECT_EQ (editor.line.attributedText.getText(), "");

    // The line itself has no tip either.
    hover (editor.first);
    hover (editor.line);
    EXPECT_EQ (editor.line.currentTip, "");
}

// The first and last checks prove that a tick with nothing new keeps the old layout. A change of
// control with the same tip, or a tip change on the hovered control, lays the text out again.
TEST_F (TooltipLineTest, LaysTheTextOutOnlyWhenTheTipOrTheControlChanges)
{
    hover (editor.first);
    markLayout();
    hover (editor.first);
    editor.line.timerCallback();
    EXPECT_FALSE (laidOutAgain()) << "same control, same tip";

    hover (editor.second);
    EXPECT_TRUE (laidOutAgain()) << "another control with the same tip";
    EXPECT_EQ (runsOf (editor.line), juce::StringArray ({ "n:Turn ", "e:Drive", "n: up" }));

    markLayout();
    // The mouse is still over the second control, so the next tick picks up its new tip without
    // any move.
    editor.second.setTooltip ("Other");
    editor.line.timerCallback();
    EXPECT_TRUE (laidOutAgain()) << "the tip text changed";
    EXPECT_EQ (editor.line.currentTip, "Other");

    hover (editor.plain);
    markLayout();
    hover (editor.plain);
    EXPECT_FALSE (laidOutAgain()) << "still no tip";
}

// The inner answer overrides the fixture's for its scope only. Once it ends, the next tick shows
// the tip again because the mouse never left the first control.
TEST_F (TooltipLineTest, NoTipWhileTheHostIsNotInFront)
{
    hover (editor.first);
    ASSERT_EQ (editor.line.currentTip, "Turn **Drive** up");

    {
        bv::platform::HostForeground::ScopedAnswer behind (false);
        editor.line.timerCallback();
        EXPECT_EQ (editor.line.currentTip, "");
        EXPECT_EQ (editor.line.attributedText.getText(), "");
    }

    editor.line.timerCallback();
    EXPECT_EQ (editor.line.currentTip, "Turn **Drive** up");
}

// The dialog lives in its own window at x 700 and goes modal without taking focus. While it is
// modal, no control of the editor gives a tip; once it exits, they give tips again.
TEST_F (TooltipLineTest, AControlBehindAModalComponentShowsNoTip)
{
    juce::Component dialog;
    dialog.setSize (50, 50);
    vorn::test::TestWindow dialogWindow (dialog, { 700, 40 });
    dialog.enterModalState (false);

    hover (editor.first);
    EXPECT_EQ (editor.line.currentTip, "");

    dialog.exitModalState (0);
    hover (editor.second);
    EXPECT_EQ (editor.line.currentTip, "Turn **Drive** up");
}

// A second editor opens at (40, 300), and the mouse stands over its first control. Each line is
// ticked, and only the line of the editor under the mouse takes up the tip.
TEST_F (TooltipLineTest, AControlOfAnotherEditorShowsNoTip)
{
    EditorWindow other;
    vorn::test::TestWindow otherWindow (other, { 40, 300 });

    mouse.move (other.first, other.first.getLocalBounds().toFloat().getCentre());
    editor.line.timerCallback();
    other.line.timerCallback();

    EXPECT_EQ (editor.line.currentTip, "");
    EXPECT_EQ (other.line.currentTip, "Turn **Drive** up");
}

TEST_F (TooltipLineTest, DrawsTheTextInsetByAThirdOfTheHeight)
{
    hover (editor.first);
    editor.line.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::black);
    const auto image = editor.line.createComponentSnapshot (editor.line.getLocalBounds());
    vorn::test::savePngIfAsked (image, "tooltip-line");

    // Height 40: the text starts 13 pixels in (the first column may catch its antialiased edge).
    EXPECT_EQ (vorn::test::brightestGreen (image, { 0, 0, 12, 40 }), 0);
    // Green brighter than 0x90 right of the inset shows the text is really drawn there.
    EXPECT_GT (vorn::test::brightestGreen (image, { 13, 0, 120, 40 }), 0x90);
    // The line counts as opaque only while its background colour is fully opaque, so a
    // half-transparent background makes it report false.
    EXPECT_TRUE (editor.line.isOpaque());

    editor.line.setColour (TooltipDisplayComponent::backgroundColourId, juce::Colours::black.withAlpha (0.5f));
    EXPECT_FALSE (editor.line.isOpaque());
}
