// Whole-design services over the components: missing outlines and name texts, copying and
// deleting a component's texts, and the questions the layout program asks about components.
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/texts.h"
#include "alt_entries.h"
#include "components_internal.h"
#include "db_context.h"
#include "pad_geometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

// Obstacle ids stop short of the 16-bit limit.
constexpr int32_t kCompOutlineObsLimit = 32000;
// The net word of an obstacle that belongs to no net, as generated outlines store it.
constexpr int16_t kCompOutlineNoNet = int16_t(0x8001);

bool compIsViaLike(const uint8_t* c) {
    return getField(c, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
}

bool compMatchesType(const uint8_t* c, int32_t type) {
    const uint16_t k = getField(c, CompRec::kindFlags);
    switch (type) {
    case CompSelectOrdinary:
        return !(k & (CompKindFreeVia | CompKindTestPoint | CompKindJumper));
    case CompSelectFreeVias:
        return k & CompKindFreeVia;
    case CompSelectTestPoints:
        return k & CompKindTestPoint;
    case CompSelectFreeViasOrTestPoints:
        return k & (CompKindFreeVia | CompKindTestPoint);
    case CompSelectJumpers:
        return k & CompKindJumper;
    default:
        return true;
    }
}

// The first of the component's own obstacles of the kind, or 0.
int32_t compOwnedObstacle(int32_t comp, uint8_t kind) {
    for (int32_t o = ObsCompFirst(comp); o != 0; o = ObsNext(o)) {
        const void* obs = ObsGetPtr(o);
        if (obs && getField(obs, ObsRec::owner) == -comp && getField(obs, ObsRec::obsKind) == kind)
            return o;
    }
    return 0;
}

bool compOwnsText(int32_t comp) {
    for (int32_t t = TextCompFirst(comp); t != 0; t = TextNext(t)) {
        uint8_t text[TextRec::size];
        TextGet(t, text);
        if (getField(text, TextRec::owner) == -comp)
            return true;
    }
    return false;
}

// The layer of a surface-mount component's outline: the highest layer not flagged 0x4 on
// which pin 1's padstack has a pad; 0 (all layers) for other components.
int32_t compOutlineLayer(int32_t comp) {
    if (!ThruIsSMT(comp, 1))
        return 0;
    const int32_t thru = CompGetPinPadstack(comp, 1);
    for (int32_t layer = dbHeader().layerCount; layer >= 1; --layer) {
        uint8_t lev[LevRec::size];
        LevGet(layer, lev);
        if (getField(lev, LevRec::flags) & LevFlagNoReference4)
            continue;
        if (ThruIsDefined(thru, layer))
            return layer;
    }
    return 0;
}

std::vector<uint8_t> compRead(int32_t id) {
    std::vector<uint8_t> c(CompRec::size);
    CompGet(id, c.data());
    return c;
}

// Writes the component to refresh its extents and reads it back.
std::vector<uint8_t> compRefreshed(int32_t id) {
    std::vector<uint8_t> c = compRead(id);
    CompPut(id, c.data());
    return compRead(id);
}

int32_t layerOrDefault(const char* name, int32_t fallback) {
    const int32_t layer = LevFind(name);
    return layer > 0 ? layer : fallback;
}

} // namespace

