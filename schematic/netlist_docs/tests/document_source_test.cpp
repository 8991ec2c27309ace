// The adapter over designs drawn in memory as the editor draws them: parts, wires, buses and
// ports joined by the model's junctions, flattened through the netlister.
#include "capture/netlist_docs/document_source.h"
#include "capture/netlist_docs/flatten_document.h"

#include "capture/netlist/netlist_log.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

namespace capture::test {
namespace {

struct NetlistDocsMemory : ::testing::Test, copperFixture {
    symdef* ground = addSymbol(symbols, "GND", 'g', {"P"}, {});
    symdef* noConnect = addSymbol(symbols, "NC", 'c', {"P"}, {});

    part* resistorAt(int32_t x, int32_t y, const char* refdes) {
        part* r = placePart(resistor, x, y);
        r->setRefdes(refdes);          // its PKGREF
        r->epart::setRefdes(refdes);   // its REFDES
        return r;
    }

    std::string flatten(int* status = nullptr, int kind = 3) {
        flatDesign d;
        flattenOptions options;
        options.kind = kind;
        messageLog log;
        options.log = &log;
        const int rc = flattenSchematic(sch, options, d);
        for (const auto& r : log.records)
            ADD_FAILURE() << "log: " << r.code << " " << r.text;
        if (status)
            *status = rc;
        for (const auto& p : d.parts.parts)
            EXPECT_EQ(p->item, nullptr) << "the adapted items go with the run";
        return d.dump();
    }
};

// Two resistors (pins 10 apart) in a chain: R1.2 - wire MID - R2.1, R2.2 - wire - GND port.
TEST_F(NetlistDocsMemory, WiresJunctionsAndPortsBecomeNamedNets) {
    resistorAt(0, 0, "R1");
    resistorAt(100, 0, "R2");
    drawWire({10, 0}, {100, 0})->labelWith("MID", pg, &sch);
    drawWire({110, 0}, {200, 0});
    placePort(ground, 200, 0, "GND");
    ASSERT_EQ(liveJunctions(), 4) << pageText();

    int status = -1;
    const std::string dump = flatten(&status);
    EXPECT_NE(dump.find("net MID\n  names MID\n  R1:2\n  R2:1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("net GND\n  names GND\n  R2:2\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("part R1 page=1"), std::string::npos) << dump;
    EXPECT_EQ(status, 0) << dump;
}

TEST_F(NetlistDocsMemory, PinsThatTouchShareANetAndAWireThroughAJunctionDotJoinsAllThree) {
    resistorAt(0, 0, "R1");
    resistorAt(10, 0, "R2"); // R2.1 sits on R1.2
    resistorAt(100, 100, "R3");
    drawWire({20, 0}, {60, 0});
    drawWire({60, 0}, {60, 100});
    drawWire({60, 100}, {100, 100}); // a corner: the three segments are one wire
    const std::string dump = flatten();
    EXPECT_NE(dump.find("  R1:2\n  R2:1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  R2:2\n  R3:1\n"), std::string::npos) << dump;
}

TEST_F(NetlistDocsMemory, AnOriginNamesTheItemAndItsTargetPathAtTheRoot) {
    part* r = resistorAt(0, 0, "R1");
    flatDesign d;
    ASSERT_EQ(flattenSchematic(sch, {}, d), 0);
    ASSERT_EQ(d.parts.parts.size(), 1u);
    const partOrigin o = originOf(*d.parts.parts[0]);
    EXPECT_TRUE(o.atRoot());
    EXPECT_EQ(o.page, 1);
    EXPECT_EQ(o.itemId, r->id);
    EXPECT_EQ(o.targetPath, "1;" + std::to_string(r->id) + ":");
    originItem found(sch, *d.parts.parts[0]);
    EXPECT_EQ(found.status, 0);
    ASSERT_NE(found.item, nullptr);
    EXPECT_EQ(found.item->id, r->id);
    EXPECT_EQ(found.pg, pg);
    EXPECT_EQ(found.design, &sch);
}

} // namespace
} // namespace capture::test
