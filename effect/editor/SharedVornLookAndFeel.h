#pragma once

#include "effect/editor/VornLookAndFeel.h"

namespace bv::Vorn
{
/** The one Vorn look of the process, made the framework's default look-and-feel while it exists,
    so every component without a look of its own draws with it. Hold it only through a
    juce::SharedResourcePointer: the first open editor creates it, the last one to close destroys
    it. Message thread only. */
class SharedVornLookAndFeel
{
public:
    SharedVornLookAndFeel();
    ~SharedVornLookAndFeel();

    VornLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedVornLookAndFeel)
};
} // namespace bv::Vorn
