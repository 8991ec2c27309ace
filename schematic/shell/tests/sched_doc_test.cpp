// Opening schematics: a good file opens locked; a damaged or locked file, or a folder, gives its
// message, leaves no document and writes nothing; a name that holds no design yet opens as a new
// design of that name, written by its first save; a file already open is not opened twice; the
// untitled schematic of the start-up gives way to the first file opened.
#include "capture/cfg_keys.h"
#include "capture/dialogs/select_list.h"
#include "capture/gr_window.h"
#include "capture/hier_path.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/msg_view.h"
#include "capture/shell/part_samples.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_view.h"
#include "capture/symdef.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/locks.h"
#include "platform/message_box.h"

#include "schematic_file_check.h"
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace capture {
namespace {

struct openTest : ::testing::Test {
    tsn::test::TempDir dir;
    std::vector<platform::MessageBoxRequest> boxes;
    platform::MessageBoxSink oldSink;
    FILE* oldStream;
    std::filesystem::path sch;
    openTest() {
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
        sch = dir.path() / "preamp.sch";
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return platform::unattendedAnswer(r);
        });
        oldStream = shell::setMessageFallbackStream(std::tmpfile());
    }
    ~openTest() override {
        platform::setMessageBoxSink(oldSink);
        std::fclose(shell::setMessageFallbackStream(oldStream));
    }
};

