#pragma once
// The connection record (kind 12): a routed track or an unrouted ratsnest line of a net. A
// 36-byte header and 20 bytes per corner, the same in the buffers of ConnGet and ConnPut and
// as the payload of a kind-12 record in the record files.

#include "boarddb/record_field.h"

namespace boarddb {

// The two ends of a connection.
enum class ConnEnd { From, To };

struct ConnRec {
    static constexpr int32_t headerSize = 36;
    static constexpr int32_t maxCorners = 1000;
    static constexpr int32_t bufferSize = 20056; // what ConnGet fills: a header and 1001 corners
    static constexpr RecBox extents{0}; // box of the corners, widened by half the widest track or via
    static constexpr RecBytes reserved16{16, 4};     // 0
    static constexpr RecField<int16_t> fromComp{20}; // component of the from end; 0: the end is a node
    static constexpr RecField<int16_t> toComp{22};   // component of the to end; 0: a node
    static constexpr RecField<int16_t> fromPin{24};  // 1-based pad of the from component, or the node number
    static constexpr RecField<int16_t> toPin{26};    // pad of the to component, or the node number
    static constexpr RecField<int16_t> net{28};      // net id
    static constexpr RecField<uint16_t> flags{30};   // ConnFlag* bits
    static constexpr RecField<int16_t> reserved32{32};  // 0
    static constexpr RecField<int16_t> cornerCount{34}; // 0..1000
    static constexpr RecArray corners{36, 20};          // ConnCorner each

    static constexpr RecField<int16_t> comp(ConnEnd end) { return end == ConnEnd::From ? fromComp : toComp; }
    static constexpr RecField<int16_t> pin(ConnEnd end) { return end == ConnEnd::From ? fromPin : toPin; }
    static constexpr int32_t sizeFor(int32_t n) { return static_cast<int32_t>(corners.at(n)); }
};
static_assert(ConnRec::cornerCount.end() == ConnRec::headerSize &&
              ConnRec::corners.offset == ConnRec::headerSize);
static_assert(ConnRec::sizeFor(ConnRec::maxCorners + 1) == ConnRec::bufferSize);

// One corner: the point and the segment that starts there.
struct ConnCorner {
    static constexpr int32_t size = 20;
    static constexpr RecField<int32_t> x{0}; // base units
    static constexpr RecField<int32_t> y{4};
    static constexpr RecField<int32_t> width{8};   // of the segment that starts here; 0 on the last corner
    static constexpr RecField<uint8_t> via{12};    // padstack of a via at this corner, 0 for none
    static constexpr RecField<uint8_t> layer{13};  // of the segment that starts here; 0 unrouted
    static constexpr RecField<uint16_t> flags{14}; // ConnCorner* bits
    static constexpr RecBytes reserved{16, 4};     // 0
};
static_assert(ConnCorner::reserved.end() == ConnCorner::size && ConnRec::corners.stride == ConnCorner::size);

// Bits of ConnRec::flags. NotSelectable, NoShove, NoRipUp, NetAttribute, Highlight and Arcs are
// derived from the net and the corners; the others are stored as the caller sets them.
inline constexpr uint16_t ConnFlagNotSelectable = 0x1;
inline constexpr uint16_t ConnFlagNoShove = 0x2;
inline constexpr uint16_t ConnFlagNoRipUp = 0x4;
inline constexpr uint16_t ConnFlagNoSweep = 0x8;
inline constexpr uint16_t ConnFlagNetAttribute = 0x10;
inline constexpr uint16_t ConnFlagHighlight = 0x20;
inline constexpr uint16_t ConnFlagArcs = 0x40;
inline constexpr uint16_t ConnFlagUnstored = 0x100; // cleared whenever the record is stored

// Bits of ConnCorner::flags.
inline constexpr uint16_t ConnCornerLocked = 0x1;
inline constexpr uint16_t ConnCornerLatched = 0x2;
inline constexpr uint16_t ConnCornerArcCentre = 0x4; // the corner holds the centre of an arc
inline constexpr uint16_t ConnCornerClockwise = 0x10;
inline constexpr uint16_t ConnCornerCounterClockwise = 0x20;

} // namespace boarddb
