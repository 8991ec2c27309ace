// The padstacks pane's engine commands: copy under the next name, the checks before a delete,
// Copy Padstack Layer with its oversize, and saving into a padstack library (conflicting names
// asked for, a board refused, the library read back outside the suite).
#include "board_fixture.h"
#include "board_generator.h"
#include "pcb/board_edit/padstack_commands.h"
#include "pcb/board_edit/padstack_library.h"
#include "pcb/edit/edit_context.h"
#include "pcb/program_ini.h"
#include "pcb/runtime_dialogs.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include "platform/atomic_file.h"
#include "platform/held_file_lock.h"
#include "platform/locks.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace boardtest {
namespace {

using namespace boarddb;
namespace fs = std::filesystem;

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

std::vector<uint8_t> padstack(int id) {
    std::vector<uint8_t> t(size_t{ThruRec::size});
    ThruGet(id, t.data());
    return t;
}

std::string nameOf(int id) {
    return NameStr(NameId(getField(padstack(id).data(), ThruRec::name)));
}

class PadstackCommandsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        newDesign();
    }
    // A padstack of round pads `size` wide on layers 1 and 2.
    static int addPadstack(const std::string& name, int32_t size) {
        std::vector<uint8_t> t(size_t(ThruRec::size), 0);
        setField(t.data(), ThruRec::name, int32_t(NameCreate(name.c_str())));
        for (int l = 1; l <= 2; ++l) {
            uint8_t* pad = element(t.data(), ThruRec::pads, l);
            for (int e = 0; e < 4; ++e)
                setField(pad, ThruPad::extent(e), size / 2);
            setField(pad, ThruPad::shape, ThruShapeRound);
        }
        const int id = ThruCreate();
        ThruPut(id, t.data());
        return id;
    }
    // The pane's selection: the padstacks in one level, each with its tag.
    static void select(const std::vector<std::pair<int, int>>& padstacks) {
        pcb::edit::popAll(0);
        AltPush();
        for (const auto& [id, tag] : padstacks)
            AltPut(DbKind::Thru, id, tag, padstack(id).data());
    }
    std::string lastBox() const { return host->boxes.empty() ? std::string() : host->boxes.back().text; }
};

TEST_F(PadstackCommandsTest, ACopyTakesTheNextFreeNumberAndAWholeViaIsNotCopied) {
    const int twelve = addPadstack("12", 600);
    addPadstack("13", 600);
    const int count = header().padstackCount;
    select({{twelve, 0}});
    ASSERT_EQ(pcb::PadstackCopy(), 1);
    ASSERT_EQ(header().padstackCount, count + 1);
    EXPECT_EQ(nameOf(count + 1), "14");
    std::vector<uint8_t> copy = padstack(count + 1), source = padstack(twelve);
    setField(copy.data(), ThruRec::name, 0);
    setField(source.data(), ThruRec::name, 0);
    setField(copy.data(), ThruRec::uid, 0);
    setField(source.data(), ThruRec::uid, 0);
    EXPECT_EQ(copy, source) << "the pads are the source's";
    EXPECT_EQ(AltGetDepth(), 0) << "kept as one installed step";

    // A via (padstack 1) selected as a whole is refused; one of its layer rows copies it.
    select({{1, 0}});
    EXPECT_EQ(pcb::PadstackCopy(), 0);
    EXPECT_EQ(header().padstackCount, count + 1);
    EXPECT_NE(host->status.find("cannot be copied"), std::string::npos) << host->status;
    select({{1, 1}});
    EXPECT_EQ(pcb::PadstackCopy(), 1);
    EXPECT_EQ(header().padstackCount, count + 2);

    // Nothing selected: the database's default padstack under the next number.
    pcb::edit::popAll(0);
    EXPECT_EQ(pcb::PadstackCopy(), 1);
    EXPECT_EQ(nameOf(count + 3), std::to_string(count + 3));

    // A selection the pane never makes (a layer past the design's) is refused, not fatal.
    select({{twelve, 40}});
    EXPECT_EQ(pcb::PadstackCopy(), 0);
    EXPECT_EQ(header().padstackCount, count + 3);
}

TEST_F(PadstackCommandsTest, ACopyIntoADesignOfAThousandPadstacksIsRefused) {
    while (header().padstackCount < 1000)
        ThruCreate();
    select({{3, 0}});
    EXPECT_EQ(pcb::PadstackCopy(), 0);
    EXPECT_EQ(header().padstackCount, 1000);
    EXPECT_NE(host->status.find("1000 padstacks"), std::string::npos) << host->status;
}

