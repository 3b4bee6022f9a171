#include "shared/editor/PresetsBar.h"

#include "shared/editor/DrawableButtonImages.h"
#include "shared/editor/KeepFromKeyboardFocus.h"
#include "shared/editor/LibraryIcons.h"

#include "shared/platform/DesktopLauncher.h"
#include "shared/platform/FileChecks.h"
#include "shared/processor/PresetFolderWalk.h"
#include "shared/processor/PresetList.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
PresetsBar::PresetsBar (PresetsManager& manager)
    : presetsManager (manager),
      nameButton ("Presets...")
{
    nameButton.setTriggeredOnMouseDown (true);
    nameButton.getProperties().set ("PresetsButton", true);

    setOpaque (true);

    for (auto* b : { static_cast<juce::Button*> (&previousButton), static_cast<juce::Button*> (&nextButton),
                     static_cast<juce::Button*> (&nameButton) })
    {
        b->addListener (this);
        keepFromKeyboardFocus (*b);
        addAndMakeVisible (b);
    }

    presetsManager.listeners.add (this);
    rebuildPresetsMenu();
    colourChanged();
    triggerAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    presetsManager.listeners.remove (this);
    cancelPendingUpdate();

    // The save dialog and its question close with the editor that asked for them.
    presetsManager.closeDialogsOf (this);
}

//==============================================================================
void PresetsBar::presetLoaded (PresetsManager*, const juce::File&)
{
    triggerAsyncUpdate();
}

void PresetsBar::presetDirtyStateChanged (PresetsManager*, bool)
{
    triggerAsyncUpdate();
}

void PresetsBar::handleAsyncUpdate()
{
    const auto current = presetsManager.currentPresetFile;

    if (current == juce::File())
        return;

    const auto text = current.getFileNameWithoutExtension() + (presetsManager.dirty.load() ? "*" : "");

    if (text != nameButton.getButtonText())
    {
        nameButton.setButtonText (text);
        repaint();
    }
}

//==============================================================================
bool PresetsBar::canSaveOverCurrentPreset() const
{
    const auto current = presetsManager.currentPresetFile;

    return current != juce::File() && platform::isRegularFile (current)
        && current.isAChildOf (presetsManager.userPresetsFolder) && current.hasWriteAccess();
}

void PresetsBar::rebuildPresetsMenu()
{
    presetsMenu.clear();
    menuFiles.clear();

    const PresetFolderWalk presetFiles (presetsManager.presetFileExtension);

    presetsMenu.addItem (saveItemId, juce::translate ("Save"), canSaveOverCurrentPreset());
    presetsMenu.addItem (saveAsItemId, juce::translate ("Save as") + "...");
    presetsMenu.addSeparator();
    presetsMenu.addItem (initItemId, juce::translate ("Init"), presetFiles.isPresetFile (presetsManager.initPresetFile));
    presetsMenu.addItem (showLocationItemId, juce::translate ("Show presets location") + "...");

    firstPresetItemId = showLocationItemId + 1;
    int itemId = firstPresetItemId;

    for (const auto& section : PresetList (presetsManager).sections)
    {
        presetsMenu.addSectionHeader (juce::translate (section.title));
        addPresetsToMenu (presetsMenu, section.entries, itemId);
    }
}

void PresetsBar::addPresetsToMenu (juce::PopupMenu& menu, const std::vector<PresetList::Entry>& entries, int& itemId)
{
    const auto current = presetsManager.currentPresetFile;

    for (const auto& entry : entries)
    {
        if (entry.isFolder())
        {
            juce::PopupMenu subMenu;
            addPresetsToMenu (subMenu, entry.entries, itemId);
            menu.addSubMenu (entry.file.getFileName(), subMenu, true, nullptr, current.isAChildOf (entry.file));
        }
        else
        {
            menu.addItem (itemId++, entry.file.getFileNameWithoutExtension(), true, entry.file == current);
            menuFiles.add (entry.file);
        }
    }
}

