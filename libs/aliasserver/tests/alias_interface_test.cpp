// The interface's contract as a caller meets it: the library loaded at program start, objects
// made by createAliasInterface and deleted through IAlias.

#include "alias_test_support.h"
#include "aliasserver/result_codes.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

namespace aliasserver::testing {
namespace {

// An object counts as open from the moment its file was opened until closeFile, whatever the
// reading then returned. A caller must therefore close after a failed read as well, before it uses
// the object again.
TEST(AliasServerInterface, OpenFileRefusesASecondOpenUntilClosed) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "a.als").string();
    AliasPtr alias = makeAlias();
    ASSERT_TRUE(alias);
    ASSERT_EQ(alias->openFile(path.c_str(), "w"), kNoError);
    EXPECT_EQ(alias->openFile(path.c_str(), "w"), kCloseFileFirst);
    EXPECT_EQ(alias->closeFile(1), kNoError);

    // A completed read still counts as open.
    ASSERT_EQ(alias->openFile(path.c_str(), "r"), kNoError);
    EXPECT_EQ(alias->openFile(path.c_str(), "r"), kCloseFileFirst);
    EXPECT_EQ(alias->closeFile(1), kNoError);
    EXPECT_EQ(alias->openFile(path.c_str(), "r"), kNoError);
    EXPECT_EQ(alias->closeFile(1), kNoError);

    // So does a read that failed on a bad line.
    const std::string bad = (dir / "bad.als").string();
    // Pin A has no "=" and no node, so the file opens but its first line is refused.
    tsn::test::writeFile(bad, "X1 U1(A)\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(alias->openFile(bad.c_str(), "r"), kInvalidLine);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(alias->openFile(path.c_str(), "r"), kCloseFileFirst);
    EXPECT_EQ(alias->closeFile(1), kNoError);
    EXPECT_EQ(alias->openFile(path.c_str(), "r"), kNoError);
}

TEST(AliasServerInterface, OnlyModeRReads) {
    tsn::test::TempDir dir("aliasserver-test-");
    for (const char* mode : {"w", "wt", "a"}) {
        // Each mode gets its own new file. With a shared one, "a" would add to the text left by
        // the mode before it and the comparison would fail.
        const std::string path = (dir / (std::string("m_") + mode + ".als")).string();
        AliasPtr alias = makeAlias();
        ASSERT_EQ(alias->openFile(path.c_str(), mode), kNoError) << mode;
        EXPECT_EQ(alias->closeFile(1), kNoError);
        EXPECT_EQ(tsn::test::readFile(path), ".ALIASES\n.ENDALIASES\n") << mode;
    }
    // "q" begins with none of "r", "w" and "a", so it is refused as a mode and gives the same code
    // as a file that cannot be opened.
    EXPECT_EQ(makeAlias()->openFile((dir / "q.als").string().c_str(), "q"), kCannotOpenFile);
    EXPECT_EQ(makeAlias()->openFile((dir / "missing.als").string().c_str(), "r"), kCannotOpenFile);
    EXPECT_EQ(makeAlias()->openFile((dir / "no/such/folder.als").string().c_str(), "w"), kCannotOpenFile);
    // A failed open leaves the object free to open another file.
    AliasPtr alias = makeAlias();
    // A failed open differs from a failed read: no file was opened, so no closeFile is needed
    // before the next attempt.
    EXPECT_EQ(alias->openFile((dir / "missing.als").string().c_str(), "r"), kCannotOpenFile);
    EXPECT_EQ(alias->openFile((dir / "later.als").string().c_str(), "w"), kNoError);
}

TEST(AliasServerInterface, StoredPathsAreFoundIgnoringCaseAndSeparators) {
    tsn::test::TempDir dir("aliasserver-test-");
    std::filesystem::create_directory(dir.path() / "Sim");
    tsn::test::writeFile((dir.path() / "Sim" / "Top.als").string(), "X1 U1(A=N1)\n");
    AliasPtr alias = makeAlias();
    // The stored path uses backslashes and a case that matches neither the folder "Sim" nor the
    // file "Top.als", as a path saved on Windows may. On a case-sensitive file system it is found
    // just by a search that ignores case.
    const std::string stored = dir.path().string() + "\\sim\\TOP.ALS";
    ASSERT_EQ(alias->openFile(stored.c_str(), "r"), kNoError);
    EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1");

    AliasPtr writer = makeAlias();
    // The file does not exist yet, so only its folder can be matched. It must land in the existing
    // "Sim" and not in a new folder "SIM".
    const std::string newFile = dir.path().string() + "\\SIM\\new.als";
    ASSERT_EQ(writer->openFile(newFile.c_str(), "w"), kNoError);
    // The new file appears under its name when it is closed, so this has to precede the check.
    writer->closeFile(1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Sim" / "new.als"));
}

TEST(AliasServerInterface, DeletingAnObjectFinishesItsFile) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "unclosed.als").string();
    {
        // The object is deleted at the end of this block without closeFile. Deletion must still
        // write the end line and put the file in place, or the entries would be lost.
        AliasPtr alias = makeAlias();
        ASSERT_EQ(alias->openFile(path.c_str(), "w"), kNoError);
        ASSERT_EQ(alias->addNodeAlias("N5", "N00123"), kNoError);
    }
    EXPECT_EQ(tsn::test::readFile(path), ".ALIASES\n_    _(N5=N00123)\n.ENDALIASES\n");
}

