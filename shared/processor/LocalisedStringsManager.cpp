#include "LocalisedStringsManager.h"

#include "shared/platform/PreferredLanguage.h"

#include "LanguageData.h"

namespace bv::pluginCore
{
namespace
{
    struct LanguageFile
    {
        const char* code;
        const char* data;
        int size;
    };

    const LanguageFile languageFiles[] = {
        { "en", LanguageData::english_txt, LanguageData::english_txtSize },
        { "fr", LanguageData::french_txt, LanguageData::french_txtSize },
        { "es", LanguageData::spanish_txt, LanguageData::spanish_txtSize },
        { "pt", LanguageData::portuguese_br_txt, LanguageData::portuguese_br_txtSize },
    };

    const LanguageFile* findLanguageFile (const juce::String& code)
    {
        for (const auto& file : languageFiles)
            if (code == file.code)
                return &file;

        return nullptr;
    }

    // System names that mean one of our languages: the two-letter codes and the three-letter
    // bibliographic ones some systems report.
    struct LanguageAlias
    {
        const char* systemName;
        const char* code;
    };

    const LanguageAlias languageAliases[] = {
        { "en", "en" }, { "eng", "en" },
        { "fr", "fr" }, { "fre", "fr" },
        { "es", "es" }, { "spa", "es" },
        { "pt", "pt" }, { "por", "pt" },
    };
} // namespace

LocalisedStringsManager::LocalisedStringsManager()
    : LocalisedStringsManager (bv::platform::getPreferredLanguage())
{
}

LocalisedStringsManager::LocalisedStringsManager (const juce::String& preferredLanguage)
{
    setLanguage (languageCodeFor (preferredLanguage));
}

LocalisedStringsManager::~LocalisedStringsManager() = default;

bool LocalisedStringsManager::setLanguage (const juce::String& code)
{
    const auto* file = findLanguageFile (code);

    if (file != nullptr)
    {
        currentLanguageCode = code;

        const auto text = juce::String::fromUTF8 (file->data, file->size);

        // A text written with other capitals than its entry ("Close" for "close") is still
        // found through a second, case-blind copy of the same file.
        auto table = std::make_unique<juce::LocalisedStrings> (text, false);
        table->setFallback (new juce::LocalisedStrings (text, true));

        // Takes ownership and deletes the previous table under the framework's lock, so other
        // threads may keep translating meanwhile.
        juce::LocalisedStrings::setCurrentMappings (table.release());
    }

    languageChanged (code);
    return file != nullptr;
}

void LocalisedStringsManager::languageChanged (const juce::String&) {}

juce::String LocalisedStringsManager::languageCodeFor (const juce::String& preferredLanguage)
{
    const auto language = preferredLanguage.upToFirstOccurrenceOf ("-", false, false);

    for (const auto& alias : languageAliases)
        if (language == alias.systemName)
            return alias.code;

    return "en";
}
} // namespace bv::pluginCore
