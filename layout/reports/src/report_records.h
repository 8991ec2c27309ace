#pragma once
// Record access the report writers share: the design header, components, footprints, pads,
// padstacks, layers, nets and connections of the active design, read through BoardDb.

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pcb::reports::rec {

DbRec header();
std::string name(int32_t id); // "" for 0

using Comp = std::array<uint8_t, boarddb::CompRec::size>;
Comp comp(int32_t id);
std::string compName(int32_t id);
bool isFreeVia(int32_t component); // a free via or free test point
int32_t padCount(int32_t component); // pads of its footprint, 0 without one
std::string pinName(int32_t component, int32_t pin);
// The pad in board coordinates: x, y and padstack.
struct Pad {
    int32_t x = 0, y = 0, padstack = 0;
};
Pad pad(int32_t component, int32_t pin);
// The name of the footprint the component's footprint derives from (or its own).
std::string originalFootprintName(int32_t footprint);
// The footprint's insertion offset (x, y).
std::pair<int32_t, int32_t> insertionOffset(int32_t footprint);
// The insertion point in board coordinates: the offset turned with the component, plus its origin.
std::pair<int32_t, int32_t> insertionPoint(const Comp& c);

std::vector<uint8_t> thru(int32_t padstack);
std::string padstackName(int32_t padstack);
bool padOn(int32_t padstack, int32_t layer); // a pad with a shape on that layer
bool isTestPointPadstack(int32_t padstack);

int16_t layerFlags(int32_t layer);
std::string layerName(int32_t layer);
std::string layerNick(int32_t layer);

std::string netName(int32_t net);

// Attribute records (AttrRec) of key and owner; a 0 minor id matches only 0 when `exactMinor`.
using Attr = std::array<uint8_t, 52>;
std::vector<Attr> attrs(int key, int majorKind, int majorId, int minorId, bool exactMinor = true);
std::string attrText(const Attr& a);
int32_t attrNumber(const Attr& a);
// The copper layers a footprint's pads lie on: -1 several (a pad on two or more), 0 none, else
// the last single layer met.
int32_t symPadLayer(int32_t component);
bool isCopperLayer(int32_t layer);
std::array<uint8_t, boarddb::NetRec::size> net(int32_t id);

// The connections that end at each pin (component, pin), each once, in connection order.
using PinConnections = std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>;
PinConnections connectionsByPin();

// A connection buffer and its corners.
struct Conn {
    std::vector<uint8_t> r = std::vector<uint8_t>(size_t(boarddb::ConnRec::bufferSize));
    void load(int32_t id);
    int16_t fromComp() const, toComp() const, fromPin() const, toPin() const, netId() const;
    uint16_t flags() const;
    int32_t corners() const;
    int32_t x(int32_t i) const, y(int32_t i) const, width(int32_t i) const;
    int via(int32_t i) const, layer(int32_t i) const;
    uint16_t flags(int32_t i) const; // of corner i (ConnCorner* bits)
};

} // namespace pcb::reports::rec
