// The product look's buttons, tick boxes, icon buttons and caret, sampled from drawn images.
#include "LookImages.h"
#include "LookMouse.h"
#include "VornLookFixture.h"

#include "effect/processor/VornAudioProcessor.h"
#include "shared/editor/AnimatedTextButton.h"
#include "shared/editor/PluginHeaderComponent.h"

#include <memory>

using bv::Vorn::VornLookAndFeel;
using namespace vorn::test;

namespace
{
constexpr juce::uint32 transparent = 0x00000000;

// A panel on the desktop holding the controls of a test, so the mouse can be over them.
struct ButtonPanel : public ::testing::Test
{
    ButtonPanel()
    {
        panel.setSize (400, 200);
        window = std::make_unique<look::ShownPanel> (panel);
    }

    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> c, juce::Rectangle<int> bounds)
    {
        c->setBounds (bounds);
        panel.addAndMakeVisible (*c);
        auto& ref = *c;
        owned.push_back (std::unique_ptr<juce::Component> (c.release()));
        return ref;
    }

    ScopedVornLook look;
    juce::Component panel;
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::unique_ptr<look::ShownPanel> window;
};

juce::Image snapshot (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale).convertedToFormat (juce::Image::ARGB);
    savePngIfAsked (image.rescaled (image.getWidth() * 8, image.getHeight() * 8, juce::Graphics::lowResamplingQuality),
                    name);
    return image;
}

// Text is probed in a snapshot four times the size, where strokes cover whole pixels.
constexpr float textScale = 4.0f;

int textPixels (const juce::Image& scaled, juce::Rectangle<int> area, juce::uint32 argb)
{
    return countPixels (scaled, area * (int) textScale, [argb] (juce::Colour c) { return coloursNear (c, argb, 2); });
}
} // namespace

//==============================================================================
TEST_F (ButtonPanel, TypeButtonOffAwayFromTheMouse)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Type A"), { 10, 10, 60, 20 });
    const auto image = snapshot (button, "button-type-off");

    EXPECT_PIXEL (image, 2, 10, 0xff4e4e4e);  // outline
    EXPECT_PIXEL (image, 57, 10, 0xff4e4e4e); // outline, right
    EXPECT_PIXEL (image, 4, 10, 0xff3e3e3e);  // recessed inner face
    EXPECT_PIXEL (image, 30, 4, 0xff3e3e3e);  // inner face above the text
    EXPECT_PIXEL (image, 0, 10, transparent); // outside the face: no shadow to the left

    // The shadow falls one pixel right and down.
    EXPECT_GT (image.getPixelAt (30, 18).getAlpha(), 0x10);
    EXPECT_EQ (image.getPixelAt (30, 18).getRed(), 0);
    EXPECT_GT (image.getPixelAt (58, 10).getAlpha(), 0x10);

    // The text in the off colour dimmed by 1.1, centred on (0, 3, 60, 12): the capitals stand in
    // it, only the descenders go below.
    const auto text = snapshot (button, "button-type-off-text", textScale);
    EXPECT_GT (textPixels (text, { 0, 3, 60, 12 }, 0xffe7b7be), 20);
    EXPECT_EQ (countPixels (image, { 0, 0, 60, 4 }, [] (juce::Colour c) { return c.getRed() > 0x60; }), 0);
    EXPECT_EQ (countPixels (image, { 0, 5, 9, 10 }, [] (juce::Colour c) { return c.getRed() > 0x60; }), 0);
}

