#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace bv::platform
{
/** Reads one environment variable; an empty text means the variable is not set. */
using EnvironmentLookup = std::function<juce::String (const char* variableName)>;

/** The user's first preferred language as a language tag: a language code, optionally followed by
    "-" and a region ("fr-FR", "pt-BR", "es"). Empty when the system names no language.

    macOS: the first entry of the system's preferred-language list.
    Elsewhere: the locale environment, read as by preferredLanguageFromEnvironment(). */
juce::String getPreferredLanguage();

/** The first of LANGUAGE (its first item of the ':'-separated list), LC_ALL, LC_MESSAGES and LANG
    that is set and names a language, turned into a language tag: the codeset (".UTF-8") and the
    modifier ("@euro") are dropped and "_" becomes "-", so "fr_FR.UTF-8" gives "fr-FR".
    The neutral locales "C" and "POSIX" (with or without a codeset) name no language and are
    skipped. Returns an empty text when no variable names a language.

    The lookup is a parameter so that the rules can be exercised without touching the process
    environment, which is not safe to change while other threads may read it. */
juce::String preferredLanguageFromEnvironment (const EnvironmentLookup& lookup);

} // namespace bv::platform
