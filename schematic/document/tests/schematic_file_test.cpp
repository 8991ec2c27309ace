// A design as a file: three pages written, checked by a reader of our own in Python, read
// back page by page, saved again byte for byte; pages inserted and deleted; a damaged page
// index; failed saves at every step of the atomic writer; missing symbols; and viewing a
// design without touching its folder.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/gr_window.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/part.h"
#include "capture/picture.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"

#include "schematic_file_check.h"
#include "section_fixture.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

class DocumentSchematicFile : public ::testing::Test, protected test::sectionFixture {
protected:
    std::string path;
    std::string savedBackup;

    void SetUp() override {
        path = (folder / "design.sch").string();
        fs::create_directories(folder / "backups");
        savedBackup = cfg::BACKUP.c_str();
        cfg::BACKUP.set((folder / "backups").string().c_str());
        pg->location->setName("Input");
        sch.insertPage(2, "Gain");
        sch.insertPage(3, "Output");
        for (int n = 1; n <= 3; ++n) {
            page* p = nullptr;
            ASSERT_EQ(sch.getPage(n, &p), 0);
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < n; ++i)
                addResistor(*p, 100 * (i + 1), 50 * n);
        }
        ASSERT_EQ(sch.save(path.c_str()), 0) << logText();
    }

    void TearDown() override { cfg::BACKUP.set(savedBackup.c_str()); }

    part* addResistor(page& p, int32_t x, int32_t y) {
        auto* r = new part("R", resistor, "h", x, y, p.owner->newItemId(), &p);
        r->addToPage(&p, nullptr);
        p.markModified(1);
        return r;
    }

    // A design read from a file, given the fixture's libraries after its header is read.
    void open(schematic& design, const std::string& file, bool withLibraries = true) {
        ASSERT_EQ(design.load(file.c_str()), 0);
        if (withLibraries) {
            design.symbolLibraries.append(symbols);
            design.packageLibraries.append(packages);
        }
    }

    static int partCount(schematic& design, int number) {
        page* p = nullptr;
        EXPECT_EQ(design.loadPage(number, &p, 0), 0);
        return p ? p->parts.count() : -1;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> folderContents() const {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(folder.path()))
            if (e.is_regular_file())
                found[e.path().string()] = tsn::test::readFile(e.path().string());
        return found;
    }

    // The independent reader's listing of the file ("<number> <offset> <length> <name>").
    std::string checkedListing(const std::string& file) {
        const auto run = test::checkSchematicFile(file);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }
};

TEST_F(DocumentSchematicFile, ThreePagesReadBackLazilyAndSaveAgainByteForByte) {
    const std::string written = tsn::test::readFile(path);
    const std::string listing = checkedListing(path);
    EXPECT_NE(listing.find("1 0 "), std::string::npos) << listing;
    for (const char* name : {" Input\n", " Gain\n", " Output\n"})
        EXPECT_NE(listing.find(name), std::string::npos) << listing;

    schematic reread;
    open(reread, path);
    EXPECT_EQ(reread.pageCount(), 3);
    EXPECT_EQ(reread.pageNames(), (std::vector<std::string>{"Input", "Gain", "Output"}));
    EXPECT_EQ(partCount(reread, 2), 2);
    EXPECT_EQ(reread.findPageEntry(1)->loaded(), nullptr) << "only the page asked for is read";
    EXPECT_EQ(reread.findPageEntry(3)->loaded(), nullptr);

    const std::string copy = (folder / "copy.sch").string();
    ASSERT_EQ(reread.save(copy.c_str()), 0) << logText();
    EXPECT_EQ(tsn::test::readFile(copy), written) << "a file we wrote round-trips byte for byte";
}

TEST_F(DocumentSchematicFile, AnEditSavedToItsOwnPathKeepsABackupAndReloads) {
    schematic design;
    open(design, path);
    page* gain = nullptr;
    ASSERT_EQ(design.loadPage(2, &gain, 0), 0);
    addResistor(*gain, 600, 600);
    const std::string before = tsn::test::readFile(path);
    const auto filesBefore = folderContents().size();
    ASSERT_EQ(design.save(path.c_str()), 0) << logText();
    checkedListing(path);
    EXPECT_GT(folderContents().size(), filesBefore) << "the old file is backed up";
    bool backedUp = false;
    for (const auto& [name, bytes] : folderContents())
        backedUp = backedUp || (name != path && bytes == before);
    EXPECT_TRUE(backedUp);

    // Pages that were never loaded still read from the new file.
    EXPECT_EQ(partCount(design, 3), 3);
    schematic reread;
    open(reread, path);
    EXPECT_EQ(partCount(reread, 1), 1);
    EXPECT_EQ(partCount(reread, 2), 3);
    EXPECT_EQ(partCount(reread, 3), 3);
}

