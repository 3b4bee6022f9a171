#include "PluginSettings.h"

namespace bv::pluginCore
{
PluginSettings::PluginSettings()
    : settingsTree ("settings")
{
}
} // namespace bv::pluginCore
