#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace bv::platform
{
/** Hands a web address or one of our own folders to the desktop (xdg-open on Linux).

    The program runs with the address or path as its one and only argument, never through a shell,
    in a session of its own and without any of the host's open files beyond stdin, stdout and
    stderr. The child is reaped in the background, so launching never leaves a zombie behind and
    never blocks the caller while a browser starts. A missing xdg-open makes the call fail quietly.

    Message thread or any other thread; the calls do not block on the launched program. */
class DesktopLauncher
{
public:
    /** Opens an http or https address in the default browser. Other schemes, addresses without a
        host and addresses holding blanks or control characters are refused.
        @returns whether the program was started */
    static bool openWebAddress (const juce::URL& address);

    /** Shows a folder of our own in the file manager: an existing folder inside the "Belvik"
        folder of the user's or the system's data folder (links resolved first).
        @returns whether the program was started */
    static bool revealFolder (const juce::File& folder);

    /** Whether an address would be accepted by openWebAddress. */
    static bool isAcceptedWebAddress (const juce::URL& address);

    /** Whether a folder would be accepted by revealFolder. */
    static bool isAcceptedFolder (const juce::File& folder);

    using Runner = std::function<bool (const juce::String& argument)>;

    /** Replaces what the launcher runs while it exists: the checks still apply, and the runner gets
        the one argument the program would have got. Overrides nest; for tests. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (Runner runner);
        ~ScopedOverride();

        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        Runner runner;
        ScopedOverride* previous = nullptr;

        friend class DesktopLauncher;
    };

private:
    static bool run (const juce::String& argument);
    static bool spawnOpener (const juce::String& argument);
};
} // namespace bv::platform