TEST(AliasServerInterface, ReplacingAFileKeepsTheOldOneUntilClosed) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "keep.als").string();
    tsn::test::writeFile(path, "X1 U1(A=N1)\n");
    AliasPtr alias = makeAlias();
    ASSERT_EQ(alias->openFile(path.c_str(), "w"), kNoError);
    ASSERT_EQ(alias->addNodeAlias("N5", "N6"), kNoError);
    // Checked while the writer is still open: the entry was accepted, yet a reader of the path
    // still sees the old content.
    EXPECT_EQ(tsn::test::readFile(path), "X1 U1(A=N1)\n");
    alias->closeFile(1);
    EXPECT_EQ(tsn::test::readFile(path), ".ALIASES\n_    _(N5=N6)\n.ENDALIASES\n");
}

TEST(AliasServerInterface, AReadOnlyFileIsNotReplaced) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "locked.als").string();
    tsn::test::writeFile(path, "X1 U1(A=N1)\n");
    // POSIX rename asks for write permission on the folder and not on the file it replaces, so
    // replacing alone would not respect this mode. The refusal has to come when the file is
    // opened.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    AliasPtr alias = makeAlias();
    EXPECT_EQ(alias->openFile(path.c_str(), "w"), kCannotOpenFile);
    // After the refused open the object holds no file, so entries are turned down, and the
    // closeFile that follows must leave the old file alone.
    EXPECT_EQ(alias->addNodeAlias("N5", "N6"), kNoFileOpen);
    alias->closeFile(1);
    EXPECT_EQ(tsn::test::readFile(path), "X1 U1(A=N1)\n");
}

TEST(AliasServerInterface, AFailedReplacementIsReportedAndKeepsTheOldFile) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "keep.als").string();
    tsn::test::writeFile(path, "X1 U1(A=N1)\n");
    AliasPtr alias = makeAlias();
    ASSERT_EQ(alias->openFile(path.c_str(), "w"), kNoError);
    ASSERT_EQ(alias->addNodeAlias("N5", "N6"), kNoError);
    // Set after the open and the entry, so that the fault strikes during closeFile. It stays in
    // force until the end of the test.
    platform::AtomicWriteFault fault(platform::AtomicWriteStep::Flush);
    EXPECT_EQ(alias->closeFile(1), kCannotOpenFile);
    // Shows that the injected fault was reached, and reached once; otherwise the error above could
    // have another cause.
    EXPECT_EQ(fault.fired(), 1);
    EXPECT_EQ(tsn::test::readFile(path), "X1 U1(A=N1)\n");
}

