// Every control of NimbPCB's window that the ribbon walk does not press, pressed once with the
// pointer where it shows (a view menu's item with the keys), in one program started as a designer
// starts it (the shipped settings, a board of the examples): the backstage's column and pages,
// the display bar's tabs, tools, cells and zoom buttons, every spreadsheet pane's buttons, menu
// items and check boxes, the library manager bar's tools, the design view's context menus with
// each tool, and the spin of the core's properties. The walk is one table: a row says where the
// control sits and what shows that it arrived (a dialog, a box, a menu, a check box turned, a
// page, a document opened) or that it is disabled; the rows for the panes' buttons, menus and
// check boxes, the backstage's items and the context menus' items are made from the program's
// own tables, so that a control added there joins the walk. The walk prints what it pressed.
#include "dialog_walk.h"
#include "program_hand.h"

#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/engine_state.h"
#include "pcb/panes/components_pane.h"
#include "pcb/panes/display_bar.h"
#include "pcb/panes/errors_pane.h"
#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/layers_pane.h"
#include "pcb/panes/lib_manager_bar.h"
#include "pcb/panes/nets_pane.h"
#include "pcb/panes/obstacles_pane.h"
#include "pcb/panes/packages_pane.h"
#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/text_pane.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/panes/wx/lib_manager_bar_window.h"
#include "pcb/panes/wx/pane_windows.h"
#include "pcb/panes/wx/spreadsheet_window.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/wx/backstage_window.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "platform/ui/dialog_toolbar.h"
#include "platform/ui/spin_arrows.h"

