// The wizard's windows under Xvfb, stepped through as a designer would: the disclaimer box, Next,
// a width typed into the X field, Next, Finish; the board made from what the windows handed to
// the pages is read back by BoardDb and by the record reader that knows nothing of the suite.
// A screenshot of each page is kept as an artefact.
#include "boardwizard/wx/wizard_windows.h"
#include "tsn_test/control_points.h"
#include "tsn_test/window.h"

#include "../../tests/wizard_fixture.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/design_data.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/obs_rec.h"
#include "platform/message_box.h"
#include "platform/ui/spin_arrows.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace win = tsn::test::window;

namespace wizardtest {
namespace {

using namespace boardwizard;

// A click near the control's left end, where a check box has its box.
void clickWindow(wxWindow* w) {
    win::clickAt(*w, wxPoint(std::min(w->GetClientSize().x / 2, 8), w->GetClientSize().y / 2));
}

void shoot(wxDialog& dialog, const std::string& name) {
    dialog.Update();
    win::settle();
    win::saveShot(win::clientShot(dialog), name);
}

struct NoOutsideSteps : BoardCreationServices {
    bool openInLayoutEditor(const std::string&) override { return true; }
};

using WizardWindows = WizardTest;

TEST_F(WizardWindows, ADesignerStepsThroughAndGetsTheBoard) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    CPCBDesignData data(0, nullptr);
    ASSERT_TRUE(data.SelectDatabase());
    data.RestoreDatabase();
    // A netlist beside which no board lies: Finish takes that board without a file chooser.
    data.netlistPath = (dir.path() / "walk.mnl").string();

    wxui::WxWizardHost host;
    bool nextWasDisabled = false, acceptedReachedLogic = false;
    std::string xText, steppedX, steppedY, holeBefore;
    std::vector<std::string> holeTexts;
    host.whileShown = [&](wxDialog& dialog) {
        if (dialog.GetTitle() != CBoardWizardDlg::caption) {
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        dialog.SetSize(0, 0, 900, 700);
        win::settle();
        nextWasDisabled = !dialog.FindWindow(wxui::IdNext)->IsEnabled();
        shoot(dialog, "wizard_welcome.png");
        clickWindow(dialog.FindWindow(wxui::IdAccept));
        acceptedReachedLogic = dialog.FindWindow(wxui::IdNext)->IsEnabled();
        clickWindow(dialog.FindWindow(wxui::IdNext));
        // Type 3000 into the X field and leave it with Next.
        auto* x = static_cast<wxTextCtrl*>(dialog.FindWindow(wxui::IdSizeX));
        x->SetFocus();
        win::settle();
        x->SetSelection(-1, -1);
        win::typeText("3000");
        win::settle();
        xText = x->GetValue().utf8_string();
        // The arrows beside X and Y step by 50 mils: X up once, Y down once.
        for (const auto& [id, up] : {std::pair{1042, true}, std::pair{1043, false}}) {
            auto* arrows = dynamic_cast<platform::ui::SpinArrows*>(dialog.FindWindow(id));
            if (!arrows)
                continue;
            const wxRect half = up ? arrows->upArrow() : arrows->downArrow();
            win::clickAt(*arrows, {half.x + half.width / 2, half.y + half.height / 2});
        }
        steppedX = x->GetValue().utf8_string();
        steppedY = static_cast<wxTextCtrl*>(dialog.FindWindow(wxui::IdSizeY))->GetValue().utf8_string();
        // The tooling holes' offsets take numbers only: "abc" leaves Lower Left's Y as it was,
        // "-1.5.2" gives a number with one point.
        auto* holes = static_cast<wxGrid*>(dialog.FindWindow(wxui::IdHoleGrid));
        const wxString before = holes->GetCellValue(0, 3);
        for (const char* typed : {"abc", "-1.5.2"}) {
            win::doubleClickAt(*holes->GetGridWindow(), win::cellPoint(*holes, 0, 3));
            win::settleUntil([&] { return holes->IsCellEditControlShown(); });
            win::typeText(typed);
            win::pressKey(WXK_RETURN);
            win::settleUntil([&] { return !holes->IsCellEditControlShown(); });
            holeTexts.push_back(holes->GetCellValue(0, 3).utf8_string());
        }
        holeBefore = before.utf8_string();
        shoot(dialog, "wizard_form_factor.png");
        clickWindow(dialog.FindWindow(wxui::IdNext));
        shoot(dialog, "wizard_technology.png");
        clickWindow(dialog.FindWindow(wxID_OK));
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    };
    CBoardWizardDlg wizard(data, host);
    const bool finished = host.runWizard(wizard);
    platform::setMessageBoxSink({});
    EXPECT_TRUE(nextWasDisabled);
    EXPECT_TRUE(acceptedReachedLogic);
    EXPECT_EQ(xText, "3000 mil");
    EXPECT_EQ(steppedX, "3050.000 mil");
    EXPECT_EQ(steppedY.substr(steppedY.size() - 3), "mil");
    ASSERT_EQ(holeTexts.size(), 2u);
    EXPECT_EQ(holeTexts[0], holeBefore) << "no number, no change";
    EXPECT_EQ(holeTexts[1].rfind("-1.5", 0), 0u) << holeTexts[1];
    EXPECT_EQ(holeTexts[1].find(".", holeTexts[1].find('.') + 1), std::string::npos) << holeTexts[1];
    ASSERT_TRUE(finished) << "Finish closed the wizard";
    EXPECT_EQ(data.sizeX, 183000) << "3050 mils";
    EXPECT_EQ(data.outputPath, (dir.path() / "walk.qel").string());

    NoOutsideSteps services;
    std::string board;
    ASSERT_EQ(CreateBoard(data, board, services), BoardCreated);
    const std::string records = decodeBoard(board);
    EXPECT_NE(records.find("Comp MOUNTING_HOLE_UPPER_RIGHT"), std::string::npos) << records;
    ASSERT_EQ(DbLoad(board.c_str(), DbLoadDesign), 1);
    const auto outline = obstaclesOf(boarddb::ObsKindBoardOutline);
    DeleteActiveDatabase();
    ASSERT_EQ(outline.size(), 1u);
    int32_t left = INT32_MAX, right = INT32_MIN;
    for (const auto& [cx, cy] : outline[0])
        left = std::min(left, cx), right = std::max(right, cx);
    EXPECT_EQ(right - left, 183000);
}

} // namespace
} // namespace wizardtest
