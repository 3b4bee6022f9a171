#pragma once

#include <juce_core/juce_core.h>

namespace bv::pluginCore
{
/** Installs the process-wide translation table of one of the languages the plug-in ships. */
class LocalisedStringsManager
{
public:
    LocalisedStringsManager() = default;
    virtual ~LocalisedStringsManager() = default;

    /** Installs the language with this code ("en", "fr", "es" or "pt"). Any other code changes
        nothing and returns false. Calls languageChanged() in both cases. */
    bool setLanguage (const juce::String& code);

    /** Called at the end of every setLanguage(). */
    virtual void languageChanged (const juce::String& code);

    juce::String currentLanguageCode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalisedStringsManager)
};
} // namespace bv::pluginCore