#include <tsn_test/support.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace pcb::wxui {
namespace controlwalk {

namespace db = panes::displaybar;
namespace lb = panes::libbar;

// What shows that a press arrived.
enum class Shows {
    Dialog,   // a dialog with the row's title (any dialog for an empty title), closed again
    Box,      // a message box with the row's text
    Menu,     // a menu opened (closed with Escape)
    Toggled,  // what the control sets changed (a check box turned, a new design, a step)
    Page,     // the backstage shows the page
    Opened,   // a document handed to the desktop's opener
    Zoomed,   // the design view's zoom changed
    Disabled, // the control shows disabled, and a press brings nothing
    Anything, // whatever the press brings, as long as nothing says it is not there
};

// Where a control sits.
enum class Place {
    Backstage,     // the File tab, then the column's item `id` (its index)
    BackstageItem, // the File tab, the page `pane`, its gallery item `id`
    BackstageHelp, // the File tab, the Help page, its button `id`
    DisplayTab,    // the display bar's tab `id`
    DisplayTool,   // the display bar's tool of command `id` (a drop-down: 0)
    DisplayCell,   // the display bar's grid (`pane` 0 layers, 1 other), first row, column `id`
    DisplayButton, // the display bar's zoom button `id`
    LibraryTool,   // the library manager bar's tool of command `id` (footprint layout shown)
    PaneButton,    // a spreadsheet pane's button: its command `id`; Find -1, Select All -2, Clear -3
    PaneMenu,      // a spreadsheet pane's options menu item `id`
    PaneCheck,     // a spreadsheet pane's check box: its first row, column `id`
    CoreSpin,      // a dielectric's thickness spin in Layer Stackup (`id` 0 up, 1 down)
    Command,       // the ribbon's button of command `id` (the menu's command when no ribbon shows it)
    ViewTab,       // the tab `id` of the frame's views (0 Design, 2 Density Map)
};

struct Row {
    std::string name;
    Place place;
    int pane = 0, id = 0;
    Shows shows = Shows::Anything;
    std::string what; // the dialog's title, the box's text
    int slice = 0;    // the test that presses it (rows are sliced so that the tests run side by side)
};

// The spreadsheet panes by their place's id.
struct Sheet {
    int paneId;
    const char* name;
};
const Sheet sheets[] = {
    {paneid::Parts, "Parts"},           {paneid::Errors, "Errors"},     {paneid::Text, "Text"},
    {paneid::Footprints, "Footprints"}, {paneid::Layers, "Layers"},     {paneid::Nets, "Nets"},
    {paneid::Shapes, "Shapes"},         {paneid::Packages, "Packages"}, {paneid::Padstacks, "Padstacks"}};

panes::SpreadsheetPane& sheetOf(panes::wxui::PaneWindows& p, int paneId) {
    switch (paneId) {
    case paneid::Parts: return p.components();
    case paneid::Errors: return p.errors();
    case paneid::Text: return p.texts();
    case paneid::Footprints: return p.footprints();
    case paneid::Layers: return p.layers();
    case paneid::Nets: return p.nets();
    case paneid::Shapes: return p.obstacles();
    case paneid::Packages: return p.packages();
    default: return p.padstacks();
    }
}

panes::wxui::SpreadsheetWindow* sheetWindowOf(panes::wxui::PaneWindows& p, int paneId) {
    switch (paneId) {
    case paneid::Parts: return p.componentsWindow();
    case paneid::Errors: return p.errorsWindow();
    case paneid::Text: return p.textsWindow();
    case paneid::Footprints: return p.footprintsWindow();
    case paneid::Layers: return p.layersWindow();
    case paneid::Nets: return p.netsWindow();
    case paneid::Shapes: return p.obstaclesWindow();
    case paneid::Packages: return p.packagesWindow();
    default: return p.padstacksWindow();
    }
}

// The rows written out: the controls whose place and answer are known before the program runs.
std::vector<Row> fixedRows() {
    return {
        {"Display: Other tab", Place::DisplayTab, 0, 1, Shows::Anything},
        {"Display: Add Object Color", Place::DisplayTool, 0, db::AddColor, Shows::Dialog, "Add Object Color"},
        {"Display: Delete Object Color, none chosen", Place::DisplayTool, 0, db::DeleteColor, Shows::Box,
         "There are no selected color assignments to delete."},
        {"Display: Load Color Scheme", Place::DisplayTool, 0, db::LoadScheme, Shows::Dialog},
        {"Display: Save Color Scheme", Place::DisplayTool, 0, db::SaveScheme, Shows::Dialog},
        {"Display: Display List Options", Place::DisplayTool, 0, 0, Shows::Menu},
        {"Display: an assignment's Show box", Place::DisplayCell, 1, 0, Shows::Toggled},
        {"Display: an assignment's colour", Place::DisplayCell, 1, 2, Shows::Dialog, "Colors"},
        {"Display: Layers tab", Place::DisplayTab, 0, 0, Shows::Anything},
        {"Display: Add Object Color on the Layers tab", Place::DisplayTool, 0, db::AddColor, Shows::Disabled},
        {"Display: a layer's Show box", Place::DisplayCell, 0, 0, Shows::Toggled},
        {"Display: a layer's colour", Place::DisplayCell, 0, 2, Shows::Dialog, "Colors"},
        {"Display: Zoom In", Place::DisplayButton, 0, db::ZoomIn, Shows::Zoomed},
        {"Display: Zoom Out", Place::DisplayButton, 0, db::ZoomOut, Shows::Zoomed},
        {"Views: Density Map tab", Place::ViewTab, 0, 2, Shows::Toggled},
        {"Views: Design tab", Place::ViewTab, 0, 0, Shows::Toggled},
        {"Stackup: a dielectric's thickness up", Place::CoreSpin, 0, 0, Shows::Toggled},
        {"Stackup: a dielectric's thickness down", Place::CoreSpin, 0, 1, Shows::Toggled},
        {"Library bar: Add Library", Place::LibraryTool, 0, lb::AddLibrary, Shows::Dialog},
        {"Library bar: Remove Library", Place::LibraryTool, 0, lb::RemoveLibrary, Shows::Anything},
        {"Library bar: Save Footprint (the editor's new footprint)", Place::LibraryTool, 0, lb::SaveFootprint,
         Shows::Dialog, "Save Footprint As..."},
        {"Library bar: Save Footprint As", Place::LibraryTool, 0, lb::SaveFootprintAs, Shows::Dialog,
         "Save Footprint As..."},
        {"Library bar: Delete Footprint", Place::LibraryTool, 0, lb::DeleteFootprint, Shows::Anything},
        {"Library bar: Find Footprint by criteria", Place::LibraryTool, 0, lb::FindFootprint, Shows::Dialog},
        {"Library bar: New Footprint", Place::LibraryTool, 0, lb::NewFootprint, Shows::Dialog,
         "Create New Footprint"},
        {"Library bar: New Library", Place::LibraryTool, 0, lb::NewLibrary, Shows::Dialog},
        {"Set-up: Layer Stackup", Place::Command, 0, 32855, Shows::Dialog},
        {"Set-up: Design Rules", Place::Command, 0, 32856, Shows::Dialog},
        {"Set-up: Drill Symbols", Place::Command, 0, 32808, Shows::Dialog},
        {"Set-up: User Options", Place::Command, 0, 32866, Shows::Dialog},
        {"Set-up: System Settings", Place::Command, 0, 32788, Shows::Dialog},
        {"Set-up: Testpoints", Place::Command, 0, 32863, Shows::Dialog},
        {"Set-up: Jumpers", Place::Command, 0, 32861, Shows::Anything},
        {"Set-up: Free Via Array", Place::Command, 0, 32862, Shows::Dialog},
        {"Set-up: Setup Rename", Place::Command, 0, 32864, Shows::Dialog},
        {"Set-up: Zoom...", Place::Command, 0, 32824, Shows::Dialog},
        {"Set-up: Clean Up Design", Place::Command, 0, 32879, Shows::Dialog},
        {"Set-up: Create Reports", Place::Command, 0, 32977, Shows::Dialog},
        {"Set-up: Print Layers", Place::Command, 0, 33321, Shows::Dialog},
        {"Set-up: PCB Status", Place::Command, 0, 32869, Shows::Dialog},
        {"Set-up: Analyze Design", Place::Command, 0, 33018, Shows::Dialog},
    };
}

// The rows made from the program's own tables: the backstage's column and pages, and each
// spreadsheet pane's buttons, options menu and check boxes.
std::vector<Row> tableRows(CMainFrame& frame, panes::wxui::PaneWindows& panes) {
    std::vector<Row> rows;
    const std::vector<BackstageItem>& items = frame.backstage().items();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string label = items[i].label.substr(0, items[i].label.find('\n'));
        if (items[i].id == ui::Exit || items[i].id == 57602)
            continue; // Exit ends the program and Close the design: the last rows
        rows.push_back({"Backstage: " + label, Place::Backstage, int(items[i].which), int(i),
                        items[i].page          ? Shows::Page
                        : items[i].id == 57603 ? Shows::Anything
                                               : Shows::Dialog});
    }
    for (const BackstagePage page : {BackstagePage::Import, BackstagePage::New})
        for (const GalleryGroup& g : backstageGallery(page))
            for (size_t k = 0; k < g.items.size(); ++k) {
                // A template makes a new design in place of the board: the walk's last rows.
                if (g.caption == "Standard Technology Files" || g.caption == "Manufacturer Technology Files")
                    continue;
                rows.push_back({"Backstage: " + g.caption + " / " + g.items[k], Place::BackstageItem,
                                int(page), int(rows.size()), Shows::Dialog});
            }
    // The templates make a new design in place of the board, and Close closes it: the last rows
    // (Exit, which ends the program, is not pressed).
    std::vector<Row> last;
    for (const GalleryGroup& g : backstageGallery(BackstagePage::New))
        if (g.caption == "Standard Technology Files" || g.caption == "Manufacturer Technology Files")
            for (const std::string& item : g.items)
                last.push_back({"Backstage: " + g.caption + " / " + item, Place::BackstageItem,
                                int(BackstagePage::New), 0, Shows::Toggled});
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == 57602)
            last.push_back({"Backstage: Close", Place::Backstage, 0, int(i), Shows::Toggled});
    for (const auto& [button, text] : {std::pair{2708, "NimbPCB Help"}, std::pair{2711, "Getting Started"}})
        rows.push_back({std::string("Backstage: ") + text, Place::BackstageHelp, 0, button, Shows::Opened});
    rows.push_back({"Backstage: Check For Updates", Place::BackstageHelp, 0, 2710, Shows::Anything});

    for (const Sheet& s : sheets) {
        panes::SpreadsheetPane& pane = sheetOf(panes, s.paneId);
        const std::string name = std::string(s.name) + ": ";
        for (const panes::PaneCommand& c : pane.commands())
            rows.push_back({name + c.label, c.inMenu ? Place::PaneMenu : Place::PaneButton, s.paneId, c.id});
        const panes::SpreadsheetPane::ToolbarTexts texts = pane.toolbarTexts();
        rows.push_back({name + texts.find, Place::PaneButton, s.paneId, -1});
        rows.push_back({name + "Select All", Place::PaneButton, s.paneId, -2});
        rows.push_back({name + "Clear Selection", Place::PaneButton, s.paneId, -3});
        if (pane.rowCount() > 0)
            for (size_t col = 0; col < pane.columns().size(); ++col)
                if (pane.row(pane.displayRow(0)).cells[col].type == panes::CellType::Check)
                    rows.push_back(
                        {name + pane.columns()[col].header + " box", Place::PaneCheck, s.paneId, int(col),
                         pane.canEdit(pane.displayRow(0), int(col)) ? Shows::Toggled : Shows::Disabled});
    }
    for (Row& r : last)
        rows.push_back(std::move(r));
    return rows;
}