// An autosave copy is the design in the file format, its checksum that of its own page area, so
// that recovery puts a sound file in place: for an edited design and for one never saved.
TEST_F(DocumentSchematicFile, TheAutosaveCopyCarriesTheChecksumOfItsPages) {
    schematic design;
    open(design, path);
    page* gain = nullptr;
    ASSERT_EQ(design.loadPage(2, &gain, 0), 0);
    addResistor(*gain, 600, 600);
    ASSERT_EQ(design.writeViewFiles(".scv", ".xrv", 1, nullptr, nullptr), 0) << logText();
    const std::string copy = (folder / "design.scv").string();
    const std::string listing = checkedListing(copy);
    EXPECT_NE(listing.find(" Output\n"), std::string::npos) << listing;
    schematic recovered;
    open(recovered, copy);
    EXPECT_EQ(partCount(recovered, 2), 3);

    schematic untitled;
    ASSERT_NE(untitled.createNew(nullptr), 0) << "no file yet";
    page* first = untitled.insertPage(1, nullptr);
    ASSERT_NE(first, nullptr);
    addResistor(*first, 100, 100);
    ASSERT_EQ(untitled.writeViewFiles(".scv", ".xrv", 1, nullptr, nullptr), 0);
    const std::string temporary = platform::toNativePath(designData(untitled).viewFilePath).string();
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(checkedListing(temporary).substr(0, 4), "1 0 ");
    fs::remove(temporary);
}

TEST_F(DocumentSchematicFile, AFailedSaveLeavesTheOldFileAndTheDesignReadable) {
    const std::string before = tsn::test::readFile(path);
    std::set<fs::path> keptBefore;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        keptBefore.insert(e.path());
    schematic design;
    open(design, path);
    page* gain = nullptr;
    ASSERT_EQ(design.loadPage(2, &gain, 0), 0);
    addResistor(*gain, 700, 700);
    for (platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
          platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        {
            platform::AtomicWriteFault fault(step);
            EXPECT_NE(design.save(path.c_str()), 0) << "the failure is reported";
            EXPECT_GT(fault.fired(), 0);
        }
        EXPECT_EQ(tsn::test::readFile(path), before);
        checkedListing(path);
        EXPECT_EQ(partCount(design, 3), 3) << "the index still reaches the old file";
        EXPECT_EQ(partCount(design, 2), 3) << "the edit stays";
    }
    // A failed backup wrote the design to a temporary file of its own, which stays for the user.
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("sch - ", 0) == 0 && !keptBefore.count(e.path()))
            fs::remove(e.path());
    ASSERT_EQ(design.save(path.c_str()), 0) << "the edit is kept for the next save";
    schematic reread;
    open(reread, path);
    EXPECT_EQ(partCount(reread, 2), 3);
    EXPECT_EQ(partCount(reread, 3), 3);
}

// The changed page is parked in a file of its own before the save gathers the pages. When that
// file cannot be put in place (a full disk as its content is synced, a folder that refuses the
// rename), the page keeps its changes as changes: the next save writes them.
TEST_F(DocumentSchematicFile, AParkedPageThatCouldNotBeWrittenStaysChanged) {
    for (platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Flush, platform::AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        const std::string before = tsn::test::readFile(path);
        schematic design;
        open(design, path);
        page* gain = nullptr;
        ASSERT_EQ(design.loadPage(2, &gain, 0), 0);
        addResistor(*gain, 700, 700);
        {
            platform::AtomicWriteFault fault(step);
            EXPECT_NE(design.save(path.c_str()), 0) << "the failure is reported";
            EXPECT_GT(fault.fired(), 0);
        }
        EXPECT_EQ(tsn::test::readFile(path), before);
        EXPECT_EQ(partCount(design, 2), 3) << "the edit stays";
        ASSERT_EQ(design.save(path.c_str()), 0) << "the edit is kept for the next save";
        schematic reread;
        open(reread, path);
        EXPECT_EQ(partCount(reread, 1), 1);
        EXPECT_EQ(partCount(reread, 2), 3);
        EXPECT_EQ(partCount(reread, 3), 3);
        checkedListing(path);
        tsn::test::writeFile(path, before);
    }
}

