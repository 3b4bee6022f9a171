// The process-wide translation table: which language a new manager installs, what each of the four
// embedded language files holds, how texts are looked up, and that the product stays English.
#include "effect/processor/VornAudioProcessor.h"
#include "shared/platform/PreferredLanguage.h"
#include "shared/processor/LocalisedStringsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using bv::pluginCore::LocalisedStringsManager;

namespace
{
// Returns the table installed for the whole process. If none is installed it records a failure and
// returns an empty static table, so callers can still read from it and the test carries on.
const juce::LocalisedStrings& installedTable()
{
    auto* table = juce::LocalisedStrings::getCurrentMappings();
    // EXPECT rather than ASSERT, because a gtest fatal assertion can only be used in a function
    // that returns void.
    EXPECT_NE (table, nullptr);
    static const juce::LocalisedStrings none (juce::String(), false);
    return table != nullptr ? *table : none;
}

// Reads the bytes as UTF-8, so that escaped multibyte texts compare equal to what translate
// returns.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Installs one of the four languages through a manager that lives only for this call.
void installLanguage (const juce::String& code)
{
    // A manager installs its language when it is built. A failing ASSERT here returns only from
    // this helper, not from the calling test.
    const LocalisedStringsManager manager (code);
    ASSERT_EQ (manager.currentLanguageCode, code);
}

// The table is one for the whole process: leave it English, as the product would.
class LocalisedStrings : public ::testing::Test
{
protected:
    // Without this reset, the language a test leaves behind would carry into every test that runs
    // after it.
    void TearDown() override { installLanguage ("en"); }
};

//==============================================================================
struct LanguageHeader
{
    const char* code;
    const char* languageName;
    const char* countries;
};

// Holds each language's code with the name and country codes its embedded file declares. The file
// check installs them in this order.
const LanguageHeader languageHeaders[] = {
    { "en", "[english]", "[en]" },
    { "fr", "[french]", "[fr]" },
    { "es", "[spanish]", "[es]" },
    { "pt", "[portuguese (br)]", "[pt]" },
};

// Looks the code up in the headers. A code that is not listed gives an empty name.
juce::String languageNameOf (const juce::String& code)
{
    for (const auto& header : languageHeaders)
        if (code == header.code)
            return header.languageName;

    return {};
}

//==============================================================================
struct ChoiceCase
{
    const char* variable;
    const char* value;
    const char* expectedCode;
};

// Lets gtest print a case readably in failures, e.g. LANG="fr_FR.UTF-8" -> fr.
std::ostream& operator<< (std::ostream& out, const ChoiceCase& c)
{
    return out << c.variable << "=\"" << c.value << "\" -> " << c.expectedCode;
}

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase>
{
protected:
    void TearDown() override { installLanguage ("en"); }
};

TEST_P (LanguageChoice, ConstructionInstallsTheSystemLanguage)
{
    const auto& c = GetParam();
    const juce::String expected (c.expectedCode);

    // Start from another language so that installing the expected one is visible.
    installLanguage (expected == "fr" ? "es" : "fr");

    // The lookup answers with the case's value for its one variable and an empty string for every
    // other name, so each case sees exactly one variable set.
    const auto preferred = bv::platform::preferredLanguageFromEnvironment ([&c] (const char* name)
    {
        return juce::String (name) == c.variable ? juce::String (c.value) : juce::String();
    });

    const LocalisedStringsManager manager (preferred);

    EXPECT_EQ (manager.currentLanguageCode, expected);
    EXPECT_EQ (installedTable().getLanguageName(), languageNameOf (expected));
}

// LANGUAGE's first entry wins: "en_GB:fr" gives en and "fr:en_GB" gives fr. C, POSIX, wrong
// capitals, full names and other languages fall back to en. Three-letter codes map to their
// two-letter language.
const ChoiceCase choiceCases[] = {
    { "LANG", "fr_FR.UTF-8", "fr" },
    { "LANG", "pt_BR", "pt" },
    { "LANG", "pt_PT.UTF-8", "pt" },
    { "LANG", "es", "es" },
    { "LC_ALL", "es_MX.UTF-8", "es" },
    { "LC_MESSAGES", "fr_BE@euro", "fr" },
    { "LANG", "en_US.UTF-8", "en" },
    { "LANGUAGE", "en_GB:fr", "en" },
    { "LANGUAGE", "fr:en_GB", "fr" },
    { "LANG", "C", "en" },
    { "LANG", "POSIX", "en" },
    { "LANG", "C.UTF-8", "en" },
    { "LANG", "", "en" },
    { "LANG", "FR", "en" },
    { "LANG", "Fr_FR", "en" },
    { "LANG", "eng", "en" },
    { "LANG", "fre", "fr" },
    { "LANG", "spa", "es" },
    { "LANG", "por", "pt" },
    { "LANG", "de_DE.UTF-8", "en" },
    { "LANG", "ja_JP", "en" },
    { "LANG", "french", "en" },
};

INSTANTIATE_TEST_SUITE_P (Table, LanguageChoice, ::testing::ValuesIn (choiceCases));

TEST (LanguageCodeFor, ComparesTheLanguagePartWithExactCase)
{
    // Only a hyphen ends the language part, and case must match. So "fr_FR", "FR" and "-fr" all
    // fall back to en, while "fre-CA" gives fr.
    const std::pair<const char*, const char*> cases[] = {
        { "fr-FR", "fr" }, { "fr", "fr" }, { "fre-CA", "fr" },  { "es-419", "es" }, { "spa", "es" },
        { "pt-BR", "pt" }, { "por", "pt" }, { "en-GB", "en" },  { "eng", "en" },    { "de-DE", "en" },
        { "zh-Hans-CN", "en" }, { "FR", "en" }, { "Fr-fr", "en" }, { "fr_FR", "en" }, { "-fr", "en" },
        { "", "en" },
    };

    for (const auto& [preferred, code] : cases)
        EXPECT_EQ (LocalisedStringsManager::languageCodeFor (preferred), juce::String (code)) << preferred;
}

//==============================================================================
struct ListedText
{
    const char* text;
    bool inEveryFile;
};

// A text marked true must be mapped by every file. A text marked false must be mapped by none, so
// translate hands it back unchanged.
const ListedText listedTexts[] = {
    { "version", true },
    { "A new version is available", true },
    { "proceed to download page", true },
    { "close", true },
    { "Save", true },
    { "Save as", true },
    { "Show presets location", true },
    { "Init", false },
    { "User Presets", false },
    { "Belvik Presets", false },
    { "Designer Presets", false },
    { "Modulation depth", true },
    { "Modulation speed", false },
    { "Modulation waveform. From sinusoidal to random-like.", false },
    { "Adds some reverberation", false },
    { "Changes the perceived size and colour of the reverberation space", false },
    { "Controls the stereo width of the reverberation.", false },
    { "Blends in some noise", false },
    { "Crackling density, from sparse pulses to continuous noise", false },
    { "Filters out the low and high frequencies from the noise", false },
    { "Drive level", false },
    { "Filters out the low frequencies", false },
    { "Filters out the high frequencies", false },
    { "Amount of dry signal in the output mix", true },
    { "Amount of wet signal in the output mix", true },
    { "Click to lock and unlock the dry and wet faders", false },
    { "Enable or disable the dry signal", true },
    { "Enable or disable the wet signal", true },
    { "Envelope Disabled", false },
    { "Envelope Enabled", false },
};

TEST_F (LocalisedStrings, EveryFileHoldsExactlyTheTextsItShould)
{
    for (const auto& header : languageHeaders)
    {
        SCOPED_TRACE (header.code);
        installLanguage (header.code);

        const auto& table = installedTable();
        const auto sources = table.getMappings().getAllKeys();

        EXPECT_EQ (table.getLanguageName(), juce::String (header.languageName));
        EXPECT_EQ (table.getCountryCodes(), juce::StringArray (header.countries));

        for (const auto& [text, inEveryFile] : listedTexts)
        {
            if (inEveryFile)
            {
                EXPECT_TRUE (sources.contains (text)) << text;
                EXPECT_TRUE (juce::translate (text).isNotEmpty()) << text;

                if (juce::String (header.code) == "en")
                {
                    // The English file maps each text to itself.
                    EXPECT_EQ (juce::translate (text), juce::String (text));
                }
            }
            else
            {
                // Not even in other capitals, or the case-blind lookup would still translate it.
                EXPECT_FALSE (sources.contains (text, true)) << text;
                EXPECT_EQ (juce::translate (text), juce::String (text));
            }
        }
    }
}

TEST_F (LocalisedStrings, TheFourFilesTranslateTheSameTexts)
{
    // Installs the language, then sorts its keys case-sensitively, so the comparison ignores file
    // order but not capitals.
    auto sourcesOf = [] (const char* code)
    {
        installLanguage (code);
        auto sources = installedTable().getMappings().getAllKeys();
        sources.sort (false);
        return sources;
    };

    const auto english = sourcesOf ("en");

    // Each file must hold exactly English's set of source texts.
    for (const auto* code : { "fr", "es", "pt" })
        EXPECT_EQ (sourcesOf (code), english) << code;
}

TEST_F (LocalisedStrings, FrenchTranslatesAndFallsBackIgnoringCase)
{
    LocalisedStringsManager manager ("fr-FR");
    ASSERT_EQ (manager.currentLanguageCode, "fr");

    EXPECT_EQ (juce::translate ("close"), "fermer");
    EXPECT_EQ (juce::translate ("Save as"), "Enregistrer sous");
    EXPECT_EQ (juce::translate ("Show presets location"), utf8 ("Afficher l'emplacement des pr\xc3\xa9r\xc3\xa9glages"));

    // Only the case-blind copy of the table knows these capitals.
    EXPECT_EQ (juce::translate ("Close"), "fermer");
    EXPECT_EQ (juce::translate ("SAVE AS"), "Enregistrer sous");
    EXPECT_EQ (juce::translate ("modulation DEPTH"), "Profondeur de modulation");

    // This text is not in the files, so it comes back untouched.
    EXPECT_EQ (juce::translate ("Drive level"), "Drive level");
    EXPECT_EQ (juce::translate ("A text nobody wrote"), "A text nobody wrote");
    // Only case is forgiven. The trailing space makes this a different key, so it is returned as
    // written.
    EXPECT_EQ (juce::translate ("close "), "close ");
}

TEST_F (LocalisedStrings, TextsOutsideAsciiSurviveTheEmbedding)
{
    // The Spanish and Portuguese expectations hold non-ASCII bytes that must come through the
    // embedded files intact.
    const std::pair<const char*, const char*> cases[] = {
        { "es", "versi\xc3\xb3n" },
        { "pt", "vers\xc3\xa3o" },
        { "fr", "version" },
        { "en", "version" },
    };

    for (const auto& [code, expected] : cases)
    {
        installLanguage (code);
        EXPECT_EQ (juce::translate ("version"), utf8 (expected)) << code;
        // The capitalised form goes through the case-blind lookup, which must give the same text.
        EXPECT_EQ (juce::translate ("Version"), utf8 (expected)) << code;
    }
}

TEST_F (LocalisedStrings, EnglishShowsTextsAsWritten)
{
    LocalisedStringsManager manager ("en-US");

    EXPECT_EQ (juce::translate ("Drive level"), "Drive level");
    EXPECT_EQ (juce::translate ("Envelope Enabled"), "Envelope Enabled");
    // A case-blind hit returns the file's own spelling: "VERSION" becomes "version" and "Save As"
    // becomes "Save as".
    EXPECT_EQ (juce::translate ("VERSION"), "version");
    EXPECT_EQ (juce::translate ("Save As"), "Save as");
}

//==============================================================================
class RecordingManager : public LocalisedStringsManager
{
public:
    using LocalisedStringsManager::LocalisedStringsManager;

