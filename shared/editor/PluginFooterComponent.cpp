/*
 * Lays out and colours the editor's bottom strip. The tooltip display fills the width minus a
 * square as wide as the strip is high, and the label sits inset over that same area; colourChanged
 * passes the strip's colours on to both children.
 */
#include "shared/editor/PluginFooterComponent.h"

namespace bv::pluginCore
{
PluginFooterComponent::PluginFooterComponent()
{
    addAndMakeVisible (tooltipDisplay);
    addAndMakeVisible (footerLabel);
    footerLabel.setJustificationType (juce::Justification::centredRight);
}

PluginFooterComponent::~PluginFooterComponent() = default;

void PluginFooterComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginFooterComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // With w = 400 and h = 40, tw = 360 leaves a 40 by 40 square free; m = 6 puts the label at (6,
    // 6, 348, 28).
    const int tw = juce::jmax (w - h, 0);
    tooltipDisplay.setBounds (0, 0, tw, h);

    const int m = (int) (0.15f * (float) h);
    footerLabel.setBounds (m, m, juce::jmax (tw - 2 * m, 0), juce::jmax (h - 2 * m, 0));
}

void PluginFooterComponent::colourChanged()
{
    const auto background = findColour (backgroundColourId);
    tooltipDisplay.setColour (TooltipDisplayComponent::backgroundColourId, background);
    footerLabel.setColour (juce::Label::textColourId, findColour (textColourId));
    // The framework may skip painting behind the strip only when its background has no
    // transparency at all.
    setOpaque (background.getAlpha() == 0xff);
}
} // namespace bv::pluginCore
