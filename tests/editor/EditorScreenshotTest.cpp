// The whole editor as a user first sees it, rendered at its default size into a PNG in the build
// folder, with its main colours checked. With VORN_WRITE_SCREENSHOT=1 the same picture also becomes
// docs/screenshot.png, the one the README shows:
//
//     VORN_WRITE_SCREENSHOT=1 ./build/tests/vorn_editor_tests --gtest_filter='EditorScreenshot*'
#include "ProcessorHarness.h"
#include "VornLookFixture.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/ParameterIds.h"
#include "effect/processor/VornAudioProcessor.h"

#include <memory>

#ifndef VORN_SCREENSHOT_FILE
 #error "VORN_SCREENSHOT_FILE must name the screenshot in the build folder"
#endif

#ifndef VORN_DOCS_SCREENSHOT_FILE
 #error "VORN_DOCS_SCREENSHOT_FILE must name the README's screenshot"
#endif

namespace
{
void writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    if (auto out = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *out);
}

bool nearPink (juce::Colour c)
{
    return vorn::test::coloursNear (c, 0xffffcad2, 10);
}
} // namespace

TEST (EditorScreenshot, DefaultSizeInTheProductColours)
{
    bv::Vorn::VornAudioProcessor processor;
    processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);

    // A setting a user might dial in: some wobble, a little room, tape hiss, warmth, a band limit.
    namespace ids = bv::Vorn::ParamIds;
    vorn::test::setParameter (processor, ids::modDepth, 35.0f);
    vorn::test::setParameter (processor, ids::modSpeed, 1.2f);
    vorn::test::setParameter (processor, ids::modWave, 30.0f);
    vorn::test::setParameter (processor, ids::spaceMix, 25.0f);
    vorn::test::setParameter (processor, ids::spaceSize, 60.0f);
    vorn::test::setParameter (processor, ids::noiseModeParamID, 1.0f);
    vorn::test::setParameter (processor, ids::noiseGain, -30.0f);
    vorn::test::setParameter (processor, ids::drive, 40.0f);
    vorn::test::setParameter (processor, ids::lowCut, 80.0f);
    vorn::test::setParameter (processor, ids::hiCut, 9000.0f);

    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor (
        dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 1050);
    ASSERT_EQ (editor->getHeight(), 457);

    // The panel's refresh, as its timer would run it.
    editor->mainComponent.timerCallback();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1050);
    ASSERT_EQ (image.getHeight(), 457);

    writePng (image, juce::File (VORN_SCREENSHOT_FILE));

    if (juce::SystemStats::getEnvironmentVariable ("VORN_WRITE_SCREENSHOT", {}) == "1")
        writePng (image, juce::File (VORN_DOCS_SCREENSHOT_FILE));

    // Header and panel in their two greys, away from any control.
    const auto& panel = editor->mainComponent;
    EXPECT_PIXEL (image, 250, 10, 0xff373737);
    EXPECT_PIXEL (image, panel.getX() + 3, panel.getY() + 3, 0xff3a3a3a);
    EXPECT_PIXEL (image, panel.getWidth() / 2, panel.getBottom() - 3, 0xff3a3a3a);

    // The Drive knob's arc shows its value in the pink of the scheme.
    const auto inPanel = [&panel] (const juce::Component& c) { return c.getBounds().translated (panel.getX(), panel.getY()); };
    const auto& driveSlider = *panel.driveKnob.slider;
    const auto driveDial = editor->getLocalArea (&driveSlider, driveSlider.getLocalBounds());
    EXPECT_GT (vorn::test::countPixels (image, driveDial, nearPink), 300);

    // A switched-on title is written in that pink at full strength.
    ASSERT_NE (panel.modTitle, nullptr);
    EXPECT_EQ (panel.modTitle->button->getButtonText(), "Mod");
    EXPECT_GT (vorn::test::countPixels (image, inPanel (*panel.modTitle), nearPink), 30);

    // The header's logo and wordmark in their light grey, the presets bar between them.
    EXPECT_GT (vorn::test::countPixels (image, editor->header.logoButton.getBounds(),
                                        [] (juce::Colour c) { return c.getARGB() == 0xffd7d7d7u; }),
               200);

    editor.reset();
    processor.settings->settingsTree.removeAllProperties (nullptr);
}
