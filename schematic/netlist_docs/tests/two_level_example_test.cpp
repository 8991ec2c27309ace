// The bundled two-level example (examples/twolevel), read from its files and flattened through
// the adapter: its dump is a golden file, the same on every run, and the files the generator
// writes today flatten to the same dump. TSN_UPDATE_EXAMPLE=1 writes the bundled files anew.
#include "capture/netlist_docs/document_source.h"
#include "capture/netlist_docs/flatten_document.h"

#include "capture/netlist/design_walks.h"

#include "capture/cfg_keys.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"

#include "two_level_files.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

fs::path bundledExample() {
    return tsn::test::projectDir() / "examples" / "twolevel";
}

// The example copied into a folder of its own, so that nothing the run does touches the bundle.
fs::path copyOfExample(const tsn::test::TempDir& work) {
    for (const auto& e : fs::directory_iterator(bundledExample()))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    return work.path() / "top.sch";
}

// The dump of a simulation run (kind 1, whose generated names are "$N_0001" ...), after the
// messages of the run.
std::string flattenedDump(const fs::path& top, int* status = nullptr) {
    flatDesign d;
    int run = -1;
    messageLog log;
    flattenOptions options;
    options.kind = 1;
    options.log = &log;
    EXPECT_EQ(flattenSchematicFile(top.string(), options, d, &run), 0);
    if (status)
        *status = run;
    std::string messages;
    for (const logRecord& r : log.records)
        messages += std::to_string(r.code) + " " + r.text + " @" + r.location + "\n";
    return messages + d.dump();
}

TEST(NetlistDocsExample, TheBundledFilesFlattenToTheGoldenDumpOnEveryRun) {
    if (const char* update = std::getenv("TSN_UPDATE_EXAMPLE"); update && std::string_view(update) == "1") {
        ASSERT_EQ(writeTwoLevelExample(bundledExample().string()), "");
    }
    tsn::test::TempDir work("capture-twolevel-");
    const fs::path top = copyOfExample(work);
    int status = -1;
    const std::string first = flattenedDump(top, &status);
    EXPECT_EQ(status, 0) << first;
    TSN_EXPECT_GOLDEN(first, "golden/two_level_files.txt");
    EXPECT_EQ(flattenedDump(top), first);

    // The design drawn in files and the netlister's in-memory model of the same design flatten
    // alike; only the items' ids differ.
    auto withoutIds = [](std::string text) {
        for (size_t at; (at = text.find(" item=")) != std::string::npos;) {
            size_t end = text.find_first_of(" \n", at + 1);
            text.erase(at, end - at);
        }
        return text;
    };
    const std::string inMemory =
        tsn::test::readFile(tsn::test::projectDir() / "schematic/netlist/tests/golden/two_level_example.txt");
    EXPECT_EQ(withoutIds(first), withoutIds(inMemory));
}

TEST(NetlistDocsExample, TheGeneratorWritesWhatIsBundled) {
    tsn::test::TempDir work("capture-twolevel-fresh-");
    ASSERT_EQ(writeTwoLevelExample(work.path().string()), "");
    tsn::test::TempDir bundled("capture-twolevel-bundled-");
    EXPECT_EQ(flattenedDump(work.path() / "top.sch"), flattenedDump(copyOfExample(bundled)));
}

// The example opened through a list of open designs, as the editor holds it.
struct openExample {
    tsn::test::TempDir work{"capture-twolevel-open-"};
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;

    openExample() {
        const fs::path top = copyOfExample(work);
        EXPECT_EQ(designs.openSchematic(top.string(), nullptr, nullptr, nullptr, &root, 0), 0);
    }
    ~openExample() {
        if (root)
            designs.release(root, 1);
    }
    const flatPart* find(const flatDesign& d, const std::string& name) const {
        for (const auto& p : d.parts.parts)
            if (p->path + p->refdes() == name)
                return p.get();
        return nullptr;
    }
};

