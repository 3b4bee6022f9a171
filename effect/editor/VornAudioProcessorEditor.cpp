#include "VornAudioProcessorEditor.h"

#include "effect/processor/VornAudioProcessor.h"
#include "shared/editor/DrawableButtonImages.h"

#include "IconData.h"

namespace bv::Vorn
{
VornAudioProcessorEditor::VornAudioProcessorEditor (VornAudioProcessor& p)
    : pluginCore::PluginEditor (p),
      audioProcessor (p),
      parameterControls (p),
      header (p.presetsManager, &p.undoManager)
{
    addAndMakeVisible (parameterControls);
    addAndMakeVisible (footer);

    if (auto* lookAndFeel = dynamic_cast<pluginCore::LookAndFeel*> (&getLookAndFeel()))
    {
        footer.tooltipDisplay.textFont = lookAndFeel->textFont;
        footer.tooltipDisplay.emphasisFont = lookAndFeel->emphasisFont;
    }

    addAndMakeVisible (header);

    // The logo's images are set here only; the header recolours its other icons itself.
    juce::Path logo;
    logo.loadPathFromData (IconData::Logo_path, (size_t) IconData::Logo_pathSize);
    const auto b = header.findColour (pluginCore::PluginHeaderComponent::backgroundColourId);
    pluginCore::setDrawableButtonImages (header.logoButton, logo, b.contrasting (0.8f), logo, b.contrasting (0.75f),
                                         b.contrasting (0.65f), b.contrasting (0.65f));
}

VornAudioProcessorEditor::~VornAudioProcessorEditor() = default;

void VornAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (editorLookAndFeel->lookAndFeel.backgroundColour);
}

void VornAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = juce::jmin ((int) (0.15f * (float) h), h);
    header.setBounds (0, 0, w, hh);
    const int fh = juce::jmin ((int) (0.08f * (float) h), h - hh);
    footer.setBounds (0, h - fh, w, fh);
    parameterControls.setBounds (0, hh, w, h - hh - fh);
}

pluginCore::PluginEditor::SizeLimits VornAudioProcessorEditor::getSizeLimits()
{
    return { 200, 200, 10000, 10000 };
}

double VornAudioProcessorEditor::getFixedAspectRatio()
{
    return 2.3;
}
} // namespace bv::Vorn