TEST_F(DocumentSchematicFile, InsertingAndDeletingPagesRenumbersEntriesAndTargets) {
    schematic design;
    open(design, path);
    auto* onThird = new targetAttr("3;7:", "VALUE", "10k");
    auto* onFirst = new targetAttr("1;4:", "VALUE", "1k");
    for (targetAttr* t : {onThird, onFirst}) {
        t->flags |= targetflag::heldByDesign;
        design.targets.append(t);
    }

    page* output = nullptr;
    ASSERT_EQ(design.loadPage(3, &output, 0), 0);
    const auto numbers = [&output] {
        return output->pageAttrs->findByKind(akPAGENO)->value() + " of " +
               output->pageAttrs->findByKind(akPAGECOUNT)->value();
    };
    ASSERT_EQ(numbers(), "3 of 3");
    ASSERT_NE(design.insertPage(2, "Filter"), nullptr);
    EXPECT_EQ(design.pageNames(), (std::vector<std::string>{"Input", "Filter", "Gain", "Output"}));
    EXPECT_EQ(numbers(), "4 of 4") << "a loaded page's title block follows the new numbering";
    EXPECT_EQ(onThird->targetPath(), "4;7:");
    EXPECT_EQ(onFirst->targetPath(), "1;4:");
    EXPECT_EQ(partCount(design, 4), 3) << "a renumbered entry still finds its text";

    ASSERT_EQ(design.deletePage(1), 0);
    EXPECT_EQ(design.pageNames(), (std::vector<std::string>{"Filter", "Gain", "Output"}));
    EXPECT_EQ(onThird->targetPath(), "3;7:");
    EXPECT_EQ(numbers(), "3 of 3");
    EXPECT_EQ(design.deletePage(9), docerr::pageDoesNotExist);

    ASSERT_EQ(design.save(path.c_str()), 0) << logText();
    const std::string listing = checkedListing(path);
    EXPECT_NE(listing.find(" Filter\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.substr(listing.rfind('\n', listing.find(" Filter\n")) + 1, 2), "1 ") << listing;
    schematic reread;
    open(reread, path);
    EXPECT_EQ(partCount(reread, 1), 0);
    EXPECT_EQ(partCount(reread, 2), 2);
    EXPECT_EQ(partCount(reread, 3), 3);
}

TEST_F(DocumentSchematicFile, ADamagedPageIndexIsReportedAndRebuilt) {
    std::string text = tsn::test::readFile(path);
    const size_t at = text.find("pageloc 2 ");
    ASSERT_NE(at, std::string::npos);
    const size_t offsetAt = at + std::string("pageloc 2 ").size();
    text.replace(offsetAt, text.find(' ', offsetAt) - offsetAt, "999999");
    tsn::test::writeFile(path, text);

    schematic design;
    open(design, path);
    page* gain = nullptr;
    design.getMessageLog()->records.clear();
    design.loadPageChecked(2, &gain, 0);
    bool warned = false;
    for (const logRecord& r : design.getMessageLog()->records)
        warned = warned || r.code == errInvalidPageOffset;
    EXPECT_TRUE(warned) << "the damaged index is reported";
    ASSERT_EQ(design.getPage(2, &gain), 0);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->parts.count(), 2) << "the page is read from its rebuilt entry";
    EXPECT_EQ(partCount(design, 3), 3);
    EXPECT_TRUE(design.stateBits & stateHeaderChanged) << "the next save writes the mended index";
}

// An index offset a few bytes off still lands inside the page area. The read failed with a
// format error and no rebuild, and a later save copied the wrong bytes and reported success.
TEST_F(DocumentSchematicFile, AnIndexOffsetAFewBytesOffIsRebuiltBeforeAnyTextIsCopied) {
    const std::string good = tsn::test::readFile(path);
    struct shift {
        int page;
        int delta;
        bool readFirst; // the damaged page is asked for before the save
    };
    const shift cases[] = {{2, 3, true}, {2, 3, false}, {3, -3, true}, {3, -2, false}, {1, 4, false}};
    for (const shift& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " by " + std::to_string(c.delta) +
                     (c.readFirst ? ", read" : ""));
        std::string text = good;
        const std::string key = "pageloc " + std::to_string(c.page) + " ";
        const size_t offsetAt = text.find(key) + key.size();
        const size_t offsetEnd = text.find(' ', offsetAt);
        const long offset = std::stol(text.substr(offsetAt, offsetEnd - offsetAt));
        text.replace(offsetAt, offsetEnd - offsetAt, std::to_string(std::max(0L, offset + c.delta)));
        tsn::test::writeFile(path, text);

        schematic design;
        open(design, path);
        if (c.readFirst) {
            page* p = nullptr;
            EXPECT_EQ(design.loadPageChecked(c.page, &p, 0), errInvalidPageOffset);
            ASSERT_EQ(design.getPage(c.page, &p), 0);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->parts.count(), c.page) << "read again from the rebuilt index";
        }
        page* first = nullptr;
        if (c.page != 1) {
            ASSERT_EQ(design.loadPage(1, &first, 0), 0);
            addResistor(*first, 900, 900);
        }
        ASSERT_EQ(design.save(path.c_str()), 0) << logText();
        checkedListing(path);
        schematic reread;
        open(reread, path);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(partCount(reread, n), n + (n == 1 && c.page != 1 ? 1 : 0)) << "page " << n;
    }
}

