// The product look's popup menus: font from the editor width, item sizes, and the drawing of
// items, ticks, sub-menu arrows, separators and section headers, sampled from images; and the
// presets menu as its window shows it inside the editor.
#include "LookImages.h"
#include "MessageLoop.h"
#include "MouseDriver.h"
#include "PresetsInTheEditor.h"
#include "VornLookFixture.h"

#include <memory>

using bv::Vorn::VornLookAndFeel;
using namespace vorn::test;

namespace
{
constexpr juce::uint32 menuText = 0xffebebeb, pink = 0xffffcad2, dark = 0xff3a3a3a;

// The menu's background over black, as the menu window shows it.
juce::Colour menuBackground()
{
    return juce::Colours::black.overlaidWith (juce::Colour (0xfa373737));
}

struct MenuItem
{
    bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
    juce::String text { "Init" }, shortcut;
    const juce::Colour* textColour = nullptr;
};

juce::Image drawItem (VornLookAndFeel& lf, juce::Rectangle<int> area, const MenuItem& item, const juce::String& name)
{
    auto image = blankImage (area.getRight(), area.getBottom());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        lf.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
        lf.drawPopupMenuItem (g, area, item.separator, item.active, item.highlighted, item.ticked, item.subMenu, item.text,
                              item.shortcut, nullptr, item.textColour);
    }
    savePngIfAsked (image.rescaled (image.getWidth() * 4, image.getHeight() * 4, juce::Graphics::lowResamplingQuality),
                    name);
    return image;
}

// Columns holding ink that differs from the colour behind the text.
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area, juce::Colour behind)
{
    int first = area.getRight(), last = area.getX() - 1;

    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (! coloursNear (image.getPixelAt (x, y), behind.getARGB(), 6))
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }

    return { first, last + 1 };
}

juce::Range<int> inkRows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour behind)
{
    int first = area.getBottom(), last = area.getY() - 1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! coloursNear (image.getPixelAt (x, y), behind.getARGB(), 6))
            {
                first = juce::jmin (first, y);
                last = juce::jmax (last, y);
            }

    return { first, last + 1 };
}
} // namespace

//==============================================================================
struct FontCase
{
    int editorWidth;
    float height;
};

void PrintTo (const FontCase& c, std::ostream* os)
{
    *os << "editor width " << c.editorWidth;
}

class PopupMenuFont : public ::testing::TestWithParam<FontCase>
{
};

TEST_P (PopupMenuFont, GrowsWithTheEditor)
{
    VornLookAndFeel lf;
    juce::Component editor;
    lf.setEditorSize (editor, GetParam().editorWidth, GetParam().editorWidth / 2);

    const auto font = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), GetParam().height);
    EXPECT_EQ (font.getTypefacePtr(), lf.textFont.getTypefacePtr());
}

INSTANTIATE_TEST_SUITE_P (Table, PopupMenuFont,
                          ::testing::Values (FontCase { 1050, 26.25f }, FontCase { 2100, 52.5f }, FontCase { 480, 12.0f },
                                             FontCase { 440, 11.0f }, FontCase { 300, 11.0f }, FontCase { 200, 11.0f },
                                             FontCase { 0, 11.0f }));

TEST (PopupMenuFontEditors, FromTheLatestEditorStillOpenElseTheStartingWidth)
{
    VornLookAndFeel lf;
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 11.0f); // 100 before any editor was resized

    auto big = std::make_unique<juce::Component>();
    auto small = std::make_unique<juce::Component>();
    lf.setEditorSize (*big, 1050, 457);
    lf.setEditorSize (*small, 800, 348);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 20.0f);

    small.reset();
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 26.25f);

    big.reset();
    EXPECT_EQ (lf.editorWidth, 100);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 11.0f);
}

