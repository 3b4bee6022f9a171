#pragma once

#include "PresetLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace bv::pluginCore
{
class PluginProcessor;

/** Knows the preset folders, the current preset and whether the sound changed since it was
    loaded or saved (the changed flag), and tells its listeners about both. */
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

    /** Copies the locations and creates the factory, user and designer folders where missing. */
    PresetsManager (PluginProcessor& processor, const PresetLocations& locations);
    ~PresetsManager() = default;

    /** Sets the changed flag. Only the change from clean to changed is reported to the listeners,
        so this is cheap to call for every parameter move, from any thread. */
    void markDirty();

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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};
} // namespace bv::pluginCore
