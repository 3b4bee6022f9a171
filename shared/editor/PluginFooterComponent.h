#pragma once

#include "shared/editor/TooltipDisplayComponent.h"

namespace bv::pluginCore
{
/** The strip at the bottom of the editor: the tooltip line, with a square left free at the right,
    and a right-aligned label over it. Message thread only. */
class PluginFooterComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C321192,
        textColourId = 0x0C321193
    };

    PluginFooterComponent();
    ~PluginFooterComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    TooltipDisplayComponent tooltipDisplay;
    juce::Label footerLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFooterComponent)
};
} // namespace bv::pluginCore
