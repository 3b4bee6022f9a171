#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace bv::pluginCore
{
/** A component of type T that does not react to right-button clicks, nor to clicks made with
    control, alt and command held together (the host's own shortcuts). Only the component's own
    handling is filtered: mouse listeners registered on it still see every event. The drag and the
    release that belong to an ignored press are ignored too, so that a right-drag cannot make a
    button look pressed or release a press it never saw. */
template <typename T>
class ComponentIgnoringRightButton : public T
{
public:
    using T::T;

    ~ComponentIgnoringRightButton() override = default;

    static bool isIgnoredClick (const juce::ModifierKeys& mods) noexcept
    {
        const auto all = juce::ModifierKeys::ctrlAltCommandModifiers;
        return (mods.getRawFlags() & all) == all
            || (mods.getRawFlags() & juce::ModifierKeys::popupMenuClickModifier) != 0;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        pressIgnored = isIgnoredClick (e.mods);

        if (pressIgnored)
            showIgnoredPressAsUnpressed();
        else
            T::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        const auto ignore = pressIgnored || isIgnoredClick (e.mods);
        pressIgnored = false;

        if (ignore)
            showIgnoredPressAsUnpressed();
        else
            T::mouseUp (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! isIgnoredClick (e.mods))
            T::mouseDoubleClick (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! (pressIgnored || isIgnoredClick (e.mods)))
            T::mouseDrag (e);
    }

protected:
    /** Whether the press under way was ignored. */
    bool pressIgnored = false;

private:
    // A press gives a button the keyboard focus before it reaches mouseDown, and the button then
    // draws itself pressed; an ignored press must not look like one.
    void showIgnoredPressAsUnpressed()
    {
        if constexpr (std::is_base_of_v<juce::Button, T>)
            this->setState (this->isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }
};
} // namespace bv::pluginCore
