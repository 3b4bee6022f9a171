// The product's colour scheme, checked as one table against the look-and-feel.
#include "VornLookFixture.h"

#include "shared/editor/DisplayTextComponent.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"
#include "shared/editor/PresetsBar.h"
#include "shared/editor/TooltipDisplayComponent.h"
#include "shared/editor/UpdateChangeLogComponent.h"

#include <vector>

using bv::pluginCore::DisplayTextComponent;
using bv::pluginCore::PluginFooterComponent;
using bv::pluginCore::PluginHeaderComponent;
using bv::pluginCore::PresetsBar;
using bv::pluginCore::TooltipDisplayComponent;
using bv::pluginCore::UpdateChangeLogComponent;
using bv::Vorn::VornLookAndFeel;

namespace
{
// One expected entry of the scheme: a colour id, the exact ARGB value the look-and-feel must give
// for it, and a readable name used only to label failures.
struct SchemeRow
{
    const char* name;
    int colourId;
    juce::uint32 argb;
};

// The table is a function-local static, so it is built on the first call and every later call
// returns a reference to the same vector.
const std::vector<SchemeRow>& schemeTable()
{
    // Several rows expect 0x00000000, so those parts must be fully transparent, not just left
    // unset; ids from both juce and the product's own components sit in one list.
    static const std::vector<SchemeRow> rows {
        { "label background", juce::Label::backgroundColourId, 0x00000000 },
        { "label text", juce::Label::textColourId, 0xffffcad2 },
        { "button", juce::TextButton::buttonColourId, 0xff3a3a3a },
        { "button on", juce::TextButton::buttonOnColourId, 0xffffcad2 },
        { "button text off", juce::TextButton::textColourOffId, 0xffffcad2 },
        { "button text on", juce::TextButton::textColourOnId, 0xff292929 },
        { "toggle text", juce::ToggleButton::textColourId, 0xffffcad2 },
        { "slider background", juce::Slider::backgroundColourId, 0xff3a3a3a },
        { "slider track", juce::Slider::trackColourId, 0xff585858 },
        { "slider thumb", juce::Slider::thumbColourId, 0xffffcad2 },
        { "value box outline", juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { "value box highlight", juce::Slider::textBoxHighlightColourId, 0xffffcad2 },
        { "value box text", juce::Slider::textBoxTextColourId, 0xffffdfe4 },
        { "combo background", juce::ComboBox::backgroundColourId, 0x00000000 },
        { "combo text", juce::ComboBox::textColourId, 0xffffa500 },
        { "combo outline", juce::ComboBox::outlineColourId, 0x00000000 },
        { "combo button", juce::ComboBox::buttonColourId, 0x00000000 },
        { "combo arrow", juce::ComboBox::arrowColourId, 0x00000000 },
        { "menu background", juce::PopupMenu::backgroundColourId, 0xfa373737 },
        { "menu text", juce::PopupMenu::textColourId, 0xffebebeb },
        { "menu header text", juce::PopupMenu::headerTextColourId, 0xff3a3a3a },
        { "menu highlight", juce::PopupMenu::highlightedBackgroundColourId, 0xffffcad2 },
        { "menu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xff3a3a3a },
        { "scroll bar thumb", juce::ScrollBar::thumbColourId, 0xff626262 },
        { "change-log background", UpdateChangeLogComponent::backgroundColourId, 0xff343434 },
        { "change-log text", UpdateChangeLogComponent::textColourId, 0xffffffff },
        { "text display background", DisplayTextComponent::backgroundColourId, 0xff292929 },
        { "text display text", DisplayTextComponent::textColourId, 0xffffffff },
        { "tooltip background", TooltipDisplayComponent::backgroundColourId, 0xff3a3a3a },
        { "tooltip text", TooltipDisplayComponent::textColourId, 0xffb6b6b6 },
        { "tooltip emphasised text", TooltipDisplayComponent::emphasisedTextColourId, 0xffffffff },
        { "tooltip default text", TooltipDisplayComponent::defaultTextColourId, 0xfff08080 },
        { "header background", PluginHeaderComponent::backgroundColourId, 0xff373737 },
        { "presets bar background", PresetsBar::backgroundColourId, 0xff373737 },
        { "footer background", PluginFooterComponent::backgroundColourId, 0xff373737 },
    };

    return rows;
}
} // namespace

// Each row must be set on the look-and-feel itself and must match its ARGB value exactly. If a
// colour only fell through to a default, the value check alone could still pass, so it is not
// enough.
TEST (VornColourScheme, Table)
{
    VornLookAndFeel lf;

    for (const auto& row : schemeTable())
    {
        SCOPED_TRACE (row.name);
        // Being an ASSERT, the first unset id ends the whole test, so rows after it go unchecked
        // until it is set.
        ASSERT_TRUE (lf.isColourSpecified (row.colourId));
        // On a mismatch the actual colour is printed with its alpha, next to the row name from the
        // trace.
        EXPECT_EQ (lf.findColour (row.colourId).getARGB(), row.argb)
            << lf.findColour (row.colourId).toDisplayString (true);
    }
}

TEST (VornColourScheme, BaseColours)
{
    VornLookAndFeel lf;
    // These match the table's button and slider-thumb values, 0xff3a3a3a and 0xffffcad2.
    EXPECT_EQ (lf.backgroundColour.getARGB(), 0xff3a3a3au);
    EXPECT_EQ (lf.foregroundColour.getARGB(), 0xffffcad2u);
}

// Any id the scheme leaves alone must resolve exactly as on a default-constructed
// bv::pluginCore::LookAndFeel, so setting one of these in the scheme would fail here.
TEST (VornColourScheme, KeepsTheLibraryDefaultsItDoesNotName)
{
    VornLookAndFeel lf;
    const bv::pluginCore::LookAndFeel library;

    // The ids come from different enums, so each is cast to int to build one initializer list. On
    // failure the id is printed in hex.
    for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                     (int) juce::ResizableWindow::backgroundColourId, (int) juce::TextEditor::backgroundColourId,
                     (int) juce::Slider::textBoxBackgroundColourId, (int) PluginFooterComponent::textColourId })
        EXPECT_EQ (lf.findColour (id).getARGB(), library.findColour (id).getARGB()) << juce::String::toHexString (id);
}

TEST (VornColourScheme, ComponentsFindItAsTheDefault)
{
    vorn::test::ScopedVornLook look;
    // The slider is given no look-and-feel of its own, so its colour lookup must resolve through
    // the one that look makes current while it is in scope.
    juce::Slider slider;
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId).getARGB(), 0xffffcad2u);
    EXPECT_EQ (&slider.getLookAndFeel(), &look.lf);
}
