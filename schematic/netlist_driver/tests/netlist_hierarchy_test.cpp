// The hierarchical path over the bundled two-level schematic (top.sch with two instances of
// amp.sch), with a fake writer in the table for the simulator kind: the order in which the
// schematics are netlisted, how their results merge, the alias file, the circuit file, the
// packaged-design check and the subcircuit parameters gathered before a simulator run.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/netlist/design_walks.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/page.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schitem.h"
#include "capture/translator_def.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace capture {
namespace {

// What the fake hierarchical writer saw, and what it answers for each schematic.
struct hierProbe {
    std::vector<std::string> visited; // base names of the schematics netlisted, in order
    std::map<std::string, int> results;
    int circuitFiles = 0;
    bool sawAliases = true;
    bool rootIsDesign = true;
};

class hierProbeWriter final : public netlistWriter {
public:
    explicit hierProbeWriter(hierProbe& probe) : probe_(probe) {}
    int write(netlistWriteContext& context) override {
        std::string name = std::filesystem::path(context.designPath).filename().string();
        probe_.visited.push_back(name);
        probe_.sawAliases = probe_.sawAliases && context.aliases && context.node && context.nodePath;
        probe_.rootIsDesign = probe_.rootIsDesign && context.design.root() == &context.design;
        auto it = probe_.results.find(name);
        return it == probe_.results.end() ? 0 : it->second;
    }
    int writeCircuitFile(hierCircuitContext&) override {
        ++probe_.circuitFiles;
        return 0;
    }

private:
    hierProbe& probe_;
};

// The bundled files copied to a folder of their own, the root open, the fake writer in place
// for the simulator kind.
struct hierBench {
    tsn::test::TempDir work{"netlist-hier-"};
    vSchedSchematicListMgr designs;
    schematic* root = nullptr;
    hierProbe probe;
    translatorDef simulator{"ZUDUZI"};
    schematicListMgr* previousList = nullptr;

