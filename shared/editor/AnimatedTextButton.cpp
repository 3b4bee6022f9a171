#include "shared/editor/AnimatedTextButton.h"

namespace bv::pluginCore
{
AnimatedTextButton::AnimatedTextButton (const juce::String& buttonText)
    : AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>> (buttonText)
{
}

AnimatedTextButton::~AnimatedTextButton() = default;
} // namespace bv::pluginCore
