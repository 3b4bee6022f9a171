/*
 * Checks XML text from outside before the framework's parser sees it. The string overload of parse
 * refuses text over maxBytes, then text whose nesting scan exceeds maxDepth, then any DOCTYPE or
 * ENTITY declaration, and parses only what passes all three. The byte overload first refuses a
 * null pointer, too many bytes or invalid UTF-8, and the file overload first refuses anything that
 * is not a regular file or is too large. Both then pass their content on to the string overload,
 * so every path ends in the same checks.
 */
#include "SafeXml.h"

#include "../platform/FileChecks.h"

#include <cstring>

namespace bv::pluginCore::SafeXml
{
int nestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    auto p = text.getCharPointer();

    // Moves p to just past the first occurrence of end, or to the end of the text if end never
    // occurs.
    const auto skipPast = [&p] (const char* end)
    {
        const auto length = (int) std::strlen (end);

        while (! p.isEmpty() && p.compareUpTo (juce::CharPointer_ASCII (end), length) != 0)
            ++p;

        for (int n = 0; n < length && ! p.isEmpty(); ++n)
            ++p;
    };

    // The scan stops once deepest has passed maxDepth, so it returns at most maxDepth + 1, which
    // the caller's "> maxDepth" test still refuses.
    while (! p.isEmpty() && deepest <= maxDepth)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;

        if (*p == '?')                { skipPast ("?>"); continue; }
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)       { skipPast ("-->"); continue; }
        if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)  { skipPast ("]]>"); continue; }
        if (*p == '!')                { skipPast (">"); continue; }
        // A closing tag only lowers depth; deepest keeps the highest level reached so far.
        if (*p == '/')                { --depth; skipPast (">"); continue; }

        // An opening tag: find its end outside quoted attribute values, and whether it closes itself.
        juce::juce_wchar quote = 0, previous = 0;

        while (! p.isEmpty() && (quote != 0 || *p != '>'))
        {
            if (quote != 0 && *p == quote)   quote = 0;
            else if (quote == 0 && (*p == '"' || *p == '\''))  quote = *p;

            previous = *p;
            ++p;
        }

        // For "<a><b/></a>", <a> raises depth to 1, <b/> ends with '/' before '>' and leaves it at
        // 1, and </a> lowers it to 0, giving 1.
        if (previous != '/')
            deepest = juce::jmax (deepest, ++depth);
    }

    return deepest;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxBytes)
        return {};

    if (nestingDepth (text) > maxDepth)
        return {};

    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes)
{
    // numBytes is compared with maxBytes (1 MiB) before either cast to int, so the casts stay in
    // range.
    if (utf8 == nullptr || numBytes > maxBytes
        || ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (utf8), (int) numBytes))
        return {};

    return parse (juce::String::fromUTF8 (static_cast<const char*> (utf8), (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    if (! platform::isRegularFile (file) || file.getSize() > (juce::int64) maxBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    // The size is read again from the stream: the file may have changed since the check above.
    juce::MemoryBlock content;

    // Asking for up to maxBytes + 1 bytes means a file that grew past the limit reads as more than
    // maxBytes and is refused without being read whole.
    if (in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1) > maxBytes)
        return {};

    return parse (content.getData(), content.getSize());
}
} // namespace bv::pluginCore::SafeXml