TEST(FrameNumbers, WindowsOnOnePageAreNumbered) {
    EXPECT_EQ(CVschedDoc::frameNumbers({2, 2, 1}, 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(CVschedDoc::frameNumbers({1, 1}, 1), (std::vector<int>{1, 2})) << "one page: plain numbering";
    EXPECT_EQ(CVschedDoc::frameNumbers({1}, 1), (std::vector<int>{0}));
    EXPECT_EQ(CVschedDoc::frameNumbers({0, 3, 3, 3}, 3), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(openTest, AGoodFileOpensAndIsLockedWhileOpen) {
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
    ASSERT_NE(doc.getSchematic(), nullptr);
    EXPECT_EQ(doc.getSchematic()->pageCount(), 3);
    EXPECT_EQ(doc.title(), "preamp.sch");
    EXPECT_EQ(platform::FileLock::acquire(sch), nullptr) << "a second editor is kept out";
    CVschedDoc second;
    EXPECT_FALSE(second.OnOpenDocument(sch.string()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Impossible to open file - access is denied"), std::string::npos);
    EXPECT_EQ(second.getSchematic(), nullptr);
    doc.OnCloseDocument();
    EXPECT_NE(platform::FileLock::acquire(sch), nullptr) << "closing lets the file go";
}

TEST_F(openTest, BadFilesGiveAMessageAndNoDocument) {
    tsn::test::writeFile(dir.path() / "damaged.sch", "not a schematic\n");
    std::filesystem::create_directory(dir.path() / "folder.sch"); // cannot be read as a file
    for (const char* name : {"damaged.sch", "folder.sch"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        const std::filesystem::path file = dir.path() / name;
        const auto before = tsn::test::tryReadFile(file);
        CVschedDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file.string()));
        EXPECT_EQ(doc.getSchematic(), nullptr) << "nothing half-read is kept to be saved later";
        EXPECT_EQ(doc.save(), -1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(name), std::string::npos) << boxes[0].text;
        EXPECT_EQ(tsn::test::tryReadFile(file), before) << "nothing written";
        if (before) {
            EXPECT_NE(platform::FileLock::acquire(file), nullptr) << "the lock is let go";
        }
    }
}

struct recordingLogger : shell::messageLogger {
    std::vector<shell::msgRecord> records;
    void log(const shell::msgRecord& record) override { records.push_back(record); }
};

// A name that holds no design yet opens as a new design of that name with its first page, not
// modified and not written; the first save writes it (read by the independent reader) and holds
// its lock from then. An empty file opens the same way after 2803; a missing folder says 2804 and
// the design still opens, its save refused until Save As; a file another program writes at the
// name meanwhile is never overwritten by the new design.
TEST_F(openTest, ANameThatHoldsNoDesignOpensAsANewDesignOfThatName) {
    struct row {
        const char* what;
        std::filesystem::path file;
        std::string before; // the file there at the open ("-" none)
        std::vector<std::string> said;
        bool saves;
    };
    const std::vector<row> rows{
        {"a new name", dir.path() / "newdesign.sch", "-", {}, true},
        {"named without its extension", dir.path() / "bare", "-", {}, true},
        {"an empty file",
         dir.path() / "empty.sch",
         "",
         {"Unable to open file " + (dir.path() / "empty.sch").string()},
         true},
        {"a folder that is missing",
         dir.path() / "nofolder" / "new.sch",
         "-",
         {"Cannot open file for writing " + (dir.path() / "nofolder" / "new.sch").string()},
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        boxes.clear();
        if (r.before != "-")
            tsn::test::writeFile(r.file, r.before);
        CVschedDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(r.file.string()));
        const std::filesystem::path named =
            r.file.has_extension() ? r.file : std::filesystem::path(r.file.string() + ".sch");
        EXPECT_EQ(doc.pathName(), named.string());
        ASSERT_NE(doc.getSchematic(), nullptr);
        EXPECT_EQ(doc.getSchematic()->pageCount(), 1);
        EXPECT_FALSE(doc.isModified()) << "a design nobody changed asks nothing at its close";
        ASSERT_EQ(boxes.size(), r.said.size());
        for (size_t i = 0; i < r.said.size(); ++i)
            EXPECT_NE(boxes[i].text.find(r.said[i]), std::string::npos) << boxes[i].text;
        EXPECT_EQ(tsn::test::tryReadFile(named).value_or("-"), r.before) << "nothing written before the save";
        boxes.clear();
        EXPECT_EQ(doc.save() == 0, r.saves);
        if (!r.saves) {
            ASSERT_EQ(boxes.size(), 1u) << "the refused save is said";
            EXPECT_FALSE(std::filesystem::exists(named));
            continue;
        }
        const auto check = capture::test::checkSchematicFile(named);
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(check.output.substr(0, 4), "1 0 ") << "one page: " << check.output;
        EXPECT_EQ(platform::FileLock::acquire(named), nullptr) << "the saved design holds its file";
    }

    // Another program writes the file after the new design was started: the save refuses, the
    // other program's file stays, and Save As puts the design elsewhere.
    const std::filesystem::path raced = dir.path() / "raced.sch";
    CVschedDoc late;
    ASSERT_TRUE(late.OnOpenDocument(raced.string()));
    tsn::test::writeFile(raced, "written by another program\n");
    recordingLogger recorded;
    late.log().setSink(&recorded);
    boxes.clear();
    EXPECT_NE(late.save(), 0);
    late.log().setSink(nullptr);
    EXPECT_EQ(boxes.size(), 1u) << "the refused save is said";
    bool why = false;
    for (const shell::msgRecord& m : recorded.records)
        why = why || m.message.find("another program wrote the file") != std::string::npos;
    EXPECT_TRUE(why) << "the messages say why";
    EXPECT_EQ(tsn::test::readFile(raced), "written by another program\n");
    ASSERT_EQ(late.save((dir.path() / "elsewhere.sch").string()), 0);
    EXPECT_EQ(capture::test::checkSchematicFile(dir.path() / "elsewhere.sch").exitCode, 0);
}

TEST_F(openTest, ACutFileOpensButIsNeverSavedOverWithLostPages) {
    std::string half = tsn::test::readFile(sch);
    half.resize(half.size() / 3);
    const std::filesystem::path cut = dir.path() / "cut.sch";
    tsn::test::writeFile(cut, half);
    recordingLogger recorded;
    CVschedDoc doc;
    doc.log().setSink(&recorded);
    ASSERT_TRUE(doc.OnOpenDocument(cut.string())) << "the header and the pages that are there can be read";
    bool damageSaid = false;
    for (const shell::msgRecord& r : recorded.records)
        damageSaid = damageSaid || r.message.find("The schematic file is damaged") != std::string::npos;
    EXPECT_TRUE(damageSaid) << "the damaged pages are reported when the design opens";
    doc.log().setSink(nullptr);
    doc.getSchematic()->markModified(0);
    EXPECT_NE(doc.save(), 0);
    EXPECT_EQ(tsn::test::readFile(cut), half) << "the file is left as it was";
}

// The last page cut short mid-record under an index and a checksum that agree with the cut:
// nothing tells at the open, the page's read does. Page 1 edited and saved: the edit is kept,
// the cut page's text is written as it was read, and the file's checksum still shows the
// damage, so that the next open says it again.
TEST_F(openTest, ASaveFromTheWindowKeepsACutPagesDamageVisible) {
    const std::string good = tsn::test::readFile(sch);
    const size_t page3 = good.find("*page 3 ");
    const std::string cutText = good.substr(0, page3 + 200);
    std::string cut = cutText.substr(0, cutText.rfind('\n') + 6);
    // The index and the checksum agree with the cut: only the page's own text shows it.
    const size_t entry = cut.find("pageloc 3 ");
    const size_t lengthAt = cut.find(' ', entry + 10) + 1;
    cut.replace(lengthAt, cut.find(' ', lengthAt) - lengthAt, std::to_string(cut.size() - page3));
    const size_t area = cut.find("*page 1 ");
    const size_t sumAt = cut.find(' ', std::string("*version ").size()) + 1;
    cut.replace(sumAt, cut.find('\n') - sumAt,
                std::to_string(checksumBytes(cut.data() + area, cut.size() - area)));
    tsn::test::writeFile(sch, cut);
    const auto damageSaid = [](recordingLogger& recorded) {
        for (const shell::msgRecord& r : recorded.records)
            if (r.message.find("The schematic file is damaged") != std::string::npos)
                return true;
        return false;
    };
    {
        recordingLogger recorded;
        CVschedDoc doc;
        doc.log().setSink(&recorded);
        ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
        grImage image(400, 300);
        schView view(doc);
        view.attach(&image);
        for (int n : {3, 1})
            (void)view.showPage(n);
        ASSERT_EQ(view.currentPageNumber(), 1);
        view.currentPage()->setPageName("Edited");
        view.currentPage()->markModified(1);
        EXPECT_EQ(doc.save(), 0);
        doc.log().setSink(nullptr);
    }
    const auto check = capture::test::checkSchematicFile(sch);
    EXPECT_NE(check.exitCode, 0) << "the checksum does not pass for sound:\n" << check.output;
    recordingLogger recorded;
    CVschedDoc reread;
    reread.log().setSink(&recorded);
    ASSERT_TRUE(reread.OnOpenDocument(sch.string()));
    EXPECT_TRUE(damageSaid(recorded)) << "the damage is said again";
    EXPECT_NE(tsn::test::readFile(sch).find("Edited"), std::string::npos) << "the edit was saved";
    reread.log().setSink(nullptr);
}

// A design written by version 5.3 is offered the conversion when it opens (with the conversion
// switch on): Yes converts it and leaves it modified for the next save, which writes the
// current version; No, or the switch off, opens it as it is.
TEST_F(openTest, AnOlderDesignIsOfferedTheConversionWhenItOpens) {
    std::string text = tsn::test::readFile(sch);
    text.replace(0, text.find(' ', 9), "*version 5.3");
    const bool switchWas = cfg::conversion.value;
    for (const auto& [on, answer, converted] : std::vector<std::tuple<bool, platform::MbResult, bool>>{
             {true, platform::MbResult::Yes, true},
             {true, platform::MbResult::No, false},
             {false, platform::MbResult::Yes, false}}) {
        SCOPED_TRACE(std::string(on ? "on" : "off") + (answer == platform::MbResult::Yes ? " yes" : " no"));
        tsn::test::writeFile(sch, text);
        cfg::conversion.value = on;
        std::vector<std::string> asked;
        platform::setMessageBoxSink([&, answer = answer](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return answer;
        });
        CVschedDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
        const bool offered = !asked.empty() && asked[0].find("was created by an earlier version") != std::string::npos;
        EXPECT_EQ(offered, on);
        if (offered) {
            EXPECT_NE(asked[0].find(sch.filename().string()), std::string::npos) << asked[0];
        }
        EXPECT_EQ(doc.isModified(), converted);
        if (converted) {
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[1], "Conversion complete.  Changes will be made permanent the next time the schematic is "
                                "saved.");
            ASSERT_EQ(doc.save(), 0);
            EXPECT_EQ(capture::test::checkSchematicFile(sch).exitCode, 0);
            EXPECT_NE(tsn::test::readFile(sch).rfind("*version 5.3", 0), 0u) << "the current version is written";
        }
        doc.OnCloseDocument();
    }
    cfg::conversion.value = switchWas;
}

// With the design's symbol library moved away the open failed with "Library not found: (error
// 1027)" and no document. The design opens, says which library is missing, shows each part of
// that library with the placeholder, and a save keeps every part as it was written.
TEST_F(openTest, ADesignWhoseLibraryIsMissingOpensWithPlaceholdersAndSavesWhole) {
    const std::string written = tsn::test::readFile(sch);
    std::filesystem::rename(dir.path() / "preamp.slb", dir.path() / "moved.slb");
    const auto pageArea = [](const std::string& text) { return text.substr(text.find("*page 1 ")); };
    recordingLogger recorded;
    {
        CVschedDoc doc;
        doc.log().setSink(&recorded);
        ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
        EXPECT_TRUE(boxes.empty()) << boxes[0].text;
        bool said = false;
        for (const shell::msgRecord& r : recorded.records)
            said = said || (r.message.find("preamp") != std::string::npos &&
                            r.message.find("not found") != std::string::npos);
        EXPECT_TRUE(said) << "the missing library is named in the messages";
        grImage image(800, 600);
        schView view(doc);
        view.attach(&image);
        ASSERT_EQ(view.showPage(1), 0) << "the page is shown";
        std::vector<std::string> names;
        for (pageItemList* list : {static_cast<pageItemList*>(&view.currentPage()->parts),
                                   static_cast<pageItemList*>(&view.currentPage()->ports)})
            for (schitem* item : visibleItems(*list))
                names.push_back(item->getSymbol()->name());
        EXPECT_EQ(std::count(names.begin(), names.end(), std::string("UNKNOWN")), 8)
            << "the title block, C1, R1, R2, R6 and the three ports";
        for (int n = 2; n <= 3; ++n)
            EXPECT_EQ(view.showPage(n), 0) << "page " << n;
        EXPECT_EQ(doc.save(), 0);
        doc.log().setSink(nullptr);
    }
    const std::string saved = tsn::test::readFile(sch);
    EXPECT_EQ(pageArea(saved), pageArea(written)) << "every page keeps its text";
    EXPECT_NE(saved.find("preamp [.slb,.plb]"), std::string::npos) << "the library line stays";
    const auto check = test::checkSchematicFile(sch.string());
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // With the library back, the parts have their symbols again.
    std::filesystem::rename(dir.path() / "moved.slb", dir.path() / "preamp.slb");
    CVschedDoc again;
    ASSERT_TRUE(again.OnOpenDocument(sch.string()));
    page* first = nullptr;
    ASSERT_EQ(again.getSchematic()->loadPage(1, &first, 0), 0);
    for (schitem* item : visibleItems(first->parts))
        EXPECT_STRNE(item->getSymbol()->name(), "UNKNOWN");
}

TEST_F(openTest, TheApplicationOpensEachFileOnceAndReplacesTheUntitledStart) {
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(app.documents().size(), 1u) << "a start without files opens an untitled schematic";
    EXPECT_TRUE(app.documents()[0]->pathName().empty());
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.documents().size(), 1u) << "the untouched untitled schematic gave way";
    EXPECT_EQ(app.OpenDocumentFile((dir.path() / "." / "preamp.sch").string()), doc);
    tsn::test::writeFile(dir.path() / "damaged.sch", "not a schematic\n");
    EXPECT_EQ(app.OpenDocumentFile((dir.path() / "damaged.sch").string()), nullptr);
    EXPECT_EQ(app.documents().size(), 1u) << "a failed open leaves the program as it was";
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(app.documents().empty());
}

// The untitled design of the start-up and every File New design have a first page to draw on,
// are not modified by it, and Save As writes that page.
TEST_F(openTest, ANewDesignHasItsFirstPageAndSaveAsWritesIt) {
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.onFileNew(), nullptr);
    ASSERT_EQ(app.documents().size(), 2u);
    for (const auto& doc : app.documents()) {
        schematic* design = doc->getSchematic();
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->pageCount(), 1);
        page* first = nullptr;
        EXPECT_EQ(design->getPage(1, &first), 0);
        EXPECT_NE(first, nullptr) << "page 1 is loaded";
        EXPECT_FALSE(doc->isModified()) << "a new page alone is no change to save";
    }
    const std::filesystem::path saved = dir.path() / "new.sch";
    ASSERT_EQ(app.documents().back()->save(saved.string()), 0);
    const auto check = capture::test::checkSchematicFile(saved);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.substr(0, 4), "1 0 ") << check.output;
    EXPECT_EQ(app.ExitInstance(), 0);
}