    hierBench() {
        // The tree opens the child schematics through the installed list, as the editor does.
        previousList = schematicListMgr::install(&designs);
        for (const auto& e :
             std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
            std::filesystem::copy_file(e.path(), work.path() / e.path().filename());
        EXPECT_EQ(designs.openSchematic((work / "top.sch").string(), nullptr, nullptr, nullptr, &root, 0), 0);
        root->netlistHierarchical = 1;
        root->translators.emplace_back("ZUDUZI", "DEFAULT"); // the view the blocks name amp.sch in
        simulator.kind = nlkind::simulator;
        simulator.ext = ".cir";
        netlistWriterTable::instance().setKindWriter(
            nlkind::simulator, [this] { return std::make_unique<hierProbeWriter>(probe); });
        errorReporter::takeLastShown();
    }
    ~hierBench() {
        netlistWriterTable::instance().setKindWriter(nlkind::simulator, {});
        if (root)
            designs.release(root, 1);
        schematicListMgr::install(previousList);
    }
    int run() {
        netlistRequest request;
        request.def = &simulator;
        request.timeStamp = 1700000000;
        return root->writeNetlist(request);
    }
    std::string lastPlainMessage() const {
        for (auto it = root->log.records.rbegin(); it != root->log.records.rend(); ++it)
            if (it->code == 0)
                return it->text;
        return {};
    }
    bool logged(int code) const {
        for (const auto& r : root->log.records)
            if (r.code == code)
                return true;
        return false;
    }
};

TEST(NetlistHierarchy, EverySchematicOnceRootFirstThenTheCircuitFile) {
    hierBench bench;
    EXPECT_EQ(bench.run(), 0);
    // amp.sch is used twice but netlisted once, as one subcircuit.
    EXPECT_EQ(bench.probe.visited, (std::vector<std::string>{"top.sch", "amp.sch"}));
    EXPECT_TRUE(bench.probe.sawAliases);
    EXPECT_EQ(bench.probe.circuitFiles, 1);
    EXPECT_TRUE(std::filesystem::exists(bench.work / "top.als"));
    const revRecord* record = bench.root->revisions.find('n', nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->number, 0);
    EXPECT_FALSE(bench.logged(drvcode::notAvailable));
}

TEST(NetlistHierarchy, ResultsOfTheSchematicsMerge) {
    struct mergeCase {
        int top, amp, expected;
        size_t visited;
        const char* closing;
    };
    const mergeCase cases[] = {
        {nlcode::warnings, 0, nlcode::warnings, 2, "Netlist/ERC warnings occurred"},
        {nlcode::warnings, 2490, 2490, 2, "Netlist/ERC errors - netlist not created."},
        {2490, nlcode::warnings, 2490, 2, "Netlist/ERC errors - netlist not created."},
        // A cancel wins over an earlier error and ends the walk.
        {2490, nlcode::aborted, nlcode::aborted, 2, "Netlisting aborted."},
        {nlcode::aborted, 0, nlcode::aborted, 1, "Netlisting aborted."},
    };
    for (const mergeCase& c : cases) {
        hierBench bench;
        bench.probe.results = {{"top.sch", c.top}, {"amp.sch", c.amp}};
        EXPECT_EQ(bench.run(), c.expected) << c.top << " " << c.amp;
        EXPECT_EQ(bench.probe.visited.size(), c.visited) << c.top << " " << c.amp;
        EXPECT_EQ(bench.lastPlainMessage(), c.closing) << c.top << " " << c.amp;
        EXPECT_EQ(bench.root->revisions.find('n', nullptr)->number, c.expected);
        // No circuit file after a cancel.
        EXPECT_EQ(bench.probe.circuitFiles, c.expected == nlcode::aborted ? 0 : 1);
    }
}

TEST(NetlistHierarchy, AMissingChildIsLoggedAndTheOthersAreStillNetlisted) {
    hierBench bench;
    std::filesystem::remove(bench.work / "amp.sch");
    const int status = bench.run();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, nlcode::warnings);
    EXPECT_EQ(bench.probe.visited, std::vector<std::string>{"top.sch"});
    auto it = std::find_if(bench.root->log.records.begin(), bench.root->log.records.end(),
                           [status](const logRecord& r) { return r.code == status; });
    ASSERT_NE(it, bench.root->log.records.end());
    EXPECT_NE(it->text.find("amp.sch"), std::string::npos) << it->text;
    EXPECT_EQ(bench.lastPlainMessage(), "Netlist/ERC errors - netlist not created.");
}

TEST(NetlistHierarchy, AnAliasFileThatCannotBeOpenedStopsTheRun) {
    hierBench bench;
    std::filesystem::create_directory(bench.work / "top.als"); // a folder where the file goes
    EXPECT_EQ(bench.run(), drvcode::cannotOpen);
    EXPECT_TRUE(bench.probe.visited.empty());
    EXPECT_EQ(bench.probe.circuitFiles, 0);
    EXPECT_TRUE(bench.logged(drvcode::cannotOpen));
    EXPECT_EQ(bench.lastPlainMessage(), "Netlist/ERC errors - netlist not created.");
}

// The alias file replaces the old one only after a run without errors, through a checked save.
TEST(NetlistHierarchy, TheAliasFileReplacesTheOldOneOnlyAfterAGoodRun) {
    const std::string old = "* the alias file of an earlier run\n";
    {
        hierBench bench;
        tsn::test::writeFile(bench.work / "top.als", old);
        bench.probe.results = {{"amp.sch", 2490}};
        EXPECT_EQ(bench.run(), 2490);
        EXPECT_EQ(tsn::test::readFile(bench.work / "top.als"), old);
    }
    {
        hierBench bench;
        tsn::test::writeFile(bench.work / "top.als", old);
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(bench.run(), drvcode::cannotOpen);
        EXPECT_EQ(tsn::test::readFile(bench.work / "top.als"), old);
        EXPECT_TRUE(bench.logged(drvcode::cannotOpen));
        EXPECT_EQ(bench.lastPlainMessage(), "Netlist/ERC errors - netlist not created.");
    }
    {
        hierBench bench;
        tsn::test::writeFile(bench.work / "top.als", old);
        EXPECT_EQ(bench.run(), 0);
        EXPECT_NE(tsn::test::readFile(bench.work / "top.als"), old);
        for (const auto& e : std::filesystem::directory_iterator(bench.work.path()))
            EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();
    }
}

TEST(NetlistHierarchy, WithoutAWriterTheKindIsNotAvailable) {
    hierBench bench;
    netlistWriterTable::instance().setKindWriter(nlkind::simulator, {});
    EXPECT_EQ(bench.run(), drvcode::notAvailable);
    EXPECT_TRUE(bench.logged(drvcode::notAvailable));
    EXPECT_FALSE(std::filesystem::exists(bench.work / "top.als"));
}

TEST(NetlistHierarchy, PackagedDesignWarnsWhenASuffixHasTwoPrefixes) {
    for (bool conflict : {false, true}) {
        hierBench bench;
        bench.root->revisions.add(std::make_unique<revRecord>(1, nullptr, 'p', 0, nullptr, 0));
        bench.root->setTargetByKind("1;2:", akPKGREF, "U1:A");
        bench.root->setTargetByKind("1;3:", akPKGREF, conflict ? "U2:a" : "U1:B");
        EXPECT_EQ(bench.run(), 0) << conflict;
        EXPECT_EQ(bench.logged(drvcode::packagedHierarchy), conflict);
    }
}

TEST(NetlistHierarchy, InstanceAttributesAreReportedAsIgnored) {
    hierBench bench;
    bench.root->setTargetByName("1;2:", "TOLERANCE", "5%");
    EXPECT_EQ(bench.run(), 0);
    auto it = std::find_if(bench.root->log.records.begin(), bench.root->log.records.end(),
                           [](const logRecord& r) { return r.code == drvcode::ignoringTarget; });
    ASSERT_NE(it, bench.root->log.records.end());
    EXPECT_NE(it->text.find("TOLERANCE"), std::string::npos);
}

TEST(NetlistHierarchy, CollectedListsAreKeptOnTheRootOnly) {
    hierBench bench;
    schematic child;
    child.parent = bench.root;
    probeMarker marker{"V(OUT)", "RED", 1, "X1"};
    for (schematic* s : {bench.root, &child}) {
        s->addGlobalNetlistLine(".GLOBAL VCC");
        s->addCircuitInclude("models.lib");
        s->keepProbeMarkers({marker});
    }
    EXPECT_EQ(bench.root->globalNetlistLines, std::vector<std::string>{".GLOBAL VCC"});
    EXPECT_EQ(bench.root->circuitIncludes, std::vector<std::string>{"models.lib"});
    ASSERT_EQ(bench.root->probeMarkers.size(), 1u);
    EXPECT_EQ(bench.root->probeMarkers[0].probeText, "V(OUT)");
    EXPECT_TRUE(child.globalNetlistLines.empty() && child.circuitIncludes.empty() &&
                child.probeMarkers.empty());
    // A hierarchical run starts with no markers and no top-level lines.
    EXPECT_EQ(bench.run(), 0);
    EXPECT_TRUE(bench.root->probeMarkers.empty());
    EXPECT_TRUE(bench.root->globalNetlistLines.empty());
}

// amp.sch with its capacitor made a SUBPARAM part that sets GAIN.
void makeSubparamPart(schematic& amp, const char* gain) {
    page* pg = nullptr;
    ASSERT_EQ(amp.loadPage(1, &pg, 0), 0);
    schitem* item = pg->findItemById(4);
    ASSERT_NE(item, nullptr);
    for (auto [name, value] : {std::pair{"PART", "SUBPARAM"}, std::pair{"GAIN", gain}}) {
        if (attribute* held = item->attrs ? item->attrs->findByName(name) : nullptr)
            held->setValue(value);
        else
            item->setAttribute(new attribute(name, value));
    }
}

TEST(NetlistHierarchy, SubcircuitParametersAreGatheredUnderEachSchematicsSubcircuitName) {
    hierBench bench;
    // amp.sch open as the first block's instance, as the editor holds it.
    page* topPage = nullptr;
    ASSERT_EQ(bench.root->loadPage(1, &topPage, 0), 0);
    std::vector<blockInstance> blocksOfTop;
    bench.root->listBlockInstances("DEFAULT", blocksOfTop);
    ASSERT_FALSE(blocksOfTop.empty());
    const blockInstance& first = blocksOfTop.front();
    schematic* amp = nullptr;
    ASSERT_EQ(bench.designs.openSchematic(first.file, bench.root, first.name, first.path, &amp), 0);
    ASSERT_FALSE(first.path.toString().empty());
    makeSubparamPart(*amp, "10");

    EXPECT_EQ(bench.root->gatherSubcircuitParameters(), 0);
    EXPECT_EQ(bench.root->subcircuitsPrepared, 1);
    const auto& blocks = bench.root->subcircuitParams.blocks();
    ASSERT_EQ(blocks.size(), 1u); // the root holds no SUBPARAM part
    EXPECT_EQ(blocks.begin()->second.at("GAIN"), "10");
    // Under the name of the subcircuit amp.sch becomes, as the writers look it up.
    const std::string key = blocks.begin()->first;
    EXPECT_EQ(key, "AMP");

    // A later run replaces the entry, unless the schematic's state pair says to keep it.
    makeSubparamPart(*amp, "20");
    amp->netlistStateSet = 1;
    amp->netlistStateValue = 0;
    bench.root->gatherSubcircuitParameters();
    EXPECT_EQ(bench.root->subcircuitParams.blocks().at(key).at("GAIN"), "10");
    amp->netlistStateSet = 0;
    bench.root->gatherSubcircuitParameters();
    EXPECT_EQ(bench.root->subcircuitParams.blocks().at(key).at("GAIN"), "20");
    bench.designs.release(amp, 1);
}

} // namespace
} // namespace capture
