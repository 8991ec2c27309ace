// The back-annotation dialogs as windows under Xvfb: the widgets show what the dialog put in its
// store, input through the widgets reaches the dialog, and each window is photographed into the
// test artefacts.
#include "capture/dialogs/choice_list.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/eco/eco_dialogs.h"
#include "capture/zfile.h"
#include "eco_test_support.h"
#include "tsn_test/support.h"
#include "window_shots.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Gives null both when no window has this id and when it is of another class, so callers check the
// result before using it.
template <class W> W* widget(wxDialog& window, int id) {
    return dynamic_cast<W*>(window.FindWindow(id));
}

// Without its button the step could never end the dialog, so the window is closed: the test then
// fails instead of waiting in the modal loop.
void press(wxDialog& window, int id) {
    auto* button = widget<wxButton>(window, id);
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        window.Close();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // The event is handled before this call returns, so a caller can press, change a field and
    // press again in sequence.
    button->GetEventHandler()->ProcessEvent(click);
}

// What the user's click in a list box sends.
void clickList(wxWindow& list) {
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(event);
}

// Runs the step once the dialog's window is shown modally.
void whenShown(dialog& dlg, std::function<void(wxDialog&)> step) {
    // Must be called before run(), which blocks: the step waits in the event queue and puts itself
    // back until the window is modal. The dialog is held by reference and has to outlive the step,
    // while the step itself is copied.
    wxTheApp->CallAfter([&dlg, step] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window || !window->IsModal())
            return whenShown(dlg, step);
        step(*window);
    });
}

// A missing widget gives an empty list, so a comparison with the expected rows fails instead of
// crashing.
std::vector<std::string> itemsOf(const wxControlWithItems* w) {
    std::vector<std::string> out;
    for (unsigned i = 0; w && i < w->GetCount(); ++i)
        out.push_back(w->GetString(i).utf8_string());
    return out;
}

// The rows of a list of multiple choice, as it draws them.
std::vector<std::string> itemsOf(const wxui::ChoiceList* w) {
    std::vector<std::string> out;
    for (size_t i = 0; w && i < w->GetItemCount(); ++i)
        out.push_back(w->rowText(i));
    return out;
}

class EcoDialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        installWxDialogs();
        wxInitAllImageHandlers(); // the photographs are PNG files
        // Message boxes are recorded and answered at once, since nobody is there to close them.
        // The tests read the texts from boxes.
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be replaced before the fixture is
        // destroyed.
        platform::setMessageBoxSink(oldSink);
        removeWxDialogs();
    }
    void shoot(wxDialog& window, const char* name) {
        // Pending drawing has to finish first, or the picture could show a half-painted window.
        test::letWindowsSettle();
        test::photographClient(window, tsn::test::artefactDir() / name);
    }
    platform::ui::ToolkitSession session;
    platform::MessageBoxSink oldSink;
    std::vector<std::string> boxes;
    tsn::test::TempDir dir{"capture-eco-windows-"};
};

