// A design's header sections kept through load and save, its libraries, the list of open
// designs and the navigation tree, over the bundled three-page example.
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schematic_tree.h"
#include "capture/schitem.h"
#include "capture/target_attr.h"
#include "schematic_file_check.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the example in a temporary directory, so it may overwrite or
// damage the design file freely. The backup setting is pointed into the same directory, which
// keeps the saves made here from leaving files elsewhere.
class DocumentDesign : public ::testing::Test {
protected:
    tsn::test::TempDir work{"capture-design-"};
    std::string file;
    // Holds its own copy of the setting's text, since the setting itself is overwritten in SetUp
    // and restored from here in TearDown.
    std::string savedBackup;

    void SetUp() override {
        fs::create_directories(work.path() / "backups");
        savedBackup = cfg::BACKUP.c_str();
        cfg::BACKUP.set((work.path() / "backups").string().c_str());
        for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "preamp"))
            fs::copy_file(e.path(), work.path() / e.path().filename());
        file = (work.path() / "preamp.sch").string();
    }

    void TearDown() override { cfg::BACKUP.set(savedBackup.c_str()); }

    // Returns the text from the keyword's line up to the next line that starts with @, without the
    // line break before it. For "@targets\na\n@status\n" the result is "@targets\na". The last
    // section runs to the end of the text, because substr cuts an oversized length, and a missing
    // section gives an empty string.
    static std::string section(const std::string& text, const std::string& keyword) {
        const size_t at = text.find(keyword + "\n");
        if (at == std::string::npos)
            return {};
        return text.substr(at, text.find("\n@", at + 1) - at);
    }
};

TEST_F(DocumentDesign, SetUpSectionsTargetsAndRecordsSurviveLoadAndSave) {
    // Unusual spacing, a comment and a line with no known form are put in on purpose: these
    // sections must come back character for character, which a reader that parsed and rebuilt them
    // would not manage.
    const std::string analysis = "@analysis\n.TRAN 0 1m 0 1u\n.OPTIONS ITL4=40 ; kept as written\n";
    const std::string extraction = "@kestrin\npcbfile=board.qel\nmode 2  spacing  kept\n";
    std::string text = tsn::test::readFile(file);
    text.replace(text.find("@analysis\n"), std::string("@analysis\n").size(), analysis + extraction);
    // Each insertion replaces a keyword line by itself plus the new lines, so whatever the section
    // already held follows unchanged.
    text.replace(text.find("@targets\n"), std::string("@targets\n").size(),
                 "@targets\n" + targetAttr("3;11:", "VALUE", "2k2").lineText() + "\n");
    text.replace(text.find("@attributes\n"), std::string("@attributes\n").size(),
                 "@attributes\na IMPL=bench supply\n");
    tsn::test::writeFile(file, text);

    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    EXPECT_EQ(design.targets.count(), 1);
    EXPECT_STREQ(design.attributeValue("IMPL"), "bench supply");
    ASSERT_NE(designDataIf(design), nullptr);
    ASSERT_TRUE(designDataIf(design)->si);
    // The path comes from the pcbfile line of the inserted section, which shows that the section
    // is understood as well as kept.
    EXPECT_EQ(designDataIf(design)->si->schematicPath(), "board.qel");

    const std::string first = (work.path() / "first.sch").string();
    ASSERT_EQ(design.save(first.c_str()), 0);
    const std::string written = tsn::test::readFile(first);
    EXPECT_NE(written.find(analysis + extraction), std::string::npos) << written.substr(0, 600);
    EXPECT_NE(section(written, "@targets").find("VALUE=2k2"), std::string::npos);
    EXPECT_EQ(section(written, "@status"), section(text, "@status"));

    schematic again;
    ASSERT_EQ(again.load(first.c_str()), 0);
    const std::string second = (work.path() / "second.sch").string();
    // Whole files are compared between the first and the second save only. Once the design has
    // been written by save, another load and save must not change a byte.
    ASSERT_EQ(again.save(second.c_str()), 0);
    EXPECT_EQ(tsn::test::readFile(second), written);
}

