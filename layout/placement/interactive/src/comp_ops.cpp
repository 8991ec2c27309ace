// Picking candidates, a component's layer, making and breaking clusters, the selection refresh.
#include "pcb/placement/interactive/comp_ops.h"

#include "pcb/placement/interactive/place_mode.h"
#include "place_internal.h"

#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/select_next_gather.h"
#include "pcb/messages.h"
#include "pcb/placement/net_pairs.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"

#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace pcb::place {

using namespace boarddb;

namespace {

// The copper layers (1..count) that the pad has a shape on, skipping layers flagged 0x4.
std::vector<int> padLayers(int16_t padstack) {
    std::vector<int> out;
    const DbRec h = designHeader();
    // A padstack number outside the design's range gives an empty list, which callers read as a
    // pad without copper.
    if (padstack < 1 || padstack > h.padstackCount)
        return out;
    uint8_t lev[64] = {};
    uint8_t pad[ThruPad::size];
    for (int layer = 1; layer <= h.layerCount; ++layer) {
        LevGet(layer, lev);
        if (getField(lev, LevRec::flags) & LevFlagNoReference4)
            continue;
        ThruGetLev(padstack, layer, pad);
        if (getField(pad, ThruPad::shape) != 0)
            out.push_back(layer);
    }
    return out;
}

// One entry per pad, repeats kept, so the list's length is also the pad count that pads() returns.
// A part whose footprint number is out of range gives an empty list.
std::vector<int16_t> padstacksOf(const uint8_t* c) {
    std::vector<int16_t> out;
    const int16_t fp = getField(c, CompRec::footprint);
    if (fp <= 0 || fp > designHeader().footprintCount)
        return out;
    uint8_t pad[SymPad::size];
    for (int i = 1, n = SymPadsFromAlt(fp); i <= n; ++i) {
        SymGetPadFromAlt(c, i, pad);
        out.push_back(getField(pad, SymPad::padstack));
    }
    return out;
}


} // namespace

// A layer passes only with none of the four flags set and with its visibility on; a visible plane
// layer therefore still fails.
bool routingLayerShown(int layer) {
    uint8_t lev[64] = {};
    LevGet(layer, lev);
    return !(getField(lev, LevRec::flags) & (LevFlagPlane | LevFlagNoReference4 | LevFlagReference |
                                            LevFlagNoReference20)) &&
           LevIsVisible(layer, 1);
}

// One pad with a shape on one shown routing layer is enough. A part without pads counts as shown,
// otherwise it could not be picked at all.
bool padOnShownLayer(const uint8_t* c) {
    const std::vector<int16_t> all = padstacksOf(c);
    for (const int16_t ps : all)
        for (const int layer : padLayers(ps))
            if (routingLayerShown(layer))
                return true;
    return all.empty();
}

namespace {

int32_t pads(const uint8_t* c) {
    return int32_t(padstacksOf(c).size());
}

} // namespace

namespace {

// The parts near the pointer into the components' Select Next list: cluster masters for their
// clusters, never free vias, test points, unplaced parts or the stackup drawing. `placing`: the
// placement mode's own pick, which counts a held master as part of its working set.
int collectCompPicks(bool placing) {
    const EngineWindow* w = win();
    const edit::Point p = edit::pointerSnapped();
    const int32_t reach = selectNextReach();
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c{};
        CompGet(id, c.data());
        // Either of the two low filter bits rules out every part, so the pass then adds nothing.
        if ((w && (w->selectFilter & 3)) || isFreeViaOrTestPoint(c.data()) ||
            (getField(c.data(), CompRec::state) & CompStateUnplaced) || getField(c.data(), CompRec::footprint) == 0 ||
            compName(c.data()) == "BOARD STACKUP" || !padOnShownLayer(c.data()))
            continue;
        // A master carries its own id as its cluster number. With parts 4, 7 and 9 all in cluster
        // 7, only 7 goes on to the distance test.
        const int16_t master = getField(c.data(), CompRec::cluster);
        if (master != 0 && master != id)
            continue;
        // A master that is already held is not offered again. A held part outside any cluster does
        // not stop here and can still be listed.
        if (master == id && AltGetDepth() > 0 && AltFind(DbKind::Comp, id) != 0) {
            if (placing)
                ++placeState().count;
            continue;
        }
        const DbBox b = getBox(c.data(), CompRec::extents);
        const int32_t d = DistPointRect(p.x, p.y, b.left, b.bottom, b.right, b.top);
        if (d > reach)
            continue;
        SelectNextEntry e;
        e.id = uint16_t(id);
        e.distance = d;
        if (!SelectNextAdd(e, ListComponents))
            return 0;
    }
    return 1;
}

} // namespace

// The count starts from zero here because the collection adds one to it for each held master it
// meets.
int UpCollectCompPicks() {
    if (UpInit() != 1)
        return 0;
    placeState().count = 0;
    return collectCompPicks(true);
}

int collectCompPicksForTools() {
    // Outside placement mode the mode is not opened for a pick: that would end the tool's gesture
    // and put the placement grid on the window.
    const int before = SelectNextLast(ListComponents);
    // The result is taken from the growth of the list, not from this call: entries added before a
    // refused one still count, and entries that were there earlier do not.
    collectCompPicks(false);
    return SelectNextLast(ListComponents) > before ? 1 : 0;
}

