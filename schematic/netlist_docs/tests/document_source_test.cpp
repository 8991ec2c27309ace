// The adapter over designs drawn in memory as the editor draws them: parts, wires, buses and
// ports joined by the model's junctions, flattened through the netlister.
#include "capture/netlist_docs/document_source.h"
#include "capture/netlist_docs/flatten_document.h"

#include "capture/netlist/netlist_log.h"

#include "capture/marker.h"

#include "platform/paths.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace capture::test {
namespace {

struct NetlistDocsMemory : ::testing::Test, copperFixture {
    symdef* ground = addSymbol(symbols, "GND", 'g', {"P"}, {});
    symdef* noConnect = addSymbol(symbols, "NC", 'c', {"P"}, {});

    part* resistorAt(int32_t x, int32_t y, const char* refdes) {
        part* r = placePart(resistor, x, y);
        r->setRefdes(refdes);        // its PKGREF
        r->epart::setRefdes(refdes); // its REFDES
        return r;
    }

    int expectedCode = 0; // a message the test expects in the log

    // R1.2 reaches the bus D[0-3] by an unlabelled wire, R2.2 by a wire labelled D1; the part
    // placed first is traced first.
    void checkUnlabelledTap(bool unlabelledFirst) {
        if (unlabelledFirst)
            resistorAt(0, 0, "R1");
        resistorAt(30, 200, "R2");
        if (!unlabelledFirst)
            resistorAt(0, 0, "R1");
        drawBus({-50, 100}, {100, 100})->labelWith("D[0-3]", pg, &sch);
        drawWire({10, 0}, {10, 100});
        drawWire({40, 200}, {40, 100})->labelWith("D1", pg, &sch);
        expectedCode = 2402; // "A wire, port or pin meets the bus D[0-3] without naming one of its signals"
        int status = -1;
        const std::string dump = flatten(&status);
        // The page's rule check reports the unlabelled wire on the bus first (2915, an error), so
        // the run fails with "ERC errors occurred".
        EXPECT_EQ(status, 2911) << dump;
        bool unlabelledReported = false;
        for (const logRecord& r : sch.getMessageLog()->records)
            unlabelledReported = unlabelledReported || (r.code == 2915 && !r.warning);
        EXPECT_TRUE(unlabelledReported);
        EXPECT_EQ(dump.find("R1:2\n  R2:2"), std::string::npos) << dump;
        EXPECT_EQ(dump.find("R2:2\n  R1:2"), std::string::npos) << dump;
    }

