// Routed copper turned into the obstacles of a reuse block and back: a connection is cut into
// runs, the runs the block takes become obstacles owned by the block's component and the others
// stay connections; a block obstacle becomes a connection again with its ends opened.
#include "boarddb/obs_conversions.h"

#include "alt_entries.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "db_context.h"
#include "obs_conversions_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

// Obstacle ids end here.
constexpr int32_t kConvObsLimit = 32000;

// Block obstacles are new objects: their entries create them.
constexpr uint16_t kAltViewBlockObstacle = kAltViewNew;

// A corner carries the layer and width of the track that leaves it, so corner k describes the
// segment k..k+1, and layer 0 means that this segment is unrouted. The run searches below rest on
// that.
const uint8_t* convCorner(const void* rec, int32_t k) {
    return element(rec, ConnRec::corners, k);
}
// A damaged count never reaches beyond the corners a connection buffer holds.
int32_t convCount(const void* conn) {
    return std::clamp<int32_t>(getField(conn, ConnRec::cornerCount), 0, ConnRec::maxCorners);
}
uint8_t convLayer(const void* conn, int32_t k) {
    return getField(convCorner(conn, k), ConnCorner::layer);
}
int32_t cx(const void* conn, int32_t k) {
    return getField(convCorner(conn, k), ConnCorner::x);
}
int32_t cy(const void* conn, int32_t k) {
    return getField(convCorner(conn, k), ConnCorner::y);
}

// Fills the buffer with a block obstacle of the connection's corners first..last, owned by the
// component and held in its frame.
void makeBlockObstacle(void* obs, const void* conn, int32_t first, int32_t last, int32_t component,
                       const void* compRec) {
    // The net number is copied as it is, but the name is set only for a number within 1..netCount;
    // otherwise the one from DbDefault stays. ConvertObsToConn falls back on the name when an
    // obstacle's net is not positive.
    const int32_t net = getField(conn, ConnRec::net);
    DbDefault(DbKind::Obs, obs, 1);
    if (net >= 1 && net <= dbHeader().netCount) {
        uint8_t n[NetRec::size];
        NetGet(net, n);
        setField(obs, ObsRec::name, getField(n, NetRec::name));
    }
    setField(obs, ObsRec::net, int16_t(net));
    setField(obs, ObsRec::obsKind, ObsKindFreeTrace);
    setField(obs, ObsRec::flags, ObsFlagFromConnection);
    setField(obs, ObsRec::connFlags, int16_t(getField(conn, ConnRec::flags)));
    // A negative owner names a component, a positive one a footprint and 0 the board.
    setField(obs, ObsRec::owner, int16_t(-component));
    const int32_t count = last - first + 1;
    // The corners are copied as raw bytes, so connection corners and obstacle corners must keep
    // the same size and field layout. ConvertObsToConn copies them back the same way.
    std::memcpy(element(obs, ObsRec::corners, 0), convCorner(conn, first), size_t(count) * ConnCorner::size);
    setField(obs, ObsRec::cornerCount, int16_t(count));
    // The corners are shifted by the component's negated position, without any rotation: with the
    // component at (500, 300), a corner at (700, 350) is held as (200, 50). The extents are worked
    // out afterwards, so they are in the component's frame too.
    ObsRotate(obs, -getField(compRec, CompRec::x), -getField(compRec, CompRec::y), 0);
    ObsCalcMinMax(obs);
}

// Enters a block obstacle into the open edit level, marked with its component.
void enterBlockObstacle(int32_t id, int32_t component, const void* obs) {
    // AltPut enters the record first; the entry is then fetched, marked as new and given the
    // component number, and altWrite puts the changed view back.
    AltItem item = altItem(AltPut(DbKind::Obs, id, 0, obs));
    item.view.flags = uint16_t(item.view.flags | kAltViewBlockObstacle);
    item.view.value = int16_t(component);
    altWrite(item);
}