// A set-up changed through its section (a library added in Library and Include Files) marks
// the design modified until the design is saved; a failed save keeps the mark, a copy written
// elsewhere (the autosave's view file) does not take it.
TEST_F(DocumentDesign, ASetUpSectionChangedIsSavedWithTheDesignAndLeavesItUnmodified) {
    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    ASSERT_EQ(design.isDocumentModified(), 0);
    // Both passes use the same design, so the second starts from the unmodified state that the
    // first one's save must have left.
    for (bool withSi : {false, true}) {
        SCOPED_TRACE(withSi ? "@kestrin" : "@analysis");
        designDocumentData& data = designData(design);
        if (withSi) {
            // The example may load without this section, so it is created before its lines are
            // set.
            if (!data.si)
                data.si = std::make_unique<siSection>();
            data.si->setLines({"pcbfile=board.qel"});
        } else {
            data.analysis.setLines({".LIB mylib.lib"});
        }
        // The lines are set directly in the section, and this call is what tells the design about
        // the change.
        design.markIndexModified();
        EXPECT_EQ(design.isDocumentModified(), 1);
        ASSERT_EQ(design.writeViewFiles(".scv", ".xrv", 1, nullptr, nullptr), 0);
        EXPECT_EQ(design.isDocumentModified(), 1) << "an autosave copy is not the design's save";
        {
            // The fault lasts as long as this object, so the inner braces matter: without them the
            // save that has to succeed below would fail as well.
            platform::AtomicWriteFault full(platform::AtomicWriteStep::Write);
            EXPECT_NE(design.save(file.c_str()), 0);
        }
        EXPECT_EQ(design.isDocumentModified(), 1) << "a save that failed keeps the change";
        ASSERT_EQ(design.save(file.c_str()), 0);
        EXPECT_EQ(design.isDocumentModified(), 0) << "saved, and still reported modified";
    }
    // The file comes from the second pass's save, so finding both texts proves that the later save
    // kept the section changed earlier.
    const std::string written = tsn::test::readFile(file);
    EXPECT_NE(section(written, "@analysis").find(".LIB mylib.lib"), std::string::npos);
    EXPECT_NE(section(written, "@kestrin").find("pcbfile=board.qel"), std::string::npos);
}

TEST_F(DocumentDesign, LibraryLinesAreKeptAndAMissingLibraryIsReported) {
    std::string text = tsn::test::readFile(file);
    // The line lands directly before @analysis, at the end of the library lines, which is why it
    // is listed second below.
    text.insert(text.find("@analysis\n"), "gone [.slb]\n");
    tsn::test::writeFile(file, text);

    schematic design;
    // A nonzero result does not mean an unusable design here: the remaining checks go on with the
    // same object, its open library and its pages.
    EXPECT_NE(design.load(file.c_str()), 0) << "the missing library is the load's result";
    bool reported = false;
    for (const logRecord& r : design.getMessageLog()->records)
        reported = reported || r.code == docerr::localLibraryMissing;
    EXPECT_TRUE(reported);
    EXPECT_EQ(design.symbolLibraries.count(), 1u) << "the libraries that exist are open";
    page* pg = nullptr;
    EXPECT_EQ(design.loadPage(2, &pg, 0), 0) << "and the pages read with them";

    std::vector<std::string> lines;
    design.copyLibraryLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"preamp [.slb,.plb]", "gone [.slb]"}));
    // The name is given without the bracketed extensions. Removing it takes out the whole line and
    // marks the header as changed, so that the next save writes it.
    EXPECT_EQ(design.removeLibraryLine("gone"), 0);
    lines.clear();
    design.copyLibraryLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"preamp [.slb,.plb]"}));
    EXPECT_TRUE(design.stateBits & stateHeaderChanged);
}