    // Records every code passed in, in order, whether or not the language changed.
    void languageChanged (const juce::String& code) override { calls.add (code); }

    juce::StringArray calls;
};

TEST_F (LocalisedStrings, AnUnknownCodeChangesNothingButIsStillAnnounced)
{
    RecordingManager manager ("fr-FR");
    ASSERT_EQ (manager.currentLanguageCode, "fr");
    const auto* frenchTable = juce::LocalisedStrings::getCurrentMappings();

    // setLanguage takes only the exact lower-case two-letter codes. Full tags, three-letter codes,
    // capitals and spaces are all refused, even "fre", which languageCodeFor maps to fr.
    const juce::StringArray unknownCodes { "de", "", "EN", "Fr", "english", "fr-FR", "pt_BR", " es", "fre" };

    for (const auto& code : unknownCodes)
    {
        EXPECT_FALSE (manager.setLanguage (code)) << code;
        EXPECT_EQ (manager.currentLanguageCode, "fr") << code;
        // A refused code must keep the very same French table, not just some French table.
        EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), frenchTable) << code;
        EXPECT_EQ (juce::translate ("close"), "fermer") << code;
    }

    // Each refused code is still announced exactly once, in the order it was given.
    EXPECT_EQ (manager.calls, unknownCodes);

    EXPECT_TRUE (manager.setLanguage ("es"));
    // An accepted code is announced too, as the latest call.
    EXPECT_EQ (manager.calls[manager.calls.size() - 1], "es");
    EXPECT_EQ (juce::translate ("close"), "cerrar");
}

