// The update check: version texts and their order, the server's reply format, and what the checker
// makes of a real server on the loopback interface that answers, refuses, fails, sends too much or
// never finishes.
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"

#include "effect/processor/VornAudioProcessor.h"
#include "shared/editor/UpdateChecker.h"

#include <gtest/gtest.h>

using bv::pluginCore::UpdateChecker;
using vorn::test::LoopbackHttpServer;

namespace
{
// One row of the parse table: the input text, the fields parseVersion should write, and what the
// string passed in should hold afterwards, which is trimmed and has any beta part removed but is
// otherwise left as it was.
struct ParsedVersion
{
    const char* text;
    int major, minor, patch;
    bool isBeta;
    int beta;
    const char* remainingText;
};

// Rows without a beta expect 99 in beta, while a bare "beta" gives 0. A number out of range or not
// written as a plain number becomes 0 without touching its neighbours: "4294967297.1.1" gives
// 0.1.1 and "-1.2.3" gives 0.2.3. An overflowing beta number still leaves isBeta true.
const ParsedVersion parsedVersions[] = {
    { "1.0.3", 1, 0, 3, false, 99, "1.0.3" },
    { "  1.0.3  ", 1, 0, 3, false, 99, "1.0.3" },
    { "1.0.4 beta 2", 1, 0, 4, true, 2, "1.0.4" },
    { "1.0.4 BETA 12", 1, 0, 4, true, 12, "1.0.4" },
    { "1.0.4beta7", 1, 0, 4, true, 7, "1.0.4" },
    { "1.0.3 beta", 1, 0, 3, true, 0, "1.0.3" },
    { "1.0.3 beta 150", 1, 0, 3, true, 150, "1.0.3" },
    { "2", 2, 0, 0, false, 99, "2" },
    { "2.5", 2, 5, 0, false, 99, "2.5" },
    { "", 0, 0, 0, false, 99, "" },
    { "x.y.z", 0, 0, 0, false, 99, "x.y.z" },
    { "1.0.10", 1, 0, 10, false, 99, "1.0.10" },
    { "1.0.4:extra", 1, 0, 4, false, 99, "1.0.4:extra" },
    // Numbers past the range count as none (they are undefined for the C library's atoi).
    { "1.0.99999999999999999999", 1, 0, 0, false, 99, "1.0.99999999999999999999" },
    { "4294967297.1.1", 0, 1, 1, false, 99, "4294967297.1.1" },
    { "1.0.3 beta 99999999999", 1, 0, 3, true, 0, "1.0.3" },
    { "-1.2.3", 0, 2, 3, false, 99, "-1.2.3" },
};

// A pair that OrderTable checks in both directions, so the order is strict rather than just "not
// older".
struct Ordering
{
    const char* newer;
    const char* older;
};

// Each row: the first is newer than the second, and never the other way round.
const Ordering orderings[] = {
    { "1.0.4", "1.0.3" },
    { "1.0.4 beta 2", "1.0.3" },
    { "1.0.3", "1.0.3 beta 5" },
    { "1.1.0", "1.0.10" },          // a single number scored these alike
    { "1.0.10", "1.0.9" },
    { "1.0.3 beta 100", "1.0.3 beta 99" },
    { "1.0.3", "1.0.3 beta 100" },  // a beta of 100 spilled into the patch field
    { "1.0.4 beta 1", "1.0.3 beta 150" },
    { "2.0.0", "1.99.99" },
    { "1.0.3", "" },
    { "10.0.0", "9.999.999" },
};

// Records what the checker reported and how often. The counters let waitForAnswers tell when a
// report has arrived, and releaseDate starts at -1 so that a reported 0 can be told apart from no
// report at all.
struct Listening : UpdateChecker::Listener
{
    void versionInfoDownloaded (UpdateChecker*, bool isNew, juce::int64 date) override
    {
        ++versionAnswers;
        newVersion = isNew;
        releaseDate = date;
    }

