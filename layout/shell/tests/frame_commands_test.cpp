// The main frame's command routing without a window: every command of the frame's table reaches
// its engine command inside the active view's bracket; every ribbon, backstage and key command
// has someone to run it; the update rules read the engine's state; the frame's own handlers
// (shapes, inserts, pin questions, DRC and reconnection modes, the status bar, the placement
// queue, repour, the registered messages) act as the designer expects.
#include "shell_fixture.h"

#include "pcb/shell/frame_commands.h"
#include "pcb/shell/ribbon.h"

#include "pcb/dialogs/back_annotate.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/user_options.h"
#include "pcb/dialogs/zoom_layers.h"
#include "pcb/shell/app.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/command_map.h"
#include "pcb/shell/command_texts.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"
#include "boarddb/units.h"

#include <cstdlib>
#include <map>
#include <set>

namespace pcbshell {
namespace {

// One call the frame made of the engine, with the bracket it was made in.
struct EngineCall {
    char kind; // 'i' initMenu, 's' sendCommand, 't' a tool's handler
    int tool;
    int command;
    bool inActiveBracket;
    bool operator==(const EngineCall& o) const {
        return kind == o.kind && tool == o.tool && command == o.command;
    }
};

std::ostream& operator<<(std::ostream& out, const EngineCall& c) {
    return out << c.kind << "(" << (c.kind == 't' ? std::to_string(c.tool) + ", " : "") << c.command << ")";
}

// Records each call and passes it on to the engine (tools' handlers answer as the tool would:
// taken when `toolsTake`).
class RecordingEngine : public pcb::FrameEngine {
public:
    explicit RecordingEngine(pcb::CMainFrame& frame) : frame_(frame) {}
    int initMenu(int command) override {
        record('i', 0, command);
        return pcb::FrameEngine::initMenu(command);
    }
    int sendCommand(int command) override {
        record('s', 0, command);
        return pcb::FrameEngine::sendCommand(command);
    }
    int toolHandler(int tool, int command) override {
        record('t', tool, command);
        return toolsTake ? 1 : pcb::FrameEngine::toolHandler(tool, command);
    }
    std::vector<EngineCall> calls;
    bool toolsTake = true;

private:
    void record(char kind, int tool, int command) {
        pcb::CPCBEditorScalableView* view = frame_.getActiveView();
        const bool inBracket =
            view && view->bracketDepth() > 0 && pcb::engine().currentWindow == &view->engineWindow();
        calls.push_back({kind, tool, command, inBracket});
    }
    pcb::CMainFrame& frame_;
};

class FrameCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        recorder = std::make_unique<RecordingEngine>(*frame);
        frame->setEngine(recorder.get());
    }
    void TearDown() override {
        frame->setEngine(nullptr);
        pcb::Preferences& p = pcb::preferences();
        p.ACTIVATE_ON_LINE_DRC = p.INSTANTANEOUS_RECONN_MODE = p.ALLOW_DRC_ERRORS = p.ALLOW_COMP_EDITS = 0;
        p.ALLOW_COMP_EDITS_SWITCH_ASK = 0;
        ShellFixture::TearDown();
    }
    // The engine calls a command makes, from a design view whose tool is `tool` (kinds 0).
    std::vector<EngineCall> callsOf(int id, int tool = 0) {
        design().engineWindow().tool = tool;
        design().engineWindow().selectFilter = 0;
        recorder->calls.clear();
        frame->runCommand(id);
        return recorder->calls;
    }
    std::unique_ptr<RecordingEngine> recorder;
};

TEST_F(FrameCommandsTest, EveryTableCommandReachesItsEngineCommandInsideTheActiveViewsBracket) {
    ASSERT_EQ(open(board()), 1);
    // The views are redrawn after the commands whose family says so (the panes follow what a
    // command stored through the frame's one refresh: DesignFollows).
    for (const pcb::FrameCommand& c : pcb::frameCommandTable()) {
        SCOPED_TRACE(c.id);
        const int redraws = windows[0]->invalidations;
        std::optional<EngineCall> expected;
        switch (c.run) {
        case pcb::FrameRun::Tool:
        case pcb::FrameRun::Engine:
            expected = EngineCall{'i', 0, c.engine, true};
            break;
        case pcb::FrameRun::Shape:
            expected = EngineCall{'i', 0, 34396, true};
            break;
        case pcb::FrameRun::Insert:
            if (c.param != 22)
                expected = EngineCall{'i', 0, 34400, true};
            break;
        case pcb::FrameRun::ToolHandler:
            expected = EngineCall{'t', c.tool, c.engine, true};
            break;
        default:
            continue;
        }
        std::vector<EngineCall> calls = callsOf(c.id);
        // The gate tool, chosen outside placement mode, first takes the window there.
        if (c.tool == pcb::tool::ComponentFootprint && !calls.empty() && calls.front().kind == 's' &&
            calls.front().command == pcb::cmd::PlaceMode)
            calls.erase(calls.begin());
        if (!expected) {
            EXPECT_TRUE(calls.empty()) << "Trace Keep In and Via Keep In start nothing";
            continue;
        }
        ASSERT_FALSE(calls.empty()) << "no engine call";
        EXPECT_EQ(calls.front(), *expected);
        for (const EngineCall& call : calls)
            EXPECT_TRUE(call.inActiveBracket) << call;
        EXPECT_EQ(design().bracketDepth(), 0);
        if ((c.flags & pcb::framecmd::Notify) &&
            (c.run == pcb::FrameRun::Engine || c.run == pcb::FrameRun::ToolHandler)) {
            EXPECT_GT(windows[0]->invalidations, redraws) << "the design view redrawn";
        }
    }
}

