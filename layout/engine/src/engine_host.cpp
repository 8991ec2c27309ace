// The headless engine host.
#include "pcb/engine_host.h"

#include "pcb/file_commands.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pcb {
namespace {

// Commands that work on the open design.
bool needsDesign(int command) {
    return command != 0 && command != cmd::Cancel && command != cmd::MenuInit && command != cmd::ModeStart &&
           command != cmd::ModeEnd;
}

void setHostFileName(char* buffer, const std::string& text) {
    std::strncpy(buffer, text.c_str(), ArgNameSize - 1);
    buffer[ArgNameSize - 1] = 0;
}

} // namespace

EngineHost::EngineHost(EngineServices* installed) {
    // open() and save() copy names into LoadFilename, so an empty command line is parsed first
    // when that buffer is still null.
    if (!LoadFilename)
        ParseArgs("");
    text_.window = this; // the view the posted commands go to
    window_.textBlock = &text_;
    window_.mode = ModeArtwork;
    window_.routeChosen = 0;
    setHost(this);
    setServices(installed);
    installDispatcher();
    engine().currentWindow = &window_;
}

EngineHost::~EngineHost() {
    // The engine holds a pointer to this object's window_, so it is cleared before the members go;
    // the tool and idle callbacks are dropped with it.
    engine().currentWindow = nullptr;
    engine().toolCallback = nullptr;
    engine().idleStep = nullptr;
    setServices(nullptr);
    setHost(nullptr);
}

int EngineHost::messageBox(BoxKind kind, const std::string& text, const std::string& caption) {
    boxes.push_back({kind, text, caption});
    reports_.push_back(last_ = text);
    // Plain notices return 1 without using up a queued answer. With answers {2, 1}, an error box
    // and then a question return 1 and 2, and the queue keeps {1}.
    if (kind == BoxKind::Information || kind == BoxKind::Error)
        return 1;
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    return answer;
}

void EngineHost::logMessage(const std::string& text, const std::string& caption) {
    Host::logMessage(text, caption);
    logged.push_back(text);
    reports_.push_back(last_ = text);
}

void EngineHost::report(const std::string& text) {
    boxes.push_back({BoxKind::Information, text, "NimbPCB"});
    reports_.push_back(last_ = text);
}

int EngineHost::open(const std::string& path) {
    setHostFileName(LoadFilename, path);
    const size_t before = reports_.size();
    // A result of 1 is not enough: FileCommand() also returns it when loading fails with nothing
    // open and an untitled design is made instead, so the current design's name is compared with
    // the path.
    if (UFileCommand(filecmd::Open) == 1 && designOpen() && fileState().currentDesignName == path)
        return 1;
    // The first report of this call names the cause; a later one, such as a missing template
    // during the fallback, would hide it.
    if (reports_.size() > before)
        last_ = reports_[before];
    return 0;
}

int EngineHost::save(const std::string& path) {
    if (!path.empty()) {
        // FileSave() copies LoadFilename over SaveFilename and takes the file type from its
        // extension, so the new name has to be in LoadFilename.
        setHostFileName(LoadFilename, path);
        setHostFileName(SaveFilename, path);
    }
    return UFileCommand(filecmd::Save);
}

int EngineHost::command(int number) {
    if (needsDesign(number) && !designOpen()) {
        report("No design is open for command " + std::to_string(number));
        return 0;
    }
    const int r = uigraph_initMenu(number);
    if (r == 0)
        report("Command " + std::to_string(number) + " is not handled");
    return r;
}

int EngineHost::pickAt(int32_t x, int32_t y) {
    if (designOpen()) {
        DbRec h;
        DbGet(&h);
        // Points on the edge count as inside. With no design open the test is skipped and
        // command() reports that instead.
        if (x < h.minX || x > h.maxX || y < h.minY || y > h.maxY) {
            report("The point (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the board");
            return 0;
        }
    }
    window_.snapX = x;
    window_.snapY = y;
    return command(cmd::Pick);
}

int EngineHost::runIdle(int limit) {
    int n = 0;
    // idleStep is tested anew on each turn, as a step may clear it; limit bounds the work when
    // none does.
    while (engine().idleStep && n < limit) {
        engine().idleStep();
        ++n;
    }
    return n;
}

std::string EngineHost::lastMessage() const {
    return last_.empty() ? status : last_;
}

int startBoardTool(const char* program, const std::string& board) {
    std::error_code ec;
    const std::filesystem::path full =
        board.empty() ? std::filesystem::path() : std::filesystem::absolute(board, ec);
    // An empty board name leaves the path empty, and a failed conversion sets ec; both end with 2,
    // while a library that does not start gives 1.
    if (full.empty() || ec) {
        std::fprintf(stderr, "%s: no board file given\n", program);
        return 2;
    }
    SetWorkFolder(full.parent_path().string().c_str());
    ParseArgs("-b");
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, program) != 1) {
        std::fprintf(stderr, "%s: the board database library did not start\n", program);
        return 1;
    }
    return 0;
}

} // namespace pcb
