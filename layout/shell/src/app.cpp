#include "pcb/shell/app.h"
#include "pcb/shell/companion_receiver.h"

#include "pcb/shell/crash_handler.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/placement_hook.h"
#include "pcb/shell/splash.h"
#include "pcb/shell/undo_files.h"
#include "pcb/shell/vendor_settings.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/autoroute/zoom_to_conn.h"
#include "pcb/board_edit/board_edit_services.h"
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/draw_route_hooks.h"
#include "pcb/draw/zoom.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_route_hooks.h"
#include "pcb/edit/edit_services.h"
#include "pcb/edit/track_tool.h"
#include "pcb/engine_host.h"
#include "pcb/file_commands.h"
#include "pcb/messages.h"
#include "pcb/plot/aperture_list.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/pour_plot_services.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_route_hooks.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/copy/copy_route_hooks.h"
#include "pcb/route/edit/route_edit.h"
#include "pcb/route/interactive/route_edit_hooks.h"
#include "pcb/route/interactive/route_tool.h"
#include "pcb/shell/status_sources.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/file_names.h"

#include "platform/held_file_lock.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>

namespace pcb {
namespace {

namespace fs = std::filesystem;

// Artwork mode's track tool unroutes the drag box as the route tools do (Delete over a box).
int unrouteTrackBox() {
    const auto& unroute = routeEditHooks().unrouteArea;
    return unroute ? unroute(31210) : 0;
}

void installTrackBoxUnroute(bool on) {
    TrackOperations& t = trackOperations();
    if (on && !t.unrouteArea)
        t.unrouteArea = &unrouteTrackBox;
    else if (!on && t.unrouteArea == &unrouteTrackBox)
        t.unrouteArea = nullptr;
}

// The rule checks as the program's engine services: the design checks (spacing, the enabled
// checks, the connection check) from every mode and the batch check sweeps. Route mode keeps its
// own way to the routing window's checks, which validates the router's objects first. The
// photoplot outputs' aperture lists (File Load and Save of a .APP file) come from here too, and
// the drill drawing, drawn again when a design is opened or made and when its chart is moved.
class ProgramChecks : public DrcServices {
public:
    explicit ProgramChecks(EngineServices* next) : DrcServices(next), next_(next) {}
    int modeCommand(int mode, int command) override {
        if (mode == ModeRoute && (command == cmd::CheckWindow || command == cmd::CheckWindowSpacing ||
                                  command == cmd::CheckWindowConnections))
            return next_->modeCommand(mode, command);
        return DrcServices::modeCommand(mode, command);
    }
    int aperturesWriteList(std::string& path) override { return AperturesWriteList(path); }
    int aperturesReadList(const std::string& path) override { return AperturesReadList(path); }
    void drillDrawingUpdate() override { DrillDrawingUpdate(); }
    EngineServices* below() const { return next_; }

private:
    EngineServices* next_;
};

std::unique_ptr<ProgramChecks> programChecks;

void installProgramChecks(bool on) {
    if (on && !programChecks) {
        programChecks = std::make_unique<ProgramChecks>(&services());
        setServices(programChecks.get());
    } else if (!on && programChecks) {
        if (&services() == programChecks.get())
            setServices(programChecks->below());
        programChecks.reset();
    }
}

} // namespace

void installSubsystems(bool on) {
    if (!on)
        installBoardEditing(false);
    if (!on)
        installPlacementTools(false);
    if (!on)
        installEditing(false);
    if (!on)
        installProgramChecks(false);
    installAutorouter(on);
    if (on)
        installProgramChecks(true);
    if (on)
        installPourPlotServices(); // plots and prints draw pours and plane thermals as filled
    if (on)
        installEditing(true);
    installDrawRouteHooks(on);
    // The autorouter's sweeps show the window or connection they route in the current view.
    setViewZoomHook(on ? ViewZoomHook([](int32_t x, int32_t y, int32_t w, int32_t h) {
        return currentView() && ZoomToSync(x, y, w, h) == 1;
    })
                       : ViewZoomHook{});
    installDrcRouteHooks(on);
    installCleanupRouteHooks(on);
    installPourRouteHooks(on);
    // The pours' copper joins what stands in it in the connectivity code (plane regions, thermal
    // reliefs), and a design replaced whole has its fills dropped and made anew.
    PourInstallServices(on);
    installPourRunServices(on);
    installStatusSources(on);
    installInteractiveRoute(on);
    installRouteEdit(on);
    installCopyRouteHooks(on);
    installTrackBoxUnroute(on);
    if (on)
        installPlacementTools(true);
    if (on)
        installBoardEditing(true);
}

namespace {

std::string fullPath(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void startupMessage(const std::string& text, platform::MbIcon icon) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = "NimbPCB";
    box.icon = icon;
    platform::messageBox(box);
}

} // namespace

// ---- command line ----

void CCommandLineInfoEx::ParseParam(const std::string& parameter, bool isSwitch, bool) {
    if (!isSwitch)
        files.push_back(parameter);
    if (parameter == "DebugExport")
        m_bDebugExport = true;
}

CCommandLineInfoEx parseCommandLine(const std::vector<std::string>& args) {
    CCommandLineInfoEx info;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool isSwitch = a.size() > 1 && a[0] == '-';
        info.ParseParam(isSwitch ? a.substr(1) : a, isSwitch, i + 1 == args.size());
    }
    return info;
}

