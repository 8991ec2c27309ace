#include "archivestub/readme_dialog.h"
#include "archivestub/stub_dialog.h"
#include "platform/ui/toolkit.h"
#include "stub_fixture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <tsn_test/window.h>

using namespace archivestub;
using namespace stub_test;

namespace {

class StubDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ok()) << "this test runs under Xvfb";
        makeZip(dir_ / "release.zip", sampleEntries());
        tsn::test::writeFile(dir_ / "stub", "stub");
    }
    fs::path package(const std::function<void(TSelfExtractorSettings&)>& configure,
                     const std::string& password = {}) {
        return buildPackage(dir_.path(), dir_ / "release.zip", dir_ / "stub", configure, password);
    }
    StubRunParams paramsFor(const fs::path& package) {
        StubRunParams params;
        params.packagePath = package;
        return params;
    }

    // Leaves a picture of the window among the test artefacts, for a person to look at.
    static void savePicture(wxWindow& window, const std::string& name) {
        window.Show();
        tsn::test::window::settle(20);
        tsn::test::window::saveShot(tsn::test::window::grabWindow(window), name);
        window.Hide();
    }

    platform::ui::ToolkitSession session_;
    tsn::test::TempDir dir_;
    TempFolderScope temp_{dir_ / "tmp"};
    RecordingHost host_;
};

} // namespace

TEST_F(StubDialog, OpensWithThePackagesSettings) {
    fs::path p = package([&](TSelfExtractorSettings& s) {
        s.defaultFolder = (dir_ / "target").string();
        s.overwrite = 0;
        s.fileCount = 3;
    });
    StubRunParams params = paramsFor(p);
    ArchiveStubDialog dialog(params, host_);
    EXPECT_EQ(dialog.GetTitle(), "Glenmarra Release Package");
    EXPECT_EQ(std::string(dialog.folderField()->GetValue().utf8_str()), (dir_ / "target").string());
    EXPECT_FALSE(dialog.overwriteBox()->GetValue());
    EXPECT_EQ(dialog.progressBar()->GetRange(), 5);
    EXPECT_FALSE(dialog.passwordField()->IsShown()) << "a plain package asks for no password";
    EXPECT_TRUE(dialog.FindWindow(ArchiveStubDialog::kBrowseId));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&Unpack");
    savePicture(dialog, "archivestub_dialog.png");
}

TEST_F(StubDialog, AProtectedPackageNeedsItsPassword) {
    fs::path p =
        package([&](TSelfExtractorSettings& s) { s.defaultFolder = (dir_ / "target").string(); }, "pw 1");
    StubRunParams params = paramsFor(p);
    ArchiveStubDialog dialog(params, host_);
    EXPECT_TRUE(dialog.passwordField()->IsShown());
    savePicture(dialog, "archivestub_dialog_password.png");
    MessageBoxes boxes;
    EXPECT_FALSE(dialog.unpack()) << "the dialog stays open";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "You have to enter password.");
    EXPECT_EQ(boxes.shown[0].caption, "Enter Password please");
    EXPECT_FALSE(fs::exists(dir_ / "target/readme.txt"));

    dialog.passwordField()->SetValue("pw 1");
    EXPECT_TRUE(dialog.unpack());
    EXPECT_EQ(dialog.exitStatus(), 0);
    EXPECT_EQ(tsn::test::readFile(dir_ / "target/readme.txt"), "Thank you for installing.\n");
}

TEST_F(StubDialog, AFolderThatCannotBeMadeAsksForAnother) {
    tsn::test::writeFile(dir_ / "blocker", "a file, not a folder");
    fs::path p = package([&](TSelfExtractorSettings& s) {
        s.defaultFolder = (dir_ / "blocker/sub").string();
        s.fileCount = 3;
        s.readMe = "readme.txt";
    });
    StubRunParams params = paramsFor(p);
    ArchiveStubDialog dialog(params, host_);
    host_.progress = 0;
    MessageBoxes boxes(platform::MbResult::Cancel);
    EXPECT_FALSE(dialog.unpack()) << "Cancel keeps the dialog open";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Specified folder does not exist. Please, select some other folder.");
    EXPECT_EQ(boxes.shown[0].caption, "Folder does not exist:");

    boxes.answer(platform::MbResult::Ok);
    dialog.chooseFolder = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_FALSE(dialog.unpack()) << "nothing chosen in the browser";

    std::string chosenTitle;
    dialog.chooseFolder = [&](const std::string& title) -> std::optional<std::string> {
        chosenTitle = title;
        return (dir_ / "chosen").string();
    };
    fs::create_directories(dir_ / "chosen");
    EXPECT_TRUE(dialog.unpack());
    EXPECT_EQ(chosenTitle, "Choose a folder to decrypt in:");
    EXPECT_EQ(tsn::test::readFile(dir_ / "chosen/lib/data.bin"), std::string(3000, 'd'));
    EXPECT_EQ(params.destFolder, (dir_ / "chosen").string());
    EXPECT_EQ(host_.readMes, std::vector<std::string>{"Thank you for installing.\n"});
}

TEST_F(StubDialog, ProgressAdvancesTwoStepsPerFile) {
    fs::path p = package([&](TSelfExtractorSettings& s) {
        s.defaultFolder = (dir_ / "target").string();
        s.fileCount = 3;
    });
    StubRunParams params = paramsFor(p);
    ArchiveStubDialog dialog(params, host_);
    dialog.advanceProgress(2);
    dialog.advanceProgress(2);
    EXPECT_EQ(dialog.progressBar()->GetValue(), 4);
    dialog.advanceProgress(9);
    EXPECT_EQ(dialog.progressBar()->GetValue(), 5) << "never beyond the range";
}

TEST_F(StubDialog, ReadMeShowsTheTextReadOnly) {
    ReadMeDialog dialog(nullptr, "Line one\r\nCaf\xe9 line two");
    wxTextCtrl* text = dialog.textField();
    EXPECT_EQ(text->GetId(), ReadMeDialog::kTextId);
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_FALSE(text->IsEditable());
    EXPECT_NE(text->GetValue().Find(wxString::FromUTF8("Caf\xc3\xa9")), wxNOT_FOUND)
        << "code-page bytes become the right characters";
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&OK");
}