// The part menus' items that the resources leave unnamed say what their engine command does, in
// the frame's menus and in the views' context menus alike.
TEST_F(FrameCommandsTest, ThePartMenusItemsAreNamedByWhatTheyDo) {
    const struct {
        int id;
        int engine;
        const char* text;
    } cases[] = {
        {32993, 30186, "Clear Space"}, {32994, 30172, "Pack Parts"},          {32995, 30156, "Swap Parts"},
        {32996, 30224, "Rotate Part"}, {32998, 30176, "Alternate Footprint"}, {33001, 34504, "Lock"},
        {33002, 30160, "Fix"},
    };
    for (const auto& c : cases) {
        const pcb::FrameCommand* row = pcb::findFrameCommand(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->engine, c.engine) << c.id;
        EXPECT_EQ(pcb::frameCommandText(c.id), c.text) << c.id;
    }
    for (const auto& c : cases)
        EXPECT_EQ(pcb::uiCommandText(c.id), c.text) << c.id;
}

TEST_F(FrameCommandsTest, TheFramesOwnHandlersSendTheirEngineCommands) {
    ASSERT_EQ(open(board()), 1);
    pcb::preferences().ANYANGLEROUTING = 0;
    const struct Case {
        int id;
        int tool; // the current tool before the command
        std::vector<EngineCall> calls;
    } cases[] = {
        {32810, 30218, {{'i', 0, 30218}}},                  // Move Origin: always sent
        {32922, 0, {{'i', 0, 34494}}},                      // Measure
        {33116, 34498, {{'i', 0, 34496}}},                  // Clear, while measuring
        {33116, 0, {}},                                     // ... and not otherwise
        {32838, 0, {{'i', 0, 34386}, {'i', 0, 31208}}},     // Insert Text
        {33046, 0, {{'i', 0, 34348}, {'i', 0, 31208}}},     // Add Pin
        {32839, 30248, {{'i', 0, 30248}, {'i', 0, 31208}}}, // Insert Dimension with its tool
        {32839, 0, {}},                                     // ... and without it
        {32813, 0, {{'i', 0, 30026}}},                      // End Command
        {32790, 0, {{'i', 0, 31210}}},                      // Delete
        {33003, 0, {{'s', 0, 31208}}},                      // Copy
        {57637, 0, {{'s', 0, 31208}}},                      // Paste
        {57643, 0, {{'s', 0, 30254}}},                      // Undo
        {32819, 0, {{'s', 0, 30324}}},                      // Redraw
        {32818, 0, {{'s', 0, 30044}}},                      // Clear Screen
        {33042, 0, {{'i', 0, 30954}}},                      // Any Angle Corners
        {33188, 0, {{'i', 0, 30015}}},                      // the tack point
        {32951, 0, {{'i', 0, 34396}}},                      // Part Constraints: Part Keep In
        {33289, 34398, {{'i', 0, 34400}}},                  // Add with the shape tool
        {33289, 34426, {}},                                 // Add with the error-marker tool
        {32865, 0, {{'i', 0, 30248}}},                      // Setup Dimensioning starts the tool
        {32962, 0, {{'t', 34346, 34442}}},                  // Place Next
        {33135, 0, {{'t', 34346, 30166}}},                  // Queue For Placement
        {33137, 0, {{'t', 34346, 30158}}},                  // Quick Place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<EngineCall> calls = callsOf(c.id, c.tool);
        ASSERT_GE(calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_EQ(calls[i], c.calls[i]) << i;
        if (c.calls.empty()) {
            EXPECT_TRUE(calls.empty()) << calls.front();
        }
        for (const EngineCall& call : calls)
            EXPECT_TRUE(call.inActiveBracket) << call;
    }
    pcb::preferences().ANYANGLEROUTING = 1;
    EXPECT_EQ(callsOf(33042).front(), (EngineCall{'i', 0, 30956}));
    pcb::preferences().ANYANGLEROUTING = 0;
}

// The commands of the ribbon, the backstage's items and the keys, without Exit (it closes the
// window).
std::set<int> designerCommandIds() {
    std::set<int> ids;
    for (const int id : pcb::ribbonCommandIds())
        ids.insert(id);
    for (const pcb::BackstageItem& i : pcb::backstageItems(true))
        if (!i.page)
            ids.insert(i.id);
    for (const pcb::FrameKey& k : pcb::frameKeys())
        ids.insert(k.id);
    ids.erase(pcb::ui::Exit);
    return ids;
}

TEST_F(FrameCommandsTest, EveryRibbonBackstageAndKeyCommandHasSomeoneToRunIt) {
    const std::set<int> ids = designerCommandIds();
    // Without a design nothing may end the program (BoardDb ends it on a question about a design
    // that is not there); its state shows as well.
    for (const int id : ids) {
        SCOPED_TRACE(id);
        frame->frameState(id);
        frame->runCommand(id);
        frame->updateStatusBar();
    }
    ASSERT_EQ(open(board()), 1);
    for (const int id : ids) {
        SCOPED_TRACE(id);
        answers.clear();
        // Each from the design layout (the footprint editor's leaves the board's commands to the
        // design view).
        frame->showDesignLayout(true, false, true);
        EXPECT_EQ(frame->runCommand(id), 1) << "nothing ran the command";
        EXPECT_EQ(design().bracketDepth(), 0);
        EXPECT_EQ(pcb::engine().currentWindow, nullptr) << "the bracket was left open";
    }
}

TEST_F(FrameCommandsTest, CommandsWhoseTargetsAreNotBuiltSaySoInTheStatusLineAndChangeNothing) {
    ASSERT_EQ(open(board()), 1);
    const DbRec before = header();
    int notBuilt = 0;
    for (const pcb::FrameCommand& c : pcb::frameCommandTable()) {
        if (c.run != pcb::FrameRun::NotBuilt)
            continue;
        SCOPED_TRACE(c.id);
        ++notBuilt;
        host.status.clear();
        boxes.clear();
        EXPECT_TRUE(callsOf(c.id).empty());
        EXPECT_NE(host.status.find("is not available in this version"), std::string::npos) << host.status;
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_GT(notBuilt, 0);
    // A tool that does not take its command is one still to come: the same message.
    recorder->toolsTake = false;
    host.status.clear();
    frame->runCommand(33139); // Flip, the text tool's
    EXPECT_NE(host.status.find("\"Flip\" is not available"), std::string::npos) << host.status;
    EXPECT_EQ(header().compCount, before.compCount);
    EXPECT_EQ(header().modified, before.modified);
    EXPECT_EQ(AltGetMax(), 0);
}

TEST_F(FrameCommandsTest, UpdateRulesEnableAndCheckFromTheEnginesState) {
    const std::set<int> allowed = {32797, 32801, 33019, 32794, 32918, 33024, 32799, 32972};
    pcb::FrameFacts idle;
    idle.view = idle.designOpen = true;
    idle.allowed = &allowed;
    const auto with = [&](auto change) {
        pcb::FrameFacts f = idle;
        change(f);
        return f;
    };
    const struct Case {
        int id;
        pcb::FrameFacts facts;
        bool enabled, checked;
    } cases[] = {
        // tools: allowed, checked while current with their kinds
        {32797, idle, true, false},
        {32797, with([](auto& f) { f.tool = 34346; }), true, true},
        {32797, with([](auto& f) { f.tool = 34346, f.kinds = 1; }), true, false},
        {32801, with([](auto& f) { f.tool = 34346, f.kinds = 1; }), true, true},
        {32802, idle, false, false}, // not in the allowed set
        {32800, with([](auto& f) { f.jumperLayer = false; }), false, false},
        // shapes
        {33019, with([](auto& f) { f.tool = 34398, f.shapeKind = 1; }), true, true},
        {33019, with([](auto& f) { f.tool = 34398, f.shapeKind = 2; }), true, false},
        {33285, with([](auto& f) { f.allowed = nullptr; }), true, false},
        {32951, with([](auto& f) { f.tool = 34398, f.shapeKind = 6; }), true, true},
        {32952, with([](auto& f) { f.tool = 34398, f.shapeKind = 6; }), true, false},
        // selections
        {32995, with([](auto& f) { f.parts = 1; }), false, false},
        {32995, with([](auto& f) { f.parts = 2; }), true, false},
        {32999, with([](auto& f) { f.parts = 1, f.partsInCluster = 1; }), false, false},
        {33000, with([](auto& f) { f.parts = 1, f.partsInCluster = 1; }), true, false},
        {32790, idle, false, false},
        {33012, idle, true, false}, // the Place drop-down: its Autoplace needs no selection
        {32790, with([](auto& f) { f.storeCount = 3; }), true, false},
        {33003,
         with([](auto& f) { f.storeCount = 1, f.tool = 34348, f.dragging = true, f.ALLOW_COMP_EDITS = 1; }),
         false, false},
        {33003, with([](auto& f) { f.storeCount = 1, f.tool = 34348, f.dragging = true; }), true, false},
        {57637, idle, false, false},
        {57637, with([](auto& f) { f.toolCallback = true; }), true, false},
        {33024, with([](auto& f) { f.tool = 44038; }), true, false},
        {33024, with([](auto& f) { f.tool = 44038, f.storeCount = 1; }), false, false},
        {33156, with([](auto& f) { f.tool = 34426; }), true, false},
        {32887, with([](auto& f) { f.tool = 34358, f.storeCount = 1; }), true, false},
        {33147, with([](auto& f) { f.tool = 34348, f.storeCount = 1; }), false, false},
        {33147, with([](auto& f) { f.tool = 34348, f.storeCount = 1, f.footprintEdit = true; }), true, false},
        // switches and modes
        {32794, with([](auto& f) { f.AUTOTOOL = 1; }), true, true},
        {32794, with([](auto& f) { f.SELECTION_FILTER = 1; }), false, false},
        {32799, with([](auto& f) { f.tool = 34348; }), true, true},
        {32972, with([](auto& f) { f.tool = 34348; }), true, false},
        {32972, with([](auto& f) { f.tool = 34348, f.ALLOW_COMP_EDITS = 1; }), true, true},
        {32810, with([](auto& f) { f.tool = 30218, f.footprintEdit = true; }), true, false},
        {32838, with([](auto& f) { f.mode = 30856; }), false, false},
        {32817, with([](auto& f) { f.mode = 30836; }), false, false},
        {32817, with([](auto& f) { f.highContrast = true; }), true, true},
        {32936, with([](auto& f) { f.INSTANTANEOUS_RECONN_MODE = 1; }), true, true},
        // tabs, queue, footprint editing, looks
        {32815, with([](auto& f) { f.tab = 2; }), true, true},
        {32815, with([](auto& f) { f.tab = 1; }), false, false},
        {33048, idle, false, false},
        {32786, with([](auto& f) { f.tab = 1; }), true, true},
        {32962, idle, false, false},
        {32962, with([](auto& f) { f.queued = 2; }), true, false},
        {32962, with([](auto& f) { f.queued = 2, f.footprintEdit = true; }), false, false},
        {33005, with([](auto& f) { f.components = 5; }), true, false},
        {33302, with([](auto& f) { f.appLook = 33302; }), true, true},
        {33303, with([](auto& f) { f.appLook = 33302; }), true, false},
        {33133, with([](auto& f) { f.concealUnused = true; }), true, true},
    };
    for (const Case& c : cases) {
        const pcb::FrameCommand* row = pcb::findFrameCommand(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        const pcb::FrameState s = pcb::frameCommandState(*row, c.facts);
        EXPECT_EQ(s.enabled, c.enabled) << c.id;
        EXPECT_EQ(s.checked, c.checked) << c.id;
    }
    EXPECT_EQ(*pcb::frameCommandState(*pcb::findFrameCommand(32936), idle).text, "Reconnection Off");
    EXPECT_EQ(*pcb::frameCommandState(*pcb::findFrameCommand(32817), with([](auto& f) {
                   f.highContrast = true;
               })).text,
              "High Contrast On");
    EXPECT_TRUE(pcb::frameCommandState(*pcb::findFrameCommand(33301), idle).radio);
}

TEST_F(FrameCommandsTest, TheFramesFactsComeFromTheActiveViewAndTheEditStore) {
    ASSERT_EQ(open(board()), 1);
    // Two parts of the board in the working set, one of them in a cluster.
    uint8_t comp[boarddb::CompRec::size] = {};
    AltPush();
    CompGet(1, comp);
    AltPut(boarddb::DbKind::Comp, 1, 0, comp);
    CompGet(2, comp);
    boarddb::setField(comp, boarddb::CompRec::cluster, int16_t(1));
    AltPut(boarddb::DbKind::Comp, 2, 0, comp);
    EXPECT_EQ(pcb::CountSelectedParts(false, false), 2);
    EXPECT_EQ(pcb::CountSelectedParts(true, false), 1);
    EXPECT_EQ(pcb::CountSelectedParts(false, true), 1);
    EXPECT_TRUE(frame->frameState(32995).enabled) << "two parts: Swap Parts";
    EXPECT_TRUE(frame->frameState(33000).enabled) << "Break Cluster";
    pcb::AltDiscardAll();
    EXPECT_FALSE(frame->frameState(32995).enabled);
    design().engineWindow().tool = pcb::tool::Component;
    design().engineWindow().selectFilter = 0;
    EXPECT_TRUE(frame->frameState(32797).checked) << "Move Part's tool is current";
    frame->tabView().activateView(2);
    EXPECT_FALSE(frame->frameState(32797).checked) << "the density view's tool is its own";
    EXPECT_TRUE(frame->frameState(32815).checked);
}

TEST_F(FrameCommandsTest, AToolAlreadyCurrentIsNotStartedAgain) {
    ASSERT_EQ(open(board()), 1);
    auto& w = design().engineWindow();
    w.tool = pcb::tool::Component;
    w.selectFilter = 1; // free vias
    recorder->calls.clear();
    frame->runCommand(32797);
    ASSERT_EQ(recorder->calls.size(), 1u) << "Move Part switches the tool to parts";
    EXPECT_EQ(recorder->calls.front(), (EngineCall{'i', 0, 34488}));
    w.tool = pcb::tool::Component;
    w.selectFilter = 0;
    recorder->calls.clear();
    frame->runCommand(32797);
    EXPECT_TRUE(recorder->calls.empty()) << "a second click keeps the tool and its state";
    // The shape tool keeps its kind; another kind restarts it.
    w.tool = pcb::tool::Obstacle;
    frame->m_shapeKind = 2;
    recorder->calls.clear();
    frame->runCommand(33020);
    EXPECT_TRUE(recorder->calls.empty());
    frame->runCommand(33021);
    EXPECT_EQ(frame->m_shapeKind, 3);
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(FrameCommandsTest, ConstraintGroupsRepeatTheLastConstraintAndInsertsPresetTheSheet) {
    ASSERT_EQ(open(board()), 1);
    auto& w = design().engineWindow();
    frame->runCommand(33306); // Add Place Outline
    EXPECT_EQ(frame->m_partConstraintKind, 2);
    EXPECT_EQ(frame->m_shapeKind, 14);
    w.tool = 0;
    frame->runCommand(32951);
    EXPECT_EQ(frame->m_shapeKind, 14) << "Part repeats the place outline";
    frame->runCommand(33288);
    w.tool = 0;
    frame->runCommand(32952);
    EXPECT_EQ(frame->m_shapeKind, 8);

    pcb::ShapeSheetPreset& preset = pcb::shapeSheetPreset();
    const struct {
        int id, tool, kindBefore, type, autoAccept, kindAfter;
    } inserts[] = {
        {32840, pcb::tool::Obstacle, 2, 18, 1, 2}, // Obstacle Shape while editing pours
        {32840, pcb::tool::Obstacle, 0, 7, 0, 0},  // ... with no kind: the user chooses
        {32840, 0, 5, 7, 0, 0},                    // ... with another tool
        {32849, 0, 0, 3, 1, 10},                   // Via Keep Out
        {32846, 0, 4, 22, 0, 4},                   // Trace Keep In: nothing starts
    };
    for (const auto& c : inserts) {
        SCOPED_TRACE(c.id);
        w.tool = c.tool;
        frame->m_shapeKind = c.kindBefore;
        frame->runCommand(c.id);
        EXPECT_EQ(preset.type, c.type);
        EXPECT_EQ(preset.autoAccept, c.autoAccept);
        EXPECT_EQ(frame->m_shapeKind, c.kindAfter);
    }
}

TEST_F(FrameCommandsTest, PinCommandsAskBeforeSwitchingPinEditingAndRememberTheAnswer) {
    ASSERT_EQ(open(board()), 1);
    pcb::Preferences& p = pcb::preferences();
    // Select Pin with pin edits off: the tool, no question.
    EXPECT_EQ(callsOf(32799), (std::vector<EngineCall>{{'i', 0, 34354}}));
    EXPECT_TRUE(host.questions.empty());
    // Move Pin Position asks to allow pin edits; No leaves everything.
    EXPECT_TRUE(callsOf(32972).empty());
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions.back().find("Footprint editing is not allowed"), std::string::npos);
    EXPECT_EQ(p.ALLOW_COMP_EDITS, 0);
    // Yes with "Don't warn me again": allowed, started, and never asked again.
    host.questionAnswers.push_back({6, true});
    EXPECT_EQ(callsOf(32972), (std::vector<EngineCall>{{'i', 0, 34354}}));
    EXPECT_EQ(p.ALLOW_COMP_EDITS, 1);
    EXPECT_EQ(p.ALLOW_COMP_EDITS_SWITCH_ASK, 6);
    // Select Pin while pins move: the remembered Yes starts the tool without a question.
    EXPECT_EQ(callsOf(32799), (std::vector<EngineCall>{{'i', 0, 34354}}));
    EXPECT_EQ(host.questions.size(), 2u);
    // A remembered No: nothing, and no question.
    p.ALLOW_COMP_EDITS_SWITCH_ASK = 7;
    EXPECT_TRUE(callsOf(32799).empty());
    EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(FrameCommandsTest, DrcModesSwitchTheEnginesTogglesAndRestartTheModeWhenReconnectionChanges) {
    ASSERT_EQ(open(board()), 1);
    pcb::Preferences& p = pcb::preferences();
    design().paint();
    const auto modeRestarts = [&] {
        int n = 0;
        for (size_t i = 0; i + 1 < recorder->calls.size(); ++i)
            n += recorder->calls[i] == EngineCall{'i', 0, 30034} &&
                 recorder->calls[i + 1] == EngineCall{'i', 0, 30032};
        return n;
    };
    recorder->calls.clear();
    frame->setDrcMode(117); // reconnection, DRC off
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 0);
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 1);
    EXPECT_EQ(modeRestarts(), 1);
    recorder->calls.clear();
    frame->setDrcMode(114); // prevent mode: reconnection off, the mode restarts
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 1);
    EXPECT_EQ(p.ALLOW_DRC_ERRORS, 0);
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 0);
    EXPECT_EQ(modeRestarts(), 1);
    recorder->calls.clear();
    frame->setDrcMode(115); // warn: no restart
    EXPECT_EQ(p.ALLOW_DRC_ERRORS, 1);
    EXPECT_EQ(modeRestarts(), 0);
    // Turn DRC On/Off: off, then on again in prevent mode.
    frame->runCommand(33276);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 0);
    frame->runCommand(33276);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 1);
    EXPECT_EQ(p.ALLOW_DRC_ERRORS, 0);
    // The status bar's list shows the mode; choosing an entry sets it.
    frame->updateStatusBar();
    EXPECT_EQ(frame->statusBar().selectedData(pcb::statusid::DrcMode), 114);
    frame->statusChoice(pcb::statusid::DrcMode, 116);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 0);
    frame->updateStatusBar();
    EXPECT_EQ(frame->statusBar().selectedData(pcb::statusid::DrcMode), 116);
    // Display Nets flips reconnection and the element's text follows.
    frame->runCommand(32936);
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 1);
    EXPECT_EQ(*frame->frameState(32936).text, "Reconnection On");
    frame->runCommand(32936);
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 0);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 1);
}

