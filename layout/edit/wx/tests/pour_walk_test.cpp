// A copper pour drawn in NimbPCB's window as a designer does: Copper Pour from the ribbon, Add
// from the view's menu, its corners clicked, Finish; the pour's sheet opens for its net when the
// outline closes, a net is chosen there, Ctrl+S saves, and the editing tests' reader outside the
// suite finds the pour with that net in the saved board.
#include "program_hand.h"
#include "saved_board.h"
#include "walk_board.h"

#include "pcb/dialogs/shape_sheet.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/shell/ribbon.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <wx/combobox.h>

#include <gtest/gtest.h>

#include <cstring>

namespace pcb::wxui {
namespace {

using namespace boarddb;

TEST(PourWalk, ANewPourAsksItsNetWhenItsOutlineClosesAndIsSavedWithIt) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "pour.qel");
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    Corner low{}, high{};
    ASSERT_TRUE(outlineBox(low, high)) << "the flow's board has an outline";
    uint8_t netRec[NetRec::size];
    NetGet(1, netRec);
    const std::string net = NameStr(getField(netRec, NetRec::name));
    ASSERT_FALSE(net.empty());

    auto& sheets = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    std::vector<std::string> shown;
    sheets.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        shown.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        auto* combo = dynamic_cast<wxComboBox*>(d.widget(dialogs::ShNet));
        ASSERT_NE(combo, nullptr) << "the sheet's net list";
        const int item = combo->FindString(wxString::FromUTF8(net));
        ASSERT_NE(item, wxNOT_FOUND) << "the sheet lists " << net;
        combo->SetSelection(item);
        wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
        chosen.SetEventObject(combo);
        chosen.SetInt(item);
        combo->ProcessWindowEvent(chosen);
        settleWindows(3);
        f.artefact(d, "pour_walk_net_sheet.png");
        pressControl(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };

    hand.key(WXK_HOME); // the whole board in view
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33020)) << "Copper Pour";
    hand.key('1'); // on the top layer
    const int32_t dx = (high.x - low.x) / 5, dy = (high.y - low.y) / 5;
    const std::vector<Corner> corners = {{low.x + dx, low.y + dy},
                                         {low.x + dx, high.y - dy},
                                         {high.x - dx, high.y - dy},
                                         {high.x - dx, low.y + dy}};
    EXPECT_TRUE(hand.menuChoice(corners[0].x, corners[0].y, "Add Copper Pour")) << hand.lastMenu;
    EXPECT_TRUE(shown.empty()) << "nothing is asked before the outline closes";
    for (const Corner& c : corners)
        hand.click(c.x, c.y);
    EXPECT_TRUE(hand.menuChoice(corners[3].x, corners[3].y, "Finish")) << hand.lastMenu;
    sheets.whileShown = nullptr;
    EXPECT_EQ(shown.size(), 1u) << "the sheet opened once, for the net";
    hand.key(WXK_ESCAPE);
    f.artefact(*f.design().window(), "pour_walk_poured.png");
    ASSERT_TRUE(savedWithCtrlS(f, board));
    // The reader's full record (nets and the shapes' nets), the pours with their net's name.
    EXPECT_EQ(savedBoard(board, "(lambda m: [(m['nets'][o['net'] - 1], len(o['corners'])) for o in m['obs'] "
                                "if o['kind'] == 18])(board_records.read(sys.argv[2], True))"),
              "[('" + net + "', 5)]\n");
}

// Copper Pour draws where its clicks fall, with the shipped settings (Auto Select on): a pour whose
// corners are clicked 50 mil inside the board outline (within the reach of a pick of the outline)
// and one whose first click falls where nothing lies (Auto Select finds nothing there) are both
// saved as pours, and the outline keeps its corners.
TEST(PourWalk, CopperPourClicksNearTheOutlineOrOnNothingDrawPoursAndLeaveTheOutlineWhole) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    const std::string board = boardCopy(f.dir, "clicked.qel");
    ASSERT_TRUE(f.start({board}));
    Hand hand{f, {}};
    Corner low{}, high{};
    ASSERT_TRUE(outlineBox(low, high)) << "the flow's board has an outline";
    const std::string outline =
        "[(o['kind'], [(c['x'], c['y']) for c in o['corners']]) for o in b['obs'] if o['kind'] == 4]";
    const std::string before = savedBoard(board, outline);
    hand.key(WXK_HOME);
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33020)) << "Copper Pour";
    const int32_t in = 3000; // 50 mil
    const int32_t midX = (low.x + high.x) / 2, midY = (low.y + high.y) / 2, qx = (high.x - low.x) / 8,
                  qy = (high.y - low.y) / 8;
    const std::vector<std::vector<Corner>> pours = {
        {{low.x + in, low.y + in},
         {high.x - in, low.y + in},
         {high.x - in, midY - in},
         {low.x + in, midY - in}},
        {{midX - qx, midY + qy}, {midX + qx, midY + qy}, {midX + qx, high.y - qy}, {midX - qx, high.y - qy}}};
    for (const std::vector<Corner>& corners : pours) {
        for (const Corner& c : corners)
            ASSERT_TRUE(hand.click(c.x, c.y));
        ASSERT_TRUE(hand.click(corners[0].x, corners[0].y)) << "the first corner again";
        hand.key(WXK_ESCAPE);
    }
    f.artefact(*f.design().window(), "pour_walk_clicked.png");
    ASSERT_TRUE(savedWithCtrlS(f, board));
    EXPECT_EQ(savedBoard(board, outline), before) << "the outline as it was";
    EXPECT_EQ(savedBoard(board, "[len(o['corners']) for o in b['obs'] if o['kind'] == 18]"), "[5, 5]\n");
}

} // namespace
} // namespace pcb::wxui
