/*
 * Shows the tooltip of the control under the mouse in a fixed strip. A 40 ms timer takes the main
 * mouse source's component and asks tipOf for its tip. tipOf gives one only for this editor's own
 * controls, only while the host is in front, and only when the control is not behind a modal
 * component. Only a change in tip or component rebuilds the attributed text. That text alternates
 * between normal and emphasised runs at each "**" and falls back to defaultText.
 */
#include "shared/editor/TooltipDisplayComponent.h"

#include "shared/platform/HostForeground.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace bv::pluginCore
{
TooltipDisplayComponent::TooltipDisplayComponent()
{
    attributedText.setJustification (juce::Justification::centredLeft);
    attributedText.setWordWrap (juce::AttributedString::byWord);
    attributedText.setLineSpacing (0.0f);

    colourChanged();
    // Polling rather than the framework's tooltip window shows a tip with no hover delay.
    startTimer (40);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

const juce::Component* TooltipDisplayComponent::editorScope() const
{
    const juce::Component* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    // Outside an editor, the whole window counts as the scope.
    return editor != nullptr ? editor : getTopLevelComponent();
}

juce::String TooltipDisplayComponent::tipOf (juce::Component* c) const
{
    // Several editors of the plug-in may be open at once, in one process: each line speaks only
    // for the controls of its own editor.
    const auto* editor = editorScope();

    if (c == nullptr || ! (c == editor || editor->isParentOf (c)) || ! platform::HostForeground::isHostInFront (editor))
        return {};

    auto* client = dynamic_cast<juce::TooltipClient*> (c);

    // A control behind an open modal dialog shows no tip.
    if (client == nullptr || c->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

void TooltipDisplayComponent::timerCallback()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Touch input has no hover, so it shows no tip.
    auto* c = source.isTouch() ? nullptr : source.getComponentUnderMouse();
    const auto tip = tipOf (c);

    if (tip == lastTip && c == lastComponent)
        return;

    lastComponent = c;
    lastTip = tip;

    if (tip.isEmpty())
    {
        // An empty tip rebuilds only once, when a shown tip goes away.
        if (currentTip.isNotEmpty())
        {
            currentTip.clear();
            rebuildText();
        }
    }
    else
    {
        currentTip = tip;
        rebuildText();
    }
}

void TooltipDisplayComponent::rebuildText()
{
    attributedText.clear();

    if (currentTip.isEmpty())
    {
        attributedText.append (defaultText, textFont, findColour (defaultTextColourId));
        repaint();
        return;
    }

    const auto normal = findColour (textColourId);
    const auto emphasised = findColour (emphasisedTextColourId);
    const juce::String mark ("**");

    auto rest = currentTip;
    bool emphasis = false;

    // For "a **b** c" the runs are "a " normal, "b" emphasised and " c" normal. For "a **b" both
    // "a " and "b" are normal.
    while (rest.contains (mark))
    {
        const auto at = rest.indexOf (mark);
        attributedText.append (rest.substring (0, at), emphasis ? emphasisFont : textFont, emphasis ? emphasised : normal);
        rest = rest.substring (at + mark.length());
        emphasis = ! emphasis;
    }

    // Text after the last mark is never emphasised, even after an unclosed mark.
    if (rest.isNotEmpty())
        attributedText.append (rest, textFont, normal);

    repaint();
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    const int w = getWidth(), h = getHeight();
    // The left margin is a third of the height, capped by the width; for example h = 30 and w =
    // 200 give m = 10.
    const int m = juce::jmin (h / 3, w);
    attributedText.draw (g, juce::Rectangle<float> ((float) m, 0.0f, (float) (w - m), (float) h));
}

void TooltipDisplayComponent::resized()
{
    const float height = 0.5f * (float) getHeight();
    textFont.setHeight (height);
    emphasisFont.setHeight (height);
    // The runs already in attributedText keep the old font size, so the text is laid out again.
    rebuildText();
}

void TooltipDisplayComponent::colourChanged()
{
    // Opaque only when the background is fully opaque, so a translucent strip lets its parent
    // paint behind it.
    setOpaque (findColour (backgroundColourId).getAlpha() == 0xff);
}
} // namespace bv::pluginCore
