#pragma once
// What the files of the interactive route share: corner access on connection buffers, the
// design header and net records as read now, the route tool's own texts, the edit-level
// helpers and the drawing calls that go through route mode's hooks.

#include "pcb/route/map_updates.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/record_field.h"

#include <cstdint>
#include <string>

namespace pcb::rtool {

using boarddb::ConnCorner;
using boarddb::ConnRec;

inline uint8_t* cc(uint8_t* c, int i) {
    return boarddb::element(c, ConnRec::corners, i);
}
inline const uint8_t* cc(const uint8_t* c, int i) {
    return boarddb::element(c, ConnRec::corners, i);
}
inline int ncorners(const uint8_t* c) {
    return boarddb::getField(c, ConnRec::cornerCount);
}
inline int32_t X(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::x);
}
inline int32_t Y(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::y);
}
inline int layerOf(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::layer);
}
inline int viaOf(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::via);
}
inline int32_t widthOf(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::width);
}
inline uint16_t flagsOf(const uint8_t* c, int i) {
    return boarddb::getField(cc(c, i), ConnCorner::flags);
}
inline bool arcAt(const uint8_t* c, int i) {
    return i >= 0 && i < ncorners(c) && (flagsOf(c, i) & boarddb::ConnCornerArcCentre);
}
inline bool lockedAt(const uint8_t* c, int i) {
    return i >= 0 && i < ncorners(c) && (flagsOf(c, i) & boarddb::ConnCornerLocked);
}
inline void setXY(uint8_t* c, int i, int32_t x, int32_t y) {
    boarddb::setField(cc(c, i), ConnCorner::x, x);
    boarddb::setField(cc(c, i), ConnCorner::y, y);
}
inline void setLayer(uint8_t* c, int i, int layer) {
    boarddb::setField(cc(c, i), ConnCorner::layer, uint8_t(layer));
}
inline void setVia(uint8_t* c, int i, int via) {
    boarddb::setField(cc(c, i), ConnCorner::via, uint8_t(via));
}
inline void setWidth(uint8_t* c, int i, int32_t w) {
    boarddb::setField(cc(c, i), ConnCorner::width, w);
}
inline void setFlags(uint8_t* c, int i, uint16_t f) {
    boarddb::setField(cc(c, i), ConnCorner::flags, f);
}
inline int netOf(const uint8_t* c) {
    return boarddb::getField(c, ConnRec::net);
}
inline bool samePoint(const uint8_t* c, int i, int j) {
    return X(c, i) == X(c, j) && Y(c, i) == Y(c, j);
}

// Whole-record copy of a connection buffer (header and its corners).
void connCopy(uint8_t* to, const uint8_t* from);
// Inserts a blank corner (no layer, via, width or flags) at `at`, the later corners moving up.
// False, with the message of the corner limit, when the record is full.
bool insertCorner(uint8_t* c, int at, int32_t x, int32_t y);
// Whether `more` corners still fit the record; otherwise the limit is reported in the status line.
bool roomFor(const uint8_t* c, int more);
// Deletes corners first..first + count - 1 (nothing outside the record).
void deleteCorners(uint8_t* c, int first, int count);
// Of two consecutive interior corners at one place and on one layer the second goes, its via to
// the first; an arc's end at the place of the connection's last corner goes too (the arc then
// ends on that corner). True when any went.
bool dupCornersRemove(uint8_t* c);

DbRec designHeader();
// The net record (zeros for a net outside the design).
void netRecord(int net, uint8_t* out);
// The net's width rule on a layer (attribute of key 18), else 0.
int32_t netLayerWidth(int net, int layer);
int32_t netWidth(int net);
// The route grid in use: the header's routing grid, halved while the grid is doubled.
int32_t routeGridInUse();
// The fine (base) grid: the design's resolution, at least 1.
int32_t baseGrid();
// Whether the padstack has copper on the layer, and the shape it has there (0 none).
bool padstackOnLayer(int padstack, int layer);
int padstackShape(int padstack, int layer);
// The pad of an end's pin on a layer: exists, centre and the larger half extent.
struct EndPad {
    bool exists = false;
    int32_t x = 0, y = 0, half = 0;
    int padstack = 0;
};
EndPad endPad(int comp, int pin, int layer);
// The layer's name (its number when it has none), the layer record's flags, and whether the
// strategy enables routing on the layer.
std::string layerName(int layer);
int16_t layerFlags(int layer);
bool layerEnabledForRouting(int layer);
// The net's via restriction and its listed vias.
bool netRestrictsVias(int net);
bool netListsVia(int net, int padstack);
// The via for the net: the first of its via list that is no test point, else the current via.
int viaForNet(int net);
bool isTestPointPadstack(int padstack);

// The text of a catalogue message: the catalogue's when it has the number, else the route
// tool's own wording.
std::string rtText(int id);

// Drawing through route mode's hooks (nothing without a view).
void paintConnSegs(const uint8_t* c, int mode, int first, int last, int highlight);
void paintConnWhole(const uint8_t* c);
void paintRubberBand(int action, const uint8_t* c);
void paintPad(int comp, int pin, int mode);
void paintWorkingSet();
// The raw pointer of the view (the snapped pick point when there is no view).
void rawPointer(int32_t& x, int32_t& y);
void snappedPointer(int32_t& x, int32_t& y);

// Closes (or discards) every open edit level.
void popAll(int keep);
// The open level's objects mapped into the routing map (old versions out, new in), drawn, and
// every level installed.
void mapLevelAndInstall();
// The router object index of a connection, 0 when route mode lists none.
uint16_t objIndexOf(int32_t connId);
// Puts a connection into the open level under its id and router object index; the position.
int32_t putConn(int32_t id, const uint8_t* c);
int32_t putConnFlagged(int32_t id, const uint8_t* c, uint16_t viewFlags);
// A connection id past every connection of the design and the working set.
int32_t freeConnId();
// Debug trace (only while BoardDb's debugging is on).
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs `f`, turning a router inconsistency into a refusal in the status line; `failure` then.
template <class F> int guardedTool(F&& f, int failure);
int reportRouterError(const RouterError& e);

template <class F> int guardedTool(F&& f, int failure) {
    try {
        return f();
    } catch (const RouterError& e) {
        reportRouterError(e);
        return failure;
    }
}

} // namespace pcb::rtool
