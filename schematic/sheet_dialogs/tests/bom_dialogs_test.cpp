// The Bill of Materials Report on a copy of the preamp example: its lines from the netlist
// written for it, the set-up's columns taken up at once, Save As through the atomic writer, and
// the packaging question.
#include "capture/sheet_dialogs/bom_dialogs.h"

#include "capture/bom/bom_report.h"
#include "capture/cfg_keys.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/temp_file.h"
#include <tsn_test/support.h>

#include "example_design.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

struct bomScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    std::vector<std::string> boxes;
    platform::MbResult answer = platform::MbResult::Yes;
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return answer;
    });
    std::string attrs = cfg::BOMATTRS.c_str(), output = cfg::BOMOUTPUTTYPE.c_str(), cdf = cfg::COMPDESCFILE.c_str();
    ~bomScope() {
        setDialogHost(old);
        platform::setMessageBoxSink(sinkWas);
        cfg::BOMATTRS.set(attrs.c_str());
        cfg::BOMOUTPUTTYPE.set(output.c_str());
        cfg::COMPDESCFILE.set(cdf.c_str());
    }
};

TEST(BomReport, LinesFromTheDesignAndTheSetupTakenUpAtOnce) {
    tsn::test::TempDir dir{"capture-bom-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    bomScope scope;
    cfg::BOMATTRS.set("@VALUE");
    cfg::BOMOUTPUTTYPE.set("Text");
    std::vector<std::string> rows, rowsAfterSetup;
    bool databaseChecked = false;
    scope.host.push([&](dialog& d) {
        rows = d.controls().at(bomid::grid).items;
        EXPECT_FALSE(d.isItemEnabled(bomid::print));
        // Setup: the values as stored, "Database" chosen, the columns changed.
        scope.host.push([&](dialog& s) {
            EXPECT_EQ(s.getItemText(bomid::format), "@VALUE");
            EXPECT_EQ(s.isButtonChecked(bomid::text), 1);
            s.setItemText(bomid::format, "Val=@VALUE");
            s.command(bomid::database);
            s.checkButton(bomid::database, 1);
            s.checkButton(bomid::text, 0);
            s.command(dlgid::ok);
        });
        d.command(bomid::setup);
        rowsAfterSetup = d.controls().at(bomid::grid).items;
        d.command(dlgid::cancel);
    });
    CBOMReportDlg dlg(preamp.root);
    dlg.run();
    EXPECT_EQ(scope.boxes, std::vector<std::string>{"Warning:  the schematic has not been packaged.  Continue?"});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].rfind("1\t", 0), 0u) << "lines are numbered from 1";
    size_t parts = 0;
    for (const std::string& r : rows) {
        const size_t count = std::stoul(r.substr(r.find('\t') + 1));
        parts += count;
    }
    EXPECT_EQ(parts, 9u) << ::testing::PrintToString(rows); // R1-R6, C1, C2, U1
    ASSERT_EQ(rowsAfterSetup.size(), rows.size());
    EXPECT_NE(rowsAfterSetup[0].find("Val="), std::string::npos) << rowsAfterSetup[0];
    EXPECT_EQ(std::string(cfg::BOMOUTPUTTYPE.c_str()), "DATABASE");
    EXPECT_EQ(std::string(cfg::BOMATTRS.c_str()), "Val=@VALUE");
    (void)databaseChecked;

    // Save As writes the form the setting names: the database lines, one per reference.
    const std::string saved = (dir.path() / "bom.csv").string();
    dlg.chooseFile = [&] { return saved; };
    ASSERT_NE(dlg.report(), nullptr);
    dlg.command(bomid::saveAs);
    const std::string text = tsn::test::readFile(saved);
    EXPECT_NE(text.find(",R1,"), std::string::npos) << text;
}

// Print writes the report in the set-up's form to a PDF, read back by pdftotext; a PDF that
// cannot be written is reported and leaves nothing behind.
TEST(BomReport, PrintWritesTheReportToAPdf) {
    TSN_REQUIRE_TOOL("pdftotext");
    tsn::test::TempDir dir{"capture-bom-print-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    bomScope scope;
    cfg::BOMATTRS.set("@VALUE");
    cfg::BOMOUTPUTTYPE.set("Text");
    const std::string pdf = (dir.path() / "bom.pdf").string();
    const std::string unwritable = (dir.path() / "no such folder" / "bom.pdf").string();
    CBOMReportDlg dlg(preamp.root);
    std::vector<std::string> chosen = {pdf, unwritable, ""};
    dlg.choosePrintFile = [&] {
        std::string next = chosen.front();
        chosen.erase(chosen.begin());
        return next;
    };
    bool enabled = false;
    scope.host.push([&](dialog& d) {
        enabled = d.isItemEnabled(bomid::print);
        d.command(bomid::print);
        d.command(bomid::print);
        d.command(bomid::print); // cancelled at the file chooser: nothing happens
        d.command(dlgid::cancel);
    });
    dlg.run();
    EXPECT_TRUE(enabled);
    const auto r = tsn::test::runTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Bill of Materials Report"), std::string::npos) << "the print's title\n" << r.output;
    EXPECT_NE(r.output.find(platform::toNativePath(preamp.root->filePath).string()),
              std::string::npos)
        << "the schematic's path as this system writes it\n"
        << r.output;
    for (const char* ref : {"R1", "R6", "C2", "U1"})
        EXPECT_NE(r.output.find(ref), std::string::npos) << ref << " missing from\n" << r.output;
    ASSERT_EQ(scope.boxes.size(), 2u) << ::testing::PrintToString(scope.boxes);
    EXPECT_EQ(scope.boxes[1].rfind("The bill of materials could not be printed: ", 0), 0u) << scope.boxes[1];
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    for (const auto& e : std::filesystem::directory_iterator(platform::tempDirectory()))
        EXPECT_NE(e.path().filename().string().rfind("nimb-bom-", 0), 0u) << e.path() << " left behind";
}

TEST(BomReport, DecliningThePackagingQuestionShowsNoReport) {
    tsn::test::TempDir dir{"capture-bom-no-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    bomScope scope;
    scope.answer = platform::MbResult::No;
    CBOMReportDlg dlg(preamp.root);
    EXPECT_EQ(dlg.run(), dlgid::cancel);
    EXPECT_EQ(dlg.report(), nullptr) << "no netlist was written or read";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "preamp.tmp"));
}

} // namespace
} // namespace capture
