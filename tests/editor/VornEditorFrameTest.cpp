// The Vorn editor's frame: header, main panel and footer stacked at the editor's proportions, the
// About overlay over all of it, and the presets bar working inside it.
#include "LookImages.h"
#include "MessageLoop.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The header and footer heights in pixels that the frame is expected to give an editor of a given
// height.
struct FrameCase
{
    int height, header, footer;
};

// gtest prints each parameter case by its height alone when it names or reports the case.
void PrintTo (const FrameCase& c, std::ostream* os)
{
    *os << "height " << c.height;
}

class VornEditorFrame : public ::testing::TestWithParam<FrameCase>
{
};
} // namespace

TEST_P (VornEditorFrame, HeaderPanelAndFooterShareTheHeight)
{
    const auto& c = GetParam();
    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor (
        dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);

    // The width keeps the editor's proportions: 400 gives 920, 300 gives 690.
    const int width = juce::roundToInt (2.3 * c.height);
    editor->setBounds (0, 0, width, c.height);

    // The header sits at the top and the footer at the bottom. The main panel fills what lies
    // between: for 400 that is y = 60, height 308.
    EXPECT_EQ (editor->header.getBounds(), juce::Rectangle<int> (0, 0, width, c.header));
    EXPECT_EQ (editor->footer.getBounds(), juce::Rectangle<int> (0, c.height - c.footer, width, c.footer));
    EXPECT_EQ (editor->mainComponent.getBounds(), juce::Rectangle<int> (0, c.header, width, c.height - c.header - c.footer));
    // The About overlay covers the whole editor, strips included.
    EXPECT_EQ (editor->aboutOverlay.getBounds(), editor->getLocalBounds());
}

// In these cases the header is 0.15 and the footer 0.08 of the height, rounded down: 457 gives
// 68.55 → 68 and 36.56 → 36.
INSTANTIATE_TEST_SUITE_P (Heights, VornEditorFrame, ::testing::Values (FrameCase { 400, 60, 32 },
                                                                       FrameCase { 457, 68, 36 },
                                                                       FrameCase { 300, 45, 24 },
                                                                       // Too low for either strip: all of it is panel.
                                                                       FrameCase { 5, 0, 0 }));

TEST (VornEditorFrameLook, LogoDrawnTooltipFontsFromTheLookAndFeelAndPresetNameShown)
{
    bv::Vorn::VornAudioProcessor processor;
    processor.addParameterListeners();
    const auto preset = processor.presetsManager.userPresetsFolder.getChildFile ("Warm Tape.bvpreset");
    // The processor's current state becomes a user preset file, so loading it changes only the
    // shown name.
    processor.createStateXml()->writeTo (preset);

    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor (
        dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    editor->setBounds (0, 0, 1050, 457);

    processor.presetsManager.loadPreset (preset);
    // The name reaches the bar through the message loop, so the loop is pumped until it shows; the
    // text describes what was awaited if it never does.
    vorn::test::pumpMessageLoopUntil ([&editor] { return editor->header.presetsBar.nameButton.getButtonText() == "Warm Tape"; },
                                      "the bar to show the loaded preset's name");
    EXPECT_EQ (editor->header.presetsBar.nameButton.getButtonText(), "Warm Tape");

    auto* lookAndFeel = dynamic_cast<bv::pluginCore::LookAndFeel*> (&editor->getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (editor->footer.tooltipDisplay.textFont.getTypefacePtr(), lookAndFeel->textFont.getTypefacePtr());
    EXPECT_EQ (editor->footer.tooltipDisplay.emphasisFont.getTypefacePtr(), lookAndFeel->emphasisFont.getTypefacePtr());

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    vorn::test::savePngIfAsked (image, "vorn-editor");
    // The logo's area must hold a green channel above 0xc0 somewhere.
    EXPECT_GT (vorn::test::brightestGreen (image, editor->header.logoButton.getBounds()), 0xc0) << "the logo is drawn";

    editor.reset();
    // The preset file is removed so that it stays out of the user presets folder.
    preset.deleteFile();
}
