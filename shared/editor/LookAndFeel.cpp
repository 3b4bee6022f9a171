/*
 * Supplies the library's fonts, colours, label drawing and caret. The four embedded typefaces come
 * from a process-wide SharedFonts, and the heights of label and text-button fonts follow from
 * where the component sits (header, tooltip line, slider) and from properties set on the label.
 * The class also keeps a list of editors with their sizes. EditorWatcher removes an editor from
 * that list as it is deleted, so editorWidth and editorHeight always fall back to the most
 * recently resized editor still open.
 */
#include "shared/editor/LookAndFeel.h"

#include "shared/editor/DisplayTextComponent.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"
#include "shared/editor/PresetsBar.h"
#include "shared/editor/TooltipDisplayComponent.h"
#include "shared/editor/UpdateChangeLogComponent.h"

#include "FontData.h"

#include <algorithm>
#include <cmath>

namespace bv::pluginCore
{
namespace
{
juce::Font makeEmbeddedFont (const char* data, int size)
{
    // Builds a typeface from the font file's bytes held in memory, not from an installed font.
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

// Buttons in the plug-in's header size their text from the header's row, not from the text.
bool isInsideHeader (const juce::Component& c)
{
    // Searches every ancestor, not only the direct parent.
    return c.findParentComponentOfClass<PluginHeaderComponent>() != nullptr;
}

// The tooltip line draws its labels smaller than other labels.
bool isInsideTooltipLine (const juce::Component& c)
{
    return c.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr;
}

bool readsTrue (const juce::Component& c, const juce::Identifier& key)
{
    // A property that is not set reads as a void var, which converts to false.
    return static_cast<bool> (c.getProperties()[key]);
}

bool isVertical (juce::Slider::SliderStyle style)
{
    // Rotary and horizontal styles count as not vertical.
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
           || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}
} // namespace

//==============================================================================
LookAndFeel::SharedFonts::SharedFonts()
    : fonts { makeEmbeddedFont (FontData::BarlowRegular_ttf, FontData::BarlowRegular_ttfSize),
              makeEmbeddedFont (FontData::BarlowSemiBold_ttf, FontData::BarlowSemiBold_ttfSize),
              makeEmbeddedFont (FontData::BarlowBold_ttf, FontData::BarlowBold_ttfSize),
              makeEmbeddedFont (FontData::JetBrainsMonoMedium_ttf, FontData::JetBrainsMonoMedium_ttfSize) }
{
}

//==============================================================================
void LookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The framework's version keeps the blinking and the visibility; only the width is ours.
    juce::CaretComponent::setCaretPosition (characterArea);
    // The framework's call sets the bounds with its own width; they are set again here with
    // caretWidth, and a negative width becomes 0.
    setBounds (characterArea.getX(), characterArea.getY(), juce::jmax (caretWidth, 0), characterArea.getHeight());
}

//==============================================================================
class LookAndFeel::EditorWatcher : public juce::ComponentListener
{
public:
    explicit EditorWatcher (LookAndFeel& lookAndFeelToTell) : owner (lookAndFeelToTell) {}

    // The watcher only forwards deletions; the list itself is kept by the owner.
    void componentBeingDeleted (juce::Component& component) override { owner.forgetEditor (component); }

private:
    LookAndFeel& owner;
};

//==============================================================================
LookAndFeel::LookAndFeel()
    : regularFont (fonts->get (SharedFonts::regular)),
      semiBoldFont (fonts->get (SharedFonts::semiBold)),
      boldFont (fonts->get (SharedFonts::bold)),
      monoMediumFont (fonts->get (SharedFonts::monoMedium)),
      editorWatcher (std::make_unique<EditorWatcher> (*this))
{
    // The colours are set before the font fields, and the two text fonts default to regular and
    // semi-bold, which a derived look can reassign.
    setLibraryDefaultColours();
    textFont = regularFont;
    emphasisFont = semiBoldFont;
}

LookAndFeel::~LookAndFeel()
{
    // Detaches the watcher from every editor still listed, so no editor keeps a listener pointing
    // at the destroyed watcher.
    for (const auto& entry : editorSizes)
        entry.editor->removeComponentListener (editorWatcher.get());
}

void LookAndFeel::setEditorSize (juce::Component& editor, int width, int height)
{
    const auto known = std::find_if (editorSizes.begin(), editorSizes.end(),
                                     [&editor] (const EditorSize& entry) { return entry.editor == &editor; });

    // An editor already listed is moved to the back as the most recent; only an editor new to the
    // list gets the watcher, so none is registered twice.
    if (known != editorSizes.end())
        editorSizes.erase (known);
    else
        editor.addComponentListener (editorWatcher.get());

    editorSizes.push_back ({ &editor, width, height });
    editorWidth = width;
    editorHeight = height;
}

void LookAndFeel::forgetEditor (juce::Component& editor)
{
    const auto known = std::find_if (editorSizes.begin(), editorSizes.end(),
                                     [&editor] (const EditorSize& entry) { return entry.editor == &editor; });

    if (known == editorSizes.end())
        return;

    editor.removeComponentListener (editorWatcher.get());
    editorSizes.erase (known);

    // For example, editor A is resized to 800 x 600 and then B to 400 x 300. Deleting B gives 800
    // x 600, and deleting A after that gives 100 x 100.
    const auto latest = editorSizes.empty() ? EditorSize { nullptr, 100, 100 } : editorSizes.back();
    editorWidth = latest.width;
    editorHeight = latest.height;
}

void LookAndFeel::setLibraryDefaultColours()
{
    // Each of the library's components declares its own colour identifiers; its defaults are set
    // here, in this order: change-log window and its text display, tooltip line, icon buttons,
    // header, footer, presets bar. A component's rows come with the component.

    // Change-log window and text display.
    setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (0xff111111));
    setColour (UpdateChangeLogComponent::textColourId, juce::Colour (0xffeeeeee));
    // The text display sits slightly darker than the change-log background behind it.
    setColour (DisplayTextComponent::backgroundColourId, juce::Colour (0xff111111).darker (0.4f));
    setColour (DisplayTextComponent::textColourId, juce::Colour (0xffeeeeee));