TEST(NetlistDocsExample, AChildPartsOriginNamesItsInstanceAndAnInstanceTargetReachesOnlyThatInstance) {
    openExample ex;
    ASSERT_NE(ex.root, nullptr);
    flatDesign d;
    ASSERT_EQ(flattenSchematic(*ex.root, {}, d, &ex.designs), 0);
    const flatPart* x2r2 = ex.find(d, "X2.R2");
    ASSERT_NE(x2r2, nullptr);
    const partOrigin o = originOf(*x2r2);
    EXPECT_FALSE(o.atRoot());
    EXPECT_TRUE(o.schematicFile.ends_with("amp.sch")) << o.schematicFile;
    EXPECT_EQ(o.page, 1);
    // Block X2 is item 3 of the root's page 1; R2 item 3 of the child's.
    EXPECT_EQ(o.instancePath, "1;3:\"amp\";");
    EXPECT_EQ(o.targetPath, o.instancePath + "1;3:");
    EXPECT_EQ(ex.designs.designs().size(), 1u) << "the run released every child";

    {
        originItem found(*ex.root, *x2r2, &ex.designs);
        ASSERT_EQ(found.status, 0);
        ASSERT_NE(found.item, nullptr);
        EXPECT_EQ(found.item->id, 3u);
        EXPECT_NE(found.design, ex.root);
        EXPECT_EQ(found.design->instancePathText(), o.instancePath);
    }
    EXPECT_EQ(ex.designs.designs().size(), 1u) << "the origin gives its instance back";

    // An attribute given to this instance alone, as packaging writes one back.
    ASSERT_EQ(ex.root->setTargetByName(o.targetPath.c_str(), "VALUE", "47k"), 0);
    flatDesign again;
    ASSERT_EQ(flattenSchematic(*ex.root, {}, again, &ex.designs), 0);
    EXPECT_EQ(ex.find(again, "X2.R2")->attribute("VALUE"), std::optional<std::string>("47k"));
    EXPECT_EQ(ex.find(again, "X1.R2")->attribute("VALUE"), std::nullopt);
}

TEST(NetlistDocsExample, ATargetThreeLevelsDownReachesItsInstance) {
    openExample ex; // holds the list; the design here is written fresh
    tsn::test::TempDir work("capture-threelevel-");
    ASSERT_EQ(writeTwoLevelExample(work.path().string(), true), "");
    schematic* root = nullptr;
    ASSERT_EQ(
        ex.designs.openSchematic((work.path() / "deep.sch").string(), nullptr, nullptr, nullptr, &root, 0),
        0);
    flatDesign d;
    EXPECT_EQ(flattenSchematic(*root, {}, d, &ex.designs), 0) << d.dump();
    const flatPart* r2 = ex.find(d, "M1.Y1.R2");
    ASSERT_NE(r2, nullptr) << d.dump();
    const partOrigin o = originOf(*r2);
    // M1 is item 2 of deep.sch, Y1 item 2 of mid.sch, R2 item 3 of amp.sch.
    EXPECT_EQ(o.targetPath, "1;2:\"mid\";1;2:\"amp\";1;3:");
    {
        originItem found(*root, *r2, &ex.designs);
        ASSERT_EQ(found.status, 0);
        ASSERT_NE(found.item, nullptr);
        EXPECT_EQ(found.item->id, 3u);
    }
    ASSERT_EQ(root->setTargetByName(o.targetPath.c_str(), "VALUE", "1M"), 0);
    flatDesign again;
    EXPECT_EQ(flattenSchematic(*root, {}, again, &ex.designs), 0);
    EXPECT_EQ(ex.find(again, "M1.Y1.R2")->attribute("VALUE"), std::optional<std::string>("1M"));
    EXPECT_EQ(ex.find(again, "M1.Y1.R1")->attribute("VALUE"), std::nullopt);
    EXPECT_NE(again.dump().find("net SIG\n  names SIG\n  J1:IN\n  M1:IN\n  M1.Y1:IN\n  M1.Y1.R1:1\n"),
              std::string::npos)
        << again.dump();
    ex.designs.release(root, 1);
}

TEST(NetlistDocsExample, TheDesignWalksReachEveryInstanceThroughTheDocuments) {
    openExample ex;
    ASSERT_NE(ex.root, nullptr);
    documentSchematic source(*ex.root, &ex.designs);
    flatPartList parts;
    EXPECT_EQ(collectMatchingParts(source, parts, walkFormat{1, ""}, 0, nullptr, 1, 0, true), 0);
    std::vector<std::string> names;
    for (const auto& p : parts.parts)
        names.push_back(p->path + p->refdes());
    EXPECT_EQ(names, (std::vector<std::string>{"J1", "X1", "X2", "R9", "X1.R1", "X1.R2", "X1.C1", "X2.R1",
                                               "X2.R2", "X2.C1"}));
    EXPECT_EQ(ex.designs.designs().size(), 1u) << "every child is given back";
}

