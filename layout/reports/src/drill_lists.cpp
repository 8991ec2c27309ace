// The drill lists: the drill table of padstack sizes, tools and holes, the removal of
// coinciding holes, the list by layer span and the files per layer pair.
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "report_records.h"
#include "report_text.h"

#include "pcb/drill_layer.h"
#include "pcb/launch.h"

#include "boarddb/components.h"
#include "boarddb/errors.h"
#include "boarddb/layers.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace pcb::reports {

using namespace boarddb;

namespace {

// Positions 1..j of the copper layers: TOP first, BOTTOM last, the others in layer order. A
// design without a layer so named takes its first (last) copper layer there.
std::vector<int32_t> layerOrder() {
    // Slot 0 of the order is filler so that positions count from 1, and the copper count is the
    // size minus one. A design without copper gets just the filler, which gives the callers no
    // layer pairs at all.
    const int32_t layers = rec::header().layerCount;
    std::vector<int32_t> copper;
    for (int32_t l = 1; l <= layers; ++l)
        if (rec::isCopperLayer(l))
            copper.push_back(l);
    std::vector<int32_t> order(1, 0);
    if (copper.empty())
        return order;
    // A named layer is accepted just when it is copper. The second test also catches TOP falling
    // back to the first copper layer where BOTTOM already sits. With a single copper layer the
    // bottom becomes 0 and is left out, so no layer is listed twice: copper 1, 3, 5 with TOP 1 and
    // BOTTOM 5 gives 0, 1, 3, 5.
    int32_t top = LevFind("TOP"), bottom = LevFind("BOTTOM");
    if (std::find(copper.begin(), copper.end(), top) == copper.end())
        top = copper.front();
    if (std::find(copper.begin(), copper.end(), bottom) == copper.end() || bottom == top)
        bottom = copper.back() != top ? copper.back() : 0;
    order.push_back(top);
    for (int32_t l : copper)
        if (l != top && l != bottom)
            order.push_back(l);
    if (bottom)
        order.push_back(bottom);
    return order;
}

// The lowest and highest layer-order positions where the padstack has a pad (0, 0 for none).
std::pair<int, int> padSpan(const DrillTable& t, int32_t padstack) {
    // Positions start at 1, so low == 0 can stand for "no pad seen yet". Layers skipped between
    // the two ends leave no trace: pads at positions 1 and 4 give the same span as pads at 1, 2, 3
    // and 4.
    int low = 0, high = 0;
    for (size_t pos = 1; pos < t.order.size(); ++pos)
        if (rec::padOn(padstack, t.order[pos])) {
            if (!low)
                low = int(pos);
            high = int(pos);
        }
    return {low, high};
}

// Padstack numbers outside the table and padstacks without a drill size are ignored, so callers
// may pass whatever a via or pad record holds. The sizes must be filled in before the first call.
void markUsed(DrillTable& t, int32_t padstack) {
    if (padstack > 0 && padstack < int32_t(t.entries.size()) && t.entries[size_t(padstack)].size > 0)
        t.entries[size_t(padstack)].used = true;
}

} // namespace