// Save As writes the name as typed, adding ".sch" only to a name without a ".", names the
// document by the file written, and replaces a file the dialog did not ask about only after
// the question.
TEST_F(openTest, SaveAsWritesTheNameTypedAndReplacesNothingUnasked) {
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
    const std::filesystem::path other = dir.path() / "other.sch";
    tsn::test::writeFile(other, "not a design");
    ASSERT_EQ(doc.save((dir.path() / "other.bak").string()), 0);
    EXPECT_EQ(tsn::test::readFile(other), "not a design");
    EXPECT_EQ(doc.pathName(), (dir.path() / "other.bak").string());
    EXPECT_EQ(capture::test::checkSchematicFile(dir.path() / "other.bak").exitCode, 0);

    boxes.clear();
    EXPECT_NE(doc.save((dir.path() / "other").string()), 0) << "the question answered No";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(other.string() + " already exists."), std::string::npos) << boxes[0].text;
    EXPECT_EQ(tsn::test::readFile(other), "not a design");
    EXPECT_EQ(doc.pathName(), (dir.path() / "other.bak").string());

    platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::Yes; });
    ASSERT_EQ(doc.save((dir.path() / "other").string()), 0);
    EXPECT_EQ(doc.pathName(), other.string());
    EXPECT_EQ(capture::test::checkSchematicFile(other).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "other")) << "the name without a dot got \".sch\"";
}

