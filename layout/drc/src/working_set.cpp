// The check of the working set (the objects changed in the open edit levels) and the re-check
// of connections that unroutes the worst one until every connection passes.
#include "pcb/drc/working_set.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "drc_internal.h"

#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"

#include <climits>
#include <cstring>

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

constexpr uint16_t kSkipEntry = kAltViewDelete;

// Gives the mark byte of a connection, with connection 1 at byte 0. Without marks or with a number
// out of range it returns a spare byte cleared on each such call, so callers can read or set bits
// without checking and the result is simply lost.
uint8_t* connFlags(int32_t id) {
    uint8_t* marks = MzQTreeMarks();
    static uint8_t spare = 0;
    if (!marks || id < 1 || id > header().connCount)
        return &(spare = 0);
    return marks + (id - 1);
}

bool workingSetKind(int kind) {
    // Kinds 6 to 14, 17, 19 and 26 pass without an error, yet only components and connections are
    // accepted for checking.
    if (kind == 15 || kind == 16 || kind == 18 || (kind >= 20 && kind <= 25) || kind < 6 || kind > 26)
        ComErrInt(2189012, kind);
    return kind == DbKind::Comp || kind == DbKind::Conn;
}

// The stretch of a changed connection that differs from the stored one: corners first..last,
// widened by one corner on each side when `widen` is set.
void changedStretch(int32_t id, const uint8_t* c, bool fresh, bool widenIt, int& first, int& last) {
    const int n = cornerCount(c);
    first = 0;
    last = n - 1;
    // A new connection has nothing to compare with, so the whole of it counts as changed.
    if (fresh || id <= 0 || id > header().connCount)
        return;
    // A connection made by ConnCreate has no stored record until its level is installed.
    const auto* s = static_cast<const uint8_t*>(ConnGetPtr(id));
    if (!s)
        return;
    const int sn = cornerCount(s);
    if (sn < 1)
        return;
    int i = 0;
    // Each step accepts segment i as unchanged if its via, layer and width and the position of its
    // far corner match. If only corner 3 of six has moved, this stops at 2 and the backward loop
    // at 4, giving 2..4, or 1..5 when widened.
    while (i < n - 1 && i + 1 < sn && cx(c, i + 1) == cx(s, i + 1) && cy(c, i + 1) == cy(s, i + 1) &&
           cvia(c, i) == cvia(s, i) && clayer(c, i) == clayer(s, i) && cwidth(c, i) == cwidth(s, i))
        ++i;
    if (widenIt && i > 0)
        --i;
    first = i;
    // The difference in corner counts lines up the two tails. With 7 corners now and 6 stored,
    // corner 6 is compared with stored corner 5. The bounds in the loop keep the shifted index
    // within the stored record.
    const int d = n - sn;
    int l = n - 1;
    while (l > first && l - 1 - d >= 0 && l - d < sn && cx(c, l - 1) == cx(s, l - 1 - d) &&
           cy(c, l - 1) == cy(s, l - 1 - d) && clayer(c, l - 1) == clayer(s, l - 1 - d) &&
           cwidth(c, l - 1) == cwidth(s, l - 1 - d) && cvia(c, l) == cvia(s, l - d))
        --l;
    if (widenIt && l < n - 1)
        ++l;
    last = std::max(l, first);
}

} // namespace

// Boxes that merely touch count as overlapping.
int ConnExtentsOverlap(const void* c, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    const DbBox e = getBox(c, ConnRec::extents);
    return e.right >= xMin && e.top >= yMin && xMax >= e.left && yMax >= e.bottom ? 1 : 0;
}

