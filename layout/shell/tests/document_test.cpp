// The document: opening, saving and closing designs through the engine's file commands, the lock
// that keeps other processes' writers off the open design, and bad files: a missing, damaged,
// truncated or foreign file leaves the open design and its name as they were; a file another
// process holds opens read-only (or not at all) and is never written; a read-only file opens
// and refuses to be saved; names with blanks, quotes and other scripts work whole.
#include "board_setups.h"
#include "shell_fixture.h"

#include "pcb/shell/app.h"
#include "pcb/shell/document.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/design_files.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "platform/atomic_file.h"
#include "platform/held_file_lock.h"
#include "platform/paths.h"

#include <sys/stat.h>

#include <set>

namespace pcbshell {
namespace {

std::set<std::string> folderEntries(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

using DocumentTest = ShellFixture;

DbLockCallback g_shellLock = nullptr;
bool g_lockedDuringWrite = false;

int32_t observingLock(const char* path, int32_t phase) {
    const int32_t r = g_shellLock(path, phase);
    if (phase == 0)
        g_lockedDuringWrite = platform::isFileLocked(path);
    return r;
}

TEST_F(DocumentTest, OpenSaveAndSaveAsKeepTheDesignLockedAgainstOtherWriters) {
    const std::string first = board();
    ASSERT_EQ(open(first), 1) << lastBox();
    EXPECT_EQ(doc().pathName(), first);
    EXPECT_TRUE(platform::isFileLocked(first)) << "another editor cannot take the open design";
    EXPECT_NE(host.title.find("board.qel"), std::string::npos);

    // A save keeps the lock through its own write: a holder asking during the write is refused.
    g_shellLock = SetLockCallback(&observingLock);
    EXPECT_EQ(doc().fileSave(), 1) << lastBox();
    SetLockCallback(g_shellLock);
    EXPECT_TRUE(g_lockedDuringWrite);
    EXPECT_TRUE(platform::isFileLocked(first));

    const std::string second = (dir / "second copy.qel").string();
    host.fileAnswers.push_back(second);
    EXPECT_EQ(doc().fileSaveAs(), 1) << lastBox();
    EXPECT_EQ(doc().pathName(), second);
    EXPECT_FALSE(platform::isFileLocked(first)) << "the old name is free after Save As";
    EXPECT_TRUE(platform::isFileLocked(second));
    EXPECT_EQ(std::string(LoadFilename), second);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_FALSE(host.prompts[0].open);
    EXPECT_EQ(host.prompts[0].defaultExtension, "qel");
    EXPECT_TRUE(independentlyReadable(second));
}

TEST_F(DocumentTest, AFailedSaveAsKeepsTheDesignsNameAndLock) {
    const std::string path = board();
    ASSERT_EQ(open(path), 1);
    const std::string other = (dir / "other.qel").string();
    host.fileAnswers.push_back(other);
    {
        const platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(doc().fileSaveAs(), 0);
    }
    EXPECT_EQ(doc().pathName(), path);
    EXPECT_EQ(std::string(LoadFilename), path) << "a later save writes the design's own file";
    EXPECT_TRUE(platform::isFileLocked(path));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(doc().fileSave(), 1);
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(DocumentTest, ABadFileLeavesTheOpenDesignItsNameAndItsFileAsTheyWere) {
    const std::string good = board();
    ASSERT_EQ(open(good), 1);
    const int components = header().compCount;
    const std::string whole = tsn::test::readFile(TSN_FLOW_BOARD);
    struct Case {
        const char* id;
        std::string content; // empty: the file is not made
        bool folder = false;
    };
    const Case cases[] = {
        {"missing", {}},
        {"damaged", std::string(4096, '\x5a')},
        {"truncated", whole.substr(0, whole.size() / 3)},
        {"foreign", "*version 9.00 05-21-93 14:48:08\n*page 1\n"},
        {"a folder", {}, true},
        {"only a header", whole.substr(0, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string bad = (dir / (std::string(c.id) + ".qel")).string();
        if (c.folder)
            fs::create_directory(bad);
        else if (!c.content.empty())
            tsn::test::writeFile(bad, c.content);
        boxes.clear();
        EXPECT_EQ(doc().OnOpenDocument(bad), 0);
        EXPECT_FALSE(boxes.empty()) << "the user is told";
        EXPECT_EQ(doc().pathName(), good);
        EXPECT_EQ(std::string(LoadFilename), good);
        EXPECT_EQ(header().compCount, components);
        EXPECT_FALSE(platform::isFileLocked(bad));
        EXPECT_TRUE(platform::isFileLocked(good));
        // Saving afterwards writes the design to its own file, never over the bad one.
        EXPECT_EQ(doc().fileSave(), 1) << lastBox();
        if (!c.folder && !c.content.empty()) {
            EXPECT_EQ(tsn::test::readFile(bad), c.content);
        }
    }
    EXPECT_TRUE(independentlyReadable(good));
}

TEST_F(DocumentTest, AFileAnotherProcessHoldsOpensReadOnlyOrNotAtAllAndIsNeverWritten) {
    const std::string path = board("held.qel");
    const std::string bytes = tsn::test::readFile(path);
    platform::HeldFileLock other;
    ASSERT_EQ(other.lock(path, false), 1);

    answers = {platform::MbResult::No};
    EXPECT_EQ(doc().OnOpenDocument(path), 0);
    EXPECT_NE(lastBox().find("Impossible to open file - access is denied"), std::string::npos);

    answers = {platform::MbResult::Yes};
    ASSERT_EQ(open(path), 1) << lastBox();
    EXPECT_TRUE(doc().readOnly());
    int drawn = 0;
    for (int y = 0; y < 400; y += 4)
        for (int x = 0; x < 600; x += 4)
            drawn += windows[0]->device().image().pixel(x, y) != 0;
    EXPECT_GT(drawn, 20) << "a read-only design is drawn as any other";
    EXPECT_NE(host.title.find("read-only"), std::string::npos);
    boxes.clear();
    EXPECT_EQ(doc().fileSave(), 0);
    EXPECT_NE(lastBox().find("in use by another application"), std::string::npos);
    // The engine's own save of the design (a batch step, the save question) is refused too.
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::Save), 0);
    EXPECT_EQ(tsn::test::readFile(path), bytes) << "the first holder's file is untouched";

    // Under another name it is an ordinary design again.
    host.fileAnswers.push_back((dir / "mine.qel").string());
    EXPECT_EQ(doc().fileSaveAs(), 1) << lastBox();
    EXPECT_FALSE(doc().readOnly());
    EXPECT_TRUE(platform::isFileLocked((dir / "mine.qel").string()));
    EXPECT_EQ(tsn::test::readFile(path), bytes);
}

// Back annotation writes the swap file and then saves the design with its swap records cleared.
// A design that cannot be saved (another process holds it, or the file is read-only) gives no
// swap file and no schematic run: the same swaps would otherwise reach the schematic again at
// the next back annotation, turning swapped pins back.
TEST_F(DocumentTest, BackAnnotationOfADesignThatCannotBeSavedWritesNoSwapFile) {
    struct {
        const char* name;
        bool heldElsewhere;
    } cases[] = {{"held/board.qel", true}, {"readonly/board.qel", false}};
    for (const auto& c : cases) {
        const std::string path = board(c.name);
        platform::HeldFileLock other;
        if (c.heldElsewhere)
            ASSERT_EQ(other.lock(path, false), 1);
        else
            ::chmod(path.c_str(), 0444);
        const std::string bytes = tsn::test::readFile(path);
        answers = {platform::MbResult::Yes};
        ASSERT_EQ(open(path), 1) << lastBox();
        boxes.clear();
        host.dialogHost.shown.clear();
        EXPECT_EQ(frame->runCommand(pcb::ui::BackAnnotate), 1);
        const fs::path folder = fs::path(path).parent_path();
        EXPECT_FALSE(fs::exists(folder / "board.SWP")) << c.name;
        EXPECT_TRUE(host.dialogHost.shown.empty()) << c.name << ": no schematic asked for";
        EXPECT_FALSE(lastBox().empty()) << c.name << ": the designer is told why";
        EXPECT_EQ(tsn::test::readFile(path), bytes) << c.name;
    }
}

TEST_F(DocumentTest, AReadOnlyFileOpensAndRefusesToBeSavedWritingNothingBesideIt) {
    const std::string path = board("readonly/board.qel");
    ::chmod(path.c_str(), 0444);
    const std::string bytes = tsn::test::readFile(path);
    ASSERT_EQ(open(path), 1) << lastBox();
    EXPECT_NE(host.title.find("(read-only)"), std::string::npos);
    boxes.clear();
    EXPECT_EQ(doc().fileSave(), 0);
    EXPECT_NE(lastBox().find("has read-only access"), std::string::npos);
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::Save), 0) << "the engine's own save fails at the writer";
    frame.reset();
    EXPECT_EQ(tsn::test::readFile(path), bytes);
    EXPECT_EQ(folderEntries(dir / "readonly"), std::set<std::string>{"board.qel"});
}

TEST_F(DocumentTest, NamesWithBlanksQuotesAndOtherScriptsOpenAndSaveWhole) {
    for (const char* name : {"with blanks/my board.qel", "quote\"d 'and' single.qel", "платa Ωmega 板.qel"}) {
        SCOPED_TRACE(name);
        const std::string path = board(name);
        ASSERT_EQ(open(path), 1) << lastBox();
        EXPECT_EQ(doc().pathName(), path);
        EXPECT_EQ(doc().fileSave(), 1) << lastBox();
        EXPECT_TRUE(platform::isFileLocked(path));
        EXPECT_TRUE(independentlyReadable(path));
    }
    const std::string tooLong = (dir / (std::string(600, 'x') + ".qel")).string();
    boxes.clear();
    EXPECT_EQ(doc().OnOpenDocument(tooLong), 0);
    EXPECT_NE(lastBox().find("too long"), std::string::npos);
}

TEST_F(DocumentTest, NewAndCloseGiveTheLockBackAndLoadKeepsTheDesignsName) {
    const std::string path = board();
    ASSERT_EQ(open(path), 1);
    // Load merges another file into the design; the design keeps its own name.
    host.fileAnswers.push_back(board("other.qel"));
    answers = {platform::MbResult::Yes};
    EXPECT_EQ(frame->runCommand(pcb::ui::Load), 1);
    EXPECT_EQ(std::string(LoadFilename), path);
    EXPECT_EQ(host.prompts.back().title, "Import");
    EXPECT_NE(host.prompts.back().filter.find("*.qel;*.sf;*.tch"), std::string::npos);

    answers = {platform::MbResult::No}; // the save question of the merged design
    EXPECT_EQ(doc().fileNew(), 1);
    EXPECT_TRUE(doc().pathName().empty());
    EXPECT_FALSE(platform::isFileLocked(path));
    EXPECT_EQ(tsn::test::readFile(path), tsn::test::readFile(TSN_FLOW_BOARD)) << "nothing saved unasked";

    ASSERT_EQ(open(path), 1);
    frame->closing = true;
    EXPECT_EQ(doc().CanCloseFrame(), 1);
    EXPECT_FALSE(platform::isFileLocked(path));
}

TEST_F(DocumentTest, ANewBoardOfAKindStartsFromItsShippedTechnologyAndKeepsNoTemplateAfter) {
    ASSERT_EQ(open(board()), 1);
    answers = {platform::MbResult::No}; // the open design is not saved
    frame->onMessage(pcb::newDocumentMessage(), 1, 0);
    EXPECT_TRUE(doc().pathName().empty()) << "a new, unnamed design";
    EXPECT_TRUE(doc().m_templatePath.empty());
    EXPECT_TRUE(header().initialised) << "a design is open";
    EXPECT_EQ(host.status.find("no technology"), std::string::npos) << host.status;
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

// The texts of a saved board, by an independent reader of the record layouts.
std::string savedTexts(const std::string& path) {
    const auto r =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys; sys.path.insert(0, sys.argv[1]); import board_records as b\n"
                            "print('|'.join(t['text'] for t in b.read(sys.argv[2])['texts']))",
                            (tsn::test::projectDir() / "layout/edit/tests").string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// The DXF suite's reading of a drawing by ezdxf: the audit's error count and each layer's
// entity count, as JSON.
std::string dxfLayers(const fs::path& dxf) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::projectDir() / "libs/dxfxchg/tests/check_export.py").string(),
         dxf.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// Every board the shipped data starts: File > New (DEFAULT.QEL), the four technologies of the
// backstage's New page, and the DXF import's technology file; each saved as a designer saves it
// (with the drill chart a design gets on DRLDWG), then exported through the shipped mapping file
// and read by ezdxf.
TEST_F(DocumentTest, ShippedTemplatesOpenSaveAndExportThroughTheShippedMapping) {
    TSN_REQUIRE_PYTHON("ezdxf", "shapely");
    const fs::path product = platform::installRoot() / "Tessarine" / "1.1";
    const fs::path mapping = product / "qeldxf.ini";
    ASSERT_TRUE(fs::exists(mapping));
    // The program's services: a design made or opened gets its drill chart.
    pcb::installSubsystems(true);
    struct Uninstall {
        ~Uninstall() { pcb::installSubsystems(false); }
    } uninstall;
    // -1: File > New; 1 to 4: the technology kinds; 5: default.tch.
    for (const int kind : {-1, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        answers = {platform::MbResult::No};
        if (kind < 0) {
            ASSERT_EQ(doc().fileNew(), 1);
        } else if (kind <= 4) {
            frame->onMessage(pcb::newDocumentMessage(), kind, 0);
        } else {
            doc().newFromTemplate((product / "default.tch").string());
        }
        const fs::path saved = dir / ("shipped" + std::to_string(kind) + ".qel");
        host.fileAnswers.push_back(saved.string());
        ASSERT_EQ(doc().fileSaveAs(), 1) << lastBox();
        ASSERT_TRUE(independentlyReadable(saved.string()));
        const auto run = tsn::test::runTool({BOARD_TO_DXF_PROGRAM, saved.string(), mapping.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
        const fs::path dxf = fs::path(saved).replace_extension(".dxf");
        const std::string layers = dxfLayers(dxf);
        EXPECT_NE(layers.find("\"errors\": 0,"), std::string::npos) << "no audit error: " << layers;
        EXPECT_NE(layers.find("\"DRLDWG\": "), std::string::npos) << "the drill chart: " << layers;
        if (kind >= 1 && kind <= 4) {
            EXPECT_NE(layers.find("\"OUTLINE\": "), std::string::npos) << "the board outline: " << layers;
        }
    }
}

// Save As to a file type that holds less than the design (a footprint library) writes that file
// as it is named and leaves the window, its lock and the next Save with the design's own file.
TEST_F(DocumentTest, SaveAsALibraryWritesTheLibraryAndKeepsTheDesignsFile) {
    const std::string design = board();
    ASSERT_EQ(open(design), 1) << lastBox();
    const std::string title = host.title;
    const fs::path library = dir / "lib1.llb";
    host.fileAnswers.push_back(library.string());
    ASSERT_EQ(doc().fileSaveAs(), 1) << lastBox();
    ASSERT_TRUE(fs::exists(library)) << "the library is written under its own name";
    EXPECT_FALSE(fs::exists(dir / "lib1.qel"));
    EXPECT_TRUE(independentlyReadable(library.string()));
    // The independent reader: a library has footprints and no components.
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys; sys.path.insert(0, sys.argv[1]); import board_records as b\n"
         "r = b.read(sys.argv[2], True); print(len(r['comps']), len(r['syms']) > 0)",
         (tsn::test::projectDir() / "layout/edit/tests").string(), library.string()});
    EXPECT_EQ(read.output, "0 True\n");
    EXPECT_EQ(doc().pathName(), design);
    EXPECT_EQ(std::string(LoadFilename), design);
    EXPECT_EQ(host.title, title) << "the window keeps the design's name";
    EXPECT_TRUE(platform::isFileLocked(design));
    EXPECT_FALSE(platform::isFileLocked(library.string()));
    EXPECT_EQ(doc().fileSave(), 1) << lastBox();
    EXPECT_TRUE(independentlyReadable(design));
}

// The cautions after a save of a changed design: with the schematic view attribute, renamed or
// swapped parts (attributes of key 3) are a caution shown even in a batch run; without it, a design
// updated from a netlist is asked about that netlist.
TEST_F(DocumentTest, SavingAChangedDesignFromASchematicCautionsAboutItsRenamesAndNetlist) {
    const auto putAttribute = [](uint8_t key, uint8_t kind, int16_t id, const char* text) {
        uint8_t a[boarddb::AttrRec::size] = {};
        boarddb::setField(a, boarddb::AttrRec::key, key);
        boarddb::setField(a, boarddb::AttrRec::majorKind, kind);
        boarddb::setField(a, boarddb::AttrRec::majorId, id);
        boarddb::setField(a, boarddb::AttrRec::text, int32_t(NameCreate(text)));
        AttrPut(a);
    };
    const auto changeAndSave = [&] {
        DbRec h = header();
        h.modified = 1;
        DbPut(&h);
        boxes.clear();
        EXPECT_EQ(doc().fileSave(), 1);
    };
    const std::string caution =
        "Caution: Rename/swap properties are present on the PCB.\nBack annotate to your schematic before running "
        "EcoEditor.";
    ASSERT_EQ(open(board()), 1) << lastBox();
    changeAndSave();
    EXPECT_TRUE(boxes.empty()) << "a design from no schematic: " << lastBox();
    putAttribute(13, 22, 1, "/boards/top.mnl");
    changeAndSave();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("/boards/top.mnl"), std::string::npos) << boxes[0];
    putAttribute(27, 22, 100, "view");
    changeAndSave();
    EXPECT_TRUE(boxes.empty()) << "a schematic's design without renames: " << lastBox();
    putAttribute(boarddb::AttrKeyFlagged3, boarddb::DbKind::Comp, 1, "R9");
    for (const char batch : {0, 1}) {
        SCOPED_TRACE(int(batch));
        Flags['b' - 'a'] = batch;
        changeAndSave();
        Flags['b' - 'a'] = 0;
        EXPECT_EQ(boxes, std::vector<std::string>{caution});
    }
}

TEST_F(DocumentTest, SaveAsRenamesTheDesignInTheStackupDrawing) {
    TSN_REQUIRE_PYTHON();
    ASSERT_EQ(open(board("stacked.qel")), 1);
    // The stack-up drawing: a part named BOARD STACKUP whose texts name the design's file.
    addStackupDrawing("FILE: stacked.qel");
    host.fileAnswers.push_back((dir / "renamed.qel").string());
    ASSERT_EQ(doc().fileSaveAs(), 1) << lastBox();
    const std::string texts = savedTexts((dir / "renamed.qel").string());
    EXPECT_NE(texts.find("FILE: renamed.qel"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("stacked"), std::string::npos) << texts;
}

// "Export To IPC2581": the save prompt, cancelled (nothing written), then a name whose
// container an outside reader opens; then a new design, which has no board to export yet.
TEST_F(DocumentTest, ExportToIpc2581AsksForANameAndWritesTheContainer) {
    TSN_REQUIRE_PYTHON();
    ASSERT_EQ(open(board()), 1) << lastBox();
    EXPECT_EQ(frame->runCommand(pcb::ui::ExportIpc2581), 1);
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0].title, "Export to IPC-2581");
    EXPECT_FALSE(host.prompts[0].open);
    EXPECT_NE(host.prompts[0].filter.find("*.xml;*.cvg"), std::string::npos) << host.prompts[0].filter;
    EXPECT_FALSE(fs::exists(dir / "out.zip")) << "cancelled: nothing written";

    host.fileAnswers.push_back((dir / "out.v1.xml").string());
    EXPECT_EQ(frame->runCommand(pcb::ui::ExportIpc2581), 1);
    ASSERT_TRUE(fs::exists(dir / "out.v1.zip")) << lastBox();
    const auto listed =
        tsn::test::runTool({tsn::test::pythonProgram(), "-c",
                            "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nfor n in z.namelist():\n"
                            "    print(n, z.read(n).lstrip()[:5] == b'<?xml')",
                            (dir / "out.v1.zip").string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_EQ(listed.output, "out.v1.xml True\n");

    // File > New has no board yet: the box says what is missing, and nothing is written.
    EXPECT_EQ(doc().fileNew(), 1);
    host.fileAnswers.push_back((dir / "new.xml").string());
    boxes.clear();
    EXPECT_EQ(frame->runCommand(pcb::ui::ExportIpc2581), 1);
    EXPECT_FALSE(fs::exists(dir / "new.zip"));
    EXPECT_NE(lastBox().find("the design has no board outline and nothing placed on it"), std::string::npos)
        << lastBox();
}

} // namespace
} // namespace pcbshell
