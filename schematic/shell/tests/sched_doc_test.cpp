// Opening schematics: a good file opens locked; a missing, damaged or locked file gives its
// message, leaves no document and writes nothing; a file already open is not opened twice;
// the untitled schematic of the start-up gives way to the first file opened.
#include "capture/gr_window.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/dialogs/select_list.h"
#include "capture/liblist.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/part_samples.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_view.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include "platform/locks.h"
#include "platform/message_box.h"

#include "schematic_file_check.h"
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>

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
    for (const char* name : {"missing.sch", "damaged.sch", "folder.sch"}) {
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
    EXPECT_EQ(app.OpenDocumentFile((dir.path() / "missing.sch").string()), nullptr);
    EXPECT_EQ(app.documents().size(), 1u) << "a failed open leaves the program as it was";
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(app.documents().empty());
}

TEST_F(openTest, TheSymSwitchStartsThePartEditorOnTheLibraryNamedInPlaceOfAnUntitledSchematic) {
    ASSERT_EQ(coreStartup(""), 1);
    std::vector<std::string> started;
    partEditorStartHook() = [&](const std::string& library) { return started.push_back(library), true; };
    const std::string library = (dir.path() / "preamp.slb").string();
    for (const auto& [args, expected, documents] : std::vector<std::tuple<std::vector<std::string>, std::string, size_t>>{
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
    platform::setMessageBoxSink([](const platform::MessageBoxRequest&) { return platform::MbResult::Cancel; });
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
    host.push([](dialog& d) { d.command(dlgid::ok); }); // the options as they stand
    host.push([](dialog& d) {                           // the library, as the list offers it
        for (int i = 0; i < d.listCount(mgrSelectList::rowList); ++i)
            if (d.listText(mgrSelectList::rowList, i) == "preamp")
                d.listSetSelected(mgrSelectList::rowList, i, true);
        d.command(mgrSelectList::rowList, 2); // a double click on it
    });
    const size_t before = app.documents().size();
    EXPECT_EQ(generatePartSamples(app), 0);
    setDialogHost(old);
    const std::string log = tsn::test::readFile(partGenerator::logPath());
    ::unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(app.documents().size(), before + 1) << "a new design";
    page* pg = nullptr;
    ASSERT_EQ(app.documents().back()->getSchematic()->loadPage(1, &pg, 0), 0);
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

// The windows of the documents, as the pages they show.
struct pagesHost : appHost {
    std::map<const CVschedDoc*, std::vector<int>> pages;
    void openWindow(CVschedDoc&) override {}
    void closeWindows(CVschedDoc&) override {}
    void activateWindow(CVschedDoc&) override {}
    std::vector<int> windowPages(CVschedDoc& d) override { return pages[&d]; }
};

TEST_F(openTest, LookUpsFindDocumentsByDesignAndTitleAndCountTheirWindows) {
    ASSERT_EQ(coreStartup(""), 1);
    pagesHost host;
    CVschedApp app(&host);
    ASSERT_TRUE(app.InitInstance({}));
    CVschedDoc* doc = app.OpenDocumentFile(sch.string());
    ASSERT_NE(doc, nullptr);
    const schematic* design = doc->getSchematic();
    EXPECT_EQ(app.findDocumentOf(design), doc);
    EXPECT_EQ(app.findDocumentOf(nullptr), nullptr);
    EXPECT_EQ(app.findDocumentByTitle("preamp.sch"), doc);
    EXPECT_EQ(app.findDocumentByTitle("PREAMP.SCH"), nullptr) << "titles compare with case";
    EXPECT_EQ(app.documentTitle(design), "preamp.sch");
    schematic stray;
    EXPECT_EQ(app.documentTitle(&stray), "new1");

    host.pages[doc] = {1, 2, 1, 1};
    struct row {
        int page, views;
    };
    for (const row r : {row{0, 4}, row{1, 3}, row{2, 1}, row{3, 0}, row{-1, 0}})
        EXPECT_EQ(app.countViews(design, r.page), r.views) << r.page;
    // Windows on one page are numbered in window order; a page shown once carries no number.
    const int ordinals[] = {1, 0, 2, 3, 0};
    for (size_t w = 0; w < 5; ++w)
        EXPECT_EQ(app.viewOrdinal(design, w), ordinals[w]) << w;
    EXPECT_EQ(app.countViews(&stray, 0), 0);
    EXPECT_TRUE(app.closeDependentDocuments(design)) << "a root without instances";
    EXPECT_EQ(app.documents().size(), 1u);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
} // namespace capture
