#pragma once

#include "PresetLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace bv::platform
{
class SystemSaveDialog;
}

namespace bv::pluginCore
{
class PluginProcessor;

/** Knows the preset folders, the current preset and whether the sound changed since it was loaded
    or saved (the changed flag); loads and saves preset files and tells its listeners about both.
    Hosts may build the processor and apply a state on a thread of their own, and automation
    moves parameters on any thread; listeners are only ever called on the framework's message
    thread, whatever thread made the change (a message-thread timer reports the others). */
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

    /** Asks whether an existing file may be replaced, and calls back with true only if so. */
    using ReplaceQuestion = std::function<void (const juce::File& existing, std::function<void (bool replace)> onAnswer)>;

    /** Tells the user, with a title and a text, why something they asked for did not happen. */
    using Message = std::function<void (const juce::String& title, const juce::String& text)>;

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

    /** Loads a preset the user chose. One that cannot be loaded changes nothing, and a message
        naming it says that it could not be read; the message belongs to the asker, as the dialogs
        of savePresetAs() do. */
    bool loadChosenPreset (const juce::File& file, const void* asker);

    /** Opens the save dialog; the save happens when the user has chosen a file. The dialog, the
        question before replacing a file and the message that may follow it belong to the asker
        (an identity only, never used as a pointer): closeDialogsOf() closes them when the asker
        goes. A name that cannot become a preset file that the presets menu shows (one that
        begins with a dot, one too long for a file name, one in a folder that does not exist, the
        name of a folder) is refused before anything is asked or written, and a write that fails
        is told; either way nothing on disk or in the manager changes. */
    void savePresetAs (bool loadAfterSaving, const void* asker = nullptr);

    /** Closes the save dialog, the replace question and the message, unanswered (nothing is
        saved), when they were opened for this asker. Message thread only. */
    void closeDialogsOf (const void* asker);

    /** Whether the folder holds at least one preset file at any depth, hidden files aside. Links
        are followed, but no folder is visited twice, so a link loop ends. */
    bool hasPresetFiles (const juce::File& folder) const;

    /** Whether a path may name a preset of ours: a regular file inside one of the three folders,
        or a missing file there named with the preset extension. Paths from stored state must pass
        this before they are used. */
    bool isPresetPathAllowed (const juce::File& file) const;

    /** Whether a path read from stored state is short and shallow enough to be handed to the
        framework's file functions at all: their work grows with the square of a path's length and
        depth, so a crafted path of a megabyte would hold the message thread for minutes. */
    static bool isPlausiblePathText (const juce::String& text);

    /** Sets the changed flag, from any thread, without locking or allocating. Only the change
        from clean to changed is reported: at once on the message thread, else by the next tick of
        a message-thread timer. */
    void markDirty();

    /** Sets the changed flag to a value; a change is reported as markDirty() reports it. */
    void setDirty (bool isDirty);

    /** Whether the calling thread is the framework's message thread, answered without a lock (so
        also on the audio thread). */
    static bool isMessageThread() noexcept;

    std::unique_ptr<platform::SystemSaveDialog> fileChooser;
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

    /** Asked by savePresetAs() before it replaces a file that the dialog could not warn about;
        an alert window of the framework by default. */
    ReplaceQuestion askToReplace;

    /** Shows the messages of loadChosenPreset() and savePresetAs(): an alert window of the
        framework by default, which does not wait for the answer; nothing without a display. */
    Message showMessage;

private:
    class ChangeReporter;

    /** Tells the listeners what changed since they were last told. Message thread only. */
    void reportChanges();
    void saveChosenFile (juce::File chosen, bool loadAfterSaving);
    void saveChosenPreset (const juce::File& preset, bool loadAfterSaving);

    /** Why a chosen file cannot become a preset that the presets menu shows, or nothing. */
    juce::String whyItCannotBeSavedAs (const juce::File& preset) const;

    /** Shows a message that belongs to the asker. */
    void tellUser (const juce::String& title, const juce::String& text, const void* asker);

    /** Shows a window the manager keeps in one of its members until it is answered (or the member
        lets it go); the answer closes it at once, then goes to onAnswer. */
    void showKeptWindow (std::unique_ptr<juce::AlertWindow> PresetsManager::*keptIn,
                         std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onAnswer);

    /** The name the save dialog proposes: the current preset's, else the initial preset's. */
    juce::String getProposedPresetName() const;

    /** Closes the save dialog and the replace question, unanswered. Message thread only. */
    void closeDialogs();

    // What the listeners were last told; read and written on the message thread only.
    std::atomic<bool> reportedDirty { false };

    // A preset loaded on another thread, reported by the timer.
    std::mutex pendingLoadLock;
    juce::File pendingLoad;
    std::atomic<bool> hasPendingLoad { false };

    std::unique_ptr<ChangeReporter> changeReporter;
    std::unique_ptr<juce::AlertWindow> replaceQuestionWindow;
    std::unique_ptr<juce::AlertWindow> messageWindow;
    const void* messageAsker = nullptr;

    // The framework's own save dialog's window (none while a dialog program shows the dialog),
    // and whom the open dialogs were opened for.
    juce::Component::SafePointer<juce::Component> saveDialogWindow;
    const void* dialogsAsker = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetsManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};
} // namespace bv::pluginCore
