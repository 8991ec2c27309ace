/*
 * Carries one framed request and one framed reply per connection over a Unix stream socket. The
 * calling side checks the text, connects, compares the peer's uid with its own, writes the frame
 * and reads the reply, all under one deadline. The serving side does no work between calls of
 * pump, which accepts, reads, queues and answers on the caller's thread. There conns_ owns the
 * connections and queue_ points at those whose request is complete, so a connection must leave
 * queue_ before it is destroyed. The sockets are non-blocking; the waiting is done in poll or in
 * short sleeps against a deadline.
 */
#include "companion/link.h"

#include "platform/locks.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace companion {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

namespace {

// Counts the whole reply payload, code line included: with code 0 the prefix "0\n" takes two
// bytes, so 8190 of the 8192 are left for the text.
constexpr size_t kMaxReply = kMaxRequest;
// A connection that sends no whole request within this time is dropped.
constexpr auto kStallLimit = std::chrono::seconds(2);

// Reads errno, so it must be called before any other call that may change it.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool fillAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating NUL must fit as well, hence >= and the size() + 1 below: with Linux's
    // 108-byte sun_path a path of 107 characters passes and one of 108 is refused, not cut short.
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The uid of the process at the other end, or -1.
long peerUid(int fd) {
    // The kernel supplies these credentials, not the peer's own bytes. The -1 returned on failure
    // equals no real uid after widening to long, so a failed lookup counts as another user.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

// Puts the length in front, highest byte first, whatever the machine's byte order: a payload of
// 300 bytes starts with 0, 0, 1, 44.
std::string frame(const std::string& payload) {
    const uint32_t n = static_cast<uint32_t>(payload.size());
    std::string out(4, '\0');
    out[0] = static_cast<char>(n >> 24);
    out[1] = static_cast<char>(n >> 16);
    out[2] = static_cast<char>(n >> 8);
    out[3] = static_cast<char>(n);
    return out + payload;
}

// Needs at least four bytes in the buffer; the callers test that first. The cast through unsigned
// char matters where char is signed: byte 200 would otherwise widen to 0xFFFFFFC8 and spoil the
// higher bytes.
uint32_t frameLength(const std::string& buffer) {
    const auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(buffer[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Writes all of `bytes` before the deadline.
bool writeAll(int fd, const std::string& bytes, clock::time_point deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it SIGPIPE
        // would by default end the program.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // A full socket buffer or a signal is no failure: the loop waits for room and goes on from
        // `done`.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

// Connects before the deadline. A program that takes no connection (busy, or stopped) lets its
// queue fill, and then refuses each further one with EAGAIN for as long as it stays so: a
// blocking connect would wait for ever.
bool connectBefore(int fd, const sockaddr_un& address, clock::time_point deadline) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // The connection is still being made: once the socket is writable, SO_ERROR tells whether
        // it succeeded, since writability alone also follows a failed attempt.
        if (errno == EINPROGRESS) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            pollfd p{fd, POLLOUT, 0};
            int failure = 0;
            socklen_t size = sizeof failure;
            return left > 0 && ::poll(&p, 1, static_cast<int>(left)) > 0 &&
                   ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
        }
        // On a timeout errno is still EAGAIN here; sendRequest reads it to tell a program that
        // takes no connection from one that is not running.
        if (errno != EAGAIN || clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The first newline ends the code, so the text may hold newlines itself: code 2644 with "busy"
// travels as "2644\nbusy".
std::string encodeReply(int code, const std::string& text) {
    return std::to_string(code) + "\n" + text;
}

} // namespace

std::string checkRequestText(const std::string& text) {
    if (text.empty())
        return "empty request";
    if (text.size() > kMaxRequest)
        return "request longer than " + std::to_string(kMaxRequest) + " bytes";
    // The unsigned type lets bytes from 0x80 up, as in UTF-8 text, pass; as signed chars they
    // would be negative and fall under the 0x20 test.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            return "request holds a control character";
    return {};
}

// Quotes toggle grouping anywhere, also inside a token: ab"c d"e gives the one token abc de. A
// quote left open groups up to the end of the text, and there is no escape for a quote character.
std::vector<std::string> splitQuoted(const std::string& text, bool keepEmptyQuoted) {
    std::vector<std::string> tokens;
    std::string current;
    // `any` records that a token was begun, even if only by quotes. So a "" yields an empty token
    // when keepEmptyQuoted is set, while a run of blanks yields none in either mode.
    bool quoted = false, any = false;
    const auto close = [&]() {
        if (any && (keepEmptyQuoted || !current.empty()))
            tokens.push_back(current);
        current.clear();
        any = false;
    };
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            close();
        } else {
            current += c;
            any = true;
        }
    }
    // The last token has no separator after it and would be lost without this call.
    close();
    return tokens;
}

std::vector<std::string> requestTokens(const std::string& text) {
    return splitQuoted(text, false);
}

// The name becomes part of a file name and of the mutex name; with '/' excluded, the socket path
// cannot leave the link's folder.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 40 || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

fs::path linkDirectory(std::string& error) {
    const fs::path dir = platform::runtimeDirectory() / "companion";
    // An existing folder is accepted here and judged by the checks below. Its mode is not altered,
    // so one with looser access is refused, not repaired.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errnoText(("cannot create " + dir.string()).c_str());
        return {};
    }
    struct stat st {};
    // lstat, unlike stat, does not follow a symbolic link, so a link in the folder's place fails
    // the S_ISDIR test even if it points to a folder.
    if (::lstat(dir.c_str(), &st) != 0) {
        error = errnoText(dir.c_str());
        return {};
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        error = dir.string() + " is not a folder of this user";
        return {};
    }
    // Any group or other bit refuses the folder: mode 0750 leaves 050 under this mask, 0700 leaves
    // 0.
    if ((st.st_mode & 077) != 0) {
        error = dir.string() + " may be entered by other users";
        return {};
    }
    return dir;
}

// Only builds the path: it neither creates the folder nor checks the name, so callers run
// validName first.
fs::path socketPathFor(const std::string& name) {
    return platform::runtimeDirectory() / "companion" / (name + ".sock");
}

linkReply sendRequest(const std::string& name, const std::string& text, std::chrono::milliseconds timeout) {
    linkReply result;
    // This code stands for every failure below except a request text that is refused before
    // sending; the text tells the cases apart.
    result.code = kNotConnected;
    if (!validName(name)) {
        result.text = "no companion program is named \"" + name + "\"";
        return result;
    }
    if (const std::string bad = checkRequestText(text); !bad.empty()) {
        result.code = kInvalidRequest;
        result.text = bad;
        return result;
    }
    std::string error;
    if (linkDirectory(error).empty()) {
        result.text = error;
        return result;
    }
    sockaddr_un address{};
    if (!fillAddress(socketPathFor(name), address)) {
        result.text = "the link's folder name is too long";
        return result;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        result.text = errnoText("socket");
        return result;
    }
    // One deadline covers connecting, writing and reading together, so the whole call keeps to
    // `timeout` and not each step.
    const auto deadline = clock::now() + timeout;
    // Callers build `why` before the call, so errno is read before close can change it.
    auto finish = [&](const std::string& why) {
        ::close(fd);
        result.text = why;
        return result;
    };
    if (!connectBefore(fd, address, deadline))
        return finish(name + (errno == EAGAIN ? " takes no request now" : " is not running"));
    // Checked before the first byte is written, so a request never reaches a socket served by
    // another user.
    if (peerUid(fd) != static_cast<long>(::geteuid()))
        return finish(name + " answers as another user: nothing was sent");
    if (!writeAll(fd, frame(text), deadline))
        return finish(name + " did not take the request");
    std::string buffer;
    char chunk[4096];
    for (;;) {
        if (buffer.size() >= 4) {
            const uint32_t n = frameLength(buffer);
            // Tested as soon as the length is known, so an oversized announcement ends the call
            // without waiting for its bytes.
            if (n > kMaxReply)
                return finish(name + " answered garbage");
            if (buffer.size() >= 4 + n)
                break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            return finish(name + " did not answer in time");
        pollfd p{fd, POLLIN, 0};
        // A timeout or a signal goes back to the top, where the deadline test decides.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return finish(name + " ended before it answered");
        if (got > 0)
            buffer.append(chunk, static_cast<size_t>(got));
    }
    const std::string payload = buffer.substr(4, frameLength(buffer));
    const size_t eol = payload.find('\n');
    const std::string codeText = payload.substr(0, eol);
    // At most nine characters keep std::stoi below in range, as 999999999 fits a 32-bit int. A
    // minus sign is allowed in front, but not alone.
    if (codeText.empty() || codeText.size() > 9 ||
        !std::all_of(codeText.begin() + (codeText[0] == '-' ? 1 : 0), codeText.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        codeText == "-")
        return finish(name + " answered garbage");
    ::close(fd);
    // Delivered means only that a reply came: a refusal by the server, such as kBusy, also arrives
    // with delivered = true and its code.
    result.delivered = true;
    result.code = std::stoi(codeText);
    // A reply without a newline is all code and has an empty text.
    result.text = eol == std::string::npos ? std::string() : payload.substr(eol + 1);
    return result;
}

// Connects and closes without sending a frame; the server sees the end of the stream and drops the
// connection without calling its handler. Unlike sendRequest, it does not create the link's
// folder.
bool findCompanionApp(const std::string& name) {
    if (!validName(name))
        return false;
    sockaddr_un address{};
    if (!fillAddress(socketPathFor(name), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A program that takes no connection within a second is not one to talk to now.
    const bool alive = connectBefore(fd, address, clock::now() + std::chrono::seconds(1)) &&
                       peerUid(fd) == static_cast<long>(::geteuid());
    ::close(fd);
    return alive;
}

// One request on its way through the server. An fd of -1 marks a request made by post, which has
// no peer; `since` is the time of accepting and is not renewed by later bytes; once `complete` is
// set, nothing more is read.
struct companionServer::connection {
    int fd = -1;
    std::string buffer;
    clock::time_point since;
    bool complete = false;
    std::string request;
};

std::unique_ptr<companionServer> companionServer::listen(const std::string& name, std::string& error) {
    if (!validName(name)) {
        error = "\"" + name + "\" cannot name a companion program";
        return nullptr;
    }
    const fs::path dir = linkDirectory(error);
    if (dir.empty())
        return nullptr;
    std::unique_ptr<companionServer> server(new companionServer);
    server->name_ = name;
    server->path_ = socketPathFor(name);
    // The mutex makes the name this process's own: a socket left by a program that ended is
    // removed only by the next owner, never by a second program while the first still runs.
    server->owner_ = std::make_unique<platform::NamedMutex>("companion-" + name);
    // On this return fd_ is still -1, so the destructor leaves the socket file of the running
    // owner alone.
    if (!server->owner_->held()) {
        error = server->owner_->alreadyExists() ? name + " is already registered by another program"
                                                : server->owner_->error();
        return nullptr;
    }
    sockaddr_un address{};
    if (!fillAddress(server->path_, address)) {
        error = "the link's folder name is too long";
        return nullptr;
    }
    ::unlink(server->path_.c_str());
    server->fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // bind fails on a path that exists, hence the unlink before it. The mode is set before listen,
    // so no connection can succeed until the file is at 0600.
    if (server->fd_ < 0 || ::bind(server->fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(server->path_.c_str(), 0600) != 0 || ::listen(server->fd_, 16) != 0) {
        error = errnoText(("cannot listen on " + server->path_.string()).c_str());
        return nullptr;
    }
    return server;
}

// The body runs before the members are destroyed, so the socket file is removed while owner_ still
// holds the name; released earlier, a new owner's socket could be the one unlinked.
companionServer::~companionServer() {
    for (auto& c : conns_)
        ::close(c->fd);
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

// Enters the request as a connection that is already complete, so pump treats it like one from
// outside. It also takes a place in conns_ and counts toward kMaxConnections there.
bool companionServer::post(const std::string& request) {
    if (request.size() > kMaxRequest || !checkRequestText(request).empty() || queue_.size() >= kMaxWaiting)
        return false;
    auto c = std::make_unique<connection>();
    c->complete = true;
    c->request = request;
    c->since = clock::now();
    queue_.push_back(c.get());
    conns_.push_back(std::move(c));
    return true;
}

void companionServer::reply(connection& c, int code, const std::string& text) {
    if (c.fd < 0)
        return; // the program's own request: nobody waits for the reply
    std::string payload = encodeReply(code, text);
    // Cuts a long reply to the limit, since sendRequest would reject a longer frame as garbage.
    if (payload.size() > kMaxReply)
        payload.resize(kMaxReply);
    // The result is ignored: a caller that has gone away loses its reply, and a slow one holds up
    // the server for about a second at most.
    writeAll(c.fd, frame(payload), clock::now() + std::chrono::seconds(1));
}

void companionServer::drop(size_t index) {
    connection* c = conns_[index].get();
    // The pointer must leave the queue before the erase below destroys the connection, or pump
    // would follow a dangling pointer.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), c), queue_.end());
    if (c->fd >= 0)
        ::close(c->fd);
    conns_.erase(conns_.begin() + static_cast<long>(index));
}

void companionServer::accept() {
    for (;;) {
        // Takes connections until none is left; this ends only because the listening socket is
        // non-blocking.
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto c = std::make_unique<connection>();
        c->fd = fd;
        c->since = clock::now();
        if (peerUid(fd) != static_cast<long>(::geteuid())) {
            ++refused_;
            reply(*c, kPeerRefused, "requests are taken only from programs of this user");
            ::close(fd);
            continue;
        }
        if (conns_.size() >= kMaxConnections) {
            ++refused_;
            reply(*c, kBusy, "too many requests at once");
            ::close(fd);
            continue;
        }
        conns_.push_back(std::move(c));
    }
}

// Reads what the connection has; false when it is to be dropped.
bool companionServer::readFrom(connection& c) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0)
            return false;
        // Nothing more to read now keeps the connection for a later round; other errors drop it.
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.buffer.append(chunk, static_cast<size_t>(got));
        if (c.buffer.size() >= 4) {
            const uint32_t n = frameLength(c.buffer);
            // The length is judged before the payload is complete, so an oversized request is not
            // collected first.
            if (n > kMaxRequest) {
                ++refused_;
                reply(c, kInvalidRequest, "request longer than " + std::to_string(kMaxRequest) + " bytes");
                return false;
            }
            if (c.buffer.size() >= 4 + n) {
                c.request = c.buffer.substr(4, n);
                c.buffer.clear();
                if (const std::string bad = checkRequestText(c.request); !bad.empty()) {
                    ++refused_;
                    reply(c, kInvalidRequest, bad);
                    return false;
                }
                if (queue_.size() >= kMaxWaiting) {
                    ++refused_;
                    reply(c, kBusy, "too many requests waiting");
                    return false;
                }
                c.complete = true;
                // The address stays valid while conns_ grows, because the vector holds pointers
                // and not the connections themselves.
                queue_.push_back(&c);
                return true;
            }
        }
    }
}

int companionServer::pump(const requestHandler& handler, bool busy, std::chrono::milliseconds wait) {
    const auto deadline = clock::now() + wait;
    do {
        // The listening socket is entry 0. A posted request adds fd -1, which poll ignores, and a
        // complete connection asks for no input.
        std::vector<pollfd> fds{{fd_, POLLIN, 0}};
        for (auto& c : conns_)
            fds.push_back({c->fd, static_cast<short>(c->complete ? 0 : POLLIN), 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        // With a request already waiting the poll only looks and does not sleep, so `wait` delays
        // no work that could be done now.
        const bool ready = !busy && !queue_.empty();
        ::poll(fds.data(), fds.size(), ready ? 0 : static_cast<int>(std::max<long long>(left, 0)));
        if (fds[0].revents & POLLIN)
            accept();
        // Runs backwards because drop erases at i: the entries still to be visited keep their
        // places. Connections accepted just above are read in the same round, which cannot block.
        for (size_t i = conns_.size(); i-- > 0;) {
            connection& c = *conns_[i];
            const bool stalled = !c.complete && clock::now() - c.since > kStallLimit;
            if (stalled || (!c.complete && !readFrom(c)))
                drop(i);
        }
        // The loop body runs once even with a wait of 0, and stops waiting as soon as there is a
        // request to handle.
        if (!busy && !queue_.empty())
            break;
    } while (clock::now() < deadline);
    // A busy program has still accepted and read by now, so its callers are connected and their
    // requests queued.
    if (busy)
        return 0;
    int handled = 0;
    // The queue is tested afresh each time, so a request the handler posts is handled in this same
    // pump.
    while (!queue_.empty()) {
        connection* c = queue_.front();
        // Taken out before the handler runs, so the request in hand does not count toward
        // kMaxWaiting when the handler posts another.
        queue_.pop_front();
        const handlerResult r = handler(c->request);
        reply(*c, r.code, r.text);
        ++handled;
        // Looked up by pointer, because queue_ keeps no index into conns_.
        for (size_t i = 0; i < conns_.size(); ++i)
            if (conns_[i].get() == c) {
                if (c->fd >= 0)
                    ::close(c->fd);
                conns_.erase(conns_.begin() + static_cast<long>(i));
                break;
            }
    }
    return handled;
}

} // namespace companion