//==============================================================================
void PresetsBar::buttonClicked (juce::Button* button)
{
    if (button == &nameButton)
        showPresetsMenu();
    else if (button == &previousButton)
        stepThroughPresets (-1);
    else if (button == &nextButton)
        stepThroughPresets (+1);
}

void PresetsBar::showPresetsMenu()
{
    rebuildPresetsMenu();

    // The framework closes a menu at once unless the process counts as the one in front, which on
    // Linux means that one of its windows had the keyboard last. The name button takes no keyboard
    // focus, so the click gives the keyboard to the editor's window itself, where the menu's own
    // keys (arrows, Return, Escape) then arrive.
    if (auto* peer = getPeer())
        peer->grabFocus();

    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (&nameButton)
                       .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                       .withStandardItemHeight (juce::roundToInt (0.7f * (float) nameButton.getHeight()))
                       .withMinimumWidth (nameButton.getWidth());

    presetsMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (presetsMenuItemChosen, this));
}

void PresetsBar::stepThroughPresets (int direction)
{
    // The folders as they are now: a preset saved or removed since the menu last opened counts.
    const auto files = PresetList (presetsManager).getFiles();
    const int n = files.size();

    if (n == 0)
        return;

    // From the current preset's neighbour, or from the first preset when the current one is not
    // listed; a file that cannot be loaded is passed over in the same direction.
    const auto currentPath = presetsManager.currentPresetFile.getFullPathName();
    int first = 0;

    for (int i = 0; i < n; ++i)
    {
        if (files.getReference (i).getFullPathName() == currentPath)
        {
            first = i + direction;
            break;
        }
    }

    for (int step = 0; step < n; ++step)
        if (presetsManager.loadPreset (files[(((first + step * direction) % n) + n) % n]))
            return;
}

void PresetsBar::presetsMenuItemChosen (int result, PresetsBar* bar)
{
    if (bar == nullptr || result <= 0)
        return;

    auto& manager = bar->presetsManager;

    switch (result)
    {
        case saveItemId:
            // The current preset may have changed since the menu opened (a host state load,
            // automation): ask again, so that Save never writes over a factory preset.
            if (bar->canSaveOverCurrentPreset())
                manager.savePreset (manager.currentPresetFile, false);
            break;

        case saveAsItemId:
            manager.savePresetAs (true, bar);
            break;

        case initItemId:
            manager.loadChosenPreset (manager.initPresetFile, bar);
            break;

        case showLocationItemId:
            platform::DesktopLauncher::revealFolder (manager.userPresetsFolder);
            break;

        default:
        {
            // A file that cannot be read (not XML, gone since the menu opened) is named in a
            // message; an item past the list has no file to name.
            const int index = result - bar->firstPresetItemId;

            if (juce::isPositiveAndBelow (index, bar->menuFiles.size()))
                manager.loadChosenPreset (bar->menuFiles[index], bar);

            break;
        }
    }
}

//==============================================================================
void PresetsBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PresetsBar::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin (h, w);
    previousButton.setBounds (0, 0, s, h);
    const int s2 = juce::jmin (h, w - s);
    nextButton.setBounds (w - s2, 0, s2, h);
    nameButton.setBounds (s, 0, w - s - s2, h);
}

void PresetsBar::colourChanged()
{
    const auto b = findColour (backgroundColourId);
    const auto c1 = b.contrasting (0.3f);
    const auto c2 = b.contrasting (0.7f);
    const auto c3 = b.contrasting (0.5f);

    const auto arrow = LibraryIcons::chevron();
    setDrawableButtonImages (nextButton, arrow, c1, arrow, c2, c3, c3);

    auto previousArrow = arrow;
    previousArrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    setDrawableButtonImages (previousButton, previousArrow, c1, previousArrow, c2, c3, c3);
}
} // namespace bv::pluginCore
