/*
 * Constructs the animated text button: the text goes to the wrapped juce::TextButton, then
 * keepFromKeyboardFocus is applied to it.
 */
#include "shared/editor/AnimatedTextButton.h"

#include "shared/editor/KeepFromKeyboardFocus.h"

namespace bv::pluginCore
{
AnimatedTextButton::AnimatedTextButton (const juce::String& buttonText)
    : AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>> (buttonText)
{
    keepFromKeyboardFocus (*this);
}

AnimatedTextButton::~AnimatedTextButton() = default;
} // namespace bv::pluginCore
