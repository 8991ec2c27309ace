// The reader's steps for nets, connections, obstacles and texts.
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"
#include "files/design_loader.h"
#include "files/design_reach.h"
#include "files/files_internal.h"
#include "files/owned_objects.h"
#include "files/v7_records.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

// Obstacle flag: drawn as a keep-out of the placing component, kind 18 once loaded.
constexpr int16_t kObsFlagKeepOut = 0x40;
constexpr uint8_t kObsKindKeepOut = 18;
// Text flag: a text of the placing component that merges leave out.
constexpr uint8_t kTextFlagPlacing = 0x40;

} // namespace

// Turns an owner in the file's numbering into the design's. Positive is a footprint, negative a
// component, and 0 the board, which passes unchanged. With component 5 of the file loaded as 12,
// owner -5 becomes -12. False means the owner has no counterpart in the design, and the callers
// then drop the object. The mirror flag is set only for a component that stands mirrored in the
// design.
bool DesignLoader::mapOwner(int32_t& owner, bool& mirror) const {
    mirror = false;
    if (owner > 0) {
        owner = mapId(symMap_, owner);
        return owner != 0;
    }
    if (owner < 0) {
        const int32_t comp = mapId(compMap_, -owner);
        if (comp == 0)
            return false;
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        mirror = (getField(c, CompRec::state) & CompStateMirrored) != 0;
        owner = -comp;
    }
    return true;
}

void DesignLoader::onNet(uint8_t* r) {
    // Every net advances the file's count, merged or new, because later connections and obstacles
    // refer to nets by that number.
    const int32_t fileIndex = index_[size_t(DbKind::Net)]++;
    if (old_) {
        // The conversion writes into r, so it needs a copy of the old bytes to read from. Names
        // are filled in afterwards, into the converted record.
        uint8_t v7[NetRec::size];
        std::memcpy(v7, r, NetRec::size);
        netFromV7(v7, r, unitFactor_);
    }
    takeExpectedNames(DbKind::Net, r, NetRec::size);
    checkNetReach(r);
    // The layer mask names layer k + 1 by bit k; a whole design keeps its layers and its mask.
    if (!wholeDesign()) {
        const uint32_t fileMask = uint32_t(getField(r, NetRec::layerMask));
        // The mask is rebuilt bit by bit. With file layers 1 and 3 mapped to design layers 1 and
        // 2, mask 0x5 becomes 0x3. A layer that maps outside 1 to 32 loses its bit, and two layers
        // mapped to the same one share a bit.
        uint32_t mask = 0;
        for (int32_t k = 0; k < 32; ++k)
            if (fileMask & (1u << k))
                if (const int32_t d = mapLayer(k + 1); d >= 1 && d <= 32)
                    mask |= 1u << (d - 1);
        setField(r, NetRec::layerMask, int32_t(mask));
    }
    int32_t id = 0;
    if (merge_) {
        char name[256];
        NameLoad(NameId(getField(r, NetRec::name)), 255, name);
        id = NetFind(name);
        // A net of the same name is overwritten with the file's record but keeps its number and
        // uid, so references to it in the design still hold.
        if (id != 0) {
            uint8_t own[NetRec::size];
            NetGet(id, own);
            setField(r, NetRec::uid, getField(own, NetRec::uid));
            reportLine(std::string("Net ") + name + " merged into existing net");
        } else {
            setField(r, NetRec::uid, 0);
            id = NetCreate();
            reportLine(std::string("Net ") + name + " copied and added");
        }
    } else {
        id = NetCreate();
    }
    NetPut(id, r);
    // onConnection and onObstacle translate their net numbers through this map when merging, so
    // the net has to be recorded before them.
    record(netMap_, fileIndex, id);
}

void DesignLoader::onConnection(uint8_t* r, int32_t length) {
    // The length is checked before any field is read. Unlike nets and texts, a connection is never
    // matched with an existing one: each record that passes becomes a new connection.
    if (length < 2 || length > ConnRec::bufferSize)
        throw LoadFailure{kLoadBadConnLength};
    if (old_) {
        std::vector<uint8_t> v7(r, r + length);
        connFromV7(v7.data(), r, unitFactor_);
    }
    const int32_t corners = getField(r, ConnRec::cornerCount);
    checkConnectionReach(r);
    if (merge_) {
        setField(r, ConnRec::net, int16_t(mapId(netMap_, getField(r, ConnRec::net))));
        // An end at 0 names no component to translate and stays 0.
        for (RecField<int16_t> end : {ConnRec::fromComp, ConnRec::toComp})
            if (getField(r, end) != 0)
                setField(r, end, int16_t(mapId(compMap_, getField(r, end))));
    }
    for (int32_t i = 0; i < corners; ++i) {
        uint8_t* c = element(r, ConnRec::corners, i);
        if (merge_) {
            const int32_t layer = getField(c, ConnCorner::layer);
            // Layer 0 is left alone. The lower bound of 0 matters because the field is an unsigned
            // byte, where a mapped -1 would be stored as 255.
            if (layer != 0)
                setField(c, ConnCorner::layer, uint8_t(std::max(mapLayer(layer), 0)));
            shift(c, ConnCorner::x, dx_);
            shift(c, ConnCorner::y, dy_);
        }
        // A latch belongs to an edit in progress; the arc-centre flag (0x4) stays.
        setField(c, ConnCorner::flags, uint16_t(getField(c, ConnCorner::flags) & ~ConnCornerLatched));
    }
    ConnPut(ConnCreate(), r);
}