// The pages that were not loaded kept their old numbers in their "*page" lines after a page was
// inserted before them, and a rebuilt index, which matched by those numbers, moved pages and
// dropped one page's content.
TEST_F(DocumentSchematicFile, PagesAfterAnInsertedPageKeepTheirTextsThroughARebuiltIndex) {
    {
        schematic design;
        open(design, path);
        ASSERT_NE(design.insertPage(2, "Filter"), nullptr);
        design.rebuildPageIndex(); // the file still holds the old numbers
        EXPECT_EQ(partCount(design, 3), 2);
        EXPECT_EQ(partCount(design, 4), 3);
        ASSERT_EQ(design.save(path.c_str()), 0) << logText();
    }
    checkedListing(path); // every "*page" line names its page's number

    // A blank line before the first section moves the page area's start: every offset is one
    // byte off and the index is rebuilt from the page headers.
    std::string text = tsn::test::readFile(path);
    text.insert(text.find("*page 1 "), "\n");
    tsn::test::writeFile(path, text);
    schematic design;
    open(design, path);
    page* p = nullptr;
    EXPECT_EQ(design.loadPageChecked(1, &p, 0), errInvalidPageOffset);
    const int expected[] = {1, 0, 2, 3};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(partCount(design, n), expected[n - 1]) << "page " << n;
    EXPECT_EQ(design.pageNames(), (std::vector<std::string>{"Input", "Filter", "Gain", "Output"}));
}

// Two programs on one design. Once the other program had saved, this one read page texts at its
// old offsets from the new file and saved them back as its own, reporting success.
TEST_F(DocumentSchematicFile, AFileChangedByAnotherProgramIsNeitherReadByOldOffsetsNorOverwritten) {
    schematic mine;
    open(mine, path);
    page* input = nullptr;
    ASSERT_EQ(mine.loadPage(1, &input, 0), 0);
    {
        schematic theirs;
        open(theirs, path);
        page* gain = nullptr;
        ASSERT_EQ(theirs.loadPage(2, &gain, 0), 0);
        addResistor(*gain, 800, 800);
        ASSERT_EQ(theirs.save(path.c_str()), 0);
    }
    const std::string theirFile = tsn::test::readFile(path);
    mine.file->close(); // its handle left the file cache: the next read opens the file by name

    page* gain = nullptr;
    EXPECT_EQ(mine.loadPage(2, &gain, 0), docerr::cannotOpen);
    mine.unloadPage(2);
    EXPECT_EQ(mine.save(path.c_str()), docerr::cannotWrite) << "not even without an edit";
    addResistor(*input, 900, 900);
    EXPECT_EQ(mine.save(path.c_str()), docerr::cannotWrite);
    EXPECT_EQ(tsn::test::readFile(path), theirFile);
    const std::string elsewhere = (folder / "mine.sch").string();
    EXPECT_NE(mine.save(elsewhere.c_str()), 0) << "pages 2 and 3 are only in the changed file";
    EXPECT_FALSE(fs::exists(elsewhere));

    // A file that was only touched, or replaced by a copy of itself, is the same file; one
    // rewritten in place with the same size and time is told by its bytes.
    schematic other;
    open(other, path);
    const auto time = fs::last_write_time(path);
    fs::last_write_time(path, time + std::chrono::hours(1));
    EXPECT_EQ(partCount(other, 3), 3);
    const std::string copy = (folder / "copy.sch").string();
    fs::copy_file(path, copy);
    fs::rename(copy, path);
    EXPECT_EQ(other.save(path.c_str()), 0) << logText();
    std::string same = tsn::test::readFile(path);
    const auto saved = fs::last_write_time(path);
    same[same.find("*page 2 ") + 7] = '9';
    tsn::test::writeFile(path, same);
    fs::last_write_time(path, saved);
    EXPECT_EQ(other.save(path.c_str()), docerr::cannotWrite);
}

TEST_F(DocumentSchematicFile, ADesignOpenForEditingLocksItsFileAgainstAnotherEditor) {
    schematic mine;
    open(mine, path);
    ASSERT_EQ(mine.lockForEditing(), 0);
    schematic theirs;
    open(theirs, path);
    EXPECT_EQ(theirs.lockForEditing(), docerr::fileInUse);
    page* gain = nullptr;
    ASSERT_EQ(theirs.loadPage(2, &gain, 0), 0);
    addResistor(*gain, 800, 800);
    const std::string before = tsn::test::readFile(path);
    EXPECT_EQ(theirs.save(path.c_str()), docerr::cannotWrite);
    EXPECT_EQ(tsn::test::readFile(path), before);

    page* input = nullptr;
    ASSERT_EQ(mine.loadPage(1, &input, 0), 0);
    addResistor(*input, 900, 900);
    ASSERT_EQ(mine.save(path.c_str()), 0) << "the design's own lock does not count";
    EXPECT_EQ(theirs.lockForEditing(), docerr::fileInUse) << "held across the save";
    mine.releaseEditLock();
    EXPECT_EQ(theirs.save(path.c_str()), docerr::cannotWrite) << "the file changed under it meanwhile";
    EXPECT_EQ(theirs.lockForEditing(), 0);
}

