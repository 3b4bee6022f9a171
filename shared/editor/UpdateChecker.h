#pragma once

#include <juce_events/juce_events.h>

#include <mutex>
#include <optional>

namespace bv::pluginCore
{
class PluginProcessor;

/** Asks the maker's server, on a thread of its own, whether a newer version exists ("lastVersion.php"
    under `baseUrl`), and in a second run fetches the change log ("changeLogMac.php"). The answers
    reach the listeners on the message thread.

    A request never outlives its limits: it is cancelled the moment the thread is asked to exit
    (closing the editor), it ends after `maxRequestMilliseconds` whatever the server does, and it
    reads at most `maxReplyBytes`. Only the text of a reply with status 200 counts. Nothing in a
    reply is opened or run: the version reply gives two values, the change log is shown as text. */
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    explicit UpdateChecker (PluginProcessor& processor);

    /** Asks the thread to exit, cancels a running request and waits for the thread to end. The
        thread is never killed; with the request cancelled it ends within about a second. */
    ~UpdateChecker() override;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void versionInfoDownloaded (UpdateChecker* checker, bool newVersionAvailable, juce::int64 releaseDate) = 0;
        virtual void changeLogDownloaded (UpdateChecker* checker, juce::String changeLog) = 0;
    };

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void run() override;
    void handleAsyncUpdate() override;

    /** A version as the server and the product write it: "1.0.3", "1.0.4 beta 2". */
    struct Version
    {
        int major = 0, minor = 0, patch = 0;
        bool isBeta = false;
        int beta = 99;

        /** Compares (major, minor, patch) first; at equal numbers a release is above every beta,
            and betas compare by their number. */
        bool isNewerThan (const Version& other) const;
    };

    /** Splits a version text into its numbers; the text is left trimmed and without its beta part.
        A field that is missing, no number or larger than 999999999 reads as 0. */
    static void parseVersion (juce::String& versionText, int& major, int& minor, int& patch, bool& isBeta, int& beta);
    static Version parseVersion (juce::String versionText);

    /** The key:value pairs of a version reply, keys compared without regard to case. */
    static juce::StringPairArray parseVersionReply (const juce::String& reply);

    /** The server's text for a missing page, which a change-log reply must not show. */
    static constexpr const char* pageNotAvailableText = "the page you're looking for is not available";

    static constexpr int connectionTimeoutMilliseconds = 4000;

    //==============================================================================
    juce::URL baseUrl;

    /** The longest reply read, in bytes; the rest is cut off. */
    int maxReplyBytes = 256 * 1024;

    /** The longest a request may take from connecting to its last byte, in milliseconds. */
    int maxRequestMilliseconds = 10000;

    int currentMajor = 0, currentMinor = 0, currentPatch = 0, currentBeta = 0;
    bool currentIsBeta = false;
    int latestMajor = 0, latestMinor = 0, latestPatch = 0, latestBeta = 0;
    bool latestIsBeta = false;
    bool newVersionAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLogText;
    bool changeLogMode = false;

private:
    void downloadVersionInfos();
    void getChangeLog();

    /** GETs the child of `baseUrl`; the reply's text when the server answered 200 within the
        limits (cut off at `maxReplyBytes`), else nothing. */
    std::optional<juce::String> fetch (const juce::String& childName);

    void cancelRunningRequest();

    /** Cancels the running request as soon as the thread is asked to exit. */
    struct ExitSignalWatcher : juce::Thread::Listener
    {
        explicit ExitSignalWatcher (UpdateChecker& c) : checker (c) {}
        void exitSignalSent() override { checker.cancelRunningRequest(); }
        UpdateChecker& checker;
    };

    /** Cancels the running request once it has taken longer than allowed. It runs on a timer
        thread of its own, so a busy message thread cannot stretch the limit. */
    struct RequestDeadline : juce::HighResolutionTimer
    {
        explicit RequestDeadline (UpdateChecker& c) : checker (c) {}
        void hiResTimerCallback() override { checker.cancelRunningRequest(); }
        UpdateChecker& checker;
    };

    juce::ListenerList<Listener> listeners;
    ExitSignalWatcher exitSignalWatcher { *this };
    RequestDeadline requestDeadline { *this };

    std::mutex requestLock;
    juce::WebInputStream* runningRequest = nullptr;
    bool requestCancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
} // namespace bv::pluginCore