void DesignLoader::onObstacle(uint8_t* r) {
    // Without a create function for this kind the record is noted and skipped, and the load goes
    // on.
    if (!rec::kindAccess(DbKind::Obs).create) {
        noteUnserved(DbKind::Obs);
        return;
    }
    if (old_) {
        std::vector<uint8_t> v7(r, r + ObsRec::bufferSize);
        obsFromV7(v7.data(), r, unitFactor_);
    }
    takeExpectedNames(DbKind::Obs, r, ObsRec::sizeFor(getField(r, ObsRec::cornerCount)));
    checkObstacleReach(r);
    if (getField(r, ObsRec::flags) & kObsFlagKeepOut)
        setField(r, ObsRec::obsKind, kObsKindKeepOut);
    if (merge_) {
        // Obstacles flagged as not copied are left out of merges only; a whole load keeps them.
        if (getField(r, ObsRec::flags) & ObsFlagNotCopied)
            return;
        // Only positive values are net numbers to translate; zero and negative values stay as
        // read.
        if (const int16_t net = getField(r, ObsRec::net); net > 0)
            setField(r, ObsRec::net, int16_t(mapId(netMap_, net)));
        int32_t owner = getField(r, ObsRec::owner);
        bool mirror = false;
        const bool board = owner == 0;
        if (!mapOwner(owner, mirror))
            return;
        setField(r, ObsRec::owner, int16_t(owner));
        setField(r, ObsRec::layer, uint8_t(std::max(mapLayer(getField(r, ObsRec::layer)), 0)));
        for (int32_t i = 0, n = getField(r, ObsRec::cornerCount); i < n; ++i) {
            uint8_t* c = element(r, ObsRec::corners, i);
            const uint8_t layer = getField(c, ObsCorner::layer);
            if (layer != 0)
                setField(c, ObsCorner::layer, uint8_t(std::max(mapLayer(layer), 0)));
            // The merge offset moves board obstacles only. Coordinates of an obstacle owned by a
            // footprint or component are not shifted.
            if (board) {
                shift(c, ObsCorner::x, dx_);
                shift(c, ObsCorner::y, dy_);
            }
        }
        // Mirroring comes after the layer mapping, so it works on design layers, and before the
        // search for a duplicate, so that the final form is compared.
        if (mirror)
            MirrorObs(r, 0);
        // A match is overwritten in place with its own name and uid kept, so merging the same file
        // twice does not have to add a second copy.
        if (const int32_t same = findSameObject(DbKind::Obs, r)) {
            std::vector<uint8_t> own(static_cast<size_t>(ObsRec::bufferSize));
            UnionGet(DbKind::Obs, same, own.data());
            setField(r, ObsRec::name, getField(own.data(), ObsRec::name));
            setField(r, ObsRec::uid, getField(own.data(), ObsRec::uid));
            UnionPut(DbKind::Obs, same, r);
            return;
        }
        // A new obstacle in a merge takes neither name nor uid from the file; a whole load skips
        // this block and keeps both.
        setField(r, ObsRec::name, -1);
        setField(r, ObsRec::uid, 0);
    }
    UnionPut(DbKind::Obs, UnionCreate(DbKind::Obs), r);
}

void DesignLoader::onText(uint8_t* r) {
    if (!rec::kindAccess(DbKind::Text).create) {
        noteUnserved(DbKind::Text);
        return;
    }
    takeExpectedNames(DbKind::Text, r, TextRec::size);
    checkTextReach(r);
    if (merge_) {
        // This drops the text from merges only, like the flag test for obstacles.
        if (getField(r, TextRec::flags) & kTextFlagPlacing)
            return;
        int32_t owner = getField(r, TextRec::owner);
        bool mirror = false;
        const bool board = owner == 0;
        if (!mapOwner(owner, mirror))
            return;
        setField(r, TextRec::owner, int16_t(owner));
        // Only free board texts move with the merge offset; owned texts keep the position read
        // from the file.
        if (board) {
            shift(r, TextRec::x, dx_);
            shift(r, TextRec::y, dy_);
        }
        setField(r, TextRec::layer, uint8_t(std::max(mapLayer(getField(r, TextRec::layer)), 0)));
        if (mirror)
            MirrorText(r, getField(r, TextRec::x));
        // The design's text that duplicates it where it stands (TextFindSame with the placement
        // compared): a free text never matches, so one the user moved is not put back, and a
        // reference or value text matches whatever its string shows.
        if (const int32_t same = TextFindSame(1, 0, r, 0)) {
            // The existing text keeps its number, name and uid, and takes everything else from the
            // file.
            uint8_t own[TextRec::size];
            UnionGet(DbKind::Text, same, own);
            setField(r, TextRec::name, getField(own, TextRec::name));
            setField(r, TextRec::uid, getField(own, TextRec::uid));
            UnionPut(DbKind::Text, same, r);
            return;
        }
        setField(r, TextRec::name, -1);
        setField(r, TextRec::uid, 0);
    }
    UnionPut(DbKind::Text, UnionCreate(DbKind::Text), r);
}

} // namespace boarddb::files
