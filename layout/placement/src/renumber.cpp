// Renumbering reference designators by their place on the board.
#include "pcb/placement/renumber.h"

#include "pcb/placement/classify.h"
#include "placer_internal.h"

#include "boarddb/attr_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <set>

namespace pcb::placement {

using namespace boarddb;

namespace {

// Once a group holds this many entries, RenameComponents passes over further components of the
// same prefix.
constexpr size_t MaxGroupEntries = 2501;
constexpr int MaxBuckets = 2500;
constexpr size_t MaxNameLength = 255;
constexpr uint8_t RenameRecordType = 21;

struct NameEntry {
    int16_t comp = 0;
    int32_t oldNumber = 0, newNumber = 0;
    bool renumber = false;
    int32_t cx = 0, cy = 0;
    bool bottom = false;
    int32_t w = 0, h = 0;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct RenameRun {
    std::string prefix;
    std::vector<NameEntry> entries;
    int lastFootprint = -1;
    bool lastBottom = false;
    std::vector<std::string> skipped;
};

// The state of one run, shared by the helpers below. RenameComponents resets it at the start, and
// the skipped names stay readable until the next run.
RenameRun renameRun;

bool bottomFootprint(int16_t fp) {
    if (fp <= 0)
        return false;
    // Just the last footprint looked up is remembered, which spares a record read when neighbours
    // in a group share one. The initial -1 cannot match here, because values up to 0 have already
    // returned.
    if (fp == renameRun.lastFootprint)
        return renameRun.lastBottom;
    std::vector<uint8_t> sym(size_t{SymRec::bufferSize});
    AltGet(DbKind::Sym, fp, sym.data());
    renameRun.lastFootprint = fp;
    renameRun.lastBottom = classifySymLayers(sym.data()) == 1;
    return renameRun.lastBottom;
}

// The key of an entry along a direction, larger first meaning later.
int64_t along(const NameEntry& e, int direction) {
    switch (direction) {
    case 8:
        return e.cx;
    case 4:
        // The value is widened before it is negated, since the negative of the lowest 32-bit
        // number does not fit in 32 bits.
        return -int64_t(e.cx);
    case 2:
        return -int64_t(e.cy);
    default:
        return e.cy;
    }
}

// Left and right trade places for the bottom side, which is read as seen from below; the two
// vertical directions stay as they are.
int mirrored(int direction) {
    return direction == 8 ? 4 : direction == 4 ? 8 : direction;
}

// Cuts the board into bands across direction s, orders each band along direction p, then numbers
// band by band, the top side before the bottom. With 8 and 2 this reads like text: rows from high
// y to low, each row by rising x.
void renumberComponents(int p, int s) {
    // One missing direction resets both, while an invalid nonzero value is replaced on its own
    // below.
    if (p == 0 || s == 0)
        p = 8, s = 2;
    if (s != 1 && s != 2 && s != 4 && s != 8)
        s = 2;
    if (p != 1 && p != 2 && p != 4 && p != 8)
        p = 8;
    std::vector<NameEntry>& t = renameRun.entries;
    const bool byY = s == 1 || s == 2;
    int64_t lo = INT64_MAX, hi = INT64_MIN, sum = 0;
    for (const NameEntry& e : t) {
        if (!e.renumber)
            continue;
        lo = std::min<int64_t>(lo, byY ? e.yMin : e.xMin);
        hi = std::max<int64_t>(hi, byY ? e.yMax : e.xMax);
        sum += byY ? e.h : e.w;
    }
    // The limits are still crossed only when no entry is to be renumbered.
    if (lo > hi)
        return;
    const int64_t band = std::max<int64_t>(1, sum / int64_t(t.size()));
    // The buckets needed for one side. With lo 0, hi 1000 and a band of 100, n is 11 and N is 22:
    // 0 to 10 for the top, 11 to 21 for the bottom.
    const int n = int(std::min<int64_t>(MaxBuckets, (hi - lo) / band + 1));
    const int N = 2 * n <= MaxBuckets ? 2 * n : (n + 1) / 2 * 2;
    trace("renumberComp bucket: size %lld, limit %d", static_cast<long long>(band), N);
    std::vector<std::list<size_t>> buckets(static_cast<size_t>(N));
    for (size_t i = 0; i < t.size(); ++i) {
        const NameEntry& e = t[i];
        if (!e.renumber)
            continue;
        // The centre decides the band: at lo 0 and band 100, a centre at 250 gives 2. The clamp
        // matters when n was cut to MaxBuckets, as quotients past the end then share the last
        // bucket.
        int k = int(std::clamp<int64_t>(((byY ? e.cy : e.cx) - lo) / band, 0, n - 1));
        // With n 11 and N 22, band 2 on the bottom becomes 13 when banding by y, but 19 when
        // banding by x, because columns run the other way seen from below.
        if (e.bottom)
            k = std::clamp(byY ? n + k : N - k - 1, std::min(n, N - 1), N - 1);
        buckets[size_t(k)].push_front(i);
    }
    for (int b = 0; b < N; ++b) {
        auto& list = buckets[size_t(b)];
        if (list.size() < 2)
            continue;
        const int kp = b >= n ? mirrored(p) : p, ks = b >= n ? mirrored(s) : s;
        std::vector<size_t> v(list.begin(), list.end());
        auto later = [&](size_t x, size_t y) {
            const int64_t a1 = along(t[x], kp), b1 = along(t[y], kp);
            return a1 > b1 || (a1 == b1 && along(t[x], ks) > along(t[y], ks));
        };
        // Neighbours are swapped until a pass changes nothing. The comparison must stay strict: if
        // equal entries counted as later, they would swap for ever.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + 1 < v.size(); ++i)
                if (later(v[i], v[i + 1])) {
                    std::swap(v[i], v[i + 1]);
                    swapped = true;
                }
        }
        list.assign(v.begin(), v.end());
    }
    // Buckets were filled by rising coordinate, so a falling direction turns them round. Each half
    // is reversed on its own to keep the top side ahead of the bottom.
    if (s == 4 || s == 2) {
        std::reverse(buckets.begin(), buckets.begin() + N / 2);
        std::reverse(buckets.begin() + N / 2, buckets.end());
    }
    // Entries to renumber still hold 0 here, so this finds the highest number among the kept ones.
    // If that is 7, new numbers start at 8; if nothing is kept, they start at 1.
    int32_t next = 0;
    for (const NameEntry& e : t)
        next = std::max(next, e.newNumber);
    ++next;
    for (const auto& list : buckets)
        for (const size_t i : list) {
            if (!t[i].renumber)
                placerFault(3621680, 831);
            t[i].newNumber = next++;
        }
}

// Writes the new name to the component and its footprint copy, and saves the former name in an
// attribute.
void renameComp(int32_t comp, NameId name, uint8_t* record) {
    uint8_t attr[AttrRec::size] = {};
    AltGetAttr(AttrKeyFlagged3, DbKind::Comp, comp, 0, attr);
    // The former name is saved only while the attribute has no text, so a second rename leaves the
    // first saved name in place. This must come before the record's name field is overwritten
    // below.
    if (getField(attr, AttrRec::text) == 0) {
        std::fill(std::begin(attr), std::end(attr), uint8_t(0));
        setField(attr, AttrRec::key, AttrKeyFlagged3);
        setField(attr, AttrRec::majorKind, uint8_t(DbKind::Comp));
        setField(attr, AttrRec::minorKind, RenameRecordType);
        setField(attr, AttrRec::text, getField(record, CompRec::name));
        const int32_t uid = getField(record, CompRec::uid);
        setField(attr, RecField<int32_t>{AttrRec::reserved12.offset}, uid);
    }
    setField(attr, AttrRec::majorId, int16_t(comp));
    setField(attr, AttrRec::minorId, int16_t(0));
    AltPut(DbKind::Attr, comp, 0, attr);
    setField(record, CompRec::name, int32_t(name));
    AltPut(DbKind::Comp, comp, 0, record);
    // The component's private footprint copy follows the new name; a footprint of its own
    // (no library footprint behind it) keeps its name.
    const int16_t fp = getField(record, CompRec::footprint);
    if (fp <= 0)
        return;
    std::vector<uint8_t> sym(size_t{SymRec::bufferSize});
    AltGet(DbKind::Sym, fp, sym.data());
    const int16_t source = getField(sym.data(), SymRec::original);
    if (source <= 0 || source > designHeader().footprintCount)
        return;
    SymHead head{};
    SymGetHeader(source, head.data());
    // For example, source footprint R0805 and component name R12 give R0805_R12.
    std::string text =
        std::string(NameStr(NameId(getField(head.data(), SymRec::name)))) + "_" + NameStr(name);
    if (text.size() > MaxNameLength)
        text.resize(MaxNameLength);
    setField(sym.data(), SymRec::name, int32_t(NameCreate(text.c_str())));
    AltPut(DbKind::Sym, fp, 0, sym.data());
}

void renameGroup(int p, int s) {
    if (renameRun.entries.empty())
        placerFault(3621590, 396);
    renumberComponents(p, s);
    for (const NameEntry& e : renameRun.entries) {
        if (!e.renumber || e.newNumber == e.oldNumber)
            continue;
        const std::string text =
            e.newNumber == 0 ? renameRun.prefix : renameRun.prefix + std::to_string(e.newNumber);
        // A name the name table cannot hold keeps the old one.
        if (text.size() > MaxNameLength) {
            renameRun.skipped.push_back(text.substr(0, 40));
            continue;
        }
        const NameId id = NameCreate(text.c_str());
        CompBuf c = altComp(e.comp);
        // The record is read afresh, and nothing is written if it already has this name.
        if (NameId(getField(c.data(), CompRec::name)) != id)
            renameComp(e.comp, id, c.data());
    }
}

std::string nameOf(const uint8_t* c) {
    const char* s = NameStr(NameId(getField(c, CompRec::name)));
    return s ? s : "";
}

// Components passed over by the group limit may hold a name that was just given out. Each round
// takes the lowest component that shares its name, changes that name and looks again, until no
// name has two holders.
void resolveDuplicates() {
    const int32_t n = designHeader().compCount;
    std::vector<std::string> names(size_t(n) + 1);
    std::map<std::string, std::set<int32_t>> byName;
    for (int32_t c = 1; c <= n; ++c) {
        names[size_t(c)] = nameOf(altComp(c).data());
        byName[names[size_t(c)]].insert(c);
    }
    for (;;) {
        int32_t first = 0;
        for (const auto& [name, ids] : byName)
            if (ids.size() >= 2 && (first == 0 || *ids.begin() < first))
                first = *ids.begin();
        if (first == 0)
            return;
        std::string& name = names[size_t(first)];
        // The component leaves its old set before the name changes, because name refers to the
        // very string used as the key.
        byName[name].erase(first);
        char buffer[MaxNameLength + 8] = {};
        // The buffer is zeroed and longer than the copy limit, so the text stays terminated even
        // at full length.
        std::strncpy(buffer, name.c_str(), MaxNameLength);
        NameIncr(buffer, int32_t(MaxNameLength));
        name = buffer;
        byName[name].insert(first);
        CompBuf c = altComp(first);
        renameComp(first, NameCreate(buffer), c.data());
    }
}

} // namespace

// Splits off the trailing digits: R12 leaves R and returns 12. A name that has no trailing digits,
// or nothing else, is left whole and returns 0.
int32_t parseName(std::string& name) {
    size_t k = name.size();
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9')
        --k;
    if (k == 0 || k == name.size())
        return 0;
    int32_t v = 0;
    for (size_t i = k; i < name.size(); ++i) {
        v = v * 10 + (name[i] - '0');
        // The cap is tested after each digit, so the product cannot overflow however many digits
        // follow; R99999 gives 30000.
        if (v > 30000) {
            v = 30000;
            break;
        }
    }
    name.resize(k);
    return v;
}

const std::vector<std::string>& renumberSkipped() {
    return renameRun.skipped;
}

// Walks the components in name order, collects neighbours with equal prefixes into a group and
// hands each finished group to renameGroup. Duplicates are settled once all groups are done.
void RenameComponents(int primary, int secondary) {
    renameRun = RenameRun{};
    // Read before the AltPush below, since it asks whether the caller already has an edit open.
    const bool alone = AltGetDepth() == 0;
    // Sorting renumbers every reference to the components, which only a design without open
    // edits may do; inside an edit the order by name is kept in memory instead.
    if (alone)
        CompSort(0);
    const int32_t n = designHeader().compCount;
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t c = 1; c <= n; ++c)
        order[size_t(c - 1)] = c;
    if (!alone) {
        std::vector<std::string> names(size_t(n) + 1);
        for (int32_t c = 1; c <= n; ++c)
            names[size_t(c)] = nameOf(altComp(c).data());
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return names[size_t(a)] < names[size_t(b)]; });
    }
    AltPush();
    bool started = false;
    for (const int32_t c : order) {
        const CompBuf r = altComp(c);
        std::string name = nameOf(r.data());
        if (name.size() > MaxNameLength) {
            renameRun.skipped.push_back(name.substr(0, 40));
            continue;
        }
        const int32_t number = parseName(name);
        // A new prefix closes the group before it. The started flag is needed because the first
        // prefix may equal the empty one of a fresh run.
        if (!started || name != renameRun.prefix) {
            if (started && !renameRun.entries.empty())
                renameGroup(primary, secondary);
            renameRun.prefix = name;
            renameRun.entries.clear();
            started = true;
        } else if (renameRun.entries.size() >= MaxGroupEntries) {
            continue;
        }
        NameEntry e;
        e.comp = int16_t(c);
        e.oldNumber = number;
        // A kept component still joins the group with its present number, so that new numbers
        // start above it.
        const bool keep = FrViaIsFreeVia(c, 3) || (compState(r.data()) & CompNoRename);
        e.renumber = !keep;
        e.newNumber = keep ? number : 0;
        const DbBox b = getBox(r.data(), CompRec::extents);
        e.xMin = b.left, e.yMin = b.bottom, e.xMax = b.right, e.yMax = b.top;
        e.w = b.right - b.left, e.h = b.top - b.bottom;
        // The sums are taken in 64 bits, as two large coordinates could overflow 32.
        e.cx = int32_t((int64_t(b.left) + b.right) / 2), e.cy = int32_t((int64_t(b.bottom) + b.top) / 2);
        e.bottom = (compState(r.data()) & CompStateMirrored) ||
                   bottomFootprint(getField(r.data(), CompRec::footprint));
        renameRun.entries.push_back(e);
    }
    // No change of prefix follows the last group, so it is handed over here.
    if (!renameRun.entries.empty())
        renameGroup(primary, secondary);
    resolveDuplicates();
    AltPop(1);
    // The names have changed, so the order by name is made again.
    if (alone)
        CompSort(0);
}

} // namespace pcb::placement
