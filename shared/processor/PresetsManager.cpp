#include "PresetsManager.h"

#include "MessageThreadHold.h"
#include "PluginProcessor.h"
#include "PresetFolderWalk.h"
#include "PresetFolders.h"
#include "SafeXml.h"

#include "../platform/FileChecks.h"
#include "../platform/SystemSaveDialog.h"

namespace bv::pluginCore
{
namespace
{
    /** Deletes the windows that the framework's own save dialog opened over itself (its question
        before overwriting, its new-folder box). They refer to the dialog's box, so they go before
        it does. */
    void closeWindowsOver (juce::Component* dialogWindow)
    {
        auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();

        if (modal == nullptr || dialogWindow == nullptr || ! dialogWindow->isCurrentlyModal (false))
            return;

        juce::Array<juce::Component::SafePointer<juce::Component>> over;

        for (int i = 0; i < modal->getNumModalComponents() && modal->getModalComponent (i) != dialogWindow; ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
                over.add (alert);

        // The framework would delete them only later, once dismissed; meanwhile a question would
        // lay itself out again around the freed box when the editor's look goes. Deleting a modal
        // window ends its modal state (the framework then no longer deletes it), and its answer,
        // "cancel", finds the box gone.
        for (auto& window : over)
            delete window.getComponent();
    }
} // namespace

/** Reports, on the message thread, the changes made on other threads. */
class PresetsManager::ChangeReporter : private juce::Timer
{
public:
    explicit ChangeReporter (PresetsManager& m) : manager (&m) { startTimer (reportIntervalMs); }

    /** Stops the reports. A report under way ends first, so the manager may go once this returns. */
    static void release (std::unique_ptr<ChangeReporter> reporter)
    {
        {
            const std::lock_guard<std::mutex> lock (reporter->managerLock);
            reporter->manager = nullptr;
        }

        reporter->stopTimer();

        // The framework picks a due timer and then calls it outside its own lock, so a timer
        // stopped on another thread may still be called once: one stopped off the message thread
        // lives on until the message thread deletes it.
        if (isMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        juce::MessageManager::callAsync ([late = std::shared_ptr<ChangeReporter> (reporter.release())] {});
    }

private:
    void timerCallback() override
    {
        const std::lock_guard<std::mutex> lock (managerLock);

        if (manager != nullptr)
            manager->reportChanges();
    }

    static constexpr int reportIntervalMs = 50;

    std::mutex managerLock;
    PresetsManager* manager;
};

PresetsManager::PresetsManager (PluginProcessor& owner, const PresetLocations& locations)
    : processor (owner),
      factoryPresetsFolder (locations.factoryPresetsFolder),
      userPresetsFolder (locations.userPresetsFolder),
      designerPresetsFolder (locations.designerPresetsFolder),
      initPresetFile (locations.initPresetFile),
      presetFileExtension (locations.presetFileExtension)
{
    createFolderIfMissing (factoryPresetsFolder);
    createFolderIfMissing (userPresetsFolder);
    createFolderIfMissing (designerPresetsFolder);
    lastSaveAsFolder = userPresetsFolder;

    saveDialog = [this] (const juce::File& folder, const juce::String& pattern, std::function<void (const juce::File&)> onChosen)
    {
        // A new dialog replaces, and so closes, the previous one.
        closeWindowsOver (saveDialogWindow);
        fileChooser.reset();

        auto& modal = *juce::ModalComponentManager::getInstance();
        const int modalBefore = modal.getNumModalComponents();

        fileChooser = platform::SystemSaveDialog::launch ("save...", folder, getProposedPresetName(), pattern,
                                                          juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                              | juce::FileBrowserComponent::warnAboutOverwriting,
                                                          [callback = std::move (onChosen)] (const juce::FileChooser& fc) { callback (fc.getResult()); });

        // The framework's own dialog is a modal window; a dialog program's is none of ours.
        saveDialogWindow = modal.getNumModalComponents() > modalBefore ? modal.getModalComponent (0) : nullptr;
    };

    askToReplace = [this] (const juce::File& existing, std::function<void (bool)> onAnswer)
    {
        // Without a display nobody can answer, and nothing is replaced unasked.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            onAnswer (false);
            return;
        }

        auto question = std::make_unique<juce::AlertWindow> (
            TRANS ("File already exists"),
            TRANS ("There's already a file called: FLNM").replace ("FLNM", existing.getFullPathName()) + "\n\n"
                + TRANS ("Are you sure you want to overwrite it?"),
            juce::MessageBoxIconType::WarningIcon);
        question->addButton (TRANS ("Overwrite"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        question->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

        showKeptWindow (&PresetsManager::replaceQuestionWindow, std::move (question),
                        [answer = std::move (onAnswer)] (int result) { answer (result == 1); });
    };

    showMessage = [this] (const juce::String& title, const juce::String& text)
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        auto message = std::make_unique<juce::AlertWindow> (title, text, juce::MessageBoxIconType::WarningIcon);
        message->addButton (TRANS ("OK"), 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));

        // A new message replaces the one before.
        showKeptWindow (&PresetsManager::messageWindow, std::move (message), [] (int) {});
    };

