// How preset names show in the presets bar and in the presets menu of a shown editor: a long name
// is cut short with an ellipsis at the usual font, the menu keeps room for columns below the bar,
// and characters that the product's typefaces lack come from an installed typeface that has them.
#include "LookImages.h"
#include "PresetsInTheEditor.h"
#include "VornLookFixture.h"

using namespace vorn::test;

namespace
{
const juce::Point<int> editorSizes[] = { { 460, 200 }, { 1050, 457 }, { 1840, 800 } };

// 200 characters: "Longname0 Longname1 ... Longname18 Lo".
juce::String twoHundredCharacterName()
{
    juce::String name;

    for (int i = 0; name.length() < 200; ++i)
        name << "Longname" << i << " ";

    return name.substring (0, 200);
}

// The bar's pink text on its grey face; the ticked item's dark text on its pink bar; an item's
// light text on the menu. Only the strokes' cores count, so that the dots of an ellipsis stay apart.
bool isBarText (juce::Colour c) { return (int) c.getRed() - (int) c.getGreen() > 30; }
bool isTickedItemText (juce::Colour c) { return c.getGreen() < 0x80; }
bool isItemText (juce::Colour c) { return c.getGreen() > 0x90; }

// Texts are probed in pictures four times the size, where the dots of an ellipsis are whole
// pixels even at the smallest editor.
constexpr float textScale = 4.0f;

struct PresetNames : PresetsInTheEditor
{
    PresetNames() { showEditor(); }

    /** The bar's name as it shows with the pointer away from it. */
    juce::Image barPicture (const juce::String& pngName)
    {
        auto& name = nameButton();
        mouse.moveAway (name);
        const auto image = name.createComponentSnapshot (name.getLocalBounds(), true, textScale);
        savePngIfAsked (image, pngName);
        return image;
    }
};

juce::Image itemPicture (juce::Component& menuWindow, juce::Component& item)
{
    return menuWindow.createComponentSnapshot (item.getBounds(), true, textScale);
}

/** Whether any installed typeface draws the two texts apart, where a typeface that lacks their
    characters draws the same boxes for both. */
bool anInstalledTypefaceDrawsApart (const juce::String& a, const juce::String& b)
{
    const auto draw = [] (const juce::Font& font, const juce::String& text)
    {
        auto image = blankImage (200, 40);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 4, 30);
        return image;
    };

    for (const auto& family : juce::Font::findAllTypefaceNames())
    {
        const juce::Font font (family, 24.0f, juce::Font::plain);

        if (differingPixels (draw (font, a), draw (font, b)) > 0)
            return true;
    }

    return false;
}
} // namespace

// At every editor size, the bar and the menu show a 200-character name on one line in the font of
// a short name, ending in an ellipsis; the menu opens below the bar, and the name's column leaves
// room for another one instead of spreading over the editor.
TEST_F (PresetNames, LongNameIsCutShortAtTheUsualFont)
{
    const auto longName = twoHundredCharacterName();
    const juce::String shortName ("Longname0");
    writePreset (processor.presetsManager.userPresetsFolder, shortName);

    for (const auto size : editorSizes)
    {
        SCOPED_TRACE (size.toString());
        const auto tag = juce::String (size.x);
        resizeEditor (size);

        loadUserPreset (shortName);
        ASSERT_EQ (nameButton().getButtonText(), shortName);
        const auto shortBar = barPicture ("bar-short-name-" + tag);
        const auto shortInk = inkBounds (shortBar, shortBar.getBounds(), isBarText);

        loadUserPreset (longName);
        ASSERT_EQ (nameButton().getButtonText(), longName);
        const auto longBar = barPicture ("bar-long-name-" + tag);
        const auto longInk = inkBounds (longBar, longBar.getBounds(), isBarText);

        EXPECT_NEAR (longInk.getY(), shortInk.getY(), textScale) << "bar: " << longInk.toString() << ", short " << shortInk.toString();
        EXPECT_NEAR (longInk.getBottom(), shortInk.getBottom(), textScale) << "bar: " << longInk.toString() << ", short " << shortInk.toString();
        EXPECT_TRUE (endsInDots (longBar, longBar.getBounds(), isBarText)) << "bar";

        // The menu lists both names: the long one, loaded, ticked, and the short one.
        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        savePngIfAsked (menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f), "presets-menu-long-name-" + tag);

        auto* longItem = itemOf (*menu, longName);
        auto* shortItem = itemOf (*menu, shortName);
        ASSERT_NE (longItem, nullptr);
        ASSERT_NE (shortItem, nullptr);

        const auto longPicture = itemPicture (*menu, *longItem);
        const auto shortPicture = itemPicture (*menu, *shortItem);

        // The ticked item's text lies on its pink bar, as dark as the menu around the bar.
        const auto pinkBar = inkBounds (longPicture, longPicture.getBounds(), [] (juce::Colour c) { return coloursNear (c, 0xffffcad2); });
        const auto longItemInk = inkBounds (longPicture, pinkBar, isTickedItemText);
        const auto shortItemInk = inkBounds (shortPicture, shortPicture.getBounds(), isItemText);

        EXPECT_NEAR (longItemInk.getY(), shortItemInk.getY(), textScale) << "menu: " << longItemInk.toString() << ", short " << shortItemInk.toString();
        EXPECT_NEAR (longItemInk.getBottom(), shortItemInk.getBottom(), textScale) << "menu: " << longItemInk.toString() << ", short " << shortItemInk.toString();
        EXPECT_TRUE (endsInDots (longPicture, pinkBar, isTickedItemText)) << "menu";

        const auto bar = editor->getLocalArea (&nameButton(), nameButton().getLocalBounds());
        EXPECT_GE (menu->getY(), bar.getBottom()) << "the menu " << menu->getBounds().toString() << " covers the bar";
        EXPECT_LE (longItem->getWidth(), editor->getWidth() / 2) << "the name's column";
        EXPECT_LE (menu->getRight(), editor->getWidth());

        closeEveryMenu();
    }
}

