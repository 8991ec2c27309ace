// The day's annotation, on the board: NimbPCB opens the board the designer placed and routed,
// a part is renamed through its Properties dialog and two gates of a multi-gate part are swapped
// with the Select Gate tool and its Swap command, the board is saved and Back Annotate writes the
// swap file that NimbCapture takes next. The part and the gates are found in the board itself.
#include "annotate_checks.h"
#include "day_walk.h"
#include "program_fixture.h"
#include "program_hand.h"

#include "pcb/commands.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/shell/wx/wx_app.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/packages.h"
#include "boarddb/sym_rec.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

namespace pcb::wxui {
namespace {

namespace day = tsn::day;

std::string compName(int32_t comp) {
    uint8_t c[boarddb::CompRec::size];
    CompGet(comp, c);
    return NameStr(boarddb::getField(c, boarddb::CompRec::name));
}

int32_t compCount() {
    DbRec h{};
    DbGet(&h);
    return h.compCount;
}

struct GatePin {
    int32_t comp = 0, pin = 0;
};
// Two gates of one part to swap: a pin of a gate that is wired (`from`) and the pin of the same
// name in another gate of the part (`to`), both gates in one nonzero gate swap group.
struct GateSwap {
    GatePin from, to;
    std::string fromGate, toGate;
};

std::optional<GateSwap> findGateSwap() {
    for (int32_t c = 1; c <= compCount(); ++c) {
        uint8_t comp[boarddb::CompRec::size];
        CompGet(c, comp);
        const int16_t package = boarddb::getField(comp, boarddb::CompRec::package);
        if (package <= 0)
            continue;
        const int32_t pins = PackPads(package);
        struct Pin {
            int32_t number;
            std::string gate, name;
            int group;
        };
        std::vector<Pin> gated;
        for (int32_t p = 1; p <= pins; ++p) {
            uint8_t pin[boarddb::PackPin::size];
            PackGetPad(package, p, pin);
            const int32_t gate = boarddb::getField(pin, boarddb::PackPin::gateName);
            const int group = boarddb::getField(pin, boarddb::PackPin::gateGroup);
            if (gate != 0 && group != 0)
                gated.push_back(
                    {p, NameStr(gate), NameStr(boarddb::getField(pin, boarddb::PackPin::pinName)), group});
        }
        for (const Pin& a : gated) {
            if (ConnFind(c, a.number, 0) <= 0)
                continue; // the gate the design uses
            for (const Pin& b : gated)
                if (b.gate != a.gate && b.name == a.name && b.group == a.group)
                    return GateSwap{{c, a.number}, {c, b.number}, a.gate, b.gate};
        }
    }
    return std::nullopt;
}

// A part to rename: the first whose designator is letters then digits and that is not `skip`;
// its new name the same letters with the first free number from 101.
std::optional<std::pair<std::string, std::string>> findRename(int32_t skip) {
    for (int32_t c = 1; c <= compCount(); ++c) {
        const std::string name = compName(c);
        size_t digits = name.find_first_of("0123456789");
        if (c == skip || digits == 0 || digits == std::string::npos ||
            name.find_first_not_of("0123456789", digits) != std::string::npos)
            continue;
        for (int n = 101; n < 1000; ++n) {
            const std::string fresh = name.substr(0, digits) + std::to_string(n);
            if (CompFind(fresh.c_str()) <= 0)
                return std::pair{name, fresh};
        }
    }
    return std::nullopt;
}

// The board point at the middle of a part's extents.
wxPoint partMiddle(int32_t comp) {
    uint8_t c[boarddb::CompRec::size];
    CompGet(comp, c);
    const auto extents = boarddb::CompRec::extents;
    return {(boarddb::getField(c, extents.left()) + boarddb::getField(c, extents.right())) / 2,
            (boarddb::getField(c, extents.bottom()) + boarddb::getField(c, extents.top())) / 2};
}

// The board point at the middle of a pad.
wxPoint padMiddle(const GatePin& p) {
    uint8_t pad[boarddb::SymPad::size] = {}, loc[boarddb::CompPadLocRec::size] = {};
    CompPadLoc(p.comp, p.pin, 1, pad, loc);
    return {boarddb::getField(pad, boarddb::SymPad::x), boarddb::getField(pad, boarddb::SymPad::y)};
}

// The copper of two nets closer than the layer's spacing (and with `unrouted` the connections
// not routed), as `day_board.py check` measures the saved board (shapely), one finding a line.
std::string copperFaults(const fs::path& board, bool unrouted = false) {
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                       (tsn::test::projectDir() / "examples/day/day_board.py").string(),
                                       "check", board.string(), day::layoutNetlistFile().string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string faults;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" apart, ") != std::string::npos ||
            (unrouted && line.find(" unrouted") != std::string::npos))
            faults += line + "\n";
    return faults;
}

