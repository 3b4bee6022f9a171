#include "SafeXml.h"

#include "../platform/FileChecks.h"

namespace bv::pluginCore::SafeXml
{
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxBytes)
        return {};

    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes)
{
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

    if (in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1) > maxBytes)
        return {};

    return parse (content.getData(), content.getSize());
}
} // namespace bv::pluginCore::SafeXml
