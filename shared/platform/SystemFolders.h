#pragma once

#include <juce_core/juce_core.h>

namespace bv::platform
{
/** The per-user folder for application data: ~/Library/Application Support on macOS,
    $XDG_DATA_HOME (or ~/.local/share) on Linux. Nothing is created. */
juce::File getUserApplicationDataFolder();

/** The folder for data shared by every user: /Library/Application Support on macOS; on Linux the
    folder chosen at build time (<install prefix>/share unless configured otherwise), which the
    environment variable BELVIK_SYSTEM_DATA_DIR may replace. Nothing is created. */
juce::File getSystemApplicationDataFolder();

/** The per-user folder for settings files: ~/Library/Application Support on macOS,
    $XDG_CONFIG_HOME (or ~/.config) on Linux. Nothing is created. */
juce::File getUserSettingsFolder();
} // namespace bv::platform
