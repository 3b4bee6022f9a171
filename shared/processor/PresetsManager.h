#pragma once

#include "PresetLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace bv::pluginCore
{
class PluginProcessor;

/** Knows the preset folders, the current preset and whether the sound changed since it was loaded
    or saved (the changed flag); loads and saves preset files and tells its listeners about both.
    Everything but markDirty() runs on the message thread, and listeners are only ever called
    there: a change made on another thread is reported by a message-thread timer. */
class PresetsManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetLoaded (PresetsManager* manager, const juce::File& file) = 0;
        virtual void presetDirtyStateChanged (PresetsManager* manager, bool dirty) = 0;
    };

    /** Shows a save dialog opening at a folder with a file pattern, and calls back with the chosen
        file, or an empty one when the user cancelled. */
    using SaveDialog = std::function<void (const juce::File& startFolder, const juce::String& filePattern,
                                           std::function<void (const juce::File&)> onChosen)>;

    /** Copies the locations and creates the factory, user and designer folders where missing. */
    PresetsManager (PluginProcessor& processor, const PresetLocations& locations);
    ~PresetsManager();

    /** Applies a preset file. A file that is missing, unreadable, too large, not XML or not a
        preset of this plug-in changes nothing and returns false. */
    bool loadPreset (const juce::File& file);

    /** Writes the current state to the file; on success it becomes the current preset and the
        changed flag clears (or the file is loaded again when asked). A failed write changes
        nothing and returns false. */
    bool savePreset (const juce::File& file, bool loadAfterSaving);

    /** Opens the save dialog; the save happens when the user has chosen a file. */
    void savePresetAs (bool loadAfterSaving);

    /** Whether the folder holds at least one preset file at any depth, hidden files aside. Links
        are followed, but no folder is visited twice, so a link loop ends. */
    bool hasPresetFiles (const juce::File& folder) const;

    /** Whether a path may name a preset of ours: a preset file inside one of the three folders
        (it need not exist yet). Paths from stored state must pass this before they are used. */
    bool isPresetPathAllowed (const juce::File& file) const;

    /** Whether a path read from stored state is short and shallow enough to be handed to the
        framework's file functions at all: their work grows with the square of a path's length and
        depth, so a crafted path of a megabyte would hold the message thread for minutes. */
    static bool isPlausiblePathText (const juce::String& text);

    /** Sets the changed flag, from any thread. Only the change from clean to changed is
        reported; from another thread it is reported shortly after, on the message thread. */
    void markDirty();

    /** Sets the changed flag to a value and reports it if it changed. Message thread only. */
    void setDirty (bool isDirty);

    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;

    const juce::File factoryPresetsFolder;
    const juce::File userPresetsFolder;
    const juce::File designerPresetsFolder;
    const juce::File initPresetFile;
    const juce::String presetFileExtension;

    juce::File currentPresetFile;
    std::atomic<bool> dirty { false };
    juce::File lastSaveAsFolder;

    /** The dialog savePresetAs() opens; the operating system's by default. */
    SaveDialog saveDialog;

private:
    void reportDirtyIfChanged();
    void saveChosenFile (juce::File chosen, bool loadAfterSaving);

    struct DirtyFlagWatcher : juce::Timer
    {
        explicit DirtyFlagWatcher (PresetsManager& m) : manager (m) {}
        void timerCallback() override { manager.reportDirtyIfChanged(); }
        PresetsManager& manager;
    };

    const juce::Thread::ThreadID messageThreadId = juce::Thread::getCurrentThreadId();
    bool reportedDirty = false;
    DirtyFlagWatcher dirtyFlagWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};
} // namespace bv::pluginCore