// Builds the table in a fixed order: sizes, use, tools, holes, then the removal of coinciding
// holes. Each stage reads what the one before it left in the entries, which are indexed by
// padstack number with entry 0 unused.
DrillTable DrillTableBuild() {
    DrillTable t;
    const DbRec h = rec::header();
    t.entries.assign(size_t(std::max<int16_t>(h.padstackCount, 0)) + 1, DrillEntry{});
    t.order = layerOrder();
    t.drillLayer = DrillLayer();
    for (int32_t p = 1; p <= h.padstackCount; ++p) {
        if (!rec::padOn(p, t.drillLayer))
            continue;
        const auto r = rec::thru(p);
        const uint8_t* pad = element(r.data(), ThruRec::pads, t.drillLayer);
        const DbBox e = getBox(pad, ThruPad::extents);
        // The extents are distances from the centre, so the drill size is twice one of them: an
        // extent of 150 on each side gives 300. When the four sides differ, the left one still
        // sets the size and the padstack is reported.
        t.entries[size_t(p)].size = 2 * e.left;
        if (!(e.left == e.bottom && e.left == e.right && e.left == e.top)) {
            const std::string text = "    Non-symmetrical drill found, padstack: " + rec::padstackName(p) + "\n";
            LogStr(text.c_str());
            reportMessage(text);
        }
    }
    // Every drilled padstack that a via or a placed footprint's pad uses gets a tool, whatever
    // the shape of its drill.
    rec::Conn conn;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        conn.load(id);
        for (int32_t k = 0; k < conn.corners(); ++k)
            if (conn.via(k))
                markUsed(t, conn.via(k));
    }
    // One component stands for its whole footprint, so the pads are visited once per footprint and
    // not once per placed part. A footprint without a component marks nothing.
    for (int32_t fp = 1; fp <= h.footprintCount; ++fp) {
        const int32_t c = CompSymNext(0, fp);
        if (!c)
            continue;
        for (int32_t p = 1, n = rec::padCount(c); p <= n; ++p)
            markUsed(t, rec::pad(c, p).padstack);
    }
    // The index counts from 1 like the padstacks, with element 0 unused. Sorting it instead of the
    // entries keeps each entry at its padstack number.
    std::vector<int32_t> index(size_t(h.padstackCount) + 1);
    for (int32_t p = 1; p <= h.padstackCount; ++p)
        index[size_t(p)] = p;
    RptSortIndex(index, h.padstackCount, [&](int32_t a, int32_t b) {
        const int32_t sa = t.entries[size_t(a)].size, sb = t.entries[size_t(b)].size;
        return sa < sb ? -1 : sa > sb ? 1 : 0;
    });
    // Tools are numbered from 1 in order of rising size, and the inner loop gives the same number
    // to later entries of equal size. Used sizes 300, 300 and 500 get tools 1, 1 and 2; the second
    // 300 is then passed over because it already has a tool.
    for (int32_t k = 1; k <= h.padstackCount; ++k) {
        DrillEntry& e = t.entries[size_t(index[size_t(k)])];
        if (!e.used || e.size <= 0 || e.tool)
            continue;
        e.tool = int16_t(++t.tools);
        for (int32_t m = k + 1; m <= h.padstackCount; ++m)
            if (t.entries[size_t(index[size_t(m)])].size == e.size)
                t.entries[size_t(index[size_t(m)])].tool = e.tool;
    }
    // Holes are stored relative to the datum. Component pads go in before vias, and this order
    // decides which of two equally large holes at one place survives in RemoveDupDriPads.
    for (int32_t c = 1; c <= h.compCount; ++c)
        for (int32_t p = 1, n = rec::padCount(c); p <= n; ++p) {
            const rec::Pad pad = rec::pad(c, p);
            if (pad.padstack > 0 && pad.padstack <= h.padstackCount && t.entries[size_t(pad.padstack)].size > 0)
                t.entries[size_t(pad.padstack)].holes.push_back({pad.x - h.datumX, pad.y - h.datumY, pad.padstack});
        }
    // A via is entered once for each connection corner that carries it, so connections that meet
    // in one via enter the same hole several times. RemoveDupDriPads reduces these to one.
    for (int32_t id = 1; id <= h.connCount; ++id) {
        conn.load(id);
        for (int32_t k = 0; k < conn.corners(); ++k) {
            const int v = conn.via(k);
            if (v <= 0 || v > h.padstackCount)
                continue;
            if (DebugMode)
                OutStr(("buildDrillVias: x " + std::to_string(conn.x(k)) + " y " + std::to_string(conn.y(k)) + "\n").c_str());
            t.entries[size_t(v)].holes.push_back({conn.x(k) - h.datumX, conn.y(k) - h.datumY, v});
        }
    }
    RemoveDupDriPads(t);
    return t;
}

