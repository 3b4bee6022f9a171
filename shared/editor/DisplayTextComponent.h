#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** A framed, read-only text box with word wrap and no caret, for text that is only to be read. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0CBDEF31, ///< frame and text background
        textColourId = 0x0CBDEF32,
    };

    DisplayTextComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    juce::TextEditor textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};
} // namespace bv::pluginCore
