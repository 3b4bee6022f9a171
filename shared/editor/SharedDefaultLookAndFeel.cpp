#include "shared/editor/SharedDefaultLookAndFeel.h"

namespace bv::pluginCore
{
SharedDefaultLookAndFeel::SharedDefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

SharedDefaultLookAndFeel::~SharedDefaultLookAndFeel()
{
    // No component may go on drawing with a look-and-feel that is about to go.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace bv::pluginCore
