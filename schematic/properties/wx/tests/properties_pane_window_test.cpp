// The properties pane in NimbCapture's window under Xvfb: a double-click on a part shows it in
// the pane, a value typed into the grid reaches the part and Ctrl+Z takes it back, Add Property
// opens its dialog and the new property is in the saved design that the outside reader checks;
// two parts selected show the All Selected tab with their disagreeing value.
#include "capture/properties/wx/properties_pane_window.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_state.h"
#include "capture/page.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/properties/property_records.h"
#include "capture/schitem.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/sched_view.h"
#include "capture/target_attr.h"

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include "schematic_file_check.h"
#include "window_walk.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <tsn_test/window.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Fills the Add Property dialog once it is up (a timer looks for it while the click is
// handled), photographs it and presses OK.
bool answerAddPropertyNow(const std::string& name, const std::string& value) {
    for (wxWindow* top : wxTopLevelWindows) {
        auto* d = dynamic_cast<wxDialog*>(top);
        if (!d || !d->IsModal() || d->GetTitle() != "Add Property")
            continue;
        auto* nameBox = dynamic_cast<wxTextCtrl*>(d->FindWindow(CAddAttributeDlg::nameEdit));
        auto* valueBox = dynamic_cast<wxTextCtrl*>(d->FindWindow(CAddAttributeDlg::valueEdit));
        if (nameBox && valueBox) {
            nameBox->SetValue(wxString::FromUTF8(name));
            valueBox->SetValue(wxString::FromUTF8(value));
        }
        d->Update();
        clientShot(*d, tsn::test::artefactDir() / "nimbcapture_add_property.png");
        if (wxWindow* ok = d->FindWindow(1)) {
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->ProcessWindowEvent(click);
        }
        return true;
    }
    return false;
}

struct dialogAnswerer {
    wxTimer timer;
    int triesLeft = 200;
    dialogAnswerer(const std::string& name, const std::string& value) {
        timer.Bind(wxEVT_TIMER, [this, name, value](wxTimerEvent&) {
            if (answerAddPropertyNow(name, value) || --triesLeft <= 0)
                timer.Stop();
        });
        timer.Start(50);
    }
};

struct propertiesPaneWalk : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        installWxDialogs();
        wxImage::AddHandler(new wxPNGHandler);
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        gridWas = cfg::GRIDON.value;
        cfg::GRIDON.value = 0;
        std::filesystem::create_directories(dir.path() / "backups");
        child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        frame->SetSize(0, 0, 1200, 860);
        installPropertiesPane(*frame);
        settle(20);
        pane = static_cast<CPropertiesPane*>(
            frame->showDockedPane([](wxWindow* w) { return dynamic_cast<CPropertiesPane*>(w) != nullptr; }));
        ASSERT_NE(pane, nullptr);
        hand.window = &child->drawWindow();
    }
    void TearDown() override {
        if (frame) {
            frame->ProcessCommand(toolkitId(cmd::appExit));
            settle();
        }
        platform::setMessageBoxSink(sinkWas);
        cfg::GRIDON.value = gridWas;
    }
    schState& state() { return *editorOf(*child)->act().getState(); }
    std::string valueOf(uint32_t id, const char* name) {
        schitem* item = child->view().currentPage()->findItemById(id);
        const attribute* a = item ? attributeNamed(*item, name) : nullptr;
        return a ? a->value() : "(none)";
    }
    std::string gridValue(wxPropertyGrid& grid, const char* name) {
        wxPGProperty* p = grid.GetPropertyByName(name);
        return p ? std::string(p->GetValueAsString().utf8_str()) : "(none)";
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir;
    // Instance annotations a test hangs on an item: its attribute list does not own them.
    std::vector<std::unique_ptr<targetAttr>> annotations;
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CPropertiesPane* pane = nullptr;
    walkingHand hand;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    int64_t gridWas = 0;
};