bool parseBoardArguments(const std::vector<std::string>& args, std::string& error) {
    std::vector<const char*> words;
    for (const std::string& a : args)
        words.push_back(a.c_str());
    if (const int32_t tooLong = ParseArgv(int32_t(words.size()), words.data())) {
        error = "The file name is too long (at most " + std::to_string(ArgNameSize - 1) + " characters):\n" +
                args[size_t(tooLong - 1)];
        return false;
    }
    return true;
}

// ---- recent files ----

void RecentFileList::load(const platform::Registry& profile) {
    files_.clear();
    for (int i = 1; i <= Size; ++i)
        if (auto f = profile.readString("Recent File List", "File" + std::to_string(i)); f && !f->empty())
            files_.push_back(*f);
}

bool RecentFileList::save(platform::Registry& profile) const {
    bool ok = true;
    for (int i = 1; i <= Size; ++i) {
        const std::string key = "File" + std::to_string(i);
        ok = (size_t(i) <= files_.size() ? profile.writeString("Recent File List", key, files_[size_t(i - 1)])
                                         : (profile.removeValue("Recent File List", key), true)) &&
             ok;
    }
    return ok;
}

void RecentFileList::add(const std::string& path) {
    const std::string full = fullPath(path);
    remove(full);
    files_.insert(files_.begin(), full);
    if (files_.size() > size_t(Size))
        files_.resize(size_t(Size));
}

void RecentFileList::remove(const std::string& path) {
    const std::string full = fullPath(path);
    std::erase_if(files_, [&](const std::string& f) { return f == full; });
}

platform::Registry programProfile() {
    return platform::Registry::open("Software\\Tessarine\\1.1\\NimbPCB")->registry;
}

// ---- the application ----

CPCBEditorApp::CPCBEditorApp(ShellHost& host, AppWindows* windows) : host_(host), windows_(windows) {}

CPCBEditorApp::~CPCBEditorApp() {
    setSessionListReload(nullptr);
    frame_.reset();
    if (engineHost_) {
        installSubsystems(false);
        setHost(nullptr);
        UiReset();
    }
}