// Leaves one hole at each place, the one with the largest drill, and returns how many were taken
// out. Places match on exact coordinates across all padstacks, so a via inside a component pad
// counts as coinciding too.
int RemoveDupDriPads(DrillTable& t) {
    struct Ref {
        int32_t padstack;
        size_t hole;
    };
    // Holes by place in the order of insertion (padstack order, then list order); they are
    // compared from the last inserted back.
    std::map<std::pair<int32_t, int32_t>, std::vector<Ref>> at;
    for (size_t p = 1; p < t.entries.size(); ++p)
        for (size_t i = 0; i < t.entries[p].holes.size(); ++i) {
            const DrillHole& hole = t.entries[p].holes[i];
            at[{hole.x, hole.y}].push_back(Ref{int32_t(p), i});
        }
    // Holes are only marked during the comparison, since the references hold positions in the hole
    // lists. Erasing at once would shift the later holes and make those positions point at the
    // wrong ones.
    std::vector<std::vector<bool>> removed(t.entries.size());
    for (size_t p = 0; p < t.entries.size(); ++p)
        removed[p].assign(t.entries[p].holes.size(), false);
    int count = 0;
    for (const auto& [place, list] : at) {
        if (list.size() < 2)
            continue;
        // The last hole inserted is kept until a strictly larger one turns up, so the later of two
        // equal holes wins. Sizes 800, 400, 600 in insertion order: 600 is kept over 400, then 800
        // replaces it, which makes two removals.
        Ref keep = list.back();
        for (size_t k = list.size() - 1; k-- > 0;) {
            const Ref other = list[k];
            Ref drop = other;
            if (t.entries[size_t(keep.padstack)].size < t.entries[size_t(other.padstack)].size) {
                drop = keep;
                keep = other;
            }
            removed[size_t(drop.padstack)][drop.hole] = true;
            ++count;
            if (DebugMode)
                OutStr(("RemoveDriPads: thruId " + std::to_string(drop.padstack) + " x " + std::to_string(place.first) +
                        " y " + std::to_string(place.second) + "\n")
                           .c_str());
        }
    }
    // The lists are rebuilt from the unmarked holes, which keeps their relative order.
    for (size_t p = 0; p < t.entries.size(); ++p) {
        std::vector<DrillHole> kept;
        for (size_t i = 0; i < t.entries[p].holes.size(); ++i)
            if (!removed[p][i])
                kept.push_back(t.entries[p].holes[i]);
        t.entries[p].holes = std::move(kept);
    }
    if (DebugMode)
        OutStr(("RemoveDupDriPads: " + std::to_string(count) + "\n").c_str());
    return count;
}

// Gathers the holes of every padstack that shares the tool and sorts them by x, then y. Each hole
// keeps its padstack number, by which the callers later pick out a layer span. Tools count from 1;
// 0 would match the padstacks that have none.
std::vector<DrillHole> buildOneDriSize(const DrillTable& t, int tool) {
    std::vector<DrillHole> holes;
    for (size_t p = 1; p < t.entries.size(); ++p)
        if (t.entries[p].tool == tool)
            holes.insert(holes.end(), t.entries[p].holes.begin(), t.entries[p].holes.end());
    std::vector<int32_t> index(holes.size() + 1);
    for (size_t i = 1; i <= holes.size(); ++i)
        index[i] = int32_t(i);
    // The index values count from 1 while the holes count from 0, hence the subtraction in the
    // comparison and in the copy below.
    RptSortIndex(index, int(holes.size()), [&](int32_t a, int32_t b) {
        const DrillHole& x = holes[size_t(a - 1)];
        const DrillHole& y = holes[size_t(b - 1)];
        if (x.x != y.x)
            return x.x < y.x ? -1 : 1;
        return x.y < y.y ? -1 : x.y > y.y ? 1 : 0;
    });
    std::vector<DrillHole> sorted;
    for (size_t i = 1; i <= holes.size(); ++i)
        sorted.push_back(holes[size_t(index[i] - 1)]);
    return sorted;
}

namespace {

// Writes one hole as one line. The fields must come in the order in which the caller added the
// headers: the leading blank field belongs to the header of row 34, which DrillListOut has and
// DrillPairsOut has not.
void holeLine(const DrillTable& t, const DrillHole& hole, bool comments) {
    if (comments)
        RptFixedFieldAdd(34, "          ");
    RptFixedFieldAdd(26, RptCoordStr(t.entries[size_t(hole.padstack)].size));
    RptFixedFieldAdd(27, std::to_string(t.entries[size_t(hole.padstack)].tool));
    RptFixedFieldAdd(4, RptCoordStr(hole.x));
    RptFixedFieldAdd(5, RptCoordStr(hole.y));
    RptLineWrite();
}

} // namespace

