// The settings dialogs in real windows under Xvfb: a grid edit reaches the record and the other
// page's widgets, clicks and choices reach the logic, OK installs; a screenshot of each page in
// artefacts/.
#include "pcb/dialogs/print_plot.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/settings/board_preview.h"
#include "pcb/settings/placement_settings.h"
#include "pcb/settings/plane_connections.h"
#include "pcb/settings/routing_settings.h"
#include "pcb/settings/wx/board_preview_window.h"
#include "pcb/settings/wx/settings_dialog_host.h"
#include "tsn_test/window.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "platform/message_box.h"
#include "platform/ui/grid_rows.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include "pcb/dialogs/wx/table_grid.h"
#include "tsn_test/control_points.h"

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <array>

namespace win = tsn::test::window;

namespace {

using namespace pcb::settings;
using namespace pcb::dialogs;
using pcb::dialogs::wxui::LayoutDialogWindow;
using pcb::settings::wxui::SettingsDialogHost;
namespace fs = std::filesystem;

void pressWidget(LayoutDialogWindow& d, int id) {
    wxWindow* w = d.widget(id);
    if (!w) {
        ADD_FAILURE() << "no widget " << id;
        return;
    }
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
        box->SetValue(!box->GetValue());
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        box->ProcessWindowEvent(e);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, id);
        e.SetEventObject(radio);
        radio->ProcessWindowEvent(e);
    } else {
        wxCommandEvent e(wxEVT_BUTTON, w->GetId());
        e.SetEventObject(w);
        w->ProcessWindowEvent(e);
    }
}

void choose(LayoutDialogWindow& d, int id, int index) {
    auto* list = dynamic_cast<wxChoice*>(d.widget(id));
    if (!list) {
        ADD_FAILURE() << "no list " << id;
        return;
    }
    list->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(list);
    e.SetInt(index);
    list->ProcessWindowEvent(e);
}

// A typed cell as the grid's editor commits it.
void typeCell(LayoutDialogWindow& d, int id, int row, int column, const std::string& text) {
    auto* grid = dynamic_cast<wxGrid*>(d.widget(id));
    if (!grid) {
        ADD_FAILURE() << "no grid " << id;
        return;
    }
    grid->SetCellValue(row, column, wxString::FromUTF8(text));
    wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, column);
    grid->ProcessWindowEvent(e);
}

std::string textOf(LayoutDialogWindow& d, int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(d.widget(id));
    return field ? std::string(field->GetValue().utf8_str()) : std::string("(no field)");
}

class SettingsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        delete wxLog::SetActiveTarget(new wxLogStderr());
        fs::copy_file(TSN_FLOW_BOARD, dir / "flow.qel");
        engine = std::make_unique<pcb::EngineHost>();
        ASSERT_EQ(engine->open((dir / "flow.qel").string()), 1);
        pcb::setProgramIniPath(dir / "NimbPCB.ini");
        saved_ = pcb::preferences();
        oldSink_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    }
    void TearDown() override {
        platform::setMessageBoxSink(oldSink_);
        pcb::preferences() = saved_;
        engine.reset();
        pcb::setProgramIniPath({});
    }
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"settings-wx-"};
    std::unique_ptr<pcb::EngineHost> engine;
    std::vector<std::string> boxes;
    SettingsDialogHost host;

private:
    pcb::Preferences saved_;
    platform::MessageBoxSink oldSink_;
};

TEST_F(SettingsWindows, APassZeroGridEditShowsOnTheAutoplacePageAndOkKeepsIt) {
    ASSERT_TRUE(session.ok());
    std::string mirrored, cellAfterClamp;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        win::saveShot(win::clientShot(d), "placement-autoplace.png");
        d.showPage(1);
        win::settle();
        typeCell(d, PlPassGrid, 0, CPlacementStrategyGrid::Iterations, "77");
        typeCell(d, PlPassGrid, 4, CPlacementStrategyGrid::Clusters, "999");
        win::settle();
        cellAfterClamp =
            std::string(dynamic_cast<wxGrid*>(d.widget(PlPassGrid))->GetCellValue(4, 6).utf8_str());
        mirrored = textOf(d, PlIterations);
        win::saveShot(win::clientShot(d), "placement-passes.png");
        // A click elsewhere copies the widgets to the dialog: the mirrored value must survive it.
        pressWidget(d, PlOverlap);
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunSetUpPlacement(host), ResultOk);
    EXPECT_EQ(mirrored, "77");
    EXPECT_EQ(cellAfterClamp, "255");
    std::array<uint8_t, boarddb::PsRec::size> r{};
    PsGet(r.data());
    EXPECT_EQ(boarddb::getField(r.data(), boarddb::fieldAt<int16_t>(boarddb::PsRec::iterations, 0)), 77);
    EXPECT_EQ(boarddb::getField(r.data(), boarddb::fieldAt<int16_t>(boarddb::PsRec::further, 4)), 255);
}