DbBox cornerBox(const void* conn, int32_t first, int32_t last) {
    DbBox b{cx(conn, first), cy(conn, first), cx(conn, first), cy(conn, first)};
    for (int32_t k = first + 1; k <= last; ++k) {
        b.left = std::min(b.left, cx(conn, k));
        b.right = std::max(b.right, cx(conn, k));
        b.bottom = std::min(b.bottom, cy(conn, k));
        b.top = std::max(b.top, cy(conn, k));
    }
    return b;
}


// Where the segment a-b properly crosses the edge p-q (not at either end of a-b).
bool properCrossing(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py, int32_t qx, int32_t qy,
                    int32_t& x, int32_t& y) {
    if (IntSegSeg(&x, &y, ax, ay, bx, by, px, py, qx, qy) != 1)
        return false;
    // A hit at an end of a-b does not count. ConnClipToBlock puts a corner at each crossing it
    // finds, and would find the same point again on its next pass if ends were accepted.
    if ((x == ax && y == ay) || (x == bx && y == by))
        return false;
    return IntIsInSeg(x, y, ax, ay, bx, by) && IntIsInSeg(x, y, px, py, qx, qy);
}

// Whether the segment lies on the asked side of the border, judged from ends on its outline;
// 0 when neither end lies on the outline.
bool onBorderSide(int32_t ax, int32_t ay, int32_t bx, int32_t by, const void* border, bool wantInside) {
    // With no end on the outline the answer is false for either value of wantInside, which leaves
    // the decision to the caller's search for crossings.
    const int32_t sa = IntPointPoly(ax, ay, border), sb = IntPointPoly(bx, by, border);
    if (sa != IntOnOutline && sb != IntOnOutline)
        return false;
    // At least one end is on the outline here. If the other is not outside, the segment counts as
    // inside.
    if (sa != IntOutside && sb != IntOutside)
        return wantInside;
    int32_t x = 0, y = 0;
    // One end is on the outline and the other outside. A further crossing between them means that
    // the segment lies on neither side as a whole, so both questions get false and ConnClipToBlock
    // goes on to cut it.
    const bool crosses = anyBorderEdge(border, [&](int32_t px, int32_t py, int32_t qx, int32_t qy) {
        return properCrossing(ax, ay, bx, by, px, py, qx, qy, x, y);
    });
    return crosses ? false : !wantInside;
}

// Opens the ends of a connection made from a run and puts its unrouted ends on the pads of
// its end components.
void openRunEnds(void* conn) {
    // Opening the ends may add corners, so the count is read after it; with an earlier count, n -
    // 1 could miss the new last corner.
    ConnOpenEnds(conn);
    const int32_t n = convCount(conn);
    for (bool from : {true, false}) {
        const int32_t comp = getField(conn, from ? ConnRec::fromComp : ConnRec::toComp);
        // An end whose component number is outside the table keeps the position it has from the
        // run.
        if (comp < 1 || comp > dbHeader().compCount)
            continue;
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, comp, c);
        uint8_t pad[SymPad::size];
        SymGetPadFromAlt(c, getField(conn, from ? ConnRec::fromPin : ConnRec::toPin), pad);
        uint8_t* corner = element(conn, ConnRec::corners, from ? 0 : n - 1);
        setField(corner, ConnCorner::x, getField(pad, SymPad::x));
        setField(corner, ConnCorner::y, getField(pad, SymPad::y));
    }
}

