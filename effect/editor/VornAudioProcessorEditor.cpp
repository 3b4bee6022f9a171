#include "VornAudioProcessorEditor.h"

#include "effect/processor/VornAudioProcessor.h"
#include "shared/editor/DrawableButtonImages.h"

#include "IconData.h"

namespace bv::Vorn
{
VornAudioProcessorEditor::VornAudioProcessorEditor (VornAudioProcessor& p)
    : pluginCore::PluginEditor (p),
      audioProcessor (p),
      mainComponent (p),
      header (p.presetsManager, &p.undoManager),
      aboutOverlay (p)
{
    addAndMakeVisible (mainComponent);
    addAndMakeVisible (footer);

    const auto& look = editorLookAndFeel->lookAndFeel;
    footer.tooltipDisplay.textFont = look.textFont;
    footer.tooltipDisplay.emphasisFont = look.emphasisFont;

    // What a plug-in window shows around the editor where the host's window is larger than the
    // editor or has another ratio: the main panel's grey, the scheme's base colour. The format
    // wrappers ask the editor for it.
    setColour (juce::ResizableWindow::backgroundColourId, look.backgroundColour);

    addAndMakeVisible (header);

    // Hidden until the logo or the wordmark asks for it; when shown it lies in front of everything.
    addChildComponent (aboutOverlay);
    aboutOverlay.setAlwaysOnTop (true);

    // The logo's images are set here only; the header recolours its other icons itself.
    juce::Path logo;
    logo.loadPathFromData (IconData::Logo_path, (size_t) IconData::Logo_pathSize);
    const auto b = header.findColour (pluginCore::PluginHeaderComponent::backgroundColourId);
    pluginCore::setDrawableButtonImages (header.logoButton, logo, b.contrasting (0.8f), logo, b.contrasting (0.75f),
                                         b.contrasting (0.65f), b.contrasting (0.65f));

    header.onIconClicked = [this] { aboutOverlay.setVisible (true); };

    // Every part takes the look's colours now, not only when a host's createEditor announces the
    // look: an editor built any other way would otherwise show the parts' defaults.
    sendLookAndFeelChange();
}

VornAudioProcessorEditor::~VornAudioProcessorEditor()
{
    // An open menu (the presets list) lives inside this editor and points at its controls: it goes
    // before any of them does.
    juce::PopupMenu::dismissAllActiveMenus();
}

void VornAudioProcessorEditor::paint (juce::Graphics&)
{
    // The children cover the whole editor.
}

void VornAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    aboutOverlay.setBounds (0, 0, w, h);

    const int hh = juce::jmin ((int) (0.15f * (float) h), h);
    header.setBounds (0, 0, w, hh);

    const int fh = juce::jmin ((int) (0.08f * (float) h), h - hh);
    footer.setBounds (0, h - fh, w, fh);

    mainComponent.setBounds (0, hh, w, h - hh - fh);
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
