#include "LocalisedStringsManager.h"

namespace bv::pluginCore
{
bool LocalisedStringsManager::setLanguage (const juce::String& code)
{
    const bool known = juce::StringArray { "en", "fr", "es", "pt" }.contains (code);

    if (known)
        currentLanguageCode = code;

    languageChanged (code);
    return known;
}

void LocalisedStringsManager::languageChanged (const juce::String&) {}
} // namespace bv::pluginCore
