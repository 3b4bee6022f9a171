#pragma once

#include <juce_core/juce_core.h>

namespace bv::pluginCore
{
/** Installs the framework's process-wide translation table (the one juce::translate reads) from
    one of the language files compiled into the plug-in: English ("en"), French ("fr"), Spanish
    ("es") and Brazilian Portuguese ("pt").

    There is a single table for the whole process, so the last manager to install a language
    decides for every plug-in instance. Destroying a manager leaves its table installed. */
class LocalisedStringsManager
{
public:
    /** Installs the language of the user's first preferred language (English when it is not one
        of the four). */
    LocalisedStringsManager();

    /** Installs the language that languageCodeFor() picks for the given preferred-language tag. */
    explicit LocalisedStringsManager (const juce::String& preferredLanguage);

    virtual ~LocalisedStringsManager();

    /** Installs the language with this code ("en", "fr", "es" or "pt", exact case): texts are
        looked up with exact case first, then ignoring case. Any other code returns false and
        leaves the installed table and currentLanguageCode alone. Calls languageChanged() in
        both cases. */
    bool setLanguage (const juce::String& code);

    /** Called at the end of every setLanguage(), also for a code that was not recognised. The
        base does nothing; while a manager is being constructed only the base version runs. */
    virtual void languageChanged (const juce::String& code);

    /** The code of the shipped language for a preferred-language tag such as "fr-FR": the part
        before the first "-", compared with exact case, with the two- and three-letter codes of
        the four languages ("fr" or "fre" give "fr"). Anything else gives "en". */
    static juce::String languageCodeFor (const juce::String& preferredLanguage);

    /** The code of the last language this manager installed; empty until then. */
    juce::String currentLanguageCode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalisedStringsManager)
};
} // namespace bv::pluginCore