TEST_F(DocumentSchematicFile, AMissingSymbolGetsThePlaceholderAndAnEditedPageIsNotSaved) {
    schematic design;
    open(design, path, false);
    auto placeholderOnly = std::make_shared<symlib>();
    test::addSymbol(placeholderOnly, "UNKNOWN", 's', {}, {});
    design.symbolLibraries.append(placeholderOnly);
    page* gain = nullptr;
    EXPECT_EQ(design.loadPage(2, &gain, 0), pageerr::symbolsMissing);
    ASSERT_NE(gain, nullptr);
    ASSERT_EQ(gain->parts.count(), 2) << "the parts stay, bound to the placeholder";

    EXPECT_EQ(design.save(path.c_str()), 0) << "an unchanged page keeps its text";
    const std::string kept = tsn::test::readFile(path);
    EXPECT_NE(kept.find("part 2 R 100 100 h\n"), std::string::npos);

    gain->markModified(1);
    EXPECT_EQ(design.save(path.c_str()), pageerr::unknownSymbols);
    EXPECT_EQ(tsn::test::readFile(path), kept);
}

TEST_F(DocumentSchematicFile, ViewingADesignNeverCreatesOrChangesFiles) {
    const auto before = folderContents();
    ASSERT_FALSE(fs::exists(fs::path(path).replace_extension(".xrf")));
    {
        schematic design;
        open(design, path); // a missing cross-reference file is no error
        for (int n = 1; n <= 3; ++n)
            partCount(design, n);
        std::unique_ptr<page> scanned;
        EXPECT_EQ(design.scanPage(2, scanned), 0);
        EXPECT_EQ(design.unloadPage(1), 0);
        EXPECT_FALSE(design.isDocumentModified());
    }
    {
        schematic design;
        open(design, path);
        int visited = 0;
        EXPECT_EQ(design.visitAllPages([&](page& p) {
            visited += p.parts.count();
            return 0;
        }),
                  0);
        EXPECT_EQ(visited, 6);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(design.findPageEntry(n)->loaded(), nullptr) << "a visit leaves no page loaded";
    }
    EXPECT_EQ(folderContents(), before);
}

// A damaged page opened without a word, and a save after an edit elsewhere wrote the broken text
// under a fresh checksum, so that nothing could find the damage again. The open reports it, the
// edit is saved, and the saved file's checksum still does not match its pages.
TEST_F(DocumentSchematicFile, DamagedPagesAreReportedAndNeverSavedUnderAFreshChecksum) {
    const std::string good = tsn::test::readFile(path);
    const size_t area = good.find("*page 1 ");
    const size_t page2 = good.find("*page 2 ");
    const size_t page3 = good.find("*page 3 ");
    std::string nul = good;
    nul[good.find('\n', good.find("@parts", page2)) + 3] = '\0'; // inside page 2's first part line
    // The same NUL under a checksum that matches it: only the page's bytes tell.
    std::string nulMatching = nul;
    const uint32_t sum = checksumBytes(nul.data() + area, nul.size() - area, 0xFFFFFFFFu);
    const size_t sumAt = nul.find(' ', std::string("*version ").size()) + 1;
    nulMatching.replace(sumAt, nul.find('\n') - sumAt, std::to_string(sum));
    std::string stale = good;
    stale.replace(sumAt, good.find('\n') - sumAt, "12345");
    struct damage {
        const char* what;
        std::string text;
    } const cases[] = {
        {"the file cut 200 bytes into page 3", good.substr(0, page3 + 200)},
        {"a checksum that is already stale", stale},
        {"a NUL byte in page 2", nul},
        {"a NUL byte in page 2 under a matching checksum", nulMatching},
    };
    for (const damage& c : cases) {
        SCOPED_TRACE(c.what);
        tsn::test::writeFile(path, c.text);
        const auto damageReported = [](schematic& design) {
            for (const logRecord& r : design.getMessageLog()->records)
                if (r.code == docerr::damagedFile)
                    return true;
            return false;
        };
        {
            schematic design;
            open(design, path);
            EXPECT_TRUE(damageReported(design)) << "the damage is said when the design opens";
            page* first = nullptr;
            ASSERT_EQ(design.loadPage(1, &first, 0), 0);
            addResistor(*first, 900, 900);
            design.getMessageLog()->records.clear();
            ASSERT_EQ(design.save(path.c_str()), 0) << logText();
            bool kept = false;
            for (const logRecord& r : design.getMessageLog()->records)
                kept = kept || r.code == docerr::damageKept;
            EXPECT_TRUE(kept) << "the save says the damage was kept";
        }
        const auto run = test::checkSchematicFile(path);
        EXPECT_NE(run.exitCode, 0) << "the damage can still be found:\n" << run.output;
        schematic reread;
        open(reread, path);
        EXPECT_TRUE(damageReported(reread)) << "and is said again at the next open";
        EXPECT_EQ(partCount(reread, 1), 2) << "the edit was saved";
    }
    // A sound file opens without a word and saves under its own checksum.
    tsn::test::writeFile(path, good);
    schematic design;
    open(design, path);
    for (const logRecord& r : design.getMessageLog()->records)
        EXPECT_NE(r.code, docerr::damagedFile) << r.text;
}

