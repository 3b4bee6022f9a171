#include "PresetsManager.h"

#include "PluginProcessor.h"
#include "PresetFolderWalk.h"
#include "PresetFolders.h"
#include "SafeXml.h"

#include "../platform/FileChecks.h"

namespace bv::pluginCore
{
namespace
{
    bool hasExtension (const juce::File& f, const juce::String& extension)
    {
        return juce::File::areFileNamesCaseSensitive() ? f.getFileName().endsWith (extension)
                                                       : f.getFileName().endsWithIgnoreCase (extension);
    }

    void openSystemSaveDialog (std::unique_ptr<juce::FileChooser>& chooser, const juce::File& startFolder,
                               const juce::String& pattern, std::function<void (const juce::File&)> onChosen)
    {
        // A new dialog replaces, and so closes, the previous one.
        chooser = std::make_unique<juce::FileChooser> ("save...", startFolder, pattern, true);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [callback = std::move (onChosen)] (const juce::FileChooser& fc) { callback (fc.getResult()); });
    }
} // namespace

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
        openSystemSaveDialog (fileChooser, folder, pattern, std::move (onChosen));
    };

    dirtyFlagWatcher.startTimer (50);
}

PresetsManager::~PresetsManager()
{
    dirtyFlagWatcher.stopTimer();
    fileChooser.reset();
}

//==============================================================================
void PresetsManager::markDirty()
{
    bool wasDirty = false;

    // Several threads may move parameters at once: only the one that flips the flag reports it,
    // and only on the message thread; elsewhere the watcher's timer does. (The framework's own
    // message-thread check takes a lock, hence the thread id kept from construction.)
    if (dirty.compare_exchange_strong (wasDirty, true) && juce::Thread::getCurrentThreadId() == messageThreadId)
        reportDirtyIfChanged();
}

void PresetsManager::setDirty (bool isDirty)
{
    dirty = isDirty;
    reportDirtyIfChanged();
}

void PresetsManager::reportDirtyIfChanged()
{
    const bool isDirty = dirty.load();

    if (isDirty == reportedDirty)
        return;

    reportedDirty = isDirty;
    listeners.call ([this, isDirty] (Listener& l) { l.presetDirtyStateChanged (this, isDirty); });
}

//==============================================================================
bool PresetsManager::loadPreset (const juce::File& file)
{
    const auto xml = SafeXml::parseFile (file);

    if (xml == nullptr || ! processor.isStateXmlOfThisPlugin (*xml))
        return false;

    currentPresetFile = file;
    processor.restoreStateFromXml (*xml);
    setDirty (false);
    listeners.call ([this, &file] (Listener& l) { l.presetLoaded (this, file); });
    return true;
}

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
    return true;
}

void PresetsManager::savePresetAs (bool loadAfterSaving)
{
    const auto startFolder = (lastSaveAsFolder != juce::File() && lastSaveAsFolder.isDirectory()) ? lastSaveAsFolder
                                                                                                 : userPresetsFolder;

    saveDialog (startFolder, "*" + presetFileExtension,
                [this, loadAfterSaving] (const juce::File& chosen) { saveChosenFile (chosen, loadAfterSaving); });
}

void PresetsManager::saveChosenFile (juce::File chosen, bool loadAfterSaving)
{
    if (chosen == juce::File())
        return;

    // Without the extension the preset would never show in the presets menu.
    if (! hasExtension (chosen, presetFileExtension))
        chosen = chosen.getSiblingFile (chosen.getFileName() + presetFileExtension);

    if (chosen.isAChildOf (userPresetsFolder))
        lastSaveAsFolder = chosen.getParentDirectory();

    savePreset (chosen, loadAfterSaving);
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

    return inside && hasExtension (file, presetFileExtension)
        && (! file.exists() || platform::isRegularFile (file));
}
} // namespace bv::pluginCore