TEST_F(DocumentDesign, TheListSharesAnOpenDesignUntilItsLastReference) {
    schematicTree tree;
    vSchedSchematicListMgr list;
    list.setTree(&tree);
    schematic* first = nullptr;
    schematic* second = nullptr;
    ASSERT_EQ(list.openSchematic(file, nullptr, nullptr, nullptr, &first, 0), 0);
    // The second call adds a reference instead of another design, so two releases are needed
    // before the list lets go of it.
    ASSERT_EQ(list.openSchematic(file, nullptr, nullptr, nullptr, &second, 0), 0);
    EXPECT_EQ(first, second) << "a file is opened once";
    EXPECT_EQ(list.designs().size(), 1u);
    EXPECT_EQ(list.findByPath(file), first);

    schematicTreeNode* node = tree.addDesignNode(*first, nullptr);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> sheets;
    for (const auto& child : node->children)
        if (child->kind == treeNodeKind::sheet)
            sheets.push_back(child->displayName);
    EXPECT_EQ(sheets.size(), 3u);
    // deletePage is given no tree, so the tree has to be made the active one first for the
    // deletion to reach its nodes. The setting is cleared again before the local tree is
    // destroyed.
    setActiveSchematicTree(&tree);
    EXPECT_EQ(first->deletePage(2), 0);
    EXPECT_EQ(node->children.size(), 2u) << "the tree follows a deleted page";
    setActiveSchematicTree(nullptr);
    // The node refers to the design, so it is removed while the design is still open.
    tree.removeDesignNode(*first);

    list.release(first, 1);
    EXPECT_EQ(list.designs().size(), 1u) << "one reference is left";
    list.release(second, 1);
    EXPECT_TRUE(list.designs().empty());
    // The page was deleted in memory only. Releasing the last reference must not write that to the
    // file.
    EXPECT_EQ(tsn::test::readFile(file),
              tsn::test::readFile((tsn::test::projectDir() / "examples" / "preamp" / "preamp.sch").string()))
        << "nothing was saved";
}