TEST_F(SettingsWindows, RoutingPagesShowTheStrategyAndRecordZerosDiagonalReachesTheFirstPage) {
    ASSERT_TRUE(session.ok());
    bool diagonalShown = false, followAfterHeadsUp = true, slidersEnabled = false;
    bool disabledPaintsOwn = true, enabledPaintsOwn = false;
    int disabledValue = -1;
    std::string disabledEdit;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        // Follow leaves the cost sliders disabled: the thumb stands where the edit says, on a
        // trough the toolkit draws whole (a background of the slider's own hides the part before
        // the thumb of a disabled one).
        auto* via = static_cast<wxSlider*>(d.widget(RtViaCostSlider));
        disabledPaintsOwn = !via->IsEnabled() && via->UseBackgroundColour();
        disabledValue = via->GetValue();
        disabledEdit = textOf(d, RtViaCost);
        const char* names[] = {"routing-interactive.png", "routing-fanout.png", "routing-layers.png",
                               "routing-passes.png", "routing-sweeps.png"};
        for (int page = 0; page < 5; ++page) {
            d.showPage(page);
            win::settle();
            win::saveShot(win::clientShot(d), names[page]);
        }
        typeCell(d, RtSweepsGrid, 0, CRouteSweepsGrid::FortyFive, "MAX");
        typeCell(d, RtSweepsGrid, 1, CRouteSweepsGrid::BoxX, "20");
        win::settle();
        diagonalShown = static_cast<wxCheckBox*>(d.widget(RtDiagonal))->GetValue();
        // The routing modes are one group: choosing Heads Up clears the others.
        d.showPage(0);
        pressWidget(d, RtHeadsUp);
        win::settle();
        followAfterHeadsUp = static_cast<wxRadioButton*>(d.widget(RtFollow))->GetValue();
        slidersEnabled = d.widget(RtViaCost)->IsEnabled();
        enabledPaintsOwn = via->UseBackgroundColour();
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    EXPECT_TRUE(diagonalShown);
    EXPECT_FALSE(followAfterHeadsUp);
    EXPECT_TRUE(slidersEnabled);
    EXPECT_FALSE(disabledPaintsOwn);
    EXPECT_EQ(std::to_string(disabledValue), disabledEdit);
    EXPECT_TRUE(enabledPaintsOwn) << "a slider that can be dragged clears behind its thumb";
    EXPECT_EQ(pcb::preferences().AUTORIP, 0) << "Heads Up is neither Follow nor Edit";
    std::array<uint8_t, boarddb::SfRec::size> r{};
    AltGet(boarddb::DbKind::Sf, 1, r.data());
    EXPECT_EQ(boarddb::getField(r.data(), boarddb::SfRec::boxWidth), 50);
}

