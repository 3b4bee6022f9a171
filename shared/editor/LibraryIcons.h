#pragma once

#include <juce_graphics/juce_graphics.h>

namespace bv::pluginCore
{
/** The icon drawings the library's own components use, read from the embedded path data. */
struct LibraryIcons
{
    /** A chevron pointing right. */
    static juce::Path chevron();
    /** The maker's wordmark. */
    static juce::Path wordmark();
    /** A curved arrow turning back to the left. */
    static juce::Path undoArrow();
    /** The undo arrow's mirror image. */
    static juce::Path redoArrow();
};
} // namespace bv::pluginCore
