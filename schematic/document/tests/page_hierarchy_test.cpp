// The page's side of the hierarchy and the marker colours applied after a read: interface ports
// made from a block's pins, the child files of the page's blocks, and colours from COLOR values.

#include "capture/attr_list.h"
#include "capture/block.h"
#include "capture/error_reporter.h"
#include "capture/hier_path.h"
#include "capture/marker.h"
#include "capture/pin_entry.h"
#include "capture/port.h"
#include "capture/recording_draw_env.h"
#include "capture/schematic_tree.h"
#include "capture/symdef.h"
#include "capture/zpath.h"
#include "platform/message_box.h"

#include "section_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace capture {
namespace {

using test::addSymbol;

class DocumentPageHierarchy : public ::testing::Test, protected test::sectionFixture {
protected:
    void SetUp() override {
        previous_ = drawenv::setCurrent(&env);
        errorReporter::takeLastShown();
    }
    void TearDown() override { drawenv::setCurrent(previous_); }
    // "symbol label x,y" (with "mirrored") for each port on the page.
    std::vector<std::string> portRows() {
        std::vector<std::string> out;
        portiter it(&pg->ports);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* p = static_cast<port*>(item);
            out.push_back(std::string(p->symbolName) + " " + test::valueOf(p->attrs, akLABEL) + " " +
                          std::to_string(p->position.x) + "," + std::to_string(p->position.y) +
                          (p->mirrored ? " mirrored" : ""));
        }
        return out;
    }
    block* blockAt(const char* view, const char* refdes) {
        auto* b = new block();
        b->setId(pg->newItemId(), nullptr);
        b->pg = pg;
        if (view)
            b->getSymbol()->setDefaultView(view);
        b->setRefdes(refdes);
        pg->parts.append(b);
        return b;
    }

    recordingDrawenv env;
    drawenv* previous_ = nullptr;
};

TEST_F(DocumentPageHierarchy, InterfacePortsStandForTheBlockPins) {
    addSymbol(symbols, "global", 'g', {"1"}, {});
    addSymbol(symbols, "IF_IN", 'h', {"1"}, {});
    addSymbol(symbols, "IF_OUT", 'h', {"1"}, {});
    addSymbol(symbols, "interface", 'h', {"1"}, {});
    block b;
    // Inputs left, the output and the bidirectional pin right: outline 0..w x 0..80.
    b.layoutPins({{"A", 'i'}, {"Y", 'o'}, {"Z", 'b'}});
    b.addPinAtEdge(10, 0, "VCC", 'b');
    b.getSymbol()->addAttribute(new attribute("ipin(VCC)", "VCC"));

    EXPECT_EQ(pg->addInterfacePorts(b.getSymbol()), 0);
    EXPECT_EQ(portRows(), (std::vector<std::string>{"IF_IN A 100,10", "IF_OUT Y 140,10",
                                                    "interface Z 140,20 mirrored", "global VCC 160,10"}));
    EXPECT_EQ(errorReporter::takeLastShown(), "");
}

TEST_F(DocumentPageHierarchy, AMissingOrWrongPortSymbolStopsWithTheShownError) {
    addSymbol(symbols, "IF_IN", 'h', {"1"}, {});
    block b;
    b.layoutPins({{"A", 'i'}, {"Y", 'o'}});
    // No output port symbol, then one that is a part: the ports placed before stay each time.
    EXPECT_EQ(pg->addInterfacePorts(b.getSymbol()), pageerr::cannotFindSymbol);
    EXPECT_EQ(errorReporter::takeLastShown(), "Cannot find symbol:IF_OUT");
    EXPECT_EQ(portRows(), (std::vector<std::string>{"IF_IN A 100,10"}));

    pg->clearItems();
    addSymbol(symbols, "IF_OUT", 's', {"1"}, {});
    EXPECT_EQ(pg->addInterfacePorts(b.getSymbol()), pageerr::notInterfacePort);
    EXPECT_EQ(errorReporter::takeLastShown(), "Symbol is not an interface port: IF_OUT");
    EXPECT_EQ(portRows(), (std::vector<std::string>{"IF_IN A 100,10"}));
}

// A block part without a designator is shown by its symbol's name. The name asked for was the
// base's, which a symbol that is no derivation lacks, and the node could not be made of it.
TEST_F(DocumentPageHierarchy, ABlockPartWithoutDesignatorIsShownByItsSymbolsName) {
    symdef* filter = addSymbol(symbols, "FILTER", 's', {"IN", "OUT"}, {});
    filter->setDefaultView("filter.sch");
    auto* p = new part("FILTER", filter, "h", 0, 0, pg->newItemId(), pg);
    p->addToPage(pg, nullptr);
    schematicTree tree;
    const schematicTreeNode* sheet = tree.addSheetNode(nullptr, *pg);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->children.size(), 1u);
    EXPECT_EQ(sheet->children[0]->displayName, "FILTER");
}

TEST_F(DocumentPageHierarchy, MarkerColoursComeFromTheirColourValues) {
    symdef* probe = addSymbol(symbols, "PROBE", 'e', {"1"}, {});
    std::vector<std::string> shown;
    const platform::MessageBoxSink previous = platform::setMessageBoxSink([&shown](const platform::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return platform::MbResult::Ok;
    });
    auto addMarker = [&](const char* colour) {
        auto* m = new marker("PROBE", mtNode, probe);
        m->id = pg->newItemId();
        if (colour)
            m->attrs->adopt(std::make_unique<attribute>(akCOLOR, colour, 13));
        pg->markers.append(m);
        return m;
    };
    marker* first = addMarker("0 0 255");
    marker* named = addMarker("RED");
    marker* bad = addMarker("no colour");
    marker* plain = addMarker(nullptr);
    for (int i = 0; i < 48; ++i)
        addMarker("1 2 3");
    marker* overflow = addMarker("4 5 6"); // the 51st coloured marker
    pg->applyMarkerColours();
    platform::setMessageBoxSink(previous);

    EXPECT_EQ(first->color, 0xff0000u);
    EXPECT_EQ(named->color, 0x0000ffu);
    EXPECT_EQ(bad->color, first->color) << "no colour: the first entry's";
    EXPECT_EQ(plain->color, marker::kNoColor);
    EXPECT_EQ(overflow->color, first->color);
    EXPECT_EQ(shown, (std::vector<std::string>{"Too many colors defined."}));
    EXPECT_EQ(test::valueOf(bad->attrs, akCOLOR), "no colour") << "the values stay as read";
}

} // namespace
} // namespace capture
