// A walk in NimbPCB's window under Xvfb on make run's routed board (the placed flow board routed
// by the maze router, a ground pour filled over it): for each command of the ribbon, the keys
// and the panes that changes names, places, units, visibility or copper - Setup Rename "Left,
// Down" and Rename Ref Des, System Settings' units, Save and Load Color Scheme around a hidden
// Global Layer, Free Via Array in the pour, a dimension drawn and picked by its text to be drawn
// anew 50 pixels short, Swap Parts, Add Part, Delete - the board is saved with Ctrl+S and read by
// the editing tests' reader of the record format (nothing of the suite): the shown panes' rows
// (the Parts pane, the Text pane after the units, the Display pane's Show boxes) and the status
// bar's units and error count are what the saved board says, and the view Redraw draws is the
// view shown before it.
#include "program_hand.h"

#include "make_run_board.h"

#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/edit/dimension_tool.h"
#include "pcb/panes/components_pane.h"
#include "pcb/panes/display_bar.h"
#include "pcb/panes/text_pane.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/spreadsheet_window.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/pane_places.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/dialog_toolbar.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/notebook.h>

#include <cmath>
#include <map>
#include <sstream>

namespace pcb::wxui {
namespace {

using boarddb::CompRec;
using boarddb::getField;

DbRec designNow() {
    DbRec h{};
    DbGet(&h);
    return h;
}

std::array<int32_t, 2> placeOf(const char* name) {
    uint8_t c[CompRec::size] = {};
    CompGet(CompFind(name), c);
    return {getField(c, CompRec::x), getField(c, CompRec::y)};
}

// The extents of the board's first obstacle of a kind.
boarddb::DbBox obstacleBox(uint8_t kind) {
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    for (int id = 1; id <= designNow().obsCount; ++id) {
        ObsGet(id, o.data());
        if (getField(o.data(), boarddb::ObsRec::obsKind) == kind)
            return boarddb::getBox(o.data(), boarddb::ObsRec::extents);
    }
    ADD_FAILURE() << "no obstacle of kind " << int(kind);
    return {};
}

// A control of a shown layout dialog clicked at its centre through the X server.
void clickInDialog(dialogs::wxui::LayoutDialogWindow& d, int id) {
    wxWindow* w = d.widget(id);
    ASSERT_NE(w, nullptr) << id;
    win::clickAt(*w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
    settleWindows(5);
}

// The centre of a grid's cell clicked through the X server.
void clickGridCell(wxGrid& grid, int row, int col) {
    grid.MakeCellVisible(row, col);
    settleWindows(5);
    const wxRect cell = grid.CellToRect(row, col);
    win::clickAt(*grid.GetGridWindow(),
                 grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    settleWindows();
}

// What the saved board says, in the design's display units from its datum: a line per component
// ("comp NAME X Y"), per text ("text X Y", a part's text where its part puts it) and per layer
// colour rule ("layer N SHOWN"), and the units and error count ("units U ERRORS").
std::vector<std::string> savedFacts(const std::string& board) {
    const std::string script = R"PY(
import sys
sys.path.insert(0, sys.argv[1])
import board_records as r
b = r.read(sys.argv[2], True)
k = {1: 1000.0, 2: 1.0, 3: 2.54, 4: 25.4, 5: 25400.0}.get(b['units'], 1000.0) * b['inches_per_base']
dx, dy = b['datum']
print('units', b['units'], len(b['errors']))
comps = b['comps']
for c in comps:
    print('comp', c['name'], repr((c['x'] - dx) * k), repr((c['y'] - dy) * k))
for t in b['texts']:
    x, y = t['x'], t['y']
    if t['owner'] < 0:
        c = comps[-t['owner'] - 1]
        q = (c['rot'] // 5400) % 4
        x, y = [(x, y), (-y, x), (-x, -y), (y, -x)][q]
        x, y = x + c['x'], y + c['y']
    print('text', repr((x - dx) * k), repr((y - dy) * k))
for c in b['colours']:
    if c['class'] == 1:
        print('layer', c['layer'], 0 if c['value'] & 0xF0000000 else 1)
)PY";
    const auto framing = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(framing.exitCode, 0) << framing.output;
    const auto run = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script,
                                         (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether a number the pane shows is the saved value, to the digits it shows.
bool showsValue(const std::string& shown, double saved) {
    char* end = nullptr;
    const double v = std::strtod(shown.c_str(), &end);
    if (end == shown.c_str())
        return false;
    const size_t point = shown.find('.');
    const int decimals = point == std::string::npos ? 0 : int(shown.size() - point - 1);
    return std::fabs(v - saved) <= 0.51 * std::pow(10.0, -decimals);
}

class FollowWalk {
public:
    explicit FollowWalk(ProgramFixture& f) : f_(f), hand_{f} {}
    Hand& hand() { return hand_; }

    // What the window shows is read first (nothing the walk does after the command may refresh
    // it), then the board is saved and read back: the two agree.
    void agrees(const std::string& what, const std::string& board) {
        SCOPED_TRACE(what);
        settleWindows();
        const Shown shown = read();
        // What each shown grid shows on the screen is what it holds: painted again, it is the same.
        for (wxGrid* grid : {f_.window().paneWindows().componentsWindow()->grid(),
                             f_.window().paneWindows().textsWindow()->grid(), f_.window().displayBar()->layerGrid()}) {
            if (grid->IsShownOnScreen()) {
                EXPECT_EQ(repaintChanges(*grid->GetGridWindow()), 0) << "pixels of a pane's grid painted again";
            }
        }
        viewRedrawsAsShown();
        ASSERT_TRUE(savedWithCtrlS(f_, board)) << "Ctrl+S wrote the board";
        std::vector<std::array<std::string, 3>> comps, texts;
        std::map<int, bool> layers;
        int units = 0, errors = 0;
        for (const std::string& line : savedFacts(board)) {
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            if (kind == "units") {
                in >> units >> errors;
            } else if (kind == "comp") {
                std::array<std::string, 3> c;
                in >> c[0] >> c[1] >> c[2];
                comps.push_back(c);
            } else if (kind == "text") {
                std::array<std::string, 3> t;
                in >> t[1] >> t[2];
                texts.push_back(t);
            } else if (kind == "layer") {
                int layer = 0, on = 0;
                in >> layer >> on;
                layers.emplace(layer, on != 0);
            }
        }
        // The status bar's figures.
        static const char* const unitNames[] = {"Undefined", "Mils",        "Inches",
                                                "Centimeters", "Millimeters", "Microns"};
        EXPECT_EQ(shown.units, std::string("Units: ") + unitNames[units >= 1 && units <= 5 ? units : 0]);
        EXPECT_EQ(shown.errors, "Errors: " + std::to_string(errors));
        // The Parts pane: a row per part, its name and place as saved.
        ASSERT_EQ(shown.parts.size(), comps.size()) << "the Parts pane's rows";
        for (size_t r = 0; r < comps.size(); ++r) {
            const auto& [name, x, y] = shown.parts[r];
            EXPECT_EQ(name, comps[r][0]) << "row " << r;
            EXPECT_TRUE(showsValue(x, std::stod(comps[r][1])) && showsValue(y, std::stod(comps[r][2])))
                << comps[r][0] << " shows " << x << ", " << y << " for " << comps[r][1] << ", " << comps[r][2];
        }
        // The Text pane, while it shows.
        if (shown.textsShown) {
            ASSERT_EQ(shown.texts.size(), texts.size()) << "the Text pane's rows";
            for (size_t r = 0; r < texts.size(); ++r) {
                const auto& [x, y] = shown.texts[r];
                EXPECT_TRUE(showsValue(x, std::stod(texts[r][1])) && showsValue(y, std::stod(texts[r][2])))
                    << "text " << r << " shows " << x << ", " << y << " for " << texts[r][1] << ", " << texts[r][2];
            }
        }
        // The Display pane's Show boxes: the layers' rules as saved.
        for (const auto& [layer, on] : shown.layers) {
            if (const auto rule = layers.find(layer); rule != layers.end()) {
                EXPECT_EQ(on, rule->second) << "the Show box of layer " << layer;
            }
        }
    }

    struct Shown {
        std::string units, errors;
        std::vector<std::array<std::string, 3>> parts;
        bool textsShown = false;
        std::vector<std::pair<std::string, std::string>> texts;
        std::vector<std::pair<int, bool>> layers;
    };
    // The shown panes' rows and the status bar's figures, as the window shows them.
    Shown read() {
        Shown s;
        s.units = label(statusid::Units);
        s.errors = label(statusid::ErrorCount);
        wxGrid& parts = *f_.window().paneWindows().componentsWindow()->grid();
        for (int r = 0; r < parts.GetNumberRows(); ++r)
            s.parts.push_back({parts.GetCellValue(r, panes::CComponentsPane::RefDes).utf8_string(),
                               parts.GetCellValue(r, panes::CComponentsPane::X).utf8_string(),
                               parts.GetCellValue(r, panes::CComponentsPane::Y).utf8_string()});
        panes::wxui::SpreadsheetWindow* textPane = f_.window().paneWindows().textsWindow();
        s.textsShown = textPane->IsShownOnScreen();
        for (int r = 0; s.textsShown && r < textPane->grid()->GetNumberRows(); ++r)
            s.texts.push_back({textPane->grid()->GetCellValue(r, panes::CTextPane::X).utf8_string(),
                               textPane->grid()->GetCellValue(r, panes::CTextPane::Y).utf8_string()});
        panes::wxui::DisplayBarWindow& bar = *f_.window().displayBar();
        const auto& rows = bar.bar().layerRows();
        for (size_t r = 0; r < rows.size() && int(r) < bar.layerGrid()->GetNumberRows(); ++r)
            s.layers.push_back({rows[r].layer, bar.layerGrid()->GetCellValue(int(r), 0) == "1"});
        return s;
    }

    // The pixels a window changes when it is painted again.
    static int repaintChanges(wxWindow& window) {
        const wxImage before = win::grabWindow(window);
        window.Refresh();
        window.Update();
        settleWindows(5);
        const wxImage after = win::grabWindow(window);
        // The toolkit shades a grid's left border a step apart as it paints a row or the whole:
        // only a change of more than a shade counts (a text that was not there, another Show box).
        // The overlay scroll bars along the right and bottom edges fade in and out on their own
        // clock after the grid changes, so those strips are left out.
        const int n = differing(before, after, 16, kOverlayBarStrip);
        if (n) {
            static int shot = 0;
            const std::string name = "nimbpcb_follows_pane_" + std::to_string(++shot);
            before.SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / (name + "_shown.png")).string()), wxBITMAP_TYPE_PNG);
            after.SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / (name + "_painted.png")).string()), wxBITMAP_TYPE_PNG);
        }
        return n;
    }
    // Wider than the toolkit's overlay scroll bar indicator (3 pixels, up to 8 while hovered).
    static constexpr int kOverlayBarStrip = 12;
    static int differing(const wxImage& a, const wxImage& b, int shade = 0, int edgeStrip = 0) {
        const auto apart = [shade](unsigned char p, unsigned char q) { return std::abs(int(p) - int(q)) > shade; };
        int n = 0;
        const int height = std::min(a.GetHeight(), b.GetHeight()) - edgeStrip;
        const int width = std::min(a.GetWidth(), b.GetWidth()) - edgeStrip;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += apart(a.GetRed(x, y), b.GetRed(x, y)) || apart(a.GetGreen(x, y), b.GetGreen(x, y)) ||
                     apart(a.GetBlue(x, y), b.GetBlue(x, y));
        return n;
    }