TEST_F(FrameCommandsTest, StartupSwitchesPostTheirTogglesUnlessTheCommandLineChoseAMode) {
    pcb::Preferences& p = pcb::preferences();
    p.ACTIVATE_ON_LINE_DRC = p.INSTANTANEOUS_RECONN_MODE = p.ALLOW_COMP_EDITS = 1;
    frame->applyStartupSwitches();
    EXPECT_EQ(host.posted, (std::vector<int>{30446, 30446, 30448}));
    EXPECT_EQ(p.ALLOW_COMP_EDITS, 0) << "cleared, and 30442 sent at once";
    host.posted.clear();
    p.ACTIVATE_ON_LINE_DRC = 1;
    Flags['l' - 'a'] = 1;
    p.ALLOW_COMP_EDITS = 1;
    frame->applyStartupSwitches();
    EXPECT_TRUE(host.posted.empty());
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 1) << "kept as loaded";
    EXPECT_EQ(p.ALLOW_COMP_EDITS, 0);
}

TEST_F(FrameCommandsTest, AClickLeavingAPaneEndsThePendingEditOnceAndThePropertiesBarKeepsIt) {
    ASSERT_EQ(open(board()), 1);
    int nets = 0, layers = 0, properties = 0; // stand-ins for the panes' windows
    int refreshes = 0;
    frame->setPane(pcb::Pane::Errors, [&](int message, int wParam, long) {
        refreshes += message == pcb::WM_COMMAND_MESSAGE && wParam == 30050;
    });
    struct Click {
        void* pane;
        void* properties;
    };
    const Click inNets{&nets, nullptr}, inLayers{&layers, nullptr}, inProperties{nullptr, &properties},
        inDesign{nullptr, nullptr};
    const struct {
        const char* what;
        std::vector<Click> clicks;
        int ended; // edits ended by the last click
    } cases[] = {
        {"the first click after start", {inNets}, 0},
        {"from one pane to another", {inNets, inLayers}, 1},
        {"twice in the same pane", {inNets, inNets}, 0},
        {"from a pane into the properties bar", {inNets, inProperties}, 0},
        {"from the properties bar into a pane", {inNets, inProperties, inLayers}, 1},
        {"from a pane into the design", {inNets, inDesign}, 1},
        {"the design again", {inNets, inDesign, inDesign}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->m_hLastClickedPane = nullptr;
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i)
            frame->frameClicked(c.clicks[i].pane, c.clicks[i].properties);
        ASSERT_EQ(AltPush(), 1) << "an edit is pending";
        frame->followDesign();
        recorder->calls.clear();
        refreshes = 0;
        const int redraws = windows[0]->invalidations;
        EXPECT_EQ(frame->frameClicked(c.clicks.back().pane, c.clicks.back().properties), c.ended == 1);
        // The panes show the ended edit at the window's next idle time.
        frame->followDesign();
        const bool cancelled = std::count(recorder->calls.begin(), recorder->calls.end(),
                                          EngineCall{'i', 0, pcb::cmd::Cancel, true}) == 1;
        EXPECT_EQ(cancelled, c.ended == 1);
        EXPECT_EQ(AltGetDepth(), c.ended ? 0 : 1) << "the edit kept and closed, or left open";
        EXPECT_EQ(refreshes, c.ended);
        EXPECT_EQ(windows[0]->invalidations > redraws, c.ended == 1);
        while (AltGetDepth() > 0)
            AltPop(1);
    }
    // Abandoning the edit forgets the pane: the next click ends nothing.
    frame->frameClicked(&nets, nullptr);
    frame->abandonEdit();
    EXPECT_FALSE(frame->frameClicked(&layers, nullptr));
}