    void changeLogDownloaded (UpdateChecker*, juce::String text) override
    {
        ++changeLogAnswers;
        changeLog = text;
    }

    int versionAnswers = 0, changeLogAnswers = 0;
    bool newVersion = false;
    juce::int64 releaseDate = -1;
    juce::String changeLog;
};

/** A checker pointed at the loopback server, as the processor points it at the maker's. */
struct CheckerAgainstServer : ::testing::Test
{
    /** How long a thread of the checker may take to end on a slow machine under the sanitizers. */
    static constexpr int aMinute = 60000;

    // baseUrl is redirected to the loopback server before any thread starts, so no run of the
    // checker goes anywhere else.
    CheckerAgainstServer()
    {
        checker = std::make_unique<UpdateChecker> (processor);
        checker->baseUrl = server.getReleaseNotesUrl();
        checker->addListener (&listening);
    }

    // listening is declared after checker, so it is destroyed first. Removing it here keeps the
    // checker from holding a pointer to a destroyed listener while it is being destroyed. checker
    // is null once closingMilliseconds has reset it.
    ~CheckerAgainstServer() override
    {
        if (checker != nullptr)
            checker->removeListener (&listening);
    }

    /** Runs the message loop until the listener heard the given number of answers in all. */
    void waitForAnswers (int count)
    {
        // The counts add up over the whole test, so tests that reset listening with {} wait for 1
        // again. NewerVersionThenItsChangeLog waits for 2: one version answer plus one change log.
        vorn::test::pumpMessageLoopUntil ([this, count] { return listening.versionAnswers + listening.changeLogAnswers >= count; },
                                          "the checker's answers");
    }

    // changeLogMode is set only after the earlier run has ended, so a running thread never sees
    // the flag change under it. A failed ASSERT_TRUE here returns from this helper only, not from
    // the test.
    void fetchChangeLog()
    {
        ASSERT_TRUE (checker->waitForThreadToExit (aMinute));
        checker->changeLogMode = true;
        checker->startThread();
    }

