#pragma once

#include <juce_core/juce_core.h>

/** XML from outside (host state blobs, preset files other people made) read defensively: bounded
    in size, parsed from memory so nothing can pull in other files, and without document type
    declarations, whose entities can expand without bound. */
namespace bv::pluginCore::SafeXml
{
/** No state or preset of ours comes anywhere near these. */
constexpr size_t maxBytes = 1024 * 1024;
constexpr int maxDepth = 64;

/** How deeply the elements of the text nest, counted without parsing; stops counting past
    maxDepth. The framework's parser recurses once per level, so a deep document would exhaust the
    stack of the thread that reads it. */
int nestingDepth (const juce::String& text);

/** The document's element, or nothing when the text is too long, nests too deeply, declares a
    document type or does not parse. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The same for raw bytes, which must also be valid UTF-8: the framework's strings assume it,
    and a broken sequence inside a path makes its file functions loop forever. */
std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes);

/** The same for a file: nothing unless it is a regular file of at most maxBytes. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
} // namespace bv::pluginCore::SafeXml
