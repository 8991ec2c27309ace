/*
 * Exercises the link between companion programs over real Unix sockets, from single frames up to
 * the ipc object that holds a name. A server does its work only while it is pumped, so the tests
 * run the blocking client calls on a second thread and pump on their own. Raw sockets take the
 * place of one side where a test needs bytes or behaviour the library would not produce, and a
 * separate peer program is started where a process has to die or hang. Two tests switch to another
 * user in a forked child and are skipped without root.
 */
#include "capture/companion/ipc.h"
#include "capture/companion/link.h"
#include "link_fixture.h"
#include "platform/process.h"
#include "tsn_test/support.h"

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace capture::companion;
using namespace std::chrono_literals;

namespace {

// Inherits the folder handling, which is why several tests can register the same name, such as
// "Wendaro".
class linkTest : public linkFixture {};

// Sends raw bytes to the named program and answers the reply frame's payload (or "" when the
// connection ended without one).
std::string sendRaw(const std::string& name, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ::strcpy(a.sun_path, socketPathFor(name).c_str());
    // Gives a text of its own, so that a failed connection is not taken for a connection that
    // ended without a reply.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "no connect";
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // The sending side is already shut down, so a server waiting for the rest of a short frame
    // sees the end of input instead of waiting on.
    std::string in;
    char buf[512];
    ssize_t n;
    // Collects until the server closes the connection or an error occurs, since one recv may
    // return only a part of the reply.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        in.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // Drops the four length bytes without checking them against the payload.
    return in.size() > 4 ? in.substr(4) : "";
}

// Puts a four-byte length, highest byte first, before the payload: 20 becomes 0, 0, 0, 20. The
// length is a separate argument so that a test can announce a wrong one, as frameOf("Sel", 10)
// does with three bytes sent.
std::string frameOf(const std::string& payload, uint32_t length) {
    // The braces build the string from a list of characters, so zero bytes in the length are kept.
    std::string f{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                  static_cast<char>(length >> 8), static_cast<char>(length)};
    return f + payload;
}

// Pumps the server while `work` runs on another thread; answers what it gave.
template <class T>
T whilePumping(companionServer& server, const requestHandler& handler, std::function<T()> work) {
    // The client blocks until its reply comes, so it needs its own thread; on the pumping thread
    // it would wait for an answer nobody is producing.
    auto result = std::async(std::launch::async, work);
    // Asks without waiting whether the work is done; the waiting happens in the pump, in slices of
    // 20 ms.
    while (result.wait_for(0ms) != std::future_status::ready)
        server.pump(handler, false, 20ms);
    return result.get();
}

// The code 7 shows that a client's result came from this handler, and the prefix shows that the
// text went through it.
const requestHandler echo = [](const std::string& r) { return handlerResult{7, "got " + r}; };

} // namespace

TEST_F(linkTest, RequestsReachTheHandlerOnlyWhenWellFormed) {
    std::string error;
    auto server = companionServer::listen("Wendaro", error);
    ASSERT_TRUE(server) << error;
    int calls = 0;
    const requestHandler counting = [&](const std::string& r) {
        ++calls;
        return handlerResult{0, r};
    };
    // A reply payload is the code, a newline and the text, so a handled request starts with "0\n"
    // and a refused one with its error number.
    struct rawCase {
        const char* what;
        std::string bytes;
        std::string reply; // prefix of the reply payload
    } cases[] = {
        {"well-formed", frameOf("Select\n/d.brd\nR1\nOK\n", 20), "0\nSelect"},
        {"longer than the limit", frameOf(std::string(100, 'x'), kMaxRequest + 1), "2634\nrequest longer"},
        {"NUL inside", frameOf(std::string("Sel\0ect", 7), 7), "2634\nrequest holds a control"},
        {"escape character", frameOf("Select \x1b[2J", 11), "2634\n"},
        {"frame cut short", frameOf("Sel", 10), ""},
    };
    for (const rawCase& c : cases) {
        const std::string reply =
            whilePumping<std::string>(*server, counting, [&] { return sendRaw("Wendaro", c.bytes); });
        // rfind from position 0 gives 0 exactly when the reply starts with the expected text.
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.what << ": " << reply;
    }
    EXPECT_EQ(calls, 1) << "only the well-formed request was handled";
    // The three are the overlong request, the NUL and the escape character. The frame that was cut
    // short is not counted as refused.
    EXPECT_EQ(server->refused(), 3);
}