// Writes all holes to one file, grouped by layer span: partial spans first, then through holes,
// then padstacks without pads. Returns 0 when the file cannot be opened, otherwise the result of
// closing it.
int DrillListOut(const std::string& file, bool append) {
    if (!reportOpen(file, append, 10569))
        return 0;
    RptLineReset();
    if (DebugMode)
        OutStr("Call Drill1 List report\n");
    RptBanner("DRILL LIST REPORT", reportDesignPath());
    for (int row : {34, 26, 27, 4, 5})
        RptFixedHeaderAdd(row);
    RptHeaderWrite();
    const DrillTable t = DrillTableBuild();
    const int j = int(t.order.size()) - 1;
    // The holes are sorted once per tool here and then filtered for each group, so every group
    // lists them by tool, x and y. Element 0 stays empty.
    std::vector<std::vector<DrillHole>> byTool(size_t(t.tools) + 1);
    for (int tool = 1; tool <= t.tools; ++tool)
        byTool[size_t(tool)] = buildOneDriSize(t, tool);
    // The heading is held back until the first matching hole, so a span without holes leaves
    // nothing in the report.
    auto group = [&](const std::string& first, const std::function<bool(int32_t)>& member) {
        bool started = false;
        for (int tool = 1; tool <= t.tools; ++tool)
            for (const DrillHole& hole : byTool[size_t(tool)]) {
                if (!member(hole.padstack))
                    continue;
                if (!started) {
                    reportPuts(first);
                    started = true;
                }
                holeLine(t, hole, true);
            }
    };
    // With four copper layers this visits 1-2, 1-3, 2-3, 2-4 and 3-4; the full span 1-4 is left to
    // the group below.
    for (int a = 1; a <= j; ++a)
        for (int b = a + 1; b <= j; ++b) {
            if (a == 1 && b == j)
                continue;
            group("layer " + std::to_string(a) + " to " + std::to_string(b) + "\n",
                  [&](int32_t p) { return padSpan(t, p) == std::pair{a, b}; });
        }
    // A padstack whose pads reach from the first to the last copper layer is drilled through,
    // whether or not it has a pad on every layer between.
    group("THRUHOLES\n", [&](int32_t p) {
        const auto span = padSpan(t, p);
        return j >= 1 && span.first == 1 && span.second == j;
    });
    group("Holes (Padstacks with no pads defined)\n", [&](int32_t p) { return padSpan(t, p).first == 0; });
    return reportClose();
}

// Writes one file per layer pair. A pair that fails to open or close makes the result 0, but the
// remaining pairs are still written. Without at least two copper layers there is no pair, and the
// result is 1.
int DrillPairsOut(const std::string& folder, const std::string& extension, bool append) {
    (void)append; // every pair's file is written anew
    const DrillTable t = DrillTableBuild();
    const int j = int(t.order.size()) - 1;
    std::vector<std::vector<DrillHole>> byTool(size_t(t.tools) + 1);
    for (int tool = 1; tool <= t.tools; ++tool)
        byTool[size_t(tool)] = buildOneDriSize(t, tool);
    int result = 1;
    for (int a = 1; a <= j; ++a)
        for (int b = a + 1; b <= j; ++b) {
            const bool through = a == 1 && b == j;
            std::string path;
            bool open = false, failed = false;
            for (size_t p = 1; p < t.entries.size() && !failed; ++p) {
                if (padSpan(t, int32_t(p)) != std::pair{a, b})
                    continue;
                // The file is created at the first padstack with this span, so a pair that no
                // padstack spans leaves no file. The full span has a fixed name; the others are
                // named by position, such as 2_3 plus the extension.
                if (!open) {
                    const std::string name =
                        (through ? std::string("Lev1_Lev2") : std::to_string(a) + "_" + std::to_string(b)) + extension;
                    path = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
                    if (!reportOpen(path, false, 10569)) {
                        failed = true;
                        result = 0;
                        break;
                    }
                    open = true;
                    RptLineReset();
                    RptBanner("DRILL LIST REPORT", path);
                    for (int row : {26, 27, 4, 5})
                        RptFixedHeaderAdd(row);
                    RptHeaderWrite();
                }
                // Holes come out padstack by padstack here, not by tool across padstacks as in
                // DrillListOut. A padstack has one tool, so a single tool's list supplies its
                // lines, already sorted by place.
                for (int tool = 1; tool <= t.tools; ++tool)
                    for (const DrillHole& hole : byTool[size_t(tool)])
                        if (hole.padstack == int32_t(p))
                            holeLine(t, hole, false);
            }
            // The file is shown only after it has closed without error, and only for the extension
            // .TMP, compared with case.
            if (open) {
                if (!reportClose())
                    result = 0;
                else if (extension == ".TMP")
                    ShowInNotepad(path);
            }
        }
    return result;
}

} // namespace pcb::reports