TEST(AliasServerInterface, WritingChecksRunInOrderAndWriteNothingOnFailure) {
    tsn::test::TempDir dir("aliasserver-test-");
    const std::string path = (dir / "checks.als").string();
    AliasPtr alias = makeAlias();
    // Giving "one" as pins and "two" as nodes makes a mismatch that is used on purpose together
    // with other mistakes, to show which check comes first.
    const AliasStringList one{"1"}, two{"1", "2"}, emptyPin{""};
    EXPECT_EQ(alias->addInstance("X1", "", "U1", one, one, ""), kNoFileOpen);
    EXPECT_EQ(alias->addNodeAlias("N1", "N2"), kNoFileOpen);
    EXPECT_EQ(alias->beginDevice("AMP", one), kNoFileOpen);
    EXPECT_EQ(alias->endDevice(), kNoFileOpen);
    EXPECT_EQ(alias->writeLine("* x"), kNoFileOpen);

    ASSERT_EQ(alias->openFile(path.c_str(), "w"), kNoError);
    // Two rules are broken here, the empty name and the unequal lists, and the name is reported.
    // The next call breaks the rule that a device needs an alias, again with unequal lists, and
    // that rule wins too. The mismatch shows when it stands alone.
    EXPECT_EQ(alias->addInstance("X1", "AMP", "", one, two, ""), kNoAliasName);
    EXPECT_EQ(alias->addInstance("", "AMP", "U1", one, two, ""), kInvalidDeviceEntry);
    EXPECT_EQ(alias->addInstance("X1", "", "U1", one, two, ""), kPinsNodesMismatch);
    EXPECT_EQ(alias->addInstance("X1", "", "U1", emptyPin, one, ""), kInvalidPinOrNode);
    EXPECT_EQ(alias->addInstanceMap("X1", "", "U1", {{"1", ""}}, ""), kInvalidPinOrNode);
    EXPECT_EQ(alias->addNodeAlias("", "N2"), kInvalidNodeOrAlias);
    EXPECT_EQ(alias->addNodeAlias("N1", ""), kInvalidNodeOrAlias);
    EXPECT_EQ(alias->beginDevice("", one), kNoDefinitionName);
    EXPECT_EQ(alias->beginDevice("AMP", emptyPin), kInvalidPinName);
    // An empty line is accepted but adds nothing, so the file below holds just its first and last
    // lines.
    EXPECT_EQ(alias->writeLine(""), kNoError);
    alias->closeFile(1);
    EXPECT_EQ(tsn::test::readFile(path), ".ALIASES\n.ENDALIASES\n");
}

