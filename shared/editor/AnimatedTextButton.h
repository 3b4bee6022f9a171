#pragma once

#include "shared/editor/AnimatedComponent.h"
#include "shared/editor/ComponentIgnoringRightButton.h"

namespace bv::pluginCore
{
/** A text button with a hover animator that ignores right-button and host-modifier clicks. */
class AnimatedTextButton : public AnimatedComponent<ComponentIgnoringRightButton<juce::TextButton>>
{
public:
    explicit AnimatedTextButton (const juce::String& buttonText);
    ~AnimatedTextButton() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedTextButton)
};
} // namespace bv::pluginCore