    changeReporter = std::make_unique<ChangeReporter> (*this);
}

void PresetsManager::showKeptWindow (std::unique_ptr<juce::AlertWindow> PresetsManager::*keptIn,
                                     std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> onAnswer)
{
    // The manager keeps the window, so that it closes, unanswered, with the editor that asked or
    // with the manager; an answer closes it at once.
    juce::WeakReference<PresetsManager> self (this);
    juce::Component::SafePointer<juce::Component> shown (window.get());
    this->*keptIn = std::move (window);

    (this->*keptIn)->enterModalState (true,
                                      juce::ModalCallbackFunction::create ([self, shown, keptIn, answer = std::move (onAnswer)] (int result)
                                      {
                                          if (self == nullptr)
                                              return;

                                          if (shown != nullptr && ((*self).*keptIn).get() == shown.getComponent())
                                              ((*self).*keptIn).reset();

                                          answer (result);
                                      }),
                                      false);
}

PresetsManager::~PresetsManager()
{
    ChangeReporter::release (std::move (changeReporter));

    if (isMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        closeDialogs();
        messageWindow.reset();
        return;
    }

    if (fileChooser == nullptr && replaceQuestionWindow == nullptr && messageWindow == nullptr)
        return;

    // A host may destroy the processor on a thread of its own while a dialog is open. Windows are
    // the message thread's to delete, so the dialogs go to it; held meanwhile, it cannot be in the
    // middle of an answer, and no later answer finds this manager.
    const MessageThreadHold holdAnswersOff;
    masterReference.clear();

    juce::MessageManager::callAsync ([chooser = std::shared_ptr<platform::SystemSaveDialog> (fileChooser.release()),
                                      question = std::shared_ptr<juce::AlertWindow> (replaceQuestionWindow.release()),
                                      message = std::shared_ptr<juce::AlertWindow> (messageWindow.release()),
                                      window = saveDialogWindow]() mutable
    {
        closeWindowsOver (window);
        chooser.reset();
        question.reset();
        message.reset();
    });
}

void PresetsManager::closeDialogsOf (const void* asker)
{
    if (asker == dialogsAsker)
        closeDialogs();

    if (asker == messageAsker)
    {
        messageWindow.reset();
        messageAsker = nullptr;
    }
}

void PresetsManager::closeDialogs()
{
    closeWindowsOver (saveDialogWindow);
    fileChooser.reset();

    // Deleted, the question ends its modal state, and its answer is "do not replace".
    replaceQuestionWindow.reset();
    dialogsAsker = nullptr;
}

void PresetsManager::tellUser (const juce::String& title, const juce::String& text, const void* asker)
{
    messageAsker = asker;
    showMessage (title, text);
}

bool PresetsManager::isMessageThread() noexcept
{
    // The framework's own check takes a mutex, which the audio thread must not; the thread it
    // names as the message thread can be read without one.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}

void PresetsManager::markDirty()
{
    bool wasDirty = false;

    // Several threads may move parameters at once: only the one that flips the flag reports it.
    if (dirty.compare_exchange_strong (wasDirty, true) && isMessageThread())
        reportChanges();
}

void PresetsManager::setDirty (bool isDirty)
{
    dirty = isDirty;

    if (isMessageThread())
        reportChanges();
}

void PresetsManager::reportChanges()
{
    const bool isDirty = dirty.load();

    if (reportedDirty.exchange (isDirty) != isDirty)
        listeners.call ([this, isDirty] (Listener& l) { l.presetDirtyStateChanged (this, isDirty); });

    if (hasPendingLoad.exchange (false))
    {
        juce::File loaded;

        {
            const std::lock_guard<std::mutex> lock (pendingLoadLock);
            std::swap (loaded, pendingLoad);
        }

        listeners.call ([this, &loaded] (Listener& l) { l.presetLoaded (this, loaded); });
    }
}

//==============================================================================
// GCC 12 takes the framework's listener iterator, which unlinks itself on leaving, for a dangling
// pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
bool PresetsManager::loadPreset (const juce::File& file)
{
    const auto xml = SafeXml::parseFile (file);

    if (xml == nullptr || ! processor.isStateXmlOfThisPlugin (*xml))
        return false;

    currentPresetFile = file;
    processor.restoreStateFromXml (*xml);
    setDirty (false);
    processor.reportStateChangeToHost();

    if (isMessageThread())
    {
        listeners.call ([this, &file] (Listener& l) { l.presetLoaded (this, file); });
    }
    else
    {
        {
            const std::lock_guard<std::mutex> lock (pendingLoadLock);
            pendingLoad = file;
        }

        hasPendingLoad = true;
    }

    return true;
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

bool PresetsManager::savePreset (const juce::File& file, bool loadAfterSaving)
{
    const auto xml = processor.createStateXml();

    // The framework writes beside the target and then moves the new file over it.
    if (xml == nullptr || ! xml->writeTo (file))
        return false;

    currentPresetFile = file;

    if (loadAfterSaving)
        return loadPreset (file);

    setDirty (false);
    processor.reportStateChangeToHost();
    return true;
}

void PresetsManager::savePresetAs (bool loadAfterSaving, const void* asker)
{
    const auto startFolder = (lastSaveAsFolder != juce::File() && lastSaveAsFolder.isDirectory()) ? lastSaveAsFolder
                                                                                                 : userPresetsFolder;

    dialogsAsker = asker;
    juce::WeakReference<PresetsManager> self (this);

    saveDialog (startFolder, "*" + presetFileExtension, [self, loadAfterSaving] (const juce::File& chosen)
    {
        if (self != nullptr)
            self->saveChosenFile (chosen, loadAfterSaving);
    });
}

juce::String PresetsManager::getProposedPresetName() const
{
    return (currentPresetFile != juce::File() ? currentPresetFile : initPresetFile).getFileNameWithoutExtension();
}

bool PresetsManager::loadChosenPreset (const juce::File& file, const void* asker)
{
    if (loadPreset (file))
        return true;

    tellUser (TRANS ("Preset not loaded"), TRANS ("This preset file could not be read:") + "\n" + file.getFullPathName(), asker);
    return false;
}

void PresetsManager::saveChosenFile (juce::File chosen, bool loadAfterSaving)
{
    if (chosen == juce::File())
        return;

    // Without the extension the preset would never show in the presets menu.
    const bool typedWithExtension = PresetFolderWalk (presetFileExtension).hasPresetExtension (chosen);
    const auto preset = typedWithExtension ? chosen : chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);

    if (const auto why = whyItCannotBeSavedAs (preset); why.isNotEmpty())
    {
        tellUser (TRANS ("Preset not saved"), why, dialogsAsker);
        return;
    }

    // The dialogs check for an existing file under the name as typed, so a file under the full
    // name is asked about here.
    if (typedWithExtension || ! preset.exists())
    {
        saveChosenPreset (preset, loadAfterSaving);
        return;
    }

    askToReplace (preset, [this, preset, loadAfterSaving] (bool replace)
    {
        if (replace)
            saveChosenPreset (preset, loadAfterSaving);
    });
}

void PresetsManager::saveChosenPreset (const juce::File& preset, bool loadAfterSaving)
{
    if (! savePreset (preset, false))
    {
        tellUser (TRANS ("Preset not saved"), TRANS ("The preset could not be written to:") + "\n" + preset.getFullPathName(), dialogsAsker);
        return;
    }

    if (preset.isAChildOf (userPresetsFolder))
        lastSaveAsFolder = preset.getParentDirectory();

    if (loadAfterSaving)
        loadPreset (preset);
}

juce::String PresetsManager::whyItCannotBeSavedAs (const juce::File& preset) const
{
    // The menu leaves out hidden files, and inside a preset folder every hidden folder too.
    const juce::File* home = nullptr;

    for (const auto* folder : { &userPresetsFolder, &factoryPresetsFolder, &designerPresetsFolder })
        if (preset.isAChildOf (*folder))
            home = folder;

    for (auto part = preset; part == preset || (home != nullptr && part.isAChildOf (*home)); part = part.getParentDirectory())
        if (PresetFolderWalk::isHidden (part))
            return TRANS ("A name that begins with a dot makes a hidden file or folder, and the presets menu does not show hidden presets.");

    const auto folder = preset.getParentDirectory();

    if (! folder.isDirectory())
        return TRANS ("There is no folder called:") + "\n" + folder.getFullPathName() + "\n\n"
             + TRANS ("A \"/\" in a name makes the part before it a folder.");

    // The framework writes a file beside the target first, named as the target with "_temp" and
    // up to eight hex digits before the extension, then moves it over the target.
    constexpr int temporaryNameExtraBytes = 5 + 8;

    if ((int) preset.getFileName().getNumBytesAsUTF8() > platform::longestFileNameIn (folder) - temporaryNameExtraBytes)
        return TRANS ("The name is too long for a file name. Please choose a shorter one.");

    // The framework would delete an empty folder of that name to put the file in its place.
    if (preset.exists() && ! platform::isRegularFile (preset))
        return TRANS ("Something that is not a file already has that name:") + "\n" + preset.getFullPathName();

    return {};
}

//==============================================================================
bool PresetsManager::hasPresetFiles (const juce::File& folder) const
{
    return PresetFolderWalk (presetFileExtension).hasPresetFiles (folder);
}

bool PresetsManager::isPlausiblePathText (const juce::String& text)
{
    constexpr int longestPath = 1024;
    constexpr int deepestPath = 64;

    int separators = 0;

    for (auto c : text)
        if (c == '/' || c == '\\')
            ++separators;

    return text.length() <= longestPath && separators <= deepestPath;
}

bool PresetsManager::isPresetPathAllowed (const juce::File& file) const
{
    const bool inside = file.isAChildOf (factoryPresetsFolder) || file.isAChildOf (userPresetsFolder)
                     || file.isAChildOf (designerPresetsFolder);

    // An existing file is taken whatever its name (presets saved without the extension are still
    // presets) as long as reading it ends; a missing one must at least be named as a preset.
    return inside && (file.exists() ? platform::isRegularFile (file)
                                    : PresetFolderWalk (presetFileExtension).hasPresetExtension (file));
}
} // namespace bv::pluginCore
