/*
 * Walks a two-level design, in which top.sch holds the blocks X1 and X2 of the same amp.sch, and
 * checks which parts and markers come out and in what order. Markers are gathered either by
 * collectDesignMarkers or during flattenDesign, and their probe texts carry the instance path.
 * writeMarkerProbes then turns such a list into output lines, asking a callback for the netlist
 * form of each probe.
 */
#include "capture/netlist/flat_design.h"
#include "capture/netlist/design_walks.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "netlist_fixture.h"
#include "two_level_example.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::fixture;

TEST(DesignWalks, PartsOfEveryInstanceAndPageErrors) {
    messageLog log;
    netlistLog::instance().begin(&log);
    memDesign d;
    buildTwoLevelExample(d);
    memFile& top = d.files["top.sch"];
    memPage& second = top.addPage();
    second.part("Q1", {}, 'r');
    top.addPage().part("Q2", {}, 'r');
    // Index 2 is the third page. Marked as not loaded, it has to be loaded by the walk, and that
    // load answers 2811.
    top.loaded[2] = false;
    top.loadResults[2] = 2811;

    flatPartList all;
    // The unreadable page sets the status but does not end the walk: the parts of the other pages
    // and of both instances are still collected.
    EXPECT_EQ(collectMatchingParts(d.root(), all, {3, "SCHEMATIC"}, 0, nullptr, 1, 0, true), 2811);
    std::vector<std::string> names;
    for (const auto& p : all.parts)
        names.push_back(p->path + p->refdes());
    // The parts of all the pages of a schematic come before those of its children, so X2 and Q1
    // precede X1.R1. A flattening run orders them otherwise, with children right after their
    // block.
    EXPECT_EQ(names, (std::vector<std::string>{"J1", "X1", "X2", "R9", "Q1", "X1.R1", "X1.R2", "X1.C1", "X2.R1",
                                                "X2.R2", "X2.C1"}));
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records[0].text, "Skipping page 3");

    flatPartList optimizers;
    collectMatchingParts(d.root(), optimizers, {3, "SCHEMATIC"}, 'r', nullptr, 1, 2, false);
    ASSERT_EQ(optimizers.size(), 1u);
    EXPECT_EQ(optimizers.parts[0]->refdes(), "Q1");
    EXPECT_EQ(d.openCount, 0);
    netlistLog::instance().clear();
}

TEST(DesignWalks, MarkersThroughTheHierarchyAndTheirProbes) {
    memDesign d;
    buildTwoLevelExample(d);
    d.files["top.sch"].pages[0]->marker("SIG", 0);
    d.files["amp.sch"].pages[0]->marker("MID", 1);
    d.files["amp.sch"].pages[0]->marker("-", 0).attr("NODE", "-");
    memFile& sim = d.files["top.sch"];
    memPage& simPage = sim.addPage();
    simPage.simOnly = true;
    simPage.marker("SIMONLY", 0);

    std::vector<probeMarker> markers;
    EXPECT_EQ(collectDesignMarkers(d.root(), markers, {{3, "SCHEMATIC"}}, true, ""), 0);
    std::vector<std::string> probes;
    for (const auto& m : markers)
        probes.push_back(m.probeText);
    // The marker on MID is drawn once and gives one probe per instance, while the one whose NODE
    // is "-" gives none.
    EXPECT_EQ(probes, (std::vector<std::string>{"V(SIG)", "V(X1.MID)", "V(X2.MID)"}))
        << "a simulation-only page gives no markers to a layout format";

    std::string out;
    auto name = [](const std::string& probe) -> std::optional<std::string> {
        if (probe == "V(X2.MID)")
            return std::nullopt;
        return "-" + probe;
    };
    // V(X2.MID) has no netlist name and gets no line. The minus sign that the callback puts in
    // front of the others does not reach the output.
    writeMarkerProbes(markers, name, &out, 0x40 | 0x400, false);
    EXPECT_EQ(out, ".ulvic V(SIG) \n.ulvic V(X1.MID) \n");
    out.clear();
    writeMarkerProbes(markers, name, &out, 0x40, true);
    EXPECT_EQ(out, ".ulvic/CSDF V(SIG) \n") << "current markers are not collected by that mask";
}

TEST(DesignWalks, AFlatteningRunCollectsTheMarkersOfEveryInstanceInPageOrder) {
    memDesign d;
    buildTwoLevelExample(d);
    d.files["top.sch"].pages[0]->marker("SIG", 0);
    d.files["amp.sch"].pages[0]->marker("MID", 1);
    d.files["amp.sch"].pages[0]->marker("OUT", 0).attr("TOOL", "SI");
    flatDesign design;
    flattenOptions options;
    options.kind = 1;
    options.viewName = "SCHEMATIC";
    flattenDesign(d.root(), options, design);
    std::vector<std::string> probes;
    for (const auto& m : design.markers())
        probes.push_back(m.probeText + " " + m.path);
    EXPECT_EQ(probes, (std::vector<std::string>{"V(SIG) ", "V(X1.MID) X1.", "V(X2.MID) X2."}))
        << "markers of another tool stay out";

    flatDesign tooled;
    // With a tool named, just the markers of that tool are taken: OUT once in each instance, which
    // makes two, and neither SIG nor MID.
    options.markerTool = "SI";
    flattenDesign(d.root(), options, tooled);
    ASSERT_EQ(tooled.markers().size(), 2u);
    EXPECT_EQ(tooled.markers()[0].probeText, "V(X1.OUT)");
    netlistLog::instance().clear();
}

TEST(DesignWalks, LongProbeTextsContinueOnPlusLines) {
    std::vector<probeMarker> markers(1);
    std::string words;
    // WORD0 to WORD9 take 6 characters each with their space and WORD10 to WORD29 take 7, so the
    // text has 60 + 140 = 200 characters and cannot fit on one line of 120.
    for (int i = 0; i < 30; ++i)
        words += "WORD" + std::to_string(i) + " ";
    std::string out;
    writeMarkerProbes(markers, [&](const std::string&) { return words; }, &out, 0x40, false);
    EXPECT_NE(out.find("\n+"), std::string::npos);
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 120u);
    }
}

} // namespace
} // namespace capture