TEST_F(propertiesPaneWalk, ADoubleClickedPartIsEditedInThePaneAndSaved) {
    hand.doubleClickAt({320, 100}); // R1
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->selectedGrid(), "REFDES") == "R1"; }))
        << "the double-clicked part is shown";
    EXPECT_EQ(gridValue(pane->selectedGrid(), "VALUE"), "100k");
    EXPECT_EQ(pane->tabs().GetPageCount(), 1u) << "one item: no All Selected tab";
    clientShot(*frame, tsn::test::artefactDir() / "nimbcapture_properties_pane_frame.png");
    clientShot(*pane, tsn::test::artefactDir() / "nimbcapture_properties_pane.png");

    // A value typed into the grid reaches the part as one edit; Ctrl+Z takes it back.
    pane->selectedGrid().ChangePropertyValue("VALUE", wxString("47k"));
    ASSERT_TRUE(win::settleUntil([&] { return valueOf(3, "VALUE") == "47k"; }));
    hand.key('Z', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return valueOf(3, "VALUE") == "100k"; }));
    // Undo clears the selection, and the pane with it.
    ASSERT_TRUE(win::settleUntil([&] { return pane->selectedGrid().GetPropertyByName("VALUE") == nullptr; }));
    hand.clickAt({320, 100});
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->selectedGrid(), "VALUE") == "100k"; }));
    pane->selectedGrid().ChangePropertyValue("VALUE", wxString("22k"));
    ASSERT_TRUE(win::settleUntil([&] { return valueOf(3, "VALUE") == "22k"; }));
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->selectedGrid(), "VALUE") == "22k"; }));

    // Add Property by the mouse: the dialog comes up, the property goes on the part.
    hand.clickAt({320, 100});
    ASSERT_TRUE(win::settleUntil([&] { return pane->addButton().IsEnabled(); }));
    wxButton& add = pane->addButton();
    dialogAnswerer answer("mfr", "ACME");
    win::clickAt(add, wxPoint(add.GetClientSize().x / 2, add.GetClientSize().y / 2));
    ASSERT_TRUE(win::settleUntil([&] { return valueOf(3, "MFR") == "ACME"; })) << "boxes: " << boxes.size();
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->selectedGrid(), "MFR") == "ACME"; }));

    // Show On Part: the VALUE row chosen fills the panel; "None" from its list hides the value.
    ASSERT_NE(pane->selectedGrid().GetPropertyByName("VALUE"), nullptr);
    pane->model().chooseProperty("VALUE");
    ASSERT_TRUE(win::settleUntil([&] { return pane->showChoice().GetStringSelection() == "Value"; }))
        << pane->model().currentProperty();
    EXPECT_TRUE(pane->showChoice().IsEnabled());
    clientShot(*pane, tsn::test::artefactDir() / "nimbcapture_properties_show_on_part.png");
    pane->showChoice().SetSelection(pane->showChoice().FindString("None"));
    wxCommandEvent chosen(wxEVT_CHOICE, pane->showChoice().GetId());
    chosen.SetEventObject(&pane->showChoice());
    chosen.SetInt(pane->showChoice().GetSelection());
    pane->showChoice().ProcessWindowEvent(chosen);
    ASSERT_TRUE(win::settleUntil([&] {
        schitem* r1 = child->view().currentPage()->findItemById(3);
        const attribute* a = r1 ? attributeNamed(*r1, "VALUE") : nullptr;
        return a && a->valueLayer == 0;
    }));

    hand.key('S', wxMOD_CONTROL);
    const auto file = dir.path() / "preamp.sch";
    const std::string saved = tsn::test::readFile(file);
    EXPECT_NE(saved.find(" 0:13 0 14 20 hln 80 VALUE=22k"), std::string::npos) << "the value hidden";
    EXPECT_NE(saved.find("13 13 0 0 hln 100 MFR=ACME"), std::string::npos) << "name and value shown";
    TSN_REQUIRE_PYTHON();
    const auto reader = test::checkSchematicFile(file);
    EXPECT_EQ(reader.exitCode, 0) << reader.output;
}

