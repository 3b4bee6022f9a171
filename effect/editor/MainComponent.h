#pragma once

#include "effect/editor/LabelledSlider.h"

#include "shared/editor/AnimatedTextButton.h"
#include "shared/editor/PluginSliderControl.h"
#include "shared/editor/PluginToggleControl.h"
#include "shared/editor/TabAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>

namespace bv::Vorn
{
class VornAudioProcessor;

/** The panel between the editor's header and footer: the six sections (Mod, Space, Noise, Low Cut,
    High Cut, Drive), each with a knob whose caption is covered by a clickable title that switches
    the section, and at the right the dry and wet faders with their switches and the lock that keeps
    them across preset and state loads.

    Everything is laid out in proportion to the panel's size. Changes of the switch and noise-mode
    parameters, which may arrive on any thread, only raise atomic flags; a 40 ms message-thread
    timer turns them into title texts, dimmed sections, disabled faders and the visible noise
    sub-controls. */
class MainComponent : public juce::Component,
                      private juce::Timer,
                      private juce::AudioProcessorParameter::Listener
{
public:
    explicit MainComponent (VornAudioProcessor& p);
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    /** The 40 ms refresh. Public so that its effect can be observed without waiting for the clock. */
    void timerCallback() override;

    /** Builds (or builds anew) the section titles, the dry and wet switches, the lock, the noise
        mode and type selectors and the envelope switch, and adds them in front of the sliders. */
    void rebuildAndAddToggleButtons();

    /** A text button that switches a section, drawn as a label in the thumb colour (half opacity
        while the section is off), bound to the section's parameter. The caller owns it. */
    pluginCore::PluginToggleControl* createSectionTitleToggle (const juce::String& name, const juce::String& parameterId,
                                                               const juce::String& tooltipWhenOff,
                                                               const juce::String& tooltipWhenOn);

    /** Gives an icon button filled copies of a path for its normal, hover and pressed looks, off and on. */
    void setIconButtonImages (juce::DrawableButton* button, const juce::Path& offPath, juce::Colour offColour,
                              const juce::Path& onPath, juce::Colour onColour, juce::Colour overColour,
                              juce::Colour overOnColour);

    /** Shows a section's knob or slider as active, or dims it (it stays operable). */
    void setSectionControlActive (juce::Component& control, bool active);

    VornAudioProcessor& processor;

    std::unique_ptr<pluginCore::PluginToggleControl> modTitle;
    pluginCore::PluginSliderControl modDepthKnob;
    LabelledSlider modSpeedSlider;
    LabelledSlider modWaveSlider;

    std::unique_ptr<pluginCore::PluginToggleControl> spaceTitle;
    pluginCore::PluginSliderControl spaceMixKnob;
    LabelledSlider spaceSizeSlider;
    LabelledSlider spaceWidthSlider;

    std::unique_ptr<pluginCore::PluginToggleControl> noiseTitle;
    std::unique_ptr<juce::DrawableButton> vinylNoiseButton;
    std::unique_ptr<juce::DrawableButton> tapeNoiseButton;
    std::unique_ptr<juce::DrawableButton> cracklingNoiseButton;
    std::unique_ptr<pluginCore::TabAttachment> noiseModeAttachment;
    std::unique_ptr<pluginCore::AnimatedTextButton> vinylTypeAButton, vinylTypeBButton;
    std::unique_ptr<pluginCore::TabAttachment> vinylTypeAttachment;
    std::unique_ptr<pluginCore::AnimatedTextButton> tapeTypeAButton, tapeTypeBButton;
    std::unique_ptr<pluginCore::TabAttachment> tapeTypeAttachment;
    pluginCore::PluginSliderControl noiseGainKnob;
    LabelledSlider noiseDensitySlider;
    LabelledSlider noiseFilterSlider;
    std::unique_ptr<pluginCore::PluginToggleControl> noiseEnvelopeToggle;

    std::unique_ptr<pluginCore::PluginToggleControl> lowCutTitle;
    pluginCore::PluginSliderControl lowCutKnob;
    std::unique_ptr<pluginCore::PluginToggleControl> hiCutTitle;
    pluginCore::PluginSliderControl hiCutKnob;
    std::unique_ptr<pluginCore::PluginToggleControl> driveTitle;
    pluginCore::PluginSliderControl driveKnob;

    pluginCore::PluginSliderControl dryFader, wetFader;
    std::unique_ptr<pluginCore::PluginToggleControl> dryToggle, wetToggle;
    std::unique_ptr<juce::DrawableButton> dryWetLockButton;

    /** The panel's fill: the product look's background once the panel has that look. */
    juce::Colour backgroundColour { 0xff555555 };

    juce::AudioProcessorParameter* dryEnabledParameter = nullptr;
    juce::AudioProcessorParameter* wetEnabledParameter = nullptr;
    juce::AudioProcessorParameter* modEnabledParameter = nullptr;
    juce::AudioProcessorParameter* noiseEnabledParameter = nullptr;
    juce::AudioProcessorParameter* spaceEnabledParameter = nullptr;
    juce::AudioProcessorParameter* driveEnabledParameter = nullptr;
    juce::AudioProcessorParameter* lowCutEnabledParameter = nullptr;
    juce::AudioProcessorParameter* hiCutEnabledParameter = nullptr;
    juce::AudioProcessorParameter* noiseModeParameter = nullptr;

    /** Set from any thread: the switch-dependent looks must be recomputed. */
    std::atomic<bool> needsStateRefresh { true };
    /** Set from any thread: which noise sub-controls show must be recomputed. */
    std::atomic<bool> needsNoiseModeRefresh { true };

private:
    /** Any thread, the audio thread included: raises the two flags and does nothing else. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    std::array<juce::AudioProcessorParameter*, 9> watchedParameters() const;
    void refreshSwitchStates();
    void refreshNoiseMode();
    void refreshSection (juce::AudioProcessorParameter* enabled, pluginCore::PluginToggleControl* title,
                         const juce::String& name, std::initializer_list<juce::Component*> controls);
    int currentNoiseMode() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
} // namespace bv::Vorn
