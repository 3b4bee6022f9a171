#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** The largest size within a constrainer's limits and at its fixed aspect ratio that fits inside
    the given width and height; the smallest allowed size when the given one is smaller still.

    The plug-in format wrappers size the editor with it wherever the host decides the size of the
    window the editor lives in: a constrained resize (ComponentBoundsConstrainer::checkBounds)
    chooses the side to keep by comparing the old and the new ratio, and the other side may then
    grow past that window. A size already at the ratio, as the constrainer rounds it, stays as it
    is. Without a constrainer the given size is the answer. */
juce::Rectangle<int> getLargestAllowedSizeWithin (const juce::ComponentBoundsConstrainer* constrainer, int width, int height);
} // namespace bv::pluginCore