TEST_F (ButtonPanel, TypeButtonUnderTheMouse)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Type A"), { 10, 10, 60, 20 });
    const auto away = snapshot (button, "button-type-away");

    look::moveTo (button, { 30.0f, 10.0f });
    ASSERT_TRUE (button.isOver());
    const auto over = snapshot (button, "button-type-over");

    // A plain button (no animator) is fully lit at once.
    EXPECT_PIXEL (over, 4, 10, 0xff4c4c4c);
    EXPECT_PIXEL (over, 2, 10, 0xff4e4e4e);

    // Highlighted text is the full off colour.
    EXPECT_GT (textPixels (snapshot (button, "button-type-over-text", textScale), { 0, 3, 60, 12 }, 0xffffcad2), 20);

    // The shadow moves a further pixel down under the mouse.
    EXPECT_GT (over.getPixelAt (30, 19).getAlpha(), away.getPixelAt (30, 19).getAlpha());

    // Pressed: the shadow sinks under the face and only the flat face shows.
    look::press (button, { 30.0f, 10.0f });
    const auto pressed = snapshot (button, "button-type-pressed");
    EXPECT_PIXEL (pressed, 4, 10, 0xff3a3a3a);
    EXPECT_PIXEL (pressed, 2, 10, 0xff3a3a3a);
    EXPECT_LT (pressed.getPixelAt (30, 18).getAlpha(), away.getPixelAt (30, 18).getAlpha());
    EXPECT_NEAR ((int) pressed.getPixelAt (30, 18).getAlpha(), (int) pressed.getPixelAt (30, 1).getAlpha(), 1);
    look::release (button, { 30.0f, 10.0f });
}

TEST_F (ButtonPanel, ToggledOnShowsOnlyItsFace)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Type A"), { 10, 10, 60, 20 });
    button.setToggleState (true, juce::dontSendNotification);
    const auto image = snapshot (button, "button-type-on");

    EXPECT_PIXEL (image, 2, 10, 0xffffcad2);
    EXPECT_PIXEL (image, 4, 10, 0xffffcad2);
    EXPECT_PIXEL (image, 57, 10, 0xffffcad2);
    EXPECT_GT (textPixels (snapshot (button, "button-type-on-text", textScale), { 0, 3, 60, 12 }, 0xff292929), 20);
}

TEST_F (ButtonPanel, DisabledIsHalfTransparentWithoutShadowOffset)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Type A"), { 10, 10, 60, 20 });
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);
    const auto image = snapshot (button, "button-type-disabled");

    // The face in its colour divided by 1.2 at alpha 0x80 (ffcad2 -> d4a8af), over its shadow of
    // alpha 0x1a, which lies right under it.
    const auto face = juce::Colour (0x1a000000).overlaidWith (juce::Colour (0x80d4a8af));
    EXPECT_PIXEL_NEAR (image, 4, 10, face.getARGB(), 2);

    // The shadow lies under the face, alpha 0x1a, spreading a pixel each way only.
    const auto below = image.getPixelAt (30, 18);
    const auto right = image.getPixelAt (58, 10);
    EXPECT_GT (below.getAlpha(), 0);
    EXPECT_LT (below.getAlpha(), 0x1a);
    EXPECT_NEAR ((int) below.getAlpha(), (int) image.getPixelAt (30, 1).getAlpha(), 1);
    EXPECT_NEAR ((int) right.getAlpha(), (int) image.getPixelAt (1, 10).getAlpha(), 1);

    // The on text (0xff292929) at half alpha over that face.
    const auto text = face.overlaidWith (juce::Colour (0x80292929));
    EXPECT_GT (textPixels (snapshot (button, "button-type-disabled-text", textScale), { 0, 3, 60, 12 }, text.getARGB()), 20);
}

TEST_F (ButtonPanel, DisabledOffTextIsDimmedAndHalved)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Type A"), { 10, 10, 60, 20 });
    button.setEnabled (false);
    const auto image = snapshot (button, "button-type-disabled-off");

    // ffcad2 / 1.4 = b6 90 96, drawn at half alpha over the half-transparent faces.
    const auto brightest = brightestGreen (image, { 0, 3, 60, 12 });
    EXPECT_GT (brightest, 0x60);
    EXPECT_LT (brightest, 0x90);
}

TEST_F (ButtonPanel, FirstLetterInCapitals)
{
    auto& lower = add (std::make_unique<juce::TextButton> ("mod"), { 10, 10, 60, 20 });
    auto& upper = add (std::make_unique<juce::TextButton> ("Mod"), { 10, 40, 60, 20 });
    auto& bracketLower = add (std::make_unique<juce::TextButton> ("(mod)"), { 10, 70, 60, 20 });
    auto& bracketUpper = add (std::make_unique<juce::TextButton> ("(Mod)"), { 10, 100, 60, 20 });

    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    EXPECT_TRUE (same (snapshot (lower, "button-mod-lower"), snapshot (upper, "button-mod-upper")));
    EXPECT_FALSE (same (snapshot (bracketLower, "button-mod-bracket-lower"), snapshot (bracketUpper, "button-mod-bracket-upper")));
}

