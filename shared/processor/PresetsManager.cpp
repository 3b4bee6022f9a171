#include "PresetsManager.h"

#include "PresetFolders.h"

namespace bv::pluginCore
{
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
}

void PresetsManager::markDirty()
{
    bool wasDirty = false;

    // Several threads may move parameters at once; only the one that flips the flag reports it.
    if (dirty.compare_exchange_strong (wasDirty, true))
        listeners.call ([this] (Listener& l) { l.presetDirtyStateChanged (this, true); });
}
} // namespace bv::pluginCore
