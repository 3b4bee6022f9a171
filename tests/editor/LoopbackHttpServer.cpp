/*
 * Runs a loopback HTTP server on a port chosen at bind time. The constructor makes the listening
 * socket non-blocking and starts an acceptor thread, which polls every 20 ms and hands each
 * connection, under the mutex, to a handler thread of its own that runs serve. serve reads up to
 * the end of the headers, logs the path, looks up the scripted reply under the mutex, then answers
 * or misbehaves until the stopping flag is set. The mutex guards the replies, the request log, the
 * open connections, the count still being read and the handler threads. The condition variable
 * wakes the waiting methods and pause.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn::test
{
namespace
{
    // Port 0 asks bind to pick a free ephemeral port.
    sockaddr_in loopback (int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        return address;
    }

    // Returns the bound socket and writes its port into port. On a failed bind or getsockname it
    // returns -1 and leaves port as it was.
    int boundSocket (int& port)
    {
        const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt (s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        auto address = loopback (0);
        socklen_t length = sizeof (address);

        if (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            ::close (s);
            return -1;
        }

        // getsockname reports the port that bind picked for the 0 it was given.
        port = ntohs (address.sin_port);
        return s;
    }

    const char* reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            // Any status other than these four gets the placeholder phrase "Status".
            default:  return "Status";
        }
    }
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    // On failure listener stays -1, no thread starts and port keeps 0.
    listener = boundSocket (port);

    // Accepted under the lock (see waitUntilCaughtUp), so never waiting there.
    if (listener >= 0)
        ::fcntl (listener, F_SETFL, ::fcntl (listener, F_GETFL) | O_NONBLOCK);

    if (listener >= 0 && ::listen (listener, 16) == 0)
        acceptor = std::thread ([this] { acceptConnections(); });
}

// stopping is set and the sockets are shut under the lock, so no handler can close or erase a
// descriptor while this loop walks the list.
LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;

        for (auto c : connections)
            ::shutdown (c, SHUT_RDWR);
    }

    // Wakes every pause at once, so neverAnswer and trickle handlers return without waiting out
    // their interval.
    changed.notify_all();

    // The acceptor is joined before the handlers because it is the only thread that appends to
    // handlers.
    if (acceptor.joinable())
        acceptor.join();

    for (auto& h : handlers)
        h.join();

    if (listener >= 0)
        ::close (listener);
}

juce::URL LoopbackHttpServer::getReleaseNotesUrl() const
{
    return juce::URL ("http://127.0.0.1:" + juce::String (port) + releaseNotesPath);
}

void LoopbackHttpServer::setReply (const std::string& fileName, Reply reply)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The key is the whole path that serve parses from the request line, so "lastVersion.php" is
    // stored as "/releaseNotes/vorn/lastVersion.php". A second call for the same file replaces the
    // reply.
    replies[std::string (releaseNotesPath) + "/" + fileName] = std::move (reply);
}

std::vector<std::string> LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

bool LoopbackHttpServer::waitForRequests (size_t count, int timeoutMilliseconds) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // The predicate is checked again on each notify from serve, which logs a request before
    // notifying.
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), [&] { return requests.size() >= count; });
}

bool LoopbackHttpServer::waitUntilCaughtUp (int timeoutMilliseconds) const
{
    std::unique_lock<std::mutex> lock (mutex);

    // A connection is accepted and counted under the lock: none waiting to be accepted and none
    // being read means every one made so far has been read.
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMilliseconds), [this]
    {
        pollfd waiting { listener, POLLIN, 0 };
        // A zero-timeout poll returning 0 means no connection is queued on the listener.
        return ::poll (&waiting, 1, 0) == 0 && connectionsBeingRead == 0;
    });
}

int LoopbackHttpServer::findClosedPort()
{
    int port = 0;
    const int s = boundSocket (port);
    ::close (s); // bound but never listening, then released: nothing answers there
    return port;
}

void LoopbackHttpServer::acceptConnections()
{
    while (! stopping)
    {
        pollfd waiting { listener, POLLIN, 0 };

        // A 20 ms timeout means stopping is seen within about one interval.
        if (::poll (&waiting, 1, 20) <= 0)
            continue;

        const std::lock_guard<std::mutex> lock (mutex);
        // The accept and the counter increment fall within one lock, so waitUntilCaughtUp never
        // sees a connection that has left the queue but is not yet counted. Because the listener
        // is non-blocking, accept4 returns -1 instead of waiting if the queued connection is gone.
        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection < 0)
            continue;

        connections.push_back (connection);
        ++connectionsBeingRead;
        handlers.emplace_back ([this, connection] { serve (connection); });
    }
}

// Returns true when the whole interval passed, and false as soon as stopping is set.
bool LoopbackHttpServer::pause (int milliseconds)
{
    std::unique_lock<std::mutex> lock (mutex);
    return ! changed.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return stopping.load(); });
}

// send can write fewer bytes than asked, so this loops. MSG_NOSIGNAL turns a closed peer into an
// error return rather than SIGPIPE. Returns false on an error or on a zero-byte send.
bool LoopbackHttpServer::sendAll (int connection, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        const auto n = ::send (connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            return false;

        sent += (size_t) n;
    }

    return true;
}

void LoopbackHttpServer::serve (int connection)
{
    std::string request;
    char buffer[1024];

    // Stops at the blank line that ends the headers, at 16384 bytes, or when stopping is set.
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 16384 && ! stopping)
    {
        pollfd waiting { connection, POLLIN, 0 };

        if (::poll (&waiting, 1, 20) <= 0)
            continue;

        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n <= 0)
            break;

        request.append (buffer, (size_t) n);
    }

    // "GET /path HTTP/1.1"
    const auto firstSpace = request.find (' ');
    // If there is no space, firstSpace + 1 wraps to 0 and the npos check below yields an empty
    // path. For "GET /a HTTP/1.1", the spaces fall at 3 and 6, so the path is substr (4, 2), which
    // is "/a".
    const auto secondSpace = request.find (' ', firstSpace + 1);
    const auto path = firstSpace == std::string::npos || secondSpace == std::string::npos
                        ? std::string() : request.substr (firstSpace + 1, secondSpace - firstSpace - 1);

    Reply reply { Reply::Kind::answer, 404, "no such page" };
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The counter is decremented in the same lock that logs the path, so a caught-up wait
        // always finds the request logged. A connection with no request line still counts as read
        // but adds nothing to the log.
        --connectionsBeingRead;

        if (! path.empty())
            requests.push_back (path);

        // The match is exact on the whole request target, so a target carrying a query string
        // falls back to the 404.
        if (const auto found = replies.find (path); found != replies.end())
            reply = found->second;
    }

    changed.notify_all();

    switch (reply.kind)
    {
        case Reply::Kind::answer:
            sendAll (connection, "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n"
                                 + "Content-Type: text/plain; charset=utf-8\r\n"
                                 + "Content-Length: " + std::to_string (reply.body.size()) + "\r\n"
                                 + "Connection: close\r\n\r\n" + reply.body);
            break;

        case Reply::Kind::neverAnswer:
            while (pause (20)) {}
            break;

        case Reply::Kind::trickleBody:
            // The declared length of 100000000 is never reached. The loop ends only when stopping
            // is set or a send fails.
            if (sendAll (connection, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100000000\r\n\r\n"))
                while (pause (10) && sendAll (connection, "abc")) {}
            break;

        case Reply::Kind::trickleHeaders:
            // The blank line that would end the headers is never sent.
            if (sendAll (connection, "HTTP/1.1 200 OK\r\n"))
                while (pause (10) && sendAll (connection, "X-Slow: abcdefgh\r\n")) {}
            break;
    }

    ::shutdown (connection, SHUT_RDWR);
    // The close and the erase happen under the lock, so the destructor's shutdown loop never sees
    // a descriptor that is already closed and could have been reused.
    const std::lock_guard<std::mutex> lock (mutex);
    ::close (connection);
    connections.erase (std::remove (connections.begin(), connections.end(), connection), connections.end());
}
} // namespace vorn::test