TEST(AliasServerInterface, MemoryModeFillsTheTablesDirectly) {
    AliasPtr alias = makeAlias();
    // Mode 0 puts entries straight into the tables, so the calls below work without an open file.
    // Device definitions, and instances that name a device, are not available in this mode.
    alias->setMode(0);
    EXPECT_EQ(alias->beginDevice("AMP", {}), kNotImplemented);
    EXPECT_EQ(alias->endDevice(), kNotImplemented);
    EXPECT_EQ(alias->addInstance("X1", "AMP", "U1", {}, {}, ""), kNotImplemented);
    EXPECT_EQ(alias->writeLine("   * a comment"), kNoError);
    // In this mode writeLine does not take part lines; parts have to come through addInstance or
    // addInstanceMap.
    EXPECT_EQ(alias->writeLine("X1 U1(A=N1)"), kInvalidLine);

    EXPECT_EQ(alias->addInstance("X1", "", "U1", {"A"}, {"N1"}, ""), kNoError);
    // The same alias lets a second call add pins to U1, while X9 in the next call is a duplicate.
    // The pairs are given as C, B but numbered in key order after the existing A, so B is 2 and C
    // is 3.
    EXPECT_EQ(alias->addInstanceMap("X1", "", "U1", {{"C", "N3"}, {"B", "N2"}}, ""), kNoError);
    EXPECT_EQ(alias->addInstance("X9", "", "U1", {}, {}, ""), kDuplicateAlias);
    EXPECT_EQ(alias->addNodeAlias("OUT", "N5"), kNoError);
    EXPECT_EQ(translate(*alias, "U1", kPartTable), "X1");
    EXPECT_EQ(translate(*alias, "u1:b", kPinTable), "N2");
    EXPECT_EQ(translate(*alias, "OUT", kNodeTable), "N5");
    int32_t number = 0;
    EXPECT_EQ(alias->nodeNumber("U1:C", &number), kNoError);
    EXPECT_EQ(number, 3) << "map pairs follow their key order: A, B, C";

    // A CN line checked in memory mode prefixes the CN values of the parts added after it.
    EXPECT_EQ(alias->writeLine("CN TOP"), kNoError);
    EXPECT_EQ(alias->addInstance("X3", "", "U3", {}, {}, "c3"), kNoError);
    AliasString* cn = nullptr;
    EXPECT_EQ(alias->partCN("U3", &cn), kNoError);
    EXPECT_EQ(take(*alias, cn), "TOP:c3");

    // An empty alias is recorded as such in memory mode.
    EXPECT_EQ(alias->addInstance("", "", "U2", {}, {}, ""), kNoError);
    // The result is an empty string and not a missing value: the part is known. In a file, an
    // alias of "_" adds no part at all.
    EXPECT_EQ(translate(*alias, "U2", kPartTable), "");
}

TEST(AliasServerInterface, TranslateArguments) {
    AliasPtr alias = makeAlias();
    alias->setMode(0);
    ASSERT_EQ(alias->addInstance("X1", "", "U1", {"A"}, {"N1"}, ""), kNoError);

    AliasString sentinel("untouched");
    // A non-null start separates three outcomes: an empty name leaves the output alone, a bad
    // table number clears it with an error, and an unknown name clears it without one. A caller
    // must therefore test the pointer even after kNoError.
    AliasString* result = &sentinel;
    EXPECT_EQ(alias->translate("", kPartTable, &result), kInvalidArgument);
    EXPECT_EQ(result, &sentinel);
    EXPECT_EQ(alias->translate("U1", 3, &result), kInvalidArgument);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(alias->translate("U1", kPartTable, nullptr), kInvalidArgument);
    EXPECT_EQ(alias->translate("U9", kPartTable, &result), kNoError);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(translate(*alias, "u1", kPartTable), "X1");

    AliasResultList* list = nullptr;
    // A pointer to a null list is refused just like a null pointer, while freeString takes null
    // without complaint.
    EXPECT_EQ(alias->freeList(&list), kInvalidArgument);
    EXPECT_EQ(alias->freeList(nullptr), kInvalidArgument);
    alias->freeString(nullptr);
}

TEST(AliasServerInterface, MessageTextsShareOneBuffer) {
    AliasPtr first = makeAlias();
    AliasPtr second = makeAlias();
    EXPECT_STREQ(first->messageText(0), "No error");
    const char* text = first->messageText(23);
    EXPECT_STREQ(text, "No message available");
    // Compares the addresses and not the texts: both objects answer from the same buffer.
    EXPECT_EQ(second->messageText(24), text);
    EXPECT_STREQ(second->messageText(1000), "No message available");
    EXPECT_STREQ(second->messageText(22), "Duplicate Alias name found for different devices");
    // The pointer kept from an earlier call now shows the text asked for through the other object.
    // A caller who needs a text for longer has to copy it before the next call.
    EXPECT_STREQ(text, "Duplicate Alias name found for different devices");
}

