#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
class PluginProcessor;
}

namespace bv::Vorn
{
/** The About screen: covers the whole editor with the product name, its version text, the year
    line with the maker's name and the maker's web domain. Any click hides it again; a click on the
    domain text itself also opens the maker's web address in the browser.

    The owner shows it with setVisible (true). Message thread only. */
class AboutComponent : public juce::Component
{
public:
    explicit AboutComponent (pluginCore::PluginProcessor& processor);
    ~AboutComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** The address the domain line shows and opens. */
    static juce::URL getMakerAddress();

    pluginCore::PluginProcessor& processor;
    juce::Colour backgroundColour { 0xff111111 };
    juce::Label nameLabel;
    juce::Label versionLabel;
    juce::Label yearLabel;
    juce::Label linkLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
} // namespace bv::Vorn