TEST_F(propertiesPaneWalk, TwoPartsShowAllSelectedWithTheirDisagreement) {
    hand.clickAt({320, 100}); // R1, 100k
    ASSERT_TRUE(win::settleUntil([&] { return state().selection.items.size() == 1; }));
    // C1 (1u) joins the selection with Ctrl.
    hand.moveTo({220, 100});
    win::holdKey(WXK_CONTROL);
    hand.clickAt({220, 100});
    win::releaseKey(WXK_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return pane->tabs().GetPageCount() == 2u; }))
        << state().selection.items.size();
    pane->tabs().SetSelection(1);
    settle(10);
    wxPGProperty* value = pane->allGrid().GetPropertyByName("VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->IsValueUnspecified()) << "shown as <multiple values>";
    clientShot(*pane, tsn::test::artefactDir() / "nimbcapture_properties_all_selected.png");
    pane->allGrid().ChangePropertyValue("VALUE", wxString("10k"));
    ASSERT_TRUE(
        win::settleUntil([&] { return valueOf(3, "VALUE") == "10k" && valueOf(2, "VALUE") == "10k"; }));
    EXPECT_TRUE(
        win::settleUntil([&] { return !pane->allGrid().GetPropertyByName("VALUE")->IsValueUnspecified(); }));
    // Typed into the value's cell with the keys, Return, then a click on an empty spot of the
    // page: the tab hides with the focus still in its grid, and Ctrl+S saves the design.
    wxPropertyGrid& all = pane->allGrid();
    const wxRect cell = all.GetPropertyRect(all.GetPropertyByName("VALUE"), all.GetPropertyByName("VALUE"));
    win::clickAt(all, {all.GetSplitterPosition() + 20, cell.y + cell.height / 2});
    ASSERT_TRUE(win::settleUntil([&] { return all.GetEditorControl() != nullptr; }));
    win::pressKey('A', wxMOD_CONTROL);
    win::typeText("33k");
    win::pressKey(WXK_RETURN);
    ASSERT_TRUE(
        win::settleUntil([&] { return valueOf(3, "VALUE") == "33k" && valueOf(2, "VALUE") == "33k"; }));
    hand.clickAt({320, 400});
    ASSERT_TRUE(win::settleUntil([&] { return pane->tabs().GetPageCount() == 1u; }));
    ASSERT_TRUE(child->document().isModified());
    win::pressKey('S', wxMOD_CONTROL);
    EXPECT_TRUE(win::settleUntil([&] { return !child->document().isModified(); })) << "Ctrl+S saved";
    const auto file = dir.path() / "preamp.sch";
    EXPECT_NE(tsn::test::readFile(file).find("VALUE=33k"), std::string::npos);
    TSN_REQUIRE_PYTHON();
    const auto reader = test::checkSchematicFile(file);
    EXPECT_EQ(reader.exitCode, 0) << reader.output;
}

// The definition's plain values are drawn grey and italic, an annotation of this instance as
// any text, and one that reaches a deeper level bold: the designer tells them apart.
TEST_F(propertiesPaneWalk, PlainValuesAreGreyItalicAndDeeperAnnotationsBold) {
    schitem* r1 = child->view().currentPage()->findItemById(3);
    ASSERT_NE(r1, nullptr);
    annotations.push_back(std::make_unique<targetAttr>("X1:", "TOL", "5%"));
    annotations.push_back(std::make_unique<targetAttr>("X1:X2:", "DEEP", "7"));
    for (const auto& a : annotations)
        r1->attrs->append(a.get());
    hand.clickAt({320, 100}); // R1
    ASSERT_TRUE(win::settleUntil([&] { return pane->selectedGrid().GetPropertyByName("DEEP") != nullptr; }));
    settle(5);
    wxPropertyGrid& grid = pane->selectedGrid();
    const auto cellOf = [&](const char* name) { return grid.GetPropertyByName(name)->GetCell(1); };
    EXPECT_EQ(cellOf("VALUE").GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(cellOf("VALUE").GetFgCol(), wxColour(186, 186, 186));
    EXPECT_EQ(cellOf("TOL").GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(cellOf("TOL").GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_NE(cellOf("TOL").GetFgCol(), wxColour(186, 186, 186));
    EXPECT_EQ(cellOf("DEEP").GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    grid.Refresh();
    grid.Update();
    settle(5);
    clientShot(*pane, tsn::test::artefactDir() / "nimbcapture_properties_instance_values.png");
    hand.clickAt({320, 200}); // off R1: the pane lets go of the annotations before they go
    settle(5);
    for (const auto& a : annotations)
        r1->attrs->remove(a.get());
}

} // namespace
} // namespace capture