TEST(AliasServerInterface, QueriesOfAReadFile) {
    tsn::test::TempDir dir("aliasserver-test-");
    // N2 is used by a pin and by a node alias, so one lookup below has to find it in both tables.
    auto [alias, code] = readText(dir, "X1 U1(A=N1 B=N2) CN c1\n_ _(N5=N00123)\n_ _(N6=N2)\n");
    ASSERT_EQ(code, kNoError);

    AliasString* text = nullptr;
    EXPECT_EQ(alias->partOfAlias("x1", &text), kNoError);
    EXPECT_EQ(take(*alias, text), "U1");
    EXPECT_EQ(alias->partOfAlias("", &text), kInvalidArgument);

    AliasResultList* names = nullptr;
    // The second argument picks what is searched: 1 covers pins and nodes, 0 covers parts, and 2
    // finds nothing without being an error.
    EXPECT_EQ(alias->namesOfAlias("N2", 1, &names), kNoError);
    EXPECT_EQ(take(*alias, names), (std::vector<std::string>{"U1:B", "N6"}));
    EXPECT_EQ(alias->namesOfAlias("X1", 0, &names), kNoError);
    EXPECT_EQ(take(*alias, names), (std::vector<std::string>{"U1"}));
    EXPECT_EQ(alias->namesOfAlias("NOPE", 1, &names), kNoError);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(alias->namesOfAlias("N2", 2, &names), kNoError);
    EXPECT_EQ(names, nullptr);

    AliasResultList* pins = nullptr;
    AliasResultList* nodes = nullptr;
    // The two lists run in parallel: the pin at one position is tied to the node at the same
    // position, here A to N1 and B to N2.
    EXPECT_EQ(alias->pinsOfAlias("X1", &pins, &nodes), kNoError);
    EXPECT_EQ(take(*alias, pins), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(take(*alias, nodes), (std::vector<std::string>{"N1", "N2"}));
    EXPECT_EQ(alias->pinsOfAlias("X7", &pins, &nodes), kNoError);
    EXPECT_EQ(pins, nullptr);
    EXPECT_EQ(alias->pinsOfAlias("", &pins, &nodes), kInvalidArgument);
    EXPECT_EQ(alias->pinsOfAlias("X1", nullptr, &nodes), kInvalidArgument);

    int32_t number = -1;
    EXPECT_EQ(alias->nodeNumber("U1:b", &number), kNoError);
    EXPECT_EQ(number, 2);
    // Numbers start at 1, so 0 with kNoError means that the name has no number. A part name such
    // as U1 gives this.
    EXPECT_EQ(alias->nodeNumber("U1", &number), kNoError);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(alias->nodeNumberText("U1:B", &text), kNoError);
    EXPECT_EQ(take(*alias, text), "2");
    // The text form is stricter than nodeNumber with U1 above: for an unknown pin it returns an
    // error and a null text.
    EXPECT_EQ(alias->nodeNumberText("U1:Z", &text), kInvalidPinName);
    EXPECT_EQ(text, nullptr);

    EXPECT_EQ(alias->partCN("U1", &text), kNoError);
    EXPECT_EQ(take(*alias, text), "c1");
    EXPECT_EQ(alias->partCN("U9", &text), kNoError);
    EXPECT_EQ(text, nullptr);
    // A null output gives a different code here than in translate and pinsOfAlias, so a check
    // shared by these calls would change what callers receive.
    EXPECT_EQ(alias->partCN("U1", nullptr), kCannotOpenFile);

    EXPECT_EQ(listTable(*alias, kPartTable), (std::vector<std::string>{"U1"}));
    EXPECT_EQ(listTable(*alias, kNodeTable), (std::vector<std::string>{"N5", "N6"}));
    EXPECT_EQ(listTable(*alias, kPinTable), (std::vector<std::string>{"U1:A", "U1:B"}));
    AliasResultList* list = nullptr;
    EXPECT_EQ(alias->listTable(3, &list), kInvalidArgument);
    EXPECT_EQ(list, nullptr);
}

} // namespace
} // namespace aliasserver::testing
