#pragma once

#include <juce_core/juce_core.h>

namespace bv::pluginCore
{
/** The per-user application-support folder. Nothing is created. */
juce::File getUserApplicationSupportFolder();

/** The per-user folder of one product: <user folder>/<maker>/<product>, both levels created. */
juce::File getUserProductFolder (const juce::String& maker, const juce::String& product);

/** The system-wide folder of one product: <system folder>/<maker>/<product>, both levels created
    where the rights allow it. */
juce::File getSystemProductFolder (const juce::String& maker, const juce::String& product);

/** The factory presets: the child "presets" of the system product folder, created. */
juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product);

/** Creates the folder when it does not exist yet; failures are ignored (a folder that cannot be
    made simply holds nothing). Returns the folder. */
juce::File createFolderIfMissing (const juce::File& folder);
} // namespace bv::pluginCore