TEST (PopupMenuSizes, BorderAndIdealSizes)
{
    VornLookAndFeel lf;
    EXPECT_EQ (lf.getPopupMenuBorderSize(), 3);

    struct Row
    {
        const char* text;
        bool separator;
        int standardHeight;
        int width, height;
    };

    // "All Space" measures 49.6 pixels at height 15 (0.75 x 20): 50 + 20 wide.
    const Row rows[] = { { "", true, 25, 50, 2 },          { "", true, 0, 50, 10 },         { "", true, 9, 50, 0 },
                         { "All Space", false, 20, 70, 20 }, { "A", false, 20, 40, 20 },      { "", false, 20, 40, 20 },
                         { "A", false, 0, 18, 9 } };

    for (const auto& row : rows)
    {
        int w = -1, h = -1;
        lf.getIdealPopupMenuItemSize (row.text, row.separator, row.standardHeight, w, h);
        EXPECT_EQ (w, row.width) << row.text << " " << row.standardHeight;
        EXPECT_EQ (h, row.height) << row.text << " " << row.standardHeight;
    }

    // With no standard height the item is 0.8 of the menu font high: 21 for a 1050 editor.
    juce::Component editor;
    lf.setEditorSize (editor, 1050, 457);
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize ("A", false, 0, w, h);
    EXPECT_EQ (h, 21);
    EXPECT_EQ (w, 42);
}

TEST (PopupMenuSizes, MeasuredPremise)
{
    VornLookAndFeel lf;
    EXPECT_EQ ((int) std::ceil (lf.textFont.withHeight (15.0f).getStringWidthFloat ("All Space")), 50);
}

//==============================================================================
TEST (PopupMenuDrawing, BackgroundIsARoundedPanel)
{
    VornLookAndFeel lf;
    auto image = blankImage (100, 60);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 100, 60);
    }

    EXPECT_PIXEL (image, 50, 30, 0xfa373737);
    EXPECT_PIXEL (image, 0, 30, 0xfa373737);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x80); // corner 4
}

// A window the framework made opaque (the display shows no translucent windows) is filled to its
// corners in the menu's colour at full strength.
TEST (PopupMenuDrawing, BackgroundOfAnOpaqueWindowIsSquareAndSolid)
{
    VornLookAndFeel lf;
    juce::Component window;
    window.setOpaque (true);
    lf.preparePopupMenuWindow (window);

    auto image = blankImage (100, 60);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 100, 60);
    }

    for (const auto point : { juce::Point<int> (50, 30), { 0, 0 }, { 99, 0 }, { 0, 59 }, { 99, 59 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y).toDisplayString (true), "FF373737") << point.toString();
}

TEST (PopupMenuDrawing, PlainItem)
{
    VornLookAndFeel lf;
    const auto image = drawItem (lf, { 0, 0, 200, 30 }, {}, "menu-item-plain");

    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 5), menuBackground().getARGB()));
    // Text in the menu's text colour, from x = 9 (three of the border, six of the left strip).
    const auto ink = inkColumns (image, { 3, 3, 194, 24 }, menuBackground());
    EXPECT_GE (ink.getStart(), 9);
    EXPECT_LE (ink.getStart(), 11);
    EXPECT_GT (brightestGreen (image, { 9, 3, 185, 24 }), 0xe0);
}

TEST (PopupMenuDrawing, HighlightedItemGetsAWashAndPinkText)
{
    VornLookAndFeel lf;
    MenuItem item;
    item.highlighted = true;
    const auto image = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-highlighted");

    const auto wash = menuBackground().overlaidWith (juce::Colour (pink).withAlpha ((juce::uint8) 0x33));
    EXPECT_PIXEL (image, 3, 3, wash.getARGB());
    EXPECT_PIXEL (image, 196, 26, wash.getARGB());
    EXPECT_TRUE (coloursNear (image.getPixelAt (2, 2), menuBackground().getARGB()));
    EXPECT_TRUE (coloursNear (image.getPixelAt (197, 27), menuBackground().getARGB()));

    const auto ink = inkColumns (image, { 3, 3, 194, 24 }, wash);
    EXPECT_GE (ink.getStart(), 9);
    EXPECT_GT (countPixels (image, { 9, 3, 185, 24 }, [] (juce::Colour c) { return coloursNear (c, pink, 2); }), 5);
}

TEST (PopupMenuDrawing, TickedItemIsASolidBar)
{
    VornLookAndFeel lf;
    MenuItem item;
    item.ticked = true;
    const auto image = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-ticked");

    EXPECT_PIXEL (image, 3, 3, pink);
    EXPECT_PIXEL (image, 196, 26, pink);
    EXPECT_TRUE (coloursNear (image.getPixelAt (2, 2), menuBackground().getARGB()));
    EXPECT_GT (countPixels (image, { 9, 3, 185, 24 }, [] (juce::Colour c) { return coloursNear (c, dark, 2); }), 5);

    // Ticked and highlighted: the wash lies over the bar.
    item.highlighted = true;
    const auto both = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-ticked-highlighted");
    EXPECT_PIXEL (both, 3, 3, juce::Colour (pink).overlaidWith (juce::Colour (pink).withAlpha ((juce::uint8) 0x33)).getARGB());
}