bool CPCBEditorApp::InitInstance(const std::vector<std::string>& args) {
    // The named mutex tells the design launcher that NimbPCB runs; a second instance goes on.
    mutex_ = std::make_unique<platform::NamedMutex>("_Tessarine_1.1_");
    // Undo files of NimbPCBs that did not end normally would pile up in the work folder.
    removeStaleUndoFilesInWorkFolder();
    if (!checkVendorSettings()) {
        vendorProblem_ = vendorSettingsProblem();
        startupMessage("INI file is missing or its format is incorrect\n" + vendorProblem_ +
                           "\nNimbPCB starts without the fabricator's settings.",
                       platform::MbIcon::Warning);
    }
    struct SplashScope {
        AppWindows* windows;
        ~SplashScope() {
            if (windows)
                windows->hideSplash();
        }
    } splash{windows_};
    if (windows_)
        windows_->showSplash(CSplash::picturePath().string());

    profile_ = programProfile();
    recent_.load(*profile_);

    const CCommandLineInfoEx info = parseCommandLine(args);
    m_bDebugExport = info.m_bDebugExport;
    std::string error;
    if (!parseBoardArguments(args, error)) {
        startupMessage(error, platform::MbIcon::Error);
        return false;
    }

    frame_ = std::make_unique<CMainFrame>(host_, m_bDebugExport);
    frame_->onDocumentNamed = [this](const std::string& path) { recent_.add(path); };
    setSessionListReload([this] {
        char root[FilePathMax + 2] = {};
        SwFindRoot(root);
        reloadRecentSessions(root);
    });
    frame_->recentFiles = [this] { return recent_.files(); };
    frame_->openDesign = [this](const std::string& path) { return openDocument(path); };
    frame_->applySettings(loadFrameSettings(*profile_));
    engineHost_ = std::make_unique<ShellEngineHost>(host_);
    setHost(engineHost_.get());
    PreferencesLoad();
    FastGraphicsInit();
    if (UiInit(nullptr, frame_.get(), "NimbPCB") != 1)
        return false;
    installDispatcher();
    installSubsystems(true);
    installCrashHandler();

    if (windows_)
        windows_->showMainWindow(*frame_, profile());
    CPCBEditorView& tabs = frame_->tabView();
    tabs.activateView(0);
    for (int i = 0; i < CPCBEditorView::Tabs; ++i)
        tabs.view(i).initEngineWindow();
    frame_->applyStartupSwitches();

    const std::string named = LoadFilename;
    if (named.empty() || !openDocument(named)) {
        // Nothing named, or a file that did not open (its message was shown): a new design.
        CPCBEditorDoc& doc = frame_->document();
        UFileCommand(filecmd::New);
        doc.afterLoad();
        host_.setTitle(frame_->windowTitle());
    }
    tabs.view(0).onShow(true);
    frame_->refreshDisplayBar(true);
    frame_->updateStatusBar();
    return true;
}

std::vector<std::string> recentSessions(const std::filesystem::path& installRoot) {
    std::vector<std::string> boards;
    for (const fs::path& file : {installRoot / "LSESSION.INI", installRoot / "DATA" / "LSESSION.INI"}) {
        std::error_code ec;
        if (!fs::exists(file, ec))
            continue;
        platform::IniFile ini;
        if (!ini.load(file))
            return boards;
        for (const std::string& key : ini.keyNames("Recent File List"))
            if (key.size() >= 4 && strncasecmp(key.c_str(), "File", 4) == 0)
                if (const auto path = ini.get("Recent File List", key); path && !path->empty())
                    boards.push_back(*path);
        return boards;
    }
    return boards;
}

void CPCBEditorApp::reloadRecentSessions(const std::filesystem::path& installRoot) {
    const std::vector<std::string> boards = recentSessions(installRoot);
    for (auto it = boards.rbegin(); it != boards.rend(); ++it)
        recent_.add(*it);
    if (profile_ && !boards.empty())
        recent_.save(*profile_);
}

int CPCBEditorApp::openDocument(const std::string& path) {
    return frame_ ? frame_->document().OnOpenDocument(path) : 0;
}

bool CPCBEditorApp::OnIdle(int) {
    if (engine().idleStep)
        host_.postCommand(cmd::IdleStep);
    for (const PollKey k : {PollKey::Escape, PollKey::F1, PollKey::F2, PollKey::F3, PollKey::F9,
                            PollKey::ZoomIn, PollKey::ZoomOut})
        host_.keyPressedSincePoll(k);
    AskInterruptReset();
    return false;
}

int CPCBEditorApp::ExitInstance() {
    if (profile_)
        recent_.save(*profile_);
    return 0;
}

// ---- the run without a window ----

namespace {

// The design a run without a window holds, and its write guard: a file another process holds is
// never written by the run.
platform::HeldFileLock& headlessLock() {
    static platform::HeldFileLock lock;
    return lock;
}

int32_t headlessFileLock(const char* path, int32_t lock) {
    if (lock == 0 && path && !headlessLock().holds(path) && platform::isFileLocked(path)) {
        std::fprintf(stderr, "NimbPCB: %s is in use by another application and was not written\n", path);
        return DbLockRefuse;
    }
    return 0;
}

} // namespace

