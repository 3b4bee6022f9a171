// The click filters of the controls name the framework's modifiers instead of numeric masks: the
// masks are the macOS values, and on Linux the same numbers mean other keys. This table holds what
// the named modifiers mean here, and where the masks would go wrong.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using Keys = juce::ModifierKeys;

// What a control does with a click: ignored when ctrl, alt and command are all held (a host's own
// shortcut) or when the click asks for a popup menu.
bool ignoredByNamedModifiers (Keys keys)
{
    return keys.testFlags (Keys::popupMenuClickModifier)
        || (keys.getRawFlags() & Keys::ctrlAltCommandModifiers) == Keys::ctrlAltCommandModifiers;
}

bool ignoredByMacMasks (Keys keys)
{
    return (keys.getRawFlags() & 34) != 0 || (keys.getRawFlags() & 14) == 14;
}

struct Click
{
    const char* name;
    int flags;
    bool ignored;        // with the named modifiers, on Linux
    bool ignoredByMasks; // what the macOS masks would do with the same event on Linux
};

constexpr int left = Keys::leftButtonModifier;

const Click clicks[] = {
    { "left", left, false, false },
    { "right", Keys::rightButtonModifier, true, true },
    { "ctrl+left", left | Keys::ctrlModifier, false, true },  // a plain ctrl-click is no popup here
    { "alt+left", left | Keys::altModifier, false, false },
    { "shift+left", left | Keys::shiftModifier, false, false },
    { "ctrl+alt+left", left | Keys::ctrlModifier | Keys::altModifier, true, true },
    { "ctrl+alt+shift+left", left | Keys::ctrlModifier | Keys::altModifier | Keys::shiftModifier, true, true },
    { "middle", Keys::middleButtonModifier, false, false },
};
} // namespace

TEST (LinuxModifierKeys, NamedModifiersHaveTheirLinuxMeaning)
{
    EXPECT_EQ ((int) Keys::commandModifier, (int) Keys::ctrlModifier);
    EXPECT_EQ ((int) Keys::popupMenuClickModifier, (int) Keys::rightButtonModifier);
    EXPECT_EQ ((int) Keys::ctrlAltCommandModifiers, Keys::ctrlModifier | Keys::altModifier);
}

TEST (LinuxModifierKeys, ClickTable)
{
    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.name);
        EXPECT_EQ (ignoredByNamedModifiers (Keys (click.flags)), click.ignored);
        EXPECT_EQ (ignoredByMacMasks (Keys (click.flags)), click.ignoredByMasks);
    }
}
