#include "DisplayTextComponent.h"

namespace bv::pluginCore
{
DisplayTextComponent::DisplayTextComponent()
    : textEditor ({}, 0)
{
    textEditor.setReadOnly (true);
    textEditor.setMultiLine (true, true);
    textEditor.setFont (juce::Font ("arial", 12.0f, juce::Font::plain));
    textEditor.setCaretVisible (false);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (textEditor);
    setOpaque (false);
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 2.0f);
}

void DisplayTextComponent::resized()
{
    textEditor.setBounds (1, 1, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 2, 0));
}

void DisplayTextComponent::colourChanged()
{
    textEditor.setColour (juce::TextEditor::backgroundColourId, findColour (backgroundColourId));
    textEditor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
}
} // namespace bv::pluginCore
