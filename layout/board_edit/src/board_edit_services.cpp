// How the dispatcher reaches the board edits.
#include "pcb/board_edit/board_edit_services.h"

#include "conn_buffer.h"
#include "pcb/board_edit/component_edit.h"
#include "pcb/board_edit/footprint_edit.h"
#include "pcb/board_edit/jumpers.h"
#include "pcb/board_edit/layer_commands.h"
#include "pcb/board_edit/net_commands.h"
#include "pcb/board_edit/padstack_commands.h"
#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/board_edit/via_assign.h"
#include "pcb/board_edit/via_stitch.h"
#include "pcb/board_edit/workspace_units.h"
#include "pcb/commands.h"

#include "pcb/edit/block_tool.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <memory>

namespace pcb {

namespace {

using boarddb::DbKind;

// "Delete All Test Points" (the view's menu sends 34502 through the command table).
constexpr int kDeleteAllTestPoints = cmd::DeleteAllTestPoints;
using boardedit::entryFlags;
using boardedit::levelIds;

// An entry flagged for deletion does not count, so a level whose entries of this kind are all
// being deleted gives false.
bool holds(int kind) {
    for (const int id : levelIds(kind))
        if (!(entryFlags(kind, id) & kAltViewDelete))
            return true;
    return false;
}

// The level holds objects of this kind and nothing else (the nets pane's or footprints pane's
// selection, not an object tool's).
bool holdsOnly(int kind) {
    // With no open level, or an empty one, there is no selection to route a command to.
    if (AltGetDepth() <= 0 || AltGetMax() == 0)
        return false;
    // Positions run from 1. An entry of another kind ends the test even when it is flagged for
    // deletion: three nets give true, three nets and one connection give false.
    for (int32_t pos = 1, n = AltGetMax(); pos <= n; ++pos) {
        AltView v;
        if (GetAltView(pos, &v) && v.kind != kind)
            return false;
    }
    // The loop also passes a level of deleted entries alone; this last test rejects it.
    return holds(kind);
}

int currentTool() {
    const EngineWindow* w = engine().currentWindow;
    return w ? w->tool : 0;
}

// A link in a chain of services: it answers the board edit commands and the workspace conversion
// itself and forwards the rest to the services that were active before it. It does not own
// `next_`, which has to outlive it.
class BoardEditServices : public EngineServices {
public:
    explicit BoardEditServices(EngineServices* next) : next_(next) {}
    int modeCommand(int mode, int command) override {
        // Any nonzero result ends the command here; 0 hands it on to the next services, so a
        // handler that has dealt with a command must not return 0.
        if (const int r = boardEditCommand(command))
            return r;
        return next_->modeCommand(mode, command);
    }
    int toolCommand(int t, int command) override { return next_->toolCommand(t, command); }
    int routerAlloc() override { return next_->routerAlloc(); }
    int checkSweepAlloc() override { return next_->checkSweepAlloc(); }
    void startRouteSweep(int operation) override { next_->startRouteSweep(operation); }
    void startCheckSweep(int kind) override { next_->startCheckSweep(kind); }
    bool netNameDialog(std::string& name) override { return next_->netNameDialog(name); }
    void freeViaRemoveDuplicates() override { next_->freeViaRemoveDuplicates(); }
    void pourCacheClear() override { next_->pourCacheClear(); }
    void drillDrawingUpdate() override { next_->drillDrawingUpdate(); }
    void stackupSaveAs(const std::string& from, const std::string& to) override { next_->stackupSaveAs(from, to); }
    // Answered here without asking the next services. `kind` is the workspace choice (0 largest, 1
    // middle, 2 smallest), and the last argument is ignored.
    int convertWorkspace(bool metric, int kind, bool) override {
        return metric ? DesignSetMetric(kind) : DesignSetImperial(kind);
    }
    int aperturesWriteList(std::string& path) override { return next_->aperturesWriteList(path); }
    int aperturesReadList(const std::string& path) override { return next_->aperturesReadList(path); }
    int pourRefillAll() override { return next_->pourRefillAll(); }
    int pourDrcDiffReport(const std::string& design, const std::string& folder) override {
        return next_->pourDrcDiffReport(design, folder);
    }
    int pourListingWrite(const std::string& design, const std::string& folder) override {
        return next_->pourListingWrite(design, folder);
    }
    int tableCommand(int command, int32_t value) override {
        if (designOpen() && command == layercmd::InsertJumpers)
            return jumperInsertCommand();
        if (designOpen() && command == layercmd::DeleteJumpers) {
            jumperDeleteAll();
            return 1;
        }
        // The number deleted is dropped and 1 returned, so a design without test points still
        // counts as handled.
        if (designOpen() && command == kDeleteAllTestPoints) {
            testPointDeleteAll();
            return 1;
        }
        return next_->tableCommand(command, value);
    }
    EngineServices* next() const { return next_; }

private:
    EngineServices* next_;
};

std::unique_ptr<BoardEditServices> installed;

} // namespace

// The order decides who gets a command: stitching and fanout first, whatever is held, then a
// selection of one single kind, and last the current tool. 0 means not taken.
int boardEditCommand(int command) {
    // Commands arrive before a design is open (start-up, mode switches): nothing here for them.
    if (!designOpen())
        return 0;
    const bool held = AltGetDepth() > 0;
    if (command == stitchcmd::Stitch || command == stitchcmd::Placeholder) {
        const EngineWindow* w = engine().currentWindow;
        const int mode = w ? w->mode : 0;
        if (mode != ModeRoute && mode != ModeArtwork && mode != ModePlace)
            return 0;
        // Sent only once the mode is accepted; in another mode the command is passed on with
        // nothing cancelled.
        uigraph_sendCommand(cmd::Cancel);
        return command == stitchcmd::Stitch ? stitchCommand() : stitchPlaceholder();
    }
    // Fanout runs from artwork and placement mode as from route mode, which hands it on itself.
    if (command == cmd::FanoutAll || command == cmd::FanoutArea || command == cmd::FanoutPart) {
        const EngineWindow* w = engine().currentWindow;
        const int mode = w ? w->mode : 0;
        // The hook may be unset; the command is then declined before Cancel is sent.
        const auto& fanout = routeModeHooks().fanout;
        if ((mode != ModeArtwork && mode != ModePlace && mode != ModePlaceReconnect) || !fanout)
            return 0;
        uigraph_sendCommand(cmd::Cancel);
        return fanout(command);
    }
    // From here each single-kind selection returns its handler's answer directly, so a command
    // that handler declines never reaches the tool tests below.
    if (holdsOnly(DbKind::Net)) {
        if (command == cmd::Finish) {
            // The dialog gives 0 when cancelled; 1 is returned regardless, or Finish would travel
            // on to the next services.
            pinNetDialog();
            return 1;
        }
        return netCommand(command);
    }
    if (holdsOnly(DbKind::Sym))
        return FootprintPaneCommand(command);
    // The layers pane's selection; the mode keeps its own menu step.
    if (holdsOnly(DbKind::Lev) && command != cmd::MenuInit)
        return layerCommand(command);
    if (holdsOnly(DbKind::Thru))
        return PadstackPaneCommand(command);
    const int t = currentTool();
    if (t == tool::Component2 && command == cmd::Finish && held && holds(DbKind::Comp)) {
        const EngineWindow* w = engine().currentWindow;
        // The probed index counts as a pin only when the probe is on a component; otherwise 0 is
        // passed, meaning none picked.
        pinNetDialog(w && w->probeKind == DbKind::Comp ? w->probeIndex : 0);
        return 1;
    }
    // The pin tool's 31208 adds a pin: only the component tool adds and deletes parts here.
    if (t != tool::Component)
        return 0;
    // Needs a held part, whereas adding below also works with none and then starts from a blank
    // record named "U1".
    if (command == netcmd::DeleteNets && held && holds(DbKind::Comp)) {
        compDeleteSelected(1);
        return 1;
    }
    if (command == netcmd::NewNet) {
        compAddCopy();
        return 1;
    }
    return 0;
}

void installBoardEditing(bool on) {
    if (on) {
        if (installed)
            return;
        // The active services are read before being replaced, which makes them the next link. The
        // early return above keeps a second call from chaining the object to itself.
        installed = std::make_unique<BoardEditServices>(&services());
        setServices(installed.get());
        setBlockComponentDelete(compDeleteBlockParts);
    } else if (installed) {
        setBlockComponentDelete(nullptr);
        if (&services() == installed.get())
            setServices(installed->next());
        // Destroyed last, because `next()` is read from it to restore the earlier services.
        installed.reset();
    }
}

} // namespace pcb
