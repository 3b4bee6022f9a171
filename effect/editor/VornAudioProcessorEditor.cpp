#include "VornAudioProcessorEditor.h"

#include "effect/processor/VornAudioProcessor.h"

namespace bv::Vorn
{
VornAudioProcessorEditor::VornAudioProcessorEditor (VornAudioProcessor& p)
    : pluginCore::PluginEditor (p),
      audioProcessor (p),
      parameterControls (p)
{
    addAndMakeVisible (parameterControls);
}

VornAudioProcessorEditor::~VornAudioProcessorEditor() = default;

void VornAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

void VornAudioProcessorEditor::resized()
{
    parameterControls.setBounds (getLocalBounds());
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
