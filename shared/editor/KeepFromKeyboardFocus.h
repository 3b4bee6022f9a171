#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace bv::pluginCore
{
/** Makes a control of the editor answer the mouse only: it never takes the keyboard focus, neither
    from a click nor from the focus moving on. The framework's buttons want the focus, and one that
    has it clicks itself on Return; nothing on the editor shows which one that is, so the key would
    change a parameter through a control the user cannot see as focused. A click on such a control
    leaves the keyboard focus where it was. Message thread. */
void keepFromKeyboardFocus (juce::Component& control);
} // namespace bv::pluginCore
