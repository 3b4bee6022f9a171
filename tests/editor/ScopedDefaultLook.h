#pragma once

#include "shared/editor/LookAndFeel.h"

namespace vorn::test
{
/** A look-and-feel made the default one while it lives, so every component built inside the scope
    draws with it from the start, as in the editor. Declare it before the components of a test, so
    they go first. */
template <typename Look>
struct ScopedDefaultLook
{
    ScopedDefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (&lf); }
    ~ScopedDefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Look lf;
};

/** The library's own look, for the components the library draws without the product's. */
using ScopedLibraryLook = ScopedDefaultLook<bv::pluginCore::LookAndFeel>;
} // namespace vorn::test
