#pragma once
// The record fields the netlist reader fills are named by BoardDb's record layouts; this header
// brings those names in and names the flag bits the directives set after the netlist's own
// words (BoardDb's own bits where BoardDb has them).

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
inline constexpr int32_t CompFlagNoRoute = boarddb::CompStateDisabled;
inline constexpr int32_t CompFlagLocked = boarddb::CompStateLocked;
inline constexpr int32_t CompFlagFixed = boarddb::CompStateFixed;
inline constexpr int32_t CompFlagPlaced = 0x0040; // a position was given
inline constexpr int32_t CompFlagKey = boarddb::CompStateKey;
inline constexpr int32_t CompFlagMirrored = boarddb::CompStateMirrored;
// Bits of NetRec::flags that net options set.
inline constexpr int32_t NetFlagNoRoute = boarddb::NetFlagDisabled;
inline constexpr int32_t NetFlagNoShove = boarddb::NetFlagNoShove;
inline constexpr int32_t NetFlagNoRipup = boarddb::NetFlagNoRipUp;
inline constexpr int32_t NetFlagNoShare = boarddb::NetFlagNoSharing;
inline constexpr int32_t NetFlagNoRecon = boarddb::NetFlagNoReconnect;
inline constexpr int32_t NetFlagViaRestrict = boarddb::NetFlagViaRule;
inline constexpr int32_t NetFlagWidthByLayer = boarddb::NetFlagLayerWidths;
inline constexpr int32_t NetFlagHighlight = boarddb::NetFlagHighlight;
inline constexpr int32_t NetFlagSpacing = boarddb::NetFlagKey16Rule;
inline constexpr int32_t NetFlagTestPoint = boarddb::NetFlagTestPoint;
// ConnRec::fromPin of a pin named by the Name record in front of the connection.
inline constexpr int32_t ConnPinByName = 10000;
// Bit of SymRec::flags: the footprint was defined by the netlist.
inline constexpr uint8_t SymFlagFromNetlist = boarddb::SymFlagTemporary;
// Bits of PackPin::pinKind.
inline constexpr uint8_t PinTypeSource = 0x01;
inline constexpr uint8_t PinTypeLoad = 0x02;
inline constexpr uint8_t PinTypeTerminator = 0x04;
inline constexpr uint8_t PinTypeGlobal = 0x10;
// Bit of LevRec::flags: a jumper layer.
inline constexpr int32_t LevFlagJumper = boarddb::LevFlagJumper;

} // namespace asciixchg::rec
