#pragma once

#include "shared/editor/LookAndFeel.h"

namespace bv::pluginCore
{
/** The library's look-and-feel, once per process, made the framework's default while it exists.
    Reach it only through a juce::SharedResourcePointer: the first editor of the process creates
    it, the last one to close destroys it. */
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel();
    ~SharedDefaultLookAndFeel();

    LookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedDefaultLookAndFeel)
};
} // namespace bv::pluginCore
