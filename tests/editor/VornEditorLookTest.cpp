// The Vorn editor draws with Vorn's look, and the popup font follows the editors still open.
#include "LookImages.h"
#include "VornLookFixture.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <functional>
#include <memory>

using bv::Vorn::VornAudioProcessor;
using bv::Vorn::VornAudioProcessorEditor;
using bv::Vorn::VornLookAndFeel;
using vorn::test::defaultVornLook;

namespace
{
template <typename ComponentType>
ComponentType* findFirst (juce::Component& root)
{
    if (auto* found = dynamic_cast<ComponentType*> (&root))
        return found;

    for (auto* child : root.getChildren())
        if (auto* found = findFirst<ComponentType> (*child))
            return found;

    return nullptr;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor (VornAudioProcessor& processor)
{
    return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
}

struct Processors : ::testing::Test
{
    Processors()
    {
        for (auto* p : { &first, &second })
        {
            p->settings->settingsTree.removeAllProperties (nullptr);
            p->settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
        }
    }

    ~Processors() override { first.settings->settingsTree.removeAllProperties (nullptr); }

    VornAudioProcessor first, second;
};
} // namespace

TEST_F (Processors, EditorDrawsWithVornsLook)
{
    ASSERT_EQ (defaultVornLook(), nullptr);
    auto editor = openEditor (first);
    ASSERT_NE (editor, nullptr);

    auto* look = defaultVornLook();
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (&editor->getLookAndFeel(), look);

    // The controls inside draw with it: pink thumbs on grey tracks.
    auto* slider = findFirst<juce::Slider> (*editor);
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (&slider->getLookAndFeel(), look);
    EXPECT_EQ (slider->findColour (juce::Slider::thumbColourId, true), look->foregroundColour);

    auto* toggle = findFirst<juce::ToggleButton> (*editor);
    ASSERT_NE (toggle, nullptr);
    toggle->setToggleState (true, juce::dontSendNotification);
    const auto toggleImage = toggle->createComponentSnapshot (toggle->getLocalBounds(), true, 1.0f);
    // The tick box is 0.7 of the height wide, as far from the left edge: its dot centres at 1.05.
    const auto dot = juce::Point<int> (juce::roundToInt (1.05f * (float) toggle->getHeight()), toggle->getHeight() / 2);
    EXPECT_TRUE (vorn::test::coloursNear (toggleImage.getPixelAt (dot.x, dot.y), look->foregroundColour.getARGB()));

    vorn::test::savePngIfAsked (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "vorn-editor");

    editor.reset();
    EXPECT_EQ (defaultVornLook(), nullptr);
}

TEST_F (Processors, PopupFontFollowsTheEditorsStillOpen)
{
    auto editorOfFirst = openEditor (first);
    auto editorOfSecond = openEditor (second);
    auto* look = defaultVornLook();
    ASSERT_NE (look, nullptr);

    editorOfFirst->setSize (1050, 457);
    editorOfSecond->setSize (690, 300);
    EXPECT_FLOAT_EQ (look->getPopupMenuFont().getHeight(), 17.25f);

    // The most recently resized editor closes: the other one's width, not the closed one's.
    editorOfSecond.reset();
    ASSERT_EQ (defaultVornLook(), look);
    EXPECT_EQ (look->editorWidth, 1050);
    EXPECT_FLOAT_EQ (look->getPopupMenuFont().getHeight(), 26.25f);

    // None left: the look goes with the last editor; the next one starts afresh.
    editorOfFirst.reset();
    EXPECT_EQ (defaultVornLook(), nullptr);

    VornLookAndFeel fresh;
    EXPECT_EQ (fresh.editorWidth, 100);
    EXPECT_FLOAT_EQ (fresh.getPopupMenuFont().getHeight(), 11.0f);
}
