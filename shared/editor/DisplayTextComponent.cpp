/*
 * Keeps the text and font in the box and builds the read-only editor only on demand: the watcher
 * calls updateTextEditor on visibility or peer changes, which drops the editor when the box stops
 * showing and rebuilds it with the stored text, font and colours when it shows again.
 */
#include "shared/editor/DisplayTextComponent.h"

namespace bv::pluginCore
{
DisplayTextComponent::DisplayTextComponent()
{
    setOpaque (false);
}

DisplayTextComponent::~DisplayTextComponent()
{
    // Destroys the editor before the other members, the watcher included, which would otherwise
    // outlive it by declaration order.
    textEditor.reset();
}

void DisplayTextComponent::updateTextEditor()
{
    if (! isShowing())
    {
        textEditor.reset();
        return;
    }

    if (textEditor != nullptr)
        return;

    // A password character of 0 shows the text as it is.
    textEditor = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0);
    textEditor->setReadOnly (true);
    textEditor->setMultiLine (true, true);
    textEditor->setFont (font);
    textEditor->setCaretVisible (false);
    textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    applyColours();
    textEditor->setText (text, false);
    addAndMakeVisible (*textEditor);
    // Gives the new editor its inset bounds; a freshly made component has empty bounds until the
    // next resize.
    resized();
}

void DisplayTextComponent::setText (const juce::String& newText)
{
    text = newText;

    if (textEditor != nullptr)
        textEditor->setText (text, false);
}

void DisplayTextComponent::setTextFont (const juce::Font& newFont)
{
    font = newFont;

    if (textEditor != nullptr)
        textEditor->applyFontToAllText (font, true);
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));
    // The half-pixel inset keeps the rounded outline inside the bounds; jmax avoids a negative
    // size when the box is empty.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 2.0f);
}

void DisplayTextComponent::resized()
{
    if (textEditor != nullptr)
        textEditor->setBounds (1, 1, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 2, 0));
}

void DisplayTextComponent::colourChanged()
{
    applyColours();
}

void DisplayTextComponent::applyColours()
{
    if (textEditor == nullptr)
        return;

    textEditor->setColour (juce::TextEditor::backgroundColourId, findColour (backgroundColourId));
    textEditor->setColour (juce::TextEditor::textColourId, findColour (textColourId));
}
} // namespace bv::pluginCore
