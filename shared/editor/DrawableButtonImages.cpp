/*
 * Builds four filled drawables from two path-and-colour pairs and hands them to a drawable button
 * as its state images.
 */
#include "shared/editor/DrawableButtonImages.h"

namespace bv::pluginCore
{
namespace
{
    juce::DrawablePath filled (const juce::Path& path, juce::Colour colour)
    {
        juce::DrawablePath image;
        image.setPath (path);
        image.setFill (colour);
        return image;
    }
} // namespace

void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& pathA, juce::Colour colourA,
                              const juce::Path& pathB, juce::Colour colourB,
                              juce::Colour colourC, juce::Colour colourD)
{
    const auto normal = filled (pathA, colourA);
    const auto over = filled (pathA, colourC);
    const auto down = filled (pathB, colourB);
    const auto overOn = filled (pathB, colourD);

    // setImages copies the drawables.
    button.setImages (&normal, &over, &down, nullptr, &down, &overOn, nullptr, nullptr);
}
} // namespace bv::pluginCore