// Whether the connection's segment k..k+1 is the obstacle's segment j..j+1, as wide or narrower.
bool coversSegment(const uint8_t* conn, int32_t k, const uint8_t* obs, int32_t j) {
    // The comparison has a direction: start must meet start and end must meet end. A connection
    // that runs the other way is found only after obsClearCoveredTracks has reversed it.
    // Coordinates must match exactly, so the obstacle has to be in board coordinates.
    const uint8_t* c0 = convCorner(conn, k);
    const uint8_t* c1 = convCorner(conn, k + 1);
    const uint8_t* o0 = element(obs, ObsRec::corners, j);
    const uint8_t* o1 = element(obs, ObsRec::corners, j + 1);
    return getField(c0, ConnCorner::x) == getField(o0, ObsCorner::x) &&
           getField(c0, ConnCorner::y) == getField(o0, ObsCorner::y) &&
           getField(c1, ConnCorner::x) == getField(o1, ObsCorner::x) &&
           getField(c1, ConnCorner::y) == getField(o1, ObsCorner::y) &&
           getField(c0, ConnCorner::layer) == getField(o0, ObsCorner::layer) && getField(c0, ConnCorner::layer) != 0 &&
           getField(o0, ObsCorner::width) >= getField(c0, ConnCorner::width);
}

// Removes from the connection the tracks (and vias) the obstacle's corners follow, in order;
// a track is removed only where both its ends match the obstacle's segment. True when any was.
bool clearFollowedTracks(uint8_t* conn, const uint8_t* obs) {
    const int32_t n = convCount(conn), m = getField(obs, ObsRec::cornerCount);
    bool any = false;
    int32_t k = 0;
    for (int32_t j = 0; j + 1 < m; ++j) {
        // The search starts where the last match ended, so matches follow the order of the
        // obstacle. After a match at corner 3 the next search begins at corner 4.
        int32_t at = k;
        while (at + 1 < n && !coversSegment(conn, at, obs, j))
            ++at;
        // An obstacle segment without a partner is passed over and k stays put, so later segments
        // can still match.
        if (at + 1 >= n)
            continue;
        uint8_t* c = element(conn, ConnRec::corners, at);
        // The corner itself stays and only its layer is cleared, which turns the segment after it
        // into an unrouted one. The corner count and the indexes of later corners do not change.
        setField(c, ConnCorner::layer, uint8_t(0));
        if (getField(element(obs, ObsRec::corners, j), ObsCorner::via) != 0)
            setField(c, ConnCorner::via, uint8_t(0));
        any = true;
        k = at + 1;
    }
    return any;
}

// Clears the tracks an obstacle made without a border covers from every connection of its net
// (of any net when it has none); changed connections go into the open level.
void obsClearCoveredTracks(const uint8_t* obs) {
    const int32_t net = getField(obs, ObsRec::net);
    const DbBox ob = getBox(obs, ObsRec::extents);
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t id = 1; id <= dbHeader().connCount; ++id) {
        // The connection is read through the edit level, so tracks cleared for an earlier run are
        // seen as cleared and are not brought back by this put.
        AltGet(DbKind::Conn, id, conn.data());
        if (net != 0 && getField(conn.data(), ConnRec::net) != net)
            continue;
        if (!boxesOverlap(getBox(conn.data(), ConnRec::extents), ob))
            continue;
        std::vector<uint8_t> work = conn;
        bool matched = clearFollowedTracks(work.data(), obs);
        // The second attempt walks the connection backwards. If that one matches, the reversed
        // corner order is what goes into the open level.
        if (!matched) {
            work = conn;
            ConnReverse(work.data());
            matched = clearFollowedTracks(work.data(), obs);
        }
        if (matched)
            altPutMarked(DbKind::Conn, id, work.data(), kAltViewInBlock);
    }
}

} // namespace

