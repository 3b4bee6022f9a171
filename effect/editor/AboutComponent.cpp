#include "effect/editor/AboutComponent.h"

#include "effect/editor/VornLookAndFeel.h"
#include "effect/processor/VornAudioProcessor.h"

#include "shared/platform/DesktopLauncher.h"

#include <cmath>

namespace bv::Vorn
{
namespace
{
    juce::String yearLine (const pluginCore::PluginProcessor& processor)
    {
        return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (processor.getProductYear()) + " "
               + VornAudioProcessor::getMakerName();
    }
} // namespace

AboutComponent::AboutComponent (pluginCore::PluginProcessor& p)
    : processor (p),
      nameLabel ({}, p.getName().toUpperCase()),
      versionLabel ({}, p.getVersionText()),
      yearLabel ({}, yearLine (p)),
      linkLabel ({}, getMakerAddress().getDomain())
{
    // The labels let clicks through, so a click anywhere reaches the overlay and hides it.
    for (auto* label : { &nameLabel, &versionLabel, &yearLabel, &linkLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    yearLabel.setJustificationType (juce::Justification::bottomRight);

    // Only the domain takes clicks itself: they reach mouseDown through the listener below, which
    // tells them apart by their original component.
    linkLabel.setInterceptsMouseClicks (true, false);
    linkLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    colourChanged();

    linkLabel.addMouseListener (this, false);
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener (this);
}

juce::URL AboutComponent::getMakerAddress()
{
    return juce::URL (VornAudioProcessor::getMakerUrl());
}

void AboutComponent::mouseDown (const juce::MouseEvent& e)
{
    // The launcher takes http and https addresses only and starts the browser without a shell;
    // whether one opened, the overlay closes.
    if (e.originalComponent == &linkLabel)
        platform::DesktopLauncher::openWebAddress (getMakerAddress());

    setVisible (false);
}

void AboutComponent::lookAndFeelChanged()
{
    // The link's width follows the label font, which the look decides.
    resized();
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());
}

void AboutComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto trunc = [] (float factor, int size) { return (int) (factor * (float) size); };

    const int m = trunc (0.03f, h);
    const int iw = juce::jmax (w - 2 * m, 0), ih = juce::jmax (h - 2 * m, 0);

    const int u = trunc (0.1f, ih), b8 = trunc (0.08f, ih), b5 = juce::jmin (trunc (0.05f, ih), ih);

    yearLabel.setBounds (m, m + ih - b5, iw, b5);
    int r = ih - b5;

    const int g = juce::jmin (u, r);
    r -= g;

    const int n = juce::jmin (3 * u, r);
    r -= n;
    nameLabel.setBounds (m, m + g + u / 2, iw, n);

    const int v = juce::jmin (b8, r);
    r -= v;
    versionLabel.setBounds (m, nameLabel.getY() + n - u / 3, iw, v);

    const int k = juce::jmin (u / 3, r);
    r -= k;
    const int l = juce::jmin (b8, r);
    const juce::Rectangle<int> band (m, versionLabel.getY() + v + k, iw, l);

    // The label font depends on the label's height, so the label takes the band first and the
    // text is measured at the size it is drawn at. Narrowed to its text, the label takes only
    // clicks on the domain itself; it never reaches beyond the band.
    linkLabel.setBounds (band);
    const auto font = linkLabel.getLookAndFeel().getLabelFont (linkLabel);
    const int t = juce::jlimit (0, iw, (int) std::ceil (font.getStringWidthFloat (linkLabel.getText())));
    linkLabel.setBounds (m + (iw - t) / 2, band.getY(), t, l);
}

void AboutComponent::colourChanged()
{
    auto* look = dynamic_cast<VornLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    backgroundColour = look->backgroundColour;
    nameLabel.setColour (juce::Label::textColourId, findColour (juce::Slider::thumbColourId));

    const auto subdued = backgroundColour.contrasting (0.75f);
    versionLabel.setColour (juce::Label::textColourId, subdued);
    yearLabel.setColour (juce::Label::textColourId, subdued);
    repaint();
}
} // namespace bv::Vorn
