#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::test
{
/** Sends key presses to the window that holds the keyboard focus, as the window system would:
    through the window's peer, which hands them to the focused component and on up to its parents
    and their key listeners (a button's shortcut among them). */
class KeyboardDriver
{
public:
    void press (const juce::KeyPress& key)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
        jassert (peer != nullptr);

        if (peer == nullptr)
            return;

        peer->handleKeyUpOrDown (true);
        peer->handleKeyPress (key);
        peer->handleKeyUpOrDown (false);
    }

    /** Types a text, one key per character. */
    void type (const juce::String& text)
    {
        for (const auto c : text)
            press (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }
};
} // namespace vorn::test
