#include "effect/editor/SharedVornLookAndFeel.h"

namespace bv::Vorn
{
SharedVornLookAndFeel::SharedVornLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

SharedVornLookAndFeel::~SharedVornLookAndFeel()
{
    // No component may find a destroyed look as the default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace bv::Vorn
