#pragma once

#include <juce_core/juce_core.h>

namespace bv::pluginCore
{
/** Where a product keeps its presets; the product fills it and hands it to the processor base. */
struct PresetLocations
{
    juce::File factoryPresetsFolder;
    juce::File userPresetsFolder;
    juce::File designerPresetsFolder;
    juce::File initPresetFile;
    juce::String presetFileExtension;
};
} // namespace bv::pluginCore
