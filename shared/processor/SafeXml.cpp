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

    return parse (content.toString());
}
} // namespace bv::pluginCore::SafeXml