// Goes through all entries even after a failure and returns 0 if any failed. The options are
// restored at the end, but the mode is left at DrcFailFast whatever it was before.
int CheckAlt(int whole) {
    DrcCheckState& s = drcState();
    const int32_t saved = s.options;
    if (s.online) {
        s.mode = DrcReport;
        s.options = drcopt::spacingOnly(s.options);
    } else {
        s.mode = DrcMarkMap;
    }
    DrcRefresh();
    int result = 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    for (int32_t p = AltGetMax(); p >= 1; --p) {
        AltView view{};
        AltLoad(p, &view, buffer.data());
        if ((view.flags & kSkipEntry) || !workingSetKind(view.kind))
            continue;
        if (view.kind == DbKind::Comp) {
            if (DrcCheckComponent(view.id, buffer.data(), 1) != 1)
                result = 0;
            // Sets the mode again so that the following entries are reported whatever mode the
            // component check leaves behind.
            if (s.online)
                s.mode = DrcReport;
            continue;
        }
        const uint8_t* c = buffer.data();
        const int n = cornerCount(c);
        if (n < 1)
            continue;
        int first = 0, last = n - 1;
        if (whole != 1)
            changedStretch(view.id, c, (view.flags & kAltViewNew) != 0, true, first, last);
        // The changed stretch is tested first, and a failure there also sets mark 0x2. Only if it
        // passes is the whole connection tested, and a failure then changes the result without
        // setting that mark.
        if (ConnCheckEdited(view.id, c, first, last, 1, 0) == 0) {
            *connFlags(view.id) |= 0x2;
            result = 0;
        } else if (ConnCheckRange(view.id, c, 0, n - 1) == 0) {
            result = 0;
        }
    }
    s.options = saved;
    s.mode = DrcFailFast;
    return result;
}

// Answers only yes or no: it returns 0 at the first failure and does not look at the remaining
// entries.
int CheckAltStrict(int edited) {
    DrcCheckState& s = drcState();
    s.mode = DrcFailFast;
    DrcRefresh();
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    for (int32_t p = AltGetMax(); p >= 1; --p) {
        AltView view{};
        AltLoad(p, &view, buffer.data());
        if ((view.flags & kSkipEntry) || !workingSetKind(view.kind))
            continue;
        if (view.kind == DbKind::Comp) {
            if (DrcCheckComponent(view.id, buffer.data(), 1) != 1)
                return 0;
            continue;
        }
        const uint8_t* c = buffer.data();
        const int n = cornerCount(c);
        if (n < 1)
            continue;
        int first = 0, last = n - 1;
        // The stretch is not widened here, so only the segments that differ are tested.
        changedStretch(view.id, c, (view.flags & kAltViewNew) != 0, false, first, last);
        const int ok = edited == 1 ? ConnCheckEdited(view.id, c, first, last, 1, 1)
                                   : ConnCheckRange(view.id, c, first, last);
        if (!ok)
            return 0;
    }
    return 1;
}

int DrcUnrouteFailing(int32_t obj) {
    ConnBuf b;
    readConn(obj, b);
    uint8_t* c = b.data();
    int n = cornerCount(c);
    if (n < 2)
        return 1;
    // This call with 1 is matched by one with 0 on both later ways out, the second using the
    // corner count after editing.
    MzQTreeAddConn(c, obj, 0, n - 1, 1);
    DrcCheckState& s = drcState();
    const int savedMode = s.mode;
    s.mode = DrcFailFast;
    int first = 0;
    // Moves past segments that can stay: those starting at an arc's middle, those locked at both
    // ends and those that pass. The loop after it does the same from the far end, leaving the
    // failing stretch between first and last.
    while (first <= n - 2 && (arcMiddle(c, first) || (locked(c, first) && locked(c, first + 1)) ||
                              ConnCheckRange(obj, c, first, first + 1)))
        ++first;
    int last = n - 1;
    while (last > first && (arcMiddle(c, last) || (locked(c, last) && locked(c, last - 1)) ||
                            ConnCheckRange(obj, c, last - 1, last)))
        --last;
    s.mode = savedMode;
    // The stretch grows by one corner on each side unless a locked corner stands there.
    if (first > 0 && !locked(c, first))
        --first;
    if (last < n - 1 && !locked(c, last))
        ++last;
    if (first >= last) {
        MzQTreeAddConn(c, obj, 0, n - 1, 0);
        return 1;
    }
    // If the stretch ends on an arc's middle corner, it is extended to the next one so that the
    // arc is not cut in half.
    if (first + 1 < n && arcMiddle(c, first + 1) && last - first < 2 && last < n - 1)
        ++last;
    // Only the corners strictly between are removed. With first = 2 and last = 5, corners 3 and 4
    // go and the old corner 5 becomes 3.
    if (last - first - 1 > 0)
        ConnCrnDelete(c, first + 1, last - first - 1);
    n = cornerCount(c);
    // Layer 0 marks the joined segment as unrouted, and the vias at its two ends are cleared with
    // it.
    setField(corner(c, first), ConnCorner::layer, uint8_t(0));
    setField(corner(c, first), ConnCorner::via, uint8_t(0));
    if (first + 1 < n)
        setField(corner(c, first + 1), ConnCorner::via, uint8_t(0));
    // Neighbouring unrouted segments are merged into one. The scan starts over after each deletion
    // because the indexes shift and a new pair may have formed earlier on.
    for (int i = 0; i < cornerCount(c) - 2;) {
        if (clayer(c, i) == 0 && clayer(c, i + 1) == 0) {
            ConnCrnDelete(c, i + 1,
                          arcMiddle(c, i + 1) && i + 2 < cornerCount(c) - 1 && clayer(c, i + 2) == 0 ? 2 : 1);
            i = 0;
        } else if (clayer(c, i) == 0 && arcMiddle(c, i + 1)) {
            ConnCrnDelete(c, i + 1, 1);
            i = 0;
        } else {
            ++i;
        }
    }
    n = cornerCount(c);
    MzQTreeAddConn(c, obj, 0, n - 1, 0);
    setField(c, ConnRec::flags, uint16_t(getField(c, ConnRec::flags) & ~ConnFlagUnstored));
    AltPush();
    AltPut(DbKind::Conn, obj, 0, c);
    AltPop(1);
    return 1;
}

