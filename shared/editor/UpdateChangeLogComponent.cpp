#include "shared/editor/UpdateChangeLogComponent.h"

#include "shared/platform/DesktopLauncher.h"

namespace bv::pluginCore
{
namespace
{
    int truncatedProduct (float proportion, int length)
    {
        return (int) (proportion * (float) length);
    }
} // namespace

UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel ({}, TRANS ("A new version is available") + ":"),
      proceedButton (TRANS ("proceed to download page")),
      closeButton (TRANS ("close"))
{
    setOpaque (false);
    setBufferedToImage (true);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    // The address is the product page compiled into the plug-in; it goes to the desktop layer,
    // which opens web addresses only, without a shell.
    proceedButton.onClick = [this]
    {
        if (! downloadUrl.isEmpty())
            platform::DesktopLauncher::openWebAddress (downloadUrl);

        if (onProceedToDownloadPage)
            onProceedToDownloadPage();
    };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (proceedButton);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (displayText);

    colourChanged();
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    colourChanged();
}

juce::Rectangle<int> UpdateChangeLogComponent::getPanelBounds() const
{
    return { truncatedProduct (panelProportions.getX(), getWidth()),
             truncatedProduct (panelProportions.getY(), getHeight()),
             truncatedProduct (panelProportions.getWidth(), getWidth()),
             truncatedProduct (panelProportions.getHeight(), getHeight()) };
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));

    const auto panel = getPanelBounds();
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (panel.toFloat(), (float) truncatedProduct (0.02f, panel.getHeight()));
}

void UpdateChangeLogComponent::resized()
{
    const auto panel = getPanelBounds();

    const auto margin = juce::jmin (truncatedProduct (0.08f, panel.getWidth()), truncatedProduct (0.08f, panel.getHeight()));
    const auto x0 = panel.getX() + margin;
    const auto y0 = panel.getY() + margin;
    const auto innerWidth = juce::jmax (panel.getWidth() - 2 * margin, 0);
    const auto innerHeight = juce::jmax (panel.getHeight() - 2 * margin, 0);

    const auto row = truncatedProduct (0.12f, innerHeight);
    const auto gap = row / 3;

    const auto titleHeight = juce::jmin (innerHeight, row);
    titleLabel.setBounds (x0, y0, innerWidth, titleHeight);

    auto spaceLeft = innerHeight - titleHeight;
    const auto firstGap = juce::jmin (spaceLeft, gap);
    spaceLeft -= firstGap;

    const auto buttonHeight = juce::jmin (spaceLeft, row);
    const auto buttonTop = y0 + innerHeight - buttonHeight;

    // A text button's font shrinks to what its current width holds, so its best width would
    // depend on the size it had before this layout (none at the first one, which left the texts
    // unreadably small). Each button is measured at the width it may take at most.
    closeButton.setSize (innerWidth, row);
    proceedButton.setSize (innerWidth, row);

    const auto closeWidth = juce::jmin (innerWidth, closeButton.getBestWidthForHeight (row));
    closeButton.setBounds (x0 + innerWidth - closeWidth, buttonTop, closeWidth, buttonHeight);

    // One row height of space separates the two buttons.
    const auto room = juce::jmax (innerWidth - closeWidth - row, 0);
    const auto proceedWidth = juce::jmin (room, proceedButton.getBestWidthForHeight (row));
    proceedButton.setBounds (x0 + room - proceedWidth, buttonTop, proceedWidth, buttonHeight);

    displayText.setTextFont (juce::Font (0.5f * (float) row));
    displayText.setBounds (x0, y0 + titleHeight + firstGap, innerWidth, juce::jmax (spaceLeft - buttonHeight - gap, 0));
}

void UpdateChangeLogComponent::colourChanged()
{
    const auto background = findColour (backgroundColourId);
    displayText.setColour (DisplayTextComponent::backgroundColourId, background.darker (0.1f));
    displayText.setColour (DisplayTextComponent::textColourId, background.contrasting (0.8f));
}
} // namespace bv::pluginCore
