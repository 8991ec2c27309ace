#pragma once
// The application: the start and the end of NimbPCB. Start-up takes the program's named mutex,
// checks the vendor settings (a missing or damaged file is a message and the defaults, not a
// failed start), shows the splash, opens the program's registry branch (recent files, window
// place), reads the command line (the DebugExport parameter, then BoardDb's switches and file
// names, which are taken from the argument vector as they are: names with blanks, quotes or
// other scripts arrive whole), creates the main frame and opens the design named or a new
// one. Idle time drives the engine's batch operations one step per idle phase. The window
// system's parts (splash, main window) are the AppWindows of the program; a batch run has none.

#include "pcb/shell/frame.h"
#include "pcb/shell/shell_host.h"

#include "platform/locks.h"
#include "platform/registry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pcb {

// The framework's command line with the one parameter the shell handles itself.
struct CCommandLineInfoEx {
    std::vector<std::string> files;
    bool m_bDebugExport = false;
    // One parameter: a switch (given without its '-'), or a file name.
    void ParseParam(const std::string& parameter, bool isSwitch, bool isLast);
};
// Parameters beginning with '-' are switches; anything else (also "/...") names a file.
CCommandLineInfoEx parseCommandLine(const std::vector<std::string>& args);

// Fills BoardDb's switch table and file names from the arguments: '-' and a letter sets that
// switch (either case), "-DebugExport" sets nothing, any other argument is a file name taken as
// it is, into LoadFilename, SaveFilename, StratFilename and the three after them in turn. A
// name too long for BoardDb's buffers is refused: false with the message in `error`.
bool parseBoardArguments(const std::vector<std::string>& args, std::string& error);

// The recent-file list of the registry branch ("Recent File List", File1..File25).
class RecentFileList {
public:
    static constexpr int Size = 25;
    void load(const platform::Registry& profile);
    bool save(platform::Registry& profile) const;
    // Moves the path to the front (comparing full paths), dropping the oldest beyond Size.
    void add(const std::string& path);
    void remove(const std::string& path);
    const std::vector<std::string>& files() const { return files_; }

private:
    std::vector<std::string> files_;
};

// The splash and the main window as the windowing system shows them.
class AppWindows {
public:
    virtual ~AppWindows() = default;
    // Shows the splash picture with the splash texts (CSplash::texts); it goes at hideSplash.
    virtual void showSplash(const std::string& picture) = 0;
    virtual void hideSplash() = 0;
    // Makes the main window for the frame and shows it; `profile` keeps its place (may be null).
    virtual void showMainWindow(CMainFrame& frame, platform::Registry* profile) = 0;
};

class CPCBEditorApp {
public:
    // `windows` null: no window system (batch runs, tests of the logic).
    CPCBEditorApp(ShellHost& host, AppWindows* windows);
    ~CPCBEditorApp();
    CPCBEditorApp(const CPCBEditorApp&) = delete;
    CPCBEditorApp& operator=(const CPCBEditorApp&) = delete;

    // The start-up sequence; false when the program does not start (a bad command line, or the
    // design named cannot be opened).
    bool InitInstance(const std::vector<std::string>& args);
    int ExitInstance();
    // One idle phase: posts the engine's idle step (30052) when a batch operation runs, clears
    // the latched keys and the interrupt flag. Answers whether more idle time is wanted.
    bool OnIdle(int count);

    CMainFrame* mainFrame() { return frame_.get(); }
    platform::Registry* profile() { return profile_ ? &*profile_ : nullptr; }
    RecentFileList& recentFiles() { return recent_; }
    // EcoEditor added a board to the recent-session list: its boards come first in the recent
    // files, most recent first, and the list is kept.
    void reloadRecentSessions(const std::filesystem::path& installRoot);
    // Opens a design as File Open does after its chooser, adding it to the recent files.
    int openDocument(const std::string& path);
    bool m_bDebugExport = false;
    // Why start-up went on without the vendor settings; empty when they were complete.
    const std::string& vendorProblem() const { return vendorProblem_; }

private:
    ShellHost& host_;
    AppWindows* windows_;
    std::unique_ptr<platform::NamedMutex> mutex_;
    std::optional<platform::Registry> profile_;
    RecentFileList recent_;
    std::unique_ptr<Host> engineHost_;
    std::unique_ptr<CMainFrame> frame_;
    std::string vendorProblem_;
};

// Puts the subsystems built on the engine in front of it (the router and autorouter, editing,
// placement, board editing, the route-mode hooks of drawing, checks, clean-up and pours), or
// takes them away again.
void installSubsystems(bool on);

// The boards of EcoEditor's recent-session list ("LSESSION.INI" under the install root, else in
// its DATA folder: the section "Recent File List", keys "File1", "File2", ...), most recent
// first; empty without the file or the section.
std::vector<std::string> recentSessions(const std::filesystem::path& installRoot);

// The program's registry branch: "Software\Tessarine\1.1\NimbPCB".
platform::Registry programProfile();

// The run without a window: `NimbPCB -b board.qel` and the switches BoardDb takes. The design
// named opens through the headless engine host, batch steps the start-up installs run to their
// end, and a line describes the design. 0 done, 1 start-up failed, 2 the design did not open.
int runHeadless(const std::vector<std::string>& args);

} // namespace pcb
