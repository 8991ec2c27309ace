// The footprint library pane in real windows under Xvfb: a designer makes a footprint with
// "Create New Footprint" (a refused empty name first), saves it with "Save Footprint As..." into a
// library created from the dialog, and the file reads back with an independent reader; an
// old-format library goes through "Library Conversion Warning". Screenshots in artefacts/.
#include "footprint_fixture.h"
#include "tsn_test/window.h"
#include "window_driving.h"

#include "pcb/footprints/wx/footprint_search_window.h"
#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/program_ini.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

namespace win = tsn::test::window;

namespace pcb::fp::wxui {
namespace {

class PaneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The pane starts from the templates the build ships, as the program does.
        fptest::newFootprintDesign(dir.path() / "board.qel");
        design = GetActiveDatabase();
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::YesNo ? platform::MbResult::Yes : platform::MbResult::Ok;
        });
    }
    void TearDown() override {
        editor.reset();
        if (frame)
            frame->Destroy();
        win::settle();
        platform::setMessageBoxSink(sinkWas);
        SetActiveDatabase(design);
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    // The pane in a frame of its own, its session open (the footprint layout shown).
    void showPane() {
        frame = new wxFrame(nullptr, wxID_ANY, "Footprint Libraries");
        frame->SetSize(0, 0, 360, 560);
        auto* place = new wxPanel(frame);
        editor = std::make_unique<FootprintEditor>(place, [this] { ++shownFootprints; });
        editor->host().script.choose = [this](const std::string& title, const std::string& proposal) {
            chooserTitles.push_back(title + " " + proposal);
            const std::string answer = answers.empty() ? "" : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        frame->Show();
        editor->layoutShown(true);
        win::settle();
    }
    // Every dialog the pane opens goes to `driver` by its title; one still open afterwards is
    // cancelled, so a failed expectation never leaves a modal loop behind.
    void drive(std::function<void(wxDialog&)> driver) {
        editor->host().script.whileShown = [driver](wxDialog& d) {
            d.SetSize(d.GetBestSize());
            win::settle();
            driver(d);
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        };
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-footprints-pane-wx-"};
    std::vector<std::string> boxes, chooserTitles, answers;
    platform::MessageBoxSink sinkWas;
    wxFrame* frame = nullptr;
    std::unique_ptr<FootprintEditor> editor;
    uint8_t design = 0;
    int shownFootprints = 0;
};

TEST_F(PaneWindow, DesignerMakesAFootprintAndSavesItIntoANewLibrary) {
    ASSERT_TRUE(session.ok());
    TSN_REQUIRE_PYTHON();
    showPane();
    ASSERT_TRUE(editor->isOpen());
    EXPECT_EQ(shownFootprints, 1); // the blank footprint
    const std::string path = (dir.path() / "mine.llb").string();
    answers = {path};
    std::vector<std::string> titles;
    drive([&](wxDialog& d) {
        titles.push_back(std::string(d.GetTitle().utf8_str()));
        if (d.GetTitle() == "Create New Footprint") {
            pressButton(d, wxID_OK); // an empty name is refused, the dialog stays
            EXPECT_TRUE(d.IsModal());
            typeInto(d, idFootprintName, "  soic8");
            win::settle();
            win::saveShot(win::clientShot(d), "create_new_footprint.png");
            pressButton(d, wxID_OK);
        } else if (d.GetTitle() == "Save Footprint As...") {
            pressButton(d, idCreateLibrary);
            win::settle();
            auto* combo = dynamic_cast<wxComboBox*>(d.FindWindow(idLibraryCombo));
            EXPECT_TRUE(combo && std::string(combo->GetValue().utf8_str()) == path);
            win::saveShot(win::clientShot(d), "save_footprint_as.png");
            pressButton(d, wxID_OK);
        }
    });
    pressButton(*editor->window(), idPaneNew);
    win::settle();
    EXPECT_EQ(editor->pane().session().currentFootprint(), "SOIC8");
    pressButton(*editor->window(), idPaneSave); // a new footprint: Save runs Save As
    win::settle();
    EXPECT_EQ(titles, (std::vector<std::string>{"Create New Footprint", "Save Footprint As..."}));
    EXPECT_EQ(boxes, std::vector<std::string>{"A footprint name must be entered."});
    EXPECT_EQ(chooserTitles, std::vector<std::string>{"Create New Library *.llb"});

    // The pane shows the new library and its footprint, selected.
    auto* libraries = dynamic_cast<wxListBox*>(editor->window()->FindWindow(idPaneLibraries));
    auto* footprints = dynamic_cast<wxListBox*>(editor->window()->FindWindow(idPaneFootprints));
    ASSERT_TRUE(libraries && footprints);
    ASSERT_EQ(libraries->GetCount(), 1u);
    EXPECT_EQ(libraries->GetString(0), "mine");
    EXPECT_TRUE(libraries->IsSelected(0));
    ASSERT_EQ(footprints->GetCount(), 1u);
    EXPECT_EQ(footprints->GetString(0), "SOIC8");
    EXPECT_EQ(footprints->GetSelection(), 0);
    EXPECT_EQ(editor->pane().selectedLibraries(), std::vector<int>{0});
    EXPECT_EQ(editor->pane().selectedFootprint(), 0);
    EXPECT_TRUE(editor->window()->FindWindow(idPaneRemove)->IsEnabled());
    EXPECT_TRUE(editor->window()->FindWindow(idPaneRemoveFootprint)->IsEnabled());
    frame->Refresh();
    win::settle();
    win::saveShot(win::clientShot(*frame), "footprint_library_pane.png");

    const fptest::FileContents file = fptest::readRecordFile(path);
    ASSERT_EQ(file.footprints.size(), 1u);
    EXPECT_EQ(file.footprints[0].name, "SOIC8");
    ASSERT_EQ(file.footprints[0].pads.size(), 1u);
    EXPECT_EQ(file.footprints[0].pads[0].name, "1");

    // Search from the pane: a pattern over the configured libraries finds SOIC8, which is loaded
    // (its library is bound already, which the pane says).
    editor->pane().session().setCurrentFootprint("");
    std::vector<std::string> found;
    drive([&](wxDialog& d) {
        if (d.GetTitle() != "Search Footprint")
            return;
        auto* byName = dynamic_cast<wxCheckBox*>(d.FindWindow(idSearchName));
        ASSERT_NE(byName, nullptr);
        byName->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, idSearchName);
        ticked.SetEventObject(byName);
        ticked.SetInt(1);
        byName->ProcessWindowEvent(ticked);
        typeInto(d, idSearchNameText, "soic*");
        pressButton(d, idSearchRun);
        win::settle();
        if (auto* results = dynamic_cast<wxListBox*>(d.FindWindow(idSearchFootprints)))
            for (unsigned i = 0; i < results->GetCount(); ++i)
                found.emplace_back(results->GetString(i).utf8_str());
        win::saveShot(win::clientShot(d), "pane_search.png");
        pressButton(d, wxID_OK);
    });
    pressButton(*editor->window(), idPaneSearch);
    win::settle();
    EXPECT_EQ(found, std::vector<std::string>{"SOIC8"});
    EXPECT_EQ(editor->pane().session().currentFootprint(), "SOIC8");
    EXPECT_EQ(boxes.back(), "Library '" + path + "' is already bound to session.");
    boxes.clear();

    // Leaving the footprint layout: nothing changed, nothing asked; the design is back.
    editor->layoutShown(false);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetActiveDatabase(), design);
    EXPECT_FALSE(editor->window()->FindWindow(idPaneNew)->IsEnabled());
}