using DialogCommandsTest = ShellFixture;

TEST_F(DialogCommandsTest, PrintPlotAndDesignRulesOpenTheirDialogsOnTheOpenDesign) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    d::printPlotResetPending() = true;
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        d::click(dialog, d::PpToFile);
        dialog.controls.setText(d::PpFile, "frame-print.prn");
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(pcb::ui::Print), 1);
    EXPECT_TRUE(fs::exists(dir / "frame-print.prn")) << "printed into the design's folder";
    EXPECT_EQ(design().bracketDepth(), 0);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        auto& sheet = static_cast<d::CSetUpDesignRulesDlg&>(dialog);
        EXPECT_TRUE(sheet.spacing.edit({0}, 1, "33"));
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(32856), 1);
    uint8_t r[boarddb::LevRec::size] = {};
    LevGet(1, r);
    EXPECT_EQ(boarddb::getField(r, boarddb::LevRec::length(2)), UiUnitsToBase("33", 0));
    // Cleanup Design and Check Design Rules come from the design view; Cancel runs nothing.
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) { return d::press(dialog, d::IdCancel); });
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        EXPECT_EQ(dialog.firstPage(), 2) << "opened on Design Rule Checking";
        return d::press(dialog, d::IdCancel);
    });
    EXPECT_EQ(frame->runCommand(32879), 1);
    EXPECT_EQ(frame->runCommand(32872), 1);
    EXPECT_EQ(host.dialogHost.shown,
              (std::vector<std::string>{"Print/Plot", "Design Rules", "Clean Up Design", "Design Rules"}));
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST_F(DialogCommandsTest, SetupRenumberingStoresThePatternRenamePartsUses) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        d::click(dialog, 2455, {2451, 2452, 2453, 2454, 2455, 2456, 2457, 2458}); // Up, Right
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(32864), 1);
    EXPECT_EQ(host.dialogHost.shown, std::vector<std::string>{"Rename Pattern"});
    uint8_t ps[boarddb::PsRec::size] = {};
    PsGet(ps);
    EXPECT_EQ(ps[136], 1);
    EXPECT_EQ(ps[137], 8);
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST_F(DialogCommandsTest, UserOptionsDrillSymbolsAndCreateReportsOpenTheirDialogs) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    std::vector<int> pages;
    for (const int id : {32866, 33317, 33318, 33319, 32808, 32977}) {
        host.dialogHost.scripts.push_back([&](d::LayoutDialog& dialog) {
            pages.push_back(dialog.firstPage());
            return d::press(dialog, d::IdCancel);
        });
        EXPECT_EQ(frame->runCommand(id), 1) << id;
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(host.dialogHost.shown,
              (std::vector<std::string>{"User Options", "User Options", "User Options", "User Options",
                                        "Drill Table and Chart", "Create Reports"}));
    EXPECT_EQ(design().bracketDepth(), 0);
}

