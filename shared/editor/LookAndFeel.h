#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** The library's look-and-feel: the framework's dark scheme with the embedded Barlow faces. It picks
    the font of every label and text button from where the component sits, draws labels, gives text
    editors a thin caret and sets the default colours of the library's own components. Products
    derive their own look from it and inherit the fonts, the size fields and the label drawing.

    Message thread only. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The embedded typefaces, made once per process. Reach it only through a
        juce::SharedResourcePointer (every LookAndFeel holds one): the first holder makes the four
        typefaces, the last one releases them. */
    class SharedFonts
    {
    public:
        enum Index
        {
            regular = 0,
            semiBold,
            bold,
            monoMedium,
            numFonts
        };

        SharedFonts();

        const juce::Font& get (int index) const noexcept { return fonts[index]; }

    private:
        // A plain array: its elements are destroyed from the last to the first.
        juce::Font fonts[numFonts];

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedFonts)
    };

    /** A caret of a chosen width; the framework's is always 2 pixels wide. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        using juce::CaretComponent::CaretComponent;

        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

        int caretWidth = 1;
    };

    LookAndFeel();
    ~LookAndFeel() override;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label& label) override;

    /** The editor's size, written by the editor on every resize; 100 x 100 until then. */
    int editorHeight = 100;
    int editorWidth = 100;

    juce::SharedResourcePointer<SharedFonts> fonts;

    juce::Font regularFont;
    juce::Font semiBoldFont;
    juce::Font boldFont;
    juce::Font monoMediumFont;

    /** The font of text buttons, labels and popup menus. */
    juce::Font textFont;
    /** The font of labels marked "bold" and of emphasised runs of text. */
    juce::Font emphasisFont;

private:
    void setLibraryDefaultColours();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace bv::pluginCore
