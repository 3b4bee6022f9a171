/*
 * Keeps a row of buttons and one choice parameter in step in both directions. The parameter
 * reaches the buttons through the lock-free attachment's callback, which switches on the button at
 * the rounded index. A click on a button sets the parameter to that button's index as one complete
 * gesture. The buttons are grouped, hooked up and tagged before the first update is sent.
 */
#include "shared/editor/TabAttachment.h"

#include <cmath>

namespace bv::pluginCore
{
TabAttachment::TabAttachment (juce::RangedAudioParameter& parameter, const juce::Array<juce::Button*>& buttonsToUse)
    : parameterChangedCallback ([this] (float value)
      {
          // Halves go to the even neighbour.
          const auto index = (int) std::nearbyint (value);

          // An index outside the list, or a null slot, leaves the buttons as they are.
          if (index >= 0 && index < buttons.size())
              if (auto* button = buttons.getUnchecked (index))
                  button->setToggleState (true, juce::dontSendNotification);
      }),
      attachment (parameter, parameterChangedCallback, nullptr),
      buttons (buttonsToUse)
{
    // One group number per parameter, so rows for different parameters do not switch each other
    // off unless their hashes collide.
    const auto group = radioGroupFor (parameter.paramID);

    for (auto* button : buttons)
    {
        if (button == nullptr)
            continue;

        button->addListener (this);
        button->setRadioGroupId (group);
        button->setClickingTogglesState (true);
        button->setComponentID (parameter.paramID);
    }

    // Sent last so that the callback finds every button grouped and listened to.
    attachment.sendInitialUpdate();
}

TabAttachment::~TabAttachment()
{
    for (auto* button : buttons)
        if (button != nullptr)
            button->removeListener (this);
}

int TabAttachment::radioGroupFor (const juce::String& parameterId)
{
    return (int) ((juce::uint32) parameterId.hashCode() % 65535u);
}

void TabAttachment::applyPendingChange() { attachment.applyPendingChange(); }

void TabAttachment::buttonClicked (juce::Button* button)
{
    // Only a button that is on after the click sets the parameter.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto index = buttons.indexOf (button);

    // A button not in the list gives -1 and changes nothing.
    if (index >= 0)
        attachment.setValueAsCompleteGesture ((float) index);
}
} // namespace bv::pluginCore
