/*
 * Writes test objects straight into the records of the open design and hands back the points where
 * a test can probe them. Each add function fills a record buffer, creates an id, puts the buffer
 * under that id and returns it, so a caller can link one object to the next. That gives the order
 * of calls: padstacks first, then the component whose pads refer to them, then the connections
 * between its pins. addShowcase follows this chain within the board's box, adds a copper area and
 * a text, and places its objects by fractions of that box. Lengths go through milsToBase, so a
 * design must be open before anything here is called.
 */
#include "showcase.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <cmath>
#include <cstdio>

namespace pcbdraw {

using namespace boarddb;

int32_t milsToBase(double mils) {
    DbRec h;
    DbGet(&h);
    return int32_t(std::lround(mils / 1000.0 / h.inchesPerBase));
}

// The four sides are distances from the pad's centre, not coordinates: 20, 40, 20, 40 makes a pad
// 40 wide and 80 high. Both layers get the same pad, and the buffer starts zeroed, so the other
// pad entries stay zero.
int32_t addPadstack(const std::string& name, int shape, int32_t left, int32_t bottom, int32_t right, int32_t top,
                    int16_t rotation, int16_t flags) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), ThruRec::flags, flags);
    for (int layer : {1, 2}) {
        uint8_t* d = element(r.data(), ThruRec::pads, layer);
        setBox(d, ThruPad::extents, {left, bottom, right, top});
        setField(d, ThruPad::shape, uint8_t(shape));
        setField(d, ThruPad::rotation, rotation);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t addObstacle(int kind, int layer, int32_t width, const std::vector<std::pair<int32_t, int32_t>>& corners,
                    int fillStyle, int16_t flags) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    // The defaults go in before the fields below; filled in later, they could overwrite the
    // caller's values. The id must exist by then because it is passed along.
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, uint8_t(kind));
    setField(o.data(), ObsRec::layer, uint8_t(layer));
    setField(o.data(), ObsRec::width, width);
    setField(o.data(), ObsRec::fillStyle, uint8_t(fillStyle));
    setField(o.data(), ObsRec::flags, flags);
    // The count is stored as 16 bits and has to match the corners written by the loop. A closed
    // outline repeats its first corner at the end, as addShowcase does, so a rectangle takes five.
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, corners[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, corners[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
    return id;
}

// Each component gets a footprint of its own, named after it with FP_ in front. The footprint is
// stored first because the component record holds its id.
int32_t addComponent(const std::string& name, int32_t x, int32_t y, const std::vector<PadAt>& pads,
                     int16_t rotation) {
    std::vector<uint8_t> fp(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(fp.data(), SymRec::name, int32_t(NameCreate(("FP_" + name).c_str())));
    setField(fp.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(fp.data(), SymRec::pads, int32_t(i));
        // Pins are named from 1 while the pad entries count from 0, so entry 0 is pin "1".
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, pads[i].dx);
        setField(p, SymPad::y, pads[i].dy);
        setField(p, SymPad::padstack, int16_t(pads[i].padstack));
    }
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    uint8_t comp[CompRec::size] = {};
    setField(comp, CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(comp, CompRec::x, x);
    setField(comp, CompRec::y, y);
    setField(comp, CompRec::rotation, rotation);
    setField(comp, CompRec::footprint, int16_t(footprint));
    const int32_t id = CompCreate();
    CompPut(id, comp);
    return id;
}

// The pins in `from` and `to` count from 1, like the names addComponent gives. A corner's layer
// and width belong to the stretch that leaves it, so the last corner carries 0 for both, and layer
// 0 marks an unrouted stretch.
int32_t addConnection(int net, const std::vector<Corner>& corners, std::pair<int, int> from, std::pair<int, int> to,
                      uint16_t flags) {
    std::vector<uint8_t> r(size_t(ConnRec::sizeFor(int32_t(corners.size()))));
    setField(r.data(), ConnRec::fromComp, int16_t(from.first));
    setField(r.data(), ConnRec::fromPin, int16_t(from.second));
    setField(r.data(), ConnRec::toComp, int16_t(to.first));
    setField(r.data(), ConnRec::toPin, int16_t(to.second));
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::flags, flags);
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ConnRec::corners, int32_t(i));
        setField(c, ConnCorner::x, corners[i].x);
        setField(c, ConnCorner::y, corners[i].y);
        setField(c, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(c, ConnCorner::width, corners[i].width);
        setField(c, ConnCorner::via, uint8_t(corners[i].via));
        setField(c, ConnCorner::flags, corners[i].flags);
    }
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

Showcase addShowcase() {
    Showcase s;
    DbRec h;
    DbGet(&h);
    // The box used when the design has no board outline: 2000 by 1400 mils around the origin. The
    // loop below replaces it, and with several outlines the last one read wins.
    s.left = -milsToBase(1000), s.bottom = -milsToBase(700), s.right = milsToBase(1000), s.top = milsToBase(700);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int id = ObsBoardFirst(); id != 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline) {
            const DbBox b = getBox(o.data(), ObsRec::extents);
            s.left = b.left, s.bottom = b.bottom, s.right = b.right, s.top = b.top;
        }
    }
    // Turns fractions of the box into a board point, working in doubles so that the box's width
    // cannot overflow an int32. In the 2000 by 1400 mil box, at(0.1, 0.8) is x = -1000 + 200 =
    // -800 and y = -700 + 1120 = 420 mils.
    const auto at = [&](double fx, double fy) {
        return std::pair<int32_t, int32_t>{int32_t(s.left + fx * (double(s.right) - s.left)),
                                           int32_t(s.bottom + fy * (double(s.top) - s.bottom))};
    };
    // One mil in whole units. The pads, the track and the probe points are all built from
    // multiples of it, so they share the same rounding.
    const int32_t m = milsToBase(1);

    // A component whose six pads have the six drawn pad shapes, 200 mils apart.
    const std::vector<std::pair<int, std::vector<int32_t>>> shapes = {
        {ThruShapeSquare, {30, 30, 30, 30}},  {ThruShapeRectangle, {20, 40, 20, 40}},
        {ThruShapeOblong, {50, 20, 50, 20}},  {ThruShapeOval, {40, 25, 40, 25}},
        {ThruShapeAnnular, {35, 35, 35, 35}}, {ThruShapeThermal, {30, 30, 30, 30}}};
    std::vector<uint8_t> fp(size_t(SymRec::sizeFor(int32_t(shapes.size()))));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("SHOWCASE")));
    setField(fp.data(), SymRec::padCount, int16_t(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& [shape, d] = shapes[i];
        const int32_t ps = addPadstack("SHAPE" + std::to_string(shape), shape, d[0] * m, d[1] * m, d[2] * m, d[3] * m);
        uint8_t* p = element(fp.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        // Pad i lies 200 * i mils right of the origin, which puts the sixth at 1000 mils. Its y is
        // left at zero, so the pads form a level row.
        setField(p, SymPad::x, int32_t(200 * m * int32_t(i)));
        setField(p, SymPad::padstack, int16_t(ps));
    }
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());
    uint8_t comp[CompRec::size] = {};
    setField(comp, CompRec::name, int32_t(NameCreate("SHOW1")));
    const auto origin = at(0.1, 0.8);
    setField(comp, CompRec::x, origin.first);
    setField(comp, CompRec::y, origin.second);
    setField(comp, CompRec::footprint, int16_t(footprint));
    s.component = CompCreate();
    CompPut(s.component, comp);
    for (size_t i = 0; i < shapes.size(); ++i)
        s.pads.push_back({shapes[i].first, origin.first + int32_t(200 * m * int32_t(i)), origin.second});

    // A track from pad 1 on layer 1: down, a quarter arc, a via to layer 2, then unrouted to pad 6.
    const int32_t via = h.viaPadstackCount >= 1 ? 1 : 0;
    // In the box without an outline, and in mils, the track starts at (-800, 420), goes down to y1
    // = -80 and turns with radius 300 around (-500, -80) to end at (-500, -380).
    const int32_t ox = origin.first, oy = origin.second, r = 300 * m, w = 20 * m, y1 = oy - 500 * m;
    const int32_t cx = ox + r;
    // The third entry is the arc's centre rather than a point on the track: the arc runs from the
    // corner before it to the corner after it. The component must already be stored, since its id
    // names both ends. The last corner, 1000 mils right of the first, falls on pad 6.
    addConnection(1,
                  {{ox, oy, 1, w},
                   {ox, y1, 1, w},
                   {cx, y1, 1, 0, 0, ConnCornerArcCentre | ConnCornerCounterClockwise},
                   {cx, y1 - r, 2, w, via},
                   {cx + 600 * m, y1 - r, 0, 0},
                   {ox + 1000 * m, oy, 0, 0}},
                  {s.component, 1}, {s.component, 6});
    s.trackX = ox, s.trackY = oy - 250 * m;
    // The arc sweeps from 180 to 270 degrees around its centre, so 1.25 pi, or 225 degrees, is its
    // middle.
    s.arcX = cx + int32_t(r * std::cos(1.25 * M_PI)), s.arcY = y1 + int32_t(r * std::sin(1.25 * M_PI));
    s.viaX = cx, s.viaY = y1 - r;

    // A solid copper area on layer 1 and a text on layer 1.
    const auto a = at(0.65, 0.15), b = at(0.9, 0.45);
    addObstacle(ObsKindCopper, 1, 10 * m,
                {{a.first, a.second}, {b.first, a.second}, {b.first, b.second}, {a.first, b.second}, {a.first, a.second}},
                ObsFillStyleDefault);
    s.areaX = (a.first + b.first) / 2, s.areaY = (a.second + b.second) / 2;
    uint8_t t[TextRec::size];
    const int32_t text = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, text);
    const auto tp = at(0.6, 0.8);
    setField(t, TextRec::layer, uint8_t(1));
    setField(t, TextRec::x, tp.first);
    setField(t, TextRec::y, tp.second);
    setField(t, TextRec::height, 150 * m);
    setField(t, TextRec::strokeWidth, 12 * m);
    std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "%s", "NIMB");
    UnionPut(DbKind::Text, text, t);
    // The text is read back because its extents are never set in this buffer; the box returned for
    // probing comes from the stored record.
    TextGet(text, t);
    const DbBox e = getBox(t, TextRec::extents);
    s.textX1 = e.left, s.textY1 = e.bottom, s.textX2 = e.right, s.textY2 = e.top;
    DbCalcMinMax(0, 0);
    return s;
}

} // namespace pcbdraw
