#pragma once

#include "shared/processor/PresetList.h"
#include "shared/processor/PresetsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** The preset control of the header: a previous arrow, a button that shows the current preset's
    name (with "*" when it was changed) and opens the presets menu, and a next arrow. The menu
    saves, loads the initial preset, shows the user preset folder and lists every preset of the
    user, factory and designer folders, with a sub-menu per folder that holds presets. The arrows
    step through the presets that the menu would list at the moment of the press, passing over
    files that cannot be loaded. The preset manager does all loading and saving; the bar only
    chooses files and shows the state.

    Message thread only, except the two preset-manager callbacks, which only schedule an update. */
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C19910
    };

    enum MenuItemIds
    {
        saveItemId = 1,
        saveAsItemId,
        initItemId,
        showLocationItemId
    };

    explicit PresetsBar (PresetsManager& manager);
    ~PresetsBar() override;

    void buttonClicked (juce::Button* button) override;
    void presetLoaded (PresetsManager* manager, const juce::File& file) override;
    void presetDirtyStateChanged (PresetsManager* manager, bool dirty) override;
    void handleAsyncUpdate() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** Fills presetsMenu and menuFiles from the folders as they are now. */
    void rebuildPresetsMenu();

    /** Carries out a menu choice; nothing when the bar is gone or the menu was dismissed. */
    static void presetsMenuItemChosen (int result, PresetsBar* bar);

    /** Whether "Save" may write over the current preset: an existing, writable regular file inside
        the user preset folder. Asked when the menu is built and again when Save is chosen, as the
        current preset may change while the menu is open. */
    bool canSaveOverCurrentPreset() const;

    PresetsManager& presetsManager;
    juce::TextButton nameButton;
    juce::PopupMenu presetsMenu;
    juce::Array<juce::File> menuFiles;
    int firstPresetItemId = showLocationItemId + 1;
    juce::DrawableButton previousButton { "previous", juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { "next", juce::DrawableButton::ImageFitted };

private:
    void addPresetsToMenu (juce::PopupMenu& menu, const std::vector<PresetList::Entry>& entries, int& itemId);
    void stepThroughPresets (int direction);
    void showPresetsMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};
} // namespace bv::pluginCore
