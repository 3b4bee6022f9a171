/*
 * Turns the user's language setting into a tag: on macOS the first entry of CoreFoundation's
 * preferred-language list, elsewhere the locale variables read through a lookup, with LANGUAGE
 * tried before the others.
 */
#include "PreferredLanguage.h"

#if JUCE_MAC
 #include <CoreFoundation/CoreFoundation.h>
#endif

#include <cstdlib>

namespace bv::platform
{
namespace
{
    // "fr_FR.UTF-8@euro" -> "fr-FR"; what is left of a neutral locale becomes empty.
    juce::String languageTagFromLocaleName (const juce::String& localeName)
    {
        // Cutting at '@' and then at '.' leaves the language and region whichever order the two
        // come in; the trim also makes a value of only blanks end up empty.
        const auto name = localeName.trim()
                                    .upToFirstOccurrenceOf ("@", false, false)
                                    .upToFirstOccurrenceOf (".", false, false);

        if (name == "C" || name == "POSIX")
            return {};

        return name.replaceCharacter ('_', '-');
    }

    // LANGUAGE is a priority list ("en_GB:fr"); only its first real entry counts. Empty entries
    // (a leading or doubled ':') name nothing, so they are passed over.
    juce::String firstListedLocale (const juce::String& list)
    {
        for (const auto& item : juce::StringArray::fromTokens (list, ":", {}))
            if (item.trim().isNotEmpty())
                return item;

        return {};
    }

   #if JUCE_MAC
    juce::String firstSystemPreferredLanguage()
    {
        juce::String result;

        // The Copy call hands back an array the caller owns, hence the release below; a null
        // result leaves the text empty.
        if (auto languages = CFLocaleCopyPreferredLanguages())
        {
            if (CFArrayGetCount (languages) > 0)
                result = juce::String::fromCFString ((CFStringRef) CFArrayGetValueAtIndex (languages, 0));

            CFRelease (languages);
        }

        return result;
    }
   #endif
} // namespace

juce::String preferredLanguageFromEnvironment (const EnvironmentLookup& lookup)
{
    // Example: LANGUAGE set to ":C" yields the item "C", which gives an empty tag, so the search
    // falls through to LC_ALL.
    if (auto language = languageTagFromLocaleName (firstListedLocale (lookup ("LANGUAGE"))); language.isNotEmpty())
        return language;

    for (auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (auto language = languageTagFromLocaleName (lookup (variable)); language.isNotEmpty())
            return language;

    return {};
}

juce::String getPreferredLanguage()
{
   #if JUCE_MAC
    return firstSystemPreferredLanguage();
   #else
    return preferredLanguageFromEnvironment ([] (const char* variableName)
    {
        const auto* value = std::getenv (variableName);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    });
   #endif
}

} // namespace bv::platform
