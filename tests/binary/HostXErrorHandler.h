#pragma once

#include <juce_core/juce_core.h>

namespace vorn::test
{
/** The host's X error handler, as GTK's behaves in a host such as Ardour: an error on a connection
    that is not the host's own ends the process at once (with a line on the standard error saying
    which), and so does one on its own connection that it did not ask for. The host's own
    connections are the one this object opens, to act behind the back of every framework copy, and
    the connection of the test's framework, which plays the host's window toolkit; the errors of the
    latter are its own business, and let pass.

    Installed on top of whatever handler there is when it is made; it stays installed, since Xlib
    cannot take out a handler that others have chained behind. Message thread; one at a time. */
class HostXErrorHandler
{
public:
    HostXErrorHandler();
    ~HostXErrorHandler();

    /** Whether the connection could be opened. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Destroys a window (and the windows inside it) made over another connection. */
    void destroyWindow (juce::uint64 window);

    /** Makes a request about a window that does not exist, as the host would by mistake, expecting
        the error: whether the handler heard of it, and only of it. */
    bool ownErrorReachesTheHandler();

    /** Installs a handler on top that passes every error on to the one it replaced, as another
        maker's plug-in would; it stays. */
    void installAnotherPlugInsHandler();

    /** Whether the process's handler is this one. */
    bool isInstalled();

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HostXErrorHandler)
};
} // namespace vorn::test