struct DayBoard : ::testing::Test {
    std::unique_ptr<ProgramFixture> f;
    wxUIActionSimulator sim;

    void SetUp() override {
        day::useDay();
        ASSERT_TRUE(fs::exists(day::boardFile())) << "the board step left no " << day::boardFile();
        ASSERT_TRUE(fs::exists(day::schematicFile()))
            << "the schematic step left no " << day::schematicFile();
        f = std::make_unique<ProgramFixture>();
        ASSERT_TRUE(f->session.ok()) << "no display";
        ASSERT_TRUE(f->start({day::boardFile().string()}));
        // What NimbPCB installs as it starts: the part's Properties dialog over its host.
        installPlacementHooks(*f->host);
        ASSERT_TRUE(win::giveFocus(*f->design().window()));
        // The whole board in the window: Home, and the view moves unless it showed the whole
        // board already.
        const auto view = [&] {
            const EngineCanvas& c = f->design().engineView().canvas;
            return std::tuple(c.originX, c.originY, c.unitsPerPixelX);
        };
        const auto viewWas = view();
        sim.Char(WXK_HOME);
        win::settleUntil([&] { return view() != viewWas; }, std::chrono::seconds(5));
    }
    void TearDown() override { f.reset(); }

    wxPoint screen(wxPoint board) {
        const EngineCanvas& canvas = f->design().engineView().canvas;
        return f->design().window()->ClientToScreen(
            wxPoint(pixelX(canvas, board.x), pixelY(canvas, board.y)));
    }
    // A click there; with `done`, the test waits until the click has done what it should (the
    // program may take its time under load), and answers whether it did.
    bool click(wxPoint board, int button = wxMOUSE_BTN_LEFT, const std::function<bool()>& done = {}) {
        sim.MouseMove(screen(board));
        settleWindows(5);
        sim.MouseClick(button);
        if (done)
            return win::settleUntil(done);
        settleWindows(10);
        return true;
    }
    // A right click there, the context menu answered with the item whose text holds `text`.
    std::string contextMenu(wxPoint board, const std::string& text) {
        std::string shown;
        f->host->answerMenu = [&](const ContextMenu& menu) {
            for (const MenuItem& item : menu) {
                shown += item.text + "|";
                if (item.enabled && item.text.find(text) != std::string::npos)
                    return item.id;
            }
            return 0;
        };
        click(board, wxMOUSE_BTN_RIGHT, [&] { return !shown.empty(); });
        f->host->answerMenu = nullptr;
        return shown;
    }
    std::string status() { return f->window().GetStatusBar()->GetStatusText(0).utf8_string(); }
};

