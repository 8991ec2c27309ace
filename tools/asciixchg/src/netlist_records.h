#pragma once
// The record fields the netlist reader fills are named by BoardDb's record layouts; this header
// brings those names in and adds the flag bits and values the directives set, which the
// netlist names after its own words.

#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cstdint>

namespace asciixchg {

using boarddb::AttrRec;
using boarddb::CompRec;
using boarddb::ConnRec;
using boarddb::element;
using boarddb::getField;
using boarddb::LevRec;
using boarddb::NetRec;
using boarddb::PackPin;
using boarddb::PackRec;
using boarddb::PinMapRec;
using boarddb::setField;
using boarddb::SymPad;
using boarddb::SymRec;
using boarddb::ThruPad;
using boarddb::ThruRec;

} // namespace asciixchg

namespace asciixchg::rec {

// Bits of CompRec::state that component options set.
inline constexpr int32_t CompFlagNoRoute = 0x0001;
inline constexpr int32_t CompFlagLocked = 0x0010;
inline constexpr int32_t CompFlagFixed = 0x0020;
inline constexpr int32_t CompFlagPlaced = 0x0040; // a position was given
inline constexpr int32_t CompFlagKey = 0x0080;
inline constexpr int32_t CompFlagMirrored = 0x0200;
// Bits of NetRec::flags that net options set.
inline constexpr int32_t NetFlagNoRoute = 0x0001;
inline constexpr int32_t NetFlagNoShove = 0x0002;
inline constexpr int32_t NetFlagNoRipup = 0x0004;
inline constexpr int32_t NetFlagNoShare = 0x0008;
inline constexpr int32_t NetFlagNoRecon = 0x0010;
inline constexpr int32_t NetFlagViaRestrict = 0x0040;
inline constexpr int32_t NetFlagWidthByLayer = 0x0080;
inline constexpr int32_t NetFlagHighlight = 0x0200;
inline constexpr int32_t NetFlagSpacing = 0x2000;
inline constexpr int32_t NetFlagTestPoint = 0x4000;
// ConnRec::fromPin of a pin named by the Name record in front of the connection.
inline constexpr int32_t ConnPinByName = 10000;
// Bit of SymRec::flags: the footprint was defined by the netlist.
inline constexpr uint8_t SymFlagFromNetlist = 0x10;
// Bits of PackPin::pinKind.
inline constexpr uint8_t PinTypeSource = 0x01;
inline constexpr uint8_t PinTypeLoad = 0x02;
inline constexpr uint8_t PinTypeTerminator = 0x04;
inline constexpr uint8_t PinTypeGlobal = 0x10;
// Bit of LevRec::flags: a jumper layer.
inline constexpr int32_t LevFlagJumper = 0x0008;

} // namespace asciixchg::rec
