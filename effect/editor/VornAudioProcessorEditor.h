#pragma once

#include "effect/editor/AboutComponent.h"
#include "effect/editor/MainComponent.h"
#include "effect/editor/SharedVornLookAndFeel.h"
#include "shared/editor/PluginEditor.h"
#include "shared/editor/PluginFooterComponent.h"
#include "shared/editor/PluginHeaderComponent.h"

namespace bv::Vorn
{
class VornAudioProcessor;

/** Vorn's editor window on the library's editor base: the header with the logo, the presets bar
    and the wordmark (15 % of the height), the main panel with the six sections and the output
    column, the footer with the tooltip line (8 %), and the About overlay over all of it, shown by
    the logo and the wordmark. Its size runs from 200 x 200 to 10000 x 10000 pixels at a
    width-to-height ratio of 2.3. Message thread only. */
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
    MainComponent mainComponent;
    pluginCore::PluginFooterComponent footer;
    pluginCore::PluginHeaderComponent header;
    AboutComponent aboutOverlay;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornAudioProcessorEditor)
};
} // namespace bv::Vorn
