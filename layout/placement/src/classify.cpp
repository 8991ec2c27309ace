// Footprint classification and the class score.
#include "pcb/placement/classify.h"

#include "pcb/placement/comp_table.h"
#include "placer_internal.h"

#include "boarddb/components.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pcb::placement {

using namespace boarddb;

namespace {

// One distinct coordinate and the number of pads that share it. ClassifySym fills one table for x
// and one for y, so a table's size is the number of pad columns or rows.
struct Value {
    int32_t v;
    int count;
};

// Values match only when exactly equal, so pads one unit apart land in separate entries. The
// search is linear, and new values go to the end in the order they are first met.
void addValue(std::vector<Value>& table, int32_t v) {
    for (Value& e : table)
        if (e.v == v) {
            ++e.count;
            return;
        }
    table.push_back({v, 1});
}

bool layerCounts(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    const int16_t flags = getField(r, LevRec::flags);
    return (flags & LevFlagRouting) && !(flags & LevFlagNoReference4);
}

// Either the name or the nickname may match, and the comparison with "BOT" is case-sensitive. A
// zero name id counts as no match.
bool layerIsBottom(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    for (const int32_t n : {getField(r, LevRec::name), getField(r, LevRec::nickname)}) {
        const char* s = n ? NameStr(NameId(n)) : nullptr;
        if (s && std::strcmp(s, "BOT") == 0)
            return true;
    }
    return false;
}

// The class of a run of values by the number of pads in it: 2..3 discrete, 4..16 single in line,
// more than 16 possibly connector.
uint8_t classOfRun(int n) {
    if (n >= 2 && n <= 3)
        return SymClassDiscrete;
    if (n >= 4 && n <= 16)
        return SymClassSip;
    if (n > 16)
        return SymClassConnector;
    return 0;
}

} // namespace

// Works on the caller's buffer: the flag bits go into fp and storing them is left to the caller.
// Returns 1 when some pad lies on the bottom layer, but 0 as soon as one pad spans several counted
// layers.
int classifySymLayers(uint8_t* fp) {
    const DbRec h = designHeader();
    const int32_t pads = getField(fp, SymRec::padCount);
    int result = 0;
    int lastCount = -1;
    for (int32_t p = 0; p < pads; ++p) {
        const int32_t thru = getField(element(fp, SymRec::pads, p), SymPad::padstack);
        int count = 0;
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            // A padstack number outside 1..padstackCount leaves the pad with a count of 0.
            if (!layerCounts(l) || thru < 1 || thru > h.padstackCount || !ThruIsDefined(thru, l))
                continue;
            ++count;
            if (layerIsBottom(l))
                result = 1;
        }
        // One pad on two or more counted layers settles the matter, so the function leaves before
        // any flag is written.
        if (count > 1)
            return 0;
        // Pads without a counted layer don't overwrite an earlier count. With counts 0, 1, 0
        // lastCount goes 0, 1, 1 and the footprint gets SymFlagSmd.
        if (count >= 1 || lastCount < 0)
            lastCount = count;
    }
    uint8_t flags = getField(fp, SymRec::flags);
    if (lastCount <= 0)
        flags |= SymFlagNotOnAllLayers;
    else if (lastCount == 1)
        flags |= SymFlagSmd;
    setField(fp, SymRec::flags, flags);
    return result;
}

void ClassifySym(int32_t footprint) {
    std::vector<uint8_t> fp(SymRec::bufferSize);
    SymGet(footprint, fp.data());
    const int32_t pads = getField(fp.data(), SymRec::padCount);
    std::vector<Value> xs, ys;
    for (int32_t p = 0; p < pads; ++p) {
        const uint8_t* pad = element(fp.data(), SymRec::pads, p);
        addValue(xs, getField(pad, SymPad::x));
        addValue(ys, getField(pad, SymPad::y));
    }
    // This must run before the flags are read back, because it may add SymFlagSmd to the buffer
    // and that bit later decides between quad and grid array.
    classifySymLayers(fp.data());
    uint8_t flags = getField(fp.data(), SymRec::flags);
    uint8_t cls = 0;
    const int nx = int(xs.size()), ny = int(ys.size());
    auto lohi = [](const std::vector<Value>& t) {
        int lo = INT_MAX, hi = 0;
        for (const Value& v : t)
            lo = std::min(lo, v.count), hi = std::max(hi, v.count);
        return std::pair(lo, hi);
    };
    // All pads share one x, so they form a column. Eight such pads give a single entry with count
    // 8, hence SymClassSip and SymFlagVertical.
    if (nx == 1) {
        cls = classOfRun(xs[0].count);
        if (cls)
            flags |= SymFlagVertical;
    } else if (ny == 1) {
        cls = classOfRun(ys[0].count);
        if (cls)
            flags |= SymFlagHorizontal;
    } else if ((nx == 2 && ny > 4) || (ny == 2 && nx > 4)) {
        // The table with two entries holds the two rows, so its counts are the row lengths. Two
        // columns of seven pads give nx = 2, ny = 7 and counts 7 and 7, a vertical SymClassDip.
        const std::vector<Value>& t = nx == 2 ? xs : ys;
        if (t[0].count == t[1].count) {
            const int n = t[0].count;
            cls = n >= 4 && n <= 32 ? SymClassDip : n > 32 ? SymClassConnector : 0;
            if (cls)
                flags |= nx == 2 ? SymFlagVertical : SymFlagHorizontal;
        }
    } else if ((nx == 4 && ny > 4) || (ny == 4 && nx > 4)) {
        // The four rows may differ in length, but the shortest and longest must fall in the same
        // class. Rows of 30 and 40 pads fit neither range and leave the class at 0.
        const auto [lo, hi] = lohi(nx == 4 ? xs : ys);
        cls = lo >= 4 && hi <= 32 ? SymClassQil : lo > 32 ? SymClassConnector : 0;
        if (cls)
            flags |= nx == 4 ? SymFlagVertical : SymFlagHorizontal;
    } else if (nx > 4 && ny > 4) {
        // Sorts the x columns by how many pads they hold. A ring with eight pads on each side has
        // eight columns of 2 and two columns of 8, so c2 = 8 and big = 2.
        int c2 = 0, c4 = 0, c6 = 0, big = 0;
        for (const Value& v : xs) {
            c2 += v.count == 2, c4 += v.count == 4, c6 += v.count == 6;
            big += v.count > 6;
        }
        if (flags & SymFlagSmd) {
            if (c2 >= 6 && big == 2)
                cls = SymClassQuad;
        } else if ((c2 >= 4 && big == 2) || (c4 >= 2 && big == 4) || (c6 >= 2 && big == 6) || big > 6) {
            // A 10 by 10 pattern with its two outer rings filled has four columns of 10 and six of
            // 4, so big = 4 and c4 = 6.
            cls = SymClassGridArray;
        }
    }
    // The class is written even when it is 0, which replaces whatever class the footprint held
    // before.
    setField(fp.data(), SymRec::classBits, cls);
    setField(fp.data(), SymRec::flags, flags);
    SymPutHeader(footprint, fp.data());
}