int DrcCheckConnections(int repair) {
    DrcCheckState& s = drcState();
    const int32_t saved = s.options;
    const bool savedContinue = s.continueAfterError;
    s.errorCount = 0;
    DrcRefresh();
    const DbRec h = header();
    // Mark 0x4 stands for a connection that needs no further look in this run, so it is cleared
    // for all before starting.
    for (int32_t id = 1; id <= h.connCount; ++id)
        *connFlags(id) &= uint8_t(~0x4);
    s.continueAfterError = true;
    s.options = drcopt::spacingOnly(s.options);
    // The box starts inverted, so with repair 0 and no changed component it overlaps no connection
    // and nothing is checked.
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = -INT32_MAX, y2 = -INT32_MAX;
    if (repair == 0) {
        std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
        for (int32_t p = AltGetMax(); p >= 1; --p) {
            AltView view{};
            AltLoad(p, &view, buffer.data());
            if (view.kind != DbKind::Comp || (view.flags & kSkipEntry))
                continue;
            const DbBox e = getBox(buffer.data(), CompRec::extents);
            x1 = std::min(x1, e.left);
            y1 = std::min(y1, e.bottom);
            x2 = std::max(x2, e.right);
            y2 = std::max(y2, e.top);
        }
    }
    if (s.online)
        s.mode = DrcReport;
    int result = 1;
    for (;;) {
        int worst = 0;
        int16_t most = 0;
        for (int32_t id = 1; id <= header().connCount; ++id) {
            if (!inScope(DrcKindConnection, id))
                continue;
            if (repair == 1 && (*connFlags(id) & (0x4 | 0x20 | 0x40)))
                continue;
            const uint8_t* c = connPtr(id);
            const int n = cornerCount(c);
            if (n < 1 || (repair == 0 && !ConnExtentsOverlap(c, x1, y1, x2, y2)))
                continue;
            // The count starts from zero for each connection, so it can be compared with the worst
            // one so far.
            s.errorCount = 0;
            if (!s.online)
                s.mode = DrcCountOnly;
            ConnCheckRange(id, c, 0, n - 1);
            if (!s.online)
                s.mode = DrcFailFast;
            if (s.errorCount == 0) {
                *connFlags(id) |= 0x4;
            } else if (s.errorCount > most) {
                // Only a higher count replaces the current worst, so a tie keeps the lowest
                // number: counts of 2, 5 and 5 pick the second connection.
                most = s.errorCount;
                worst = id;
                result = 0;
            }
        }
        if (repair != 1 || worst == 0)
            break;
        // The unrouted connection is marked as done, so the next pass does not pick it again and
        // moves on to the rest.
        DrcUnrouteFailing(worst);
        *connFlags(worst) |= 0x4;
    }
    s.options = saved;
    s.continueAfterError = savedContinue;
    s.mode = DrcFailFast;
    // With repair 1 the result is 1 however many connections were unrouted; otherwise it tells
    // whether the single pass found errors.
    return repair == 1 ? 1 : result;
}

} // namespace pcb