TEST (PopupMenuDrawing, FolderItemStripShiftAndArrow)
{
    VornLookAndFeel lf;
    MenuItem item;
    item.subMenu = true;
    item.highlighted = true;
    item.text = "Factory";
    const auto image = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-folder-highlighted");

    const auto wash = menuBackground().overlaidWith (juce::Colour (pink).withAlpha ((juce::uint8) 0x33));

    // The strip (6, 3, 6, 24) in full pink, the wash around it.
    EXPECT_PIXEL (image, 6, 15, pink);
    EXPECT_PIXEL (image, 11, 15, pink);
    EXPECT_PIXEL (image, 5, 15, wash.getARGB());
    EXPECT_PIXEL (image, 12, 15, wash.getARGB());

    // The name starts at x = 18 (left strip 12, moved right by 3).
    const auto ink = inkColumns (image, { 12, 3, 150, 24 }, wash);
    EXPECT_GE (ink.getStart(), 18);
    EXPECT_LE (ink.getStart(), 20);

    // The arrow at the right end, in the menu's text colour, pointing right.
    EXPECT_PIXEL (image, 193, 15, menuText);
    EXPECT_TRUE (coloursNear (image.getPixelAt (193, 9), wash.getARGB(), 2));
    const auto arrow = inkColumns (image, { 170, 3, 27, 24 }, wash);
    EXPECT_GE (arrow.getStart(), 188);
    EXPECT_LE (arrow.getEnd(), 198);

    // A ticked folder that is not highlighted shows the strip, no wash and no shift.
    item.highlighted = false;
    item.ticked = true;
    const auto ticked = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-folder-ticked");
    EXPECT_PIXEL (ticked, 8, 15, pink);
    EXPECT_TRUE (coloursNear (ticked.getPixelAt (4, 15), menuBackground().getARGB()));
    EXPECT_GT (countPixels (ticked, { 15, 3, 150, 24 }, [] (juce::Colour c) { return coloursNear (c, menuText, 2); }), 5);
}

TEST (PopupMenuDrawing, InactiveItemsAreDimmedUnlessTicked)
{
    VornLookAndFeel lf;
    MenuItem item;
    item.active = false;
    const auto inactive = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-inactive");

    // 0.4 of the text colour over the menu.
    const auto dimmed = menuBackground().overlaidWith (juce::Colour (menuText).withMultipliedAlpha (0.4f));
    EXPECT_LE (brightestGreen (inactive, { 9, 3, 185, 24 }), dimmed.getGreen() + 2);
    EXPECT_GE (brightestGreen (inactive, { 9, 3, 185, 24 }), dimmed.getGreen() - 6);

    item.ticked = true;
    const auto tickedInactive = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-inactive-ticked");
    EXPECT_GT (countPixels (tickedInactive, { 9, 3, 185, 24 }, [] (juce::Colour c) { return coloursNear (c, dark, 2); }), 5);
}

TEST (PopupMenuDrawing, TextColourOfTheItem)
{
    VornLookAndFeel lf;
    const auto green = juce::Colours::limegreen;
    MenuItem item;
    item.textColour = &green;
    const auto plain = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-coloured");
    EXPECT_GT (countPixels (plain, { 9, 3, 185, 24 }, [&] (juce::Colour c) { return coloursNear (c, green.getARGB(), 2); }), 5);

    item.ticked = true;
    const auto ticked = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-coloured-ticked");
    EXPECT_PIXEL (ticked, 3, 3, green.getARGB());
    EXPECT_GT (countPixels (ticked, { 9, 3, 185, 24 }, [] (juce::Colour c) { return coloursNear (c, dark, 2); }), 5);
}

