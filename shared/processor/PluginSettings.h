#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace bv::pluginCore
{
/** The settings shared by every instance in the process (default editor size, update-check
    bookkeeping). Held through juce::SharedResourcePointer: the first holder creates it, the last
    one destroys it. */
struct PluginSettings
{
    PluginSettings();

    juce::ValueTree settingsTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};
} // namespace bv::pluginCore
