#include "LibraryIcons.h"

namespace bv::pluginCore
{
// Stand-in drawings until the embedded icon data is part of the build.
juce::Path LibraryIcons::chevron()
{
    juce::Path p;
    p.startNewSubPath (0.30f, 0.10f);
    p.lineTo (0.75f, 0.50f);
    p.lineTo (0.30f, 0.90f);
    p.lineTo (0.22f, 0.82f);
    p.lineTo (0.58f, 0.50f);
    p.lineTo (0.22f, 0.18f);
    p.closeSubPath();
    return p;
}

juce::Path LibraryIcons::wordmark()
{
    juce::Path p;
    p.addRoundedRectangle (0.0f, 0.0f, 4.0f, 1.0f, 0.2f);
    return p;
}

juce::Path LibraryIcons::undoArrow()
{
    juce::Path p;
    p.addArrow ({ 1.0f, 0.5f, 0.0f, 0.5f }, 0.2f, 0.6f, 0.4f);
    return p;
}

juce::Path LibraryIcons::redoArrow()
{
    auto p = undoArrow();
    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f));
    return p;
}
} // namespace bv::pluginCore