    /** Destroys the checker, as closing the editor does, and says how long that took. */
    double closingMilliseconds()
    {
        // The listener goes first, so nothing the dying checker reports reaches listening. Only
        // the reset itself is timed.
        checker->removeListener (&listening);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        checker.reset();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // versionReply ("1.0.4") gives "macVersion:1.0.4;macReleaseDate:1680000000000", the
    // key:value;key:value form that parseVersionReply reads.
    static std::string versionReply (const char* version, const char* releaseDate = "1680000000000")
    {
        return std::string ("macVersion:") + version + ";macReleaseDate:" + releaseDate;
    }

    // The members are built in declaration order: the server exists before its URL is handed to
    // the checker, and the processor before the checker that takes it. They are destroyed in
    // reverse, so the checker ends before the processor and the server.
    LoopbackHttpServer server;
    bv::Vorn::VornAudioProcessor processor;
    std::unique_ptr<UpdateChecker> checker;
    Listening listening;
};

// These are the paths the server records, compared in order against getRequests.
const std::string versionPath = std::string (LoopbackHttpServer::releaseNotesPath) + "/lastVersion.php";
const std::string changeLogPath = std::string (LoopbackHttpServer::releaseNotesPath) + "/changeLogMac.php";
} // namespace

TEST (UpdateCheckerVersions, ParseTable)
{
    for (const auto& row : parsedVersions)
    {
        SCOPED_TRACE (row.text);
        juce::String text (row.text);
        // Every output starts at -7, and isBeta starts opposite to the expected value, so any
        // field the parser leaves unwritten fails its check.
        int major = -7, minor = -7, patch = -7, beta = -7;
        bool isBeta = ! row.isBeta;

        UpdateChecker::parseVersion (text, major, minor, patch, isBeta, beta);

        EXPECT_EQ (major, row.major);
        EXPECT_EQ (minor, row.minor);
        EXPECT_EQ (patch, row.patch);
        EXPECT_EQ (isBeta, row.isBeta);
        EXPECT_EQ (beta, row.beta);
        // parseVersion also rewrites text in place, for example "1.0.4beta7" leaves "1.0.4".
        EXPECT_EQ (text, row.remainingText);
    }
}

TEST (UpdateCheckerVersions, OrderTable)
{
    for (const auto& row : orderings)
    {
        SCOPED_TRACE (juce::String (row.newer) + " > " + row.older);
        const auto newer = UpdateChecker::parseVersion (row.newer);
        const auto older = UpdateChecker::parseVersion (row.older);

        EXPECT_TRUE (newer.isNewerThan (older));
        EXPECT_FALSE (older.isNewerThan (newer));
    }

    // A version is never newer than itself, whether it is a release, a beta or all zeros.
    for (const auto* same : { "1.0.3", "1.0.3 beta 5", "0.0.0" })
        EXPECT_FALSE (UpdateChecker::parseVersion (same).isNewerThan (UpdateChecker::parseVersion (same))) << same;
}

// The running version comes from the processor: 1.0.3 as a release, so beta holds 99, the same as
// the table's non-beta rows.
TEST (UpdateCheckerVersions, TheRunningVersionIsTheProcessors)
{
    bv::Vorn::VornAudioProcessor processor;
    UpdateChecker checker (processor);

    EXPECT_EQ (checker.currentMajor, 1);
    EXPECT_EQ (checker.currentMinor, 0);
    EXPECT_EQ (checker.currentPatch, 3);
    EXPECT_FALSE (checker.currentIsBeta);
    EXPECT_EQ (checker.currentBeta, 99);
    EXPECT_EQ (checker.getThreadName(), "Web Updater");
}

TEST (UpdateCheckerReplies, KeysAndValues)
{
    struct Row
    {
        const char* reply;
        const char* version;
        const char* releaseDate;
    };

    // Keys match without regard to case. A blank or line break after ";" stays part of the next
    // key, so " macVersion" is not found. The later of two equal keys wins. A key without ":" has
    // an empty value, quotes keep a ";" inside the value, and the value runs from the first ":"
    // onward.
    const Row rows[] = {
        { "macVersion:1.0.4;macReleaseDate:1680000000000", "1.0.4", "1680000000000" },
        { "MACVERSION:1.0.4;MacReleaseDate:17", "1.0.4", "17" },                  // keys ignore case
        { "macReleaseDate:17; macVersion:1.0.4", "0.0.0", "17" },                  // a blank belongs to the key
        { "macReleaseDate:17;\nmacVersion:1.0.4", "0.0.0", "17" },                 // so does a line break
        { "macVersion:1.0.4;macVersion:1.0.5", "1.0.5", "0" },                     // the later one counts
        { "", "0.0.0", "0" },                                                      // defaults
        { "winVersion:9.9.9", "0.0.0", "0" },
        { "macVersion", "", "0" },                                                 // a key without value
        { "note:\"a;b\";macVersion:1.0.6", "1.0.6", "0" },                         // quotes protect a ";"
        { "macVersion:1.0.4:beta", "1.0.4:beta", "0" },                            // value after the first ":"
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.reply);
        const auto values = UpdateChecker::parseVersionReply (row.reply);
        EXPECT_EQ (values.getValue ("macVersion", "0.0.0"), row.version);
        EXPECT_EQ (values.getValue ("macReleaseDate", "0"), row.releaseDate);
    }
}

