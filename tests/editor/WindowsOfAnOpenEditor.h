#pragma once

// What the tests of the windows the plug-in opens while its editor is open share: the editor
// open at its default size (so the windows draw in the product look), a folder to save into, the
// framework's own save dialog, and a search for the components inside them.
#include <gtest/gtest.h>

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace vorn::test
{
/** The first component of a type, at or under root, that matches (any, when no test is given). */
template <typename ComponentType>
ComponentType* findFirst (juce::Component& root, const std::function<bool (ComponentType&)>& matches = {})
{
    if (auto* c = dynamic_cast<ComponentType*> (&root); c != nullptr && (! matches || matches (*c)))
        return c;

    for (auto* child : root.getChildren())
        if (auto* found = findFirst<ComponentType> (*child, matches))
            return found;

    return nullptr;
}

inline juce::TextButton* findButton (juce::Component& root, const juce::String& text)
{
    return findFirst<juce::TextButton> (root, [&text] (juce::TextButton& b) { return b.getButtonText() == text; });
}

/** An editor open at its default size, whose look the windows draw with, and an empty folder to
    save into. */
struct WindowsOfAnOpenEditor : ::testing::Test
{
    WindowsOfAnOpenEditor()
    {
        processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
        editor.reset (dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
        folder.createDirectory();
    }

    ~WindowsOfAnOpenEditor() override
    {
        editor.reset();
        processor.settings->settingsTree.removeAllProperties (nullptr);
        folder.deleteRecursively();
    }

    /** The main panel's smallest text, in whatever state its controls are shown: value boxes,
        captions, titles and the switches' and buttons' texts. */
    float smallestTextHeight() const { return smallestTextHeightIn (editor->mainComponent); }

    static float smallestTextHeightIn (juce::Component& c)
    {
        auto smallest = std::numeric_limits<float>::max();
        auto& look = c.getLookAndFeel();

        // Labels of blanks only (the knobs' hidden captions) show nothing.
        if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText().trim().isNotEmpty())
            smallest = look.getLabelFont (*label).getHeight();
        else if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
            smallest = look.getTextButtonFont (*button, button->getHeight()).getHeight();
        // The look writes a switch's text at nine tenths of its height.
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c); toggle != nullptr && toggle->getButtonText().isNotEmpty())
            smallest = std::round (0.9f * (float) toggle->getHeight());

        for (auto* child : c.getChildren())
            smallest = juce::jmin (smallest, smallestTextHeightIn (*child));

        return smallest;
    }

    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor;
    juce::File folder { juce::File::createTempFile ("windows-of-an-open-editor") };
};

/** The framework's own save dialog on the display, as it opens where the desktop has no dialog
    program, in a folder. */
struct SaveDialog
{
    explicit SaveDialog (const juce::File& folder)
        : browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, folder, nullptr,
                   nullptr),
          dialog ("save...", {}, browser, true, browser.findColour (juce::AlertWindow::backgroundColourId))
    {
        dialog.centreWithDefaultSize (nullptr);
        dialog.setVisible (true);
    }

    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox dialog;
};
} // namespace vorn::test