// The passes grid as a designer uses it: a number typed into a block of two passes (a click
// and a Shift+click) reaches both; "Fast" is a box that a click on a chosen row turns over.
TEST_F(SettingsWindows, APassesValueTypedIntoABlockReachesEveryPassAndFastIsABox) {
    ASSERT_TRUE(session.ok());
    bool fastBefore = false;
    std::string fastShown;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        d.showPage(3);
        win::settle();
        auto* grid = dynamic_cast<pcb::dialogs::wxui::TableGrid*>(d.widget(RtPassesGrid));
        if (!grid || grid->GetNumberRows() < 3) {
            ADD_FAILURE() << "no passes grid";
            pressWidget(d, IdCancel);
            return;
        }
        // Rows 1 and 2: passes 1 and 2 of the first sweep (row 0 heads its group).
        win::clickCell(*grid, 1, CRoutePassesGrid::ViaCost);
        win::clickCell(*grid, 2, CRoutePassesGrid::ViaCost, wxMOD_SHIFT);
        win::typeText("9");
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return !grid->IsCellEditControlShown(); });
        fastBefore = grid->model().look(1, CRoutePassesGrid::Fast).on;
        win::clickCell(*grid, 1, CRoutePassesGrid::Name);
        win::clickCell(*grid, 1, CRoutePassesGrid::Fast);
        fastShown = grid->GetCellValue(1, CRoutePassesGrid::Fast).utf8_string();
        win::saveShot(win::clientShot(d), "routing-passes-edited.png");
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    std::array<uint8_t, boarddb::SfRec::size> r{};
    AltGet(boarddb::DbKind::Sf, 0, r.data());
    for (const int pass : {1, 2})
        EXPECT_EQ(boarddb::getField(r.data(), boarddb::fieldAt<uint8_t>(boarddb::SfRec::viaValues, pass)), 9)
            << "pass " << pass;
    const bool fast = (boarddb::getField(r.data(), boarddb::fieldAt<int16_t>(boarddb::SfRec::passWords, 1)) & 0x400) != 0;
    EXPECT_NE(fast, fastBefore) << "the box turned over";
    EXPECT_EQ(fastShown, fast ? "1" : "");
}

// A header clicked selects its group: the pass rows under it (the layer rows in the Layers
// grid), so that one box ticked reaches them all; a header Ctrl+clicked adds its group.
TEST_F(SettingsWindows, AHeaderClickedSelectsItsGroupAndOneTickReachesEveryRowOfIt) {
    ASSERT_TRUE(session.ok());
    std::vector<int> selectedAfterHeader, selectedByKey;
    std::vector<std::pair<int, int>> layerRows; // (layer, sweep) of the Layers grid's sweep-2 rows
    bool layerEnabledBefore = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        d.showPage(3);
        win::settle();
        auto* passes = dynamic_cast<pcb::dialogs::wxui::TableGrid*>(d.widget(RtPassesGrid));
        auto* layers = dynamic_cast<pcb::dialogs::wxui::TableGrid*>(d.widget(RtLayersGrid));
        if (!passes || !layers || passes->GetNumberRows() < 12) {
            ADD_FAILURE() << "no passes grid";
            pressWidget(d, IdCancel);
            return;
        }
        // Rows: 0 heads sweep 0 ("Sweep 0"), 1 to 3 its passes; 4 heads sweep 1 ("1 Sweep 1")...
        // The keys too: Up from sweep 1's first pass onto its header selects its passes.
        win::clickCell(*passes, 5, CRoutePassesGrid::Name);
        win::pressKey(WXK_UP);
        win::settleUntil([&] { return platform::ui::selectedGridRows(*passes).size() == 3; });
        selectedByKey = platform::ui::selectedGridRows(*passes);
        win::clickCell(*passes, 4, CRoutePassesGrid::Name);
        selectedAfterHeader = platform::ui::selectedGridRows(*passes);
        win::clickCell(*passes, 5, CRoutePassesGrid::Done);
        // Sweeps 0 and 1 together: Fast ticked in one of their rows.
        win::clickCell(*passes, 0, CRoutePassesGrid::Name);
        win::clickCell(*passes, 4, CRoutePassesGrid::Name, wxMOD_CONTROL);
        win::clickCell(*passes, 1, CRoutePassesGrid::Fast);
        win::saveShot(win::clientShot(d), "routing-passes-groups.png");

        d.showPage(2);
        win::settle();
        auto& model = layers->model();
        int header = -1;
        for (int r = 0, headers = 0; r < model.rowCount() && header < 0; ++r)
            if (!model.groupRows(r).empty() && headers++ == 2)
                header = r;
        if (header < 0 || model.groupRows(header).size() < 2) {
            ADD_FAILURE() << "sweep 2 has fewer than two layer rows";
            pressWidget(d, IdCancel);
            return;
        }
        for (const int r : model.groupRows(header)) {
            const uint32_t data = dynamic_cast<SettingsGrid&>(model).rowData(r);
            layerRows.push_back({int(data >> 8), int(data & 0xFF)});
        }
        layerEnabledBefore = model.look(header + 1, CRouteLayersGrid::Enabled).on;
        win::clickCell(*layers, header, CRouteLayersGrid::Name);
        win::clickCell(*layers, header + 1, CRouteLayersGrid::Enabled);
        win::saveShot(win::clientShot(d), "routing-layers-group.png");
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    EXPECT_EQ(selectedAfterHeader, (std::vector<int>{5, 6, 7})) << "the header's three passes";
    EXPECT_EQ(selectedByKey, (std::vector<int>{5, 6, 7})) << "the header reached by the Up key";
    const auto passWord = [](int sweep, int pass) {
        std::array<uint8_t, boarddb::SfRec::size> r{};
        AltGet(boarddb::DbKind::Sf, sweep, r.data());
        return boarddb::getField(r.data(), boarddb::fieldAt<int16_t>(boarddb::SfRec::passWords, pass));
    };
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(passWord(1, pass) & 0x2000) << "Done in every pass of sweep 1";
        EXPECT_FALSE(passWord(0, pass) & 0x2000);
        for (const int sweep : {0, 1})
            EXPECT_TRUE(passWord(sweep, pass) & 0x400) << "Fast in sweep " << sweep;
        EXPECT_FALSE(passWord(2, pass) & 0x400);
    }
    ASSERT_FALSE(layerRows.empty());
    for (const auto& [layer, sweep] : layerRows) {
        std::array<uint8_t, boarddb::SfRec::size> r{};
        AltGet(boarddb::DbKind::Sf, sweep, r.data());
        EXPECT_EQ(boarddb::getField(r.data(), boarddb::fieldAt<uint8_t>(boarddb::SfRec::layerEnabled, layer)) != 0,
                  !layerEnabledBefore)
            << "layer " << layer << " of sweep " << sweep;
    }
}