TEST_F(DayBoard, APartRenamedAndTwoGatesSwappedGoToTheSwapFile) {
    const std::optional<GateSwap> swap = findGateSwap();
    ASSERT_TRUE(swap) << "the board holds no wired part with two gates to swap";
    const std::string gatePart = compName(swap->from.comp);
    const auto rename = findRename(swap->from.comp);
    ASSERT_TRUE(rename) << "no part to rename";
    const auto& [oldName, newName] = *rename;

    // The rename: Move Part and a double click on the part open its Properties; the new
    // designator typed over the old and Enter.
    ASSERT_TRUE(f->window().runMenuCommand(32797)) << "Move Part";
    const wxPoint middle = partMiddle(CompFind(oldName.c_str()));
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f->host->layoutDialogs());
    std::string shownName;
    dialogs.whileShown = [&, &newName = newName](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows(5);
        auto* refdes = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::CpRefDes));
        if (!refdes) {
            d.EndModal(wxID_CANCEL);
            return;
        }
        shownName = refdes->GetValue().utf8_string();
        refdes->SetFocus();
        refdes->SelectAll();
        settleWindows(2);
        sim.Text(newName.c_str());
        settleWindows(3);
        f->artefact(d, "day_annotate_part_properties.png");
        if (wxWindow* ok = d.FindWindow(wxID_OK)) {
            sim.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
            settleWindows(3);
            sim.MouseClick();
        }
        settleWindows(5);
        if (d.IsModal()) {
            ADD_FAILURE() << "the dialog stayed open: " << (f->boxes.empty() ? "" : f->boxes.back());
            d.EndModal(wxID_CANCEL);
        }
    };
    sim.MouseMove(screen(middle));
    settleWindows(5);
    f->artefact(f->window(), "day_annotate_board.png");
    tsn::test::window::doubleClick();
    win::settleUntil([&] { return !shownName.empty(); });
    dialogs.whileShown = nullptr;
    ASSERT_EQ(shownName, oldName) << "status: " << status() << " at " << middle.x << "," << middle.y;
    click(middle); // the part put down where it was
    ASSERT_GT(CompFind(newName.c_str()), 0) << oldName << " was not renamed " << newName;
    EXPECT_EQ(CompFind(oldName.c_str()), 0);

    // The gate swap: Select Gate, a click on the wired gate's pin, Swap from its context menu, a
    // click on the pin of the same name in the other gate.
    ASSERT_TRUE(f->window().runMenuCommand(32798)) << "Select Gate";
    const wxPoint from = padMiddle(swap->from), to = padMiddle(swap->to);
    click(from, wxMOUSE_BTN_LEFT, [&] { return place::pickedPin().comp == swap->from.comp; });
    f->artefact(f->window(), "day_annotate_gate_picked.png");
    ASSERT_EQ(place::pickedPin().comp, swap->from.comp) << status();
    ASSERT_EQ(place::pickedPin().pin, swap->from.pin) << status();
    const std::string swapMenu = contextMenu(from, "Swap");
    ASSERT_EQ(engine().toolCallback, place::UpSwap) << "menu: " << swapMenu << " status: " << status();
    click(to, wxMOUSE_BTN_LEFT, [&] { return ConnFind(swap->to.comp, swap->to.pin, 0) > 0; });
    f->artefact(f->window(), "day_annotate_gates_swapped.png");
    EXPECT_EQ(ConnFind(swap->from.comp, swap->from.pin, 0), 0) << "the wired gate's pin kept its connections";
    EXPECT_GT(ConnFind(swap->to.comp, swap->to.pin, 0), 0) << "the other gate's pin took none";
    sim.Char(WXK_ESCAPE);
    settleWindows();

    // The swapped pins' tracks leave no copper of one net on or beside a pad of another: what
    // reached the pads they left is taken up, and those connections reach their new pads by
    // unrouted stretches (the nets differ from the netlist until the schematic takes the swap).
    ASSERT_TRUE(savedWithCtrlS(*f, day::boardFile()));
    EXPECT_EQ(copperFaults(day::boardFile()), "") << "the board saved after the swap";
    // Autoroute Board from the ribbon's Route drop-down routes them, although the board step's
    // batch ran every sweep of the board's strategy already.
    ASSERT_TRUE(runBatchCommand(*f, 32900)) << "Autoroute Board";
    f->artefact(f->window(), "day_annotate_rerouted.png");
    ASSERT_TRUE(savedWithCtrlS(*f, day::boardFile()));
    EXPECT_EQ(copperFaults(day::boardFile(), true), "") << "the board saved after the swap and the autoroute";

    // Back Annotate writes the swap file beside the board (the schematic it would start
    // NimbCapture on is left to the next step: the dialog is cancelled).
    const fs::path swapFile = day::swapFile();
    fs::remove(swapFile);
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) { d.EndModal(wxID_CANCEL); };
    ASSERT_TRUE(f->window().runMenuCommand(32882)) << "Back Annotate";
    settleWindows();
    dialogs.whileShown = nullptr;
    ASSERT_TRUE(fs::exists(swapFile)) << (f->boxes.empty() ? status() : f->boxes.back());
    const std::string text = tsn::test::readFile(swapFile);
    EXPECT_NE(text.find("ChangeRef\t" + oldName + "\t" + newName + "\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("ChangeRef\t" + gatePart + "." + swap->toGate + "\t" + gatePart + "." + swap->fromGate),
        std::string::npos)
        << text;
    day::keep(swapFile, "day-swapped.SWP");
    day::keep(day::boardFile(), "day-swapped.qel");
    day::rememberAnnotation({oldName, newName, gatePart, swap->fromGate, swap->toGate});
}

} // namespace
} // namespace pcb::wxui