TEST_F (ButtonPanel, LabelStyleIsTextWithAShadow)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Noise"), { 10, 10, 80, 30 });
    button.getProperties().set ("labelStyle", true);
    ASSERT_TRUE (VornLookAndFeel::hasLabelStyle (button));

    EXPECT_FLOAT_EQ (look.lf.getTextButtonFont (button, 30).getHeight(), 27.0f);

    const auto off = snapshot (button, "button-label-style-off");

    // No face: the corners and the edges stay clear.
    EXPECT_PIXEL (off, 4, 4, transparent);
    EXPECT_PIXEL (off, 2, 15, transparent);

    // The black text shadow (alpha 89) one pixel right and down of the text.
    const auto isShadow = [] (juce::Colour c) { return c.getAlpha() >= 80 && c.getAlpha() <= 92 && c.getRed() < 8; };
    EXPECT_GT (countPixels (off, off.getBounds(), isShadow), 5);

    // Switched on and away from the mouse: no shadow text.
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = snapshot (button, "button-label-style-on");
    EXPECT_EQ (countPixels (on, on.getBounds(), isShadow), 0);
}

TEST_F (ButtonPanel, WidthToFitText)
{
    auto& button = add (std::make_unique<juce::TextButton> ("Randomise"), { 10, 10, 300, 30 });
    const auto textWidth = look.lf.getTextButtonFont (button, 30).getStringWidthFloat ("Randomise");
    EXPECT_EQ (look.lf.getTextButtonWidthToFitText (button, 30), 24 + (int) std::ceil (textWidth));

    button.getProperties().set ("labelStyle", true);
    const auto labelWidth = look.lf.textFont.withHeight (27.0f).getStringWidthFloat ("Randomise");
    EXPECT_EQ (look.lf.getTextButtonWidthToFitText (button, 30), 24 + (int) std::ceil (labelWidth));
}

TEST_F (ButtonPanel, WidthToFitTextIsTheSameAtAnyPresentWidth)
{
    // A button not laid out yet has no width, and one laid out too narrow has its font shrunk to
    // that width: the width it is to take must still hold its whole text at the full font.
    auto& button = add (std::make_unique<juce::TextButton> ("Cancel"), { 10, 10, 300, 30 });
    const auto wide = look.lf.getTextButtonWidthToFitText (button, 30);

    for (const auto width : { 0, 20, 60 })
    {
        button.setSize (width, 30);
        EXPECT_EQ (look.lf.getTextButtonWidthToFitText (button, 30), wide) << "at width " << width;
    }

    button.setSize (0, 30);
    button.changeWidthToFitText (30);
    EXPECT_EQ (button.getWidth(), wide);
    EXPECT_FLOAT_EQ (look.lf.getTextButtonFont (button, 30).getHeight(), 21.0f);
}

TEST_F (ButtonPanel, FrameworkWindowButtonsTakeThePanelsSmallestText)
{
    // The framework's question windows and save dialog fix their buttons' heights. Their text takes
    // the main panel's smallest size (21 pixels) where the face inside the outline holds it, and
    // never less than 0.7 of the height; the same buttons in a panel keep 0.7 of their height.
    struct Row
    {
        int height;
        float inWindow, inPanel;
    };

    juce::AlertWindow question ("Question", "Sure?", juce::MessageBoxIconType::NoIcon);
    auto& inPanel = add (std::make_unique<juce::TextButton> ("Cancel"), { 10, 10, 300, 30 });
    juce::TextButton inWindow ("Cancel");
    question.addAndMakeVisible (inWindow);

    for (const auto row : { Row { 26, 21.0f, 18.2f }, Row { 40, 28.0f, 28.0f }, Row { 20, 15.0f, 14.0f },
                            Row { 10, 7.0f, 7.0f } })
    {
        SCOPED_TRACE (row.height);
        inPanel.setSize (0, row.height);
        inPanel.changeWidthToFitText (row.height);
        EXPECT_FLOAT_EQ (look.lf.getTextButtonFont (inPanel, row.height).getHeight(), row.inPanel);

        inWindow.setSize (0, row.height);
        inWindow.changeWidthToFitText (row.height);
        EXPECT_FLOAT_EQ (look.lf.getTextButtonFontForWholeText (inWindow, row.height).getHeight(), row.inWindow);
        EXPECT_FLOAT_EQ (look.lf.getTextButtonFont (inWindow, row.height).getHeight(), row.inWindow);
        EXPECT_EQ (inWindow.getWidth(), (int) (0.8f * (float) row.height)
                                            + (int) std::ceil (look.lf.textFont.withHeight (row.inWindow).getStringWidthFloat ("Cancel")));
    }

    // Narrower than its whole text asks for, it shrinks as any other button does.
    inPanel.setSize (40, 26);
    inWindow.setSize (40, 26);
    EXPECT_FLOAT_EQ (look.lf.getTextButtonFont (inWindow, 26).getHeight(),
                     look.lf.getTextButtonFont (inPanel, 26).getHeight());
    EXPECT_LT (look.lf.getTextButtonFont (inWindow, 26).getHeight(), 18.2f);
}