// Clicks an edit of the dialog where it shows, rubs out what it holds, types `text` and takes
// the focus away with Tab, as a designer does.
void typeIntoEdit(LayoutDialogWindow& d, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(d.widget(id));
    if (!field) {
        ADD_FAILURE() << "no edit " << id;
        return;
    }
    win::clickAt(*field, {field->GetClientSize().x / 2, field->GetClientSize().y / 2});
    win::pressKey(WXK_END);
    for (size_t i = 0, n = field->GetValue().size(); i < n; ++i)
        win::pressKey(WXK_BACK);
    win::settleUntil([&] { return field->GetValue().empty(); });
    win::typeText(text);
    win::settleUntil([&] { return !field->GetValue().empty(); });
    win::pressKey(WXK_TAB);
    win::settle();
}

// A number typed into a slider's edit reaches the slider as it is typed, clamped to its range,
// and the edit shows what the slider took (the slider drawn beside it moves there); in the Placement dialog the iterations typed reach
// pass 0 in the Passes page once the edit is left; the plane filter's count typed filters the
// nets at once.
TEST_F(SettingsWindows, NumbersTypedIntoTheEditsReachTheirRulesAsTheyAreTyped) {
    ASSERT_TRUE(session.ok());
    std::string viaCostShown, passZeroShown, iterationsShown;
    int viaSlider = -1, viaSliderShown = -1;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* shove = dynamic_cast<wxRadioButton*>(d.widget(RtShove));
        win::clickAt(*shove, {8, shove->GetClientSize().y / 2});
        typeIntoEdit(d, RtViaCost, "150");
        viaCostShown = textOf(d, RtViaCost);
        viaSlider = d.logic().controls.at(RtViaCostSlider).selected;
        if (auto* shown = dynamic_cast<wxSlider*>(d.widget(RtViaCostSlider)))
            viaSliderShown = shown->GetValue();
        win::saveShot(win::clientShot(d), "routing-via-cost-typed.png");
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    EXPECT_EQ(viaCostShown, "100");
    EXPECT_EQ(viaSlider, 100);
    EXPECT_EQ(viaSliderShown, 100) << "the slider on the screen moved with the number typed";
    std::array<uint8_t, boarddb::SfRec::size> r{};
    AltGet(boarddb::DbKind::Sf, 0, r.data());
    EXPECT_EQ(boarddb::getField(r.data(), boarddb::fieldAt<uint8_t>(boarddb::SfRec::viaValues, 0)), 100);

    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        typeIntoEdit(d, PlIterations, "77");
        iterationsShown = textOf(d, PlIterations);
        auto* book = dynamic_cast<wxBookCtrlBase*>(d.pages());
        const std::optional<wxPoint> tab = book ? win::tabPoint(*book, 1) : std::nullopt;
        if (tab)
            win::clickAt(*book, *tab);
        win::settle();
        passZeroShown =
            dynamic_cast<wxGrid*>(d.widget(PlPassGrid))->GetCellValue(0, CPlacementStrategyGrid::Iterations).utf8_string();
        win::saveShot(win::clientShot(d), "placement-iterations-typed.png");
        pressWidget(d, IdCancel);
    };
    EXPECT_EQ(RunSetUpPlacement(host), ResultCancel);
    EXPECT_EQ(iterationsShown, "77");
    EXPECT_EQ(passZeroShown, "77") << "pass 0 of the Passes page shows what was typed";

    unsigned allNets = 0, filtered = 0;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* nets = dynamic_cast<wxChoice*>(d.widget(PcNets));
        auto* filter = dynamic_cast<wxCheckBox*>(d.widget(PcFilter));
        if (!nets || !filter) {
            ADD_FAILURE() << "no nets list";
            pressWidget(d, IdCancel);
            return;
        }
        allNets = nets->GetCount();
        win::clickAt(*filter, {8, filter->GetClientSize().y / 2});
        typeIntoEdit(d, PcMinimum, "3");
        filtered = nets->GetCount();
        win::saveShot(win::clientShot(d), "plane-nets-filtered.png");
        pressWidget(d, IdCancel);
    };
    EXPECT_EQ(RunPlaneConnections(host), ResultCancel);
    EXPECT_GT(allNets, 0u);
    EXPECT_LT(filtered, allNets) << "nets of fewer than 3 connections left the list";
}