void CompCreateOutlines() {
    DbRec& h = dbHeader(5230222);
    const int32_t margin = 15 * h.resolution;
    for (int32_t id = 1; id <= h.compCount && h.obsCount < kCompOutlineObsLimit; ++id) {
        if (compIsViaLike(compRead(id).data()) || compOwnedObstacle(id, ObsKindComponentOutline))
            continue;
        const std::vector<uint8_t> c = compRefreshed(id);
        const DbBox b = getBox(c.data(), CompRec::extents);
        std::vector<uint8_t> obs(ObsRec::bufferSize, 0);
        uint8_t* o = obs.data();
        setField(o, ObsRec::name, getField(c.data(), CompRec::name));
        setField(o, ObsRec::obsKind, ObsKindComponentOutline);
        setField(o, ObsRec::owner, int16_t(-id));
        setField(o, ObsRec::net, kCompOutlineNoNet);
        setField(o, ObsRec::layer, uint8_t(compOutlineLayer(id)));
        setField(o, ObsRec::flags, ObsFlagGenerated);
        const int32_t xs[5] = {b.left - margin, b.left - margin, b.right + margin, b.right + margin, b.left - margin};
        const int32_t ys[5] = {b.bottom - margin, b.top + margin, b.top + margin, b.bottom - margin, b.bottom - margin};
        for (int32_t k = 0; k < 5; ++k) {
            uint8_t* corner = o + ObsRec::corners.at(k);
            setField(corner, ObsCorner::x, xs[k]);
            setField(corner, ObsCorner::y, ys[k]);
        }
        setField(o, ObsRec::cornerCount, int16_t(5));
        // Owned obstacles are stored in the component's own frame.
        ObsRotate(o, -getField(c.data(), CompRec::x), -getField(c.data(), CompRec::y), 0);
        const int32_t rotation = getField(c.data(), CompRec::rotation);
        if (rotation != 0)
            ObsRotate(o, 0, 0, 21600 - rotation);
        ObsPut(ObsCreate(), o);
    }
}

void CompCreateNames() {
    DbRec& h = dbHeader(5230231);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        if (compOwnsText(id))
            continue;
        CompTextCopy(id);
        if (compOwnsText(id) || compIsViaLike(compRead(id).data()))
            continue;
        const int32_t outline = compOwnedObstacle(id, ObsKindComponentOutline);
        if (outline == 0)
            continue;
        const std::vector<uint8_t> c = compRefreshed(id);
        std::vector<uint8_t> obs(ObsRec::bufferSize);
        ObsGetAbs(outline, id, obs.data());
        const DbBox b = getBox(obs.data(), ObsRec::extents);
        const int32_t w = b.right - b.left, hgt = b.top - b.bottom;
        const int32_t cx = b.left + w / 2, cy = b.bottom + hgt / 2;
        const bool mirrored = getField(c.data(), CompRec::state) & CompStateMirrored;
        int32_t layer = LevFind(mirrored ? "SSB" : "SST");
        if (layer <= 0)
            layer = getField(obs.data(), ObsRec::layer);
        uint8_t t[TextRec::size];
        DbDefault(DbKind::Text, t, h.textCount + 1);
        setField(t, TextRec::name, getField(c.data(), CompRec::name));
        setField(t, TextRec::textType, TextTypeRefDes);
        std::memcpy(bytesAt(t, TextRec::text), "&Comp", sizeof "&Comp");
        setField(t, TextRec::owner, int16_t(-id));
        setField(t, TextRec::flags, uint8_t(0x2));
        setField(t, TextRec::strokeWidth, h.resolution);
        setField(t, TextRec::layer, uint8_t(layer));
        // Quarters are two halvings, as the text placement on a grid expects.
        if (w > hgt) {
            setField(t, TextRec::height, hgt / 2);
            setField(t, TextRec::x, cx - hgt / 2 / 2);
            setField(t, TextRec::y, cy - hgt / 2 / 2);
        } else {
            setField(t, TextRec::height, w / 2);
            setField(t, TextRec::rotation, int16_t(5400));
            setField(t, TextRec::x, cx + w / 2 / 2);
            setField(t, TextRec::y, cy - w / 2 / 2);
        }
        // The text is stored relative to its owner like every owned text.
        TextRotate(t, -getField(c.data(), CompRec::x), -getField(c.data(), CompRec::y), 0);
        TextPut(TextCreate(), t);
    }
}