// What came of one press.
struct Came {
    std::vector<std::string> dialogs, boxes;
    std::vector<std::string> inside, insideFailed; // the presses inside the dialog
    bool menu = false, changed = false;
    std::string note;
    std::string text() const {
        std::string t;
        for (const std::string& d : dialogs)
            t += " dialog \"" + d + "\"";
        for (const std::string& b : boxes)
            t += " box \"" + b + "\"";
        if (menu)
            t += " menu";
        if (changed)
            t += " changed";
        if (!note.empty())
            t += " " + note;
        return t.empty() ? " nothing" : t;
    }
};

class Walk {
public:
    Walk(ProgramFixture& f, const fs::path& opened) : f_(f), opened_(opened) {}

    // Presses the row's control; what came, and whether the control was found where it shows.
    Came press(const Row& row) {
        Came came;
        f_.boxes.clear();
        before_ = state(row);
        if (row.place == Place::CoreSpin) {
            // Its dialogs are the row's own: it answers them itself.
            reach(row, came);
            came.changed = state(row) != before_;
            return came;
        }
        // The controls inside the dialog the press opens are pressed in turn, over as many
        // openings as it takes (a control that ends the dialog, then OK on an opening of its own).
        dialogwalk::DialogWalk inside(f_.boxes);
        inside.outside = [this] {
            const fs::path ini = f_.dir / "NimbPCB.ini";
            return fs::exists(ini) ? std::to_string(fs::last_write_time(ini).time_since_epoch().count()) : "";
        };
        bool again = false;
        {
            std::optional<win::MenuAnswer> menu;
            menu.emplace([] { win::pressKey(WXK_ESCAPE); }, std::chrono::seconds(20));
            win::DialogAnswer dialog(
                [&](wxDialog& d) {
                    came.dialogs.push_back(d.GetTitle().utf8_string());
                    if (row.shows == Shows::Dialog && !d.GetChildren().empty()) {
                        // Menus inside the dialog are the inner walk's to answer.
                        came.menu = menu->answered();
                        menu.reset();
                        again = inside.walk(d);
                        answerFollowing(inside);
                    }
                    if (d.IsModal())
                        d.EndModal(wxID_CANCEL);
                },
                std::chrono::seconds(20));
            if (!reach(row, came)) {
                following_.reset();
                followingWindow_.reset();
                return came;
            }
            settleWindows(6);
            // What the control sets may follow a posted command (a new design): waited for.
            if (row.shows == Shows::Toggled || row.shows == Shows::Zoomed || row.shows == Shows::Opened)
                win::settleUntil([&] { return state(row) != before_; }, std::chrono::seconds(10));
            if (menu)
                came.menu = menu->answered();
        }
        following_.reset();
        followingWindow_.reset();
        for (int opening = 0; again && opening < 6; ++opening) {
            again = false;
            Came more;
            win::DialogAnswer dialog(
                [&](wxDialog& d) {
                    again = inside.walk(d);
                    answerFollowing(inside);
                    if (d.IsModal())
                        d.EndModal(wxID_CANCEL);
                },
                std::chrono::seconds(20));
            const bool reached = reach(row, more);
            settleWindows(6);
            following_.reset();
            followingWindow_.reset();
            if (!reached)
                break;
        }
        following_.reset();
        followingWindow_.reset();
        came.inside = std::move(inside.pressed);
        came.insideFailed = std::move(inside.failed);
        settleWindows(3);
        came.boxes = f_.boxes;
        came.changed = state(row) != before_;
        if (const std::string said = Hand{f_}.status(); !said.empty() && row.place == Place::BackstageItem)
            came.note += (came.note.empty() ? "status: " : " status: ") + said;
        return came;
    }

