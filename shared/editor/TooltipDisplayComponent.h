#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** A one-line area that shows, without delay, the tooltip of whatever control of this editor is
    under the mouse. Text between "**" marks is emphasised. Polls every 40 ms and lays the text out
    again only when the tip or the control under the mouse changes. Message thread only. */
class TooltipDisplayComponent : public juce::Component,
                                public juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C32AADA,
        textColourId = 0x0C32AADB,
        emphasisedTextColourId = 0x0C32AADC,
        defaultTextColourId = 0x0C32AADD
    };

    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** Lays out currentTip (or defaultText when there is none) into attributedText. */
    void rebuildText();

    juce::String currentTip;
    /** Shown when no tip is. */
    juce::String defaultText;
    juce::Font textFont;
    juce::Font emphasisFont { juce::Font().boldened() };
    /** Compared only, never dereferenced. */
    juce::Component* lastComponent = nullptr;
    juce::String lastTip;
    juce::AttributedString attributedText;

private:
    juce::String tipOf (juce::Component* c) const;
    /** The editor this line belongs to (its top-level component outside an editor). */
    const juce::Component* editorScope() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};
} // namespace bv::pluginCore
