// A block's pins meeting wires and part pins through junctions, the junctions of a removed pin,
// the edge-wire check, and probe names read through real junctions.

#include "capture/block.h"
#include "capture/block_strings.h"
#include "capture/hier_path.h"
#include "capture/marker.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/recording_draw_env.h"
#include "capture/symdef.h"

#include "copper_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace capture {
namespace {

class ModelBlockJunctions : public ::testing::Test, protected test::copperFixture {
protected:
    void SetUp() override { previous_ = drawenv::setCurrent(&env); }
    void TearDown() override { drawenv::setCurrent(previous_); }

    // A block with the outline (100, 100)-(140, 200) on the page, without pins.
    block* placeBlock() {
        auto* b = new block();
        b->setId(pg->newItemId(), nullptr);
        b->resizeTo(zbox{100, 100, 140, 200}, nullptr);
        b->addToPage(pg, nullptr);
        return b;
    }
    // "name@x,y" for each pin of the block.
    static std::vector<std::string> pinsOf(const block& b) {
        std::vector<std::string> out;
        for (int i = 0; i < b.pinCount(); ++i)
            out.push_back(std::string(b.getPinName(i, nullptr)) + "@" + std::to_string(b.pinAtConst(i)->x) + "," +
                          std::to_string(b.pinAtConst(i)->y));
        return out;
    }
    // "pin@x,y>far item id" for each junction of the block, in list order.
    static std::vector<std::string> joinsOf(block& b) {
        std::vector<std::string> out;
        for (junction* j : b.junctionList()) {
            int pin = -1;
            for (int i = 0; i < b.pinCount(); ++i)
                if (j->isAtPin(&b, i, nullptr))
                    pin = i;
            const schitem* far = j->otherItem(&b);
            out.push_back(std::to_string(pin) + "@" + std::to_string(j->position.x) + "," +
                          std::to_string(j->position.y) + ">" + std::to_string(far ? far->id : 0));
        }
        return out;
    }