    // Whether what came is what the row asks.
    bool arrived(const Row& row, const Came& c) const {
        for (const std::string& b : c.boxes)
            if (b.find("not available") != std::string::npos)
                return false;
        if (!c.note.empty() && c.note.rfind("not", 0) == 0)
            return false;
        switch (row.shows) {
        case Shows::Dialog:
            return !c.dialogs.empty() && (row.what.empty() || c.dialogs.front() == row.what);
        case Shows::Box:
            return std::find(c.boxes.begin(), c.boxes.end(), row.what) != c.boxes.end();
        case Shows::Menu:
            return c.menu;
        case Shows::Page:
            return c.note == "page shown";
        case Shows::Toggled:
        case Shows::Zoomed:
        case Shows::Opened:
            return c.changed;
        case Shows::Disabled:
            return c.note == "disabled" && c.dialogs.empty() && c.boxes.empty() && !c.menu && !c.changed;
        case Shows::Anything:
            return true;
        }
        return false;
    }

private:
    MainFrameWindow& w() { return f_.window(); }

    // A dialog that follows the one walked once it has ended (OK in "Select Layers for
    // Printing" goes on to Print/Plot): noted and cancelled.
    void answerFollowing(dialogwalk::DialogWalk& inside) {
        followingWindow_.emplace();
        followingWindow_->owner = &inside;
        following_.emplace(
            [&inside](wxDialog& next) {
                inside.pressed.push_back("then the dialog \"" + dialogwalk::plain(next.GetTitle()) +
                                         "\", cancelled");
                if (next.IsModal())
                    next.EndModal(wxID_CANCEL);
            },
            std::chrono::seconds(5));
    }
    std::optional<win::DialogAnswer> following_;
    // A window of its own that follows it (Preview in Print/Plot ends the dialog, then shows the
    // print preview), closed.
    struct FollowingWindow : dialogwalk::WindowAnswer {
        // Set in the constructor, not by a member initializer, so that the walk can emplace it
        // inside its own definition.
        FollowingWindow() : owner(nullptr) {}
        dialogwalk::DialogWalk* owner;
        ~FollowingWindow() override {
            for (const std::string& t : titles)
                owner->pressed.push_back("then the window \"" + t + "\", closed");
        }
    };
    std::optional<FollowingWindow> followingWindow_;

