// Packaging the bundled two-level example read from its files: every instance of the amplifier
// block gets designators of its own, stored as target attributes of the root design, which a
// save writes and a new open reads back.

#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/packaging/package_design.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <set>
#include <map>

namespace capture {
namespace {

namespace fs = std::filesystem;

// "<target path>|<name>" -> value, with the work folder written as "<dir>".
std::map<std::string, std::string> storedTargets(const schematic& design, const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const list2pNode* n = design.targets.head; n; n = n->next) {
        const auto* t = static_cast<const targetAttr*>(static_cast<const attribute*>(n->item));
        std::string path = t->targetPath();
        for (size_t at = path.find(dir); at != std::string::npos; at = path.find(dir))
            path.replace(at, dir.size(), "<dir>");
        out[path + "|" + t->name()] = t->value();
    }
    return out;
}

// Opens a copy of the bundled example in the work folder: the root design, or null.
schematic* openCopyOfExample(const tsn::test::TempDir& work, vSchedSchematicListMgr& designs, std::string& top) {
    for (const auto& e : fs::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    top = (work.path() / "top.sch").string();
    schematic* root = nullptr;
    if (designs.openSchematic(top, nullptr, nullptr, nullptr, &root, 0) != 0)
        return nullptr;
    return root;
}

TEST(TwoLevelPackaging, EachInstanceOfTheBlockGetsItsOwnDesignators) {
    tsn::test::TempDir work("capture-twolevel-package-");
    vSchedSchematicListMgr designs;
    std::string top;
    schematic* root = openCopyOfExample(work, designs, top);
    ASSERT_NE(root, nullptr);
    // The save's backup goes to the work folder too.
    const std::string savedBackup = cfg::BACKUP.c_str();
    cfg::BACKUP.set((work.path() / "backups").string().c_str());
    struct restoreBackup {
        std::string value;
        ~restoreBackup() { cfg::BACKUP.set(value.c_str()); }
    } restore{savedBackup};

    EXPECT_EQ(root->package(0, nullptr), 0) << "without a translator nothing is done";
    EXPECT_EQ(root->targets.count(), 0);

    translatorDef layout("Layout");
    const int result = root->package(2, &layout);
    EXPECT_EQ(result, 0);
    for (const logRecord& r : root->getMessageLog()->records)
        if (r.code != 0 || r.warning)
            ADD_FAILURE() << r.code << " " << r.text;

    const std::map<std::string, std::string> expected = {
        {"1;1:|PKGREF", "J1"},
        {"1;2:\"amp\";1;2:|PKGREF", "R1"}, {"1;2:\"amp\";1;3:|PKGREF", "R2"}, {"1;2:\"amp\";1;4:|PKGREF", "C1"},
        {"1;3:\"amp\";1;2:|PKGREF", "R3"}, {"1;3:\"amp\";1;3:|PKGREF", "R4"}, {"1;3:\"amp\";1;4:|PKGREF", "C2"},
        {"1;4:|PKGREF", "R5"},
    };
    const std::string dir = work.path().string();
    EXPECT_EQ(storedTargets(*root, dir), expected);

    // A save that fails leaves the file as it was and the values with the design.
    const std::string before = tsn::test::readFile(top);
    std::set<fs::path> tempBefore;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        tempBefore.insert(e.path());
    for (platform::AtomicWriteStep step : {platform::AtomicWriteStep::Write, platform::AtomicWriteStep::Rename}) {
        platform::AtomicWriteFault fault(step);
        EXPECT_NE(root->save(top.c_str()), 0);
        EXPECT_GT(fault.fired(), 0);
    }
    EXPECT_EQ(tsn::test::readFile(top), before);
    EXPECT_EQ(storedTargets(*root, dir), expected);
    // A backup that failed with the save left a copy of the design for the user; not ours to keep.
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("sch - ", 0) == 0 && !tempBefore.count(e.path()))
            fs::remove(e.path());

    // The values are the design's: a save writes them, and the design opened again holds them.
    ASSERT_EQ(root->save(top.c_str()), 0);
    designs.release(root, 1);
    root = nullptr;
    ASSERT_EQ(designs.openSchematic(top, nullptr, nullptr, nullptr, &root, 0), 0);
    EXPECT_EQ(storedTargets(*root, dir), expected);

    // Packaging only what is unpackaged now keeps every stored designator.
    EXPECT_EQ(root->package(0, &layout), 0);
    EXPECT_EQ(storedTargets(*root, dir), expected);
    designs.release(root, 1);
}

TEST(TwoLevelPackaging, ALayoutRunAfterPackagingNamesEveryInstanceApart) {
    tsn::test::TempDir work("capture-twolevel-flow-");
    vSchedSchematicListMgr designs;
    std::string top;
    schematic* root = openCopyOfExample(work, designs, top);
    ASSERT_NE(root, nullptr);
    translatorDef layout("TORVY");
    ASSERT_EQ(root->package(2, &layout), 0);

    // The pages of each instance show that instance's designators, so a layout run sees every
    // part under a name of its own (no 2412).
    flatDesign flat;
    flattenOptions options;
    options.kind = 3;
    messageLog log;
    options.log = &log;
    EXPECT_EQ(flattenSchematic(*root, options, flat, &designs), 0);
    std::vector<std::string> names;
    for (const auto& p : flat.parts.parts)
        names.push_back(p->refdes());
    EXPECT_EQ(names, (std::vector<std::string>{"J1", "X1", "R1", "R2", "C1", "X2", "R3", "R4", "C2", "R5"}));
    for (const logRecord& r : log.records)
        ADD_FAILURE() << r.code << " " << r.text << " @" << r.location;
    designs.release(root, 1);
}

TEST(TwoLevelPackaging, BackAnnotationWorksOnTheCrossReferenceOfTheLayoutRun) {
    tsn::test::TempDir work("capture-twolevel-annotate-");
    vSchedSchematicListMgr designs;
    std::string top;
    schematic* root = openCopyOfExample(work, designs, top);
    ASSERT_NE(root, nullptr);
    translatorDef layout("TORVY");
    layout.ext = ".asc";
    ASSERT_EQ(root->package(2, &layout), 0);
    netlistRequest request;
    request.def = &layout;
    request.timeStamp = 1;
    const int status = root->writeNetlist(request);
    EXPECT_TRUE(status == 0 || status == 2453) << status; // J1 has no PKGTYPE: a warning
    ASSERT_TRUE(fs::exists(work.path() / "top.xrf"));

    // The board renamed R5 (R9 of the root page): the design records it for that instance, and
    // the cross-reference entry follows.
    ASSERT_EQ(root->loadXref(), 0);
    ASSERT_EQ(root->backAnnotateAttribute("PKGREF", "R50", "R5", "", false), 0);
    EXPECT_EQ(storedTargets(*root, work.path().string()).at("1;4:|PKGREF"), "R50");
    std::string key;
    ASSERT_EQ(designData(*root).xref->findKey("R50", key), 0);
    EXPECT_EQ(key, "1;4:");

    // A part inside a block instance: its key is the instance's target path, quotes and all, so
    // the value lands on that instance's part (R2 of X2) and nowhere else.
    ASSERT_EQ(root->backAnnotateAttribute("PKGREF", "R40", "R4", "", false), 0);
    const auto targets = storedTargets(*root, work.path().string());
    EXPECT_EQ(targets.at("1;3:\"amp\";1;3:|PKGREF"), "R40");
    EXPECT_EQ(targets.at("1;2:\"amp\";1;3:|PKGREF"), "R2");
    ASSERT_EQ(designData(*root).xref->findKey("R40", key), 0);
    EXPECT_EQ(key, "1;3:\"amp\";1;3:");
    designs.release(root, 1);
}

TEST(TwoLevelPackaging, DesignatorsOnlyNumbersEveryInstanceAndUndoTakesThemBack) {
    tsn::test::TempDir work("capture-twolevel-refonly-");
    vSchedSchematicListMgr designs;
    std::string top;
    schematic* root = openCopyOfExample(work, designs, top);
    ASSERT_NE(root, nullptr);
    // The designators the flattened design shows: first as the files have them.
    const auto shown = [&] {
        flatDesign flat;
        flattenOptions options;
        options.kind = 3;
        messageLog log;
        options.log = &log;
        flattenSchematic(*root, options, flat, &designs);
        std::vector<std::string> names;
        for (const auto& p : flat.parts.parts)
            names.push_back(p->refdes());
        return names;
    };
    const std::vector<std::string> asFiled = shown();
    translatorDef layout("TORVY");
    ASSERT_EQ(assignDesignatorsOnly(*root, 2, &layout), 0);
    const auto targets = storedTargets(*root, work.path().string());
    EXPECT_EQ(targets.at("1;1:|PKGREF"), "J1");
    EXPECT_EQ(targets.at("1;2:\"amp\";1;2:|PKGREF"), "R1");
    EXPECT_EQ(targets.at("1;3:\"amp\";1;3:|PKGREF"), "R4");
    for (const auto& [key, value] : targets)
        EXPECT_NE(key.substr(key.size() - 4), "GATE") << key << " written without packaging";

    EXPECT_NE(shown(), asFiled) << "each instance has designators of its own";

    // Undo takes back what the runs stored, also after a full packaging run on top of it, and
    // the flattened design shows the designators of the files again.
    ASSERT_EQ(root->package(2, &layout), 0);
    ASSERT_FALSE(storedTargets(*root, work.path().string()).empty());
    EXPECT_EQ(undoPackaging(*root, 0), 0);
    for (const auto& [key, value] : storedTargets(*root, work.path().string()))
        ADD_FAILURE() << key << " = " << value << " left after undo";
    EXPECT_EQ(shown(), asFiled);
    designs.release(root, 1);
}

// Undo Packaging by its "Set Values for" mode, on the root's committed values: the designators
// packaging wrote, a value set on an instance's resistor (marked changed, as the designer's and
// back annotation's are) and one stored without that mark. "All" had left both values.
TEST(TwoLevelPackaging, UndoPackagingTakesTheValuesItsModeNames) {
    const std::string changed = "1;2:\"amp\";1;2:|VALUE", plain = "1;3:\"amp\";1;2:|TOLERANCE";
    struct row {
        int mode;
        std::set<std::string> left;
    } const rows[] = {{2, {}}, {1, {changed}}, {0, {changed, plain}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        tsn::test::TempDir work("capture-twolevel-undo-");
        vSchedSchematicListMgr designs;
        std::string top;
        schematic* root = openCopyOfExample(work, designs, top);
        ASSERT_NE(root, nullptr);
        translatorDef layout("TORVY");
        ASSERT_EQ(root->package(2, &layout), 0);
        ASSERT_EQ(root->setTargetByName("1;2:\"amp\";1;2:", "VALUE", "22k"), 0);
        ASSERT_EQ(root->setTargetByName("1;3:\"amp\";1;2:", "TOLERANCE", "1%"), 0);
        for (list2pNode* n = root->targets.head; n; n = n->next)
            if (auto* a = static_cast<attribute*>(n->item); a->value() == std::string("22k"))
                a->flags |= afChanged;
        EXPECT_EQ(undoPackaging(*root, r.mode), 0);
        std::set<std::string> left;
        for (const auto& [key, value] : storedTargets(*root, work.path().string()))
            left.insert(key);
        EXPECT_EQ(left, r.left);
        designs.release(root, 1);
    }
}

} // namespace
} // namespace capture
