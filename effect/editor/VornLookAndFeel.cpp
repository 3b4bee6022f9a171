#include "effect/editor/VornLookAndFeel.h"

#include "shared/editor/DisplayTextComponent.h"
#include "shared/editor/GenericComponentAnimator.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"
#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/PresetsBar.h"
#include "shared/editor/TooltipDisplayComponent.h"
#include "shared/editor/UpdateChangeLogComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

namespace bv::Vorn
{
namespace
{
constexpr float twoPi = 6.2831855f;

// How far a control is into its hover fade, 0 to 1. Controls with a mouse animator fade; others
// jump between 0 and 1 as the mouse comes and goes.
float hoverAmountOf (const juce::Component& c, bool over)
{
    if (const auto* animated = dynamic_cast<const pluginCore::GenericComponentAnimator*> (&c))
        return animated->animator.getHoverProgress (c);

    return over ? 1.0f : 0.0f;
}

// The drop shadow sits lower while the mouse is over a control and disappears while the control
// is pressed, so the control seems to rise and then sink under the finger.
juce::Point<int> shadowOffsetOf (bool enabled, bool over, bool pressed)
{
    if (! enabled || (over && pressed))
        return {};

    return over ? juce::Point<int> (1, 2) : juce::Point<int> (1, 1);
}

juce::Point<int> shadowOffsetOf (const juce::Component& c)
{
    return shadowOffsetOf (c.isEnabled(), c.isMouseOverOrDragging (true), c.isMouseButtonDown (true));
}

float alphaFactorOf (bool enabled)
{
    return enabled ? 1.0f : 0.5f;
}

juce::uint8 alphaByte (float alpha)
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * alpha));
}

juce::Colour scaledChannels (juce::Colour c, float factor)
{
    return { (juce::uint8) ((float) c.getRed() * factor), (juce::uint8) ((float) c.getGreen() * factor),
             (juce::uint8) ((float) c.getBlue() * factor), c.getAlpha() };
}

// Buttons in the plug-in's header show no inner face and only a faint outline.
bool isInsideHeader (const juce::Component& c)
{
    return c.findParentComponentOfClass<pluginCore::PluginHeaderComponent>() != nullptr;
}

// The framework's own windows that the plug-in opens over its editor: the save dialog (where the
// desktop has no dialog program) and the question windows.
bool isInsideFrameworkWindow (const juce::Component& c)
{
    return c.findParentComponentOfClass<juce::FileChooserDialogBox>() != nullptr
           || c.findParentComponentOfClass<juce::AlertWindow>() != nullptr;
}

// The main panel's smallest text at the editor's default size: the noise type buttons', 0.7 of
// their 30 pixels.
constexpr float smallestPanelTextHeight = 21.0f;

bool readsTrue (const juce::Component& c, const char* key)
{
    return static_cast<bool> (c.getProperties()[juce::Identifier (key)]);
}

bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
           || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

bool isVerticalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
           || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}

// Rounds to the nearest whole number, halves away from zero.
float nearest (float v)
{
    return std::round (v);
}

// The slider whose value a label shows: the slider's own value box, or one of the two boxes a
// range control shows beside its slider.
juce::Slider* sliderShownBy (juce::Label& label)
{
    auto* parent = label.getParentComponent();

    if (auto* slider = dynamic_cast<juce::Slider*> (parent))
        return slider;

    if (auto* control = dynamic_cast<pluginCore::PluginSliderControl*> (parent);
        control != nullptr && control->valueBoxes.contains (&label))
        return control->slider.get();

    return nullptr;
}

// How far a value text keeps inside a linear slider's track ends or a fader's column.
constexpr int valueTextMarginInSlider = 2;

// How far a value text keeps from a knob ring's inner edge: two thirds of the ring's thickness,
// and at least four pixels, where a thin ring's fraction would leave the soft edges of ring and
// text (a pixel each) all but touching.
float valueTextMarginInRing (float ringThickness)
{
    return juce::jmax (ringThickness * 2.0f / 3.0f, 4.0f);
}

// An ellipse from four cubic arcs, clockwise from the top.
juce::Path tickBoxOutline (float x, float y, float w, float h)
{
    constexpr float k = 0.55f;
    const auto cx = x + w * 0.5f, cy = y + h * 0.5f;
    const auto rx = w * 0.5f, ry = h * 0.5f;

    juce::Path p;
    p.startNewSubPath (cx, y);
    p.cubicTo (cx + k * rx, y, x + w, cy - k * ry, x + w, cy);
    p.cubicTo (x + w, cy + k * ry, cx + k * rx, y + h, cx, y + h);
    p.cubicTo (cx - k * rx, y + h, x, cy + k * ry, x, cy);
    p.cubicTo (x, cy - k * ry, cx - k * rx, y, cx, y);
    p.closeSubPath();
    return p;
}
} // namespace

//==============================================================================
VornLookAndFeel::VornLookAndFeel()
{
    setColourScheme();
}

VornLookAndFeel::~VornLookAndFeel() = default;

