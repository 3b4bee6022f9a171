#include "X11Access.h"

#include "X11ErrorFilter.h"

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace bv::platform
{
namespace
{
    // Read by the handler on whichever thread Xlib reports an error on (the host's, or the one
    // that reads our connection); written under the lock below.
    std::atomic<::Display*> ownConnection { nullptr };
    std::atomic<XErrorHandler> replacedHandler { nullptr };

    std::mutex attachmentLock;
    bool inProcessChain = false; // our handler was installed and has not been taken off since

    class Attachment;
    Attachment* attachment = nullptr; // the one for the open connection

   #if JUCE_DEBUG
    void logDroppedError (::Display* display, const XErrorEvent& event)
    {
        char text[128] = {};

        if (auto* x = juce::X11Symbols::getInstanceWithoutCreating())
            x->xGetErrorText (display, event.error_code, text, (int) sizeof (text));

        DBG ("X error on the plug-in's own connection, dropped: " << text << " (request " << (int) event.request_code
             << "." << (int) event.minor_code << ", resource 0x" << juce::String::toHexString ((juce::int64) event.resourceid) << ")");
    }
   #endif

    int filterError (::Display* display, XErrorEvent* event)
    {
        if (display != nullptr && display == ownConnection.load())
        {
           #if JUCE_DEBUG
            logDroppedError (display, *event);
           #endif
            return 0;
        }

        // Xlib hands back its own default handler when none was installed, never a null one.
        if (auto next = replacedHandler.load())
            return next (display, event);

        return 0;
    }

    // Once this binary is loaded for good, a handler installed after ours can keep calling it.
    void keepThisBinaryLoaded()
    {
        Dl_info info {};

        if (dladdr (reinterpret_cast<void*> (&filterError), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE); // never closed
    }

    /** The filter's time in place for one connection. The framework deletes these objects in the
        reverse order of their making when it shuts down, so this one goes before the window system
        that was already there when it was made, and with it the connection. */
    class Attachment : public juce::DeletedAtShutdown
    {
    public:
        explicit Attachment (::Display* connection)
            : display (connection)
        {
            ownConnection = display;

            if (inProcessChain)
                return; // still in the chain from an earlier connection: installed again, it would call itself

            auto* x = juce::X11Symbols::getInstance();
            const auto previous = x->xSetErrorHandler (filterError);

            if (previous != filterError)
                replacedHandler = previous;

            inProcessChain = true;
        }

        ~Attachment() override
        {
            const std::lock_guard<std::mutex> lock (attachmentLock);
            auto* x = juce::X11Symbols::getInstance();

            {
                // The errors of every request made so far still reach the filter.
                juce::XWindowSystemUtilities::ScopedXLock xLock;
                x->xSync (display, False);
            }

            ownConnection = nullptr;
            attachment = nullptr;

            // Xlib can only tell which handler is installed by replacing it.
            const auto installed = x->xSetErrorHandler (filterError);

            if (installed == filterError)
            {
                x->xSetErrorHandler (replacedHandler.load());
                inProcessChain = false;
            }
            else
            {
                x->xSetErrorHandler (installed);
                keepThisBinaryLoaded();
            }
        }

        ::Display* const display;

        JUCE_DECLARE_NON_COPYABLE (Attachment)
    };
} // namespace

void X11ErrorFilter::attach()
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return;

    auto* display = X11Access::getDisplay();

    if (display == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (attachmentLock);

    // The framework closes its connection only when it shuts down, which takes the attachment first.
    jassert (attachment == nullptr || attachment->display == display);

    if (attachment == nullptr)
        attachment = new Attachment (display);
}
} // namespace bv::platform