TEST_F (ButtonPanel, HeaderButtonsShowOnlyAFaintOutline)
{
    bv::Vorn::VornAudioProcessor processor;
    auto& header = add (std::make_unique<bv::pluginCore::PluginHeaderComponent> (processor.presetsManager, &processor.undoManager),
                        { 0, 100, 400, 60 });
    juce::TextButton button ("Save");
    button.setBounds (300, 5, 60, 20);
    header.addAndMakeVisible (button);

    const auto image = snapshot (button, "button-in-header");

    // The flat face, no recessed inner face; the outline is the face contrasted by 0.02.
    EXPECT_PIXEL (image, 4, 10, 0xff3a3a3a);
    EXPECT_PIXEL (image, 2, 10, look.lf.backgroundColour.contrasting (0.02f).getARGB());

    // Under the mouse too: no inner face to light up.
    look::moveTo (button, { 30.0f, 10.0f });
    EXPECT_PIXEL (snapshot (button, "button-in-header-over"), 4, 10, 0xff3a3a3a);
    look::moveAway (panel);
    header.removeChildComponent (&button);
}

TEST_F (ButtonPanel, ButtonsOfNoSizeDrawNothingBroken)
{
    // None of these buttons has room for a face (it is inset by 2 on every side): a face, inner
    // face or outline of negative size would turn over and land on the button, or left of it or
    // above it. Drawn with a margin around the button, nothing may show left of it or above it,
    // and on the button only text (pink; the faces, outlines and shadows are grey). Below and to
    // the right the shadow's offset may reach.
    constexpr int margin = 4;
    const auto drawn = [] (juce::Colour c) { return c.getAlpha() > 8; };
    const auto notText = [] (juce::Colour c) { return c.getAlpha() > 8 && c.getRed() <= c.getGreen(); };

    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (3, 3), juce::Point<int> (200, 2) })
    {
        SCOPED_TRACE (size.toString());
        juce::TextButton button ("Type A");
        button.setSize (size.x, size.y);
        auto image = blankImage (size.x + 2 * margin, size.y + 2 * margin);
        {
            juce::Graphics g (image);
            g.setOrigin (margin, margin);
            look.lf.drawButtonBackground (g, button, look.lf.backgroundColour, false, false);
            look.lf.drawButtonText (g, button, false, false);
        }
        savePngIfAsked (image, "button-of-size-" + juce::String (size.x) + "x" + juce::String (size.y));

        EXPECT_EQ (countPixels (image, { 0, 0, image.getWidth(), margin }, drawn), 0) << "above the button";
        EXPECT_EQ (countPixels (image, { 0, 0, margin, image.getHeight() }, drawn), 0) << "left of the button";
        EXPECT_EQ (countPixels (image, { margin, margin, size.x, size.y }, notText), 0) << "on the button";
    }
}