int runHeadless(const std::vector<std::string>& givenArgs) {
    // --companion: after the batch work, take cross-probes until standard input closes.
    std::vector<std::string> args;
    bool companion = false;
    for (const std::string& a : givenArgs) {
        if (a == "--companion")
            companion = true;
        else
            args.push_back(a);
    }
    std::string error;
    if (!parseBoardArguments(args, error)) {
        std::fprintf(stderr, "NimbPCB: %s\n", error.c_str());
        return 1;
    }
    // Without a window nobody answers a box: the batch answers. The layout log goes beside the
    // design, as the other batch programs write it.
    Flags['b' - 'a'] = 1;
    if (LoadFilename[0]) {
        std::error_code ec;
        SetWorkFolder(fs::absolute(LoadFilename, ec).parent_path().c_str());
    }
    removeStaleUndoFilesInWorkFolder();
    RealClockHost host;
    if (UiInit(nullptr, &host, "NimbPCB") != 1) {
        std::fprintf(stderr, "NimbPCB: the board database library did not start\n");
        return 1;
    }
    installCrashHandler();
    installSubsystems(true);
    const std::string named = LoadFilename;
    const int loaded = FileStartupLoad();
    // Switch v: the start-up load ends with the regression run, whose outcome is the run's.
    if (const RegressionRun& run = fileState().regression; run.asked) {
        const std::string design = fileState().currentDesignName;
        int code = 0;
        if (run.script.empty())
            std::fprintf(
                stderr,
                "NimbPCB: no regression script (pourdrc.bat, poursort.bat or domincon.bat) beside %s: "
                "nothing was run\n",
                design.c_str());
        else if (run.finished)
            std::printf("%s: the regression run of %s is done\n", design.c_str(), run.script.c_str());
        else {
            std::fprintf(stderr, "NimbPCB: the regression run of %s on %s did not finish: %s\n",
                         run.script.c_str(), design.c_str(), run.failure.c_str());
            code = 1;
        }
        installSubsystems(false);
        UiReset();
        return code;
    }
    if (loaded != 1 || !designOpen()) {
        std::string why = host.lastMessage();
        std::error_code ec;
        if (why.empty())
            why = fs::is_regular_file(named, ec) ? "it is not a design file that can be read"
                                                 : "it does not exist";
        std::fprintf(stderr, "NimbPCB: %s was not opened: %s\n", named.empty() ? "the design" : named.c_str(),
                     why.c_str());
        installSubsystems(false);
        UiReset();
        return 2;
    }
    // A design the start-up load made new (no file named, or switch l) has no file yet: nothing
    // is held, and its name ("untitled.qel", which a save would be asked to write) names no file,
    // even when one of that name lies in the working folder. Before, the lock the run could not
    // take on a file that does not exist was reported as another application's.
    const bool fromFile = !named.empty() && !Flags['l' - 'a'];
    const std::string design = fromFile ? fileState().currentDesignName : engineText(31916);
    if (fromFile && !headlessLock().lock(design, false))
        std::fprintf(stderr,
                     platform::isFileLocked(design)
                         ? "NimbPCB: %s is in use by another application: it is read, not written\n"
                         : "NimbPCB: %s cannot be locked: it is read, not written\n",
                     design.c_str());
    const DbLockCallback previous = SetLockCallback(&headlessFileLock);
    // Switches p and i: the batch autoplacement of the design's placement strategy, started as
    // placement mode starts it in the window; with k it saves and asks to close.
    // Switch i without p (or l): route mode's start resumes the batch autorouting of the design's
    // strategy, sweep by sweep, as in the window; with k the routed design is saved and the
    // program asked to close.
    bool batchSaved = true;
    const char* batchWork = nullptr;
    if (Flags['i' - 'a'] && !Flags['l' - 'a']) {
        const bool save = Flags['k' - 'a'] != 0;
        batchWork = Flags['p' - 'a'] ? "placed" : "routed";
        if (Flags['p' - 'a'])
            host.command(cmd::PlaceMode);
        else
            uigraph_enterRouteMode(ModeRoute);
        runBatch(host);
        batchSaved = !save || (!host.posted.empty() && host.posted.front() == cmd::CloseProgram);
    }
    host.runIdle(1000000);
    if (companion)
        serveCrossProbesUntilInputEnds();
    SetLockCallback(previous);
    headlessLock().release();
    DbRec h;
    DbGet(&h);
    // A design still without a file by the name its window's title gives it.
    const std::string& described = fileState().currentDesignName;
    std::printf("%s: %d components, %d nets, %d connections, %d layers\n",
                !fromFile && described == engineText(31917) ? design.c_str() : described.c_str(), h.compCount,
                h.netCount, h.connCount, h.layerCount);
    installSubsystems(false);
    UiReset();
    if (!batchSaved) {
        const std::string why = host.lastMessage();
        std::fprintf(stderr, "NimbPCB: the %s design was not saved as %s%s%s\n", batchWork, SaveFilename,
                     why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    return 0;
}

} // namespace pcb
