#pragma once

#include "shared/editor/FontFallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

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

    /** The font that getTextButtonFont gives a button of this height once the button is wide
        enough for its text, whatever its width now. A width to fit the text is measured in this
        font: measured in the font of the present width, a button not laid out yet (no width at
        all) or laid out too narrow would be given a width that holds only a shrunken text. */
    virtual juce::Font getTextButtonFontForWholeText (juce::TextButton& button, int buttonHeight);

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label& label) override;

    /** The font to draw a text in: the given one, or, where its typeface lacks characters of the
        text (a user's preset name with a "♪" or in Japanese), the same font in an installed
        typeface that has them all, so that they do not show as boxes. */
    juce::Font fontForText (const juce::Font& font, const juce::String& text);

    /** Takes an editor's new size into editorWidth and editorHeight, and remembers the editor:
        when it is deleted, the fields go back to the size of the most recently resized editor
        still open, or to 100 x 100 when none is, never keeping a deleted editor's size. */
    void setEditorSize (juce::Component& editor, int width, int height);

    /** The size of the most recently resized editor; 100 x 100 until one is resized. */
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

    juce::SharedResourcePointer<FontFallback> fontFallback;

private:
    class EditorWatcher;

    struct EditorSize
    {
        juce::Component* editor;
        int width, height;
    };

    void setLibraryDefaultColours();
    void forgetEditor (juce::Component& editor);

    // Least to most recently resized; the watcher removes an entry as its editor is deleted.
    std::vector<EditorSize> editorSizes;
    std::unique_ptr<EditorWatcher> editorWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace bv::pluginCore
