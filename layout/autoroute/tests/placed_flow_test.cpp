// The flow's board with the example's placement (examples/flow/top.plc, given to EcoEditor
// through the component entries of the layout netlist), autorouted as `make run` does: every
// connection is routed, the rule checks find nothing, and the routed copper joins exactly the
// pads of each net of the netlist (shapely and networkx through autoroute_check.py).
#include "autoroute_fixture.h"
#include "rule_check.h"

#include "pcb/drc/route_map.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// A component's pin as the netlist names it: reference designator and pin name.
using NetlistPin = std::pair<std::string, std::string>;

// The nets of a layout netlist with their pins: the *NET entries that list pins
// ("*NET "GND"  J1."2"  C1."2" ..."), which may run on over several lines.
std::map<std::string, std::vector<NetlistPin>> netlistNets(const std::string& text) {
    std::map<std::string, std::vector<NetlistPin>> nets;
    std::istringstream in(text);
    std::string word;
    std::vector<NetlistPin>* current = nullptr;
    while (in >> word) {
        if (word == "*NET" && in >> word) {
            current = &nets[word.substr(1, word.size() - 2)];
            continue;
        }
        if (word[0] == '*') {
            current = nullptr;
            continue;
        }
        const size_t dot = word.find(".\"");
        if (current && dot != std::string::npos && word.back() == '"')
            current->emplace_back(word.substr(0, dot), word.substr(dot + 2, word.size() - dot - 3));
    }
    return nets;
}

// The positions of the placement file, in mils: designator and [x, y].
std::map<std::string, std::pair<int32_t, int32_t>> placementMils(const std::string& text) {
    std::map<std::string, std::pair<int32_t, int32_t>> at;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string designator;
        char open = 0, comma = 0;
        int32_t x = 0, y = 0;
        if (words >> designator && designator[0] != '#' && words >> open >> x >> comma >> y && open == '[')
            at[designator] = {x, y};
    }
    return at;
}

// Half the width of a padstack's pad on layer 1 (the template's pads and vias are round, the
// same on every copper layer).
int32_t padstackRadius(int32_t padstack) {
    std::vector<uint8_t> r(ThruRec::size);
    ThruGet(padstack, r.data());
    const DbBox b = getBox(element(r.data(), ThruRec::pads, 1), ThruPad::extents);
    return b.left;
}

// The routed board in autoroute_check.py's description: a pad line per pad, on the net the
// netlist gives its pin (0 when it names none), a line per connection between pads, the least
// clearance of the routing layers and the largest via.
std::string describeAgainstNetlist(const std::map<std::string, std::vector<NetlistPin>>& nets) {
    std::map<NetlistPin, int32_t> netOfPin;
    for (const auto& [name, pins] : nets) {
        const int32_t id = NetFind(name.c_str());
        EXPECT_GT(id, 0) << "the board lacks the netlist's net " << name;
        for (const NetlistPin& pin : pins)
            netOfPin[pin] = id;
    }
    DbRec h;
    DbGet(&h);
    std::ostringstream out;
    std::map<std::pair<int32_t, int32_t>, int> padId; // (component, pad) -> line number
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        const std::string designator = NameStr(NameId(getField(c, CompRec::name)));
        for (int32_t pad = 1; pad <= SymPads(getField(c, CompRec::footprint)); ++pad) {
            uint8_t at[SymPad::size], loc[CompPadLocRec::size];
            CompPadLoc(comp, pad, 1, at, loc);
            const int id = int(padId.size()) + 1;
            padId[{comp, pad}] = id;
            const auto net = netOfPin.find({designator, NameStr(NameId(getField(at, SymPad::pinName)))});
            out << "pad " << id << " " << getField(at, SymPad::x) << " " << getField(at, SymPad::y) << " "
                << padstackRadius(getField(at, SymPad::padstack)) << " " << (net == netOfPin.end() ? 0 : net->second)
                << "\n";
        }
    }
    int32_t viaRadius = 0;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i)
            if (const int via = getField(element(r.data(), ConnRec::corners, i), ConnCorner::via))
                viaRadius = std::max(viaRadius, padstackRadius(via));
        out << describeConnection(id, [&](int32_t comp, int32_t pad) { return padId[{comp, pad}]; });
    }
    pcb::DrcRouteMap& map = pcb::drcRouteMap();
    map.refresh();
    int32_t spacing = 0;
    for (int layer = 1; layer <= map.layerCount(); ++layer)
        for (int a = pcb::DrcClassTrack; a <= pcb::DrcClassVia; ++a)
            for (int b = pcb::DrcClassTrack; b <= pcb::DrcClassVia; ++b)
                if (map.routingLayer(layer) && (spacing == 0 || map.clearance(layer, a, b) < spacing))
                    spacing = map.clearance(layer, a, b);
    out << "spacing " << spacing << "\nvia " << viaRadius << "\n";
    return out.str();
}

class PlacedFlowBoard : public AutorouteFixture {};

TEST_F(PlacedFlowBoard, EveryConnectionIsRoutedWithoutMarkersAndJoinsTheNetlistsPads) {
    const std::filesystem::path built = TSN_FLOW_BOARD_PLACED;
    ASSERT_NO_FATAL_FAILURE(openCopy(built));
    DbRec h;
    DbGet(&h);

    // The parts stand where the placement file put them through the netlist, none left aside.
    const auto placement = placementMils(tsn::test::readFile(tsn::test::projectDir() / "examples/flow/top.plc"));
    ASSERT_EQ(int(placement.size()), h.compCount);
    for (const auto& [designator, at] : placement) {
        const int32_t comp = CompFind(designator.c_str());
        ASSERT_GT(comp, 0) << designator;
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        EXPECT_EQ(getField(c, CompRec::x), h.datumX + at.first * kMil) << designator;
        EXPECT_EQ(getField(c, CompRec::y), h.datumY + at.second * kMil) << designator;
        EXPECT_EQ(getField(c, CompRec::state) & CompStateUnplaced, 0) << designator;
    }
    const std::vector<std::string> before = ruleCheckMarkers();
    EXPECT_TRUE(before.empty()) << before.size() << " markers before routing, the first: " << before.front();

    routeOpenedBoard();
    const pcb::RouteStatistics& s = pcb::lastStatistics();
    DbGet(&h);
    ASSERT_EQ(s.total, h.connCount);
    EXPECT_EQ(s.routed, s.total) << s.line2;
    const std::vector<std::string> after = ruleCheckMarkers();
    EXPECT_TRUE(after.empty()) << after.size() << " markers after routing, the first: " << after.front();

    const auto nets = netlistNets(tsn::test::readFile(built.parent_path() / "top.asc"));
    ASSERT_EQ(nets.size(), 6u);
    const auto description = dir.path() / "placed.txt";
    tsn::test::writeFile(description, describeAgainstNetlist(nets));
    const tsn::test::ToolResult check = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "autoroute_check.py").string(), description.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.substr(0, 3), "ok\n") << check.output;
    std::printf("%s; %s", s.line2.c_str(), check.output.c_str());
}

} // namespace
} // namespace autoroutetest