//==============================================================================
TEST_F (CheckerAgainstServer, NewerVersionThenItsChangeLog)
{
    server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("1.0.4", "1680000000000")));
    server.setReply ("changeLogMac.php", LoopbackHttpServer::answer ("1.0.4\n- \xc3\xa9tait un d\xc3\xa9" "faut\n"));

    // latestPatch is 4 because it is taken from "1.0.4" in the reply.
    checker->startThread();
    waitForAnswers (1);
    EXPECT_TRUE (listening.newVersion);
    EXPECT_EQ (listening.releaseDate, 1680000000000);
    EXPECT_EQ (checker->latestPatch, 4);

    fetchChangeLog();
    waitForAnswers (2);
    // The escaped bytes are two-byte UTF-8 sequences. The change log must come through decoded as
    // UTF-8, not byte by byte.
    EXPECT_EQ (listening.changeLog, juce::String::fromUTF8 ("1.0.4\n- \xc3\xa9tait un d\xc3\xa9" "faut\n"));
    // The flag is cleared after the change log run, so a later startThread checks the version
    // again.
    EXPECT_FALSE (checker->changeLogMode);

    // Exactly two requests reach the server: the version first, then the change log.
    EXPECT_EQ (server.getRequests(), (std::vector<std::string> { versionPath, changeLogPath }));
}

TEST_F (CheckerAgainstServer, EqualOrOlderVersionMakesOneRequest)
{
    for (const auto* version : { "1.0.3", "1.0.2", "1.0.3 beta 9" })
    {
        SCOPED_TRACE (version);
        server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply (version)));
        // The answers are reset so that waitForAnswers (1) waits for this run's report and not an
        // earlier one.
        listening = {};

        checker->startThread();
        waitForAnswers (1);
        EXPECT_FALSE (listening.newVersion);
        // The thread must end before the next iteration starts it again.
        ASSERT_TRUE (checker->waitForThreadToExit (aMinute));
    }

    // There are three runs and three requests: an equal, older or beta-of-the-same version never
    // leads to a change log fetch.
    EXPECT_EQ (server.getRequests().size(), 3u);
}

TEST_F (CheckerAgainstServer, FailuresReportNoNewVersion)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
    };

    // The body is ignored unless the status is OK, so "9.0.0" behind a 500 or 404 is not reported
    // as new. An unreadable release date is reported as 0.
    const Case cases[] = {
        { "error status with a newer version in its page", LoopbackHttpServer::answer (versionReply ("9.0.0"), 500) },
        { "not found", LoopbackHttpServer::answer (versionReply ("9.0.0"), 404) },
        { "empty page", LoopbackHttpServer::answer ("") },
        { "release date out of range", LoopbackHttpServer::answer (versionReply ("1.0.3", "99999999999999999999999")) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.setReply ("lastVersion.php", c.reply);
        listening = {};

        checker->startThread();
        waitForAnswers (1);
        EXPECT_FALSE (listening.newVersion);
        EXPECT_EQ (listening.releaseDate, 0);
        ASSERT_TRUE (checker->waitForThreadToExit (aMinute));
    }
}

TEST_F (CheckerAgainstServer, RefusedConnectionReportsNoNewVersion)
{
    // findClosedPort gives a port nothing listens on, so the connection is refused. Even so,
    // exactly one answer comes back.
    checker->baseUrl = juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/releaseNotes/vorn");

    checker->startThread();
    waitForAnswers (1);
    EXPECT_FALSE (listening.newVersion);
}