void VornLookAndFeel::setColourScheme()
{
    const auto b = backgroundColour;
    const auto f = foregroundColour;

    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, f);
    setColour (juce::TextButton::buttonColourId, b);
    setColour (juce::TextButton::buttonOnColourId, f);
    setColour (juce::TextButton::textColourOffId, f);
    setColour (juce::TextButton::textColourOnId, b.darker (0.4f));
    setColour (juce::ToggleButton::textColourId, f);
    setColour (juce::Slider::backgroundColourId, b);
    setColour (juce::Slider::trackColourId, b.contrasting (0.15f));
    setColour (juce::Slider::thumbColourId, f);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxHighlightColourId, f);
    setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.interpolatedWith (f, 0.6f));
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::arrowColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, b.darker (0.05f).withAlpha ((juce::uint8) 0xfa));
    setColour (juce::PopupMenu::textColourId, b.contrasting (0.9f));
    setColour (juce::PopupMenu::headerTextColourId, b);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, f);
    setColour (juce::PopupMenu::highlightedTextColourId, b);
    setColour (juce::ScrollBar::thumbColourId, b.contrasting (0.2f));

    // The library's own components.
    setColour (pluginCore::UpdateChangeLogComponent::backgroundColourId, b.darker (0.1f));
    setColour (pluginCore::UpdateChangeLogComponent::textColourId, juce::Colours::white);
    setColour (pluginCore::DisplayTextComponent::backgroundColourId, b.darker (0.4f));
    setColour (pluginCore::DisplayTextComponent::textColourId, juce::Colours::white);

    setColour (pluginCore::TooltipDisplayComponent::backgroundColourId, b);
    setColour (pluginCore::TooltipDisplayComponent::textColourId, juce::Colours::white.darker (0.4f));
    setColour (pluginCore::TooltipDisplayComponent::emphasisedTextColourId, juce::Colours::white.brighter (0.4f));
    setColour (pluginCore::TooltipDisplayComponent::defaultTextColourId, juce::Colours::lightcoral);
    setColour (pluginCore::PluginHeaderComponent::backgroundColourId, b.darker (0.05f));
    setColour (pluginCore::PresetsBar::backgroundColourId, b.darker (0.05f));
    setColour (pluginCore::PluginFooterComponent::backgroundColourId, b.darker (0.05f));
}

bool VornLookAndFeel::hasLabelStyle (const juce::Component& component)
{
    return readsTrue (component, "labelStyle");
}

//==============================================================================
void VornLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& buttonColour, bool, bool shouldDrawButtonAsDown)
{
    if (hasLabelStyle (button))
        return;

    const auto enabled = button.isEnabled();
    const auto over = button.isMouseOverOrDragging (true);
    const auto alphaFactor = alphaFactorOf (enabled);

    const auto w = juce::jmax ((float) button.getWidth() - 4.0f, 0.0f);
    const auto h = juce::jmax ((float) button.getHeight() - 4.0f, 0.0f);
    const auto corner = juce::jmin (6.0f, 0.25f * h);

    juce::Path face;
    face.addRoundedRectangle (2.0f, 2.0f, w, h, corner);

    juce::DropShadow (juce::Colours::black.withAlpha (0.2f * alphaFactor), 1, shadowOffsetOf (button))
        .drawForPath (g, face);

    g.setColour ((enabled ? buttonColour : buttonColour.darker (0.2f)).withAlpha (alphaFactor));
    g.fillPath (face);

    // Pressed and switched-on buttons show their flat face only.
    if (shouldDrawButtonAsDown || button.getToggleState())
        return;

    const juce::Rectangle<float> inner (2.5f, 2.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    auto outlineAmount = 0.02f;

    if (! isInsideHeader (button))
    {
        // A recessed inner face that lights up as the mouse comes over.
        const auto hover = enabled ? hoverAmountOf (button, over) : 0.0f;
        const auto track = findColour (juce::Slider::trackColourId);
        const auto innerAlpha = (juce::uint8) juce::jmin (255, juce::roundToInt ((float) track.getAlpha() * alphaFactor));

        g.setColour (track.darker (0.4f).brighter (0.08f * hover).withAlpha (innerAlpha));
        g.fillRoundedRectangle (inner, corner);
        outlineAmount = 0.1f;
    }

    g.setColour (buttonColour.contrasting (outlineAmount).withAlpha (alphaFactor));
    g.drawRoundedRectangle (inner, corner, 1.0f);
}

juce::Font VornLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (hasLabelStyle (button))
        return textFont.withHeight (0.9f * (float) buttonHeight);

    const auto font = pluginCore::LookAndFeel::getTextButtonFont (button, buttonHeight);

    // A framework window's button as wide as its text asks for shows it in the font of its whole
    // text; a narrower one keeps the font that shrinks to its width.
    if (isInsideFrameworkWindow (button) && button.getWidth() >= getTextButtonWidthToFitText (button, buttonHeight))
        return getTextButtonFontForWholeText (button, buttonHeight);

    return font;
}

juce::Font VornLookAndFeel::getTextButtonFontForWholeText (juce::TextButton& button, int buttonHeight)
{
    // A button drawn as a label keeps its font at any width.
    if (hasLabelStyle (button))
        return getTextButtonFont (button, buttonHeight);

    const auto font = pluginCore::LookAndFeel::getTextButtonFontForWholeText (button, buttonHeight);

    if (! isInsideFrameworkWindow (button))
        return font;

    // The framework's windows keep their buttons' heights whatever the editor's size, and 0.7 of
    // the save dialog's 26 pixels is smaller than any text of the panel. Their text takes the
    // panel's smallest size, as far as the face inside the outline (5 pixels lower than the
    // button) holds it.
    const auto faceHeight = (float) buttonHeight - 5.0f;
    return font.withHeight (juce::jmax (font.getHeight(), juce::jmin (smallestPanelTextHeight, faceHeight)));
}

void VornLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool)
{
    const auto width = button.getWidth(), height = button.getHeight();

    const auto enabled = button.isEnabled();
    const auto alphaFactor = alphaFactorOf (enabled);
    const auto on = button.getToggleState();

    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    if (! on)
    {
        if (! enabled)
            colour = colour.darker (0.4f);
        else if (! shouldDrawButtonAsHighlighted)
            colour = colour.darker (0.1f);
    }

    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
    const auto cornerSize = juce::jmin (6.0f, 0.25f * (float) height);

    const auto buttonText = button.getButtonText();
    const auto text = buttonText.substring (0, 1).toUpperCase() + buttonText.substring (1);
    g.setFont (fontForText (getTextButtonFont (button, height), text));

    // The vinyl and tape type buttons are narrow: their text takes the whole width, a pixel higher.
    const auto isTypeButton = text.startsWith ("Type ");
    const auto xIndent = isTypeButton ? 0 : (int) cornerSize + 2;
    const auto yShift = isTypeButton ? 1 : 0;

    const auto justification = readsTrue (button, "JustificationLeft") ? juce::Justification::left
                                                                       : juce::Justification::centred;

    // Never a negative size, however small the button.
    const juce::Rectangle<int> textArea (xIndent, yIndent - yShift, juce::jmax (width - 2 * xIndent, 0),
                                         juce::jmax (height - 2 * yIndent, 0));

    // A header button (the presets bar's preset name) keeps the header's font on one line: a name
    // too long for it ends in an ellipsis instead of shrinking onto two squeezed lines. The mark of
    // a changed preset stays: the name gives way before it.
    const auto oneLine = isInsideHeader (button);
    const auto drawTextInto = [&] (juce::Rectangle<int> area)
    {
        if (! oneLine)
        {
            g.drawFittedText (text, area, justification, 2);
            return;
        }

        const auto font = g.getCurrentFont();
        const juce::String changedMark ("*");

        if (! text.endsWith (changedMark) || font.getStringWidthFloat (text) <= (float) area.getWidth())
        {
            g.drawText (text, area, justification, true);
            return;
        }

        juce::GlyphArrangement line;
        line.addCurtailedLineOfText (font, text.dropLastCharacters (changedMark.length()), 0.0f, 0.0f,
                                     (float) area.getWidth() - font.getStringWidthFloat (changedMark), true);
        line.addLineOfText (font, changedMark, line.getBoundingBox (0, -1, true).getRight(), 0.0f);
        line.justifyGlyphs (0, line.getNumGlyphs(), (float) area.getX(), (float) area.getY(),
                            (float) area.getWidth(), (float) area.getHeight(), justification);
        line.draw (g);
    };

    if (hasLabelStyle (button) && (shouldDrawButtonAsHighlighted || ! on))
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (89.0f * alphaFactor))));
        drawTextInto (textArea + shadowOffsetOf (button));
    }

    g.setColour (colour.withMultipliedAlpha (alphaFactor));
    drawTextInto (textArea);
}

int VornLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    // Not the font of the button's present width, which shrinks with it: the framework's dialogs
    // ask before their buttons have any width.
    const auto text = button.getButtonText();
    const auto font = fontForText (getTextButtonFontForWholeText (button, buttonHeight), text);
    return (int) (0.8f * (float) buttonHeight) + (int) std::ceil (font.getStringWidthFloat (text));
}

void VornLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth(), height = button.getHeight();
    const auto boxSize = 0.7f * (float) height;
    const auto enabled = button.isEnabled();

    drawTickBox (g, button, boxSize, ((float) height - boxSize) * 0.5f, boxSize, boxSize, button.getToggleState(),
                 enabled, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (button.getButtonText().isEmpty())
        return;

    auto colour = button.findColour (juce::ToggleButton::textColourId);

    if (! enabled)
        colour = colour.darker (0.4f);

    if (readsTrue (button, "knobShadow"))
        g.setGradientFill (juce::ColourGradient (colour.darker (0.07f), 0.0f, 0.45f * (float) height, colour, 0.0f,
                                                 0.55f * (float) height, false));
    else
        g.setColour (colour);

    g.setFont (textFont.withHeight (std::round (0.9f * (float) height)));

    const auto textX = juce::roundToInt (2.2f * boxSize);
    g.drawFittedText (button.getButtonText(), textX, 0, juce::jmax (width - textX - 2, 0), height,
                      juce::Justification::centredLeft, 10);
}

void VornLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                   float h, bool ticked, bool, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown)
{
    // The outer ellipse only casts the shadow; the dot inside it is what shows.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x33), 1, shadowOffsetOf (component))
        .drawForPath (g, tickBoxOutline (x, y, w, h));

    const auto on = ticked || shouldDrawButtonAsDown;
    auto colour = on ? (shouldDrawButtonAsHighlighted ? foregroundColour.brighter (0.4f) : foregroundColour)
                     : (shouldDrawButtonAsHighlighted ? findColour (juce::Slider::trackColourId).brighter (0.15f)
                                                      : findColour (juce::Slider::trackColourId));

    if (! component.isEnabled())
        colour = colour.darker (0.4f);

    g.setColour (colour);
    g.fillEllipse (x + w / 8.0f, y + w / 8.0f, juce::jmax (w - w / 4.0f, 0.0f), juce::jmax (h - w / 4.0f, 0.0f));
}

void VornLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const auto* image = button.getCurrentImage();

    if (image == nullptr)
        return;

    auto alpha = button.getToggleState() ? 0.8f : (button.isMouseOver (false) ? 0.6f : 0.4f);

    if (! button.isEnabled())
        alpha *= 0.5f;

    // The icon draws itself; the button adds only the icon's shadow.
    juce::DropShadow (juce::Colours::black.withAlpha (alphaByte (alpha)), 2, shadowOffsetOf (button))
        .drawForPath (g, image->getOutlineAsPath());
}

juce::CaretComponent* VornLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner);
    caret->caretWidth = 2;

    if (keyFocusOwner != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId,
                          juce::Colour::contrasting (keyFocusOwner->findColour (juce::TextEditor::highlightColourId),
                                                     keyFocusOwner->findColour (juce::TextEditor::highlightedTextColourId)));

    return caret;
}

void VornLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    pluginCore::LookAndFeel::fillTextEditorBackground (g, width, height, textEditor);

    // A question window's text field (the save dialog's New Folder name) is its window's background
    // with an underline, which the window draws in the colour of a combo box's outline; this scheme
    // has none, so the field would not show. The underline takes a text field's outline colour.
    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr)
    {
        g.setColour (findColour (juce::TextEditor::outlineColourId));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    }
}

void VornLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                    juce::TextLayout& textLayout)
{
    // The framework's drawing, except for the icon: its icon is larger than the column the window
    // keeps for it and starts above and left of the window, which cuts it off at both edges.
    constexpr auto cornerSize = 4.0f;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    // The window lays its text out right of an 80-pixel column for the icon, from 30 pixels down.
    constexpr int iconColumnWidth = 80, textTop = 30;
    auto iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // Whole inside the column, its top level with the title's.
        const auto size = (float) juce::jmin (iconColumnWidth - 24, juce::jmax (bounds.getHeight() - 2 * textTop, 0));
        const juce::Rectangle<float> icon ((float) bounds.getX() + 0.5f * ((float) iconColumnWidth - size),
                                           (float) textTop - 4.0f, size, size);
        const auto isWarning = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;

        juce::Path shape;

        if (isWarning)
        {
            shape.addTriangle (icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(),
                               icon.getBottom());
            shape = shape.createPathWithRoundedCorners (0.08f * size);
        }
        else
        {
            shape.addEllipse (icon);
        }

        // The mark is cut out of the shape; in the triangle it sits low, where the triangle is wide.
        const auto mark = isWarning ? '!' : (alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?');
        const auto markArea = isWarning ? icon.withTrimmedTop (0.2f * size) : icon;
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (boldFont.withHeight (0.75f * size), juce::String::charToString (mark),
                              markArea.getX(), markArea.getY(), markArea.getWidth(), markArea.getHeight(),
                              juce::Justification::centred, 1);
        glyphs.createPath (shape);
        shape.setUsingNonZeroWinding (false);

        g.setColour (isWarning ? juce::Colour (0x66ff2a00) : juce::Colour (0xff00b0b9).withAlpha (0.4f));
        g.fillPath (shape);

        iconSpace = iconColumnWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (bounds.getX() + iconSpace, textTop, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                            .toFloat());
}

void VornLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                    int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // The scheme gives combo boxes no arrow colour, and the framework draws the arrow in that
    // colour at 90 % opacity: nearly black, on the dark background of the framework's windows (the
    // Standalone's audio settings, the save dialog's folder box). Outside the plug-in's editor the
    // arrow takes the box's text colour, as in the framework's own scheme. The look's colour is
    // lent for this one drawing only; a box with an arrow colour of its own keeps it.
    const auto schemeArrowColour = findColour (juce::ComboBox::arrowColourId);
    const auto lendTextColour = schemeArrowColour.isTransparent()
                                && box.findParentComponentOfClass<juce::AudioProcessorEditor>() == nullptr;

    if (lendTextColour)
        setColour (juce::ComboBox::arrowColourId, box.findColour (juce::ComboBox::textColourId));

    pluginCore::LookAndFeel::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);

    if (lendTextColour)
        setColour (juce::ComboBox::arrowColourId, schemeArrowColour);
}

//==============================================================================
void VornLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    lastMenuWindowSize = { width, height };
    const auto background = findColour (juce::PopupMenu::backgroundColourId);

    // An opaque window has been painted white before this: rounded, see-through corners would let
    // it show. The menu's colour at full strength fills all of it instead.
    if (menuWindowsAreOpaque)
    {
        g.setColour (background.withAlpha (1.0f));
        g.fillRect (0, 0, width, height);
        return;
    }

    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
}

void VornLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, icon, textColour);
        return;
    }

    if (isSeparator)
    {
        auto line = area.reduced (4, 0);
        // A row of an area too low to centre it in stays inside the area, at its top.
        line.removeFromTop (juce::jlimit (0, area.getHeight(), area.getHeight() / 2 - 1));
        g.setColour (findColour (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        g.fillRect (line.removeFromTop (juce::jmin (line.getHeight(), 1)));
        return;
    }

    auto normalText = findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    auto highlightedBack = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    const auto isTickedItem = isTicked && ! hasSubMenu;

    if (textColour != nullptr)
    {
        if (! isTickedItem)
            normalText = *textColour;

        if (isHighlighted || isTicked)
            highlightedBack = *textColour;
    }

    // Every item's text in the row's font; one too long for its row ends in an ellipsis.
    const auto font = fontForText (getPopupMenuFont().withHeight (0.75f * (float) area.getHeight()), text);

    // In a low row the bar, the wash and the text take some of the 3-pixel margin above and below,
    // so the text's line fits inside them: a ticked item's dark text shows only on its bar.
    const auto marginY = juce::jlimit (0, 3, (area.getHeight() - (int) std::ceil (font.getHeight())) / 2);
    const auto r = area.reduced (3, marginY);
    const auto k = (int) (0.4f * (float) area.getHeight());
    auto shift = 0;

    if (isTickedItem)
    {
        g.setColour (highlightedBack);
        g.fillRect (r);
    }

    if (isHighlighted || (isTicked && hasSubMenu))
    {
        if (isHighlighted)
        {
            g.setColour (highlightedBack.withAlpha ((juce::uint8) 0x33));
            g.fillRect (r);
        }

        if (hasSubMenu)
        {
            g.setColour (highlightedBack);
            g.fillRect (r.getX() + k / 4, r.getY(), juce::jmax (k / 2, 0), r.getHeight());
            shift = k / 4;
        }
    }

    g.setFont (font);

    const auto dimmed = ! isActive && ! isTicked;
    const auto leftStrip = juce::jmin (hasSubMenu ? k : k / 2, r.getWidth());
    auto remaining = r.getWidth() - leftStrip;

    if (hasSubMenu)
    {
        g.setColour (normalText);

        if (dimmed)
            g.setOpacity (0.4f);

        const auto arrowSize = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowWidth = juce::jmin ((int) arrowSize, remaining);
        const auto x0 = (float) (r.getRight() - arrowWidth);
        const auto cy = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (x0, cy - arrowSize * 0.5f, x0, cy + arrowSize * 0.5f, x0 + arrowSize, cy);
        g.fillPath (arrow);
        remaining -= arrowWidth;
    }

    g.setColour (isTickedItem ? highlightedText : (isHighlighted ? highlightedBack : normalText));

    if (dimmed)
        g.setOpacity (0.4f);

    auto textArea = r.withX (r.getX() + leftStrip).withWidth (juce::jmax (remaining - 3, 0));
    const auto textShift = juce::jmin (shift, textArea.getWidth());
    textArea = textArea.withX (textArea.getX() + textShift).withWidth (textArea.getWidth() - textShift);

    g.drawText (text, textArea, juce::Justification::centredLeft, true);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (font.withHeight (0.75f * font.getHeight()).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, textArea.toFloat(), juce::Justification::centredRight, true);
    }
}

void VornLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    const auto headerText = findColour (juce::PopupMenu::headerTextColourId);

    g.setColour (headerText.contrasting (0.9f));
    g.fillRect (area);

    g.setFont (fontForText (getPopupMenuFont(), sectionName));
    g.setColour (headerText);

    // The menu is made wide enough for the header (getIdealPopupMenuItemSizeWithOptions); where
    // the editor leaves no room for that, the header ends in an ellipsis.
    const auto p = (int) (0.2f * (float) area.getHeight());
    g.drawText (sectionName, area.getX() + p, area.getY() + p / 2, juce::jmax (area.getWidth() - p, 0),
                juce::jmax (area.getHeight() - p, 0), juce::Justification::bottomLeft, true);
}

juce::Font VornLookAndFeel::getPopupMenuFont()
{
    // Grows with the editor, so a menu opened from a large editor is not tiny.
    return textFont.withHeight (juce::jmax (11.0f, (float) editorWidth / 40.0f));
}

void VornLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();
    const auto height = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                                   : juce::roundToInt (0.8f * font.getHeight());
    idealHeight = height;
    font = fontForText (font.withHeight (0.75f * (float) height), text);
    idealWidth = juce::jmax ((int) std::ceil (font.getStringWidthFloat (text)) + height, 2 * height);
}

void VornLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                            int standardMenuItemHeight, int& idealWidth,
                                                            int& idealHeight, const juce::PopupMenu::Options& options)
{
    // The framework asks for a section header's size with a standard height of -1 (an item passes
    // the menu's standard height, never negative) and then adds a quarter to the width and a half
    // to the height.
    const auto isSectionHeader = standardMenuItemHeight < 0;
    const auto headerWidthFor = [] (int width) { return width + width / 4; };

    getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    if (isSectionHeader)
    {
        // Room for the header's text in the font drawPopupMenuSectionHeader draws it in, with the
        // same margin at the right as at the left.
        const auto headerHeight = idealHeight + idealHeight / 2;
        const auto margin = (int) (0.2f * (float) headerHeight);
        const auto font = fontForText (getPopupMenuFont(), text);
        const auto needed = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * margin;

        while (headerWidthFor (idealWidth) < needed)
            ++idealWidth;
    }

    // A column takes at most a third of the editor, borders included, so that a menu with a long
    // preset name still has room for a second column instead of one that scrolls across the whole
    // editor; a longer text ends in an ellipsis.
    auto* editor = options.getParentComponent();

    if (editor == nullptr && options.getTargetComponent() != nullptr)
        editor = options.getTargetComponent()->getTopLevelComponent();

    if (editor == nullptr || isSeparator)
        return;

    const auto widest = juce::jmax (editor->getWidth() / 3 - 2 * getPopupMenuBorderSizeWithOptions (options), 1);

    if (isSectionHeader)
    {
        while (idealWidth > 1 && headerWidthFor (idealWidth) > widest)
            --idealWidth;
    }
    else
    {
        idealWidth = juce::jmin (idealWidth, widest);
    }
}

int VornLookAndFeel::getPopupMenuBorderSize()
{
    return 3;
}

void VornLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    // Called once the framework has decided whether the window can be see-through.
    menuWindowsAreOpaque = newWindow.isOpaque();
}
//==============================================================================
namespace
{
struct SliderLook
{
    bool enabled, over;
    float hover, alphaFactor;
    juce::Point<int> shadowOffset;
};

SliderLook lookOf (const juce::Slider& slider)
{
    SliderLook look;
    look.enabled = slider.isEnabled();
    look.over = look.enabled && slider.isMouseOverOrDragging (true);
    look.hover = look.enabled ? hoverAmountOf (slider, look.over) : 0.0f;
    look.alphaFactor = alphaFactorOf (look.enabled);
    look.shadowOffset = shadowOffsetOf (look.enabled, look.over, slider.isMouseButtonDown (true));
    return look;
}

// Slider colours are looked up through the parents too: a panel dims a whole section by setting
// them on the control that holds the slider.
juce::Colour trackColourOf (const juce::Slider& slider, const SliderLook& look)
{
    return slider.findColour (juce::Slider::trackColourId, true)
        .brighter (0.15f * look.hover)
        .withMultipliedAlpha (look.alphaFactor);
}
} // namespace

void VornLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto size = (float) juce::jmin (width, height) - 4.0f;

    // A knob too small to hold its ring draws nothing rather than a ring turned inside out.
    if (size <= 0.0f)
        return;

    const auto look = lookOf (slider);

    const auto bx = (float) x + ((float) width - size) / 2.0f;
    const auto by = (float) y + ((float) height - size) / 2.0f;
    const auto cx = bx + size / 2.0f, cy = by + size / 2.0f;
    const auto thickness = 0.08f * size;
    const auto innerRadius = 0.5f * size - thickness;
    const auto centreRadius = innerRadius + thickness / 2.0f;

    auto valueColour = slider.findColour (juce::Slider::thumbColourId, true);

    if (! look.enabled)
        valueColour = valueColour.darker (0.4f);

    if (look.over)
        valueColour = valueColour.brighter (0.06f);

    valueColour = valueColour.withMultipliedAlpha (look.alphaFactor);

    const auto track = trackColourOf (slider, look);
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    juce::Path ring;
    ring.addPieSegment (bx, by, size, size, 0.0f, twoPi, 0.84f);

    juce::DropShadow (juce::Colours::black.withAlpha (0.2f * look.alphaFactor), 1, look.shadowOffset).drawForPath (g, ring);

    const auto pointAt = [&] (float angle, float radius)
    { return juce::Point<float> (cx + radius * std::sin (angle), cy - radius * std::cos (angle)); };

    // Under the mouse the unused part of the ring fades towards the panel from the end backwards.
    if (look.over && rotaryEndAngle > toAngle)
        g.setGradientFill (juce::ColourGradient (track, pointAt (rotaryEndAngle, innerRadius),
                                                 track.interpolatedWith (backgroundColour, 0.3f * look.hover),
                                                 pointAt (toAngle, innerRadius), false));
    else
        g.setColour (track);

    g.fillPath (ring);

    auto arcStart = rotaryStartAngle;

    if (readsTrue (slider, "centered") && slider.isDoubleClickReturnEnabled())
        arcStart = rotaryStartAngle
                   + (rotaryEndAngle - rotaryStartAngle)
                         * (float) slider.valueToProportionOfLength (slider.getDoubleClickReturnValue());

    juce::Path arc;
    arc.addPieSegment (bx, by, size, size, arcStart, toAngle, 0.84f);
    g.setColour (valueColour);
    g.fillPath (arc);

    // Rounded caps at both ends of the arc. A translucent colour would show where a cap overlaps
    // the arc, so then each cap is only its outer half.
    const auto cornerSize = 0.4f * thickness;
    const auto half = thickness / 2.0f;
    const auto opaque = valueColour.isOpaque();

    const auto capTransform = [&] (float angle)
    {
        const auto centre = pointAt (angle, centreRadius);
        return juce::AffineTransform::rotation (angle).translated (centre);
    };

    juce::Path startCap, endCap;

    if (opaque)
    {
        startCap.addRoundedRectangle (-half, -half, thickness, thickness, cornerSize);
        endCap = startCap;
    }
    else
    {
        startCap.addRoundedRectangle (-half, -half, half, thickness, cornerSize, cornerSize, true, false, true, false);
        endCap.addRoundedRectangle (0.0f, -half, half, thickness, cornerSize, cornerSize, false, true, false, true);
    }

    g.fillPath (startCap, capTransform (rotaryStartAngle));
    g.fillPath (endCap, capTransform (toAngle));
}

void VornLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    // An area of no width or height has no track to show; drawing one would spill outside it.
    if (width <= 0 || height <= 0)
        return;

    const auto look = lookOf (slider);
    const auto track = trackColourOf (slider, look);
    const auto fill = slider.findColour (juce::Slider::thumbColourId, true).withMultipliedAlpha (look.alphaFactor);
    const auto vertical = isVerticalStyle (style);

    juce::Rectangle<float> trackArea;
    float cornerSize = 0.0f;

    if (vertical)
    {
        const auto q = slider.getTextBoxWidth() == 0 ? 3.5f : 11.0f;
        const auto trackWidth = juce::jmax ((float) width / q, 1.0f);
        const auto centre = juce::jmax ((float) width / 2.0f - (width % 2 == 0 ? 0.5f : 0.0f), 0.0f);
        trackArea = { (float) x + centre - trackWidth / 2.0f, (float) y, trackWidth, (float) height };
        cornerSize = 0.4f * trackWidth;
    }
    else
    {
        // The track is the lower half of the area. An area of no height has no half to take.
        const auto centre = juce::jmax ((float) height / 2.0f - (height % 2 == 0 ? 0.5f : 0.0f), 0.0f);
        trackArea = { (float) x, (float) y + centre, (float) width, centre };
        cornerSize = 0.4f * centre;
    }

    trackArea = trackArea.getSmallestIntegerContainer().toFloat();

    juce::Path trackPath;
    trackPath.addRoundedRectangle (trackArea, cornerSize);

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x33), 1, look.shadowOffset).drawForPath (g, trackPath);
    g.setColour (track);
    g.fillPath (trackPath);
    g.reduceClipRegion (trackPath);

    const auto trackHeight = trackArea.getHeight();
    juce::Rectangle<float> filled;

    if (vertical)
    {
        const auto p = nearest (sliderPos);
        filled = { trackArea.getX(), p, trackArea.getWidth(), juce::jmax (trackArea.getBottom() - p, 0.0f) };
    }
    else if (style == juce::Slider::TwoValueHorizontal)
    {
        const auto minP = nearest (minSliderPos), maxP = nearest (maxSliderPos);
        filled = { minP, trackArea.getY(), juce::jmax (maxP - minP, 0.0f), trackHeight };

        // Thumbs that (nearly) meet still show a short bar between them.
        if (filled.getWidth() < trackHeight / 2.0f)
            filled = filled.withSizeKeepingCentre (trackHeight / 2.0f, trackHeight);
    }
    else
    {
        const auto p = nearest (sliderPos);
        filled = { juce::jmin (p, trackArea.getX()), trackArea.getY(), juce::jmax (p - trackArea.getX(), 0.0f),
                   trackHeight };
    }

    g.setColour (fill);
    g.fillRoundedRectangle (filled, cornerSize);

    // Under the mouse a darker dot marks the end of the filled part that a drag moves.
    const auto filledWidth = filled.getWidth();

    if (! isHorizontalStyle (style) || ! look.over || filledWidth < 1.8f * trackHeight)
        return;

    const auto diameter = 0.8f * trackHeight;
    const auto nearerColour = scaledChannels (fill, 0.625f);

    if (style != juce::Slider::TwoValueHorizontal)
    {
        const auto side = juce::jmin (filledWidth, trackHeight);
        const juce::Rectangle<float> square (filled.getRight() - side, filled.getY(), side, side);
        g.setColour (nearerColour);
        g.fillEllipse (square.withSizeKeepingCentre (diameter, diameter));
        return;
    }

    const auto leftSide = juce::jmin (filledWidth, trackHeight);
    const auto rightSide = juce::jmin (filledWidth - leftSide, trackHeight);
    const juce::Rectangle<float> leftSquare (filled.getX(), filled.getY(), leftSide, leftSide);
    const juce::Rectangle<float> rightSquare (filled.getRight() - rightSide, filled.getY(), rightSide, rightSide);

    const auto mouse = slider.getMouseXYRelative().toFloat();
    const auto rightIsNearer = mouse.getDistanceFrom (rightSquare.getCentre()) <= mouse.getDistanceFrom (leftSquare.getCentre());
    const auto fartherColour = scaledChannels (fill, 0.7692308f);

    g.setColour (rightIsNearer ? fartherColour : nearerColour);
    g.fillEllipse (leftSquare.withSizeKeepingCentre (diameter, diameter));
    g.setColour (rightIsNearer ? nearerColour : fartherColour);
    g.fillEllipse (rightSquare.withSizeKeepingCentre (diameter, diameter));
}

int VornLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return 1;
}

juce::Label* VornLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new SliderLabelComp();

    box->setTooltip (slider.getTooltip());
    box->setJustificationType (slider.isHorizontal() ? juce::Justification::centredRight
                                                     : juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    const auto text = slider.findColour (juce::Slider::textBoxTextColourId, true);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId, true);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId, true);
    const auto highlight = slider.findColour (juce::Slider::textBoxHighlightColourId, true);

    box->setColour (juce::Label::textColourId, text);
    box->setColour (juce::Label::backgroundColourId, slider.isBar() ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::textWhenEditingColourId, text);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::Label::backgroundWhenEditingColourId, background);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, highlight);
    box->setColour (juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f));

    box->setBorderSize ({ 0, 0, 0, 0 });
    return box;
}

juce::Slider::SliderLayout VornLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    const auto w = slider.getWidth(), h = slider.getHeight();
    juce::Slider::SliderLayout layout;

    if (slider.isRotary())
    {
        // The value sits inside the knob's ring.
        const auto boxWidth = juce::roundToInt (0.8f * (float) w);
        const auto boxHeight = juce::roundToInt (0.25f * (float) h);
        layout.sliderBounds = { 0, 0, w, h };
        layout.textBoxBounds = { (w - boxWidth) / 2, (h - boxHeight) / 2, boxWidth, boxHeight };
        return layout;
    }

    const auto horizontal = slider.isHorizontal();
    const auto widthFactor = horizontal ? 0.35f * (float) static_cast<double> (slider.getProperties().getWithDefault ("textBoxWidthFactor", 1.0))
                                        : 1.0f;
    const auto heightFactor = horizontal ? 0.5f : 0.15f;
    const auto boxHeight = juce::roundToInt (heightFactor * (float) h);
    const auto position = slider.getTextBoxPosition();
    const auto isBar = slider.isBar();
    const auto hasTextBox = position != juce::Slider::NoTextBox;

    if (hasTextBox)
    {
        if (isBar)
        {
            layout.textBoxBounds = { 0, 0, w, h };
        }
        else
        {
            const auto boxWidth = juce::roundToInt (widthFactor * (float) w);
            const auto boxX = position == juce::Slider::TextBoxLeft    ? 0
                              : position == juce::Slider::TextBoxRight ? w - boxWidth
                                                                       : (w - boxWidth) / 2;
            const auto boxY = position == juce::Slider::TextBoxBelow ? h - boxHeight : 0;
            layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };
        }
    }

    auto bounds = juce::Rectangle<int> (0, 0, w, h);

    if (isBar)
    {
        layout.sliderBounds = { 1, 1, juce::jmax (w - 2, 0), juce::jmax (h - 2, 0) };
        return layout;
    }

    if (hasTextBox && position == juce::Slider::TextBoxBelow)
    {
        bounds.setHeight (juce::jmax (h - boxHeight, 0));
    }
    else if (hasTextBox || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        // The box sits at the top; the slider takes the part below the box's height.
        const auto top = juce::jmin (boxHeight, h);
        bounds = { 0, top, w, h - top };
    }

    const auto r = getSliderThumbRadius (slider) + 1;

    if (horizontal)
        bounds = { bounds.getX() + r, bounds.getY() + 2 - boxHeight / 4, juce::jmax (bounds.getWidth() - 2 * r, 0),
                   juce::jmax (bounds.getHeight() - 4, 0) };
    else if (slider.isVertical())
        bounds = { bounds.getX(), bounds.getY() + r, juce::jmax (bounds.getWidth(), 0),
                   juce::jmax (bounds.getHeight() - 2 * r, 0) };

    layout.sliderBounds = bounds;
    return layout;
}

juce::BorderSize<int> VornLookAndFeel::getLabelBorderSize (juce::Label& label)
{
    auto* slider = sliderShownBy (label);

    if (slider == nullptr || slider->isRotary() || slider->isBar())
        return pluginCore::LookAndFeel::getLabelBorderSize (label);

    // A linear slider's value keeps within the track's ends (a fader's: within its column), two
    // pixels inside them: a box that reaches the slider's edge draws its text in the part of the
    // box between them.
    const auto ends = slider->isHorizontal() ? getSliderLayout (*slider).sliderBounds : slider->getLocalBounds();
    const auto room = label.getLocalArea (slider, ends).reduced (valueTextMarginInSlider, 0);
    const auto w = label.getWidth();
    const auto left = juce::jlimit (0, w, room.getX());
    const auto right = juce::jlimit (0, w - left, w - room.getRight());
    return { 0, left, 0, right };
}

