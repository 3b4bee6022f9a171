#pragma once

#include "shared/editor/PresetsBar.h"

namespace bv::pluginCore
{
/** The strip at the top of the editor: the product logo at the left, the presets bar in the
    middle and the maker's wordmark at the right; logo and wordmark call onIconClicked. The undo
    and redo buttons are children without bounds, so they take no space. Message thread only. */
class PluginHeaderComponent : public juce::Component,
                              public juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0C324433
    };

    PluginHeaderComponent (PresetsManager& presetsManager, juce::UndoManager* undoManager);
    ~PluginHeaderComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void timerCallback() override;

    /** Recolours the wordmark, undo and redo icons from the background; the logo keeps the
        images the product gave it. */
    void updateButtonImages();

    /** Called by the logo and the wordmark; empty does nothing. */
    std::function<void()> onIconClicked;

    PresetsBar presetsBar;
    juce::DrawableButton undoButton { "undo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton redoButton { "redo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton rightIconButton { "wordmark", juce::DrawableButton::ImageFitted };
    juce::DrawableButton logoButton { "logo", juce::DrawableButton::ImageFitted };
    juce::UndoManager* undoManager = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderComponent)
};
} // namespace bv::pluginCore
