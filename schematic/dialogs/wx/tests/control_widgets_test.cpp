// The dialog controls with logic or drawn entries as windows under Xvfb: keys typed into a
// number edit pass its filter, the spin steps it, a virtual list of 10,000 rows shows one page
// and follows the keys, a colour list takes a custom colour; the dialog is photographed.
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/number_edit.h"
#include "capture/dialogs/vlist.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/dialogs/wx_visual_styles.h"

#include "platform/ui/toolkit.h"

#include "window_shots.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

// The toolkit's inline code trips the null-dereference analysis.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <wx/odcombo.h>
#pragma GCC diagnostic pop

#include "platform/ui/spin_arrows.h"

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

enum {
    colourId = 1010,
    widthId = 1011,
    styleId = 1012,
    sizeId = 1013,
    numberId = 1031,
    spinId = 1032,
    listId = 401
};

class controlsDialog : public dlgMgr {
public:
    controlsDialog() {
        using K = controlKind;
        tmpl_.name = "TESTCONTROLS";
        tmpl_.title = "Controls";
        tmpl_.width = 260;
        tmpl_.height = 170;
        tmpl_.controls = {
            templateControl(-1, K::groupLabel, "Line", 7, 5, 40, 8),
            templateControl(-1, K::separator, "", 50, 9, 200, 1),
            templateControl(colourId, K::dropList, "", 7, 18, 70, 13).drawn(entryLook::color),
            templateControl(widthId, K::dropList, "", 82, 18, 70, 13).drawn(entryLook::width),
            templateControl(styleId, K::dropList, "", 157, 18, 45, 13).drawn(entryLook::lineStyle),
            templateControl(sizeId, K::dropList, "", 207, 18, 45, 13).drawn(entryLook::arrowSize),
            templateControl(numberId, K::numberEdit, "", 7, 38, 60, 12),
            templateControl(spinId, K::spin, "", 70, 36, 30, 16).stepping(numberId),
            templateControl(listId, K::virtualList, "", 7, 56, 180, 100),
            templateControl(dlgid::ok, K::defaultButton, "OK", 200, 120, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 200, 140, 50, 14),
        };
    }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    int onInitDialog() override {
        COwnColorCbo(*this, colourId).fillStandard();
        COwnColorCbo(*this, colourId).select(2, 0x0000ff);
        CWidthCombo widths(*this, widthId);
        widths.fillLineWidths();
        widths.select(2);
        CLineStyleCombo styles(*this, styleId);
        styles.fillLineStyles();
        styles.select(1);
        CArrowHeadSizeCbo(*this, sizeId).fill();
        number.attach(*this, numberId);
        number.setUnits("in");
        number.setFormat(2, 2);
        number.setRange(0.01, 22.75);
        number.setValue(1);
        number.refreshText();
        spin.attach(*this, spinId);
        spin.setRange(0.01, 22.75, 0.1);
        list.attach(*this, listId);
        std::vector<listRow> rows;
        for (int i = 0; i < 10000; ++i)
            rows.push_back({"PART" + std::to_string(100000 + i), 0, 1});
        vlistRef(this, listId).loadRows(rows, false);
        return 0;
    }
    int onCommand(int id, int code) override {
        if (id == colourId && code == notifycode::selectionChange)
            COwnColorCbo(*this, colourId).onSelectionChange();
        return dlgMgr::onCommand(id, code);
    }
    int onButton(int id) override {
        if (id == dlgid::ok)
            number.getValue(chosen, true);
        return 1;
    }

    CFloatEdit number;
    CFloatSpin spin;
    vlistControl list;
    double chosen = 0;

private:
    dialogTemplate tmpl_;
};