    // The design view as it shows now, and as Home > Redraw draws it: the same pixels.
    void viewRedrawsAsShown() {
        MainFrameWindow& w = f_.window();
        // The pointer rests on the Redraw button first, so that nothing of it is in the view.
        const int home = categoryOf(w, ui::NoCommand);
        ASSERT_GE(home, 0);
        clickRibbonTab(w, home);
        const wxImage shown = win::grabWindow(*f_.design().window());
        ASSERT_TRUE(clickRibbonButton(w, home, ui::NoCommand)) << "Redraw";
        settleWindows();
        const wxImage redrawn = win::grabWindow(*f_.design().window());
        const int changed = differing(shown, redrawn);
        EXPECT_EQ(changed, 0) << "pixels Redraw changed";
        if (changed) {
            f_.artefact(*f_.design().window(), "nimbpcb_follows_" + std::to_string(++shots_) + "_redrawn.png");
            shown.SaveFile(wxString::FromUTF8((tsn::test::artefactDir() /
                                               ("nimbpcb_follows_" + std::to_string(shots_) + "_shown.png"))
                                                  .string()),
                           wxBITMAP_TYPE_PNG);
        }
    }

    std::string label(int id) {
        wxWindow* shown = f_.window().statusBar().widgetOf(id);
        return shown ? shown->GetLabel().utf8_string() : std::string();
    }

private:
    ProgramFixture& f_;
    Hand hand_;
    int shots_ = 0;
};