TEST(NetlistDocsExample, AMissingChildOrADamagedPageIsReportedAndTheRestFlattens) {
    tsn::test::TempDir work("capture-twolevel-damaged-");
    const fs::path top = copyOfExample(work);
    fs::remove(work.path() / "amp.sch");
    int status = -1;
    std::string dump = flattenedDump(top, &status);
    EXPECT_EQ(status, 2500) << dump;
    EXPECT_NE(dump.find("2500 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("part R9 page=1"), std::string::npos) << dump;

    // A run without a log of its own reports to the design's Messages log.
    {
        vSchedSchematicListMgr designs;
        schematic* root = nullptr;
        ASSERT_EQ(designs.openSchematic(top.string(), nullptr, nullptr, nullptr, &root, 0), 0);
        flatDesign d;
        EXPECT_EQ(flattenSchematic(*root, {}, d, &designs), 2500);
        ASSERT_FALSE(root->getMessageLog()->records.empty());
        EXPECT_EQ(root->getMessageLog()->records.front().code, 2500);
        designs.release(root, 1);
    }

    // Without the symbol library the design still opens; its pages cannot stand for their parts.
    ASSERT_EQ(writeTwoLevelExample(work.path().string()), "");
    fs::remove(work.path() / "twolevel.slb");
    dump = flattenedDump(top, &status);
    EXPECT_EQ(status, 2823) << "no symbol stands in for the missing ones: " << dump;
    EXPECT_NE(dump.find("Skipping page 1"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("part R9"), std::string::npos) << dump;

    // The child's page cut short: its section cannot be read.
    ASSERT_EQ(writeTwoLevelExample(work.path().string()), "");
    std::string amp = tsn::test::readFile(work.path() / "amp.sch");
    const size_t parts = amp.find("@parts");
    ASSERT_NE(parts, std::string::npos);
    tsn::test::writeFile(work.path() / "amp.sch", amp.substr(0, parts + 20));
    dump = flattenedDump(top, &status);
    EXPECT_NE(status, 0) << dump;
    EXPECT_NE(dump.find("part R9 page=1"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("X1.R1"), std::string::npos) << dump;
}

// The amplifier block placed inside itself: top -> amp -> amp. The loop is named as a loop, at the
// block that closes it, and the rest of the design flattens.
TEST(NetlistDocsExample, ABlockThatUsesItsOwnSchematicFurtherDownIsReportedAsALoop) {
    tsn::test::TempDir work("capture-twolevel-loop-");
    const fs::path top = copyOfExample(work);
    const std::string ampFile = (work.path() / "amp.sch").string();
    {
        // The save keeps its backup in the work folder.
        const std::string savedBackup = cfg::BACKUP.c_str();
        fs::create_directories(work.path() / "backup");
        cfg::BACKUP.set((work.path() / "backup").string().c_str());
        struct restore {
            std::string value;
            ~restore() { cfg::BACKUP.set(value.c_str()); }
        } restoreBackup{savedBackup};
        schematic amp;
        ASSERT_EQ(amp.load(ampFile.c_str()), 0);
        page* pg = nullptr;
        symdef* block = amp.findSymbol("AMP");
        ASSERT_EQ(amp.loadPage(1, &pg, 0), 0);
        ASSERT_NE(block, nullptr);
        auto* inner = new part("AMP", block, "h", 300, 400, amp.newItemId(), pg);
        inner->addToPage(pg, nullptr);
        inner->setRefdes("X7");
        inner->epart::setRefdes("X7");
        pg->markModified(1);
        ASSERT_EQ(amp.save(ampFile.c_str()), 0);
    }
    int status = -1;
    const std::string dump = flattenedDump(top, &status);
    EXPECT_EQ(status, 2463) << dump;
    EXPECT_NE(dump.find("2463 Hierarchical view cannot reference parent schematic:  "), std::string::npos) << dump;
    EXPECT_NE(dump.find("(top -> amp -> amp)"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("2910"), std::string::npos) << dump;
    EXPECT_NE(dump.find("part X1.R1"), std::string::npos) << dump;
}

} // namespace
} // namespace capture::test