//==============================================================================
TEST_F (ButtonPanel, ToggleButtonTickBoxAndText)
{
    auto& toggle = add (std::make_unique<juce::ToggleButton> ("Envelope"), { 10, 10, 120, 20 });
    const auto off = snapshot (toggle, "toggle-off");

    // Tick box (14, 3, 14, 14), its dot (15.75, 4.75, 10.5, 10.5) in the track colour.
    EXPECT_PIXEL (off, 21, 10, 0xff585858);
    EXPECT_PIXEL (off, 17, 10, 0xff585858);
    EXPECT_PIXEL (off, 25, 10, 0xff585858);
    // Between dot and box only the shadow: dark and translucent.
    EXPECT_EQ (off.getPixelAt (14, 10).getRed(), 0);
    EXPECT_LT (off.getPixelAt (14, 10).getAlpha(), 0x40);
    EXPECT_EQ (off.getPixelAt (10, 10).getAlpha(), 0);

    // The text from x = 31 in the toggle's text colour.
    EXPECT_EQ (countPixels (off, { 0, 0, 31, 20 }, [] (juce::Colour c) { return c.getRed() > 0x80; }), 0);
    EXPECT_GT (textPixels (snapshot (toggle, "toggle-off-text", textScale), { 31, 0, 89, 20 }, 0xffffcad2), 20);

    // Font height 18: the capital E spans about 13 rows.
    int top = 20, bottom = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 31; x < 45; ++x)
            if (off.getPixelAt (x, y).getRed() > 0x80)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    EXPECT_GE (bottom - top + 1, 11);
    EXPECT_LE (bottom - top + 1, 15);

    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_PIXEL (snapshot (toggle, "toggle-on"), 21, 10, 0xffffcad2);

    look::moveTo (toggle, { 21.0f, 10.0f });
    EXPECT_PIXEL (snapshot (toggle, "toggle-on-over"), 21, 10, 0xffffd9de);
    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_PIXEL (snapshot (toggle, "toggle-off-over"), 21, 10, 0xff6d6d6d);
    look::moveAway (panel);

    toggle.setEnabled (false);
    EXPECT_PIXEL (snapshot (toggle, "toggle-disabled"), 21, 10, 0xff3e3e3e);
}

TEST_F (ButtonPanel, TickBoxShadowFollowsTheMouse)
{
    auto& toggle = add (std::make_unique<juce::ToggleButton>(), { 10, 10, 40, 40 });
    // Box (28, 6, 28, 28) spills past the right edge; the shadow below it is what counts.
    const auto away = snapshot (toggle, "tick-away");
    look::moveTo (toggle, { 20.0f, 20.0f });
    const auto over = snapshot (toggle, "tick-over");

    // Below the box's bottom edge (y = 34): the lower shadow reaches further down under the mouse.
    EXPECT_GT (over.getPixelAt (36, 36).getAlpha(), away.getPixelAt (36, 36).getAlpha());
}

//==============================================================================
namespace
{
std::unique_ptr<juce::DrawableButton> makeIconButton()
{
    auto button = std::make_unique<juce::DrawableButton> ("icon", juce::DrawableButton::ImageFitted);
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    juce::DrawablePath icon;
    icon.setPath (square);
    icon.setFill (juce::Colours::white);
    button->setImages (&icon);
    return button;
}

juce::Image iconShadow (VornLookAndFeel& lf, juce::DrawableButton& button)
{
    auto image = blankImage (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    lf.drawDrawableButton (g, button, false, false);
    return image;
}
} // namespace

TEST_F (ButtonPanel, IconButtonDrawsOnlyTheShadow)
{
    auto& button = add (makeIconButton(), { 10, 10, 40, 40 });
    const auto centre = button.getLocalBounds().getCentre();

    struct Row
    {
        const char* name;
        bool on, over, enabled;
        int alpha;
    };

    const Row rows[] = { { "idle", false, false, true, 102 },   { "over", false, true, true, 153 },
                         { "on", true, false, true, 204 },      { "disabledIdle", false, false, false, 51 },
                         { "disabledOn", true, false, false, 102 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        button.setToggleState (row.on, juce::dontSendNotification);
        button.setEnabled (row.enabled);

        if (row.over)
            look::moveTo (button, centre.toFloat());
        else
            look::moveAway (panel);

        const auto image = iconShadow (look.lf, button);
        savePngIfAsked (image, juce::String ("icon-shadow-") + row.name);

        // Deep inside the icon the shadow is solid black at its alpha; the icon itself is not drawn.
        const auto inside = image.getPixelAt (centre.x, centre.y);
        EXPECT_EQ (inside.getRed(), 0);
        EXPECT_NEAR ((int) inside.getAlpha(), row.alpha, 2);
        EXPECT_EQ (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getRed() > 0; }), 0);
    }
}

