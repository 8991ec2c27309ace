// The files a design exchanges with the simulator and the probe names of its nets.

#include "capture/design_document.h"
#include "capture/hier_tree.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/bias_point_cache.h"
#include "capture/cfg_keys.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schitem.h"
#include "capture/rev_record.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/sim_name_map.h"
#include "capture/translator_def.h"
#include "capture/zpath.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <memory>

namespace capture {
namespace {

// A fixed name map with one table for net names and one expression known as a whole. Whatever is
// not listed gives nullopt, which is how rows such as NOPE arrive at "not found".
class namesForProbes : public simNameMap {
public:
    std::optional<std::string> mapName(const std::string& name) const override {
        // D0 and D1 have entries but D2 has none, so a bus of D bits maps only in part. MID gives
        // "9", the key under which the bias-point test stores its voltage.
        static const std::map<std::string, std::string> names{{"OUT", "5"}, {"D0", "7"}, {"D1", "8"}, {"MID", "9"}};
        const auto it = names.find(name);
        return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> mapExpression(const std::string& expression) const override {
        // The whole expression is translated in one go: IN has no entry among the net names, so
        // the 7 can come only from this string.
        if (expression == "V(OUT,IN)")
            return std::string("V([5],[7])");
        return std::nullopt;
    }
};

class SchematicSimulation : public ::testing::Test {
protected:
    // Only the path is set; no amp.sch is written or loaded. The path gives the folder and base
    // name under which the tests place amp.out, amp.stl and amp.cnl.
    SchematicSimulation() {
        zpath p;
        p.constructFromString((dir / "amp.sch").string());
        design.filePath = p.fullPath();
    }
    // The loader is installed through a free function and not held by the fixture, so it is taken
    // out here, also after a failed ASSERT, before another test runs.
    ~SchematicSimulation() override { installSimNameMapLoader(nullptr); }
    // Declared before design, and so destroyed after it: the folder still exists while the
    // schematic is torn down.
    tsn::test::TempDir dir;
    schematic design;
};

TEST_F(SchematicSimulation, ProbeNamesOfNetsBusesAndExpressions) {
    const namesForProbes names;
    // For {D[0:2]} the result counts as found with just the mapped bits, 7 and 8. Each is followed
    // by a blank, so the trailing blank belongs to the expected string. The mapped pair V([5],[7])
    // comes out as two separate V() probes.
    const struct {
        const char* name;
        bool found;
        const char* probe;
    } rows[] = {
        {"OUT", true, "N(5)"},
        {"NOPE", false, ""},
        {"{D[0:2]}", true, "N(7) N(8) "},
        {"V(OUT,IN)", true, "V([5]) V([7])"},
        {"V(NOPE)", false, ""},
        {"", false, ""},
    };
    for (const auto& r : rows) {
        const std::optional<std::string> probe = simulatorProbeName(names, r.name);
        // Checked apart from the text, because value_or("") would make a missing probe look the
        // same as an empty one.
        EXPECT_EQ(probe.has_value(), r.found) << r.name;
        EXPECT_EQ(probe.value_or(""), r.probe) << r.name;
    }
}

TEST_F(SchematicSimulation, TheBiasSolutionIsFoundInTheOutputFile) {
    // A search without an output file returns 0, sets the state to not found and leaves an 's'
    // record in the revisions with number 2833.
    EXPECT_EQ(design.findBiasSolution(nullptr), 0) << "no output file";
    EXPECT_EQ(design.simResultState, simResultsNotFound);
    ASSERT_NE(design.revisions.find('s', nullptr), nullptr);
    EXPECT_EQ(design.revisions.find('s', nullptr)->number, 2833);

    // The text ends directly behind the bias heading line, so its size is the offset of the first
    // result line: 12 characters for the title and blank line plus 60 for the heading, 72 in all.
    const std::string head = "**** TITLE\n\n**** SMALL SIGNAL BIAS SOLUTION  TEMPERATURE = 27.000 DEG C\n";
    tsn::test::writeFile(dir / "amp.out", head + "( OUT) 2.5000\n");
    // Takes the state from not found back to produced; the successful search then moves it on to
    // located.
    design.markBiasResults();
    EXPECT_EQ(design.simResultState, simResultsProduced);
    EXPECT_EQ(design.findBiasSolution(nullptr), 1);
    EXPECT_EQ(design.simResultState, simResultsLocated);
    // Looking up 's' now gives number 0, so the earlier 2833 no longer stands after a successful
    // search.
    EXPECT_EQ(design.revisions.find('s', nullptr)->number, 0);
    EXPECT_EQ(design.simOutputFile, design.outputFileName());
    EXPECT_EQ(design.biasSolutionOffset, int64_t(head.size()));
}

// The result-state queries read the root's state, from an instance too; a change after the
// results dates them.
TEST_F(SchematicSimulation, ResultQueriesFollowTheRootsState) {
    // Constructed with design as its parent, which makes design the root whose state the queries
    // read.
    schematic instance(&design);
    // Packs the three queries into one string, B, U and O in that order with a dash for no, so one
    // comparison also shows that the other two answers are false.
    const auto answers = [&](const schematic& s) {
        return std::string(s.hasBiasResults() ? "B" : "-") + (s.hasUnloadedResults() ? "U" : "-") +
               (s.resultsOutOfDate() ? "O" : "-");
    };
    EXPECT_EQ(answers(instance), "---");
    design.markBiasResults();
    EXPECT_EQ(answers(instance), "B--");
    EXPECT_EQ(design.findBiasSolution(nullptr), 0) << "no output file";
    EXPECT_EQ(answers(instance), "---") << "not found, and no output file to load from";

    tsn::test::writeFile(dir / "amp.out", "**** SMALL SIGNAL BIAS SOLUTION\n( OUT) 1.0\n");
    design.markBiasResults();
    ASSERT_EQ(design.findBiasSolution(nullptr), 1);
    // Once located, the results no longer count as B but as U: the solution's place is known, and
    // nothing has loaded it yet.
    EXPECT_EQ(answers(design), "-U-");
    EXPECT_EQ(answers(instance), "-U-");
    // The change is made on the instance, yet it dates the results the root holds. U goes as O
    // comes, so outdated results are not also reported as waiting to be loaded.
    instance.markModified(1);
    EXPECT_EQ(answers(instance), "--O");

    // A schematic that is its own parent is its own root.
    schematic loop;
    loop.parent = &loop;
    loop.simResultState = simResultsProduced;
    EXPECT_EQ(answers(loop), "B--");
    // Undone before loop is destroyed, so that its destructor does not meet a schematic that is
    // its own parent.
    loop.parent = nullptr;
}

TEST_F(SchematicSimulation, StimulusFilesGrowWithoutASecondHeader) {
    EXPECT_EQ(design.writeStimulusFile(nullptr, nullptr, nullptr), 0);
    const std::string first = tsn::test::readFile(dir / "amp.stl");
    // rfind with position 0 can match only at the very start, so this tests that the file begins
    // with the header.
    EXPECT_EQ(first.rfind("* \"", 0), 0u);
    EXPECT_NE(first.find("* by Schematic Editor, Version 16.6\n"), std::string::npos);
    // The file now has content but no header. The next write has nothing to add, so it must leave
    // the text exactly as it is, without putting a header in.
    tsn::test::writeFile(dir / "amp.stl", ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
    EXPECT_EQ(design.writeStimulusFile(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(tsn::test::readFile(dir / "amp.stl"), ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
    // The analysis set-up names the file once among its stimulus libraries.
    EXPECT_EQ(designData(design).analysis.lines(), std::vector<std::string>{".STMLIB amp.stl"});
    // A .STMLIB statement with a continuation line is already there. The file name has to join it
    // as a further "+" line behind the last continuation and before .TRAN; anywhere later it would
    // continue the wrong statement.
    designData(design).analysis.setLines({".STMLIB other.stl", "+ more.stl", ".TRAN 0 1m"});
    EXPECT_EQ(design.writeStimulusFile(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(designData(design).analysis.lines(),
              (std::vector<std::string>{".STMLIB other.stl", "+ more.stl", "+ amp.stl", ".TRAN 0 1m"}));
}

TEST_F(SchematicSimulation, DesignFileLists) {
    // With no amp.cnl the result is 0, and a null list is accepted.
    EXPECT_EQ(design.readDslFileList(nullptr), 0);
    // Only the lines between @DSLFILES and @end are taken: x belongs to another section and c.dsl
    // comes after the end mark.
    tsn::test::writeFile(dir / "amp.cnl", "@other\nx\n@DSLFILES\na.dsl\nb.dsl\n@end\nc.dsl\n");
    std::vector<std::string> lines;
    EXPECT_EQ(design.readDslFileList(&lines), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.dsl", "b.dsl"}));
}

TEST_F(SchematicSimulation, ImplementationsOfTheDesignAndForATool) {
    std::vector<implEntry> list;
    // The result is a status and not a count: it is 0 for an empty list here and 0 again below
    // when one entry is found.
    EXPECT_EQ(design.collectImplementations(list), 0);
    EXPECT_TRUE(list.empty()) << "no IMPL, no blocks";
    design.setAttributeValue("IMPL", "XC4000");
    EXPECT_EQ(design.collectImplementations(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].implementation, "XC4000");
    EXPECT_EQ(list[0].file, design.filePath);
    std::vector<implEntry> forTool;
    EXPECT_EQ(design.implementationsForTool("FPGATOOL", forTool), 0);
    EXPECT_TRUE(forTool.empty()) << "no netlist record of the tool";
    // The list for a tool depends on an 'i' record carrying the tool's name; with it, the same
    // IMPL that was left out before is returned.
    design.revisions.add(std::make_unique<revRecord>(0, "", 'i', 0, "FPGATOOL", 0));
    EXPECT_EQ(design.implementationsForTool("FPGATOOL", forTool), 0);
    EXPECT_EQ(forTool.size(), 1u);
}

// X1 carries IMPL=XC4000 and its symbol a view of that name; the top page is not loaded, so the
// search has to scan it. With apply, the child the view names takes the implementation.
TEST_F(SchematicSimulation, ImplementationsOfBlocksAreFoundOnUnloadedPagesAndApplied) {
    // The example is copied because the library and the top page are edited below; the project's
    // own files stay unchanged.
    for (const auto& e : std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    std::string lib = tsn::test::readFile(dir / "twolevel.slb");
    const std::string view = "a 0 u 13 0 0 0 hln 100 DEFAULT=amp.sch\n";
    ASSERT_NE(lib.find(view), std::string::npos);
    const std::string added = "a 0 u 13 0 0 0 hln 100 XC4000=amp.sch\n";
    // The position just behind the existing view line, measured before the insertion, so it can be
    // compared with the offsets still standing in the index.
    const size_t at = lib.find(view) + view.size();
    lib.insert(at, added);
    // The index lines give each symbol's offset and length: those after the new line move on.
    std::istringstream in(lib);
    std::string fixed, ln;
    while (std::getline(in, ln)) {
        char name[64];
        long offset = 0, length = 0;
        if (std::sscanf(ln.c_str(), "symloc %63s %ld %ld", name, &offset, &length) == 3) {
            // The added line has 38 characters. With at = 500, a symbol at 520 moves to 558, one
            // at 450 with length 80 spans the place and grows to 118, and one at 400 with length
            // 60 stays. A symbol ending exactly at the place grows too, since the new line is its
            // last.
            if (size_t(offset) >= at)
                offset += long(added.size());
            else if (size_t(offset + length) >= at)
                length += long(added.size());
            ln = "symloc " + std::string(name) + " " + std::to_string(offset) + " " + std::to_string(length);
        }
        fixed += ln + "\n";
    }
    tsn::test::writeFile(dir / "twolevel.slb", fixed);
    std::string top = tsn::test::readFile(dir / "top.sch");
    const std::string x1 = "REFDES=X1\n";
    ASSERT_NE(top.find(x1), std::string::npos);
    const std::string impl = "a 0 s 13 0 0 0 hln 100 IMPL=XC4000\n";
    top.insert(top.find(x1) + x1.size(), impl);
    // The page grows by the line: so does its length in the index.
    const std::string pageLoc = "pageloc 1 0 ";
    const size_t loc = top.find(pageLoc);
    ASSERT_NE(loc, std::string::npos);
    // The number after the page number and offset is the section length. The inserted line has 35
    // characters, so a length of 900 would become 935; without this the reader would stop short of
    // the page's end.
    const size_t lengthAt = loc + pageLoc.size();
    const size_t lengthEnd = top.find(' ', lengthAt);
    const long length = std::stol(top.substr(lengthAt, lengthEnd - lengthAt));
    top.replace(lengthAt, lengthEnd - lengthAt, std::to_string(length + long(impl.size())));
    tsn::test::writeFile(dir / "top.sch", top);

    vSchedSchematicListMgr designs;
    // Puts the previous manager back on every way out, including the return a failed ASSERT makes.
    // Being declared after designs it runs before designs is destroyed, so no dead manager stays
    // installed.
    struct restoreList {
        schematicListMgr* previous;
        ~restoreList() { schematicListMgr::install(previous); }
    } restore{schematicListMgr::install(&designs)};
    schematic loaded;
    ASSERT_EQ(loaded.load((dir / "top.sch").string().c_str()), 0);
    schematic* topDesign = &loaded;
    page* pg = nullptr;
    // getPage hands over a page only if it is already in memory, so it can be asked without
    // disturbing what is tested.
    topDesign->getPage(1, &pg);
    EXPECT_EQ(pg, nullptr) << "the page is not loaded before the search";

    std::vector<implEntry> list;
    EXPECT_EQ(topDesign->collectImplementations(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].implementation, "XC4000");
    EXPECT_EQ(list[0].file, "amp.sch");
    EXPECT_NE(list[0].location.find("X1"), std::string::npos) << list[0].location;

    // Hold the child the way the part opens it, so the applied implementation can be seen.
    ASSERT_EQ(topDesign->loadPage(1, &pg, 0), 0);
    part* x1Part = nullptr;
    for (schitem* item : visibleItems(pg->parts))
        if (auto* p = dynamic_cast<part*>(item); p && p->getRefdes() && std::string(p->getRefdes()) == "X1")
            x1Part = p;
    ASSERT_NE(x1Part, nullptr);
    schematic* child = nullptr;
    ASSERT_EQ(x1Part->openChildSchematic(topDesign, "XC4000", &child), 0);
    ASSERT_NE(child, nullptr);
    // The first search ran without apply, and the child carries no implementation yet.
    EXPECT_EQ(child->implementation(), nullptr);
    list.clear();
    // The child is still held open, so the search applies XC4000 to this same object and the
    // result can be read from it.
    EXPECT_EQ(topDesign->collectImplementations(list, 1), 0);
    ASSERT_NE(child->implementation(), nullptr);
    EXPECT_STREQ(child->implementation(), "XC4000");
    // Gives back the child opened above while the manager that keeps it is still installed.
    designs.release(child, 0);
}

// The block's interface input IN gets its default stimulus, and its page, brought in for the
// pass, keeps the STIMULUS attribute once it has gone again (it was parked).
// A page brought in to be shown shows the bias-point results the design holds (kept for pages
// loaded later); a page read for other work does not.
TEST_F(SchematicSimulation, APageLoadedToBeShownShowsTheBiasResults) {
    for (const auto& e :
         std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    installSimNameMapLoader([](const schematic&) { return std::make_unique<namesForProbes>(); });
    // Joins the simulation results shown on the wire labelled MID as name=value; the string stays
    // empty if none is shown.
    const auto midVoltage = [](page& pg) {
        std::string shown;
        for (schitem* item : visibleItems(pg.wires))
            if (item->attrs && item->attrs->valueOfKind(akLABEL) &&
                std::string(item->attrs->valueOfKind(akLABEL)) == "MID")
                for (const attribute* a : *item->attrs)
                    if (a->showsSimResult())
                        shown += a->str() + "=" + a->value();
        return shown;
    };
    // Each turn loads a schematic of its own, so the page is really brought in with the given flag
    // and not found in memory.
    for (const int withResults : {0, 1}) {
        schematic amp;
        ASSERT_EQ(amp.load((dir / "amp.sch").string().c_str()), 0);
        amp.bias = std::make_unique<biasPointCache>("", 4);
        // The key "9" is what the name map gives for MID. The result is in the cache before the
        // page is loaded, because loading is what puts it on the wire.
        amp.bias->insert({"9", {{0, "V", "V", "1.250V"}}});
        page* pg = nullptr;
        ASSERT_EQ(amp.loadPage(1, &pg, withResults), 0);
        ASSERT_NE(pg, nullptr);
        EXPECT_EQ(midVoltage(*pg), withResults ? "V=1.250V" : "") << withResults;
        EXPECT_NE(amp.bias, nullptr) << "the cache keeps the results";
    }
}

TEST_F(SchematicSimulation, AStimulusWrittenForAPageBroughtInForThePassStaysWithThePage) {
    for (const auto& e :
         std::filesystem::directory_iterator(tsn::test::projectDir() / "examples" / "twolevel"))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    schematic amp;
    ASSERT_EQ(amp.load((dir / "amp.sch").string().c_str()), 0);
    page* before = nullptr;
    amp.getPage(1, &before);
    ASSERT_EQ(before, nullptr) << "the page is not loaded yet";
    // The page is not in memory, so the pass has to bring it in itself to find the port IN.
    ASSERT_EQ(amp.writeStimulusFile(nullptr, nullptr, nullptr), 0);
    EXPECT_NE(tsn::test::readFile(dir / "amp.stl").find(".STIMULUS IN STIM (1, 1)\n+   +0s Z\n"), std::string::npos);
    page* pg = nullptr;
    // Loading after the pass shows whether the attribute outlived the page's stay in memory;
    // amp.sch was not saved in between.
    ASSERT_EQ(amp.loadPage(1, &pg, 0), 0);
    std::string stimulus;
    for (schitem* item : visibleItems(pg->ports))
        if (const char* v = item->attrs ? item->attrs->valueOfKind(akSTIMULUS) : nullptr)
            stimulus += v;
    EXPECT_EQ(stimulus, "IN");
}

} // namespace
} // namespace capture