// Saves of a design with a damaged page, killed at random moments once the first save is done:
// whatever the kill leaves, the file on the disk never passes for sound, and it still opens.
TEST_F(DocumentSchematicFile, ASaveKilledMidwayNeverLeavesTheDamageUnmarked) {
    const std::string good = tsn::test::readFile(path);
    const std::string cut = good.substr(0, good.find("*page 3 ") + 200);
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        tsn::test::writeFile(path, cut);
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            schematic design;
            if (design.load(path.c_str()) != 0)
                ::_exit(2);
            design.symbolLibraries.append(symbols);
            for (int i = 0;; ++i) {
                page* first = nullptr;
                if (design.loadPage(1, &first, 0) != 0 || !first)
                    ::_exit(3);
                addResistor(*first, 500 + 10 * (i % 50), 700);
                if (design.save(path.c_str()) != 0)
                    ::_exit(4);
                (void)!::write(saved[1], "s", 1);
            }
        }
        ::close(saved[1]);
        char done = 0;
        const bool oneSaved = ::read(saved[0], &done, 1) == 1;
        ::usleep(static_cast<useconds_t>(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(saved[0]);
        ASSERT_TRUE(oneSaved) << "the saves ran (exit " << WEXITSTATUS(status) << ")";
        EXPECT_TRUE(WIFSIGNALED(status));
        const auto run = test::checkSchematicFile(path);
        EXPECT_NE(run.exitCode, 0) << "the damage can still be found:\n" << run.output;
        schematic reread;
        EXPECT_EQ(reread.load(path.c_str()), 0);
    }
}

TEST_F(DocumentSchematicFile, DamagedHeadersFailTheLoadWithTheirSection) {
    const std::string good = tsn::test::readFile(path);
    struct damage {
        const char* name;
        std::string text;
    };
    const damage cases[] = {
        {"empty file", ""},
        {"no version line", good.substr(good.find('\n') + 1)},
        {"cut inside the index", good.substr(0, good.find("pageloc 2"))},
        {"negative offset", std::string(good).replace(good.find("pageloc 1 0"), 11, "pageloc 1 -5")},
        // Accepted by the index reader, then carried past 32 bits by the page-area start.
        {"an offset the page-area start overflows",
         std::string(good).replace(good.find("pageloc 1 0"), 11, "pageloc 1 2147483600")},
    };
    for (const damage& d : cases) {
        const std::string file = (folder / "damaged.sch").string();
        tsn::test::writeFile(file, d.text);
        schematic design;
        EXPECT_NE(design.load(file.c_str()), 0) << d.name;
    }
}

TEST_F(DocumentSchematicFile, OversizedBinaryOrCutInputIsReadWithoutHarm) {
    const std::string good = tsn::test::readFile(path);
    const std::string longName(3000, 'N');
    struct odd {
        const char* name;
        std::string text;
        bool readCut; // a header line is read cut, which the log says
    };
    const odd cases[] = {
        {"a page name of 3000 characters", std::string(good).replace(good.find(" Gain\n") + 1, 4, longName),
         true},
        {"a design attribute of 5000 characters",
         std::string(good).insert(good.find("@translators"), "a LONG=" + std::string(5000, 'v') + "\n"),
         true},
        {"binary bytes in the header",
         std::string(good).insert(good.find("@setup"), std::string("\0\xff\x1a\n", 4)), false},
        {"the file cut inside page 2", good.substr(0, good.find("*page 2") + 20), false},
    };
    for (const odd& c : cases) {
        const std::string file = (folder / "odd.sch").string();
        tsn::test::writeFile(file, c.text);
        schematic design;
        ASSERT_EQ(design.load(file.c_str()), 0) << c.name << ": the header itself is sound";
        bool saidCut = false;
        for (const logRecord& r : design.getMessageLog()->records)
            saidCut = saidCut || r.text.find("read cut") != std::string::npos;
        EXPECT_EQ(saidCut, c.readCut) << c.name;
        design.symbolLibraries.append(symbols);
        for (int n = 1; n <= design.pageCount(); ++n) {
            page* p = nullptr;
            design.loadPageChecked(n, &p, 0);
        }
        page* first = nullptr;
        EXPECT_EQ(design.getPage(1, &first), 0) << c.name;
        EXPECT_EQ(tsn::test::readFile(file), c.text) << c.name << ": reading changes nothing";
    }
}

