#pragma once
// The headless engine host: what the layout program's window and shell do for the engine,
// without a display. It owns an engine window, installs itself as the engine's host, opens a
// design, feeds engine commands by number and picks at board coordinates, runs the idle steps
// of batch runs, answers boxes and dialogs from a script, and saves. Tests and the command-line
// runner use it.

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace pcb {

class EngineHost : public HeadlessHost {
public:
    // Binds BoardDb when it is not bound yet and installs the host, its window and the
    // dispatcher; `services` (not owned) stand in for the subsystems, nullptr for the defaults.
    explicit EngineHost(EngineServices* services = nullptr);
    ~EngineHost() override;
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Questions take the scripted answers in turn, then `answer`.
    int messageBox(BoxKind kind, const std::string& text, const std::string& caption) override;
    std::deque<int> answers;
    // A batch run's messages are logged and kept here too.
    void logMessage(const std::string& text, const std::string& caption) override;
    std::vector<std::string> logged;

    // Opens a design (the shell's open); 1 when it is now the open design. When it fails,
    // lastMessage() is the first message the open gave (the reason; later ones follow from it).
    int open(const std::string& path);
    // Saves to the design's own name, or to `path` (save as); 1 when written.
    int save(const std::string& path = {});
    // Sends an engine command; a command that nothing handles, or one that needs a design when
    // none is open, is reported in the log of boxes and answers 0.
    int command(int number);
    // A pick at board coordinates (command 30022 at that point).
    int pickAt(int32_t x, int32_t y);
    // Runs the idle step until it is cleared, at most `limit` times; the number of steps run.
    int runIdle(int limit = 1000);
    // The last message the host reported: a box, a batch run's logged message, else the status text.
    std::string lastMessage() const;

    EngineWindow& window() { return window_; }

private:
    void report(const std::string& text);
    std::string last_;
    std::vector<std::string> reports_; // every box and logged message, in order
    TextBlock text_;
    EngineWindow window_;
};

// The headless host on the real clock, for programs run from the command line: a batch's
// summary gives the time the run took, and a timed status message lasts its real time.
class RealClockHost : public EngineHost {
public:
    uint32_t tickCount() override {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now() - start_).count());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The start of a command-line tool on a board: BoardDb's work folder becomes the board's folder
// (its log and recovery files go beside the board), the batch switch is set, the catalogue is
// read and BoardDb is bound. 0 when started; otherwise the exit code after the reason on
// standard error: 2 for an empty path, 1 when BoardDb does not start.
int startBoardTool(const char* program, const std::string& board);

} // namespace pcb