// A text too long for its row keeps the row's font and ends in an ellipsis, as does a section
// header too long for its band: neither is squeezed nor shrunk.
TEST (PopupMenuDrawing, TooLongTextKeepsItsFontAndEndsInAnEllipsis)
{
    VornLookAndFeel lf;
    juce::Component editor;
    lf.setEditorSize (editor, 1050, 457);

    const auto onMenu = [] (juce::Colour c) { return ! coloursNear (c, menuBackground().getARGB(), 60); };
    const auto onHeader = [] (juce::Colour c) { return c.getGreen() < 0x90; };
    const juce::String longText ("Hall Hall Hall Hall Hall Hall Hall Hall");

    MenuItem item;
    item.text = "Hall";
    const auto fits = drawItem (lf, { 0, 0, 200, 40 }, item, "menu-item-fits");
    item.text = longText;
    const auto cut = drawItem (lf, { 0, 0, 200, 40 }, item, "menu-item-too-long");

    const juce::Rectangle<int> textArea (3, 3, 194, 34);
    const auto fitsInk = inkBounds (fits, textArea, onMenu), cutInk = inkBounds (cut, textArea, onMenu);

    // "H" at 0.75 x 40 = 30 pixels: a cap height of about 21, the same in both.
    EXPECT_GE (fitsInk.getHeight(), 18);
    EXPECT_LE (fitsInk.getHeight(), 24);
    EXPECT_NEAR (cutInk.getY(), fitsInk.getY(), 1);
    EXPECT_NEAR (cutInk.getBottom(), fitsInk.getBottom(), 1);
    EXPECT_TRUE (endsInDots (cut, textArea, onMenu));

    const auto drawHeader = [&lf] (const juce::String& text, int width)
    {
        auto image = blankImage (width, 45);
        juce::Graphics g (image);
        lf.drawPopupMenuSectionHeader (g, image.getBounds(), text);
        return image;
    };

    const auto header = drawHeader ("User Presets", 400);
    const auto cutHeader = drawHeader ("User Presets User Presets User Presets", 200);
    savePngIfAsked (cutHeader.rescaled (800, 180, juce::Graphics::lowResamplingQuality), "menu-section-header-too-long");
    const auto headerInk = inkBounds (header, header.getBounds(), onHeader);
    const auto cutHeaderInk = inkBounds (cutHeader, cutHeader.getBounds(), onHeader);

    EXPECT_NEAR (cutHeaderInk.getY(), headerInk.getY(), 1);
    EXPECT_NEAR (cutHeaderInk.getBottom(), headerInk.getBottom(), 1);
    EXPECT_TRUE (endsInDots (cutHeader, cutHeader.getBounds(), onHeader));
}

TEST (PopupMenuDrawing, ShortcutAtTheRight)
{
    VornLookAndFeel lf;
    MenuItem item;
    item.shortcut = "Ctrl+S";
    const auto image = drawItem (lf, { 0, 0, 200, 30 }, item, "menu-item-shortcut");
    const auto ink = inkColumns (image, { 100, 3, 97, 24 }, menuBackground());
    EXPECT_GT (ink.getLength(), 10);
    EXPECT_LE (ink.getEnd(), 194);
    EXPECT_GE (ink.getEnd(), 188);
}

//==============================================================================
struct SeparatorCase
{
    int height;
    int row; // -1: nothing drawn
};

void PrintTo (const SeparatorCase& c, std::ostream* os)
{
    *os << "height " << c.height;
}

class PopupMenuSeparator : public ::testing::TestWithParam<SeparatorCase>
{
};

TEST_P (PopupMenuSeparator, OnePixelRow)
{
    VornLookAndFeel lf;
    const auto& c = GetParam();
    const juce::Rectangle<int> area (0, 5, 100, c.height);
    MenuItem item;
    item.separator = true;

    auto image = blankImage (100, 5 + c.height + 5);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, area, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }

    const auto line = juce::Colour (0xfa373737).contrasting (0.15f).getARGB();

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto expectRow = c.row >= 0 && y == 5 + c.row;
        EXPECT_EQ (countPixels (image, { 0, y, 100, 1 }, [] (juce::Colour p) { return p.getAlpha() > 0; }), expectRow ? 92 : 0)
            << "row " << y;

        if (expectRow)
        {
            EXPECT_PIXEL (image, 4, y, line);
            EXPECT_PIXEL (image, 95, y, line);
            EXPECT_EQ (image.getPixelAt (3, y).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (96, y).getAlpha(), 0);
        }
    }
}

// A separator row lies at half the height less one; rows too low for that keep it inside.
INSTANTIATE_TEST_SUITE_P (Table, PopupMenuSeparator,
                          ::testing::Values (SeparatorCase { 10, 4 }, SeparatorCase { 5, 1 }, SeparatorCase { 2, 0 },
                                             SeparatorCase { 1, 0 }, SeparatorCase { 0, -1 }));

