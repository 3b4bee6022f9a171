#pragma once

#include "effect/editor/SharedVornLookAndFeel.h"
#include "shared/editor/PluginEditor.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"

namespace bv::Vorn
{
class VornAudioProcessor;

/** Vorn's editor window on the library's editor base: its size rules (200 x 200 up to
    10000 x 10000 at a width-to-height ratio of 2.3), the header with the presets bar (15 % of the
    height) and the footer with the tooltip line (8 %) around the framework's generic parameter
    controls, all drawn in Vorn's look, until the product's own panels take their place. */
class VornAudioProcessorEditor : public pluginCore::PluginEditor
{
public:
    explicit VornAudioProcessorEditor (VornAudioProcessor& processor);
    ~VornAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    SizeLimits getSizeLimits() override;
    double getFixedAspectRatio() override;

    /** Vorn's look, shared by every open editor and made the default before any control exists,
        so the editor and everything in it draw with it. */
    juce::SharedResourcePointer<SharedVornLookAndFeel> editorLookAndFeel;
    VornAudioProcessor& audioProcessor;
    juce::GenericAudioProcessorEditor parameterControls;
    pluginCore::PluginFooterComponent footer;
    pluginCore::PluginHeaderComponent header;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessorEditor)
};
} // namespace bv::Vorn
