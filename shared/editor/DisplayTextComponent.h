#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace bv::pluginCore
{
/** A framed, read-only text box with word wrap and no caret, for text that is only to be read.

    The framework's text editor polls the mouse position ten times a second for as long as one
    exists anywhere in the process, whether it is seen or not; this box sits in a window that is
    hidden nearly always. So the box keeps its text and font itself and holds a text editor only
    while it is showing on screen. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CBDEF31, ///< frame and text background
        textColourId = 0x0CBDEF32,
    };

    DisplayTextComponent();
    ~DisplayTextComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** The text shown; kept while the box is hidden. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** The font of all text, now and later. */
    void setTextFont (const juce::Font& newFont);
    const juce::Font& getTextFont() const noexcept { return font; }

    /** The text editor that shows the text: present only while the box is showing. */
    std::unique_ptr<juce::TextEditor> textEditor;

private:
    struct ShowingWatcher : juce::ComponentMovementWatcher
    {
        explicit ShowingWatcher (DisplayTextComponent& box) : juce::ComponentMovementWatcher (&box), owner (box) {}

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { owner.updateTextEditor(); }
        void componentVisibilityChanged() override { owner.updateTextEditor(); }

        DisplayTextComponent& owner;
    };

    void updateTextEditor();
    void applyColours();

    juce::String text;
    juce::Font font { "arial", 12.0f, juce::Font::plain };
    ShowingWatcher showingWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};
} // namespace bv::pluginCore