    std::string flatten(int* status = nullptr, int kind = 3) {
        flatDesign d;
        flattenOptions options;
        options.kind = kind;
        messageLog log;
        options.log = &log;
        const int rc = flattenSchematic(sch, options, d);
        for (const auto& r : log.records)
            if (r.code != expectedCode)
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

TEST_F(NetlistDocsMemory, ABusJoinsTheMembersOfBusPinsSignalBySignal) {
    symdef* latch = addSymbol(symbols, "LATCH", 's', {"D[0-1]", "CLK"}, {});
    part* u1 = placePart(latch, 0, 0); // D[0-1] at (0, 0), CLK at (10, 0)
    u1->epart::setRefdes("U1");
    part* u2 = placePart(latch, 200, 0);
    u2->epart::setRefdes("U2");
    drawBus({0, 0}, {0, 50});
    drawBus({0, 50}, {200, 50})->labelWith("D[0-1]", pg, &sch);
    drawBus({200, 50}, {200, 0});
    int status = -1;
    const std::string dump = flatten(&status);
    EXPECT_NE(dump.find("net D0\n  names D0\n  U1:D0\n  U2:D0\n"), std::string::npos) << pageText() << dump;
    EXPECT_NE(dump.find("net D1\n  names D1\n  U1:D1\n  U2:D1\n"), std::string::npos) << dump;
    EXPECT_EQ(status, 0) << dump;
}

TEST_F(NetlistDocsMemory, TwoBusesOfTheirOwnLabelsThatMeetJoinMemberByMember) {
    symdef* latch = addSymbol(symbols, "LATCH", 's', {"D[0-1]", "CLK"}, {});
    placePart(latch, 0, 0)->epart::setRefdes("U1");
    placePart(latch, 200, 0)->epart::setRefdes("U2");
    drawBus({0, 0}, {0, 50});
    drawBus({0, 50}, {100, 50})->labelWith("D[0-1]", pg, &sch);
    busseg* other = drawBus({200, 0}, {200, 50});
    drawBus({200, 50}, {100, 50});
    other->labelWith("E[0-1]", pg, &sch);
    ASSERT_EQ(coppers(pg->buses).size(), 2u) << pageText();
    const std::string dump = flatten();
    EXPECT_NE(dump.find("  U1:D0\n  U2:D0\n"), std::string::npos) << pageText() << dump;
    EXPECT_NE(dump.find("  U1:D1\n  U2:D1\n"), std::string::npos) << dump;
}

// Two latches whose pins D0..D3 reach the bus D[0-3] through wires labelled with the member
// each taps: every member is a net of its own two pins, never one net of all eight.
TEST_F(NetlistDocsMemory, WiresTappingABusJoinOnlyTheMemberTheirLabelNames) {
    symdef* latch = addSymbol(symbols, "LATCH4", 's', {"D0", "D1", "D2", "D3"}, {});
    placePart(latch, 0, 0)->epart::setRefdes("U1");   // D0..D3 at x 0, 10, 20, 30
    placePart(latch, 0, 200)->epart::setRefdes("U2");
    drawBus({-50, 100}, {100, 100})->labelWith("D[0-3]", pg, &sch);
    for (int k = 0; k < 4; ++k) {
        const std::string label = "D" + std::to_string(k);
        drawWire({10 * k, 0}, {10 * k, 100})->labelWith(label.c_str(), pg, &sch);
        drawWire({10 * k, 200}, {10 * k, 100})->labelWith(label.c_str(), pg, &sch);
    }
    int status = -1;
    const std::string dump = flatten(&status);
    for (int k = 0; k < 4; ++k) {
        const std::string d = "D" + std::to_string(k);
        EXPECT_NE(dump.find("net " + d + "\n  names " + d + "\n  U1:" + d + "\n  U2:" + d + "\n"), std::string::npos)
            << pageText() << dump;
    }
    EXPECT_EQ(status, 0) << dump;
}

// Whichever end the trace meets first, the unlabelled tap is never joined to a member.
TEST_F(NetlistDocsMemory, AnUnlabelledWireOnABusJoinsNoMemberAndFailsTheRun) {
    checkUnlabelledTap(true);
}
TEST_F(NetlistDocsMemory, AnUnlabelledWireOnABusMetFromTheBusJoinsNoMember) {
    checkUnlabelledTap(false);
}

TEST_F(NetlistDocsMemory, APlainPinOnABusOfOneSignalMeetsThatSignal) {
    drawBus({10, 0}, {100, 0})->labelWith("X", pg, &sch);
    resistorAt(0, 0, "R1"); // placed on the labelled bus: joined to its one member
    resistorAt(100, 0, "R2");
    const std::string dump = flatten();
    EXPECT_NE(dump.find("  R1:2\n  R2:1\n"), std::string::npos) << pageText() << dump;
}

TEST_F(NetlistDocsMemory, APageThatWasNotReadWholeIsSkippedAsInvalid) {
    resistorAt(0, 0, "R1");
    pg->stateFlags |= pageflag::readProblems;
    expectedCode = 2530;
    int status = -1;
    const std::string dump = flatten(&status);
    EXPECT_EQ(status, 2530);
    EXPECT_EQ(dump.find("R1"), std::string::npos) << dump;
    pg->stateFlags &= ~pageflag::readProblems;
}

TEST_F(NetlistDocsMemory, AProbeMarkerOnALabelledWireIsCollectedWithItsProbeText) {
    symdef* probeSymbol = addSymbol(symbols, "PROBE", 'e', {"1"}, {});
    resistorAt(0, 0, "R1");
    drawWire({10, 0}, {100, 0})->labelWith("OUT", pg, &sch);
    auto* m = new marker("PROBE", probeSymbol, "h", 100, 0, pg->newItemId());
    m->addToPage(pg, nullptr);
    flatDesign d;
    flattenOptions options;
    options.kind = 1;
    flattenSchematic(sch, options, d);
    ASSERT_EQ(d.markers().size(), 1u) << pageText();
    EXPECT_EQ(d.markers()[0].probeText, "OUT") << "the model's probe name of the node it sits on";
}

TEST_F(NetlistDocsMemory, OffPageConnectorsOfOneNameJoinTheirPages) {
    symdef* offPage = addSymbol(symbols, "OFFPAGE", 'o', {"P"}, {});
    resistorAt(0, 0, "R1");
    drawWire({10, 0}, {100, 0});
    placePort(offPage, 100, 0, "CLK");
    page* first = pg;
    pg = sch.addPage(); // the fixture's helpers draw on pg
    resistorAt(0, 0, "R2");
    drawWire({10, 0}, {100, 0});
    placePort(offPage, 100, 0, "CLK");
    pg = first;
    const std::string dump = flatten();
    EXPECT_NE(dump.find("net CLK\n  names CLK\n  R1:2\n  R2:2\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("part R2 page=2"), std::string::npos) << dump;
}

TEST_F(NetlistDocsMemory, APartAnswersItsPackageAndItsSymbolsReferenceTemplate) {
    auto* u = new part("7400", nand); // takes the symbol's attributes, PART among them
    u->id = pg->newItemId();
    u->addToPage(pg, nullptr);
    u->setRefdes("U5");
    genericLibList libraries;
    sch.gatherPackageLibraries(libraries);
    u->bindPackage(&libraries, nullptr);
    documentSchematic source(sch);
    sourcePage* p = source.pageInMemory(1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->parts().size(), 1u);
    const sourceItem& item = *p->parts()[0];
    EXPECT_NE(item.package(), nullptr);
    EXPECT_EQ(item.symbolRefdes(), "U?");
    ASSERT_NE(item.findAttribute("PKGREF"), nullptr);
    EXPECT_EQ(item.findAttribute("PKGREF")->value, "U5");
    EXPECT_EQ(item.pins().size(), 3u);
    EXPECT_EQ(item.pins()[2].name, "Y");
    ASSERT_NE(item.findAttribute("GATETYPE"), nullptr) << "the symbol's attributes stand for the part's";
    EXPECT_EQ(item.findAttribute("GATETYPE")->value, "NAND");
}

// A design opened as a child keeps its path in the document's spelling (backslashes); the
// implementation a view names is a file of this system beside the design either way, which the
// writers open (a DSL file) or name (an FPGA block's netlist) as it stands.
TEST_F(NetlistDocsMemory, AViewNamesAFileOfThisSystemBesideTheDesign) {
    const std::filesystem::path dir = folder.path();
    tsn::test::writeFile(dir / "and2p.dsl", "PROCEDURE AND2P ( INPUT A, B ; OUTPUT Y ) ;\n");
    tsn::test::writeFile(dir / "half.sch", "");
    std::filesystem::create_directories(dir / "lib");
    tsn::test::writeFile(dir / "lib" / "full.sch", "");
    const std::string storedDir = platform::toStoredPath(dir);
    part* u = resistorAt(0, 0, "U1");
    u->assignAttributes(nullptr, new attribute("IMPL", "and2p.dsl"), pg, &sch);
    u->assignAttributes(nullptr, new attribute("PLMODEL", "AND2P"), pg, &sch);
    for (const std::string& design : {storedDir + "\\top.sch", (dir / "top.sch").string()}) {
        sch.filePath = design;
        documentSchematic source(sch);
        const struct {
            std::string view;
            std::filesystem::path file;
        } cases[] = {
            {"and2p.dsl", dir / "and2p.dsl"},
            {"half", dir / "half.sch"},
            {"lib\\full.sch", dir / "lib" / "full.sch"},
            {storedDir + "\\lib\\full.sch", dir / "lib" / "full.sch"},
        };
        for (const auto& c : cases) {
            const std::string child = source.childSchematicPath(c.view);
            EXPECT_EQ(child, c.file.string()) << design << " " << c.view;
            EXPECT_TRUE(source.fileExists(child)) << design << " " << c.view;
        }

        // The part whose IMPL names the DSL file is a PLD block implemented by that file.
        flatDesign d;
        flattenOptions options;
        options.kind = 1;
        messageLog log;
        options.log = &log;
        flattenSchematic(sch, options, d);
        ASSERT_EQ(d.parts.parts.size(), 1u) << design;
        const flatPart& p = *d.parts.parts[0];
        EXPECT_TRUE(p.flags & partflag::pld) << design;
        EXPECT_EQ(p.implementation, (dir / "and2p.dsl").string()) << design;
    }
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

TEST(NetlistDocsOrigin, TheLocationOfAnInstanceGivesItsPathAndTheTargetPathAtAnyDepth) {
    struct {
        const char* location; // absent at the root
        int page;
        int itemId;
        const char* file;
        const char* instancePath;
        const char* targetPath;
    } cases[] = {
        {nullptr, 2, 7, "", "", "2;7:"},
        {"\"\\d\\amp.sch\" 1;3:\"amp\";", 1, 4, "\\d\\amp.sch", "1;3:\"amp\";", "1;3:\"amp\";1;4:"},
        {"\"\\d\\amp.sch\" 1;2:\"mid\";1;5:\"amp\";", 3, 12, "\\d\\amp.sch", "1;2:\"mid\";1;5:\"amp\";",
         "1;2:\"mid\";1;5:\"amp\";3;12:"},
    };
    for (const auto& c : cases) {
        flatPart p;
        if (c.location)
            p.location = c.location;
        p.page = c.page;
        p.itemId = c.itemId;
        const partOrigin o = originOf(p);
        EXPECT_EQ(o.atRoot(), c.location == nullptr);
        EXPECT_EQ(o.schematicFile, c.file);
        EXPECT_EQ(o.instancePath, c.instancePath);
        EXPECT_EQ(o.targetPath, c.targetPath);
    }
}

} // namespace
} // namespace capture::test