TEST_F(openTest, TheSymSwitchStartsThePartEditorOnTheLibraryNamedInPlaceOfAnUntitledSchematic) {
    ASSERT_EQ(coreStartup(""), 1);
    std::vector<std::string> started;
    partEditorStartHook() = [&](const std::string& library) { return started.push_back(library), true; };
    const std::string library = (dir.path() / "preamp.slb").string();
    for (const auto& [args, expected, documents] :
         std::vector<std::tuple<std::vector<std::string>, std::string, size_t>>{
             {{"-sym", library}, library, 0}, {{"-SYM"}, "", 0}, {{"-sym", sch.string()}, "", 1}}) {
        started.clear();
        CVschedApp app;
        ASSERT_TRUE(app.InitInstance(args));
        ASSERT_EQ(started.size(), 1u) << args.size();
        EXPECT_EQ(started[0], expected);
        EXPECT_EQ(app.documents().size(), documents) << "a schematic named beside the switch still opens";
        app.ExitInstance();
    }
    // File Open of a symbol library hands it to the part editor.
    started.clear();
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    const size_t before = app.documents().size();
    EXPECT_EQ(app.OpenDocumentFile(library), nullptr);
    EXPECT_EQ(started, std::vector<std::string>{library});
    EXPECT_EQ(app.documents().size(), before);
    app.ExitInstance();
    partEditorStartHook() = nullptr;
}