void PlClassify() {
    const int32_t n = designHeader().footprintCount;
    for (int32_t fp = 1; fp <= n; ++fp)
        ClassifySym(fp);
    placer().classified = true;
}

// Gives the row's direction as placed: 1 for vertical, 2 for horizontal, 0 for no direction flag
// or another angle. A footprint flagged vertical at rotation 5400 gives 2.
int symRowDirection(const uint8_t* comp, const uint8_t* head) {
    const int rotation = getField(comp, CompRec::rotation);
    const uint8_t flags = getField(head, SymRec::flags);
    const bool straight = rotation == 0 || rotation == 10800, turned = rotation == 5400 || rotation == 16200;
    if (flags & SymFlagHorizontal)
        return straight ? 2 : turned ? 1 : 0;
    if (flags & SymFlagVertical)
        return straight ? 1 : turned ? 2 : 0;
    return 0;
}

// Reads the class stored in the footprint header and does not classify by itself, so the answer
// depends on ClassifySym having run.
int compIsDiscrete(int32_t comp) {
    if (comp == 0)
        return 0;
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    const int16_t fp = getField(c, CompRec::footprint);
    if (fp <= 0)
        return 0;
    SymHead head{};
    SymGetHeader(fp, head.data());
    return getField(head.data(), SymRec::classBits) == SymClassDiscrete ? 1 : 0;
}

double ClassCompScore(const uint8_t* own, const uint8_t* ownHead, int32_t other) {
    if (!placer().classified)
        PlClassify();
    const CompBuf o = altComp(other);
    const int16_t ofp = getField(o.data(), CompRec::footprint);
    const int16_t fp = getField(own, CompRec::footprint);
    if (ofp <= 0 || fp <= 0)
        return 0;
    SymHead otherHead{};
    SymGetHeader(ofp, otherHead.data());
    const uint8_t inLine = SymClassSip | SymClassDip;
    const uint8_t ca = getField(ownHead, SymRec::classBits),
                  cb = getField(otherHead.data(), SymRec::classBits);
    const int32_t padsA = SymPadsFromAlt(fp), padsB = SymPadsFromAlt(ofp);
    if (padsA < 1 || padsB < 1)
        return 0;
    uint8_t a[SymPad::size], b[SymPad::size];
    const int ra = symRowDirection(own, ownHead), rb = symRowDirection(o.data(), otherHead.data());
    // Two in-line parts with parallel rows are compared by pad 1 alone. With dx = 30 and dy = 10,
    // m = 10, s = 100 / 40 = 2.5 and the score is 500 * 6.25 = 3125. Sharing an x or y scores 0.
    if ((ca & inLine) && (cb & inLine) && ra == rb && ra != 0) {
        SymGetPadFromAlt(own, 1, a);
        SymGetPadFromAlt(o.data(), 1, b);
        const double dx = std::abs(double(getField(a, SymPad::x)) - getField(b, SymPad::x));
        const double dy = std::abs(double(getField(a, SymPad::y)) - getField(b, SymPad::y));
        if (dx == 0 || dy == 0)
            return 0;
        const double m = std::min(dx, dy), s = m * m / (dx + dy);
        return 500 * s * s;
    }
    // Other pairs are judged by their closest pads, measured as dx + dy; on a tie the first pair
    // found stays. The same formula applies without the factor 500, so offsets 30 and 10 score
    // 6.25.
    double bestDx = 0, bestDy = 0, best = 2147483647.0;
    for (int32_t i = 1; i <= padsA; ++i) {
        SymGetPadFromAlt(own, i, a);
        for (int32_t j = 1; j <= padsB; ++j) {
            SymGetPadFromAlt(o.data(), j, b);
            const double dx = std::abs(double(getField(a, SymPad::x)) - getField(b, SymPad::x));
            const double dy = std::abs(double(getField(a, SymPad::y)) - getField(b, SymPad::y));
            if (dx + dy < best)
                best = dx + dy, bestDx = dx, bestDy = dy;
        }
    }
    if (bestDx == 0 || bestDy == 0)
        return 0;
    const double m = std::min(bestDx, bestDy), s = m * m / (bestDx + bestDy);
    return s * s;
}

} // namespace pcb::placement