TEST(NimbPCBDesignFollowsWalk, AfterEachCommandThePanesAndTheStatusBarSayWhatTheSavedBoardSaysAndRedrawChangesNothing) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = pcbshell::makeRunRoutedBoard(f.dir.path(), "follows.qel");
    ASSERT_TRUE(f.start({board}));
    MainFrameWindow& w = f.window();
    // Wide enough for the status bar's units and error count.
    w.SetSize(0, 0, 1280, 1000);
    settleWindows();
    FollowWalk walk(f);
    Hand& hand = walk.hand();
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();
    walk.agrees("the board as it opens", board);

    // Tools > Setup Rename, "Left, Down", OK; then Rename Ref Des.
    const int tools = categoryOf(w, ui::RenameParts);
    ASSERT_GE(tools, 0);
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        EXPECT_EQ(d.GetTitle(), "Rename Pattern");
        clickInDialog(d, 2454); // Left, Down
        clickInDialog(d, dialogs::IdOk);
    };
    ASSERT_TRUE(clickRibbonButton(w, tools, ui::SetupRenumbering));
    dialogs.whileShown = nullptr;
    const auto r1Was = placeOf("R1");
    ASSERT_TRUE(clickRibbonButton(w, tools, ui::RenameParts));
    EXPECT_NE(placeOf("R1"), r1Was) << "the parts were renamed";
    walk.agrees("Rename Ref Des", board);

    // The Text pane shown, Ctrl+Shift+S, Inches, OK.
    f.frame().showPane(paneIndexOfId(paneid::Text));
    settleWindows();
    ASSERT_TRUE(f.window().paneWindows().textsWindow()->IsShownOnScreen());
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        EXPECT_EQ(d.GetTitle(), "System Settings");
        if (auto* units = dynamic_cast<wxChoice*>(d.widget(dialogs::SsUnits))) {
            units->SetSelection(1); // Inches
            pressControl(units, wxEVT_CHOICE);
        }
        clickInDialog(d, dialogs::IdOk);
    };
    pressKey(f, 'S', wxMOD_CONTROL | wxMOD_SHIFT);
    settleWindows();
    dialogs.whileShown = nullptr;
    EXPECT_EQ(designNow().displayUnit, 2) << "inches";
    walk.agrees("System Settings' units", board);
    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();

    // The Display pane: Other > Save Color Scheme; Layers: Global Layer's Show unticked; Other >
    // Load Color Scheme of the file saved.
    panes::wxui::DisplayBarWindow& bar = *w.displayBar();
    const std::string scheme = (f.dir / "follows.COL").string();
    f.host->answerPrompt = [&](const FilePrompt&) { return scheme; };
    ASSERT_TRUE(clickTab(*bar.tabs(), 1));
    ASSERT_TRUE(clickToolWithId(*bar.toolbar(), platform::ui::toolkitId(panes::displaybar::SaveScheme)));
    settleWindows();
    ASSERT_TRUE(fs::exists(scheme));
    ASSERT_TRUE(clickTab(*bar.tabs(), 0));
    ASSERT_EQ(bar.bar().layerRows().front().layer, 0);
    clickGridCell(*bar.layerGrid(), 0, 0);
    ASSERT_FALSE(bar.bar().layerRows().front().shown) << "Global Layer hidden";
    ASSERT_TRUE(clickTab(*bar.tabs(), 1));
    ASSERT_TRUE(clickToolWithId(*bar.toolbar(), platform::ui::toolkitId(panes::displaybar::LoadScheme)));
    settleWindows();
    f.host->answerPrompt = nullptr;
    ASSERT_TRUE(clickTab(*bar.tabs(), 0));
    EXPECT_TRUE(bar.bar().layerRows().front().shown) << "the scheme shows Global Layer";
    walk.agrees("Load Color Scheme", board);

    // Insert > Free Via Array, a box of about an inch inside the pour, Escape.
    const boarddb::DbBox pour = obstacleBox(boarddb::ObsKindCopperPour);
    const int parts = designNow().compCount;
    const int insert = categoryOf(w, ui::FreeViaMatrixTool);
    ASSERT_GE(insert, 0);
    ASSERT_TRUE(clickRibbonButton(w, insert, ui::FreeViaMatrixTool));
    const int32_t inch = int32_t(1 / designNow().inchesPerBase);
    const int32_t cx = (pour.left + pour.right) / 2, cy = (pour.bottom + pour.top) / 2;
    ASSERT_TRUE(hand.drag(cx - inch / 2, cy - inch / 3, cx + inch / 2, cy + inch / 3));
    hand.key(WXK_ESCAPE);
    EXPECT_GT(designNow().compCount, parts + 4) << "free vias stitched: " << hand.status();
    // Each new via shows its pad in the pour (black), not only the ratsnest over the old fill.
    {
        settleWindows();
        const wxImage view = win::grabWindow(*f.design().window());
        const EngineCanvas& canvas = f.design().engineView().canvas;
        for (int id = parts + 1; id <= designNow().compCount; ++id) {
            uint8_t c[CompRec::size] = {};
            CompGet(id, c);
            const int px = pixelX(canvas, getField(c, CompRec::x)), py = pixelY(canvas, getField(c, CompRec::y));
            int black = 0;
            for (int y = std::max(py - 6, 0); y <= py + 6 && y < view.GetHeight(); ++y)
                for (int x = std::max(px - 6, 0); x <= px + 6 && x < view.GetWidth(); ++x)
                    black += view.GetRed(x, y) == 0 && view.GetGreen(x, y) == 0 && view.GetBlue(x, y) == 0;
            EXPECT_GE(black, 4) << "the pad of free via " << id << " at " << px << ", " << py;
        }
    }
    walk.agrees("Free Via Array", board);

    // Insert > Dimension above the board: two clicks; a click on its text, the new end dropped
    // 50 pixels short of the old one. The Layers pane shows, as where the program starts:
    // it follows the current layer when idle.
    f.frame().showPane(paneIndexOfId(paneid::Layers));
    settleWindows();
    const boarddb::DbBox outline = obstacleBox(boarddb::ObsKindBoardOutline);
    const int32_t dy = outline.top + inch / 20, x1 = outline.left + inch / 5, x2 = x1 + inch * 2 / 5;
    ASSERT_TRUE(clickRibbonButton(w, insert, ui::AddEditDimension));
    ASSERT_TRUE(hand.click(x1, dy));
    ASSERT_TRUE(hand.moveTo((x1 + x2) / 2, dy));
    ASSERT_TRUE(hand.click(x2, dy));
    ASSERT_EQ(AltGetDepth(), 0) << "the dimension kept: " << hand.status();
    std::vector<uint8_t> t(size_t{boarddb::TextRec::size});
    boarddb::DbBox label{};
    for (int id = designNow().textCount; id >= 1; --id) {
        TextGet(id, t.data());
        if (getField(t.data(), boarddb::TextRec::flags) & DimTextFlag) {
            label = boarddb::getBox(t.data(), boarddb::TextRec::extents);
            break;
        }
    }
    ASSERT_LT(label.left, label.right) << "the dimension's text";
    ASSERT_TRUE(hand.click((label.left + label.right) / 2, (label.bottom + label.top) / 2));
    ASSERT_GT(AltGetDepth(), 0) << "the dimension follows the pointer from its far end";
    const int32_t short50 = x2 - 50 * f.design().engineView().canvas.unitsPerPixelX;
    ASSERT_TRUE(hand.moveTo(((label.left + label.right) / 2 + short50) / 2, dy));
    ASSERT_TRUE(hand.click(short50, dy));
    ASSERT_EQ(AltGetDepth(), 0) << "the new dimension kept: " << hand.status();
    walk.agrees("a dimension picked by its text and drawn anew", board);

    f.frame().showPane(paneIndexOfId(paneid::Parts));
    settleWindows();

    // Move Part; R1 held, Swap Parts from the view's menu, R2 clicked.
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, ui::MovePart), ui::MovePart));
    const auto r1 = placeOf("R1"), r2 = placeOf("R2");
    ASSERT_TRUE(hand.click(r1[0], r1[1]));
    f.answer = platform::MbResult::Ok;
    ASSERT_TRUE(hand.menuChoice(r1[0], r1[1], "Swap Parts")) << hand.lastMenu;
    ASSERT_TRUE(hand.click(r2[0], r2[1]));
    f.answer = platform::MbResult::No;
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(placeOf("R1"), r2) << "swapped: " << hand.status();
    walk.agrees("Swap Parts", board);

    // The Parts pane's Add Part: the dialog, a name and a footprint, OK.
    wxButton* add = f.window().paneWindows().componentsWindow()->commandButton(33057);
    ASSERT_NE(add, nullptr);
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        EXPECT_EQ(d.GetTitle().utf8_string(), "Add New Part");
        if (!d.widget(dialogs::CpRefDes)) {
            clickInDialog(d, dialogs::IdCancel);
            return;
        }
        if (auto* fp = dynamic_cast<wxTextEntry*>(d.widget(dialogs::CpFootprint)))
            fp->SetValue("RC05");
        typeAndPressOk(d, *d.widget(dialogs::CpRefDes), "U9");
    };
    win::clickAt(*add, wxPoint(add->GetClientSize().x / 2, add->GetClientSize().y / 2));
    settleWindows();
    dialogs.whileShown = nullptr;
    ASSERT_GT(CompFind("U9"), 0) << hand.status();
    ASSERT_TRUE(clickRibbonButton(w, categoryOf(w, ui::MovePart), ui::MovePart));
    walk.agrees("Add Part", board);

    // R3 held, the Delete key, both questions answered OK.
    const auto r3 = placeOf("R3");
    ASSERT_TRUE(hand.click(r3[0], r3[1]));
    f.answer = platform::MbResult::Ok;
    hand.key(WXK_DELETE);
    f.answer = platform::MbResult::No;
    EXPECT_EQ(CompFind("R3"), 0) << "deleted: " << hand.status();
    walk.agrees("Delete", board);
    f.artefact(w, "nimbpcb_follows_walk.png");
}

} // namespace
} // namespace pcb::wxui