TEST(WxControlWidgets, TypedKeysSpinsListKeysAndCustomColoursReachTheLogic) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    installWxDialogs();
    setColorChooser([](uint32_t& c) {
        c = 0x336699;
        return true;
    });
    controlsDialog dlg;
    std::string numberShown, afterSpin, listTop;
    int pageRows = 0;
    int32_t afterEnd = -1, afterTyping = -1;
    bool widgetsRight = false;
    bool lineTopDrawn = false, labelColour = false;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        window->SetSize(20, 20, -1, -1);
        test::letWindowsSettle(20);
        auto* number = dynamic_cast<wxTextCtrl*>(window->FindWindow(numberId));
        auto* colour = dynamic_cast<wxOwnerDrawnComboBox*>(window->FindWindow(colourId));
        auto* spin = dynamic_cast<platform::ui::SpinArrows*>(window->FindWindow(spinId));
        wxWindow* list = window->FindWindow(listId);
        widgetsRight = number && colour && spin && list;
        if (!widgetsRight) {
            window->EndModal(dlgid::cancel);
            return;
        }
        // The group heading and its line: themed, a label in the group box's text colour and a
        // line of one pixel row in the frame colour across the whole width.
        for (wxWindow* child : window->GetChildren()) {
            if (auto* line = dynamic_cast<wxui::ThemedLine*>(child)) {
                wxBitmap shot(line->GetClientSize());
                {
                    wxMemoryDC memory(shot);
                    wxClientDC client(line);
                    memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &client, 0, 0);
                }
                const wxImage image = shot.ConvertToImage();
                const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
                lineTopDrawn = image.GetWidth() > 2;
                for (int x = 0; x < image.GetWidth(); ++x)
                    lineTopDrawn = lineTopDrawn && image.GetRed(x, 0) == frame.Red() &&
                                   image.GetGreen(x, 0) == frame.Green() &&
                                   image.GetBlue(x, 0) == frame.Blue();
            }
            if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == "Line")
                labelColour =
                    label->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        }
        pageRows = static_cast<int>(dlg.list.page().size());
        listTop = dlg.list.page().empty() ? "" : dlg.list.page().front().text;

        // The user selects the number and types over it; the letter is refused.
        number->SetFocus();
        test::letWindowsSettle();
        number->SelectAll();
        test::letWindowsSettle(2);
        win::typeText("5x.25");
        test::letWindowsSettle();
        numberShown = number->GetValue().utf8_string();
        // The up arrow pressed where it shows.
        win::clickAt(*spin, {spin->upArrow().x + spin->upArrow().width / 2, spin->upArrow().height / 2});
        test::letWindowsSettle();
        afterSpin = number->GetValue().utf8_string();

        // End goes to the last row, a typed letter to the next row starting with it.
        list->SetFocus();
        test::letWindowsSettle();
        win::pressKey(WXK_END);
        test::letWindowsSettle();
        afterEnd = dlg.list.current();
        win::pressKey('P');
        test::letWindowsSettle();
        afterTyping = dlg.list.current();

        // "Custom Color..." (the last entry) asks the colour chooser; its colour goes on top.
        colour->SetSelection(static_cast<int>(colour->GetCount()) - 1);
        wxCommandEvent pick(wxEVT_COMBOBOX, colourId);
        pick.SetEventObject(colour);
        colour->ProcessWindowEvent(pick);
        test::letWindowsSettle();
        window->Update();
        test::photographClient(*window, tsn::test::artefactDir() / "capture_dialog_controls.png");

        wxCommandEvent ok(wxEVT_BUTTON, dlgid::ok);
        ok.SetEventObject(window->FindWindow(dlgid::ok));
        window->FindWindow(dlgid::ok)->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    setColorChooser(nullptr);
    removeWxDialogs();
    ASSERT_TRUE(widgetsRight) << "each control kind has its widget";
    EXPECT_TRUE(lineTopDrawn) << "the separator's top row is the group box frame's colour";
    EXPECT_TRUE(labelColour) << "the group heading takes the theme's text colour";
    EXPECT_GT(pageRows, 3) << "the list holds the page it shows";
    EXPECT_LT(pageRows, 40);
    EXPECT_EQ(listTop, "PART100000");
    EXPECT_EQ(numberShown, "5.25 in");
    EXPECT_EQ(afterSpin, "5.35 in");
    EXPECT_NEAR(dlg.chosen, 5.35, 1e-9);
    EXPECT_EQ(afterEnd, 9999);
    EXPECT_EQ(afterTyping, 0) << "from the last row the search wraps to the top";
    const listEntry* colour = dlg.listEntryAt(colourId, dlg.listSelection(colourId));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->value, 0x336699);
    EXPECT_EQ(dlg.listSelection(colourId), 0);
}

} // namespace
} // namespace capture