TEST(DocumentSchematicHeader, SmallHeadersReadAsTheirSectionsSay) {
    tsn::test::TempDir work("capture-header-");
    const std::string minimal = "*version 16.6 0\nu 1\n@attributes\n@index\n@status\n";
    struct header {
        const char* name;
        std::string text;
        bool loads;
        int pages;
        bool warnsNewer;
    };
    const header cases[] = {
        {"the least header: no pages", minimal, true, 0, false},
        {"without the next-id line", "*version 16.6 0\n@attributes\n@index\n@status\n", false, 0, false},
        {"without @attributes", "*version 16.6 0\nu 1\n@index\n@status\n", false, 0, false},
        {"without @status", "*version 16.6 0\nu 1\n@attributes\n@index\n", false, 0, false},
        {"a newer major version", "*version 17.0 0\nu 1\n@attributes\n@index\n@status\n", true, 0, true},
        {"a newer minor version", "*version 16.9 12345\nu 1\n@attributes\n@index\n@status\n", true, 0, false},
        {"an index line of two numbers", "*version 16.6 0\nu 1\n@attributes\n@index\npageloc 1 0\n@status\n",
         false, 0, false},
        {"an index line without a name",
         "*version 16.6 0\nu 1\n@attributes\n@index\npageloc 1 0 0\n@status\n", true, 1, false},
        {"comments and blank lines", "*version 16.6 0\n# note\nu 1\n\n@attributes\n@index\n@status\n# end\n",
         true, 0, false},
    };
    for (const header& h : cases) {
        const std::string file = (work.path() / "header.sch").string();
        tsn::test::writeFile(file, h.text);
        schematic design;
        const int rc = design.load(file.c_str());
        EXPECT_EQ(rc == 0, h.loads) << h.name << ": " << rc;
        if (!h.loads) {
            EXPECT_EQ(rc, docerr::invalidFormat) << h.name;
            continue;
        }
        EXPECT_EQ(design.pageCount(), h.pages) << h.name;
        bool warned = false;
        for (const logRecord& r : design.getMessageLog()->records)
            warned = warned || r.code == docerr::newerVersion;
        EXPECT_EQ(warned, h.warnsNewer) << h.name;
        if (h.pages) {
            EXPECT_EQ(design.pageNames(), std::vector<std::string>{""}) << h.name;
        }
    }
}

TEST(DocumentSchematicHeader, SetUpFlagsFollowTheirNamesInAnyCase) {
    tsn::test::TempDir work("capture-setup-");
    const std::string file = (work.path() / "setup.sch").string();
    tsn::test::writeFile(file,
                         "*version 16.6 0\nu 1\n@attributes\n@setup\nconnectViaLabel 5\nUNCONNECTEDPINS 0\n"
                         "unknownFlag 1\n@index\n@status\n");
    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    EXPECT_TRUE(design.setupFlags & setupflag::connectViaLabel);
    EXPECT_FALSE(design.setupFlags & setupflag::unconnectedPins);
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// A picture named without a folder was looked up in the working folder: a design opened by its
// full path from another folder showed "Error Processing Picture Data" and no picture. It is
// found beside the design, and its line is written back as it was read.
TEST(DocumentPictures, ARelativePictureIsFoundBesideTheDesign) {
    tsn::test::TempDir work("capture-picture-");
    const fs::path design = work / "design";
    fs::create_directories(design);
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples" / "preamp" / f, design / f);
    // A one-pixel bitmap: file header, information header, one padded row.
    std::string bmp = "BM";
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const auto u16 = [&](uint16_t v) {
        bmp += static_cast<char>(v & 0xff), bmp += static_cast<char>(v >> 8);
    };
    u32(58), u32(0), u32(54), u32(40), u32(1), u32(1), u16(1), u16(24), u32(0), u32(4), u32(2835), u32(2835),
        u32(0), u32(0), u32(0xff0000);
    tsn::test::writeFile(design / "logo.bmp", bmp);
    // The picture goes into the last page, whose index length grows by its line.
    std::string text = tsn::test::readFile(design / "preamp.sch");
    const std::string line = "i 90 i b 100 100 150 130 \"logo.bmp\"\n";
    const size_t graphicsAt = text.rfind("@graphics\n") + std::string("@graphics\n").size();
    text.insert(graphicsAt, line);
    const size_t keyAt = text.find("pageloc 3 ");
    const size_t lengthAt = text.find(' ', keyAt + std::string("pageloc 3 ").size()) + 1;
    const size_t lengthEnd = text.find(' ', lengthAt);
    const long length = std::stol(text.substr(lengthAt, lengthEnd - lengthAt));
    text.replace(lengthAt, lengthEnd - lengthAt, std::to_string(length + static_cast<long>(line.size())));
    tsn::test::writeFile(design / "preamp.sch", text);

    const fs::path elsewhere = work / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path was = fs::current_path();
    fs::current_path(elsewhere);
    schematic sch;
    ASSERT_EQ(sch.load((design / "preamp.sch").string().c_str()), 0);
    page* output = nullptr;
    ASSERT_EQ(sch.loadPage(3, &output, 0), 0);
    fs::current_path(was);
    ASSERT_NE(output, nullptr);
    dibitmap* picture = nullptr;
    for (schitem* item : visibleItems(output->graphics))
        if (auto* found = dynamic_cast<dibitmap*>(item->getGraphic()))
            picture = found;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->holder.status, picstatus::loaded) << "the picture beside the design is shown";
    EXPECT_EQ(picture->fileName, "logo.bmp") << "the name stays as written";
    EXPECT_EQ(picture->lineText(), "i b 100 100 150 130 \"logo.bmp\"");
}

