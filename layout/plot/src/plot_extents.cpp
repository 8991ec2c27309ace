/*
 * Works out the bounding box of everything the current colour settings would plot, in board
 * database units. plotExtents reads the database header, resets the box and the colour tables,
 * then walks components, obstacles, texts and connections, and each visible item widens the one
 * box kept in a function-local static. plotPadstackShown relies on that same static state: the via
 * padstack count and layer count are set by plotExtents, while plotPadColours reloads only the two
 * colour tables. The state is shared, so two measurements cannot be interleaved.
 */
#include "pcb/plot/plot_extents.h"

#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_log.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pcb {

using namespace boarddb;

namespace {

// Until plotExtents has run, both counts are 0: shownOnAnyLayer then finds nothing, and
// plotPadstackShown tests each padstack against the pad colours.
struct ExtentsState {
    LayerColours via{}, pad{};
    PlotBox box;
    int32_t layerCount = 0, viaPadstacks = 0;
};
ExtentsState& ext() {
    static ExtentsState s;
    return s;
}

// The box descriptor must belong to the type of the record passed, since it tells getField where
// the four sides lie.
void widen(const uint8_t* record, RecBox box) {
    plotExtentsAdd(getField(record, box.left()), getField(record, box.bottom()), getField(record, box.right()),
                   getField(record, box.top()));
}

bool shownOnAnyLayer(int32_t padstack) {
    for (int32_t l = 1; l <= ext().layerCount; ++l)
        if (plotPadstackShown(padstack, l))
            return true;
    return false;
}

} // namespace

void plotPadColours() {
    ExtentsState& s = ext();
    s.via = classColourTable(ColorClassVia);
    s.pad = classColourTable(ColorClassPad);
}

int plotPadstackShown(int32_t padstack, int32_t layer) {
    const ExtentsState& s = ext();
    // The range test comes before the table lookup because the cast to size_t would turn a
    // negative layer into a huge index.
    if (layer < 0 || layer > 30 || padstack <= 0)
        return 0;
    // Padstacks numbered up to the via count take the via colours, the rest the pad colours: with
    // a count of 5, padstack 5 is a via and 6 a pad.
    const uint32_t c = padstack <= s.viaPadstacks ? s.via[size_t(layer)] : s.pad[size_t(layer)];
    if (!colourPlotted(c))
        return 0;
    uint8_t def[ThruPad::size];
    ThruGetLevIgnore(padstack, layer, def);
    return getField(def, ThruPad::shape) != ThruShapeNone ? 1 : 0;
}

// Each corner is compared with its own side only, so the caller must pass the lower left corner
// first. A single point is passed as both corners.
void plotExtentsAdd(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    PlotBox& b = ext().box;
    b.minX = std::min(b.minX, x1);
    b.minY = std::min(b.minY, y1);
    b.maxX = std::max(b.maxX, x2);
    b.maxY = std::max(b.maxY, y2);
}