TEST_F(EcoDialogWindows, BackAnnotateShowsTheProposalAndTakesTheTypedFile) {
    const auto changes = dir.path() / "board.eco";
    tsn::test::writeFile(changes, "*RENPART* R1 R7\n");
    backAnnotateRequest request;
    request.format = "TORVY";
    // PCAD has no file extension and is not offered in the list of formats; the other two appear
    // in alphabetical order.
    request.translators = {{"TORVY", ".swp"}, {"PADS", ".eco"}, {"PCAD", ""}};
    mgrBkAnn dlg(request);
    dlg.schematicPath = (dir.path() / "amp.sch").string();
    // Set only after the checks in the step have run. A step that gives up early for lack of a
    // widget leaves it false, and the test fails.
    bool looked = false;
    whenShown(dlg, [&](wxDialog& shown) {
        wxDialog* window = &shown;
        auto* path = widget<wxTextCtrl>(*window, ecodlg::pathEdit);
        auto* formats = widget<wxComboBox>(*window, ecodlg::formatCombo);
        if (!path || !formats) {
            window->Close();
            return;
        }
        EXPECT_EQ(window->GetTitle(), "Back Annotate");
        // The proposed path is the schematic's with the extension of the chosen format: amp.sch
        // and .swp for TORVY give amp.swp.
        EXPECT_EQ(path->GetValue().utf8_string(), (dir.path() / "amp.swp").string());
        EXPECT_EQ(itemsOf(formats), (std::vector<std::string>{"PADS", "TORVY"}));
        EXPECT_EQ(formats->GetValue(), "TORVY");
        shoot(*window, "eco_back_annotate.png");
        looked = true;
        // A file that is not there: the box, the window stays; then the file that is.
        wxTheApp->CallAfter([&, window, path] {
            // Nothing has written amp.swp, so this first OK brings up the one box expected below
            // and leaves the dialog open for the second try.
            press(*window, dlgid::ok);
            path->SetValue(changes.string());
            press(*window, dlgid::ok);
        });
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(looked);
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not open ECO file"});
    EXPECT_EQ(dlg.request.path, changes.string());
    EXPECT_NE(dlg.takeFile(), nullptr);
}

TEST_F(EcoDialogWindows, ThePreviewListsTheGroupsAndReturnsTheDeselection) {
    auto r =
        ecotest::readEcoText(dir, "*Ferrisol backwardECO\n\n*ECOgroupheader 5\n0\n*addcomp 5\nR RC05 R9\n"
                                  "*refrename 5\nR1 R2\n*delcomp 5\nU3\n*addnet 5\nN1\n");
    ASSERT_EQ(r.result, 0);
    // The set is prepared before the preview list is built on it. The reader in r must live as
    // long as the list and the dialog, which work on its objects.
    r.reader->prepare();
    ecoPreviewList list(*r.reader);
    mgrECOLst dlg(list, ecodlg::previewTitle, 0, 0, 0);
    bool looked = false;
    whenShown(dlg, [&](wxDialog& shown) {
        wxDialog* window = &shown;
        auto* additions = widget<wxui::ChoiceList>(*window, ecodlg::additionList);
        if (!additions) {
            window->Close();
            return;
        }
        EXPECT_EQ(window->GetTitle(), "Back Annotate Preview");
        EXPECT_EQ(itemsOf(widget<wxui::ChoiceList>(*window, ecodlg::deletionList)),
                  std::vector<std::string>{"Delete component with ref U3."});
        // Components and nets share the list of additions, in the order of the file. The rows
        // start out selected, so leaving a change out takes a deliberate click.
        EXPECT_EQ(itemsOf(additions), (std::vector<std::string>{
                                          "Add component R in a RC05 package and ref R9.", "Add a net N1."}));
        EXPECT_TRUE(additions->IsSelected(0));
        EXPECT_TRUE(additions->IsSelected(1));
        shoot(*window, "eco_preview.png");
        looked = true;
        wxTheApp->CallAfter([window, additions] {
            // The selection is changed by code, so the event a click would send is sent by hand
            // before OK is pressed.
            additions->Select(1, false);
            clickList(*additions);
            press(*window, dlgid::ok);
        });
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(looked);
    EXPECT_EQ(dlg.choice(), ecoPreviewList::apply);
    // The deselected change is handed back as an object of the set, which lets the caller tell
    // exactly which one to leave out.
    ASSERT_EQ(list.unselectedObjects().size(), 1u);
    EXPECT_EQ(ecotest::describe(*list.unselectedObjects()[0]), "Add a net N1.");
}

TEST_F(EcoDialogWindows, TranslatorsShowsTheViewAndAppliesTheTypedOne) {
    std::vector<translatorView> views = {{"PSPICE", "SPICE"}, {"LAYOUT", "PCB"}};
    // The dialog gets a pointer to the vector, so an applied view shows up in views itself and the
    // vector must outlive the dialog.
    mgrTranslators dlg(&views);
    bool looked = false;
    whenShown(dlg, [&](wxDialog& shown) {
        wxDialog* window = &shown;
        auto* view = widget<wxTextCtrl>(*window, ecodlg::viewEdit);
        auto* names = widget<wxComboBox>(*window, ecodlg::translatorCombo);
        if (!view || !names) {
            window->Close();
            return;
        }
        EXPECT_EQ(window->GetTitle(), "Translators");
        EXPECT_EQ(itemsOf(names), (std::vector<std::string>{"PSPICE", "LAYOUT"}));
        // The first translator is the one shown at the start, so the typed view belongs to PSPICE
        // and is looked for in views[0].
        EXPECT_EQ(view->GetValue(), "SPICE");
        shoot(*window, "eco_translators.png");
        looked = true;
        wxTheApp->CallAfter([window, view] {
            view->SetValue("NETLIST");
            // Apply comes before OK, so the typed view is taken over while the window is still
            // open.
            press(*window, ecodlg::apply);
            press(*window, dlgid::ok);
        });
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(looked);
    EXPECT_EQ(views[0].view, "NETLIST");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace capture
