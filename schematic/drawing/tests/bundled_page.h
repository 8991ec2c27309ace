#pragma once
// A small page with every kind of item the model draws today: three placed resistors (upright,
// turned by 90 degrees and mirrored) with their pins and reference texts and a text on one pin,
// a title block, a filled box,
// a circle, an arc, an arrow, a line on the wire layer and two free texts (one upright, one
// turned). The tests draw it through each back end and look at the result.

#include <capture/annotation.h>
#include <capture/arc.h>
#include <capture/attribute.h>
#include <capture/circle.h>
#include <capture/display_layer.h>
#include <capture/draw_env.h>
#include <capture/page.h>
#include <capture/page_item_list.h>
#include <capture/part.h>
#include <capture/pindef.h>
#include <capture/polyline.h>
#include <capture/sch_graph.h>
#include <capture/schematic.h>
#include <capture/liblist.h>
#include <capture/symdef.h>
#include <capture/symlib.h>
#include <capture/text.h>
#include <capture/zrect.h>

#include <memory>
#include <vector>

namespace capture::test {

// Where the probes of the tests look, in drawing units.
namespace probe {
inline constexpr zpoint resistorTopEdge{130, 100};       // top edge of R1's body
inline constexpr zpoint resistorInside{130, 110};        // inside R1's body
inline constexpr zpoint filledBoxInside{140, 330};       // inside the filled box
inline constexpr zpoint wireOnLine{400, 450};            // on the wire-layer line
inline constexpr zpoint emptyPaper{700, 60};             // nothing drawn here
inline constexpr zbox noteBox{100, 480, 260, 530};       // around the upright free text
inline constexpr zbox turnedNoteBox{650, 250, 700, 420}; // around the turned free text
} // namespace probe

inline constexpr colorref fillRed = rgbColor(255, 0, 0);
inline constexpr colorref wireBlue = rgbColor(0, 0, 255);

struct bundledPage {
    std::shared_ptr<symlib> symbols = std::make_shared<symlib>();
    schematic sch;
    page* pg = nullptr;
    symdef* resistor = nullptr;
    symdef* titleBlock = nullptr;

    bundledPage() {
        auto res = std::make_unique<symdef>("RES");
        res->width = 60;
        res->height = 20;
        res->addGraphic(std::make_unique<zrect>(0, 0, 60, 20, LAYER_SYMBOLS));
        res->addGraphic(lead({-20, 10}, {0, 10}));
        res->addGraphic(lead({60, 10}, {80, 10}));
        for (const auto& [pinName, place] :
             {std::pair{"1", zpoint{-20, 10}}, std::pair{"2", zpoint{80, 10}}}) {
            auto pin = std::make_unique<pindef>(pinName, 'l');
            pin->pos = place;
            res->appendPinDef(std::move(pin));
        }
        auto* refdes = res->addAttribute(new attribute(akREFDES, "R?", LAYER_REFDES));
        refdes->setStyle(LAYER_REFDES, 0, 'h', 'c', 'b', 100);
        refdes->setOrigin(zpoint{30, -4});
        resistor = static_cast<symdef*>(symbols->adoptDefinition(std::move(res)));

        auto tb = std::make_unique<symdef>("TITLEBLK");
        tb->setType('k');
        tb->addGraphic(std::make_unique<zrect>(0, 0, 200, 60, LAYER_TITLEBLOCK));
        auto* pageNo = tb->addAttribute(new attribute(akPAGENO, "1", LAYER_TITLEBLOCK));
        pageNo->setStyle(LAYER_TITLEBLOCK, 0, 'h', 'l', 't', 100);
        pageNo->setOrigin(zpoint{10, 10});
        titleBlock = static_cast<symdef*>(symbols->adoptDefinition(std::move(tb)));

        sch.symbolLibraries.append(symbols);
        pg = sch.addPage();

        part* r1 = placePart("R1", "h", 100, 100);
        attribute pinNote("NOTE", "P1");
        pinNote.setStyle(LAYER_PINNO, 0, 'h', 'l', 'b', 100);
        r1->setPinAttribute(0, pinNote);
        placePart("R2", "v", 400, 150);
        placePart("R3", "H", 550, 100);

        auto* block = new annotation("TITLEBLK", titleBlock, "h", 560, 500, 0);
        pg->addAnnotation(block);

        zrect box(100, 300, 180, 360, LAYER_ANN_GRAPHICS);
        displayInfo filled;
        filled.Fill = 1;
        filled.FillColor = fillRed;
        filled.LineColor = 0;
        box.applyDisplayInfo(filled, dbFill | dbFillColor | dbLineColor, 0);
        addGraphic(box);

        circle round(LAYER_ANN_GRAPHICS);
        round.centre = {300, 330};
        round.radius = 25;
        addGraphic(round);

        arc bow(LAYER_ANN_GRAPHICS);
        bow.a = {460, 330};
        bow.b = {420, 290};
        bow.c = {380, 330};
        addGraphic(bow);

        polyline arrow(LAYER_ANN_GRAPHICS);
        arrow.addVertex({500, 300});
        arrow.addVertex({600, 300});
        displayInfo heads;
        heads.ArrowHead.set(2, 1, 10, 14);
        arrow.applyDisplayInfo(heads, dbArrowHead, 0);
        addGraphic(arrow);

        polyline wire(LAYER_WIRE);
        wire.addVertex({200, 450});
        wire.addVertex({600, 450});
        displayInfo blue;
        blue.LineColor = wireBlue;
        blue.LineWidth = 2;
        wire.applyDisplayInfo(blue, dbLineColor | dbLineWidth, 0);
        addGraphic(wire);

        text note;
        note.setTextStyle(LAYER_TEXT1, 100, 520, 'h', 'l', 'b', 200, "Drawing test");
        addGraphic(note);
        text turned;
        turned.setTextStyle(LAYER_TEXT1, 680, 410, 'v', 'l', 'b', 200, "Turned");
        addGraphic(turned);
    }

    // Every item of the page, in the order a page draws them.
    void draw() const {
        for (pageItemList* list :
             {static_cast<pageItemList*>(&pg->graphics), static_cast<pageItemList*>(&pg->annotations),
              static_cast<pageItemList*>(&pg->parts)}) {
            pageItemListIter walk(list);
            for (schitem* item = walk.first(1); item; item = walk.next(1))
                item->drawItem(nullptr);
        }
    }

private:
    static std::unique_ptr<polyline> lead(const zpoint& a, const zpoint& b) {
        auto p = std::make_unique<polyline>(LAYER_SYMBOLS);
        p->addVertex(a);
        p->addVertex(b);
        return p;
    }
    part* placePart(const char* refdes, const char* orientation, int32_t x, int32_t y) {
        auto* p = new part("RES", resistor, orientation, x, y, 0, pg);
        p->addToPage(pg, nullptr);
        p->setRefdes(refdes);
        for (attribute* a : *p->attrs)
            if ((a->isKind(akREFDES) || a->isKind(akPKGREF)) && !p->attrs->isShared(a)) {
                a->setStyle(LAYER_REFDES, 0, 'h', 'c', 'b', 150);
                a->setOrigin(zpoint{30, -4});
            }
        return p;
    }
    void addGraphic(const gprim& graphic) { pg->addGraphic(new schGraph(graphic)); }
};

} // namespace capture::test