    // What a press of the row may change, as text.
    std::string state(const Row& row) {
        switch (row.place) {
        case Place::DisplayCell: {
            panes::CDisplayBar& bar = w().displayBar()->bar();
            if (row.pane == 0 && !bar.layerRows().empty())
                return std::to_string(bar.layerRows()[0].shown) + std::to_string(bar.layerRows()[0].colour);
            if (row.pane == 1 && !bar.colourRows().empty())
                return std::to_string(bar.colourRows()[0].shown) + std::to_string(bar.colourRows()[0].colour);
            return {};
        }
        case Place::DisplayButton:
            return std::to_string(f_.frame().getDesignView()->zoomFactor());
        case Place::PaneCheck: {
            panes::SpreadsheetPane& pane = sheetOf(w().paneWindows(), row.pane);
            return pane.rowCount() ? std::to_string(pane.row(pane.displayRow(0)).cells[size_t(row.id)].check)
                                   : "";
        }
        case Place::Backstage:
        case Place::BackstageItem:
        case Place::BackstageHelp: {
            // The page, what the opener was given, and the design's layers (a template's new design).
            std::string layers = "no design";
            if (designOpen()) {
                DbRec h{};
                DbGet(&h);
                layers = std::to_string(h.layerCount) + " layers,";
                // The copper layers a template gives the board.
                for (int l = 1; l <= h.layerCount; ++l) {
                    uint8_t r[boarddb::LevRec::size] = {};
                    LevGet(l, r);
                    layers += std::to_string(boarddb::getField(r, boarddb::LevRec::flags) &
                                             (boarddb::LevFlagRouting | boarddb::LevFlagPlane));
                }
            }
            return std::to_string(int(w().backstage().shownPage())) + tsn::test::readFile(opened_) + layers;
        }
        case Place::CoreSpin:
            return thickness_;
        case Place::ViewTab:
            return std::to_string(f_.frame().tabView().activeViewIndex());
        default:
            return {};
        }
    }

    void openBackstage() {
        shownPane_ = 0;
        if (w().backstageShown())
            return;
        const wxRect file = w().ribbon().tabRect(-1);
        win::clickAt(*w().ribbon().bar(), file.GetPosition() + wxPoint(file.width / 2, file.height / 2));
        settleWindows();
    }
    void closeBackstage() {
        if (w().backstageShown())
            f_.frame().closeBackstage();
        settleWindows(5);
    }
    void showPane(int paneId) {
        closeBackstage();
        if (paneId == shownPane_ && paneId != paneid::FootprintLibraries)
            return;
        shownPane_ = paneId;
        if (paneId == paneid::FootprintLibraries) {
            if (!w().ribbon().pageShown(ribboncat::FootprintEditor)) {
                w().runMenuCommand(33313);
                settleWindows();
            }
            return;
        }
        if (w().ribbon().pageShown(ribboncat::FootprintEditor)) {
            w().runMenuCommand(33048); // Close Footprint Editor: back to the board
            settleWindows();
        }
        f_.frame().showPane(paneIndexOfId(paneId));
        settleWindows();
    }
    bool clickIn(wxWindow* window, Came& came, const char* what) {
        if (!window || !window->IsShownOnScreen()) {
            came.note = std::string("not shown: ") + what;
            return false;
        }
        if (!window->IsEnabled()) {
            came.note = "disabled";
            return false;
        }
        win::clickAt(*window, {window->GetClientSize().x / 2, window->GetClientSize().y / 2});
        return true;
    }
    bool clickTool(wxToolBar* bar, int toolId, Came& came) {
        const std::optional<wxPoint> at = bar ? win::toolPoint(*bar, toolId) : std::nullopt;
        if (!at || !win::showsPoint(*bar, *at)) {
            came.note = "not shown: the tool";
            return false;
        }
        if (!bar->GetToolEnabled(toolId)) {
            came.note = "disabled";
            win::clickAt(*bar, *at);
            return true;
        }
        win::clickAt(*bar, *at);
        return true;
    }
    wxButton* buttonLabelled(wxWindow* parent, const wxString& label) {
        for (wxWindow* c : parent->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(c); b && b->GetLabel() == label)
                return b;
        return nullptr;
    }

