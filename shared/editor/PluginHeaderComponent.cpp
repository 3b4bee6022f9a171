/*
 * Builds and lays out the editor's top strip. The constructor wires undo and redo to an optional
 * undo manager and both icons to onIconClicked. resized places the logo, wordmark and presets bar
 * as fractions of the strip, and timerCallback shows the preset arrows only while the mouse is
 * over the strip and the bar is enabled. Icon colours follow the background through colourChanged.
 */
#include "shared/editor/PluginHeaderComponent.h"

#include "shared/editor/DrawableButtonImages.h"
#include "shared/editor/KeepFromKeyboardFocus.h"
#include "shared/editor/LibraryIcons.h"

namespace bv::pluginCore
{
PluginHeaderComponent::PluginHeaderComponent (PresetsManager& presetsManager, juce::UndoManager* undo)
    : presetsBar (presetsManager),
      undoManager (undo)
{
    setOpaque (true);
    addAndMakeVisible (presetsBar);

    // A null undo manager leaves both buttons without effect.
    undoButton.onClick = [this]
    {
        if (undoManager != nullptr)
            undoManager->undo();
    };

    redoButton.onClick = [this]
    {
        if (undoManager != nullptr)
            undoManager->redo();
    };

    // The callback is read at click time, so an onIconClicked set after construction still takes
    // effect.
    const auto iconClicked = [this]
    {
        if (onIconClicked)
            onIconClicked();
    };

    logoButton.onClick = iconClicked;
    rightIconButton.onClick = iconClicked;

    for (auto* b : { &undoButton, &redoButton, &rightIconButton, &logoButton })
    {
        // All four act on press rather than release and never take keyboard focus.
        b->setTriggeredOnMouseDown (true);
        keepFromKeyboardFocus (*b);
        addAndMakeVisible (b);
    }

    updateButtonImages();
}

PluginHeaderComponent::~PluginHeaderComponent()
{
    // Ticks stop before the members go, since timerCallback touches the presets bar's arrows.
    stopTimer();
}

void PluginHeaderComponent::updateButtonImages()
{
    // Three contrasts of the background, each drawn with the same path for the button's different
    // states.
    const auto b = findColour (backgroundColourId);
    const auto c1 = b.contrasting (0.8f);
    const auto c2 = b.contrasting (0.75f);
    const auto c3 = b.contrasting (0.65f);

    const std::pair<juce::DrawableButton*, juce::Path> icons[] = {
        { &rightIconButton, LibraryIcons::wordmark() },
        { &undoButton, LibraryIcons::undoArrow() },
        { &redoButton, LibraryIcons::redoArrow() },
    };

    for (const auto& [button, path] : icons)
        setDrawableButtonImages (*button, path, c1, path, c2, c3, c3);
}

void PluginHeaderComponent::colourChanged()
{
    updateButtonImages();
}

void PluginHeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginHeaderComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto trunc = [] (float factor, int size) { return (int) (factor * (float) size); };

    // With a 1000 by 100 strip: mx = 30, my = 10 and an inner area of 940 by 80. a = 188, so the
    // logo is 131 wide at x = 30 and the wordmark 188 wide at x = 782.
    const int mx = trunc (0.03f, w), my = trunc (0.1f, h);
    const int iw = juce::jmax (w - 2 * mx, 0), ih = juce::jmax (h - 2 * my, 0);

    const int a = trunc (0.2f, iw);
    const int lw = juce::jmin (iw, trunc (0.7f, a));
    logoButton.setBounds (mx, my, lw, ih);

    const int rw = juce::jmin (iw - lw, a);
    rightIconButton.setBounds (mx + iw - rw, my, rw, ih);

    // Same strip: bx = 200 and by = 15 give 600 by 70, and cx = 138, cy = 7 put the bar at (338,
    // 22, 324, 56).
    const int bx = trunc (0.2f, w), by = trunc (0.15f, h);
    const int bw = juce::jmax (w - 2 * bx, 0), bh = juce::jmax (h - 2 * by, 0);
    const int cx = trunc (0.23f, bw), cy = trunc (0.1f, bh);
    presetsBar.setBounds (bx + cx, by + cy, juce::jmax (bw - 2 * cx, 0), juce::jmax (bh - 2 * cy, 0));
}

void PluginHeaderComponent::timerCallback()
{
    // isEnabled() is false when the bar or any of its parents is disabled.
    const bool show = isMouseOver (true) && presetsBar.isEnabled();

    // Visibility is set only when it differs, so steady ticks change nothing.
    for (auto* arrow : { &presetsBar.previousButton, &presetsBar.nextButton })
        if (arrow->isVisible() != show)
            arrow->setVisible (show);
}
} // namespace bv::pluginCore