PlotBox plotExtents() {
    ExtentsState& s = ext();
    DbRec h{};
    DbGet(&h);
    s.layerCount = h.layerCount;
    s.viaPadstacks = h.viaPadstackCount;
    // The box starts inside out, so the first item added replaces all four sides. The end of this
    // function tests for the same values.
    s.box = {2147483647, 2147483647, -2147483647, -2147483647};
    // The colours, like the two counts above, must be in place before the first shownOnAnyLayer
    // call below.
    plotPadColours();

    uint8_t comp[CompRec::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0)
            continue;
        bool counts = false;
        // Pads are numbered from 1, and the loop stops at the first one that shows on some layer.
        // One such pad is enough to count the component's whole stored extents.
        for (int32_t i = 1; i <= SymPads(fp) && !counts; ++i) {
            const auto* pad = static_cast<const uint8_t*>(SymGetPadPtr(fp, i));
            counts = pad && shownOnAnyLayer(getField(pad, SymPad::padstack));
        }
        if (counts)
            widen(comp, CompRec::extents);
    }

    // These tables are indexed first by kind, then by layer. Obstacle kinds above ObsKindOther are
    // lowered to it, whereas texts of a type above TextTypeAny are skipped.
    const std::vector<LayerColours> obs = kindColourTables(ColorClassObstacle, ObsKindOther, false);
    const std::vector<LayerColours> txt = kindColourTables(ColorClassText, TextTypeAny, false);
    const LayerColours track = classColourTable(ColorClassNet);

    std::vector<uint8_t> o(ObsRec::bufferSize), placed(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        const int32_t layer = getField(o.data(), ObsRec::layer);
        const int32_t kind = std::min<int32_t>(getField(o.data(), ObsRec::obsKind), ObsKindOther);
        if (layer > 30 || !colourPlotted(obs[size_t(kind)][size_t(layer)]))
            continue;
        const int16_t owner = getField(o.data(), ObsRec::owner);
        // The obstacle is copied afresh for each component because ObsRotate works in place: a
        // second component would otherwise start from the first one's position. The extents are
        // recalculated after the rotation, before they are read.
        auto placeBy = [&](int32_t component) {
            CompGet(component, comp);
            ObsCpy(placed.data(), o.data());
            ObsRotate(placed.data(), getField(comp, CompRec::x), getField(comp, CompRec::y),
                      getField(comp, CompRec::rotation));
            ObsCalcMinMax(placed.data());
            widen(placed.data(), ObsRec::extents);
        };
        // Owner 0 is measured where it lies. A positive owner is a symbol, and the obstacle is
        // placed once for each component that CompSymNext yields for it. A negative owner is one
        // component, so -7 means component 7.
        if (owner == 0)
            widen(o.data(), ObsRec::extents);
        else if (owner > 0)
            for (int32_t k = CompSymNext(0, owner); k > 0; k = CompSymNext(k, owner))
                placeBy(k);
        else
            placeBy(-owner);
    }

    uint8_t t[TextRec::size];
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, t);
        const int32_t layer = getField(t, TextRec::layer), type = getField(t, TextRec::textType);
        if (layer > 30 || type > TextTypeAny || !colourPlotted(txt[size_t(type)][size_t(layer)]))
            continue;
        const int16_t owner = getField(t, TextRec::owner);
        if (owner > 0)
            continue;
        if (owner < 0) {
            CompGet(-owner, comp);
            // The expansion comes before the blank test, so an attribute that expands to a single
            // space adds nothing to the box.
            TextExpand(t, comp, 1);
            if (type == TextTypeAttribute && std::strcmp(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)), " ") == 0)
                continue;
            TextRotate(t, getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation));
        }
        widen(t, TextRec::extents);
    }

    std::vector<uint8_t> c(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        // The stored count is limited to what the buffer holds, so the corner walk stays inside
        // it.
        const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
        for (int32_t k = 0; k < n; ++k) {
            const uint8_t* p = element(c.data(), ConnRec::corners, k);
            const int32_t x = getField(p, ConnCorner::x), y = getField(p, ConnCorner::y);
            const int32_t via = getField(p, ConnCorner::via);
            if (via && shownOnAnyLayer(via))
                plotExtentsAdd(x, y, x, y);
            const int32_t layer = getField(p, ConnCorner::layer);
            // The layer stored at a corner belongs to the track that leaves it, so the last corner
            // has none: three corners give tracks 0-1 and 1-2.
            if (k + 1 < n && layer <= 30 && colourPlotted(track[size_t(layer)])) {
                const uint8_t* q = element(c.data(), ConnRec::corners, k + 1);
                // The two ends go in as separate points because a track can run in either
                // direction, and plotExtentsAdd needs ordered corners.
                plotExtentsAdd(x, y, x, y);
                plotExtentsAdd(getField(q, ConnCorner::x), getField(q, ConnCorner::y), getField(q, ConnCorner::x),
                               getField(q, ConnCorner::y));
            }
        }
    }

    PlotBox& b = s.box;
    // A side nothing has touched becomes 0, so a board with nothing to plot yields an empty box at
    // the origin instead of an inverted one.
    if (b.minX == 2147483647)
        b.minX = 0;
    if (b.minY == 2147483647)
        b.minY = 0;
    if (b.maxX == -2147483647)
        b.maxX = 0;
    if (b.maxY == -2147483647)
        b.maxY = 0;
    return b;
}

} // namespace pcb