    // The press itself.
    bool reach(const Row& row, Came& came) {
        switch (row.place) {
        case Place::Backstage: {
            openBackstage();
            const bool clicked =
                clickIn(w().backstage().itemWindow(size_t(row.id)), came, "the backstage's item");
            if (clicked && row.shows == Shows::Page) {
                settleWindows(5);
                if (w().backstageShown() && int(w().backstage().shownPage()) == row.pane)
                    came.note = "page shown";
            }
            return clicked;
        }
        case Place::BackstageItem: {
            openBackstage();
            const std::vector<BackstageItem>& items = f_.frame().backstage().items();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].page && int(items[i].which) == row.pane)
                    clickIn(w().backstage().itemWindow(i), came, "the page's item");
            // The gallery's items are counted over the page's groups.
            int k = 0;
            for (const GalleryGroup& g : backstageGallery(BackstagePage(row.pane)))
                for (size_t j = 0; j < g.items.size(); ++j, ++k)
                    if (row.name.find(g.caption + " / " + g.items[j]) != std::string::npos)
                        return clickIn(w().backstage().galleryItem(BackstagePage(row.pane), k), came,
                                       "the gallery's item");
            came.note = "not found: the gallery's item";
            return false;
        }
        case Place::BackstageHelp: {
            openBackstage();
            const std::vector<BackstageItem>& items = f_.frame().backstage().items();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].page && items[i].which == BackstagePage::Help)
                    clickIn(w().backstage().itemWindow(i), came, "the Help page");
            return clickIn(w().backstage().helpButton(row.id), came, "the help button");
        }
        case Place::DisplayTab:
            showPane(paneid::Display);
            if (!clickTab(*w().displayBar()->tabs(), row.id))
                came.note = "not shown: the tab";
            return true;
        case Place::DisplayTool: {
            showPane(paneid::Display);
            platform::ui::DialogToolBar* bar = w().displayBar()->toolbar();
            return clickTool(bar, row.id ? platform::ui::toolkitId(row.id) : bar->GetToolByPos(4)->GetId(),
                             came);
        }
        case Place::DisplayCell: {
            showPane(paneid::Display);
            wxGrid* grid = row.pane == 0 ? w().displayBar()->layerGrid() : w().displayBar()->colourGrid();
            if (grid->GetNumberRows() == 0) {
                came.note = "not shown: no row";
                return false;
            }
            // (The colour cell opens the palette, which the press's answer closes.)
            win::clickCell(*grid, 0, row.id);
            return true;
        }
        case Place::DisplayButton: {
            showPane(paneid::Display);
            return clickIn(w().displayBar()->FindWindow(row.id), came, "the zoom button");
        }
        case Place::LibraryTool: {
            showPane(paneid::FootprintLibraries);
            panes::wxui::LibManagerBarWindow* bar = f_.windows->libraryBar();
            if (!bar) {
                came.note = "not shown: the library manager bar";
                return false;
            }
            wxToolBar* tools =
                row.id == lb::NewLibrary || row.id == lb::AddLibrary || row.id == lb::RemoveLibrary
                    ? static_cast<wxToolBar*>(bar->libraryToolbar())
                    : static_cast<wxToolBar*>(bar->footprintToolbar());
            return clickTool(tools, platform::ui::toolkitId(row.id), came);
        }
        case Place::PaneButton: {
            showPane(row.pane);
            panes::wxui::SpreadsheetWindow* window = sheetWindowOf(w().paneWindows(), row.pane);
            panes::SpreadsheetPane& pane = sheetOf(w().paneWindows(), row.pane);
            wxWindow* button = row.id > 0 ? window->commandButton(row.id)
                               : row.id == -1
                                   ? buttonLabelled(window, wxString::FromUTF8(pane.toolbarTexts().find))
                               : row.id == -2 ? buttonLabelled(window, "Select All")
                                              : buttonLabelled(window, "Clear Selection");
            return clickIn(button, came, "the pane's button");
        }
        case Place::PaneMenu: {
            showPane(row.pane);
            panes::wxui::SpreadsheetWindow* window = sheetWindowOf(w().paneWindows(), row.pane);
            panes::SpreadsheetPane& pane = sheetOf(w().paneWindows(), row.pane);
            wxButton* options = buttonLabelled(window, wxString::FromUTF8(pane.toolbarTexts().options));
            std::string label;
            for (const panes::PaneCommand& c : pane.commands())
                if (c.inMenu && c.id == row.id)
                    label = c.label;
            const bool enabled = pane.commandEnabled(row.id);
            // The item clicked where the open menu shows it; the menu shows what the pane says.
            std::optional<win::MenuItemPlace> shown;
            win::MenuAnswer choose([&] { shown = win::clickOpenMenuItem(label); });
            if (!clickIn(options, came, "the options button"))
                return false;
            choose.waitUntilAnswered();
            if (!shown) {
                came.note = "not shown: the menu's item";
                return false;
            }
            if (shown->enabled != enabled) {
                came.note = std::string("not as the pane says: shown ") + (shown->enabled ? "enabled" : "disabled");
                return false;
            }
            if (!enabled) {
                came.note = "disabled";
                return false;
            }
            came.note = "clicked in the options menu";
            return true;
        }
        case Place::PaneCheck: {
            showPane(row.pane);
            wxGrid& grid = *sheetWindowOf(w().paneWindows(), row.pane)->grid();
            win::clickCell(grid, 0, 0);
            before_ = state(row);
            if (row.shows == Shows::Disabled)
                came.note = "disabled";
            win::clickCell(grid, 0, row.id);
            // Turned back with a second click, so that the next rows find the design as it was
            // (a Fixed part would disable the part's other boxes).
            const std::string turned = state(row);
            if (turned != before_) {
                win::pressKey(WXK_SPACE); // the cell is the grid's cursor: Space turns it again
                settleWindows(5);
                if (state(row) != before_)
                    came.note = "not turned back by a second click";
                before_ = ""; // what came is the turn
            }
            return true;
        }
        case Place::ViewTab: {
            closeBackstage();
            // The notebook holds the footprint view's tab only while its editor is open.
            int page = -1;
            for (size_t p = 0; p < w().tabs()->GetPageCount(); ++p)
                if (w().tabs()->GetPageText(p) == (row.id == 2 ? "Density Map" : "Design"))
                    page = int(p);
            if (page < 0 || !clickTab(*w().tabs(), page))
                came.note = "not shown: the tab";
            wxWindow& view = *w().viewWindow(row.id).window();
            win::settleUntil(
                [&] { return f_.frame().tabView().activeViewIndex() == row.id && win::viewable(view); });
            settleWindows(10);
            const wxImage shot = win::grabWindow(view);
            win::saveShot(shot, row.id == 2 ? "nimbpcb_density_map.png" : "nimbpcb_design_tab.png");
            if (row.id == 2 && page >= 0) {
                // The map's cells in the colours of its filled buckets, as the X server shows them.
                std::set<uint32_t> bucket;
                for (const BaseColour c : {Blue, Green, Yellow, Magenta})
                    bucket.insert(paletteRgb(baseColour(c)));
                long cells = 0;
                for (int y = 0; y < shot.GetHeight(); ++y)
                    for (int x = 0; x < shot.GetWidth(); ++x)
                        cells +=
                            bucket.count(uint32_t(shot.GetRed(x, y)) | uint32_t(shot.GetGreen(x, y)) << 8 |
                                         uint32_t(shot.GetBlue(x, y)) << 16);
                // A pad's outline is a few hundred pixels; the map fills cells of the board.
                if (cells < long(shot.GetWidth()) * shot.GetHeight() / 50)
                    came.note =
                        "not drawn: the density map (" + std::to_string(cells) + " pixels of its colours)";
            }
            return true;
        }
        case Place::Command: {
            closeBackstage();
            if (w().ribbon().pageShown(ribboncat::FootprintEditor)) {
                w().runMenuCommand(33048); // Close Footprint Editor: back to the board
                settleWindows();
            }
            const int category = categoryOf(w(), row.id);
            if (category < 0)
                return w().runMenuCommand(row.id);
            return clickRibbonButton(w(), category, row.id);
        }
        case Place::CoreSpin: {
            closeBackstage();
            bool found = false;
            win::DialogAnswer editor([&](wxDialog& d) {
                // The cross-section's labels stand in its view (9999); the core's names it.
                wxWindow* view = d.FindWindow(9999);
                if (!view) {
                    d.EndModal(wxID_CANCEL);
                    return;
                }
                // The first label whose properties have a thickness with its spin: a dielectric.
                for (wxWindow* child : view->GetChildren()) {
                    auto* label = dynamic_cast<wxStaticText*>(child);
                    if (!label || !label->IsShown() || found)
                        continue;
                    win::DialogAnswer core([&](wxDialog& p) {
                        auto* field = dynamic_cast<wxTextCtrl*>(p.FindWindow(6044));
                        auto* arrows = dynamic_cast<platform::ui::SpinArrows*>(p.FindWindow(1046));
                        if (field && arrows) {
                            found = true;
                            const auto click = [&](const wxRect& half) {
                                win::clickAt(*arrows, {half.x + half.width / 2, half.y + half.height / 2});
                            };
                            // Down is pressed after an up (the thickness may stand at its least).
                            if (row.id == 1)
                                click(arrows->upArrow());
                            before_ = field->GetValue().utf8_string();
                            click(row.id == 0 ? arrows->upArrow() : arrows->downArrow());
                            thickness_ = field->GetValue().utf8_string();
                        }
                        p.EndModal(wxID_CANCEL);
                    });
                    win::doubleClickAt(*label, {label->GetClientSize().x / 2, label->GetClientSize().y / 2});
                    core.waitUntilAnswered();
                }
                d.EndModal(wxID_CANCEL);
            });
            w().runMenuCommand(32855); // Layer Stackup
            editor.waitUntilAnswered();
            if (!found)
                came.note = "not shown: a dielectric's thickness";
            return found;
        }
        }
        return false;
    }

    ProgramFixture& f_;
    fs::path opened_;
    std::string before_, thickness_;
    int shownPane_ = 0;
};