    recordingDrawenv env;
    drawenv* previous_ = nullptr;
};

TEST_F(ModelBlockJunctions, WiresAndPartPinsOnTheOutlineGrowJoinedPins) {
    block* b = placeBlock();
    drawWire({60, 120}, {100, 120});  // ends on the left edge: an input
    drawWire({180, 150}, {140, 150}); // ends on the right edge: an output
    drawWire({60, 300}, {90, 300});   // misses the block
    ASSERT_EQ(pinsOf(*b), (std::vector<std::string>{"P1@100,120", "P2@140,150"}));
    EXPECT_EQ(b->getSymbol()->pinDefAt(0)->getErcType(), 'i');
    EXPECT_EQ(b->getSymbol()->pinDefAt(1)->getErcType(), 'o');
    EXPECT_EQ(b->junctionList().size(), 2u);

    // A resistor whose second pin (10 right of its position) touches the left edge, placed after
    // the block, and one placed before a second block: both ways grow a pin and join it.
    part* r = placePart(resistor, 90, 180);
    EXPECT_EQ(pinsOf(*b).back(), "P3@100,180");
    EXPECT_EQ(joinsOf(*b).back(), "2@100,180>" + std::to_string(r->id));
    EXPECT_EQ(r->junctionList().size(), 1u);

    part* early = placePart(resistor, 290, 150);
    auto* second = new block();
    second->setId(pg->newItemId(), nullptr);
    second->resizeTo(zbox{300, 100, 340, 200}, nullptr);
    second->addToPage(pg, nullptr);
    EXPECT_EQ(pinsOf(*second), (std::vector<std::string>{"P1@300,150"}));
    EXPECT_EQ(joinsOf(*second), (std::vector<std::string>{"0@300,150>" + std::to_string(early->id)}));

    EXPECT_EQ(liveJunctions(), 4);
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
    // The junction lines name the block's pins by their names.
    const std::string text = pageText();
    EXPECT_NE(text.find("+ p " + std::to_string(b->id) + " P3"), std::string::npos) << text;
}

TEST_F(ModelBlockJunctions, RemovingAPinRenumbersTheJunctionsOfTheLaterPins) {
    block* b = placeBlock();
    drawWire({60, 120}, {100, 120});
    drawWire({60, 140}, {100, 140});
    drawWire({60, 160}, {100, 160});
    ASSERT_EQ(b->pinCount(), 3);
    const uint32_t second = b->junctionList()[1]->otherItem(b)->id;
    const uint32_t third = b->junctionList()[2]->otherItem(b)->id;

    std::unique_ptr<pindef> removed(b->getSymbol()->pinDefAt(0)); // the caller keeps a removed pin
    EXPECT_EQ(b->removeBlockPin(removed.get(), pg), 0);
    EXPECT_EQ(pinsOf(*b), (std::vector<std::string>{"P2@100,140", "P3@100,160"}));
    EXPECT_EQ(joinsOf(*b), (std::vector<std::string>{"0@100,140>" + std::to_string(second),
                                                     "1@100,160>" + std::to_string(third)}));
    EXPECT_EQ(liveJunctions(), 2) << "the removed pin's junction left the page";
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
}

TEST_F(ModelBlockJunctions, OneSegmentAlongTheOutlineTyingTwoPinsIsWarned) {
    struct row {
        const char* what;
        std::vector<std::pair<zpoint, zpoint>> wires;
        int result;
        std::string message;
    };
    const row rows[] = {
        {"two wires along the left edge, one pin each", {{{100, 60}, {100, 110}}, {{100, 240}, {100, 170}}}, 0, ""},
        {"one segment along the left edge through two pins",
         {{{100, 110}, {100, 170}}},
         blockerr::ercWarnings,
         "Pins 'P1' and 'P2' tied together by segment overlying block outline."},
        {"one wire across the block from edge to edge", {{{100, 150}, {140, 150}}}, 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pg->clearItems();
        block* b = placeBlock();
        for (const auto& [from, to] : r.wires)
            drawWire(from, to);
        ASSERT_EQ(b->pinCount(), 2);
        messageLog log;
        EXPECT_EQ(b->reconcilePinConnections(&log, pg), r.result);
        ASSERT_EQ(log.records.size(), r.message.empty() ? 0u : 1u);
        if (!r.message.empty()) {
            EXPECT_EQ(log.records[0].code, blockerr::pinsTiedByOutline);
            EXPECT_EQ(log.records[0].text, r.message);
            EXPECT_TRUE(log.records[0].warning);
        }
    }
}

TEST_F(ModelBlockJunctions, ProbeNamesAreReadThroughTheJunctions) {
    symdef* probeSymbol = test::addSymbol(symbols, "PROBE", 'e', {"1"}, {});
    auto* r1 = new part(resistor->getName(), resistor); // at (0, 0): pins at (0, 0) and (10, 0)
    r1->id = pg->newItemId();
    r1->addToPage(pg, nullptr);
    r1->setRefdes("R1");
    auto* m = new marker("PROBE", mtNode, probeSymbol);
    m->id = pg->newItemId();
    m->position = {50, 0};
    m->updatePinPoints();
    m->addToPage(pg, nullptr);
    drawWire({10, 0}, {50, 0});
    ASSERT_EQ(m->junctionList().size(), 1u);

    hierPath top;
    std::string out;
    EXPECT_EQ(m->makeProbeText(pg, &top, out, 1), 0);
    EXPECT_EQ(test::valueOf(r1->attrs, akREFDES), "R1");
    EXPECT_EQ(out, "R1:2") << "an unlabelled wire leads to the nearest device pin";
    const std::vector<probeLink> far = junctionFarSides(*r1);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_NE(far[0].item->getCopperConst(), nullptr);
    EXPECT_EQ(far[0].at, (zpoint{10, 0}));
}

} // namespace
} // namespace capture

namespace capture {
namespace {

// Placed and wired by edits, as the editor does: undoing the wire that grew a pin takes the pin
// away with its junction, and redo brings both back.
TEST_F(ModelBlockJunctions, UndoAndRedoOfAWireThatGrewAPin) {
    block* b = nullptr;
    edit([&] {
        b = placeBlock();
        pg->stampUndoLevel(b); // as the placing command does
    });
    edit([&] { drawWire({60, 120}, {100, 120}); });
    const std::string before = pageText();
    edit([&] { drawWire({60, 160}, {100, 160}); });
    const std::string after = pageText();
    EXPECT_NE(after.find("P2"), std::string::npos);
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
    ASSERT_EQ(pg->undo(), 1);
    EXPECT_EQ(pageText(), before) << "undo";
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
    ASSERT_EQ(pg->redo(), 1);
    EXPECT_EQ(pageText(), after) << "redo";
    EXPECT_EQ(invalidReports(), std::vector<std::string>{});
    (void)b;
}

} // namespace
} // namespace capture