// Boxes that share just an edge or a corner overlap as well: right 10 against left 10 gives true.
// The callers use this as a quick test before exact geometry in which a point on the outline
// counts as taken.
bool boxesOverlap(const DbBox& a, const DbBox& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

bool segmentTouchesBorder(int32_t ax, int32_t ay, int32_t bx, int32_t by, const void* border) {
    return anyBorderEdge(border, [&](int32_t px, int32_t py, int32_t qx, int32_t qy) {
        return DistSegSeg(ax, ay, bx, by, px, py, qx, qy) == 0;
    });
}

// The last corner is copied to place 1 before the count is cut: of five corners, corner 4 moves to
// place 1 and the count becomes 2. A connection of one corner keeps its count and loses only via
// and layer.
void reduceToEnds(void* connection) {
    const int32_t n = getField(connection, ConnRec::cornerCount);
    if (n >= 2)
        std::memcpy(element(connection, ConnRec::corners, 1), element(connection, ConnRec::corners, n - 1),
                    ConnCorner::size);
    uint8_t* first = element(connection, ConnRec::corners, 0);
    setField(first, ConnCorner::via, uint8_t(0));
    setField(first, ConnCorner::layer, uint8_t(0));
    setField(connection, ConnRec::cornerCount, int16_t(std::min(n, 2)));
}

// The net is looked up exactly as in ConvertObsToConn, which ends in fatal when no net is found.
// Asking here first tells whether that conversion can go ahead.
bool routeObstacleNetKnown(const void* obstacle) {
    int32_t net = getField(obstacle, ObsRec::net);
    if (net <= 0) {
        const NameId name = getField(obstacle, ObsRec::name);
        net = name != 0 ? NetFind(NameStr(name)) : 0;
    }
    return net >= 1 && net <= dbHeader().netCount;
}

// Fills the caller's buffer and returns id + 1 as the number for the new connection; id is thus
// the last number in use. Nothing is entered into the edit level here. The obstacle's corners are
// taken as they stand, without a shift out of a component's frame.
BOARDDB_API int32_t ConvertObsToConn(int32_t id, const void* obstacle, void* connection) {
    const DbRec& h = dbHeader(5244101);
    int32_t net = getField(obstacle, ObsRec::net);
    if (net <= 0) {
        const NameId name = getField(obstacle, ObsRec::name);
        net = name != 0 ? NetFind(NameStr(name)) : 0;
    }
    if (net < 1 || net > h.netCount)
        fatal(21546, net);
    DbDefault(DbKind::Conn, connection, id + 1);
    setField(connection, ConnRec::net, int16_t(net));
    setField(connection, ConnRec::flags, uint16_t(getField(obstacle, ObsRec::connFlags)));
    // Room is kept for the two corners that opening the ends may add.
    const int32_t count = std::clamp<int32_t>(getField(obstacle, ObsRec::cornerCount), 0, ConnRec::maxCorners - 2);
    setField(connection, ConnRec::cornerCount, int16_t(count));
    std::memcpy(element(connection, ConnRec::corners, 0), element(obstacle, ObsRec::corners, 0),
                size_t(count) * ConnCorner::size);
    ConnOpenEnds(connection);
    return id + 1;
}

// Turns each routed run of the connection into a block obstacle, with no regard to a border, and
// returns the last obstacle id used. Corner layers 1, 1, 0, 2, 0 give two runs: corners 0..2 and
// 3..4. Corner 2 still belongs to the first run because the track from corner 1 ends there.
BOARDDB_API int32_t BlockConnToObs(int32_t lastObstacle, int32_t component, const void* connection,
                                   void* obstacleBuffer, const void* componentRecord) {
    const int32_t n = convCount(connection);
    int32_t k = 0;
    while (k < n) {
        while (k < n && convLayer(connection, k) == 0)
            ++k;
        if (k >= n)
            break;
        int32_t end = k;
        while (end < n - 1 && convLayer(connection, end) != 0)
            ++end;
        // A run of one corner can only be the last corner of the connection, since a routed corner
        // before it would have pulled in the next one. It has no track, so it is kept only for its
        // via.
        const bool single = end == k;
        if (!single || getField(convCorner(connection, k), ConnCorner::via) != 0) {
            makeBlockObstacle(obstacleBuffer, connection, k, end, component, componentRecord);
            enterBlockObstacle(++lastObstacle, component, obstacleBuffer);
        }
        k = end + 1;
    }
    return lastObstacle;
}

// Tells whether the segment k..k+1 starts in the block, after splitting it where it crosses the
// border. Returns 1 for inside and 0 for outside. After a split the answer belongs to the first
// piece; the caller meets the others as segments k + 1 and onwards, so it must read the corner
// count again.
BOARDDB_API int32_t ConnClipToBlock(void* connection, int32_t k, const void* border) {
    int32_t ax = cx(connection, k), ay = cy(connection, k);
    const int32_t bx = cx(connection, k + 1), by = cy(connection, k + 1);
    if (onBorderSide(ax, ay, bx, by, border, false))
        return 0;
    if (onBorderSide(ax, ay, bx, by, border, true))
        return 1;
    // The start stays fixed while the end is read anew, so each pass looks at the piece up to the
    // latest cut. On a segment from x = 0 to 100 with crossings at 60 and 20, a cut at 60 leaves
    // 0..60, a cut at 20 leaves 0..20, and the next pass finds nothing.
    for (bool cut = true; cut;) {
        cut = false;
        const int32_t ex = cx(connection, k + 1), ey = cy(connection, k + 1);
        int32_t x = 0, y = 0;
        if (anyBorderEdge(border, [&](int32_t px, int32_t py, int32_t qx, int32_t qy) {
                return properCrossing(ax, ay, ex, ey, px, py, qx, qy, x, y);
            })) {
            // Near the corner limit the segment stays whole rather than ending the process.
            if (convCount(connection) >= ConnRec::maxCorners - 1)
                break;
            ConnCrnAdd(connection, k, 1);
            uint8_t* c = element(connection, ConnRec::corners, k + 1);
            setField(c, ConnCorner::x, x);
            setField(c, ConnCorner::y, y);
            setField(c, ConnCorner::via, uint8_t(0));
            cut = true;
        }
    }
    // A start on the outline counts as inside.
    return IntPointPoly(ax, ay, border) != IntOutside ? 1 : 0;
}

// Cuts the connection into runs and sends each one to the block as an obstacle or back as a new
// connection. lastObstacle and *lastConnection are the last numbers in use; the first comes back
// as the result, the second is advanced in place. The connection buffer itself may gain corners
// through ConnClipToBlock.
BOARDDB_API int32_t ConvertConnToObs(int32_t lastObstacle, int32_t component, void* connection,
                                     void* obstacleBuffer, const void* componentRecord, const void* border,
                                     int32_t* lastConnection, ConvReportFn report, int32_t takeFlagged,
                                     int32_t takeAll, ConvCornerFn takeCorner, int32_t borderMode,
                                     int32_t pickedCorner) {
    uint8_t* conn = static_cast<uint8_t*>(connection);
    // A locked corner is refused before anything else unless takeFlagged is set. After that
    // takeAll or a missing callback accepts the corner, and otherwise the callback decides.
    const auto taken = [&](int32_t j) {
        if (!takeFlagged && (getField(convCorner(conn, j), ConnCorner::flags) & ConnCornerLocked))
            return false;
        return takeAll || !takeCorner || takeCorner(DbKind::Conn, conn, j) != 0;
    };
    const DbBox borderBox = border ? getBox(border, ObsRec::extents) : DbBox{};
    int32_t pos = 0;
    while (pos < convCount(conn)) {
        // The count is read afresh throughout, because clipping may add corners while the runs are
        // being searched.
        while (pos < convCount(conn) && convLayer(conn, pos) == 0)
            ++pos;
        if (pos >= convCount(conn))
            break;
        const int32_t start = pos;
        bool side = true; // the run is taken into the block
        int32_t end = start, next = start + 1;
        // The first corner of the run settles its side, and a later corner that disagrees ends the
        // run. The last corner starts no segment, so it never causes a cut.
        for (int32_t j = start;; ++j) {
            const int32_t n = convCount(conn);
            if (j >= n) {
                end = n - 1, next = n;
                break;
            }
            const bool last = j == n - 1;
            bool cutHere = false;
            if (!taken(j)) {
                if (side) {
                    if (j == start)
                        side = false;
                    else if (!last)
                        cutHere = true;
                }
            } else if (borderMode && !last) {
                if (border) {
                    bool inside = false;
                    const DbBox seg = cornerBox(conn, j, j + 1);
                    if (boxesOverlap(seg, borderBox))
                        inside = ConnClipToBlock(conn, j, border) != 0;
                    if (inside != side) {
                        if (j == start)
                            side = inside;
                        else
                            cutHere = true;
                    }
                } else if (j != start && (j == pickedCorner || (start <= pickedCorner && j == pickedCorner + 1))) {
                    // The cuts fall at both ends of the picked segment. With pickedCorner 2 and a
                    // run from corner 0, the first cut is at 2; the run that starts there is cut
                    // at 3.
                    cutHere = true;
                }
            } else if (!side) {
                if (j == start)
                    side = true;
                else if (!last)
                    cutHere = true;
            }
            if (cutHere) {
                // The next run starts at the corner where this one ends, so both pieces hold it
                // and stay joined. A cut is never made at the start corner, so the search moves
                // forward each time.
                end = j, next = j;
                break;
            }
            if (convLayer(conn, j) == 0) {
                // The unrouted segment after this corner belongs to no run, so the next search
                // starts one corner further on.
                end = j, next = j + 1;
                break;
            }
        }
        pos = next;

        bool toBlock = false;
        if (side) {
            if (!border) {
                toBlock = start <= pickedCorner && pickedCorner <= end;
            } else if (boxesOverlap(cornerBox(conn, start, end), borderBox)) {
                // Corners are tested first. A run can also pass through the block with no corner
                // in it, which the segment test then finds.
                for (int32_t k = start; k <= end && !toBlock; ++k)
                    toBlock = IntPointPoly(cx(conn, k), cy(conn, k), border) != IntOutside;
                for (int32_t k = start; k < end && !toBlock; ++k)
                    toBlock = segmentTouchesBorder(cx(conn, k), cy(conn, k), cx(conn, k + 1), cy(conn, k + 1), border);
            }
        }
        if (toBlock && lastObstacle >= kConvObsLimit) {
            // The obstacle table is full: the run stays a connection, so no copper is lost.
            logLine("Obstacle table full: route kept as a connection", "");
            toBlock = false;
        }
        if (toBlock) {
            makeBlockObstacle(obstacleBuffer, conn, start, end, component, componentRecord);
            if (!border) {
                // The covered tracks are found in board coordinates.
                std::vector<uint8_t> placed(ObsRec::bufferSize);
                std::memcpy(placed.data(), obstacleBuffer, size_t(ObsRec::sizeFor(end - start + 1)));
                ObsRotate(placed.data(), getField(componentRecord, CompRec::x), getField(componentRecord, CompRec::y),
                          0);
                ObsCalcMinMax(placed.data());
                obsClearCoveredTracks(placed.data());
            }
            enterBlockObstacle(++lastObstacle, component, obstacleBuffer);
            continue;
        }
        // The piece takes over the connection's header with its net and end components, which
        // openRunEnds needs to find the pads. Two corners of room are kept for the ends it may
        // open.
        std::vector<uint8_t> piece(ConnRec::bufferSize);
        std::memcpy(piece.data(), conn, ConnRec::headerSize);
        const int32_t count = std::min(end - start + 1, ConnRec::maxCorners - 2);
        std::memcpy(element(piece.data(), ConnRec::corners, 0), convCorner(conn, start),
                    size_t(count) * ConnCorner::size);
        setField(piece.data(), ConnRec::cornerCount, int16_t(count));
        openRunEnds(piece.data());
        // The number is advanced only for runs that stay connections, before the piece is entered
        // under it.
        ++*lastConnection;
        altPutMarked(DbKind::Conn, *lastConnection, piece.data(), uint16_t(kAltViewNew | kAltViewInBlock));
        if (report)
            report(piece.data(), 1);
    }
    return lastObstacle;
}

} // namespace boarddb::rec
