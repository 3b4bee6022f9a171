/*
 * Finds the saved state entry whose key ends in StateString, base-64 decodes it and parses the
 * framework's binary XML from it, giving nothing if no entry decodes.
 */
#include "Lv2SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn::test
{
std::unique_ptr<juce::XmlElement> savedStateXml (Lv2TestHost::Instance& instance)
{
    for (const auto& [key, stored] : instance.saveState())
    {
        if (! juce::String (key).endsWith ("StateString"))
            continue;

        juce::MemoryBlock block;
        // Trailing zero characters are stripped first, so a stored terminator never reaches the
        // decoder.
        const auto text = juce::String (stored.bytes.data(), stored.bytes.size()).trimCharactersAtEnd (juce::String::charToString (0));

        if (block.fromBase64Encoding (text))
            return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    return {};
}
} // namespace vorn::test