TEST (PopupMenuDrawing, SectionHeaderIsLightWithDarkTextAtTheBottomLeft)
{
    VornLookAndFeel lf;
    auto image = blankImage (200, 30);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 30 }, "User Presets");
    }
    savePngIfAsked (image.rescaled (800, 120, juce::Graphics::lowResamplingQuality), "menu-section-header");

    EXPECT_PIXEL (image, 1, 1, menuText);
    EXPECT_PIXEL (image, 198, 28, menuText);

    // Text from x = 6, in the header text colour, in the lower part: (6, 3, 194, 24) bottom-left.
    const auto ink = inkColumns (image, image.getBounds(), juce::Colour (menuText));
    EXPECT_GE (ink.getStart(), 6);
    EXPECT_LE (ink.getStart(), 8);
    const auto rows = inkRows (image, image.getBounds(), juce::Colour (menuText));
    EXPECT_LE (rows.getEnd(), 28);
    EXPECT_GE (rows.getStart(), 10);
    // The 11-pixel text is thin; its darkest pixels come close to the header text colour.
    EXPECT_GT (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getGreen() < 0x70; }), 5);
}

TEST (PopupMenuDrawing, ItemsWithIconsDrawAsTheFrameworkDoes)
{
    VornLookAndFeel lf;
    juce::LookAndFeel_V4 framework;
    framework.setColour (juce::PopupMenu::textColourId, lf.findColour (juce::PopupMenu::textColourId));

    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::white);

    auto mine = blankImage (200, 30), theirs = blankImage (200, 30);
    {
        juce::Graphics g (mine);
        lf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, false, "Init", {}, &icon, nullptr);
    }
    {
        juce::Graphics g (theirs);
        lf.juce::LookAndFeel_V4::drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, true, false, false, false, "Init", {}, &icon,
                                                    nullptr);
    }

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (mine.getPixelAt (x, y), theirs.getPixelAt (x, y)) << x << ", " << y;
}

//==============================================================================
namespace
{
/** An editor shown in a window of the display, with a user preset loaded so that the presets menu
    has a ticked item, and the presets menu opened by a click on the preset's name. */
struct PresetsMenuInTheEditor : public PresetsInTheEditor
{
    PresetsMenuInTheEditor()
    {
        loadUserPreset ("Deep Hall");
        showEditor();
    }

    /** Opens the menu at an editor size and returns its window, a child of the editor. */
    juce::Component* openMenu (int width, int height)
    {
        resizeEditor ({ width, height });
        return PresetsInTheEditor::openMenu();
    }
};

// Pixels of a region that are not exactly one colour.
int pixelsOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixels (image, area, [colour] (juce::Colour c) { return c != colour; });
}
} // namespace