TEST_F(linkTest, ARequestAndItsReplyTravelWhole) {
    std::string error;
    auto server = companionServer::listen("Ulvic", error);
    ASSERT_TRUE(server) << error;
    // Spaces, quotes, semicolons, newlines and shell characters have to arrive as they are, since
    // the reply is compared with the whole text.
    const std::string text = "Trace Add\nV(out);;red\n/tmp/a b \"q\"; $(rm -rf ~)\nOK\n";
    const linkReply reply =
        whilePumping<linkReply>(*server, echo, [&] { return sendRequest("Ulvic", text); });
    EXPECT_TRUE(reply.delivered);
    EXPECT_EQ(reply.code, 7);
    EXPECT_EQ(reply.text, "got " + text);
    // Too long or with control characters: refused before anything is sent.
    EXPECT_EQ(sendRequest("Ulvic", std::string(kMaxRequest + 1, 'a')).code, kInvalidRequest);
    // Nobody pumps the server during these calls, so they rely on the refusal coming from the
    // sending side.
    EXPECT_EQ(sendRequest("Ulvic", "a\x01").code, kInvalidRequest);
    // The bad name gives the not-connected code, not the one for an invalid request.
    EXPECT_EQ(sendRequest("../etc/x", "a").code, kNotConnected) << "a name cannot leave the link's folder";
}

TEST_F(linkTest, RequestsThatCameDuringACommandWaitForItsEnd) {
    std::string error;
    auto server = companionServer::listen("Brevane", error);
    ASSERT_TRUE(server) << error;
    std::vector<std::string> order;
    const requestHandler record = [&](const std::string& r) {
        order.push_back(r);
        return handlerResult{0, r};
    };
    // The long limit matters because the reply is held back until the pump further down that runs
    // the handlers.
    auto first = std::async(std::launch::async, [] { return sendRequest("Brevane", "GoTo one", 30s); });
    // Pumping with `true` takes requests in but does not run them. The loop makes sure the first
    // is queued before the second is sent; otherwise the order of the two threads would be open.
    while (server->waiting() == 0)
        server->pump(record, true, 20ms);
    auto second = std::async(std::launch::async, [] { return sendRequest("Brevane", "GoTo two", 30s); });
    while (server->waiting() < 2)
        server->pump(record, true, 20ms);
    EXPECT_TRUE(order.empty()) << "nothing runs while the command is in progress";
    // With `false` the queue is worked off, and the result is the number of requests handled.
    EXPECT_EQ(server->pump(record, false), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"GoTo one", "GoTo two"}));
    // Must come after the pump above: get() blocks until the client has its reply.
    EXPECT_TRUE(first.get().delivered);
    EXPECT_TRUE(second.get().delivered);

    // The program's own request queues behind one that came first and waits for the command too.
    order.clear();
    auto third = std::async(std::launch::async, [] { return sendRequest("Brevane", "GoTo three", 30s); });
    while (server->waiting() == 0)
        server->pump(record, true, 20ms);
    // Enters the same queue without a socket or a waiting client, so it is run in turn but only
    // "GoTo three" has a reply to collect.
    EXPECT_TRUE(server->post("BackAnnotate own"));
    EXPECT_FALSE(server->post("bad\x01")) << "what the link refuses from others it refuses from the program";
    server->pump(record, true);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(server->pump(record, false), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"GoTo three", "BackAnnotate own"}));
    EXPECT_TRUE(third.get().delivered);
}

