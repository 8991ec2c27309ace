// The IDF dialogs in real windows under Xvfb: fields typed into the controls reach the run,
// the buttons close the dialog, and the run's error file is shown; the export's Browse takes
// the name of a board file that does not exist yet, typed into the toolkit's chooser.
#include "idf_dialogs_wx.h"
#include "translator_runtime.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/obstacles.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"
#include "tsn_test/window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace {

// Overrides only showFile, so dialogs, message boxes and choosers stay real while the error file
// is recorded instead of being opened in another program.
class RecordingWxHost : public pcb::wxui::WxIdfDialogHost {
public:
    std::vector<std::string> shown;
    bool showFile(const std::string& path) override {
        shown.push_back(path);
        return true;
    }
};

// Sends the click as an event from the button itself. Command events travel up to the parent,
// which is how it reaches the handler bound on the dialog. A failed ASSERT leaves only this
// helper, not the calling test.
void press(wxDialog& d, int id) {
    auto* button = dynamic_cast<wxButton*>(d.FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    // The event carries the id explicitly, because the dialog's handler chooses its action by
    // GetId.
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void type(wxDialog& d, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(wxString::FromUTF8(text));
}

class IdfDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is initialised once, so DllInit runs a single time per process,
        // while the database is created and deleted for every test.
        static bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "layout_idf_wx_tests") == 1;
        ASSERT_TRUE(bound);
        CreateDatabase("IDFWX");
        DbInit();
    }
    void TearDown() override { DeleteNamedDatabase("IDFWX"); }
    // Members are constructed in this order and destroyed in reverse, so the toolkit session
    // exists before the host and outlives it.
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"idf-wx-"};
    RecordingWxHost host;
};

TEST_F(IdfDialogWindow, ImportTakesTheTypedFileAndClosesWithOk) {
    ASSERT_TRUE(session.ok());
    // A small board file in THOU whose one section is a via keepout: a closed outline that returns
    // to its starting point 0 0. It should add exactly one obstacle.
    tsn::test::writeFile(dir / "b.emn", ".HEADER\nboard_file 2.0 x y 1\nb THOU\n.END_HEADER\n.VIA_KEEPOUT\nALL\n"
                                        "0 0 0 0\n0 100 0 0\n0 100 100 0\n0 0 0 0\n.END_VIA_KEEPOUT\n");
    // The callback has to be set before the dialog is started, since runModal checks it before
    // ShowModal. It must also press a closing button, or the modal loop would go on waiting.
    host.whileShown = [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "IDF to QEL");
        EXPECT_EQ(dynamic_cast<wxButton*>(d.FindWindow(wxID_OK))->GetLabel(), "Import");
        EXPECT_EQ(dynamic_cast<wxCheckBox*>(d.FindWindow(19909))->GetLabel(),
                  "Preserve existing board outlines and voids");
        type(d, 19912, (dir / "b.emn").string());
        press(d, wxID_OK);
    };
    // The count is taken before the run and compared as a difference, so the test does not depend
    // on what a new database already holds.
    DbRec before{};
    DbGet(&before);
    EXPECT_EQ(pcb::RunIdfImportDialog(host), 1);
    DbRec after{};
    DbGet(&after);
    EXPECT_EQ(after.obsCount, before.obsCount + 1) << pcb::TrMessageBuffer();
    // The size is asserted, not just expected, because the next line indexes the first entry. The
    // error file is named after the board file: b.emn gives b.err.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], (dir / "b.err").string());
}

TEST_F(IdfDialogWindow, ExportWritesThePairNamedInTheFields) {
    ASSERT_TRUE(session.ok());
    host.whileShown = [&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Export IDF file...");
        type(d, 19964, (dir / "out.emn").string());
        type(d, 19967, (dir / "out.emp").string());
        // 62 has to pass the number check, or the OK press would leave the dialog open; the height
        // keeps the value the logic supplied.
        type(d, 19956, "62");
        press(d, wxID_OK);
    };
    EXPECT_EQ(pcb::RunIdfExportDialog(host), 1);
    EXPECT_NE(tsn::test::readFile(dir / "out.emn").find(".HEADER"), std::string::npos) << pcb::TrMessageBuffer();
    EXPECT_NE(tsn::test::readFile(dir / "out.emp").find("LIBRARY_FILE"), std::string::npos);
}

TEST_F(IdfDialogWindow, ExportBrowseTakesABoardFileThatDoesNotExistYet) {
    ASSERT_TRUE(session.ok());
    namespace win = tsn::test::window;
    // Results are copied into locals outside the callback, because the dialog and its controls are
    // gone by the time the checks run.
    std::string field, title, heightLabel;
    host.whileShown = [&](wxDialog& d) {
        // Repeats the offset that labelId adds, as that function is local to the dialogs' source
        // file; the two must change together.
        if (auto* label = dynamic_cast<wxStaticText*>(d.FindWindow(19957 + 10000)))
            heightLabel = label->GetLabel().utf8_string();
        // Set up ahead of the click, because the chooser it has to answer is modal and opens while
        // the click is being handled.
        win::DialogAnswer chooser([&](wxDialog& c) {
            if (auto* files = dynamic_cast<wxFileDialog*>(&c)) {
                title = files->GetMessage().utf8_string();
                // Moves the chooser to the temporary directory, so that a bare typed name resolves
                // there and not in the current directory.
                files->SetDirectory(wxString::FromUTF8(dir.path().string()));
            }
            win::settle(10);
            // A new name typed without its extension, and Enter: the chosen type gives ".emn".
            win::pressKey('a', wxMOD_CONTROL);
            win::typeText("fresh");
            win::settle(5);
            win::pressKey(WXK_RETURN);
            // Waits for the chooser to leave its modal state, with ten seconds as the limit so
            // that a refused name cannot hang the test.
            win::settleUntil([&] { return !c.IsModal(); }, std::chrono::seconds(10));
        });
        wxWindow* browse = d.FindWindow(pcb::IdfOutBrowseBoard);
        if (browse)
            win::clickAt(*browse, {browse->GetClientSize().x / 2, browse->GetClientSize().y / 2});
        chooser.waitUntilAnswered();
        win::settle(5);
        field = dynamic_cast<wxTextCtrl*>(d.FindWindow(19964))->GetValue().utf8_string();
        // The dialog is closed before the checks, so that a failure leaves nothing open.
        press(d, wxID_CANCEL);
    };
    // The dialog ends by Cancel, hence 2; the browsed name is judged from the field's text, not
    // from an exported file.
    EXPECT_EQ(pcb::RunIdfExportDialog(host), 2);
    EXPECT_EQ(title, "Output IDF Board File");
    EXPECT_EQ(field, (dir / "fresh.emn").string()) << "the chooser refused a name that does not exist yet";
    EXPECT_EQ(heightLabel, "Default Component Height");
}

TEST_F(IdfDialogWindow, CancelClosesWithoutARun) {
    ASSERT_TRUE(session.ok());
    // No file is typed and no OK is pressed, so the empty list below shows that no error file was
    // presented.
    host.whileShown = [&](wxDialog& d) { press(d, wxID_CANCEL); };
    EXPECT_EQ(pcb::RunIdfImportDialog(host), 2);
    EXPECT_TRUE(host.shown.empty());
}

} // namespace
