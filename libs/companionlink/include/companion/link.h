#pragma once
// The companion link: a local channel between the programs of one user's session. Each
// program that takes requests registers a name (a named mutex of the user's runtime folder
// makes the name its own) and listens on a Unix socket "<name>.sock" in the folder
// "companion" of the runtime folder, which only the user may enter. A request is one text of
// at most kMaxRequest bytes; its reply a result code and a text. Both travel as frames: four
// bytes of length (big-endian), then the bytes.
//
// Nothing is trusted that comes in: a peer of another user is refused (its credentials are
// read from the socket, on both ends), a frame over the limit or text with control characters
// or NUL is answered 2634 and never reaches the handler, a peer that stalls is dropped.

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class NamedMutex;
}

namespace companion {

constexpr size_t kMaxRequest = 8192;
// The name NimbPCB registers under, and the notice EcoEditor sends it after it added a board to
// the recent-session list ("LSESSION.INI"), so that NimbPCB reads the list again.
constexpr const char* kLayoutProgram = "Wendaro";
constexpr const char* kReloadSessions = "Lsession_must_reload_mru";
constexpr int kInvalidRequest = 2634; // "Invalid IPC message "
constexpr int kNotConnected = 2641;   // "Unable to start application"
constexpr int kPeerRefused = 2643;    // a peer of another user
constexpr int kBusy = 2644;           // too many requests waiting

// Empty when the text may be handed on; else why not (too long, NUL or control characters
// other than tab, carriage return and line feed).
std::string checkRequestText(const std::string& text);

// The tokens of a request: blanks, tabs and line ends separate, double quotes group a token
// (and are dropped), empty tokens are skipped. The dispatcher's reading, for programs that do
// not link it.
std::vector<std::string> requestTokens(const std::string& text);
// The same split, keeping a quoted empty token ("") when `keepEmptyQuoted`.
std::vector<std::string> splitQuoted(const std::string& text, bool keepEmptyQuoted);

// The folder of the link's sockets, created 0700 and checked: owned by this user, not a link,
// no access for others. Empty with `error` set when it cannot be used.
std::filesystem::path linkDirectory(std::string& error);
std::filesystem::path socketPathFor(const std::string& name);
// A registration name is letters, digits, '-', '_' and '.', 1 to 40 characters.
bool validName(const std::string& name);

struct linkReply {
    bool delivered = false; // a well-formed reply came back
    int code = 0;           // the handler's result, or why the request failed
    std::string text;       // the reply's text, or the failure's explanation
};

// Sends one request and waits up to `timeout` for the connection and the reply. A program that is
// not running, one that takes no connection, one that dies before it answers, one that answers
// garbage or too late, and a socket not of this user all end in a reply with delivered = false
// and a text that says which.
linkReply sendRequest(const std::string& name, const std::string& text,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether a program has registered the name and is alive (it accepts a connection within a
// second).
bool findCompanionApp(const std::string& name);

// What a listener does with a request: answers a code and a text.
struct handlerResult {
    int code = 0;
    std::string text;
};
using requestHandler = std::function<handlerResult(const std::string& request)>;

class companionServer {
public:
    // Registers `name` and listens. Null with `error` set when the name is held by a live
    // program of this user or the folder cannot be used.
    static std::unique_ptr<companionServer> listen(const std::string& name, std::string& error);
    ~companionServer();
    companionServer(const companionServer&) = delete;
    companionServer& operator=(const companionServer&) = delete;

    // Takes connections and reads requests for up to `wait`. Unless `busy` (a command of the
    // program is in progress), hands the waiting requests to the handler in order of arrival
    // and sends the replies. Requests that came while busy wait for a later pump; past
    // kMaxWaiting waiting requests a new one is answered kBusy. Answers how many were handled.
    int pump(const requestHandler& handler, bool busy = false,
             std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    // A request of the program to itself (a back annotation it asks for once no command runs):
    // queued behind those waiting and handled by a pump that is not busy; its reply goes
    // nowhere. False, and nothing queued, for a text the link would refuse or a full queue.
    bool post(const std::string& request);

    const std::string& name() const { return name_; }
    const std::filesystem::path& socketPath() const { return path_; }
    size_t waiting() const { return queue_.size(); }
    // Requests refused since the start (other user, malformed, too long, busy).
    int refused() const { return refused_; }

    static constexpr size_t kMaxWaiting = 32;
    static constexpr size_t kMaxConnections = 16;

private:
    companionServer() = default;
    struct connection;
    void accept();
    bool readFrom(connection& c);
    void drop(size_t index);
    void reply(connection& c, int code, const std::string& text);

    std::string name_;
    std::filesystem::path path_;
    std::unique_ptr<platform::NamedMutex> owner_;
    int fd_ = -1;
    std::vector<std::unique_ptr<connection>> conns_;
    std::deque<connection*> queue_; // connections whose request waits, oldest first
    int refused_ = 0;
};

} // namespace companion
