// The edit grid as a window: a click on the number column's title sorts U2, 9, 10; the first
// click on a row selects it, the second edits the cell, and the typed text reaches the model;
// a text the model refuses shows its message and the cell keeps its text. Photographed.
#include "capture/dialogs/edit_grid_window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_shots.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <array>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

class pinTable : public editGridModel {
public:
    std::vector<std::array<std::string, 2>> rows{{"10", "CLK"}, {"9", "DATA"}, {"U2", "GND"}};
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return 2; }
    std::string columnTitle(int c) const override { return c == 0 ? "Pin" : "Pin Name"; }
    std::string cellText(int r, int c) const override {
        return rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    std::string setCellText(int r, int c, const std::string& text) override {
        if (text.empty())
            return "A pin needs a name.";
        rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = text;
        return {};
    }
};

TEST(WxEditGridWindow, TitleClickSortsSecondClickEditsRefusalsKeepTheCell) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    // The toolkit's own log goes to the test's output, not to a box at the end.
    wxLogStderr toStderr;
    wxLog* oldLog = wxLog::SetActiveTarget(&toStderr);
    std::vector<std::string> boxes;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    pinTable pins;
    multilineEditGrid rules;
    rules.numericColumns.insert(0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pins");
    frame->SetSize(0, 0, 360, 220);
    auto* grid = new wxui::EditGridWindow(frame, pins, rules);
    grid->SetSize(frame->GetClientSize());
    frame->Show();
    frame->Raise();
    test::letWindowsSettle(30);

    auto clickAt = [&](wxWindow* w, wxPoint p) {
        win::moveToScreen(w->ClientToScreen(p));
        test::letWindowsSettle(3);
        win::clickAtScreen(wxGetMousePosition());
        test::letWindowsSettle(8);
    };
    auto cellCentre = [&](int row, int col) {
        const wxRect r = grid->CellToRect(row, col);
        return grid->CalcScrolledPosition(r.GetPosition()) + wxSize(r.width / 2, r.height / 2);
    };
    // The title of the Pin column.
    clickAt(grid->GetGridColLabelWindow(), wxPoint(grid->GetColSize(0) / 2, grid->GetColLabelSize() / 2));
    const std::vector<std::string> shownAfterSort = {grid->GetCellValue(0, 0).utf8_string(),
                                                     grid->GetCellValue(1, 0).utf8_string(),
                                                     grid->GetCellValue(2, 0).utf8_string()};

    // Row 1 (pin 9) is clicked once: selected, not edited; again: the name is edited.
    clickAt(grid->GetGridWindow(), cellCentre(1, 1));
    const bool editingAfterFirst = grid->IsCellEditControlShown();
    const bool selectedAfterFirst = grid->IsInSelection(1, 1);
    clickAt(grid->GetGridWindow(), cellCentre(1, 1));
    const bool editingAfterSecond = grid->IsCellEditControlShown();
    if (editingAfterSecond) {
        if (wxWindow* editor = wxWindow::FindFocus())
            if (auto* text = dynamic_cast<wxTextCtrl*>(editor))
                text->SelectAll();
        win::typeText("DIN");
        win::pressKey(WXK_RETURN);
        test::letWindowsSettle(8);
    }
    // An empty name is refused with the model's message.
    grid->SetGridCursor(2, 1);
    grid->EnableCellEditControl();
    test::letWindowsSettle(5);
    if (auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()))
        text->Clear();
    win::pressKey(WXK_RETURN);
    test::letWindowsSettle(8);
    grid->ForceRefresh();
    test::letWindowsSettle(5);
    test::photographClient(*frame, tsn::test::artefactDir() / "capture_edit_grid.png");
    frame->Destroy();
    test::letWindowsSettle();
    platform::setMessageBoxSink(oldSink);
    wxLog::SetActiveTarget(oldLog);

    EXPECT_EQ(shownAfterSort, (std::vector<std::string>{"U2", "9", "10"}));
    EXPECT_FALSE(editingAfterFirst) << "the first click only selects";
    EXPECT_TRUE(selectedAfterFirst);
    EXPECT_TRUE(editingAfterSecond) << "the second click edits at once";
    EXPECT_EQ(pins.rows[1][1], "DIN") << "the typed name reached the model's row of pin 9";
    EXPECT_EQ(pins.rows[0][1], "CLK") << "the row of pin 10 (shown last) kept its name";
    EXPECT_EQ(boxes, (std::vector<std::string>{"A pin needs a name."}));
}

} // namespace
} // namespace capture
