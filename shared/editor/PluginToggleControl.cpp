#include "shared/editor/PluginToggleControl.h"

#include "shared/editor/KeepFromKeyboardFocus.h"
#include "shared/processor/PluginProcessor.h"

namespace bv::pluginCore
{
PluginToggleControl::PluginToggleControl (PluginProcessor& processor, const juce::String& parameterIdToUse,
                                          juce::Button* buttonToOwn, const juce::String& offTooltip,
                                          const juce::String& onTooltip)
    : parameterId (parameterIdToUse), tooltipWhenOff (offTooltip), tooltipWhenOn (onTooltip), button (buttonToOwn)
{
    jassert (button != nullptr);

    button->addListener (this);
    button->setTriggeredOnMouseDown (true);
    button->setClickingTogglesState (true);
    keepFromKeyboardFocus (*button);
    addAndMakeVisible (*button);

    // Sets the button from the parameter at once; a state that changes then sets the tooltip too.
    attachment = std::make_unique<LockFreeButtonAttachment> (processor.parameters, parameterId, *button);

    // A button that already had the parameter's state sent no message: give it its tooltip here.
    buttonStateChanged (button.get());
}

PluginToggleControl::~PluginToggleControl()
{
    button->removeListener (this);
    attachment.reset();
}

void PluginToggleControl::resized() { button->setBounds (getLocalBounds()); }

void PluginToggleControl::buttonClicked (juce::Button*) {}

void PluginToggleControl::buttonStateChanged (juce::Button* changed)
{
    if (changed != nullptr)
        changed->setTooltip (changed->getToggleState() ? tooltipWhenOn : tooltipWhenOff);
}
} // namespace bv::pluginCore