TEST_F(PadstackCommandsTest, DeletingIsAllowedOnlyForAnUnusedPadstackTheDesignerConfirms) {
    const int used = addPadstack("USED", 600), spare = addPadstack("FREE", 600);
    pcbgen::addFootprint("USES", {{0, 0, used}});
    struct Case {
        int id, tag;
        int answer;
        int expected;
        std::string message;
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 0, "via padstack cannot be deleted"},
        {used, 0, 1, 0, "footprint pad uses"},
        {spare, 1, 1, 0, "Select a padstack row"},
        {spare, 0, 2, 0, "Delete padstack FREE?"},
        {spare, 0, 1, 1, "Delete padstack FREE?"},
    };
    for (const Case& c : cases) {
        host->boxes.clear();
        host->status.clear();
        host->answer = c.answer;
        select({{c.id, c.tag}});
        EXPECT_EQ(pcb::PadstackDeleteCheck(), c.expected) << c.message;
        EXPECT_NE((lastBox() + host->status).find(c.message), std::string::npos)
            << c.message << ": " << lastBox() << " / " << host->status;
    }
    // A layer row of the design is never deleted.
    select({{spare, 2}});
    EXPECT_EQ(pcb::PadstackLayerDeleteCheck(), 0);
    EXPECT_NE(lastBox().find("cannot be deleted from a padstack"), std::string::npos) << lastBox();
}

TEST_F(PadstackCommandsTest, CopyLayerGrowsEachSizeByHalfTheOversizeAndClampsAtZero) {
    const int p = addPadstack("P", 600), q = addPadstack("Q", 100);
    const auto extents = [](int id, int layer) {
        std::vector<int32_t> e;
        const auto t = padstack(id);
        for (int i = 0; i < 4; ++i)
            e.push_back(getField(element(t.data(), ThruRec::pads, layer), ThruPad::extent(i)));
        e.push_back(getField(element(t.data(), ThruRec::pads, layer), ThruPad::shape));
        return e;
    };
    // An odd oversize grows by half of it, towards zero.
    select({{p, 0}});
    EXPECT_EQ(pcb::PadstackCopyLayer(1, 2, 101), 1);
    AltPop(1);
    EXPECT_EQ(extents(p, 2), (std::vector<int32_t>{350, 350, 350, 350, ThruShapeRound}));
    // Shrinking past zero clamps; four zero sizes lose the shape.
    select({{p, 0}, {q, 0}});
    EXPECT_EQ(pcb::PadstackCopyLayer(1, 2, -200), 2);
    AltPop(1);
    EXPECT_EQ(extents(p, 2), (std::vector<int32_t>{200, 200, 200, 200, ThruShapeRound}));
    EXPECT_EQ(extents(q, 2), (std::vector<int32_t>{0, 0, 0, 0, 0}));

    // The dialog: an empty oversize keeps it open with its message; Cancel discards.
    const auto before = padstack(p);
    select({{p, 0}});
    host->dialogSteps = {{pcb::DialogStep::Choose, pcb::padstackctl::SourceLayer, "", 0},
                         {pcb::DialogStep::Choose, pcb::padstackctl::TargetLayer, "", 1},
                         {pcb::DialogStep::Type, pcb::padstackctl::Oversize, " ", 0},
                         {pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0},
                         {pcb::DialogStep::Press, pcb::dlg::CancelButton, "", 0}};
    EXPECT_EQ(pcb::PadstackCopyLayerRun(), 0);
    EXPECT_NE(lastBox().find("Type the oversize"), std::string::npos) << lastBox() << " / " << host->status;
    pcb::edit::popAll(1);
    EXPECT_EQ(padstack(p), before);
    // OK with layer 1 onto layer 2, no oversize: installed as one step.
    select({{q, 0}});
    host->dialogSteps = {{pcb::DialogStep::Choose, pcb::padstackctl::SourceLayer, "", 0},
                         {pcb::DialogStep::Choose, pcb::padstackctl::TargetLayer, "", 1},
                         {pcb::DialogStep::Type, pcb::padstackctl::Oversize, "0", 0}};
    EXPECT_EQ(pcb::PadstackCopyLayerRun(), 1);
    pcb::edit::popAll(1);
    EXPECT_EQ(extents(q, 2), extents(q, 1));
}

