#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <unordered_map>

namespace bv::pluginCore
{
/** Finds an installed typeface for a text whose characters a font's typeface lacks. The framework
    draws a whole text in one typeface and shows a character that typeface lacks as its empty box
    (on Linux it looks for no other typeface per character), so a preset named with a "♪" or in
    Japanese would show boxes in the embedded Barlow faces.

    fontFor gives the font to draw a text in: the font itself while its typeface has every
    character of the text, else the same font with the first installed typeface that has them all
    (the default sans-serif face first), or the font itself when none has. The installed typefaces
    are searched once per set of missing characters and each typeface's characters are looked up
    once; both are kept. Message thread only: the framework's list of installed fonts is not
    thread-safe. Held through a juce::SharedResourcePointer by every library look-and-feel. */
class FontFallback
{
public:
    FontFallback();
    ~FontFallback();

    /** The font to draw the text in: the given one, or the same size and style in an installed
        typeface that has every character of the text. */
    juce::Font fontFor (const juce::Font& font, const juce::String& text);

    /** Whether the typeface draws the character with a glyph of its own rather than its box for
        missing characters. Blanks and control characters count as present: they draw nothing. */
    bool hasCharacter (const juce::Typeface::Ptr& typeface, juce::juce_wchar character);

private:
    struct Coverage
    {
        juce::Typeface::Ptr typeface; // kept, so that no other typeface takes its address
        juce::Path missingGlyph;
        std::unordered_map<juce::juce_wchar, bool> characters;
    };

    Coverage& coverageOf (const juce::Typeface::Ptr& typeface);
    juce::String findFamilyFor (const juce::String& missingCharacters, const juce::String& exceptFamily);

    std::map<juce::Typeface*, Coverage> coverages;
    // The missing characters, sorted, and the family found for them; empty where none has them.
    std::map<juce::String, juce::String> familiesFor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontFallback)
};
} // namespace bv::pluginCore