TEST_F (CheckerAgainstServer, ChangeLogOnlyFromAGoodPage)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
    };

    // Every case must still produce exactly one change log answer, and its text must be empty.
    // This covers an error status, a 200 page that is not a change log, an empty body and bytes
    // that are not text.
    const Case cases[] = {
        { "error status", LoopbackHttpServer::answer ("<html>Internal error</html>", 500) },
        { "missing page in a 200 reply", LoopbackHttpServer::answer ("<h1>Sorry, The Page You're Looking For Is Not Available</h1>") },
        { "empty", LoopbackHttpServer::answer ("") },
        { "not text", LoopbackHttpServer::answer (std::string ("\xff\xfe\x00\x01 binary", 11)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.setReply ("changeLogMac.php", c.reply);
        listening = {};

        fetchChangeLog();
        waitForAnswers (1);
        EXPECT_EQ (listening.changeLogAnswers, 1);
        EXPECT_TRUE (listening.changeLog.isEmpty()) << listening.changeLog;
    }
}

TEST_F (CheckerAgainstServer, OversizedReplyIsCutOff)
{
    // huge is "x" followed by two-byte characters. With a 1000-byte limit, bytes 0 to 999 fit, but
    // byte 999 starts a character that ends at byte 1000. The cut therefore drops that character:
    // 1 + 2 × 499 = 999 bytes are kept.
    checker->maxReplyBytes = 1000;

    // Two-byte characters straddle the limit: the cut keeps whole characters only.
    std::string huge ("x");

    // The loop stops at 50001 bytes, far past the limit.
    while (huge.size() < 50000)
        huge += "\xc3\xa9";

    server.setReply ("changeLogMac.php", LoopbackHttpServer::answer (huge));

    fetchChangeLog();
    waitForAnswers (1);

    const auto expected = juce::String::fromUTF8 (huge.data(), 999);
    EXPECT_EQ (listening.changeLog.getNumBytesAsUTF8(), 999u);
    EXPECT_EQ (listening.changeLog, expected);
}

TEST_F (CheckerAgainstServer, ARequestEndsAtItsDeadline)
{
    // The server sends its body slowly. The time from startThread to the answer must stay under
    // 2345 ms, and 600 of those are the deadline.
    checker->maxRequestMilliseconds = 600;
    server.setReply ("lastVersion.php", LoopbackHttpServer::misbehave (LoopbackHttpServer::Reply::Kind::trickleBody));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    checker->startThread();
    waitForAnswers (1);

    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 245 + 600 + 1500.0);
    EXPECT_FALSE (listening.newVersion);
}

TEST_F (CheckerAgainstServer, ClosingDuringASlowRequestTakesUnderTwoSeconds)
{
    using Kind = LoopbackHttpServer::Reply::Kind;

    // The request is closed mid-reply for each way the server can stall: no answer, a slow body,
    // or slow headers.
    for (const auto kind : { Kind::neverAnswer, Kind::trickleBody, Kind::trickleHeaders })
    {
        SCOPED_TRACE ((int) kind);
        server.setReply ("lastVersion.php", LoopbackHttpServer::misbehave (kind));

        // The previous iteration's closingMilliseconds destroyed the checker, so a fresh one is
        // built and pointed at the server in the same way.
        if (checker == nullptr)
        {
            checker = std::make_unique<UpdateChecker> (processor);
            checker->baseUrl = server.getReleaseNotesUrl();
            checker->addListener (&listening);
        }

        const auto requestsBefore = server.getRequests().size();
        checker->startThread();
        // The checker is closed only once the server has received the request, so the close falls
        // during the request rather than before it.
        ASSERT_TRUE (server.waitForRequests (requestsBefore + 1));
        juce::Thread::sleep (300); // well into the reply

        EXPECT_LT (closingMilliseconds(), 2000.0);
    }

    // Any messages the threads posted are delivered first, so a report queued before the close
    // would be counted.
    vorn::test::handlePostedMessages();
    EXPECT_EQ (listening.versionAnswers, 0) << "a closed checker reports nothing";
}

TEST_F (CheckerAgainstServer, ClosingBeforeTheRequestSendsNone)
{
    server.setReply ("lastVersion.php", LoopbackHttpServer::answer (versionReply ("9.0.0")));
    // The checker is destroyed right after startThread, before a request can be made, and that
    // must take under 200 ms.
    checker->startThread();

    EXPECT_LT (closingMilliseconds(), 200.0);

    // The thread has ended: whatever it sent is in by the time the server has read every connection.
    ASSERT_TRUE (server.waitUntilCaughtUp());
    // The server records no request at all.
    EXPECT_TRUE (server.getRequests().empty());
}
