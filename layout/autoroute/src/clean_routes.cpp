/*
 * Finds where two connections meet and tells why a cleaned connection may not take the place of
 * its stored form. CleanCommonPoint tries three kinds of meeting in turn: copper shared from one
 * pad, corners at one point, and a crossing of two segments. The last kind may insert corners, so
 * both buffers must be writable copies, and the indices it returns hold only for the buffers as it
 * leaves them. CleanRefusal changes nothing and answers with a reason, empty when the result may
 * stand.
 */
#include "pcb/autoroute/clean_routes.h"

#include "autoroute_internal.h"

#include "pcb/route/map_updates.h"

#include <cstdlib>

namespace pcb {

using namespace boarddb;
using namespace autoroute_detail;

namespace {

// Only the from ends are compared, so a caller turns a connection round first when its to end is
// the shared one. Component 0 or pin 0 never matches.
bool samePad(const uint8_t* a, const uint8_t* b) {
    const int ca = getField(a, ConnRec::fromComp), cb = getField(b, ConnRec::fromComp);
    return ca != 0 && ca == cb && getField(a, ConnRec::fromPin) == getField(b, ConnRec::fromPin) &&
           getField(a, ConnRec::fromPin) != 0;
}

bool arc(const uint8_t* c, int i) { return i < ccount(c) && (cflags(c, i) & ConnCornerArcCentre); }

// The crossing point of two segments, when they cross at one point.
bool crossing(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3, int64_t x4, int64_t y4,
              int32_t* px, int32_t* py) {
    // With (0,0)-(10,0) and (4,-2)-(4,6), d is 80, tn 32 and un 20: the crossing lies 32/80 along
    // the first segment, at (4,0). Parallel segments give 0, overlapping ones included.
    const int64_t d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (d == 0)
        return false;
    const int64_t tn = (x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3);
    const int64_t un = (x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1);
    const bool inT = d > 0 ? (tn >= 0 && tn <= d) : (tn <= 0 && tn >= d);
    const bool inU = d > 0 ? (un >= 0 && un <= d) : (un <= 0 && un >= d);
    if (!inT || !inU)
        return false;
    const int64_t nx = x1 * d + tn * (x2 - x1), ny = y1 * d + tn * (y2 - y1);
    if (nx % d || ny % d)
        return false; // not on a board unit: no common corner
    *px = int32_t(nx / d), *py = int32_t(ny / d);
    return true;
}

// The corner index of a point on segment i (inserting a corner when it is none of its ends).
int cornerAt(uint8_t* c, int i, int32_t x, int32_t y) {
    if (cx(c, i) == x && cy(c, i) == y)
        return i;
    if (cx(c, i + 1) == x && cy(c, i + 1) == y)
        return i + 1;
    // The new corner takes the layer and width of segment i, so both halves stay the copper they
    // were.
    connInsertCorner(c, i + 1);
    uint8_t* k = corner(c, i + 1);
    setField(k, ConnCorner::x, x);
    setField(k, ConnCorner::y, y);
    setField(k, ConnCorner::via, uint8_t(0));
    setField(k, ConnCorner::layer, uint8_t(clayer(c, i)));
    setField(k, ConnCorner::width, getField(ccorner(c, i), ConnCorner::width));
    setField(k, ConnCorner::flags, uint16_t(0));
    return i + 1;
}

} // namespace

int CleanCommonPoint(uint8_t* c1, uint8_t* c2, int* common1, int* common2) {
    const int n1 = ccount(c1), n2 = ccount(c2);
    if (samePad(c1, c2)) {
        // Walks along the copper both share from the pad; k stays 0 when the first segments
        // already differ.
        int k = 0;
        while (k + 1 < n1 && k + 1 < n2 && cx(c1, k + 1) == cx(c2, k + 1) && cy(c1, k + 1) == cy(c2, k + 1) &&
               clayer(c1, k) == clayer(c2, k) && getField(ccorner(c1, k), ConnCorner::width) ==
                                                     getField(ccorner(c2, k), ConnCorner::width) &&
               cvia(c1, k + 1) == cvia(c2, k + 1))
            ++k;
        *common1 = *common2 = k;
        return 1;
    }
    for (int u = 0; u < n1; ++u) {
        if (arc(c1, u))
            continue;
        // A corner that starts no routed segment, such as the last one, is judged by the layer of
        // the segment before it.
        const int l1 = clayer(c1, u) ? clayer(c1, u) : (u > 0 ? clayer(c1, u - 1) : 0);
        for (int c = 0; c < n2 && l1; ++c) {
            if (arc(c2, c) || cx(c1, u) != cx(c2, c) || cy(c1, u) != cy(c2, c))
                continue;
            if (clayer(c2, c) == l1 || (c > 0 && clayer(c2, c - 1) == l1)) {
                *common1 = u, *common2 = c;
                return 1;
            }
        }
    }
    for (int u = 0; u + 1 < n1; ++u) {
        if (!clayer(c1, u) || arc(c1, u) || arc(c1, u + 1))
            continue;
        for (int c = 0; c + 1 < n2; ++c) {
            if (clayer(c2, c) != clayer(c1, u) || arc(c2, c) || arc(c2, c + 1))
                continue;
            int32_t px = 0, py = 0;
            if (!crossing(cx(c1, u), cy(c1, u), cx(c1, u + 1), cy(c1, u + 1), cx(c2, c), cy(c2, c), cx(c2, c + 1),
                          cy(c2, c + 1), &px, &py))
                continue;
            // Both counts are tested before either insertion, so a refusal leaves both connections
            // as they were.
            if (n1 >= ConnRec::maxCorners || n2 >= ConnRec::maxCorners)
                return 0; // no room for the common corner
            *common1 = cornerAt(c1, u, px, py);
            *common2 = cornerAt(c2, c, px, py);
            return 1;
        }
    }
    trace("*hitConn1Conn2:  Can't find common point");
    return 0;
}

std::string CleanRefusal(const uint8_t* stored, const uint8_t* cleaned) {
    const int a = ccount(stored), b = ccount(cleaned);
    if (a < 1 || b < 1)
        return "updateAlt: empty connection";
    if (cx(stored, 0) != cx(cleaned, 0) || cy(stored, 0) != cy(cleaned, 0) || cx(stored, a - 1) != cx(cleaned, b - 1) ||
        cy(stored, a - 1) != cy(cleaned, b - 1))
        return "updateAlt: changed source/target";
    for (int i = 0; i + 1 < b; ++i) {
        if (clayer(cleaned, i) && getField(ccorner(cleaned, i), ConnCorner::width) == 0)
            return "updateAlt: width 0";
        const int64_t dx = cx(cleaned, i + 1) - cx(cleaned, i), dy = cy(cleaned, i + 1) - cy(cleaned, i);
        // Only straight and 45-degree copper passes: dx 30 with dy 30 does, dx 30 with dy 20 does
        // not. Segments touching an arc centre and unrouted ones are exempt.
        if (clayer(cleaned, i) && !arc(cleaned, i + 1) && !arc(cleaned, i) && dx != 0 && dy != 0 &&
            std::llabs(dx) != std::llabs(dy))
            return "updateAlt: Oblique segment";
    }
    return {};
}

} // namespace pcb