// A long name cut short in the bar still shows that its preset was changed: the name gives way
// before the mark, which ends the line where the ellipsis would.
TEST_F (PresetNames, LongChangedNameKeepsTheChangedMark)
{
    const auto longName = twoHundredCharacterName();

    // As the plug-in's entry point does, so that a moved parameter marks the preset changed.
    processor.addParameterListeners();

    for (const auto size : editorSizes)
    {
        SCOPED_TRACE (size.toString());
        const auto tag = juce::String (size.x);
        resizeEditor (size);

        loadUserPreset (longName);
        ASSERT_EQ (nameButton().getButtonText(), longName);
        const auto saved = barPicture ("bar-long-name-saved-" + tag);

        auto* drive = processor.parameters.getParameter ("drive");
        drive->setValueNotifyingHost (drive->getValue() < 0.5f ? 0.75f : 0.25f);
        pumpMessageLoopUntil ([this] { return nameButton().getButtonText().endsWith ("*"); }, "the changed mark");
        const auto changed = barPicture ("bar-long-name-changed-" + tag);

        EXPECT_GT (differingPixels (saved, changed), 10) << "the bar shows no sign of the change";

        // The line's last mark is the "*", high in the line, where the ellipsis's dots sit low.
        const auto line = inkBounds (changed, changed.getBounds(), isBarText);
        const auto runs = inkColumnRuns (changed, changed.getBounds(), isBarText);
        ASSERT_FALSE (runs.empty());
        const auto last = inkBounds (changed, { runs.back().getStart(), 0, runs.back().getLength(), changed.getHeight() }, isBarText);
        EXPECT_LT (last.getCentreY(), line.getCentreY()) << "last mark " << last.toString() << " in the line " << line.toString();
    }
}

// A name with characters that the product's typefaces lack shows them in the bar and in the menu:
// two names that differ in such a character are drawn apart, not as the same boxes.
TEST_F (PresetNames, CharactersTheProductFontLacksShowInAnInstalledTypeface)
{
    const struct
    {
        const char* name;
        juce::String one, other;
        bool alwaysInstalled;
    } cases[] = {
        // In DejaVu Sans (fonts-dejavu-core, which build.sh installs).
        { "notes", juce::String (juce::CharPointer_UTF8 ("Song \xe2\x99\xaa")), juce::String (juce::CharPointer_UTF8 ("Song \xe2\x99\xab")), true },
        // Hiragana: where a desktop's fonts have them.
        { "Japanese", juce::String (juce::CharPointer_UTF8 ("\xe3\x81\xae\xe3\x81\xae")),
          juce::String (juce::CharPointer_UTF8 ("\xe3\x81\xb2\xe3\x81\xb2")), false },
    };

    resizeEditor ({ 1050, 457 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (! anInstalledTypefaceDrawsApart (c.one, c.other))
        {
            ASSERT_FALSE (c.alwaysInstalled) << "no installed typeface has these characters";
            std::cout << "No installed typeface has the " << c.name << " characters: not checked.\n";
            continue;
        }

        juce::Image bars[2], items[2];

        for (int i = 0; i < 2; ++i)
        {
            const auto& name = i == 0 ? c.one : c.other;
            loadUserPreset (name);
            ASSERT_EQ (nameButton().getButtonText(), name);
            bars[i] = barPicture ("bar-" + juce::String (c.name) + "-" + juce::String (i));

            auto* menu = openMenu();
            ASSERT_NE (menu, nullptr);
            auto* item = itemOf (*menu, name);
            ASSERT_NE (item, nullptr);
            items[i] = itemPicture (*menu, *item);
            savePngIfAsked (items[i], "menu-item-" + juce::String (c.name) + "-" + juce::String (i));

            closeEveryMenu();
        }

        EXPECT_GT (differingPixels (bars[0], bars[1]), 10) << "the bar";
        EXPECT_GT (differingPixels (items[0], items[1]), 10) << "the menu";

        for (const auto& file : written)
            file.deleteFile();
    }
}