TEST_F(DocumentDesign, TargetValuesAreSetOnceAndAnInstanceEditOnlyCommitsThem) {
    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    EXPECT_EQ(design.setTargetByName("2;7:", "VALUE", "33k"), 0);
    // The name differs only in case, so this call has to replace 33k in the existing entry and not
    // add a second one.
    EXPECT_EQ(design.setTargetByName("2;7:", "value", "39k"), 0);
    EXPECT_EQ(design.targets.count(), 1) << "one value per target and name";
    ASSERT_EQ(design.save(file.c_str()), 0);
    const std::string saved = tsn::test::readFile(file);
    const std::string targets = section(saved, "@targets");
    EXPECT_NE(targets.find("VALUE=39k"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("VALUE=33k"), std::string::npos);

    // While an instance is edited a save writes nothing and commits what is pending.
    ASSERT_EQ(design.setInstanceEditMode(1) >= 0, true);
    // The value waits in the pending list and is not yet among the targets. The save moves it
    // across and returns 0, though the file stays as it was.
    auto* pending = new targetAttr("3;10:", "VALUE", "4u7");
    design.addPendingTargets({pending});
    EXPECT_FALSE(design.targets.contains(pending));
    EXPECT_EQ(design.save(file.c_str()), 0);
    EXPECT_EQ(tsn::test::readFile(file), saved);
    EXPECT_TRUE(design.targets.contains(pending));
    EXPECT_TRUE(design.pendingTargets.empty());
    design.setInstanceEditMode(0);

    schematic reread;
    ASSERT_EQ(reread.load(file.c_str()), 0);
    // One target is read back, the 39k saved earlier. The 4u7 was committed in memory after that
    // save and never reached the disk.
    EXPECT_EQ(reread.targets.count(), 1);
}

// A value the design holds that an instance's editing hands in again waits in the instance's
// pending list too: the instance closing before the save leaves it to the design, and the
// instance frees only what it made itself.
TEST_F(DocumentDesign, AnInstanceClosingFreesOnlyTheValuesItMade) {
    // Sets a flag of the test when it is destroyed, which makes the moment of freeing visible. The
    // flag is held by reference and must outlive the object, so both flags are declared before the
    // design.
    struct watchedTarget : targetAttr {
        watchedTarget(const char* path, const char* value, bool& freed)
            : targetAttr(path, "VALUE", value), freed_(freed) {}
        ~watchedTarget() override { freed_ = true; }
        bool& freed_;
    };
    bool heldFreed = false, ownFreed = false;
    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    auto* held = new watchedTarget("2;7:", "47k", heldFreed);
    design.targets.append(held);
    {
        // The inner block bounds the instance's life: its destructor runs at the closing brace,
        // and the flags are read right after it.
        schematic instance;
        instance.parent = &design;
        // This value is in the design's targets already, so it now stands in two lists. The one
        // added next stands in the pending list alone.
        instance.addPendingTargets({held});
        instance.addPendingTargets({new watchedTarget("3;10:", "4u7", ownFreed)});
        EXPECT_TRUE(instance.pendingTargets.contains(held));
    }
    EXPECT_FALSE(heldFreed) << "the design's value outlives the instance";
    EXPECT_TRUE(ownFreed) << "what the instance made and never committed goes with it";
    // Being listed is not enough, so the save afterwards reads the value as well and would come
    // upon a freed entry.
    ASSERT_TRUE(design.targets.contains(held));
    ASSERT_EQ(design.save(file.c_str()), 0);
    EXPECT_NE(section(tsn::test::readFile(file), "@targets").find("VALUE=47k"), std::string::npos);
}

TEST_F(DocumentDesign, APageCopiedFromAnotherDesignTakesNewIdsAndLeavesTheSourceAlone) {
    const std::string sourceText = tsn::test::readFile(file);
    schematic source;
    ASSERT_EQ(source.load(file.c_str()), 0);
    schematic target;
    ASSERT_EQ(target.load(file.c_str()), 0);
    // Read before the copy, this number separates the ids the target already had from those the
    // copied items must receive.
    const uint32_t firstFreeId = target.nextItemId;

    // Page 3 of the source is inserted as page 1, so its name leads the list and the target's own
    // pages move back by one. The two pages named Output stand side by side in the design.
    ASSERT_EQ(target.copyPageFrom(source, 3, 1), 0);
    EXPECT_EQ(target.pageNames(), (std::vector<std::string>{"Output", "Input", "Amplifier", "Output"}));
    page* copied = nullptr;
    ASSERT_EQ(target.loadPage(1, &copied, 0), 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->parts.count(), 2);
    pageItemListIter it(&copied->parts);
    for (schitem* item = it.first(1); item; item = it.next(1))
        EXPECT_GE(item->id, firstFreeId) << "every copied item takes an id of its new design";
    EXPECT_EQ(source.pageCount(), 3);
    // The source has three pages, so asking for page 7 returns an error code.
    EXPECT_EQ(target.copyPageFrom(source, 7, 1), docerr::pageDoesNotExist);

    const std::string copy = (work.path() / "copy.sch").string();
    ASSERT_EQ(target.save(copy.c_str()), 0);
    EXPECT_EQ(tsn::test::readFile(file), sourceText);
    schematic reread;
    ASSERT_EQ(reread.load(copy.c_str()), 0);
    ASSERT_EQ(reread.loadPage(1, &copied, 0), 0);
    EXPECT_EQ(copied->parts.count(), 2);
}

// Every id an item or a segment carries over all pages of the design; a repeated id is counted
// once more in the second result.
std::pair<std::set<uint32_t>, int> designIds(schematic& design) {
    std::set<uint32_t> ids;
    int repeats = 0;
    // insert reports whether the id was new. Ids 4, 4 and 5 give the set {4, 5} and one repeat.
    auto take = [&](uint32_t id) { repeats += ids.insert(id).second ? 0 : 1; };
    for (int number = 1; number <= design.pageCount(); ++number) {
        page* pg = nullptr;
        EXPECT_EQ(design.loadPage(number, &pg, 0), 0);
        for (int i = 0; pg && i < page::kListCount; ++i) {
            pageItemListIter it(pg->listAt(i));
            for (schitem* item = it.first(1); item; item = it.next(1)) {
                take(item->id);
                const copper* c = item->getCopperConst();
                // An item without copper gives a null pointer and contributes its own id alone;
                // wires and buses add the ids of their segments.
                for (const list2pNode* n = c ? c->segments.head : nullptr; n; n = n->next)
                    take(static_cast<const schitem*>(n->item)->id);
            }
        }
    }
    return {ids, repeats};
}

TEST_F(DocumentDesign, APageCopiedIntoADesignGivesItsWireSegmentsNewIdsToo) {
    // The copied page's wires and buses bring segments whose ids the target's own pages carry.
    schematic source;
    ASSERT_EQ(source.load(file.c_str()), 0);
    schematic target;
    ASSERT_EQ(target.load(file.c_str()), 0);
    int segments = 0;
    for (int number = 1; number <= source.pageCount(); ++number) {
        page* pg = nullptr;
        ASSERT_EQ(source.loadPage(number, &pg, 0), 0);
        pageItemListIter it(&pg->wires);
        for (schitem* w = it.first(1); w; w = it.next(1))
            segments += static_cast<int>(w->getCopper()->liveSegments().size());
        // Pages are appended behind the last one, so the three copies become pages 4 to 6 and the
        // original pages keep their numbers.
        ASSERT_EQ(target.copyPageFrom(source, number, target.pageCount() + 1), 0);
    }
    ASSERT_GT(segments, 0) << "the example's pages carry wires";
    // Source and target were read from the same file, so any id copied unchanged would meet its
    // twin in the target's own pages.
    EXPECT_EQ(designIds(target).second, 0) << "an id stands twice in the design";

    const std::string copy = (work.path() / "copied.sch").string();
    ASSERT_EQ(target.save(copy.c_str()), 0);
    // The saved file also goes through a separate checker, so the result does not rest on the
    // program reading back its own output.
    const auto check = capture::test::checkSchematicFile(copy);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    schematic reread;
    ASSERT_EQ(reread.load(copy.c_str()), 0);
    EXPECT_EQ(designIds(reread).second, 0);
}

TEST_F(DocumentDesign, ANextItemNumberBelowTheIdsInUseHandsOutNoIdTwice) {
    // Written elsewhere: the header's next-item number lies below ids the pages carry.
    std::string text = tsn::test::readFile(file);
    text = std::regex_replace(text, std::regex("\nu [0-9]+\n"), "\nu 2\n");
    tsn::test::writeFile(file, text);

    schematic design;
    ASSERT_EQ(design.load(file.c_str()), 0);
    const auto [before, repeatsBefore] = designIds(design);
    ASSERT_EQ(repeatsBefore, 0);
    // Confirms that the case is real: the written number 2 must lie below an id in use. The
    // counter is then expected above the highest id, not at the value in the file.
    ASSERT_GT(*before.rbegin(), 2u);
    EXPECT_GT(design.nextItemId, *before.rbegin());

    page* first = nullptr;
    ASSERT_EQ(design.loadPage(1, &first, 0), 0);
    pageItemListIter it(&first->parts);
    auto* model = static_cast<part*>(it.first(1));
    ASSERT_NE(model, nullptr);
    auto* added = new part("R", model->getSymbol(), "h", 900, 900, first->newItemId(), first);
    ASSERT_EQ(added->addToPage(first, nullptr), 0);
    // The part was added outside a transaction, so the page is marked by hand for the save to
    // write it.
    first->markModified(1);
    EXPECT_EQ(before.count(added->id), 0u) << "the new part took id " << added->id << ", already in use";

    const std::string saved = (work.path() / "saved.sch").string();
    ASSERT_EQ(design.save(saved.c_str()), 0);
    const auto check = capture::test::checkSchematicFile(saved);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    schematic reread;
    ASSERT_EQ(reread.load(saved.c_str()), 0);
    const auto [after, repeatsAfter] = designIds(reread);
    EXPECT_EQ(repeatsAfter, 0);
    // Exactly one more id than before: the new part's id neither fell together with an old one nor
    // pushed one out.
    EXPECT_EQ(after.size(), before.size() + 1);
    std::smatch header;
    const std::string savedText = tsn::test::readFile(saved);
    ASSERT_TRUE(std::regex_search(savedText, header, std::regex("\\nu ([0-9]+)\\n")));
    EXPECT_GT(std::stoul(header[1]), *after.rbegin()) << "the saved next-item number lies above every id";
}

TEST_F(DocumentDesign, ANewDesignAppearsOnTheDiskWithItsFirstSave) {
    schematic existing;
    EXPECT_EQ(existing.createNew(file.c_str()), docerr::fileExists) << "an existing file is never taken over";

    const fs::path fresh = work.path() / "fresh.sch";
    schematic design;
    ASSERT_EQ(design.createNew(fresh.string().c_str()), 0);
    // createNew sets up the design in memory only, so nothing is left on the disk if it is
    // abandoned before its first save.
    EXPECT_FALSE(fs::exists(fresh));
    ASSERT_NE(design.insertPage(1, "First"), nullptr);
    ASSERT_EQ(design.save(fresh.string().c_str()), 0);
    EXPECT_FALSE(design.stateBits & stateNewDesign);
    const auto run =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::sourceDir() / "check_schematic_file.py").string(), fresh.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The checker prints one line for the single page. It contains the length from the design's
    // own page entry, so this also proves that save brought the entry up to date with what it
    // wrote.
    EXPECT_EQ(run.output, "1 0 " + std::to_string(design.findPageEntry(1)->length) + " First\n");
}

} // namespace
} // namespace capture