// "R1" stood over "100k" (read "R00k") and U1 over U1A: the example's designators, values and
// package references all stood at their part's origin. Every text the example shows stands
// apart from every other on its page.
TEST(DocumentBundledExample, ItsTextsStandApart) {
    tsn::test::TempDir work("capture-example-texts-");
    for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "preamp"))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    schematic design;
    ASSERT_EQ(design.load((work / "preamp.sch").string().c_str()), 0);
    grImage image(1700, 1100);
    currentDrawenv scope(&image);
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        ASSERT_EQ(design.loadPage(n, &pg, 0), 0);
        pg->applySizeToDisplay();
        pg->updateTextExtents(); // as a view does before drawing
        struct shown {
            std::string text;
            zbox box;
        };
        std::vector<shown> texts;
        image.render([&] {
            for (pageItemList* list :
                 {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->ports)})
                for (schitem* item : visibleItems(*list)) {
                    auto* placed = dynamic_cast<basepart*>(item);
                    if (!placed || !placed->attrs)
                        continue;
                    for (attribute* a : snapshotOf(placed->attrs.get())) {
                        zbox box;
                        a->placedBox(box, placed->position, placed->symbolOrigin(), placed->getRotation(),
                                     placed->getMirror() != 0);
                        box.normalize();
                        if (box.x2 > box.x1 && box.y2 > box.y1)
                            texts.push_back({a->str() + "=" + a->value(), box});
                    }
                }
        }); // texts are measured while the image is drawn on
        ASSERT_GT(texts.size(), 4u) << "page " << n;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                zbox both = texts[i].box;
                EXPECT_FALSE(both.intersect(texts[j].box))
                    << "page " << n << ": " << texts[i].text << " and " << texts[j].text << " overlap";
            }
    }
}

TEST(DocumentBundledExample, OpensWithItsOwnLibraryAndRoundTrips) {
    const fs::path bundled = tsn::test::projectDir() / "examples" / "preamp";
    tsn::test::TempDir work("capture-example-");
    for (const auto& e : fs::directory_iterator(bundled))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    const std::string file = (work / "preamp.sch").string();

    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    EXPECT_EQ(design.symbolLibraries.count(), 1u) << "the library named by the design, found beside it";
    EXPECT_EQ(design.pageNames(), (std::vector<std::string>{"Input", "Amplifier", "Output"}));
    page* amplifier = nullptr;
    ASSERT_EQ(design.loadPage(2, &amplifier, 0), 0);
    ASSERT_NE(amplifier, nullptr);
    EXPECT_EQ(amplifier->parts.count(), 3);
    EXPECT_EQ(design.findPageEntry(1)->loaded(), nullptr);

    // Written once by us, the file then comes back byte for byte.
    const std::string first = (work / "first.sch").string();
    const std::string second = (work / "second.sch").string();
    ASSERT_EQ(design.save(first.c_str()), 0);
    schematic again;
    ASSERT_EQ(again.load(first.c_str()), 0);
    ASSERT_EQ(again.save(second.c_str()), 0);
    EXPECT_EQ(tsn::test::readFile(second), tsn::test::readFile(first));
    EXPECT_EQ(tsn::test::readFile(file), tsn::test::readFile((bundled / "preamp.sch").string()));
}

} // namespace
} // namespace capture