// Where the display cannot show a translucent window, the framework makes the menu's window
// opaque and paints it white before the look draws, and it frames a menu inside a parent component
// with the look's resizable frame. Neither may show: the window is the menu's colour to its corners.
TEST_F (PresetsMenuInTheEditor, OpaqueWindowShowsTheMenusColourToItsCorners)
{
    auto* menu = openMenu (1050, 457);
    ASSERT_NE (menu, nullptr);

    if (! menu->isOpaque())
        GTEST_SKIP() << "this display shows translucent windows";

    const auto image = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
    savePngIfAsked (image, "presets-menu-window");

    const auto background = juce::Colour (0xff373737);
    const auto w = image.getWidth(), h = image.getHeight();
    const auto border = defaultVornLook()->getPopupMenuBorderSize();

    for (const auto corner : { juce::Point<int> (0, 0), { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).toDisplayString (true), background.toDisplayString (true))
            << "corner " << corner.toString();

    // The border around the items holds nothing but the menu's background.
    const juce::Rectangle<int> ring[] = { { 0, 0, w, border }, { 0, h - border, w, border },
                                          { 0, 0, border, h }, { w - border, 0, border, h } };

    for (const auto& strip : ring)
        EXPECT_EQ (pixelsOtherThan (image, strip, background), 0) << "border strip " << strip.toString();
}

// At the smallest editor as at the default one, a ticked item's bar holds its whole text: no dark
// ink falls beside the bar, where it would not show.
TEST_F (PresetsMenuInTheEditor, TickedItemShowsItsWholeText)
{
    for (const auto size : { juce::Point<int> (460, 200), juce::Point<int> (1050, 457) })
    {
        SCOPED_TRACE (size.toString());
        auto* menu = openMenu (size.x, size.y);
        ASSERT_NE (menu, nullptr);

        const auto image = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
        savePngIfAsked (image.rescaled (image.getWidth() * 4, image.getHeight() * 4, juce::Graphics::lowResamplingQuality),
                        "presets-menu-ticked-" + juce::String (size.x));

        // The last item is the loaded preset, ticked: a pink bar with its name in dark text. Items
        // span the window's width; the window's border columns are left out.
        auto* ticked = menu->getChildComponent (menu->getNumChildComponents() - 1);
        const auto item = ticked->getBounds().reduced (defaultVornLook()->getPopupMenuBorderSize(), 0);
        const auto background = image.getPixelAt (item.getX() - 2, item.getCentreY()); // beside the bar
        const auto barColumn = item.getX();

        int barTop = item.getBottom(), barBottom = item.getY();

        for (int y = item.getY(); y < item.getBottom(); ++y)
            if (coloursNear (image.getPixelAt (barColumn, y), pink))
            {
                barTop = juce::jmin (barTop, y);
                barBottom = juce::jmax (barBottom, y + 1);
            }

        ASSERT_LT (barTop, barBottom) << "a bar is drawn";
        EXPECT_GT (countPixels (image, { item.getX(), barTop, item.getWidth(), barBottom - barTop },
                                [] (juce::Colour c) { return c.getGreen() < 0x80; }),
                   5)
            << "the text shows on the bar";

        EXPECT_EQ (pixelsOtherThan (image, item.withBottom (barTop), background), 0) << "above the bar";
        EXPECT_EQ (pixelsOtherThan (image, item.withTop (barBottom), background), 0) << "below the bar";

        closeEveryMenu();
    }
}

// Each section header shows its whole text in the menu's font, clear of the right end of its band,
// at the smallest editor, the default one and a large one. The designer presets are many and
// short, so that their header heads a column of its own that nothing else widens.
TEST_F (PresetsMenuInTheEditor, SectionHeadersShowTheirWholeText)
{
    for (const auto* name : { "Hall", "Room" })
        writePreset (processor.presetsManager.factoryPresetsFolder, name);

    for (const auto* name : { "Air", "Cold", "Dry", "Dust", "Hiss", "Tape", "Warm", "Wet" })
        writePreset (processor.presetsManager.designerPresetsFolder, name);

    const auto darkText = [] (juce::Colour c) { return c.getGreen() < 0x90; };

    for (const auto size : { juce::Point<int> (460, 200), juce::Point<int> (1050, 457), juce::Point<int> (1840, 800) })
    {
        SCOPED_TRACE (size.toString());
        auto* menu = openMenu (size.x, size.y);
        ASSERT_NE (menu, nullptr);

        const auto image = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
        savePngIfAsked (image, "presets-menu-headers-" + juce::String (size.x));

        for (const juce::String header : { "User Presets", "Belvik Presets", "Designer Presets" })
        {
            SCOPED_TRACE (header.toStdString());
            auto* item = itemOf (*menu, header);
            ASSERT_NE (item, nullptr);
            ASSERT_EQ (item->getNumChildComponents(), 1);

            // The light band that the header draws, and the same header drawn with all the room it wants.
            auto* band = item->getChildComponent (0);
            const auto bandArea = menu->getLocalArea (band, band->getLocalBounds());
            auto alone = blankImage (4 * bandArea.getWidth(), bandArea.getHeight());
            {
                juce::Graphics g (alone);
                defaultVornLook()->drawPopupMenuSectionHeader (g, alone.getBounds(), header);
            }

            const auto ink = inkBounds (image, bandArea, darkText);
            const auto whole = inkBounds (alone, alone.getBounds(), darkText);
            EXPECT_NEAR (ink.getWidth(), whole.getWidth(), 1) << "drawn " << ink.toString() << " in " << bandArea.toString();
            EXPECT_NEAR (ink.getHeight(), whole.getHeight(), 1) << "drawn " << ink.toString() << " in " << bandArea.toString();
            EXPECT_GE (bandArea.getRight() - ink.getRight(), bandArea.getHeight() / 10) << "clear of the band's end";
        }

        closeEveryMenu();
    }
}
