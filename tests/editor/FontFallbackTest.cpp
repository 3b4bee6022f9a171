// The font a text is drawn in: the embedded typeface while it has every character of the text, an
// installed typeface that has them all where it lacks some, and the embedded one again where no
// installed typeface has them.
#include "LookImages.h"
#include "VornLookFixture.h"

#include "shared/editor/LookAndFeel.h"

using namespace vorn::test;

namespace
{
juce::Image drawn (const juce::Font& font, const juce::String& text)
{
    auto image = blankImage (300, 60);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (text, 4, 40);
    return image;
}

const juce::String note (juce::CharPointer_UTF8 ("\xe2\x99\xaa")), notes (juce::CharPointer_UTF8 ("\xe2\x99\xab"));
} // namespace

TEST (FontFallback, TextsTheEmbeddedTypefaceCanShowKeepIt)
{
    bv::pluginCore::LookAndFeel look;

    for (const auto* text : { "", "Deep Hall", "Tape (B) 2 - Warm, Wide & Slow", "\xc3\x89t\xc3\xa9 \xc3\xa0 S\xc3\xa3o Paulo" })
    {
        const auto font = look.fontForText (look.textFont, juce::String (juce::CharPointer_UTF8 (text)));
        EXPECT_EQ (font.getTypefacePtr(), look.textFont.getTypefacePtr()) << text;
    }
}

TEST (FontFallback, MissingCharactersComeFromAnInstalledTypefaceOfTheSameSize)
{
    bv::pluginCore::LookAndFeel look;
    const auto barlow = look.textFont.withHeight (24.0f);

    // The premise: the embedded typeface draws both notes as the same box.
    ASSERT_EQ (differingPixels (drawn (barlow, note), drawn (barlow, notes)), 0);

    const auto font = look.fontForText (barlow, "Song " + note);
    EXPECT_NE (font.getTypefacePtr(), barlow.getTypefacePtr());
    EXPECT_NE (font.getTypefaceName(), barlow.getTypefaceName());
    EXPECT_FLOAT_EQ (font.getHeight(), 24.0f);
    EXPECT_GT (differingPixels (drawn (font, note), drawn (font, notes)), 10);

    // The same font for the same characters, wherever they stand in the text.
    EXPECT_EQ (look.fontForText (barlow, notes + note + " x").getTypefaceName(), font.getTypefaceName());
}

TEST (FontFallback, CharactersNoTypefaceHasKeepTheEmbeddedTypeface)
{
    bv::pluginCore::LookAndFeel look;

    // Noncharacters: no typeface maps them.
    const auto text = juce::String ("Song ") + juce::String::charToString (0xfffe) + juce::String::charToString (0x10fffe);
    EXPECT_EQ (look.fontForText (look.textFont, text).getTypefacePtr(), look.textFont.getTypefacePtr());
}
