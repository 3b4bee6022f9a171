// Drop-down arrows in the framework's windows, drawn in the product look (the Standalone's audio
// settings). The scheme gives combo boxes no arrow colour (transparent), and the framework draws
// its arrows in that colour at 90 % opacity: nearly black on those windows' dark background.
#include "LookImages.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include "effect/editor/VornStandaloneApp.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// The largest difference of two colours' red, green and blue.
int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** Every combo box showing in the window has an arrow that stands out from what is around it. */
void expectArrowsShow (juce::Component& window, const juce::String& name)
{
    const auto picture = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    vorn::test::savePngIfAsked (picture, name);

    std::vector<juce::ComboBox*> boxes;
    std::function<void (juce::Component&)> collect = [&boxes, &collect] (juce::Component& c)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c); box != nullptr && box->isShowing())
            boxes.push_back (box);

        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (window);
    ASSERT_FALSE (boxes.empty());

    for (auto* box : boxes)
    {
        // The arrow's place: 20 pixels that end 10 pixels before the box's right edge, centred
        // from top to bottom, so the top row shows what is around it.
        const auto area = window.getLocalArea (box, box->getLocalBounds());
        const auto arrowArea = juce::Rectangle<int> (area.getRight() - 30, area.getY() + 1, 20, area.getHeight() - 2);
        const auto around = picture.getPixelAt (arrowArea.getX(), arrowArea.getY());
        int ink = 0;

        for (int y = arrowArea.getY(); y < arrowArea.getBottom(); ++y)
            for (int x = arrowArea.getX(); x < arrowArea.getRight(); ++x)
                if (distance (picture.getPixelAt (x, y), around) >= 96)
                    ++ink;

        // A stroke 2 pixels wide and 14 long.
        EXPECT_GE (ink, 20) << "arrow of the box at " << area.toString() << " on " << around.toDisplayString (false);
    }
}

juce::DialogWindow* findDialog (const juce::String& title)
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
            if (dialog->getName() == title)
                return dialog;

    return nullptr;
}
} // namespace

TEST (DropDownArrows, ShowInTheStandalonesAudioSettings)
{
    juce::PropertySet settings;
    auto window = bv::Vorn::VornStandaloneApp::createWindow (settings);
    window->setVisible (true);
    vorn::test::handlePostedMessages();

    // Options > Audio/MIDI Settings..., as the menu's item calls it.
    window->handleMenuResult (1);
    vorn::test::pumpMessageLoopUntil ([]
    {
        auto* shown = findDialog ("Audio/MIDI Settings");
        return shown != nullptr && shown->isShowing();
    }, "the audio settings to open");
    auto* dialog = findDialog ("Audio/MIDI Settings");
    ASSERT_NE (dialog, nullptr);

    expectArrowsShow (*dialog, "audio-settings");

    dialog->exitModalState (0);
    vorn::test::pumpMessageLoopUntil ([] { return findDialog ("Audio/MIDI Settings") == nullptr; }, "the audio settings to close");
}