TEST_F(SettingsWindows, PlaneNetsAreAssignedByChoosingAndPressing) {
    ASSERT_TRUE(session.ok());
    DbRec h;
    DbGet(&h);
    std::array<uint8_t, boarddb::LevRec::size> lev{};
    LevGet(h.layerCount, lev.data());
    boarddb::setField(lev.data(), boarddb::LevRec::flags,
                      int16_t(boarddb::getField(lev.data(), boarddb::LevRec::flags) | boarddb::LevFlagPlane));
    LevPut(h.layerCount, lev.data());
    bool assignEnabled = false;
    std::string row;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        const int last = int(static_cast<wxChoice*>(d.widget(PcPlaneChoice))->GetCount()) - 1;
        choose(d, PcPlaneChoice, last);
        choose(d, PcNets, 0);
        assignEnabled = d.widget(PcAssign)->IsEnabled();
        pressWidget(d, PcAssign);
        win::settle();
        row = std::string(dynamic_cast<wxGrid*>(d.widget(PcPlanes))->GetCellValue(last, 1).utf8_str());
        win::saveShot(win::clientShot(d), "plane-nets.png");
        d.showPage(1);
        win::settle();
        win::saveShot(win::clientShot(d), "plane-thermal.png");
        pressWidget(d, IdOk);
    };
    EXPECT_EQ(RunPlaneConnections(host), ResultOk);
    EXPECT_TRUE(assignEnabled);
    EXPECT_FALSE(row.empty());
    std::array<uint8_t, boarddb::AttrRec::size> a{};
    EXPECT_EQ(AttrGet(boarddb::AttrKeyNetLayer12, boarddb::DbKind::Net, 1, h.layerCount, a.data()), 1);
    EXPECT_EQ(boarddb::getField(a.data(), boarddb::AttrRec::number), 1);
}

} // namespace

#include "pcb/settings/wx/world_view_window.h"

#include <wx/frame.h>

