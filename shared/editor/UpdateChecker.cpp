/*
 * Runs one of two requests on its own thread, chosen by changeLogMode: a version check that
 * compares the server's key:value reply with the processor's version, or a change-log download
 * kept as text. Either path ends by triggering an async update, and handleAsyncUpdate hands the
 * result to the listeners on the message thread. fetch registers its stream under requestLock so
 * that the exit watcher and the deadline timer can cancel it from other threads.
 */
#include "shared/editor/UpdateChecker.h"

#include "shared/processor/BoundedNumberParser.h"
#include "shared/processor/PluginProcessor.h"

namespace bv::pluginCore
{
namespace
{
    // A reply cut off at the size limit can end inside a character: drop the incomplete sequence.
    size_t withoutIncompleteLastCharacter (const char* data, size_t size)
    {
        // Walks back over at most four trailing bytes to the lead byte of the last sequence. For
        // example, a reply ending in E2 82 passes the continuation byte 82 and reaches the lead
        // E2, which announces three bytes while only two are there, so both are dropped.
        size_t start = size;

        for (int back = 0; back < 4 && start > 0; ++back)
        {
            const auto byte = (unsigned char) data[start - 1];

            if ((byte & 0xc0) != 0x80)
            {
                // the lead byte of the last sequence (or a plain character)
                const size_t expected = byte < 0x80 ? 1 : (byte & 0xe0) == 0xc0 ? 2 : (byte & 0xf0) == 0xe0 ? 3 : 4;
                return size - (start - 1) >= expected ? size : start - 1;
            }

            --start;
        }

        return size;
    }
} // namespace

UpdateChecker::UpdateChecker (PluginProcessor& processor)
    : juce::Thread ("Web Updater")
{
    auto version = processor.getVersionString();
    parseVersion (version, currentMajor, currentMinor, currentPatch, currentIsBeta, currentBeta);
    juce::Thread::addListener (&exitSignalWatcher);
}

UpdateChecker::~UpdateChecker()
{
    cancelPendingUpdate();

    // The exit signal cancels the running request (see ExitSignalWatcher), and no request lasts
    // longer than its deadline, so the wait ends; killing the thread inside a host would leave
    // its locks and the connection in an undefined state.
    signalThreadShouldExit();
    // Wakes the thread if it is inside one of the wait (5) steps of downloadVersionInfos.
    notify();
    waitForThreadToExit (-1);

    juce::Thread::removeListener (&exitSignalWatcher);
    requestDeadline.stopTimer();
}

void UpdateChecker::addListener (Listener* listener) { listeners.add (listener); }
void UpdateChecker::removeListener (Listener* listener) { listeners.remove (listener); }

//==============================================================================
bool UpdateChecker::Version::isNewerThan (const Version& other) const
{
    // For example, 1.0.4 gives (1, 0, 4, true, 0) and 1.0.4 beta 2 gives (1, 0, 4, false, 2), so
    // the release is newer; between two betas of the same numbers the last field decides.
    const auto key = [] (const Version& v) { return std::make_tuple (v.major, v.minor, v.patch, ! v.isBeta, v.isBeta ? v.beta : 0); };
    return key (*this) > key (other);
}

void UpdateChecker::parseVersion (juce::String& versionText, int& major, int& minor, int& patch, bool& isBeta, int& beta)
{
    // For example, "1.0.4 beta 2" finds "beta" at 6, reads the beta number from "2" and leaves
    // "1.0.4" for the three fields; the search ignores case.
    const auto betaAt = versionText.indexOfIgnoreCase ("beta");

    if (betaAt >= 0)
    {
        isBeta = true;
        beta = BoundedNumberParser::parseVersionField (versionText.substring (betaAt + 4).trim());
        versionText = versionText.substring (0, betaAt).trim();
    }
    else
    {
        isBeta = false;
        beta = 99;
        versionText = versionText.trim();
    }

    juce::StringArray fields;
    fields.addTokens (versionText, ".", "\"");

    major = BoundedNumberParser::parseVersionField (fields[0]);
    minor = BoundedNumberParser::parseVersionField (fields[1]);
    patch = BoundedNumberParser::parseVersionField (fields[2]);
}

UpdateChecker::Version UpdateChecker::parseVersion (juce::String versionText)
{
    Version version;
    parseVersion (versionText, version.major, version.minor, version.patch, version.isBeta, version.beta);
    return version;
}

juce::StringPairArray UpdateChecker::parseVersionReply (const juce::String& reply)
{
    juce::StringPairArray values (true);
    juce::StringArray tokens;
    // For example, "macVersion:1.2.0;macReleaseDate:123" gives two pairs, each split at its first
    // colon; a token without a colon becomes a key with an empty value, and a repeated key keeps
    // its last value.
    tokens.addTokens (reply, ";", "\"");

    for (const auto& token : tokens)
    {
        const auto colon = token.indexOfChar (':');
        values.set (colon < 0 ? token : token.substring (0, colon), colon < 0 ? juce::String() : token.substring (colon + 1));
    }

    return values;
}

//==============================================================================
void UpdateChecker::run()
{
    if (changeLogMode)
        getChangeLog();
    else
        downloadVersionInfos();
}

void UpdateChecker::downloadVersionInfos()
{
    // Waits about 245 ms (49 steps of 5 ms) before the request, checking for the exit signal
    // between steps so a closing editor is not held up.
    for (int i = 0; i < 49; ++i)
    {
        if (threadShouldExit())
            return;

        wait (5);
    }

    if (threadShouldExit())
        return;

    if (const auto reply = fetch ("lastVersion.php"); reply.has_value() && ! threadShouldExit())
    {
        const auto values = parseVersionReply (*reply);
        releaseDate = BoundedNumberParser::parseMillisecondsSince1970 (values.getValue ("macReleaseDate", "0"));

        auto latest = values.getValue ("macVersion", "0.0.0");
        parseVersion (latest, latestMajor, latestMinor, latestPatch, latestIsBeta, latestBeta);
    }

    // A failed or cancelled fetch leaves the latest fields as they were, 0.0.0 at first, and the
    // comparison still runs.
    const Version latest { latestMajor, latestMinor, latestPatch, latestIsBeta, latestBeta };
    const Version current { currentMajor, currentMinor, currentPatch, currentIsBeta, currentBeta };
    newVersionAvailable = latest.isNewerThan (current);

    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void UpdateChecker::getChangeLog()
{
    if (threadShouldExit())
        return;

    if (const auto reply = fetch ("changeLogMac.php"); reply.has_value() && ! threadShouldExit())
        changeLogText = reply->containsIgnoreCase (pageNotAvailableText) ? juce::String() : *reply;

    if (! threadShouldExit())
        triggerAsyncUpdate();
}

// GCC 12 takes the framework's listener iterator, which unlinks itself on leaving, for a dangling
// pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode)
    {
        // Cleared before the listeners are called, so the next start of the thread makes a version
        // check unless the mode is set again.
        changeLogMode = false;
        listeners.call ([this] (Listener& l) { l.changeLogDownloaded (this, changeLogText); });
    }
    else
    {
        listeners.call ([this] (Listener& l) { l.versionInfoDownloaded (this, newVersionAvailable, releaseDate); });
    }
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
std::optional<juce::String> UpdateChecker::fetch (const juce::String& childName)
{
    juce::WebInputStream stream (baseUrl.getChildURL (childName), false);
    stream.withConnectionTimeout (connectionTimeoutMilliseconds).withNumRedirectsToFollow (5);

    {
        const std::lock_guard<std::mutex> lock (requestLock);

        // Checked under the lock: an exit signal sent before this point is seen here, and one sent
        // after it finds runningRequest set and cancels the stream, so no signal is missed.
        if (threadShouldExit())
            return std::nullopt;

        runningRequest = &stream;
        requestCancelled = false;
    }

    requestDeadline.startTimer (maxRequestMilliseconds);

    juce::MemoryBlock reply;
    bool complete = false;

    if (stream.connect (nullptr) && stream.getStatusCode() == 200)
    {
        char buffer[4096];

        // Each read asks only for the room left, so the reply stops at exactly maxReplyBytes even
        // when the server sends more.
        while (reply.getSize() < (size_t) maxReplyBytes)
        {
            const auto wanted = juce::jmin ((int) sizeof (buffer), maxReplyBytes - (int) reply.getSize());
            const auto got = stream.read (buffer, wanted);

            // Zero or less means the end of the stream, a read error or a cancelled request;
            // requestCancelled tells the last case apart below.
            if (got <= 0)
                break;

            reply.append (buffer, (size_t) got);
        }

        complete = true;
    }

    requestDeadline.stopTimer();

    bool cancelled = false;
    {
        const std::lock_guard<std::mutex> lock (requestLock);
        // Cleared before the stream goes out of scope, so neither the timer nor the exit watcher
        // can reach a destroyed stream.
        runningRequest = nullptr;
        cancelled = requestCancelled;
    }

    // A cancelled request (editor closing, deadline passed) may have stopped anywhere: its text
    // counts for nothing.
    if (! complete || cancelled || threadShouldExit())
        return std::nullopt;

    const auto* data = static_cast<const char*> (reply.getData());
    const auto size = withoutIncompleteLastCharacter (data, reply.getSize());

    // An empty reply skips the check and gives an empty string; bytes that are not valid UTF-8
    // reject the whole reply.
    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return std::nullopt;

    return juce::String::fromUTF8 (data, (int) size);
}

void UpdateChecker::cancelRunningRequest()
{
    const std::lock_guard<std::mutex> lock (requestLock);

    // Cancels a stream at most once, however many times the exit watcher and the deadline call
    // this.
    if (runningRequest != nullptr && ! requestCancelled)
    {
        requestCancelled = true;
        runningRequest->cancel();
    }
}
} // namespace bv::pluginCore
