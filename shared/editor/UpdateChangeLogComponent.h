#pragma once

#include "shared/editor/DisplayTextComponent.h"

#include <functional>

namespace bv::pluginCore
{
/** The overlay that tells the user a new version exists: it covers the whole editor, dims it, and
    shows a centred panel with a title, the change log and two buttons, one that opens the product
    page in the web browser and one that closes the overlay. The editor keeps it as a hidden child
    and shows it when a change log arrives. */
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C89320, ///< panel fill, and the base of the text box colours
        textColourId = 0x0C89321,
    };

    UpdateChangeLogComponent();

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** The panel's area: `panelProportions` of the component's size, each truncated. */
    juce::Rectangle<int> getPanelBounds() const;

    std::function<void()> onProceedToDownloadPage;
    std::function<void()> onClose;
    juce::Rectangle<float> panelProportions { 0.15f, 0.15f, 0.7f, 0.7f };
    juce::Label titleLabel;
    juce::TextButton proceedButton;
    juce::TextButton closeButton;
    DisplayTextComponent displayText;
    juce::URL downloadUrl;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};
} // namespace bv::pluginCore