TEST_F (LocalisedStrings, TheLastInstallWinsAndOutlivesItsManager)
{
    {
        // Both managers install into the one process table. The second, built later, replaces
        // French with Spanish.
        LocalisedStringsManager first ("fr");
        LocalisedStringsManager second ("es");
        EXPECT_EQ (juce::translate ("close"), "cerrar");

        // This replaces the table, while the other manager still reports "es": its code is its own
        // and does not follow the table.
        first.setLanguage ("pt");
        EXPECT_EQ (juce::translate ("close"), "fechar");
        EXPECT_EQ (second.currentLanguageCode, "es");
    }

    // Destroying the managers restores nothing, so Portuguese stays installed.
    EXPECT_EQ (juce::translate ("close"), "fechar");
}

//==============================================================================
// Sets the locale variables for one test and puts the old values back afterwards.
class ScopedLocaleEnvironment
{
public:
    // Saves and unsets all four variables, then sets LANG alone, so the runner's own LANGUAGE,
    // LC_ALL or LC_MESSAGES cannot outrank it.
    explicit ScopedLocaleEnvironment (const char* lang)
    {
        for (auto* name : names)
        {
            const auto* value = std::getenv (name);
            saved.push_back (value != nullptr ? std::optional<std::string> (value) : std::nullopt);
            unsetenv (name);
        }

        setenv ("LANG", lang, 1);
    }

