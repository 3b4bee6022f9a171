// The user's preferred language as the locale environment names it, fed through a lookup so that
// no test has to change the process environment.
#include "shared/platform/PreferredLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct EnvironmentCase
{
    std::map<std::string, std::string> variables;
    const char* expected;
};

std::ostream& operator<< (std::ostream& out, const EnvironmentCase& c)
{
    for (const auto& [name, value] : c.variables)
        out << name << "=\"" << value << "\" ";

    return out << "-> \"" << c.expected << "\"";
}

class PreferredLanguageFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P (PreferredLanguageFromEnvironment, GivesTheFirstLanguageNamed)
{
    const auto& variables = GetParam().variables;

    const auto lookup = [&variables] (const char* name)
    {
        const auto found = variables.find (name);
        return found != variables.end() ? juce::String (found->second) : juce::String();
    };

    EXPECT_EQ (bv::platform::preferredLanguageFromEnvironment (lookup), juce::String (GetParam().expected));
}

const EnvironmentCase environmentCases[] = {
    // Codeset and modifier are dropped; the region stays, joined with "-".
    { { { "LANG", "fr_FR.UTF-8" } }, "fr-FR" },
    { { { "LANG", "pt_BR" } }, "pt-BR" },
    { { { "LANG", "es" } }, "es" },
    { { { "LANG", "de_DE@euro" } }, "de-DE" },
    { { { "LANG", "sr_RS.UTF-8@latin" } }, "sr-RS" },
    { { { "LANG", "ca_ES@valencia" } }, "ca-ES" },
    // Case and unknown codes are passed on untouched: choosing among them is not this layer's job.
    { { { "LANG", "FR" } }, "FR" },
    { { { "LANG", "eng" } }, "eng" },
    { { { "LANG", "xx_YY" } }, "xx-YY" },
    // LANGUAGE is a priority list: its first entry wins, empty entries name nothing.
    { { { "LANGUAGE", "en_GB:fr" } }, "en-GB" },
    { { { "LANGUAGE", "fr:en_GB" }, { "LANG", "es_ES.UTF-8" } }, "fr" },
    { { { "LANGUAGE", ":pt_BR:fr" } }, "pt-BR" },
    // The order LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    { { { "LC_ALL", "es_ES.UTF-8" }, { "LC_MESSAGES", "pt_BR" }, { "LANG", "fr_FR" } }, "es-ES" },
    { { { "LC_MESSAGES", "pt_BR.UTF-8" }, { "LANG", "fr_FR" } }, "pt-BR" },
    { { { "LANGUAGE", "fr_CA" }, { "LC_ALL", "es_ES" } }, "fr-CA" },
    // The neutral locales name no language and hand over to the next variable.
    { { { "LANG", "C" } }, "" },
    { { { "LANG", "POSIX" } }, "" },
    { { { "LANG", "C.UTF-8" } }, "" },
    { { { "LC_ALL", "C" }, { "LANG", "fr_FR.UTF-8" } }, "fr-FR" },
    { { { "LANGUAGE", "C" }, { "LC_MESSAGES", "POSIX" }, { "LANG", "es_MX" } }, "es-MX" },
    // Nothing set, or set to nothing.
    { { { "LANG", "" } }, "" },
    { { { "LANGUAGE", "" }, { "LC_ALL", "" }, { "LC_MESSAGES", "" }, { "LANG", "" } }, "" },
    { {}, "" },
    // Only the four locale variables count.
    { { { "LC_CTYPE", "fr_FR.UTF-8" }, { "LC_NUMERIC", "de_DE" } }, "" },
};

INSTANTIATE_TEST_SUITE_P (Table, PreferredLanguageFromEnvironment, ::testing::ValuesIn (environmentCases));
} // namespace
