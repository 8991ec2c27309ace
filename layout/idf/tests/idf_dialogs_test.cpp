// The dialogs' logic through a scripted host: input checks, companion names, the error file.
#include "idf_dialogs.h"
#include "idf_fixture.h"
#include "translator_runtime.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

using namespace idftest;

// Stands in for the dialogs' windows: message boxes and shown files are only recorded, questions
// get fixed answers, and a script plays the user of the import dialog.
class ScriptedIdfHost : public pcb::IdfDialogHost {
public:
    std::vector<std::string> boxes, shown;
    std::optional<std::string> browseAnswer;
    // Must be set before an import dialog runs, because calling an empty std::function throws. Its
    // result is the modal result, which RunIdfImportDialog hands back as 1 in the test.
    std::function<int(pcb::CIdfinDlg&)> importScript;
    int runModal(pcb::CIdfinDlg& d) override { return importScript(d); }
    int runModal(pcb::CIdfoutDlg&) override { return 2; }
    void messageBox(const std::string& text, const std::string&) override { boxes.push_back(text); }
    int confirmOverwrite(const std::string&) override { return 0; }
    std::optional<std::string> browse(const pcb::IdfBrowseRequest&) override { return browseAnswer; }
    bool showFile(const std::string& path) override {
        shown.push_back(path);
        return true;
    }
    void setBusy(bool, const std::string&) override {}
};

class IdfDialogTest : public IdfDesignTest {
protected:
    tsn::test::TempDir dir;
    ScriptedIdfHost host;
};

TEST_F(IdfDialogTest, BrowseFillsCompanionsAndImportWritesTheErrorFile) {
    tsn::test::writeFile(dir / "board.emn",
                         ".HEADER\nboard_file 2.0 x y 1\nb THOU\n.END_HEADER\n.BOARD_OUTLINE\n62\n"
                         "0 0 0 0\n0 100 0 0\n0 100 100 0\n0 0 0 0\n.END_BOARD_OUTLINE\n");
    host.browseAnswer = (dir / "board.emn").string();
    host.importScript = [&](pcb::CIdfinDlg& d) {
        // Nothing is filled in yet; comparing the whole list shows that exactly one box came up.
        d.OnOK();
        EXPECT_EQ(host.boxes, std::vector<std::string>{"No Input File was specified."});
        d.OnBrowse(pcb::IdfInBrowseBoard);
        EXPECT_EQ(d.libraryFile, (dir / "board.emp").string());
        EXPECT_EQ(d.outputFile, (dir / "board.qel").string());
        // The library name was derived from board.emn, but no board.emp exists, so OnOK stops at
        // it. An empty library name is accepted further down.
        d.OnOK();
        EXPECT_EQ(host.boxes.back(), "The input IDF Library file does not exist.\n");
        d.libraryFile.clear();
        EXPECT_TRUE(d.OnOK());
        EXPECT_EQ(d.errorFile, (dir / "board.err").string());
        return 1;
    };
    EXPECT_EQ(pcb::RunIdfImportDialog(host), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    const std::string text = tsn::test::readFile(dir / "board.err");
    // With start position 0, rfind can match only at the very beginning, so a result of 0 means
    // the error file opens with the version line.
    EXPECT_EQ(text.rfind("IdfToQel   Version 16.2.0", 0), 0u) << text;
    EXPECT_NE(text.find("Translate time"), std::string::npos) << text;
}

} // namespace