// Pin resequencing is offered, and taken at OK, only while a footprint is edited from the library
// manager; the design's sheet hides it and leaves the setting alone.
TEST_F(DialogCommandsTest, UserOptionsOffersPinResequencingWhileAFootprintIsEdited) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    struct Case {
        const char* what;
        int editing;
        bool offered;
        int32_t after;
    };
    const Case cases[] = {{"the design", 0, false, 0}, {"a footprint of the library manager", 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pcb::preferences().RENUMBER_PINS = 0;
        pcb::dispatchState().footprintEditActive = c.editing;
        bool shown = !c.offered, tipShown = !c.offered;
        host.dialogHost.scripts.push_back([&](d::LayoutDialog& dialog) {
            shown = dialog.controls.at(d::UoRenumberPins).visible;
            tipShown = dialog.controls.at(d::UoRenumberTip).visible;
            dialog.controls.check(d::UoRenumberPins, true);
            return d::press(dialog, d::IdOk);
        });
        EXPECT_EQ(frame->runCommand(32866), 1);
        pcb::dispatchState().footprintEditActive = 0;
        EXPECT_EQ(shown, c.offered);
        EXPECT_EQ(tipShown, c.offered);
        EXPECT_EQ(pcb::preferences().RENUMBER_PINS, c.after);
    }
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST_F(DialogCommandsTest, BackAnnotateAsksForAWritableSchematicAndCancelStartsNothing) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        dialog.controls.setText(d::BaFile, "");
        EXPECT_EQ(d::press(dialog, d::IdOk), 0) << "no schematic named";
        return d::press(dialog, d::IdCancel);
    });
    EXPECT_EQ(frame->runCommand(pcb::ui::BackAnnotate), 1);
    EXPECT_EQ(host.dialogHost.shown, std::vector<std::string>{"Back Annotate"});
    EXPECT_EQ(host.dialogHost.messages, std::vector<std::string>{"The NimbCapture file name not specified"});
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST_F(DialogCommandsTest, ZoomSetsTheMagnificationAndPrintLayersPrintsThePagesChosen) {
    namespace d = pcb::dialogs;
    ASSERT_EQ(open(board()), 1);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        d::click(dialog, d::Zoom200, d::CZoomDlg::radios());
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(32824), 1);
    EXPECT_NEAR(design().zoomFactor(), 2.0, 0.05);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        EXPECT_NEAR(std::atoi(dialog.controls.text(d::ZoomPercentEdit).c_str()), 200, 2)
            << "opens on the view's magnification";
        d::click(dialog, d::ZoomWholeBoard, d::CZoomDlg::radios());
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(32824), 1);
    EXPECT_NEAR(design().zoomFactor(), 1.0, 0.2) << "the whole board";

    d::printPlotResetPending() = true;
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        auto& layers = static_cast<d::CSelectLayersDlg&>(dialog);
        for (size_t row = 1; row < layers.list().checked.size(); ++row)
            layers.list().checked[row] = 0;
        return d::press(dialog, d::IdOk);
    });
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        if (!dialog.controls.checked(d::PpToFile))
            d::click(dialog, d::PpToFile);
        dialog.controls.setText(d::PpFile, "layers.prn");
        return d::press(dialog, d::IdOk);
    });
    EXPECT_EQ(frame->runCommand(33321), 1);
    EXPECT_TRUE(fs::exists(dir / "layers-L1.prn")) << "the one layer chosen, in the design's folder";
    EXPECT_FALSE(fs::exists(dir / "layers-L2.prn"));
    EXPECT_EQ(design().bracketDepth(), 0);
}

