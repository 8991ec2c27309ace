// Mirroring to the other board side. A component's footprint is a derived copy of its own, so
// mirroring turns that copy over (pads to -x, padstacks to their mirror images across the layer
// pairs); the component's obstacles and texts are stored relative to its origin and turn over
// about x = 0, texts with their rotation.
#include "boarddb/mirror.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "db_context.h"
#include "footprints_internal.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr uint8_t kTextMirroredFlag = 0x01;
constexpr int32_t kMirroredSuffixRoom = 253;
constexpr int16_t kFullTurn = 21600;
// Design header flag: the design changed in a way the layout program asks about before closing.
constexpr uint16_t kFlagChanged = 0x4;

// The mirrored layer of a layer, or the layer itself when it has none. A layer record may come
// from a damaged file: a mirror layer the design does not have counts as none.
int32_t mirrorLayerOf(int32_t layer) {
    const int32_t layers = std::min<int32_t>(dbHeader().layerCount, LevRec::maxLayers);
    if (layer <= 0 || layer > layers)
        return layer;
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    const int32_t m = getField(lev, LevRec::mirror);
    return m >= 1 && m <= layers ? m : layer;
}

int16_t mirroredRotation(int16_t r) {
    return r == 0 ? int16_t(0) : int16_t(kFullTurn - r);
}

bool served(int32_t kind) {
    const KindAccess a = kindAccess(kind);
    return a.get && a.put;
}

RecField<int16_t> ownerOf(int32_t kind) {
    return kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
}

// A component's obstacles and texts turn over about the component's vertical axis with it. A
// text's direction d becomes 180 - d there; its characters, now mirrored, run back from its
// origin, so its rotation relative to the component becomes -d (as the component's own does).
void mirrorOwned(int32_t kind, uint8_t* r) {
    if (kind == DbKind::Obs) {
        MirrorObs(r, 0);
        return;
    }
    MirrorText(r, getField(r, TextRec::x));
    setField(r, TextRec::rotation, mirroredRotation(getField(r, TextRec::rotation)));
}

// Turning a component over turns its footprint over, so the footprint must be a copy made for
// components. One that stands on a library footprint (an alternate footprint chosen for it, or a
// load that found the footprint table full) gets a copy of its own first: the library footprint
// used to end the program. With the footprint table full the component stays as it is (false).
// A copy that components share (large designs the ECO merged) is turned over for all of them;
// the ECO turns it back as it needs.
bool ownFootprint(uint8_t* c) {
    const int32_t fp = getField(c, CompRec::footprint);
    if (fp < 1 || fp > dbHeader().footprintCount)
        return true;
    uint8_t head[SymRec::storedHeadSize];
    SymGetHeader(fp, head);
    if (getField(head, SymRec::original) != 0)
        return true;
    const int32_t copy = symCopyForComponent(fp, getField(c, CompRec::name));
    if (copy == 0) {
        logLine("Not turned over (footprint table full):", NameStr(NameId(getField(c, CompRec::name))));
        return false;
    }
    setField(c, CompRec::footprint, int16_t(copy));
    return true;
}

} // namespace

BOARDDB_API void* MirrorObs(void* record, int32_t axis) {
    uint8_t* r = bytes(record);
    const int32_t layer = getField(r, ObsRec::layer);
    if (layer != 0)
        setField(r, ObsRec::layer, uint8_t(mirrorLayerOf(layer)));
    for (int32_t i = 0, n = getField(r, ObsRec::cornerCount); i < n; ++i) {
        uint8_t* c = element(r, ObsRec::corners, i);
        setField(c, ObsCorner::x, 2 * axis - getField(c, ObsCorner::x));
        const int16_t flags = getField(c, ObsCorner::flags);
        const int16_t arcs = ObsCornerClockwise | ObsCornerCounterClockwise;
        int16_t turned = int16_t(flags & ~arcs);
        if (flags & ObsCornerClockwise)
            turned = int16_t(turned | ObsCornerCounterClockwise);
        if (flags & ObsCornerCounterClockwise)
            turned = int16_t(turned | ObsCornerClockwise);
        setField(c, ObsCorner::flags, turned);
    }
    return record;
}

BOARDDB_API void MirrorText(void* record, int32_t d) {
    uint8_t* r = bytes(record);
    setField(r, TextRec::layer, uint8_t(mirrorLayerOf(getField(r, TextRec::layer))));
    setField(r, TextRec::x, getField(r, TextRec::x) - 2 * d);
    setField(r, TextRec::flags, uint8_t(getField(r, TextRec::flags) ^ kTextMirroredFlag));
}