TEST_F(openTest, SaveModifiedAsksAndSavesThroughTheLock) {
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
    EXPECT_TRUE(doc.SaveModified()) << "an unmodified design asks nothing";
    EXPECT_TRUE(boxes.empty());
    doc.getSchematic()->markModified(0);
    ASSERT_TRUE(doc.isModified());
    platform::setMessageBoxSink(
        [](const platform::MessageBoxRequest&) { return platform::MbResult::Cancel; });
    EXPECT_FALSE(doc.SaveModified()) << "Cancel keeps the document open";
    platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::Yes; });
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.isModified());
    CVschedDoc reread;
    doc.OnCloseDocument();
    EXPECT_TRUE(reread.OnOpenDocument(sch.string()));
}

TEST_F(openTest, GeneratePartSamplesFillsANewDesignWithTheChosenLibrarysParts) {
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    libraryRef lib;
    zpath where;
    where.constructFromString((dir.path() / "preamp.slb").string());
    ASSERT_EQ(symbolLibraryManager().openLibrary(where, lib, nullptr, true), 0);
    symbolLibraryManager().append(lib);
    tsn::test::TempDir state;
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    // Cancel in the list of libraries ends the command: no design, no message.
    boxes.clear();
    const size_t atStart = app.documents().size();
    host.push([](dialog& d) { d.command(dlgid::ok); });
    host.push([](dialog& d) { d.command(dlgid::cancel); });
    EXPECT_EQ(generatePartSamples(app), nullptr);
    EXPECT_EQ(app.documents().size(), atStart);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    // A library the program has not loaded, as the Parts pane may show one of a design's own:
    // the list is offered.
    host.push([](dialog& d) { d.command(dlgid::ok); });
    bool listed = false;
    host.push([&](dialog& d) {
        listed = true;
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(generatePartSamples(app, "nosuch"), nullptr);
    EXPECT_TRUE(listed);
    host.push([](dialog& d) { d.command(dlgid::ok); }); // the options as they stand
    host.push([](dialog& d) {                           // the library, as the list offers it
        for (int i = 0; i < d.listCount(mgrSelectList::rowList); ++i)
            if (d.listText(mgrSelectList::rowList, i) == "preamp")
                d.listSetSelected(mgrSelectList::rowList, i, true);
        d.command(mgrSelectList::rowList, 2); // a double click on it
    });
    const size_t before = app.documents().size();
    CVschedDoc* samples = generatePartSamples(app);
    setDialogHost(old);
    const std::string log = tsn::test::readFile(partGenerator::logPath());
    ::unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(app.documents().size(), before + 1) << "a new design";
    ASSERT_EQ(samples, app.documents().back().get());
    page* pg = nullptr;
    ASSERT_EQ(samples->getSchematic()->loadPage(1, &pg, 0), 0);
    EXPECT_FALSE(visibleItems(pg->parts).empty());
    EXPECT_NE(log.find("Starting part generation for library 'preamp'"), std::string::npos) << log;
    symbolLibraryManager().removeFromBoth(lib);
    app.documents().back()->getSchematic()->markModified(0);
    platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::No; });
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// The document of a design, and a root without instances closing nothing else.
TEST_F(openTest, LookUpsFindDocumentsByDesign) {
    ASSERT_EQ(coreStartup(""), 1);
    CVschedApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    const schematic* design = doc->getSchematic();
    EXPECT_EQ(app.findDocumentOf(design), doc);
    EXPECT_EQ(app.findDocumentOf(nullptr), nullptr);
    schematic stray;
    EXPECT_EQ(app.findDocumentOf(&stray), nullptr);
    EXPECT_TRUE(app.closeDependentDocuments(design)) << "a root without instances";
    EXPECT_EQ(app.documents().size(), 1u);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Back annotation saves the changed schematics below the root first, after one question: No
// stops the run with nothing saved, Yes saves them and the run goes on.
TEST(InstanceEditing, BackAnnotationSavesTheChangedSubschematicsFirst) {
    tsn::test::TempDir work;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, work.path() / f);
    const std::filesystem::path changes = work.path() / "board.SWP";
    tsn::test::writeFile(changes, ".Section2 GateAndPinSwap\nChangeRef\tR9\tR99\n");
    std::vector<std::string> asked;
    platform::MbResult answer = platform::MbResult::No;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return answer;
    });
    FILE* oldStream = shell::setMessageFallbackStream(std::tmpfile());
    {
        CVschedApp app;
        CVschedDoc* root = app.OpenDocumentFile((work.path() / "top.sch").string());
        ASSERT_NE(root, nullptr);
        hierPath x1Path;
        x1Path.pushLevel("X1");
        CVschedDoc* x1 = app.openInstance((work.path() / "amp.sch").string(), *root, "1;2:", x1Path);
        ASSERT_NE(x1, nullptr);
        page* changed = nullptr;
        ASSERT_EQ(x1->getSchematic()->loadPage(1, &changed, 0), 0);
        changed->markModified(1);
        ASSERT_TRUE(x1->isModified());
        const std::string ampBefore = tsn::test::readFile(work.path() / "amp.sch");
        EXPECT_EQ(app.backAnnotate(*root, changes.string(), "TORVY"), 2624);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], "Changes to all subschematics will be saved prior to netlisting.Continue?");
        EXPECT_EQ(tsn::test::readFile(work.path() / "amp.sch"), ampBefore);
        EXPECT_TRUE(x1->isModified());
        asked.clear();
        answer = platform::MbResult::Yes;
        (void)app.backAnnotate(*root, changes.string(), "TORVY");
        EXPECT_FALSE(x1->isModified()) << "saved before the run";
        EXPECT_NE(tsn::test::readFile(work.path() / "amp.sch"), ampBefore);
        EXPECT_EQ(std::count(asked.begin(), asked.end(),
                             "Changes to all subschematics will be saved prior to netlisting.Continue?"),
                  1);
        app.ExitInstance();
    }
    std::fclose(shell::setMessageFallbackStream(oldStream));
    platform::setMessageBoxSink(oldSink);
}