// The layer a part belongs to: -1 for a bad id or when no pad has copper, 0 when one padstack has
// shapes on several layers. A component outline on a copper layer decides before the pads do.
// Without one, pads on layer 1 alone give 1, while a padstack on layers 1 and 4 gives 0. If
// single-layer pads differ, the last one counts.
int16_t UpCompLayer(int32_t comp) {
    const DbRec h = designHeader();
    if (comp < 1 || comp > h.compCount)
        return -1;
    const CompBuf c = altComp(comp);
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    for (int32_t id = ObsCompFirst(comp); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        const uint8_t layer = getField(o.data(), ObsRec::layer);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline && layer != 0 && layer <= h.layerCount)
            return int16_t(layer);
    }
    int16_t result = -1;
    for (const int16_t ps : padstacksOf(c.data())) {
        const std::vector<int> layers = padLayers(ps);
        if (layers.size() > 1)
            return 0;
        if (layers.size() == 1)
            result = int16_t(layers[0]);
    }
    return result;
}

// Joins the held parts, and all members of any cluster whose master is held, into one cluster and
// returns its master, or 0 when nothing is held. Changes go into the open edit level, so
// discarding that level restores the old clusters.
int32_t recalcCluster() {
    if (AltGetDepth() == 0)
        return 0;
    const std::vector<CompEntry> held = workingComps();
    int32_t master = 0, mostPads = -1;
    int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
    for (const CompEntry& e : held) {
        const CompBuf c = altComp(e.id);
        // The part with the most pads becomes master; on a tie the earlier one stays. Starting at
        // -1 lets a part without pads qualify.
        if (const int32_t n = pads(c.data()); n > mostPads)
            mostPads = n, master = e.id;
        const DbBox b = getBox(c.data(), CompRec::extents);
        xmin = std::min<int64_t>(xmin, b.left), xmax = std::max<int64_t>(xmax, b.right);
        ymin = std::min<int64_t>(ymin, b.bottom), ymax = std::max<int64_t>(ymax, b.top);
    }
    if (master == 0)
        return 0;
    double area = 0;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c = altComp(id);
        const int16_t m = getField(c.data(), CompRec::cluster);
        const bool inLevel = AltFind(DbKind::Comp, id) != 0;
        // Members that are not held themselves are found through their old master. The test asks
        // whether that master is in the level, not what its record says, so it still works after
        // the master's own record was rewritten earlier in the loop.
        if (!inLevel && !(m > 0 && m <= n && AltFind(DbKind::Comp, m) != 0))
            continue;
        const DbBox b = getBox(c.data(), CompRec::extents);
        // The added 1 keeps a part with an empty box from counting as nothing. Boxes of 300 by 100
        // and 100 by 100 sum to 30001 + 10001 = 40002.
        area += double(float(double(b.top - b.bottom) * double(b.right - b.left) + 1.0));
        setField(c.data(), CompRec::cluster, int16_t(master));
        setField(c.data(), CompRec::clusterRadius, int32_t(0));
        putComp(id, c);
    }
    // Read again because the loop has just stored this record with a zero radius. Only the master
    // keeps a radius, that of a circle with the summed area: 40002 gives 112. The limit is applied
    // before the conversion, since a double beyond int32_t cannot be converted.
    CompBuf m = altComp(master);
    setField(m.data(), CompRec::clusterRadius, int32_t(std::min(std::sqrt(area / std::numbers::pi), double(INT32_MAX))));
    putComp(master, m);
    return master;
}

// Holding a master dissolves its whole cluster; holding just a member releases that member alone.
// If 4, 7 and 9 form cluster 7, holding 7 clears all three, while holding only 4 leaves 7 and 9
// together.
void UpClusterBreak() {
    if (AltGetDepth() == 0)
        return;
    for (int32_t id = 1, n = compCount(); id <= n; ++id) {
        CompBuf c = altComp(id);
        const int16_t m = getField(c.data(), CompRec::cluster);
        const bool inLevel = AltFind(DbKind::Comp, id) != 0;
        if (!inLevel && !(m > 0 && m <= n && AltFind(DbKind::Comp, m) != 0))
            continue;
        setField(c.data(), CompRec::cluster, int16_t(0));
        setField(c.data(), CompRec::clusterRadius, int32_t(0));
        putComp(id, c);
    }
    UpRefreshSelection();
}

// Call it after the held parts' records have changed, as the cluster break does. When placement
// mode cannot be opened, every open edit level is discarded, and with it the changes just made.
void UpRefreshSelection() {
    if (UpInit() != 1) {
        while (AltGetDepth() > 0)
            AltPop(0);
        return;
    }
    PlaceState& st = placeState();
    const edit::Point p = edit::pointerSnapped();
    // Origin and drag point start equal, so the offset that drawRemainder passes to PairDrag
    // begins at zero.
    st.originX = st.dragX = p.x;
    st.originY = st.dragY = p.y;
    // The pairs are closed before the selection is rebuilt and set up anew afterwards, so that
    // PairSelect works on the rebuilt selection.
    placement::PairClose();
    selectionRebuild();
    placement::PairInit();
    placement::PairSelect(st.selected);
    USetCursor(3);
}

} // namespace pcb::place