// The design view's context menu with the tool of `command` current (0: none): each item chosen
// with the keys in turn; the items that lead into a sub-menu are named, not chosen.
void walkViewMenus(ProgramFixture& f, std::vector<std::string>& pressed, std::vector<std::string>& failed) {
    MainFrameWindow& w = f.window();
    wxWindow& view = *f.design().window();
    const wxPoint middle(view.GetClientSize().x / 2, view.GetClientSize().y / 2);
    std::set<int> ran;
    for (const auto& [command, tool] :
         {std::pair{0, "no tool"}, std::pair{32928, "Edit Trace"}, std::pair{32922, "Measure"},
          std::pair{32918, "Add/Edit Dimension"}, std::pair{32793, "Block Select"}}) {
        const auto start = [&, command = command] {
            w.runMenuCommand(32813);
            if (command)
                w.runMenuCommand(command);
            settleWindows(5);
        };
        start();
        // The menu as the tool fills it.
        f.host->answerMenu = [](const ContextMenu&) { return 0; };
        win::clickAt(view, middle, wxMOUSE_BTN_RIGHT);
        f.host->answerMenu = nullptr;
        settleWindows();
        const ContextMenu menu = f.design().view().contextMenu();
        int place = 0;
        for (const MenuItem& item : menu) {
            if (item.id == 0 && item.text.empty())
                continue; // a separator
            const std::string name = std::string("View menu (") + tool + "): " + item.text;
            // A command that another tool's menu has already run is named, not run again.
            if (item.enabled && item.popup.empty() && !ran.insert(item.id).second) {
                pressed.push_back(name + " -> run from an earlier menu");
                ++place;
                continue;
            }
            if (!item.enabled || !item.popup.empty()) {
                pressed.push_back(name + " -> " + (item.popup.empty() ? "disabled" : "a sub-menu"));
                place += item.enabled ? 1 : 0;
                continue;
            }
            start();
            f.boxes.clear();
            win::DialogAnswer dialog([](wxDialog& d) {
                if (d.IsModal())
                    d.EndModal(wxID_CANCEL);
            });
            win::MenuAnswer choose([place] {
                for (int i = 0; i <= place; ++i)
                    win::pressKey(WXK_DOWN);
                win::pressKey(WXK_RETURN);
            });
            win::clickAt(view, middle, wxMOUSE_BTN_RIGHT);
            const bool chosen = choose.waitUntilAnswered();
            settleWindows(5);
            std::string said = Hand{f}.status();
            for (const std::string& b : f.boxes)
                said += " [" + b + "]";
            pressed.push_back(name + " ->" + (chosen ? "" : " (no menu)") + " " + said);
            if (!chosen || said.find("not available") != std::string::npos)
                failed.push_back(name);
            ++place;
        }
        w.runMenuCommand(32813);
        f.frame().setStatusText("");
    }
}