class PadstackLibraryTest : public PadstackCommandsTest {
protected:
    // BoardDb asks before every save whether the file may be written, as the program's window
    // and its run without one answer: a file whose lock another holder has is not written.
    void SetUp() override {
        PadstackCommandsTest::SetUp();
        hostLockCheck = SetLockCallback([](const char* path, int32_t lock) {
            return lock == 0 && path && platform::isFileLocked(path) ? DbLockRefuse : 0;
        });
    }
    void TearDown() override {
        SetLockCallback(hostLockCheck);
        PadstackCommandsTest::TearDown();
    }
    DbLockCallback hostLockCheck = nullptr;
    // A library of the design's layers holding padstack "SAME" (as the design has it) and
    // "OTHER" (different from the design's).
    std::string makeLibrary() {
        const uint8_t design = GetActiveDatabase();
        const std::string path = (dir.path() / "pads.llb").string();
        CreateDatabase(path.c_str());
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 1;
        h.padstackCount = 1;
        DbPut(&h);
        DbInit();
        LevCreate();
        LevCreate();
        addPadstack("SAME", 600);
        addPadstack("OTHER", 900);
        addPadstack("OTHER_1", 900);
        EXPECT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
        DeleteActiveDatabase();
        SetActiveDatabase(design);
        return path;
    }
    void registerLibraries(const std::string& lines) {
        std::ofstream(dir.path() / "NimbPCB.ini") << "[PADSTACK_LIB]\n" << lines;
    }
    // The padstack lines of the library as read outside the suite.
    std::string libraryPadstacks(const std::string& path) {
        const auto r = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "layout/shell/panes/tests/pane_records.py").string(), path});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::string out;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Thru|", 0) == 0)
                out += line.substr(5, line.find('|', 5) - 5) + " ";
        return out;
    }
};

TEST_F(PadstackLibraryTest, AConflictingNameIsAskedForAndAnEqualPadstackWrittenOver) {
    const std::string lib = makeLibrary();
    registerLibraries("pads=" + lib + "\n");
    const int same = addPadstack("SAME", 600), other = addPadstack("OTHER", 700);
    select({{same, 0}, {other, 0}});
    // Dialog 878 as it opens (the library chosen), then 879: the proposal "OTHER_2" (OTHER_1 is
    // taken), typed over first with a duplicate, which keeps it open.
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0},
                         {pcb::DialogStep::Type, pcb::padstacklibctl::NewName, "OTHER_1", 0},
                         {pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0},
                         {pcb::DialogStep::Type, pcb::padstacklibctl::NewName, "BIGGER", 0}};
    pcb::PadstackSaveToLibrary();
    std::string shown;
    for (const auto& b : host->boxes)
        shown += b.text + "\n";
    EXPECT_NE(shown.find("This is also a duplicate.  Please try another name."), std::string::npos) << shown;
    EXPECT_EQ(host->dialogTitles,
              (std::vector<std::string>{"Save Padstacks - Select Library", "Padstack Already Exists"}));
    EXPECT_EQ(libraryPadstacks(lib), "1 SAME OTHER OTHER_1 BIGGER ");
    EXPECT_EQ(nameOf(other), "OTHER") << "the design keeps its names";
    EXPECT_EQ(AltGetDepth(), 0) << "the selection's level is discarded";
}

// The command holds the library's lock from reading it to writing it: its own save goes
// through, while a library another program holds, or a disk that is full, leaves it untouched.
TEST_F(PadstackLibraryTest, TheCommandWritesTheLibraryItHoldsAndLeavesOneHeldElsewhere) {
    const std::string lib = makeLibrary();
    registerLibraries("pads=" + lib + "\n");
    select({{addPadstack("NEW", 500), 0}});
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0}};
    pcb::PadstackSaveToLibrary();
    EXPECT_TRUE(host->boxes.empty()) << lastBox();
    EXPECT_EQ(libraryPadstacks(lib), "1 SAME OTHER OTHER_1 NEW ");
    EXPECT_FALSE(platform::isFileLocked(lib)) << "let go after the command";

    const std::string before = tsn::test::readFile(lib);
    {
        const auto other = platform::FileLock::acquire(lib);
        ASSERT_TRUE(other);
        select({{addPadstack("NEWER", 500), 0}});
        host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0}};
        pcb::PadstackSaveToLibrary();
    }
    EXPECT_NE(lastBox().find("is being changed by another program. Nothing was saved"), std::string::npos)
        << lastBox();
    EXPECT_TRUE(tsn::test::readFile(lib) == before);
    EXPECT_EQ(AltGetDepth(), 0);

    // A full disk while the library is written: said, the library as it was, its lock let go.
    {
        platform::AtomicWriteFault full(platform::AtomicWriteStep::Write);
        select({{addPadstack("NEWEST", 500), 0}});
        host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0}};
        pcb::PadstackSaveToLibrary();
    }
    EXPECT_NE(lastBox().find("Failed to update '" + lib + "'"), std::string::npos) << lastBox();
    EXPECT_TRUE(tsn::test::readFile(lib) == before);
    EXPECT_FALSE(platform::isFileLocked(lib));
}