    // Tooltip line.
    setColour (TooltipDisplayComponent::backgroundColourId, juce::Colour (0xff111111));
    setColour (TooltipDisplayComponent::textColourId, juce::Colour (0xffaaaaaa));
    setColour (TooltipDisplayComponent::emphasisedTextColourId, juce::Colour (0xfff2f2f2));
    setColour (TooltipDisplayComponent::defaultTextColourId, juce::Colours::lightcoral);

    // Icon buttons draw only their images: no face behind them, on or off.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);

    // Header, footer, presets bar.
    setColour (PluginHeaderComponent::backgroundColourId, juce::Colour (0xff111111));
    setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0xff111111));
    // The footer text colour is derived from the background, so the text stays legible if that
    // shade changes.
    setColour (PluginFooterComponent::textColourId, juce::Colour (0xff111111).contrasting (0.7f));
    setColour (PresetsBar::backgroundColourId, juce::Colour (0xff111111));
}

//==============================================================================
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto fullHeight = (float) buttonHeight;

    if (isInsideHeader (button))
        return textFont.withHeight (juce::jmax (0.8f * fullHeight, 8.0f));

    // A text too wide for the button shrinks the font in proportion, so it still fits.
    auto height = fullHeight;
    // The text is measured at full height and without horizontal squeezing, to compare against the
    // button's width.
    const auto textWidth = (int) std::ceil (textFont.withHeight (height)
                                                .withHorizontalScale (1.0f)
                                                .getStringWidthFloat (button.getButtonText()));

    if (button.getWidth() < textWidth)
        height = (float) (int) ((float) button.getWidth() / (float) textWidth * fullHeight);

    return textFont.withHeight (juce::jmin (0.9f * height, 0.7f * fullHeight));
}

juce::Font LookAndFeel::getTextButtonFontForWholeText (juce::TextButton& button, int buttonHeight)
{
    const auto fullHeight = (float) buttonHeight;

    if (isInsideHeader (button))
        return textFont.withHeight (juce::jmax (0.8f * fullHeight, 8.0f));

    // What getTextButtonFont gives a button that its text fits in.
    return textFont.withHeight (0.7f * fullHeight);
}

juce::CaretComponent* LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner);
    // One pixel wide, set explicitly here rather than relying on the field's default.
    caret->caretWidth = 1;
    return caret;
}

juce::Font LookAndFeel::fontForText (const juce::Font& font, const juce::String& text)
{
    // Typeface selection for missing characters is left to the shared FontFallback.
    return fontFallback->fontFor (font, text);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return textFont;
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    // The background is filled even while the label is being edited.
    g.fillRect (bounds);

    // isEnabled() is false when the label or any of its parents is disabled.
    const auto enabled = label.isEnabled();

    if (label.isBeingEdited())
    {
        if (enabled)
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
            g.drawRect (bounds.toFloat(), 1.0f);
        }

        // While editing, the label's text editor draws the text, so only the outline is drawn
        // here, and only when enabled.
        return;
    }

    // A disabled label draws its text and outline at 40% opacity.
    const auto alpha = enabled ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    const auto textArea = getLabelBorderSize (label).subtractedFrom (bounds);

    // At least two lines, even where the area holds less than one, and never squeezed.
    const auto maxLines = juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines, 1.0f);

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (bounds.toFloat(), 1.0f);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Static, so the identifiers are built once rather than on every call.
    static const juce::Identifier boldKey ("bold"), fontScaleKey ("fontScale"), verticalKey ("vertical");

    auto font = readsTrue (label, boldKey) ? emphasisFont : textFont;
    const auto labelHeight = (float) label.getHeight();

    // A missing fontScale reads as 0, which falls through to the placement rules below.
    const auto fontScale = static_cast<double> (label.getProperties()[fontScaleKey]);

    if (fontScale > 0.0)
    {
        // For example, a fontScale of 0.5 on a 20-pixel label gives a 10-pixel font.
        font.setHeight ((float) fontScale * labelHeight);
    }
    else if (const auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        // A label marked vertical sizes its font from its width instead of its height. For
        // example, a 20-pixel-high label in a horizontal slider gets 18 pixels, and in a vertical
        // slider 12.
        const auto base = readsTrue (label, verticalKey) ? (float) label.getWidth() : labelHeight;
        font.setHeight (base * (isVertical (slider->getSliderStyle()) ? 0.6f : 0.9f));
    }
    else if (isInsideTooltipLine (label))
    {
        font.setHeight (0.6f * labelHeight);
    }
    else
    {
        font.setHeight (0.8f * labelHeight);
    }

    return font;
}

juce::BorderSize<int> LookAndFeel::getLabelBorderSize (juce::Label&)
{
    // No border, so drawLabel lays the text out over the label's whole bounds.
    return {};
}
} // namespace bv::pluginCore