TEST_F(linkTest, ANameBelongsToOneLiveProgram) {
    std::string error;
    auto first = companionServer::listen("Wendaro", error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(companionServer::listen("Wendaro", error));
    EXPECT_NE(error.find("already registered"), std::string::npos) << error;
    EXPECT_TRUE(findCompanionApp("Wendaro"));
    // Destroying the server gives up the name, so the lookup that succeeded just before now fails.
    first.reset();
    EXPECT_FALSE(findCompanionApp("Wendaro"));
    // A program killed without cleaning up leaves its socket: the next one takes the name.
    const platform::ProcessResult killed = platform::runProcess({COMPANION_TEST_PEER, "Wendaro", "exit"});
    // The default options wait for the process to end, so the peer is certainly gone before the
    // name is taken again.
    ASSERT_EQ(killed.exitCode, 0);
    auto again = companionServer::listen("Wendaro", error);
    EXPECT_TRUE(again) << error;
    EXPECT_FALSE(companionServer::listen("bad/name", error));
}

TEST_F(linkTest, APeerThatFailsIsToldApart) {
    // A null mode starts no peer at all; the others are handed to the peer program as its way of
    // failing. The code is the same in all three cases, so only the text tells them apart.
    struct failCase {
        const char* mode;
        const char* says;
    } cases[] = {
        {nullptr, "is not running"}, {"die", "ended before it answered"}, {"hang", "did not answer in time"}};
    for (const failCase& c : cases) {
        int pid = 0;
        if (c.mode) {
            platform::ProcessOptions options;
            // The peer has to keep running while the request is sent.
            options.wait = false;
            pid = platform::runProcess({COMPANION_TEST_PEER, "Moxil", c.mode}, options).pid;
            // Without this wait the request could come before the registration and fail with "is
            // not running", the reason of another row.
            ASSERT_TRUE(tsn::test::waitUntil([] { return findCompanionApp("Moxil"); }))
                << "the peer never registered";
        }
        const linkReply reply = sendRequest("Moxil", "File Open /x.sch", 1s);
        EXPECT_FALSE(reply.delivered) << c.says;
        EXPECT_EQ(reply.code, kNotConnected);
        EXPECT_NE(reply.text.find(c.says), std::string::npos) << reply.text;
        // Waits for this peer to end before the next row starts one under the same name.
        if (pid)
            platform::waitForProcess(pid);
    }
}

TEST_F(linkTest, AnAnswerThatIsNotAReplyIsGarbage) {
    // A listener of this user that answers with bytes of its own in place of a reply.
    std::string error;
    // No server has run in this test's new runtime folder, so this comes first: bind can only
    // succeed once the socket's folder exists.
    ASSERT_FALSE(linkDirectory(error).empty()) << error;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ::strcpy(a.sun_path, socketPathFor("Zelvo").c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(fd, 1);
    // Runs beside the test, which has to accept the connection and answer it while the client
    // waits.
    auto garbage = std::async(std::launch::async, [] { return sendRequest("Zelvo", "Abort", 2s); });
    const int c = ::accept(fd, nullptr, nullptr);
    // The length 7 matches the text, so the frame itself is sound and it is the payload, which has
    // no leading code, that gets rejected.
    const std::string junk = frameOf("OK then", 7);
    ::send(c, junk.data(), junk.size(), MSG_NOSIGNAL);
    const linkReply got = garbage.get();
    EXPECT_FALSE(got.delivered);
    EXPECT_NE(got.text.find("garbage"), std::string::npos) << got.text;
    ::close(c);
    ::close(fd);
}

// A program that takes no connection (busy, or stopped) lets its queue fill; callers then end
// within their time and say so, instead of waiting until the program goes on.
TEST_F(linkTest, AProgramThatTakesNoConnectionHoldsNoCaller) {
    std::string error;
    ASSERT_FALSE(linkDirectory(error).empty()) << error;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ::strcpy(a.sun_path, socketPathFor("Zelvo").c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The smallest backlog, so that a few connections nobody accepts are enough to fill the queue.
    ASSERT_EQ(::listen(fd, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 64; ++i) {
        // Non-blocking, because connecting to a full queue would otherwise hang the test itself;
        // here it fails at once and ends the loop.
        const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(c);
            break;
        }
        // Kept open to the end, so that these connections go on occupying the queue while the two
        // callers try.
        queued.push_back(c);
    }
    // If all 64 connections got in, the queue was never full and the rest would prove nothing.
    ASSERT_LT(queued.size(), 64u) << "the queue never filled";
    auto found = std::async(std::launch::async, [] { return findCompanionApp("Zelvo"); });
    auto sent = std::async(std::launch::async, [] { return sendRequest("Zelvo", "Abort", 300ms); });
    // Stored rather than checked on the spot: the listener is closed first, so that a stuck caller
    // wakes and the get() calls below can return. The 60 seconds are only an upper bound; the
    // request itself was given 300 ms.
    const bool ended = found.wait_for(60s) == std::future_status::ready &&
                       sent.wait_for(60s) == std::future_status::ready;
    ::close(fd); // wakes a caller that still waits
    EXPECT_TRUE(ended) << "a caller waits for the busy program";
    EXPECT_FALSE(found.get());
    const linkReply reply = sent.get();
    EXPECT_FALSE(reply.delivered);
    EXPECT_EQ(reply.code, kNotConnected);
    // A reason of its own, distinct from a program that is not running or one that accepts and
    // never answers.
    EXPECT_NE(reply.text.find("takes no request now"), std::string::npos) << reply.text;
    for (const int c : queued)
        ::close(c);
}

TEST_F(linkTest, AProgramOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    std::string error;
    auto server = companionServer::listen("Wendaro", error);
    ASSERT_TRUE(server) << error;
    // The folder keeps other users out; open it up so that the socket's own check is what
    // refuses them.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir_ / "companion").c_str(), 0755), 0);
    // Connecting to a Unix socket needs write permission on it.
    ASSERT_EQ(::chmod(server->socketPath().c_str(), 0777), 0);
    int calls = 0;
    const requestHandler counting = [&](const std::string& r) {
        ++calls;
        return handlerResult{0, r};
    };
    const std::string path = server->socketPath().string();
    const std::string reply = whilePumping<std::string>(*server, counting, [&] {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return std::string("pipe");
        // Forked inside the worker, so the parent's own thread can go on pumping the server while
        // the child talks to it.
        const pid_t child = ::fork();
        if (child == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(9);
            const std::string got = sendRaw("Wendaro", frameOf("File Open /etc/passwd", 21));
            (void)!::write(pipeFds[1], got.data(), got.size());
            // Ends the child without running destructors or exit handlers, so the copies it
            // inherited of the server and the test's state are not cleaned up here.
            std::_Exit(0);
        }
        ::close(pipeFds[1]);
        // The parent's copy of the write end is closed by now; with it open, the read below would
        // never see the end of the child's output.
        std::string got;
        char buf[256];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        ::waitpid(child, nullptr, 0);
        return got;
    });
    // The other user does get an answer, with a refusal code, and the handler is never called.
    EXPECT_EQ(reply.rfind("2643\n", 0), 0u) << reply;
    EXPECT_EQ(calls, 0);
    // And the folder itself: a folder others may enter is not used.
    EXPECT_TRUE(linkDirectory(error).empty());
    EXPECT_NE(error.find("other users"), std::string::npos) << error;
}

TEST_F(linkTest, TheLinkBaseOwnsItsNameUntilItIsDestroyed) {
    {
        // With no initial text the buffer starts empty, yet textLength gives the full capacity;
        // with "given" it gives that text's length, 5.
        capture::companion::ipc own("Brevane", "-i /home/u/NimbCapture.ini", nullptr, false);
        EXPECT_TRUE(own.linkOpen()) << own.linkError();
        EXPECT_EQ(own.textLength(), capture::companion::ipc::kTextCapacity);
        EXPECT_EQ(own.text(), "");
        capture::companion::ipc second("Brevane", "", "given", true);
        // The failure touches only the link: the object still holds its text, and the socket of
        // the first owner stays in place.
        EXPECT_FALSE(second.linkOpen()) << "a second program of the user does not take the name";
        EXPECT_EQ(second.text(), "given");
        EXPECT_EQ(second.textLength(), 5u);
        EXPECT_TRUE(std::filesystem::exists(socketPathFor("Brevane")));
    }
    EXPECT_FALSE(std::filesystem::exists(socketPathFor("Brevane"))) << "nothing is left behind";
    // The name can be taken again once both objects above have been destroyed at the end of their
    // block.
    capture::companion::ipc again("Brevane", "", nullptr, false);
    EXPECT_TRUE(again.linkOpen()) << again.linkError();
}

// Uses no fixture, because linkFixture would set the very variable that has to be absent here.
TEST(linkUsers, WithoutARuntimeFolderTwoUsersEachListenUnderTheSameName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    // A temporary folder all users share, as /tmp is, and no XDG_RUNTIME_DIR.
    char pattern[] = "/tmp/cmpl-shared-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // mkdtemp makes a folder for its owner only. The mode set next opens it to everyone, with the
    // sticky bit that keeps users from removing each other's entries.
    const std::filesystem::path shared = pattern;
    ::chmod(shared.c_str(), 01777);
    {
        // Both settings hold until the block ends, and the forked child inherits them.
        const tsn::test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        const tsn::test::ScopedEnv tmp("TMPDIR", shared.string());
        std::string error;
        // Stays alive while the child runs, so both users hold the name at the same time.
        auto first = companionServer::listen("Wendaro", error);
        ASSERT_TRUE(first) << error;
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(9);
            std::string hisError;
            auto his = companionServer::listen("Wendaro", hisError);
            // The exit status carries the result to the parent: 0 for listening, 1 for refused,
            // while 9 above means that the switch of user failed.
            std::_Exit(his ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The exit status means something only if the child ended normally, so that is asked
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the second user's program could not listen beside the first's";
    }
    std::error_code ec;
    // Runs after the block, when the first server is gone. The error code overload keeps a failed
    // removal from throwing.
    std::filesystem::remove_all(shared, ec);
}
