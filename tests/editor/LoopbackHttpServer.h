#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn::test
{
/** A small HTTP server on 127.0.0.1 and an ephemeral port, for tests that talk to the maker's
    update service. It answers the paths it was given with scripted replies (or misbehaves as
    told), answers anything else with 404, and logs every request path. Each connection gets a
    thread of its own, so a reply that never ends does not hold up the next request. */
class LoopbackHttpServer
{
public:
    struct Reply
    {
        enum class Kind
        {
            answer,          // status line, headers and body, then close
            neverAnswer,     // read the request, then say nothing until the server stops
            trickleBody,     // headers at once, then a few body bytes every 10 ms, without end
            trickleHeaders,  // the status line, then header bytes a few at a time, without end
        };

        Kind kind = Kind::answer;
        int status = 200;
        std::string body;
    };

    static Reply answer (std::string body, int status = 200) { return { Reply::Kind::answer, status, std::move (body) }; }
    static Reply misbehave (Reply::Kind kind) { return { kind, 200, {} }; }

    /** The path under which the update service lives on the maker's server. */
    static constexpr const char* releaseNotesPath = "/releaseNotes/vorn";

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int getPort() const { return port; }

    /** http://127.0.0.1:<port>/releaseNotes/vorn */
    juce::URL getReleaseNotesUrl() const;

    /** Scripts the reply to a file under the release-notes path ("lastVersion.php"). */
    void setReply (const std::string& fileName, Reply reply);

    /** The paths requested so far, in order. */
    std::vector<std::string> getRequests() const;

    /** Waits until at least the given number of requests has arrived; false on time-out. */
    bool waitForRequests (size_t count, int timeoutMilliseconds = 60000) const;

    /** Waits until every connection made to the server so far has been read up to its request (or
        its end): a request sent by then is in getRequests(). False on time-out. */
    bool waitUntilCaughtUp (int timeoutMilliseconds = 60000) const;

    /** A port on 127.0.0.1 where nothing listens. */
    static int findClosedPort();

private:
    void acceptConnections();
    void serve (int connection);
    bool sendAll (int connection, const std::string& bytes);
    bool pause (int milliseconds);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, Reply> replies;
    std::vector<std::string> requests;
    std::vector<int> connections;
    int connectionsBeingRead = 0;
    std::vector<std::thread> handlers;
    std::thread acceptor;
};
} // namespace vorn::test