// A schematic pushed into reports through its root's log: the Messages pane keeps one tab per
// open design, and what a child says while it opens is found on its root's tab.
TEST(InstanceEditing, AChildSchematicReportsThroughItsRootsTab) {
    tsn::test::TempDir work;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, work.path() / f);
    auto oldSink = platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::Ok; });
    shell::msgViewModel pane;
    shell::messagePane* oldPane = shell::setMessagePane(&pane);
    {
        CVschedApp app;
        CVschedDoc* root = app.OpenDocumentFile((work.path() / "top.sch").string());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(pane.tabs().size(), 1u);
        EXPECT_EQ(pane.tabs()[0]->label, "top.sch");
        hierPath x1Path;
        x1Path.pushLevel("X1");
        CVschedDoc* x1 = app.openInstance((work.path() / "amp.sch").string(), *root, "1;2:", x1Path);
        ASSERT_NE(x1, nullptr);
        EXPECT_EQ(&x1->log(), &root->log());
        // A block whose file cannot be read: its reason is on the root's tab, and no tab came.
        const size_t rowsBefore = pane.tabs()[0]->rows.size();
        EXPECT_EQ(app.openInstance((work.path() / "gone.sch").string(), *x1, "1;3:", x1Path), nullptr);
        ASSERT_EQ(pane.tabs().size(), 1u);
        EXPECT_EQ(pane.tabs()[0]->label, "top.sch");
        ASSERT_GT(pane.tabs()[0]->rows.size(), rowsBefore);
        EXPECT_NE(pane.tabs()[0]->rows.back().message.find("gone.sch"), std::string::npos);
        app.ExitInstance();
    }
    EXPECT_TRUE(pane.tabs().empty());
    shell::setMessagePane(oldPane);
    platform::setMessageBoxSink(oldSink);
}

