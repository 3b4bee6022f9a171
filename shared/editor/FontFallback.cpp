/*
 * Decides whether a typeface has its own glyph for a character by comparing that character's
 * outline with the outline it gives an unmapped noncharacter, and caches the answer per typeface.
 * fontFor collects the characters of a text that fail this test and turns them into a sorted key.
 * It then looks that key up, or searches the installed families for one that passes for all of
 * them. The result, an empty one included, is cached under the key.
 */
#include "shared/editor/FontFallback.h"

namespace bv::pluginCore
{
namespace
{
// A noncharacter, which no typeface maps: the framework gives it the glyph that a typeface shows
// for every character it lacks.
constexpr juce::juce_wchar unmappedCharacter = 0xffff;

juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // Only the first glyph is used; when none comes back, the outline stays empty.
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    juce::Path outline;

    if (! glyphs.isEmpty())
        typeface.getOutlineForGlyph (glyphs.getFirst(), outline);

    return outline;
}

bool drawsNothing (juce::juce_wchar character)
{
    // A tab or space counts as present whatever glyph the typeface gives it.
    return character < 0x20 || juce::CharacterFunctions::isWhitespace (character);
}

bool hasOwnGlyph (juce::Typeface& typeface, const juce::Path& missingGlyph, juce::juce_wchar character)
{
    // The short-circuit spares blank and control characters an outline lookup.
    return drawsNothing (character) || outlineOf (typeface, character) != missingGlyph;
}
} // namespace

FontFallback::FontFallback() = default;
FontFallback::~FontFallback() = default;

FontFallback::Coverage& FontFallback::coverageOf (const juce::Typeface::Ptr& typeface)
{
    // Keyed by address; the Coverage holds the pointer, so that address cannot be reused while the
    // entry lives.
    auto known = coverages.find (typeface.get());

    if (known == coverages.end())
        known = coverages.emplace (typeface.get(), Coverage { typeface, outlineOf (*typeface, unmappedCharacter), {} }).first;

    return known->second;
}

bool FontFallback::hasCharacter (const juce::Typeface::Ptr& typeface, juce::juce_wchar character)
{
    if (typeface == nullptr)
        return false;

    auto& coverage = coverageOf (typeface);
    const auto known = coverage.characters.find (character);

    if (known != coverage.characters.end())
        return known->second;

    const auto has = hasOwnGlyph (*typeface, coverage.missingGlyph, character);
    coverage.characters.emplace (character, has);
    return has;
}

juce::Font FontFallback::fontFor (const juce::Font& font, const juce::String& text)
{
    const auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return font;

    juce::Array<juce::juce_wchar> missing;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); ! hasCharacter (typeface, c))
            missing.addIfNotAlreadyThere (c);

    if (missing.isEmpty())
        return font;

    // Sorted and without duplicates, texts missing the same characters in any order or count share
    // one key and one search.
    missing.sort();
    juce::String key;

    for (const auto c : missing)
        key << juce::String::charToString (c);

    auto found = familiesFor.find (key);

    if (found == familiesFor.end())
        found = familiesFor.emplace (key, findFamilyFor (key, typeface->getName())).first;

    // Empty means no installed typeface had all of them, so the original font is kept.
    if (found->second.isEmpty())
        return font;

    // Only the family changes: height, style flags, horizontal scale and kerning carry over.
    return juce::Font (found->second, font.getHeight(), font.getStyleFlags())
        .withHorizontalScale (font.getHorizontalScale())
        .withExtraKerningFactor (font.getExtraKerningFactor());
}

juce::String FontFallback::findFamilyFor (const juce::String& missingCharacters, const juce::String& exceptFamily)
{
    auto families = juce::Font::findAllTypefaceNames();

    // The default sans-serif face first: where it has the characters, such texts look alike
    // wherever the system shows them.
    if (const auto sans = juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f, juce::Font::plain).getTypefacePtr())
        if (const auto index = families.indexOf (sans->getName()); index > 0)
            families.move (index, 0);

    for (const auto& family : families)
    {
        // The font's own family is skipped, since it already lacks the characters.
        if (family == exceptFamily)
            continue;

        // Looked at once and let go: only the typeface found is drawn with.
        const auto candidate = juce::Font (family, 10.0f, juce::Font::plain).getTypefacePtr();

        if (candidate == nullptr)
            continue;

        const auto missingGlyph = outlineOf (*candidate, unmappedCharacter);
        auto hasAll = true;

        // The loop stops at the first character the candidate lacks.
        for (auto p = missingCharacters.getCharPointer(); hasAll && ! p.isEmpty();)
            hasAll = hasOwnGlyph (*candidate, missingGlyph, p.getAndAdvance());

        if (hasAll)
            return family;
    }

    return {};
}
} // namespace bv::pluginCore
