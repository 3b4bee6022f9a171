#pragma once

#include "shared/editor/LookAndFeel.h"

namespace bv::Vorn
{
/** Vorn's look: a dark grey and pale pink scheme, soft drop shadows under buttons, tick boxes,
    icons, knobs and sliders, hover brightening that follows the controls' mouse animators, value
    boxes edited in place, and popup menus whose font grows with the editor.

    Fonts, editor-size fields and label drawing come from the library's look-and-feel. One instance
    serves every open editor of the process (see SharedVornLookAndFeel). Message thread only. */
class VornLookAndFeel : public pluginCore::LookAndFeel
{
public:
    /** The value box of a slider. Over a knob it passes the mouse on to the knob, so dragging or
        scrolling the number turns the knob, while a click without a drag edits the value in place.

        The box holds the keyboard focus only through its open text field. A host window that takes
        the keyboard at each click and gives it back afterwards (Qtractor's, jalv's, Ardour's under
        a window manager that focuses the clicked top-level window) makes the framework hand the
        focus back to whatever held it before the click; a box that kept the focus after its value
        was typed would take it then from the text field of the box clicked next, which would get no
        keys. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();
        ~SliderLabelComp() override;

        void focusGained (FocusChangeType cause) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* findSlider() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
    };

    VornLookAndFeel();
    ~VornLookAndFeel() override;

    /** Whether a text button is drawn as a plain text label (the "labelStyle" property). */
    static bool hasLabelStyle (const juce::Component& component);

    //==============================================================================
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getTextButtonFontForWholeText (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    //==============================================================================
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    /** The item's size as above, except that a section header gets the room its text takes in the
        font it is drawn in, and no column is wider than a third of the editor the menu opens in. */
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;
    int getPopupMenuBorderSize() override;
    void preparePopupMenuWindow (juce::Component& newWindow) override;

    //==============================================================================
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    /** The library's label font; a slider's value box steps it down where the text's ink would
        not fit inside the knob's ring, or between a linear slider's track ends, with a margin. */
    juce::Font getLabelFont (juce::Label& label) override;
    /** A linear slider's value box draws its text only between the slider's track ends (a fader's
        within its column), a little inside them. */
    juce::BorderSize<int> getLabelBorderSize (juce::Label& label) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    /** The scheme's base colour (panel backgrounds) and its text, thumb and highlight colour. */
    const juce::Colour backgroundColour { 0xff3a3a3a };
    const juce::Colour foregroundColour { juce::Colours::lightpink.brighter (0.4f) };

private:
    void setColourScheme();

    // Where the display shows no translucent windows the framework makes every menu window
    // opaque; the menu background then covers the whole window. Learnt from each new window.
    bool menuWindowsAreOpaque = false;
    // The size of the menu window painted last, so the frame the framework lays over a menu
    // inside a parent component can be told from a resizable window's.
    juce::Point<int> lastMenuWindowSize { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornLookAndFeel)
};
} // namespace bv::Vorn
