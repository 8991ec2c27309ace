#pragma once
// A connection record in a buffer of its own, with the corner fields the board edits touch,
// and the working-set steps they share: reading the current copy of a record, putting one into
// the open level with entry flags, walking the level's entries of one kind.

#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace pcb::boardedit {

using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::getField;
using boarddb::setField;

// Entry flags the pin operations set on connections of the level: 0x4 marks a connection a
// pin removal detached (with 0x2) or joined (alone).
inline constexpr uint16_t kMarked = 0x4;

struct Conn {
    int id = 0;
    std::vector<uint8_t> b = std::vector<uint8_t>(ConnRec::bufferSize, 0);

    uint8_t* data() { return b.data(); }
    const uint8_t* data() const { return b.data(); }
    int count() const { return getField(b.data(), ConnRec::cornerCount); }
    void setCount(int n) { setField(b.data(), ConnRec::cornerCount, int16_t(n)); }
    int net() const { return getField(b.data(), ConnRec::net); }
    int fromComp() const { return getField(b.data(), ConnRec::fromComp); }
    int fromPin() const { return getField(b.data(), ConnRec::fromPin); }
    int toComp() const { return getField(b.data(), ConnRec::toComp); }
    int toPin() const { return getField(b.data(), ConnRec::toPin); }
    void setTo(int comp, int pin) {
        setField(b.data(), ConnRec::toComp, int16_t(comp));
        setField(b.data(), ConnRec::toPin, int16_t(pin));
    }
    void setFrom(int comp, int pin) {
        setField(b.data(), ConnRec::fromComp, int16_t(comp));
        setField(b.data(), ConnRec::fromPin, int16_t(pin));
    }
    bool startsAt(int comp, int pin) const { return fromComp() == comp && fromPin() == pin; }
    bool endsAt(int comp, int pin) const { return toComp() == comp && toPin() == pin; }
    bool touches(int comp, int pin) const { return startsAt(comp, pin) || endsAt(comp, pin); }
    bool freeStart() const { return fromComp() == 0 && fromPin() == 0; }
    bool freeEnd() const { return toComp() == 0 && toPin() == 0; }
    uint16_t flags() const { return getField(b.data(), ConnRec::flags); }
    void setFlags(uint16_t f) { setField(b.data(), ConnRec::flags, f); }

    uint8_t* corner(int i) { return b.data() + ConnRec::corners.at(i); }
    const uint8_t* corner(int i) const { return b.data() + ConnRec::corners.at(i); }
    int32_t x(int i) const { return getField(corner(i), ConnCorner::x); }
    int32_t y(int i) const { return getField(corner(i), ConnCorner::y); }
    int layer(int i) const { return getField(corner(i), ConnCorner::layer); }
    int via(int i) const { return getField(corner(i), ConnCorner::via); }
    uint16_t cornerFlags(int i) const { return getField(corner(i), ConnCorner::flags); }
    void setLayer(int i, int l) { setField(corner(i), ConnCorner::layer, uint8_t(l)); }
    void setVia(int i, int v) { setField(corner(i), ConnCorner::via, uint8_t(v)); }
    void setCornerFlags(int i, uint16_t f) { setField(corner(i), ConnCorner::flags, f); }
    void moveCorner(int i, int32_t px, int32_t py) {
        setField(corner(i), ConnCorner::x, px);
        setField(corner(i), ConnCorner::y, py);
    }
    // Via, layer and flags of the corner cleared: the segment that leaves it is unrouted.
    void unroute(int i) {
        setVia(i, 0);
        setLayer(i, 0);
        setCornerFlags(i, 0);
    }
    bool segmentRouted(int i) const { return layer(i) != 0; }
    // Two unrouted corners from corner `a` to corner `b` of the present route.
    void straighten(int a, int b);
    // Deletes the corner between two consecutive unrouted segments until none is left; the
    // number of corners deleted.
    int mergeUnrouted();
    void reverse();
};

// The current copy of a connection: the working set's when it holds one, else the stored one.
Conn readConn(int id);
// Entry flags of the record in the open level, 0 when it is not there.
uint16_t entryFlags(int kind, int id);
// Puts the record into the open level and sets/clears entry flags; the entry's position.
int32_t putFlagged(int kind, int id, const void* record, uint16_t set, uint16_t clear = 0);
int32_t putConn(Conn& c, uint16_t set = 0, uint16_t clear = 0);
// The level's entries of one kind (ids in insertion order).
std::vector<int> levelIds(int kind);
// An id for a new connection: past the stored ones and those of the level.
int freeConnId();
// An id for a new record of the kind: past the design's count and the level's ids.
int freeId(int kind, int count);

using Record = std::vector<uint8_t>;
// The current copy (the level's, else the stored one) of a footprint or a component.
Record footprintRecord(int id);
Record componentRecord(int id);
// Calls `visit` with every obstacle (kind 13) or text (kind 14) of the design as the level has
// it: its id, its record (the visitor may change its copy) and its owner.
void eachOwnedObject(int kind, const std::function<void(int id, Record& rec, int owner)>& visit);
// The owner field of an obstacle or text record.
void setOwner(int kind, Record& rec, int owner);

} // namespace pcb::boardedit