TEST_F(FrameCommandsTest, AQuickEditItemRunsItsToolAndBecomesTheGallerysCommand) {
    ASSERT_EQ(open(board()), 1);
    design().engineWindow().tool = 0;
    recorder->calls.clear();
    EXPECT_TRUE(frame->quickEdit(10)) << "Move: Free Via";
    EXPECT_EQ(frame->ribbon().galleryLastCommand, 32801);
    EXPECT_NE(std::find(recorder->calls.begin(), recorder->calls.end(), EngineCall{'i', 0, 34454, true}),
              recorder->calls.end());
    EXPECT_FALSE(frame->quickEdit(24)) << "past the last item";
    EXPECT_EQ(frame->ribbon().galleryLastCommand, 32801);
}

// Every command a designer reaches by the ribbon, the backstage, the keys or a menu, run on a
// fresh copy of the board as opened, with every part selected and in route mode: an enabled one
// is carried out, none says it is not available, and one greyed in all three states waits for
// something the board or the tool lacks there. (Forward Annotate has no command behind it and
// stays greyed.)
TEST_F(FrameCommandsTest, EveryEnabledCommandIsCarriedOutAsOpenedWithThePartsSelectedAndInRouteMode) {
    frame->setEngine(nullptr);
    pcb::installSubsystems(true);
    enum State { AsOpened, PartsSelected, RouteMode };
    // A fresh copy of the board in the state. The view keeps its mode and tool from one design to
    // the next, so each command starts from the state's own.
    const auto enter = [&](State state) {
        ASSERT_EQ(open(board("sweep.qel")), 1);
        pcb::EngineWindow& w = design().engineWindow();
        if ((w.mode == pcb::ModeRoute) != (state == RouteMode))
            design().engineCommand(pcb::cmd::RouteArtwork);
        ASSERT_EQ(w.mode, state == RouteMode ? pcb::ModeRoute : pcb::ModeArtwork);
        if (state != RouteMode && w.tool != pcb::tool::Component)
            design().engineCommand(pcb::tool::Component);
        if (state == PartsSelected) {
            pcb::EngineCommand bracket(design());
            AltPush();
            uint8_t comp[boarddb::CompRec::size] = {};
            for (int i = 1; i <= header().compCount; ++i) {
                CompGet(i, comp);
                AltPut(boarddb::DbKind::Comp, i, 0, comp);
            }
        }
    };
    const auto leave = [&] {
        pcb::AltDiscardAll();
        pcb::engine().toolCallback = nullptr;
        DeleteActiveDatabase();
    };
    const auto rightClick = [&] {
        pcb::InputEvent e;
        e.kind = pcb::InputKind::RightDown;
        e.x = 300;
        e.y = 200;
        design().onInput(e);
    };
    std::set<int> ids = designerCommandIds();
    for (const pcb::FrameCommand& c : pcb::frameCommandTable())
        ids.insert(c.id);
    EXPECT_FALSE(frame->frameState(33271).enabled) << "Forward Annotate";

    std::vector<std::string> faults;
    const auto check = [&](State state, int id, int ran) {
        if (!ran || host.status.find("not available") != std::string::npos)
            faults.push_back("state " + std::to_string(state) + ", " + std::to_string(id) + " " +
                             pcb::frameCommandText(id) + ": " + (ran ? host.status : "not run"));
    };
    std::set<int> neverEnabled = ids;
    for (const State state : {AsOpened, PartsSelected, RouteMode}) {
        for (const int id : ids) {
            enter(state);
            if (frame->frameState(id).enabled) {
                neverEnabled.erase(id);
                host.status.clear();
                check(state, id, frame->runCommand(id));
            }
            leave();
        }
        // The design view's context menu in the middle of the board, each enabled item chosen.
        enter(state);
        host.menus.clear();
        rightClick();
        ASSERT_EQ(host.menus.size(), 1u);
        std::vector<int> items;
        for (const pcb::MenuItem& item : host.menus[0]) {
            if (item.id && item.enabled)
                items.push_back(item.id);
            for (const pcb::MenuItem& sub : item.popup)
                if (sub.id && sub.enabled)
                    items.push_back(sub.id);
        }
        EXPECT_FALSE(items.empty());
        leave();
        for (const int id : items) {
            enter(state);
            host.status.clear();
            host.menuAnswers.push_back(id);
            rightClick();
            check(state, id, 1);
            leave();
        }
    }
    pcb::installSubsystems(false);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // A command greyed in all three states waits for something the board or the tool lacks there.
    const std::map<int, const char*> waiting = {
        {32800, "a jumper layer"},
        {32873, "a jumper layer"},
        {32874, "a jumper"},
        {32877, "a test point"},
        {32887, "the gate tool"},
        {32888, "the pin tool"},
        {33147, "the pin tool"},
        {33149, "the pin tool"},
        {32962, "a queued part"},
        {32963, "a queued part"},
        {33118, "a queued part"},
        {32975, "a marker"},
        {32976, "a marker"},
        {33156, "the marker tool"},
        {33157, "the marker tool"},
        {33000, "a cluster"},
        {33024, "the area tool"},
        {33047, "the footprint editor"},
        {33048, "the footprint editor"},
        {33274, "the footprint editor"},
        {57637, "something copied"},
        {33271, "a command (none exists)"},
    };
    for (const int id : neverEnabled)
        if (!waiting.count(id))
            ADD_FAILURE() << "greyed in every state: " << id << " " << pcb::frameCommandText(id);
}

} // namespace
} // namespace pcbshell
