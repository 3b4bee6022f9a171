#pragma once

// What the tests of the presets bar and menu inside a shown editor share: the editor in a window
// of the display, preset files written into its folders, the bar's name and the presets menu as a
// click on the name opens it, and the pictures of both.
#include <gtest/gtest.h>

#include "EditorWaits.h"
#include "MessageLoop.h"
#include "MouseDriver.h"

#include "effect/editor/VornAudioProcessorEditor.h"
#include "effect/processor/VornAudioProcessor.h"

#include <memory>

namespace vorn::test
{
/** An editor shown in a window of the display, with no update check. */
struct PresetsInTheEditor : ::testing::Test
{
    PresetsInTheEditor()
    {
        processor.settings->settingsTree.setProperty ("checkForUpdates", "0", nullptr);
    }

    ~PresetsInTheEditor() override
    {
        if (editor != nullptr)
        {
            closeEveryMenu();
            mouse.moveAway (*editor);
            editor->removeFromDesktop();
            editor.reset();
        }

        for (auto& file : written)
            file.deleteFile();

        processor.settings->settingsTree.removeAllProperties (nullptr);
    }

    /** A preset of the present sound in a folder. */
    juce::File writePreset (const juce::File& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + processor.presetsManager.presetFileExtension);
        processor.createStateXml()->writeTo (file);
        written.add (file);
        return file;
    }

    /** Writes a user preset of that name and loads it; an open editor's bar shows the name once
        the message loop has run. */
    void loadUserPreset (const juce::String& name)
    {
        processor.presetsManager.loadPreset (writePreset (processor.presetsManager.userPresetsFolder, name));

        if (editor != nullptr)
            pumpMessageLoopUntil ([this, name] { return nameButton().getButtonText() == name; },
                                  "the bar to show the loaded preset's name");
    }

    void showEditor()
    {
        editor.reset (dynamic_cast<bv::Vorn::VornAudioProcessorEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    /** The editor at a size; the window settles first, as any move or resize closes its menus:
        the editor's move detector has had a look at the window since. */
    void resizeEditor (juce::Point<int> size)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor->setSize (size.x, size.y);
        waitForTimerTicks (bv::pluginCore::PluginMoveDetector::intervalMilliseconds);
    }

    juce::TextButton& nameButton() { return editor->header.presetsBar.nameButton; }

    /** Opens the presets menu with a click on the preset's name and returns its window, a child
        of the editor. */
    juce::Component* openMenu()
    {
        auto& name = nameButton();
        const auto centre = name.getLocalBounds().getCentre().toFloat();
        mouse.move (name, centre);
        mouse.click (name, centre);

        for (auto* child : editor->getChildren())
            if (child->getName() == "menu" && child->isShowing())
                return child;

        return nullptr;
    }

    /** The component of the open menu's window that shows the menu's item or section header with
        this text. */
    juce::Component* itemOf (juce::Component& menuWindow, const juce::String& text)
    {
        int index = 0;

        for (juce::PopupMenu::MenuItemIterator it (editor->header.presetsBar.presetsMenu); it.next(); ++index)
            if (it.getItem().text == text)
                return menuWindow.getChildComponent (index);

        return nullptr;
    }

    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<bv::Vorn::VornAudioProcessorEditor> editor;
    MouseDriver mouse;
    juce::Array<juce::File> written;
};
} // namespace vorn::test