TEST_F (ButtonPanel, IconButtonWithoutImageDrawsNothing)
{
    auto& button = add (std::make_unique<juce::DrawableButton> ("icon", juce::DrawableButton::ImageFitted),
                        { 10, 10, 40, 40 });
    const auto image = iconShadow (look.lf, button);
    EXPECT_EQ (countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

//==============================================================================
TEST_F (ButtonPanel, CaretIsTwoPixelsWide)
{
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);

    std::unique_ptr<juce::CaretComponent> caret (look.lf.createCaretComponent (&editor));
    auto* mine = dynamic_cast<bv::pluginCore::LookAndFeel::MyCaretComponent*> (caret.get());
    ASSERT_NE (mine, nullptr);
    EXPECT_EQ (mine->caretWidth, 2);

    const auto expected = juce::Colour::contrasting (juce::Colours::black, juce::Colours::white);
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), expected);

    juce::Component holder;
    holder.setSize (40, 30);
    holder.addChildComponent (*caret);
    caret->setCaretPosition ({ 10, 2, 7, 20 });
    caret->setVisible (true);
    const auto image = holder.createComponentSnapshot (holder.getLocalBounds(), true, 1.0f);
    savePngIfAsked (image, "caret");

    EXPECT_EQ (image.getPixelAt (9, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 10), expected);
    EXPECT_EQ (image.getPixelAt (11, 10), expected);
    EXPECT_EQ (image.getPixelAt (12, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 21), expected);
    EXPECT_EQ (image.getPixelAt (10, 22).getAlpha(), 0);

    std::unique_ptr<juce::CaretComponent> ownerless (look.lf.createCaretComponent (nullptr));
    EXPECT_FALSE (ownerless->isColourSpecified (juce::CaretComponent::caretColourId));
}

//==============================================================================
TEST_F (ButtonPanel, AnimatedButtonFadesInOverFourTicks)
{
    auto& button = add (std::make_unique<bv::pluginCore::AnimatedTextButton> ("Type A"), { 10, 10, 60, 20 });
    button.animator.attachTo (&button);

    look::moveTo (button, { 30.0f, 10.0f });
    ASSERT_TRUE (button.isOver());

    // The inner face brightens by 0.08 x the hover progress: 3e, 41, 45, 48, 4c.
    const juce::uint32 faces[] = { 0xff3e3e3e, 0xff414141, 0xff454545, 0xff484848, 0xff4c4c4c, 0xff4c4c4c };

    for (int tick = 0; tick < 6; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_PIXEL (snapshot (button, "button-animated-" + juce::String (tick)), 4, 10, faces[tick]);
        button.animator.timerCallback();
    }

    // Leaving fades back out the same way.
    look::moveAway (panel);
    const juce::uint32 fading[] = { 0xff4c4c4c, 0xff484848, 0xff454545, 0xff414141, 0xff3e3e3e };

    for (int tick = 0; tick < 5; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_PIXEL (snapshot (button, "button-animated-out-" + juce::String (tick)), 4, 10, fading[tick]);
        button.animator.timerCallback();
    }
}

TEST_F (ButtonPanel, AnimatedButtonDisabledHasNoHover)
{
    auto& button = add (std::make_unique<bv::pluginCore::AnimatedTextButton> ("Type A"), { 10, 10, 60, 20 });
    button.animator.attachTo (&button);
    look::moveTo (button, { 30.0f, 10.0f });

    for (int tick = 0; tick < 4; ++tick)
        button.animator.timerCallback();

    button.setEnabled (false);
    // Hover 0: the inner face 3e at half alpha over the half-transparent face, which lies over
    // its shadow.
    const auto face = juce::Colour (0x1a000000).overlaidWith (juce::Colour (0x80303030));
    EXPECT_PIXEL_NEAR (snapshot (button, "button-animated-disabled"), 4, 10,
                       face.overlaidWith (juce::Colour (0x803e3e3e)).getARGB(), 2);
}