TEST_F(PaneWindow, OldLibraryIsSavedUnderANewNameFromTheConversionWarning) {
    ASSERT_TRUE(session.ok());
    TSN_REQUIRE_PYTHON();
    showPane();
    const std::string old = (dir.path() / "legacy.lib").string();
    const std::string converted = (dir.path() / "legacy.llb").string();
    answers = {old};
    drive([&](wxDialog& d) {
        if (d.GetTitle() == "Save Footprint As...") {
            pressButton(d, idCreateLibrary);
            pressButton(d, wxID_OK);
        }
    });
    editor->pane().session().setCurrentFootprint("DIP8");
    editor->pane().session().newFootprint("DIP8", false, true);
    ASSERT_TRUE(editor->pane().save());
    fptest::makeOldFormatLibrary(old);
    const std::string oldBytes = tsn::test::readFile(old);

    answers = {converted};
    bool looked = false;
    drive([&](wxDialog& d) {
        if (d.GetTitle() != "Library Conversion Warning")
            return;
        win::saveShot(win::clientShot(d), "library_conversion_warning.png");
        looked = true;
        pressButton(d, idSaveConverted);
    });
    pressButton(*editor->window(), idPaneSave);
    win::settle();
    EXPECT_TRUE(looked);
    EXPECT_EQ(chooserTitles.back(), "Create New Library " + converted);
    EXPECT_EQ(tsn::test::readFile(old), oldBytes);
    const fptest::FileContents file = fptest::readRecordFile(converted);
    EXPECT_TRUE(std::any_of(file.footprints.begin(), file.footprints.end(),
                            [](const fptest::FileFootprint& f) { return f.name == "DIP8"; }));
    auto* libraries = dynamic_cast<wxListBox*>(editor->window()->FindWindow(idPaneLibraries));
    ASSERT_TRUE(libraries && libraries->GetCount() == 2u);
    EXPECT_EQ(libraries->GetString(0), "legacy"); // the converted copy, bound first
    EXPECT_EQ(editor->pane().session().libraries().front(), converted);
}

} // namespace
} // namespace pcb::fp::wxui