    ~ScopedLocaleEnvironment()
    {
        // The index into saved matches the index into names, since both were filled in the same
        // loop.
        for (size_t i = 0; i < std::size (names); ++i)
        {
            if (saved[i].has_value())
                setenv (names[i], saved[i]->c_str(), 1);
            else
                unsetenv (names[i]);
        }
    }

private:
    // These are the four locale variables that are saved, cleared and then put back.
    static constexpr const char* names[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::vector<std::optional<std::string>> saved;
};

TEST_F (LocalisedStrings, TheProductShowsEnglishOnAFrenchSystem)
{
    ScopedLocaleEnvironment french ("fr_FR.UTF-8");

    // The library alone follows the system...
    const LocalisedStringsManager library;
    // Built without a code, the manager reads the environment set above and picks French.
    ASSERT_EQ (library.currentLanguageCode, "fr");
    ASSERT_EQ (juce::translate ("close"), "fermer");

    // ...the product replaces that choice by English as it finishes construction.
    bv::Vorn::VornAudioProcessor processor;

    // The processor's own manager ends on English, even though the environment asks for French.
    EXPECT_EQ (processor.languageManager.currentLanguageCode, "en");
    EXPECT_EQ (installedTable().getLanguageName(), "[english]");
    EXPECT_EQ (juce::translate ("version"), "version");
    // English maps "close" to itself, which shows that French's "fermer" is gone.
    EXPECT_EQ (juce::translate ("close"), "close");
}
} // namespace