TEST_F(PadstackLibraryTest, CancelOnTheNameLeavesTheLibraryAsItWasAndABoardIsNoLibrary) {
    const std::string lib = makeLibrary();
    registerLibraries("pads=" + lib + "\n");
    const auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(lib);
    select({{addPadstack("OTHER", 700), 0}});
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0},
                         {pcb::DialogStep::Press, pcb::dlg::CancelButton, "", 0}};
    pcb::PadstackSaveToLibrary();
    EXPECT_EQ(bytes(lib), before);

    // A board (it has connections) chosen by Browse is refused and the dialog stays open.
    const int n = net("N");
    conn(n, part("A", 0, 0), 1, part("B", 0, 5000), 1, {{0, 0, 0}, {0, 5000, 0}});
    const std::string board = (dir.path() / "board.llb").string();
    ASSERT_EQ(DbSave(board.c_str(), DbSaveDesign), 1);
    host->boxes.clear();
    host->fileAnswer = board;
    select({{3, 0}});
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::padstacklibctl::Browse, "", 0},
                         {pcb::DialogStep::Press, pcb::dlg::CancelButton, "", 0}};
    pcb::PadstackSaveToLibrary();
    EXPECT_NE(lastBox().find("Cannot save padstacks into a board file."), std::string::npos) << lastBox();
    EXPECT_EQ(pcb::padstackLibraries(), std::vector<std::string>{lib}) << "the board is not listed";
}

TEST_F(PadstackLibraryTest, BrowsingAddsTheLibraryFirstOnceAndAReadOnlyLibraryIsNamed) {
    const std::string lib = makeLibrary();
    registerLibraries("old=" + (dir.path() / "old.llb").string() + "\n");
    select({{addPadstack("NEW", 500), 0}});
    host->fileAnswer = lib;
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::padstacklibctl::Browse, "", 0}};
    pcb::PadstackSaveToLibrary();
    EXPECT_EQ(pcb::padstackLibraries(), (std::vector<std::string>{lib, (dir.path() / "old.llb").string()}));
    EXPECT_EQ(libraryPadstacks(lib), "1 SAME OTHER OTHER_1 NEW ");
    // Listed already: the section is not rewritten.
    ASSERT_TRUE(pcb::PadstackLibAddToList(lib));
    EXPECT_EQ(pcb::padstackLibraries().size(), 2u);

    fs::permissions(lib, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    select({{addPadstack("NEWER", 500), 0}});
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::dlg::OkButton, "", 0}};
    pcb::PadstackSaveToLibrary();
    fs::permissions(lib, fs::perms::owner_write, fs::perm_options::add);
    if (::geteuid() != 0) {
        EXPECT_NE(lastBox().find("Failed to update '" + lib + "'. Possibly write protected."), std::string::npos)
            << lastBox();
        EXPECT_EQ(libraryPadstacks(lib), "1 SAME OTHER OTHER_1 NEW ");
    }
    EXPECT_EQ(nameOf(header().padstackCount), "NEWER") << "the design untouched";
}

TEST_F(PadstackLibraryTest, CreateMakesALibraryFromTheTemplateListsItFirstAndSavesIntoIt) {
    const std::string old = makeLibrary();
    registerLibraries("pads=" + old + "\n");
    const std::string made = (dir.path() / "made.llb").string();
    select({{addPadstack("FRESH", 500), 0}});
    host->fileAnswer = made;
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::padstacklibctl::Create, "", 0}};
    pcb::PadstackSaveToLibrary();
    ASSERT_TRUE(fs::exists(made)) << lastBox();
    EXPECT_EQ(pcb::padstackLibraries(), (std::vector<std::string>{made, old}));
    // The template's own padstacks above its vias are gone; the saved one is there.
    const std::string names = libraryPadstacks(made);
    EXPECT_NE(names.find("FRESH "), std::string::npos) << names;
    EXPECT_EQ(names.find("SAME"), std::string::npos) << names;
    // Creating it again (listed already): the list is not rewritten.
    const std::string ini = (dir.path() / "NimbPCB.ini").string();
    const auto before = fs::last_write_time(ini);
    select({{addPadstack("FRESHER", 500), 0}});
    host->fileAnswer = made;
    host->dialogSteps = {{pcb::DialogStep::Press, pcb::padstacklibctl::Create, "", 0}};
    pcb::PadstackSaveToLibrary();
    EXPECT_EQ(fs::last_write_time(ini), before);
    EXPECT_EQ(pcb::padstackLibraries(), (std::vector<std::string>{made, old}));
}

} // namespace
} // namespace boardtest