namespace {

using pcb::settings::wxui::WorldViewWindow;

// A mouse event as the window gets it.
void mouseAt(wxWindow& w, wxEventType type, int x, int y, bool leftDown) {
    wxMouseEvent e(type);
    e.SetPosition({x, y});
    e.m_leftDown = leftDown;
    e.SetEventObject(&w);
    w.ProcessWindowEvent(e);
}

wxColour pixelAt(wxWindow& w, int x, int y) {
    const wxSize size = w.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    wxClientDC shown(&w);
    memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    memory.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(WorldViewWindowTest, TheMiniatureShowsTheViewsFrameAndADragZoomsTheView) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    VisibleWindow visible{-500, 500, -250, 250};
    std::vector<ZoomRequest> zooms;
    int renders = 0;
    WorldViewWindow::Source source;
    source.visible = [&] { return visible; };
    source.render = [&](const WorldArea&, int width, int height) {
        ++renders;
        wxBitmap b(width, height, 24);
        wxMemoryDC dc(b);
        dc.SetBackground(wxBrush(wxColour(0, 90, 0)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(255, 255, 0), 8));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(20, 20, width - 40, height - 40);
        // A track one pixel wide, as thin tracks and outlines are drawn.
        dc.SetPen(wxPen(wxColour(0, 0, 255), 1));
        dc.DrawLine(503, 0, 503, height);
        return b;
    };
    source.zoomTo = [&](const ZoomRequest& z) { zooms.push_back(z); };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Overview");
    auto* view = new WorldViewWindow(frame, source);
    // The frame's only child fills it: the view's client area is 400 by 400 inside its border.
    frame->SetClientSize(view->GetSize() - view->GetClientSize() + wxSize(400, 400));
    frame->Show();
    view->invalidateBoard({0, 0, 2000, 1000, true});
    win::settle();
    view->Update();
    win::settle();
    ASSERT_EQ(view->GetClientSize(), wxSize(400, 400));
    win::saveShot(win::clientShot(*view), "board-overview.png");
    // A 2:1 board in a square window: bars above and below, the frame in red around the middle.
    EXPECT_EQ(pixelAt(*view, 200, 40), *wxBLACK);
    EXPECT_EQ(pixelAt(*view, 200, 130), wxColour(0, 90, 0));
    // The thin track shrunk 2.5 times stays whole and in its colour, on every row.
    for (const int y : {101, 130, 180, 260, 298})
        EXPECT_EQ(pixelAt(*view, 201, y).Blue(), 255) << "the thin track at row " << y;
    const wxColour edge = pixelAt(*view, 200, 150);
    EXPECT_EQ(edge.Red(), 255) << "the frame's top edge";
    EXPECT_EQ(edge.Green(), 0);

    // Drag the frame 20 pixels to the right: 100 board units at 5 units a pixel.
    mouseAt(*view, wxEVT_LEFT_DOWN, 200, 200, true);
    mouseAt(*view, wxEVT_MOTION, 220, 200, true);
    win::settle();
    win::saveShot(win::clientShot(*view), "board-overview-drag.png");
    mouseAt(*view, wxEVT_LEFT_UP, 220, 200, false);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0], (ZoomRequest{100, 0, 1000, 500}));
    // A press outside the frame does not zoom.
    mouseAt(*view, wxEVT_LEFT_DOWN, 10, 10, true);
    mouseAt(*view, wxEVT_LEFT_UP, 30, 30, false);
    EXPECT_EQ(zooms.size(), 1u);
    EXPECT_EQ(renders, 1) << "the miniature is rendered once and only stretched afterwards";
    frame->Destroy();
    win::settle();
}

