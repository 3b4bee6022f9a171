/*
 * Turns off both ways a control can gain focus: wanting it, and taking it on a click.
 */
#include "shared/editor/KeepFromKeyboardFocus.h"

namespace bv::pluginCore
{
void keepFromKeyboardFocus (juce::Component& control)
{
    control.setWantsKeyboardFocus (false);
    control.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace bv::pluginCore