// The rows' slices: each test starts the program and presses one slice.
constexpr int Slices = 5;
int sliceOf(const Row& row) {
    const auto starts = [&](const char* prefix) { return row.name.rfind(prefix, 0) == 0; };
    if (starts("Display: ") || starts("Library bar: ") || starts("Stackup: ") || starts("Views: "))
        return 0;
    if (starts("Backstage: "))
        return 1;
    if (starts("Set-up: "))
        return 3 + int(row.id % 2);
    return 2; // the panes
}

class NimbPCBControlWalk : public ::testing::TestWithParam<int> {};

TEST_P(NimbPCBControlWalk, EveryControlOfTheFramesPanesAndDialogsArrivesWhenPressed) {
    const int slice = GetParam();
    // The desktop's opener of documents: a script that notes what it was given.
    tsn::test::TempDir tools("control-walk-bin-");
    const fs::path opened = tools.path() / "opened.txt";
    tsn::test::writeFile(opened, "");
    tsn::test::writeFile(tools.path() / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(tools.path() / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    tsn::test::ScopedEnv opener("PATH", tools.path().string() + ":" + (path ? path : "/usr/bin:/bin"));

    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const fs::path board = f.dir / "placed.qel";
    fs::copy_file(TSN_FLOW_BOARD_PLACED, board);
    ASSERT_TRUE(f.start({board.string()}));
    Walk walk(f, opened);

    std::vector<Row> rows = fixedRows();
    for (Row& r : tableRows(f.frame(), f.window().paneWindows()))
        rows.push_back(std::move(r));
    for (Row& r : rows)
        r.slice = sliceOf(r);
    std::vector<std::string> pressed, failed;
    const auto pressRows = [&](bool lastOnes) {
        for (const Row& row : rows) {
            const bool replacesDesign =
                row.name.find("Technology Files") != std::string::npos || row.name == "Backstage: Close";
            if (replacesDesign != lastOnes || row.slice != slice)
                continue;
            const Came came = walk.press(row);
            pressed.push_back(row.name + " ->" + came.text());
            if (!walk.arrived(row, came))
                failed.push_back(row.name + " ->" + came.text());
            for (const std::string& p : came.inside)
                pressed.push_back("  inside: " + p);
            for (const std::string& p : came.insideFailed)
                failed.push_back("inside " + row.name + ": " + p);
        }
    };
    pressRows(false);
    if (slice == 4) // (after the panes' slice, the longest, the view's menus join a short one)
        walkViewMenus(f, pressed, failed);
    pressRows(true);
    if (slice == 1)
        pressed.push_back("Backstage: Exit -> not pressed: it ends the program");

    std::ostringstream list;
    for (const std::string& p : pressed)
        list << "  " << p << "\n";
    std::printf("Pressed %zu controls:\n%s", pressed.size(), list.str().c_str());
    std::fflush(stdout);
    const std::string name = "nimbpcb_controls_pressed_" + std::to_string(slice + 1);
    std::ofstream(tsn::test::artefactDir() / (name + ".txt")) << list.str();
    f.artefact(f.window(), "nimbpcb_control_walk_end_" + std::to_string(slice + 1) + ".png");
    for (const std::string& r : failed)
        ADD_FAILURE() << "did not arrive: " << r;
}
INSTANTIATE_TEST_SUITE_P(Slices, NimbPCBControlWalk, ::testing::Range(0, Slices));

} // namespace controlwalk
} // namespace pcb::wxui