juce::Font VornLookAndFeel::getLabelFont (juce::Label& label)
{
    auto font = pluginCore::LookAndFeel::getLabelFont (label);
    auto* slider = sliderShownBy (label);
    const auto text = label.getText().trim();

    if (slider == nullptr || slider->isBar() || text.isEmpty())
        return font;

    // The text as one line at this font: the outlines of its glyphs, which is where it leaves
    // pixels, and the box of its advances and the font's height, by which the label places it.
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outlines;
    line.createPath (outlines);
    const auto ink = outlines.getBounds();
    const auto placed = line.getBoundingBox (0, -1, true);

    if (ink.isEmpty() || placed.isEmpty())
        return font;

    // Glyphs are drawn with a soft edge, and at small sizes their baselines and the tops and
    // bottoms of their strokes are moved to whole pixels: the pixels they touch reach up to a
    // pixel past the outlines.
    constexpr float softEdge = 1.0f;
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
    auto scale = 1.0f;

    if (slider->isRotary())
    {
        // The ring as drawRotarySlider draws it. The line is centred in the box; at a smaller font
        // its outlines draw in towards the box's centre.
        const auto ringArea = label.getLocalArea (slider, getSliderLayout (*slider).sliderBounds).toFloat();
        const auto diameter = juce::jmin (ringArea.getWidth(), ringArea.getHeight()) - 4.0f;
        const auto thickness = 0.08f * diameter;
        const auto allowedReach = 0.5f * diameter - thickness - valueTextMarginInRing (thickness) - softEdge;
        const auto offset = textArea.getCentre() - ringArea.getCentre();

        std::vector<juce::Point<float>> outlinePoints;

        for (juce::PathFlatteningIterator i (outlines, {}, 0.1f); i.next();)
            outlinePoints.push_back (juce::Point<float> (i.x2, i.y2) - placed.getCentre());

        const auto reachAt = [&] (float s)
        {
            auto reach = 0.0f;

            for (const auto& p : outlinePoints)
                reach = juce::jmax (reach, (offset + p * s).getDistanceFromOrigin());

            return reach;
        };

        if (reachAt (1.0f) > allowedReach)
        {
            // The largest font whose outlines keep their distance from the ring, found by halving.
            auto fits = 0.0f, tooLarge = 1.0f;

            while ((tooLarge - fits) * font.getHeight() > 0.01f)
            {
                const auto middle = 0.5f * (fits + tooLarge);

                if (reachAt (middle) > allowedReach)
                    tooLarge = middle;
                else
                    fits = middle;
            }

            scale = fits;
        }
    }
    else
    {
        // One line that keeps its ink, and its advances, inside the part of the box the text may
        // use; a longer line the label would break in two.
        const auto span = juce::jmax (ink.getRight(), placed.getRight()) - juce::jmin (ink.getX(), placed.getX())
                          + softEdge;

        if (span > textArea.getWidth())
            scale = juce::jmax (textArea.getWidth(), 0.0f) / span;
    }

    if (scale < 1.0f)
        font.setHeight (font.getHeight() * scale);

    return font;
}

void VornLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto k = isColourSpecified (juce::Slider::trackColourId) ? findColour (juce::Slider::trackColourId)
                                                                  : juce::Colours::black;
    const auto d = (float) juce::roundToInt (0.22f * (float) juce::jmin (w, h));

    g.setColour (isMouseOver || isMouseDragging ? k.brighter (0.2f) : k.darker (0.2f));

    const auto halfW = (float) w / 2.0f, halfH = (float) h / 2.0f;
    g.fillEllipse (halfW, halfH, d, d);
    g.fillEllipse (halfW, 0.0f, d, d);
    g.fillEllipse (0.0f, halfH, d, d);
}

void VornLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    if (border.isEmpty())
        return;

    // A menu shown inside a parent component gets this frame from the framework over its items,
    // right after its background; a menu has no frame.
    if (juce::Point<int> (w, h) == lastMenuWindowSize && border == juce::BorderSize<int> (getPopupMenuBorderSize()))
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion (border.subtractedFrom (juce::Rectangle<int> (0, 0, w, h)));
    g.setColour (backgroundColour.contrasting (0.2f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), 3.0f, 1.0f);
}

//==============================================================================
VornLookAndFeel::SliderLabelComp::SliderLabelComp() : juce::Label ({}, {}) {}

VornLookAndFeel::SliderLabelComp::~SliderLabelComp() = default;

juce::Slider* VornLookAndFeel::SliderLabelComp::findSlider() const
{
    return findParentComponentOfClass<juce::Slider>();
}

void VornLookAndFeel::SliderLabelComp::focusGained (FocusChangeType cause)
{
    // The Tab key opens the box.
    juce::Label::focusGained (cause);

    // The focus that a click, a closing text field or the window's return gives the box goes on to
    // its open text field, or nowhere.
    if (auto* field = getCurrentTextEditor())
        field->grabKeyboardFocus();
    else
        giveAwayKeyboardFocus();
}

void VornLookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // The knob's hover look follows the mouse over its value too.
    if (auto* slider = findSlider())
        slider->repaint();
}

void VornLookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    if (auto* slider = findSlider())
        slider->repaint();
}

void VornLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& e)
{
    if (auto* slider = findSlider(); slider != nullptr && slider->isRotary())
        slider->mouseDown (e.getEventRelativeTo (slider));
}

void VornLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* slider = findSlider(); slider != nullptr && slider->isRotary())
        slider->mouseDrag (e.getEventRelativeTo (slider));
}

void VornLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& e)
{
    // A click without a drag edits the value in place, in a box beside its slider too (the range
    // slider's two); only then does the knob hear the release.
    juce::Label::mouseUp (e);

    auto* slider = findSlider();

    if (slider != nullptr && slider->isRotary())
    {
        slider->mouseUp (e.getEventRelativeTo (slider));
        slider->repaint();
    }
}

void VornLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* slider = findSlider(); slider != nullptr && slider->isRotary())
        slider->mouseWheelMove (e.getEventRelativeTo (slider), wheel);
}

juce::TextEditor* VornLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    textEditor->setBorder ({ 0, 0, 0, 0 });
    textEditor->setJustification (getJustificationType());
    textEditor->setTooltip (getTooltip());

    // The same place as the text shown before editing started.
    const auto labelFont = getLookAndFeel().getLabelFont (*this);
    textEditor->setIndents (4, juce::roundToInt (((float) getHeight() - labelFont.getHeight()) * 0.5f));
    return textEditor;
}
} // namespace bv::Vorn