BOARDDB_API int32_t MirrorThru(int32_t padstack) {
    if (!dbActive())
        fatal(5282203, padstack);
    const int32_t count = dbHeader().padstackCount;
    if (padstack < 1 || padstack > count)
        fatal(5228052, padstack);
    uint8_t source[ThruRec::size], work[ThruRec::size];
    ThruGet(padstack, source);
    std::memcpy(work, source, ThruRec::size);
    for (int32_t i = 1, n = dbHeader().layerCount; i <= n; ++i) {
        const uint8_t* from = element(source, ThruRec::pads, mirrorLayerOf(i));
        uint8_t* to = element(work, ThruRec::pads, i);
        setField(to, ThruPad::shape, getField(from, ThruPad::shape));
        setField(to, ThruPad::rotation, mirroredRotation(getField(from, ThruPad::rotation)));
        setField(to, ThruPad::extents.left(), getField(from, ThruPad::extents.right()));
        setField(to, ThruPad::extents.right(), getField(from, ThruPad::extents.left()));
        setField(to, ThruPad::extents.bottom(), getField(from, ThruPad::extents.bottom()));
        setField(to, ThruPad::extents.top(), getField(from, ThruPad::extents.top()));
    }
    int32_t result = ThruFindSame(work);
    if (result == 0) {
        std::string name = NameStr(NameId(getField(source, ThruRec::name)));
        if (name.size() > size_t(kMirroredSuffixRoom))
            name.resize(size_t(kMirroredSuffixRoom));
        name += "-M";
        setField(work, ThruRec::name, int32_t(NameCreate(name.c_str())));
        setField(work, ThruRec::uid, 0);
        result = ThruCreate();
        ThruPut(result, work);
    }
    if (result < 1 || result > dbHeader().padstackCount)
        fatal(5228058, result);
    return result;
}

BOARDDB_API int32_t MirrorSym(int32_t footprint, int32_t edit) {
    if (!dbActive())
        fatal(5282201, footprint);
    if (footprint < 1 || footprint > dbHeader().footprintCount)
        fatal(5228017, footprint);
    std::vector<uint8_t> r(static_cast<size_t>(SymRec::bufferSize));
    AltGet(DbKind::Sym, footprint, r.data());
    if (getField(r.data(), SymRec::original) == 0)
        fatal(5282305, footprint);
    for (int32_t i = 0, n = getField(r.data(), SymRec::padCount); i < n; ++i) {
        uint8_t* pad = element(r.data(), SymRec::pads, i);
        setField(pad, SymPad::x, -getField(pad, SymPad::x));
        setField(pad, SymPad::padstack, int16_t(MirrorThru(getField(pad, SymPad::padstack))));
    }
    setField(r.data(), SymRec::originX, -getField(r.data(), SymRec::originX));
    if (edit)
        AltPut(DbKind::Sym, footprint, 0, r.data());
    else
        SymPut(footprint, r.data());
    return footprint;
}

BOARDDB_API void MirrorComp(int32_t component, int32_t edit) {
    if (!dbActive())
        fatal(5282206, component);
    if (edit && AltGetDepth() == 0)
        fatal(5282303, component);
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, component, c);
    if (!ownFootprint(c))
        return;
    MirrorSym(getField(c, CompRec::footprint), edit);
    setField(c, CompRec::rotation, mirroredRotation(getField(c, CompRec::rotation)));
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) ^ CompStateMirrored));
    if (edit)
        AltPut(DbKind::Comp, component, 0, c);
    else
        CompPut(component, c);

    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (edit) {
        for (int32_t n = AltGetMax(); n >= 1; --n) {
            AltView view{};
            AltLoad(n, &view, r.data());
            if ((view.kind != DbKind::Obs && view.kind != DbKind::Text) ||
                getField(r.data(), ownerOf(view.kind)) != -component)
                continue;
            mirrorOwned(view.kind, r.data());
            AltStore(&view, r.data());
        }
    }
    for (int32_t kind : {DbKind::Obs, DbKind::Text}) {
        if (!served(kind))
            continue;
        for (int32_t id = 1, n = kindCount(kind); id <= n; ++id) {
            if (edit && AltFind(kind, id) != 0)
                continue;
            if (edit)
                AltGet(kind, id, r.data());
            else
                UnionGet(kind, id, r.data());
            if (getField(r.data(), ownerOf(kind)) != -component)
                continue;
            mirrorOwned(kind, r.data());
            if (edit)
                AltPut(kind, id, 0, r.data());
            else
                UnionPut(kind, id, r.data());
        }
    }
    dbHeader().flags |= kFlagChanged;
}

} // namespace boarddb::rec
