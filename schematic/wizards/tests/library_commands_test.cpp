// The Tools menu's library commands driven as a designer would: choosers answered in turn,
// the findings dialog or the success message, a read-only target refused with the file kept,
// and the package wizard on a symbol of the bundled library.
#include "capture/dialogs/file_choosers.h"
#include "capture/pkgdef.h"
#include "capture/wizards/library_commands.h"
#include "capture/zpath.h"
#include "wizard_session.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace capture {
namespace {

namespace fs = std::filesystem;
using wiztest::session;

// Answers the file choosers in turn and keeps what they were asked.
struct choosers {
    std::vector<std::optional<std::string>> answers;
    std::vector<fileChooserRequest> asked;
    fileChooser old = setFileChooser([this](const fileChooserRequest& r) {
        asked.push_back(r);
        std::optional<std::string> a;
        if (!answers.empty()) {
            a = answers.front();
            answers.erase(answers.begin());
        }
        return a;
    });
    ~choosers() { setFileChooser(old); }
};

struct infoBoxes {
    std::vector<std::string> texts;
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~infoBoxes() { platform::setMessageBoxSink(old); }
};

fs::path sample(const char* file) {
    return tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / file;
}

TEST(LibraryCommands, RepairIndexShowsFindingsOrSuccessAndRefusesAReadOnlyTarget) {
    session s;
    infoBoxes boxes;
    tsn::test::TempDir dir;
    std::string damaged = tsn::test::readFile(sample("sample.slb"));
    const size_t entry = damaged.find("symloc C ");
    damaged.replace(entry, damaged.find('\n', entry) - entry, "symloc C 9 9");
    // A derived symbol placed before its base.
    damaged += "*symbol RX b ako ZBASE\nd derived\n*symbol ZBASE b\nd base\n";
    tsn::test::writeFile(dir / "lib.slb", damaged);

    choosers c;
    c.answers = {(dir / "lib.slb").string(), (dir / "fixed").string()};
    std::vector<std::string> shownLines;
    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.title(), "Indexing Tool Errors");
        for (int i = 0; i < d.listCount(CIndexToolErrorDlg::errorList); ++i)
            shownLines.push_back(d.listText(CIndexToolErrorDlg::errorList, i));
        d.command(1);
    });
    EXPECT_EQ(runRepairLibraryIndex(), 2);
    ASSERT_EQ(c.asked.size(), 2u);
    EXPECT_EQ(c.asked[0].title, "Select Library File...");
    EXPECT_TRUE(c.asked[0].mustExist);
    EXPECT_TRUE(c.asked[1].overwritePrompt);
    EXPECT_EQ(shownLines, (std::vector<std::string>{"=== " + (dir / "lib.slb").string() + " ===",
                                                    "Symbol RX is located before its base symbol ZBASE"}));
    EXPECT_TRUE(fs::exists(dir / "fixed.slb")) << "the extension of the library's kind";
    EXPECT_EQ(tsn::test::readFile(dir / "lib.slb"), damaged) << "the input stays";

    // A package library repaired over itself while it is read-only: refused, unchanged.
    tsn::test::writeFile(dir / "p.plb", tsn::test::readFile(sample("sample.plb")));
    ASSERT_EQ(::chmod((dir / "p.plb").c_str(), 0444), 0);
    const std::string plb = tsn::test::readFile(dir / "p.plb");
    c.answers = {(dir / "p.plb").string(), (dir / "p.plb").string()};
    shownLines.clear();
    s.host.push([&](dialog& d) {
        for (int i = 0; i < d.listCount(CIndexToolErrorDlg::errorList); ++i)
            shownLines.push_back(d.listText(CIndexToolErrorDlg::errorList, i));
        d.command(1);
    });
    EXPECT_EQ(runRepairLibraryIndex(), 2);
    ASSERT_EQ(shownLines.size(), 2u);
    EXPECT_NE(shownLines[1].find("read-only"), std::string::npos) << shownLines[1];
    EXPECT_EQ(tsn::test::readFile(dir / "p.plb"), plb);

    // A sound library: the success message. Cancelling a chooser says nothing.
    boxes.texts.clear();
    c.answers = {sample("sample.plb").string(), (dir / "copy").string()};
    EXPECT_EQ(runRepairLibraryIndex(), 0);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Index update completed successfully."}));
    EXPECT_TRUE(fs::exists(dir / "copy.plb"));
    c.answers = {std::nullopt};
    EXPECT_EQ(runRepairLibraryIndex(), 0);
    EXPECT_EQ(boxes.texts.size(), 1u);

    // The folder command on a folder without libraries.
    fs::create_directories(dir / "empty");
    c.answers = {(dir / "empty").string()};
    EXPECT_EQ(runRepairLibraryFolder(), 0);
    EXPECT_TRUE(c.asked.back().chooseFolder);
    EXPECT_TRUE(fs::is_directory(dir / "empty" / "Index_Repair"));
    EXPECT_EQ(boxes.texts.back(), "Index update completed successfully.");
}

TEST(LibraryCommands, PackageWizardOnASymbolOfALibrary) {
    session s;
    infoBoxes boxes;
    tsn::test::TempDir dir;
    fs::copy(sample("sample.slb"), dir / "parts.slb");
    choosers c;
    c.answers = {(dir / "parts.slb").string()};
    s.host.push([](dialog& d) { // the symbol
        d.listSetSelected(401, d.selectListString(401, "LM358"), true);
        d.command(401, 1);
        d.command(1);
    });
    s.host.push([](dialog& d) { // set-up: the symbol's name, one gate
        EXPECT_EQ(d.getItemText(301), "LM358");
        d.command(1);
    });
    s.host.push([](dialog& d) {
        d.setItemText(301, "SO8");
        d.command(1);
    });
    s.host.push([](dialog& d) { // the symbol's pins, each given its number
        EXPECT_FALSE(d.isItemVisible(104)) << "pins follow the symbol";
        for (const char* n : {"2", "3", "1", "8", "4"}) {
            d.setItemText(304, n);
            d.command(103);
        }
        d.command(1);
    });
    s.host.push([](dialog& d) { d.command(102); });
    EXPECT_EQ(runPackageWizardCommand(), 0);
    pkglib lib;
    zpath p;
    p.constructFromString((dir / "parts.plb").string());
    ASSERT_EQ(lib.load(p), 0);
    pkgdef* def = nullptr;
    ASSERT_EQ(lib.getPackage("LM358", &def), 0);
    std::string number;
    EXPECT_EQ(def->findPkgPin("SO8", nullptr, "OUT", number, nullptr), 0);
    EXPECT_EQ(number, "1");
    EXPECT_TRUE(def->hasGateType("OPAMP")) << "the symbol's gate type";
}

} // namespace
} // namespace capture