// Edit Schematic Instance and Definition on a schematic pushed into: the switch is refused
// while other windows share the design, asks about unsaved changes, and the definition is its
// own file again (locked, saved into it).
TEST(InstanceEditing, ThePushedSchematicSwitchesBetweenItsInstanceAndItsDefinition) {
    tsn::test::TempDir work;
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, work.path() / f);
    std::vector<std::string> asked;
    platform::MbResult answer = platform::MbResult::No;
    auto oldSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        asked.push_back(r.text);
        return answer;
    });
    {
        CVschedApp app;
        CVschedDoc* root = app.OpenDocumentFile((work.path() / "top.sch").string());
        ASSERT_NE(root, nullptr);
        hierPath x1Path;
        x1Path.pushLevel("X1");
        CVschedDoc* x1 = app.openInstance((work.path() / "amp.sch").string(), *root, "1;2:", x1Path);
        ASSERT_NE(x1, nullptr);
        ASSERT_FALSE(x1->isInstanceCopy()) << "the root holds no values for X1: its definition is edited";
        EXPECT_FALSE(root->setInstanceEditing(true, 1)) << "a root has no instance to switch to";

        EXPECT_FALSE(x1->setInstanceEditing(true, 2)) << "another window shows the design";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Close other windows showing other  instances of this subschematc.");
        EXPECT_FALSE(x1->isInstanceCopy());

        // A changed definition: No keeps it; Yes saves it into its own file, then the instance.
        grImage image(400, 300);
        schView view(*x1);
        view.attach(&image);
        ASSERT_EQ(view.showPage(1), 0);
        page* pg = view.currentPage();
        ASSERT_NE(pg, nullptr);
        pg->markModified(1);
        asked.clear();
        EXPECT_FALSE(x1->setInstanceEditing(true, 1));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("Save all changes to"), std::string::npos) << asked[0];
        EXPECT_FALSE(x1->isInstanceCopy());
        answer = platform::MbResult::Yes;
        EXPECT_TRUE(x1->setInstanceEditing(true, 1));
        EXPECT_TRUE(x1->isInstanceCopy()) << "this instance only";
        EXPECT_FALSE(x1->isModified());
        const auto check = test::checkSchematicFile((work.path() / "amp.sch").string());
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_TRUE(x1->setInstanceEditing(true, 1)) << "already the instance";

        // Back to the definition: refused while another document of the file is open.
        EXPECT_FALSE(x1->setInstanceEditing(false, 2));
        EXPECT_TRUE(x1->isInstanceCopy());
        EXPECT_TRUE(x1->setInstanceEditing(false, 1));
        EXPECT_FALSE(x1->isInstanceCopy());
        view.attach(nullptr);
        answer = platform::MbResult::No;
    }
    platform::setMessageBoxSink(oldSink);
}

} // namespace
} // namespace capture
