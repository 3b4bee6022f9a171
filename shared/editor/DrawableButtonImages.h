#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** Gives an icon button its state images from two paths and four colours: path A in colour A when
    idle and in colour C under the mouse; path B in colour B while pressed and when toggled on, in
    colour D under the mouse while on. No image for disabled states or for pressed while on. */
void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& pathA, juce::Colour colourA,
                              const juce::Path& pathB, juce::Colour colourB,
                              juce::Colour colourC, juce::Colour colourD);
} // namespace bv::pluginCore