TEST_F(SettingsWindows, TheBoardPreviewDrawsEachLayerZoomsByTheWheelAndPansWithTheMiddleButton) {
    ASSERT_TRUE(session.ok());
    auto* dialog = new pcb::settings::wxui::BoardPreviewDialog(nullptr);
    dialog->SetSize(0, 0, 720, 560);
    dialog->Show();
    win::settle();
    pcb::settings::wxui::BoardPreviewWindow& view = dialog->window();
    view.Update();
    win::settle();
    ASSERT_FALSE(view.shapes().empty()) << "the top layer's plot";
    // The first view is the board outline with its margin, the slider at its share of the design.
    const PreviewExtents extents = previewExtents();
    const double outlineWidth = double(extents.outline.x2) - extents.outline.x1;
    EXPECT_NEAR(view.preview().viewWidth, outlineWidth * 1.1025, 2); // 5 % each side, the upper from the lowered lower
    const int slider = dialog->slider().GetValue();
    EXPECT_EQ(slider, view.preview().sliderPosition());
    win::saveShot(win::clientShot(view), "board-preview-layer1.png");
    // Ink somewhere in the picture: the board is drawn.
    const wxSize size = view.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&view);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    int inked = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            inked += image.GetRed(x, y) < 128;
    EXPECT_GT(inked, 20);

    // Two notches away from the designer zoom in; the slider follows the factor.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition({size.x / 2, size.y / 2});
    wheel.m_wheelRotation = 240;
    wheel.m_wheelDelta = 120;
    view.ProcessWindowEvent(wheel);
    EXPECT_NEAR(dialog->slider().GetValue(), std::max(2, slider - 10), 1);
    const auto before = view.preview().boardAt(size.x / 2, size.y / 2);
    // The middle button pans; releasing it ends the pan.
    mouseAt(view, wxEVT_MIDDLE_DOWN, 100, 100, false);
    EXPECT_TRUE(view.panning());
    mouseAt(view, wxEVT_MOTION, 180, 100, false);
    // The pan runs on its timer while the button is held: wait until it has moved the view.
    EXPECT_TRUE(win::settleUntil(
        [&] { return view.preview().boardAt(size.x / 2, size.y / 2).first > before.first; }));
    win::saveShot(win::clientShot(view), "board-preview-panning.png");
    mouseAt(view, wxEVT_MIDDLE_UP, 180, 100, false);
    EXPECT_FALSE(view.panning());
    const auto after = view.preview().boardAt(size.x / 2, size.y / 2);
    EXPECT_GT(after.first, before.first) << "the view moved towards the pointer";

    // Another layer: its own plot.
    if (dialog->layers().GetCount() > 1) {
        dialog->layers().SetSelection(1);
        wxCommandEvent e(wxEVT_CHOICE, dialog->layers().GetId());
        e.SetEventObject(&dialog->layers());
        e.SetInt(1);
        dialog->layers().ProcessWindowEvent(e);
        EXPECT_EQ(view.preview().currentLayer, 2);
        EXPECT_FALSE(view.shapes().empty());
        win::settle();
        win::saveShot(win::clientShot(view), "board-preview-layer2.png");
    }
    dialog->Destroy();
    win::settle();
}

// The preview's Print button opens its menu, and This Page Only prints the layer shown through
// the Print/Plot dialog of the host it was given, into a file of that layer.
TEST_F(SettingsWindows, ThePreviewsPrintPrintsTheLayerShown) {
    ASSERT_TRUE(session.ok());
    auto* dialog = new pcb::settings::wxui::BoardPreviewDialog(nullptr, &host);
    dialog->SetSize(0, 0, 720, 560);
    dialog->Show();
    win::settle();
    ASSERT_NE(dialog->FindWindow(wxID_PRINT), nullptr) << "the Print button";
    win::saveShot(win::clientShot(*dialog), "board-preview-dialog.png");
    dialog->layers().SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, dialog->layers().GetId());
    chosen.SetEventObject(&dialog->layers());
    chosen.SetInt(1);
    dialog->layers().ProcessWindowEvent(chosen);
    std::string title;
    const fs::path file = dir / "preview.prn";
    host.whileShown = [&](pcb::dialogs::wxui::LayoutDialogWindow& d) {
        title = d.GetTitle().utf8_string();
        auto* toFile = dynamic_cast<wxCheckBox*>(d.widget(pcb::dialogs::PpToFile));
        auto* name = dynamic_cast<wxTextCtrl*>(d.widget(pcb::dialogs::PpFile));
        if (!toFile || !name) {
            d.EndModal(wxID_CANCEL);
            return;
        }
        if (!toFile->GetValue()) {
            toFile->SetValue(true);
            wxCommandEvent e(wxEVT_CHECKBOX, pcb::dialogs::PpToFile);
            e.SetEventObject(toFile);
            e.SetInt(1);
            toFile->ProcessWindowEvent(e);
        }
        name->SetValue(wxString::FromUTF8(file.string()));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(d.FindWindow(wxID_OK));
        d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    };
    // Print, then This Page Only from its menu, through the X server.
    win::MenuAnswer thisPage([] {
        win::pressKey(WXK_DOWN);
        win::pressKey(WXK_RETURN);
    });
    win::clickAt(*dialog->FindWindow(wxID_PRINT), wxPoint(8, 8));
    EXPECT_TRUE(thisPage.waitUntilAnswered());
    win::settleUntil([&] { return !title.empty(); });
    host.whileShown = nullptr;
    EXPECT_EQ(title, "Print/Plot");
    EXPECT_TRUE(fs::exists(dir / "preview-L2.prn")) << "the layer shown";
    dialog->Destroy();
    win::settle();
}

} // namespace