BOARDDB_API void CompTextCopy(int32_t id) {
    DbRec& h = dbHeader(5230237);
    const int32_t fp = getField(compRead(id).data(), CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount)
        return;
    AltPush();
    int32_t next = std::max<int32_t>(h.textCount, altHighestId(DbKind::Text, true));
    for (int32_t t = TextSymFirst(fp); t != 0; t = TextNext(t)) {
        uint8_t text[TextRec::size];
        TextGet(t, text);
        if (getField(text, TextRec::owner) != fp || getField(text, TextRec::textType) == TextTypeFootprintDetail)
            continue;
        setField(text, TextRec::owner, int16_t(-id));
        setField(text, TextRec::uid, 0);
        altPutMarked(DbKind::Text, ++next, text, kAltViewNew);
    }
    AltPop(1);
}

BOARDDB_API void CompTextDelete(int32_t id) {
    dbHeader(5230238);
    AltPush();
    for (int32_t t = TextCompFirst(id); t != 0; t = TextNext(t)) {
        uint8_t text[TextRec::size];
        TextGet(t, text);
        if (getField(text, TextRec::owner) == -id)
            altPutMarked(DbKind::Text, t, text, kAltViewDelete);
    }
    AltPop(1);
}

BOARDDB_API int32_t CompAnyNextEligible(int32_t type) {
    const DbRec& h = dbHeader(5230239);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        const std::vector<uint8_t> c = compRead(id);
        if ((getField(c.data(), CompRec::state) & CompStateMarked) && compMatchesType(c.data(), type))
            return 1;
    }
    return 0;
}

BOARDDB_API int32_t CompAnyInAlt(int32_t type) {
    dbHeader(5230240);
    if (AltGetDepth() == 0)
        return 0;
    for (const AltItem& item : altItems(DbKind::Comp))
        if (!item.deleted() && compMatchesType(item.rec.data(), type))
            return 1;
    return 0;
}

BOARDDB_API int32_t CompPickValid(const void* record) {
    const DbRec& h = dbHeader(5230345);
    const bool mirrored = getField(record, CompRec::state) & CompStateMirrored;
    const int32_t side = mirrored ? layerOrDefault("BOT", 2) : layerOrDefault("TOP", 1);
    int32_t result = 0;
    for (int32_t r = 1; r <= h.colourCount; ++r) {
        uint8_t rule[ColorRec::size];
        DbColorGet(r, rule);
        if (getField(rule, ColorRec::objectClass) == ColorClassLayerDefault && getField(rule, ColorRec::layer) == side)
            result = (getField(rule, ColorRec::value) & ColorRec::hiddenBits) == 0 ? 1 : 0;
    }
    return result;
}

BOARDDB_API int32_t CompIsOffBoard(void* record) {
    const DbRec& h = dbHeader(5230234);
    uint8_t* c = static_cast<uint8_t*>(record);
    const int32_t fp = getField(c, CompRec::footprint);
    if (fp < 1 || fp > h.footprintCount)
        fatal(5230028, fp);
    int32_t rotation = getField(c, CompRec::rotation) % 21600;
    if (rotation < 0)
        rotation += 21600;
    setField(c, CompRec::rotation, int16_t(rotation));
    DbBox box = kEmptyBox;
    if (!compPadExtents(c, box)) {
        const int32_t x = getField(c, CompRec::x), y = getField(c, CompRec::y);
        box = DbBox{x, y, x, y};
    }
    setBox(c, CompRec::extents, box);
    for (int32_t o = ObsBoardFirst(); o != 0; o = ObsNext(o)) {
        const void* obs = ObsGetPtr(o);
        if (!obs || getField(obs, ObsRec::obsKind) != ObsKindBoardOutline)
            continue;
        const int32_t xs[4] = {box.left, box.left, box.right, box.right};
        const int32_t ys[4] = {box.bottom, box.top, box.top, box.bottom};
        for (int k = 0; k < 4; ++k)
            if (IntPointPoly(xs[k], ys[k], obs) == IntOutside)
                return 1;
    }
    return 0;
}

} // namespace boarddb::rec
