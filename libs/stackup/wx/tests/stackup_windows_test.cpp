// The stackup editor's windows under Xvfb: the dialog shows the design's stackup, a click on
// "Insert Signal" through the X server reaches the editor, OK writes the layer records, and a
// screenshot of the dialog is kept as an artefact.
#include "stackup/wx/stackup_windows.h"
#include "tsn_test/window.h"

#include "../../tests/stackup_fixture.h"

#include "boarddb/database.h"
#include "boarddb/lev_rec.h"
#include "platform/message_box.h"
#include "platform/ui/spin_arrows.h"
#include "platform/ui/toolkit.h"
#include "gridcontrols/wx/label_window.h"
#include "tsn_test/support.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace {

int routingLayers() {
    DbRec h;
    DbGet(&h);
    int n = 0;
    for (int32_t lev = 1; lev <= h.layerCount; ++lev)
        n += (stackuptest::layerFlags(lev) & boarddb::LevFlagRouting) != 0;
    return n;
}

void clickOn(wxWindow* w) {
    win::clickAt(*w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
    win::settle();
}

TEST(StackupWindows, TheDialogEditsTheDesignsLayers) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    auto previous = platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest& r) { return platform::unattendedAnswer(r); });
    stackuptest::newDesign("stackup window", 0, 0);
    ASSERT_EQ(routingLayers(), 2);

    stackup::wxui::WxStackupHost host;
    size_t labels = 0, components = 0;
    std::vector<std::string> thickness;
    bool inserted = false;
    size_t unbound = 0;
    stackup::CLayerStackEditor* logic = nullptr;
    host.whileShown = [&](wxDialog& dialog) {
        // The side dialogs are answered by the walk below.
        if (!dynamic_cast<stackup::wxui::StackupEditorWindow*>(&dialog))
            return;
        dialog.SetSize(0, 0, 900, 640);
        win::settle();
        auto& editor = static_cast<stackup::wxui::StackupEditorWindow&>(dialog);
        components = editor.view() ? editor.view()->labels().size() : 0;
        labels = components;
        // The core's properties, opened by a double click on its label: the thickness arrows
        // step it up once and down once, back where it was.
        for (gridcontrols::wxui::LabelWindow* label : editor.view()->labels()) {
            if (label->GetLabel().Lower().Find("core") == wxNOT_FOUND)
                continue;
            win::DialogAnswer properties([&](wxDialog& d) {
                auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(6044));
                auto* arrows = dynamic_cast<platform::ui::SpinArrows*>(d.FindWindow(1046));
                if (!field || !arrows)
                    return;
                thickness.push_back(field->GetValue().utf8_string());
                for (const bool up : {true, false}) {
                    const wxRect half = up ? arrows->upArrow() : arrows->downArrow();
                    win::clickAt(*arrows, {half.x + half.width / 2, half.y + half.height / 2});
                    thickness.push_back(field->GetValue().utf8_string());
                }
                d.EndModal(wxID_CANCEL);
            });
            win::doubleClickAt(*label, {label->GetClientSize().x / 2, label->GetClientSize().y / 2});
            properties.waitUntilAnswered();
            break;
        }
        if (wxWindow* insert = dialog.FindWindow(stackup::wxui::IdInsertSignal)) {
            clickOn(insert);
            inserted = editor.view()->labels().size() > components;
            // The insertion grew the logic's list of labels: each window stands for its label
            // where the list holds it now.
            const auto& shown = editor.view()->labels();
            for (size_t i = 0; i < shown.size() && logic; ++i)
                unbound += i >= logic->compName().size() || &shown[i]->logic() != &logic->compName()[i].label;
        }
        const wxSize size = dialog.GetClientSize();
        wxBitmap shot(size.x, size.y, 24);
        {
            wxMemoryDC memory(shot);
            wxClientDC shown(&dialog);
            memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
        }
        shot.ConvertToImage().SaveFile((tsn::test::artefactDir() / "stackup_editor.png").string(),
                                       wxBITMAP_TYPE_PNG);
        if (wxWindow* ok = dialog.FindWindow(wxID_OK))
            clickOn(ok);
        if (dialog.IsModal()) // a failed click must not leave the test hanging
            dialog.EndModal(wxID_CANCEL);
    };
    bool saved = false;
    {
        stackup::CLayerStackEditor editor(&host);
        logic = &editor;
        editor.setMode(1);
        saved = host.runEditor(editor);
    }
    platform::setMessageBoxSink(previous);
    EXPECT_GT(labels, 0u) << "the view shows a label per component";
    EXPECT_TRUE(inserted) << "the click reached the editor";
    ASSERT_EQ(thickness.size(), 3u) << "a double click on the core opens its properties";
    EXPECT_NE(thickness[1], thickness[0]) << "the up arrow steps the thickness";
    EXPECT_EQ(thickness[2], thickness[0]) << "the down arrow steps it back";
    EXPECT_EQ(unbound, 0u) << "label windows left on labels the insertion moved";
    EXPECT_TRUE(saved);
    EXPECT_EQ(routingLayers(), 3) << "OK wrote the new routing layer into the design";
    DeleteActiveDatabase();
}

} // namespace
