// Padstacks and footprints as DXF blocks, which the entities place by INSERT.
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "dxf_writer.h"

#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <strings.h>

namespace dxfxchg {

using namespace boarddb;

// Writes the BLOCKS section: one block for each padstack, then one for each footprint, appended to
// the run's output text. A padstack block holds its pads layer by layer about the origin; a
// footprint block holds its obstacles, an INSERT for each placed padstack, and its texts. The
// names given to the blocks are kept in the run's two tables, indexed by padstack or footprint
// number, so that an INSERT can refer to them. Those tables must be large enough for the highest
// number before the section is written.
void WriteBlockObstacle(ExportRun& run, const uint8_t* record);

namespace {

// An id of zero or less, or one without a name, gives an empty string, so the block name is then
// its prefix alone.
const char* blockNameText(int32_t id) {
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

struct BlockWriter {
    ExportRun& run;
    std::string& out;

    // Scales a database length to drawing units. It takes a double, so sums and doubled extents
    // can be passed as they are.
    double L(double v) const { return BaseToDxfLength(1) * v; }

    // Each vertex is x, y and bulge. The bulge shapes the segment from that vertex to the next: it
    // is the tangent of a quarter of the arc's angle, so 1 is a half circle and 0 a straight line,
    // with positive values running counterclockwise. Group 66 announces the vertices and SEQEND
    // must end them.
    void polyline(const std::string& layer, bool closed, double width,
                  const std::vector<std::array<double, 3>>& vertices) {
        out += "  0\nPOLYLINE\n";
        GroupText(out, 8, layer);
        GroupInt(out, 66, 1);
        GroupInt(out, 70, closed ? 1 : 0);
        GroupReal(out, 40, width);
        GroupReal(out, 41, width);
        for (const auto& v : vertices) {
            out += "  0\nVERTEX\n";
            GroupText(out, 8, layer);
            GroupReal(out, 10, v[0]);
            GroupReal(out, 20, v[1]);
            if (v[2] != 0)
                GroupReal(out, 42, v[2]);
        }
        out += "  0\nSEQEND\n";
        GroupText(out, 8, layer);
    }

    // One pad drawn about the block origin.
    void pad(const uint8_t* p, const std::string& layer) {
        const bool hollow = run.options.hollowPads;
        // The extents are distances from the pad's origin. For a rectangle they run left, down,
        // right and up in this order, so the origin need not be the centre; round pads use the
        // first as their radius.
        const int32_t e1 = getField(p, ThruPad::extent(0)), e2 = getField(p, ThruPad::extent(1));
        const int32_t e3 = getField(p, ThruPad::extent(2)), e4 = getField(p, ThruPad::extent(3));
        const double m7 = ThousandthsToBase(7), m12 = ThousandthsToBase(12);
        switch (getField(p, ThruPad::shape)) {
        case ThruShapeRound:
            // Two vertices with bulge 1 make a full circle. A filled pad is a thick ring with no
            // hole: for e1 = 10 the centre line has radius 5 and width 10, covering radius 0 to
            // 10.
            if (hollow)
                polyline(layer, true, 0, {{L(-e1), 0, 1}, {L(e1), 0, 1}});
            else
                polyline(layer, true, L(e1), {{L(-(e1 / 2)), 0, 1}, {L(e1 / 2), 0, 1}});
            return;
        case ThruShapeSquare:
            // The outline repeats its first corner instead of setting the closed flag. The filled
            // square is one segment as wide as it is long.
            if (hollow)
                polyline(layer, false, 0,
                         {{L(-e1), L(-e2), 0}, {L(e1), L(-e2), 0}, {L(e1), L(e2), 0}, {L(-e1), L(e2), 0}, {L(-e1), L(-e2), 0}});
            else
                polyline(layer, false, L(2.0 * e1), {{L(-e1), 0, 0}, {L(e1), 0, 0}});
            return;
        case ThruShapeRectangle:
            if (hollow)
                polyline(layer, false, 0,
                         {{L(-e1), L(-e2), 0}, {L(e3), L(-e2), 0}, {L(e3), L(e4), 0}, {L(-e1), L(e4), 0}, {L(-e1), L(-e2), 0}});
            else if (e1 + e3 < e2 + e4)
                polyline(layer, false, L(e1 + e3), {{L((e3 - e1) / 2), L(e4), 0}, {L((e3 - e1) / 2), L(-e2), 0}});
            else
                polyline(layer, false, L(e2 + e4), {{L(-e1), L((e4 - e2) / 2), 0}, {L(e3), L((e4 - e2) / 2), 0}});
            return;
        case ThruShapeOblong:
        case ThruShapeOval:
            // The longer extent sets the direction, and r is half the straight part. For e1 = 10
            // and e2 = 30, r is 20; filled, q is 5 and the width 10, so the rounded end reaches 20
            // + 5 + 5 = 30. The branch below does the same lying down.
            if (e2 >= e1) {
                const double q = hollow ? e1 : e1 / 2, r = e2 - e1;
                polyline(layer, true, hollow ? 0 : L(e1),
                         {{L(-q), L(-r), 1}, {L(q), L(-r), 0}, {L(q), L(r), 1}, {L(-q), L(r), 0}, {L(-q), L(-r), 0}});
            } else {
                const double q = e1 - e2, r = hollow ? e2 : e2 / 2;
                polyline(layer, true, hollow ? 0 : L(e2),
                         {{L(q), L(-r), 1}, {L(q), L(r), 0}, {L(-q), L(r), 1}, {L(-q), L(-r), 0}, {L(q), L(-r), 0}});
            }
            return;
        case ThruShapeThermal: {
            // Too small for a thermal, the pad falls through to the plain circle after the switch.
            // This also keeps the divisor below above zero.
            if (e1 <= m12)
                break;
            // Half the gap between two arcs, as an angle in radians.
            const double g = m7 / (e1 - m12);
            // The stroke is 0.025 wide, so its centre line lies half of that inside the pad's
            // edge.
            const double rho = L(e1) - 0.0125;
            for (const double c : {std::numbers::pi / 4, 3 * std::numbers::pi / 4, 5 * std::numbers::pi / 4,
                                   7 * std::numbers::pi / 4}) {
                // Each arc runs clockwise from just before one diagonal to just after the previous
                // one, leaving a gap of 2g at each diagonal. With g = 0.1, t - s is -1.371 and the
                // bulge tan(-0.343), about -0.357; the minus sign means clockwise.
                const double s = c - g, t = c - std::numbers::pi / 2 + g;
                polyline(layer, false, 0.025,
                         {{rho * std::cos(s), rho * std::sin(s), std::tan((t - s) / 4)},
                          {rho * std::cos(t), rho * std::sin(t), 0}});
            }
            return;
        }
        case ThruShapeAnnular:
            polyline(layer, true, 0.025, {{L(m12 - e1), 0, 1}, {L(e1 - m12), 0, 1}});
            return;
        default:
            break;
        }
        // Reached by shapes without a case of their own and by the small thermal: an outline
        // circle of radius e1.
        out += "  0\nCIRCLE\n";
        GroupText(out, 8, layer);
        GroupReal(out, 10, 0);
        GroupReal(out, 20, 0);
        GroupReal(out, 40, L(e1));
    }

    void blockHeader(const std::string& name) {
        // The base point is the origin, about which the pads are drawn, so an INSERT puts the
        // pad's origin at its insertion point.
        out += "  0\nBLOCK\n  8\n0\n";
        GroupText(out, 2, name);
        out += " 10\n0.0\n 20\n0.0\n 30\n0.0\n";
        GroupInt(out, 70, 2);
    }

    void padstack(int32_t n, int16_t viaBound) {
        uint8_t r[ThruRec::size];
        ThruGet(n, r);
        // Padstack numbers up to viaBound are vias, and the prefix tells them from the pads of
        // parts.
        const std::string base = (n <= viaBound ? "viastack_" : "padstack_") +
                                 std::string(blockNameText(getField(r, ThruRec::name)));
        run.padstackBlocks[size_t(n)] =
            UniqueBlockName(run.padstackBlocks, size_t(n), SanitizeBlockName(base),
                            "There are too many identical pad-via names in the QEL file\n");
        blockHeader(run.padstackBlocks[size_t(n)]);
        // A point at the origin gives the block an entity even when no layer has a pad.
        out += "  0\nPOINT\n  8\n0\n";
        GroupReal(out, 10, 0);
        GroupReal(out, 20, 0);
        for (int32_t lev = 1; lev <= run.layerCount && lev < ThruRec::layerSlots; ++lev) {
            const uint8_t* p = element(r, ThruRec::pads, lev);
            // A first extent of zero means that the padstack has no pad on this layer.
            if (getField(p, ThruPad::extent(0)) != 0)
                pad(p, DesignLayerName(lev));
        }
        out += "  0\nENDBLK\n";
    }

    void footprint(int32_t n, std::vector<uint8_t>& buf) {
        SymGet(n, buf.data());
        const uint8_t* r = buf.data();
        run.footprintBlocks[size_t(n)] =
            UniqueBlockName(run.footprintBlocks, size_t(n),
                            SanitizeBlockName("footprint_" + std::string(blockNameText(getField(r, SymRec::name)))),
                            "There are too many identical symbols in the QEL file\n");
        blockHeader(run.footprintBlocks[size_t(n)]);
        std::vector<uint8_t> obs(ObsRec::bufferSize);
        for (int32_t o = ObsSymFirst(n); o > 0; o = ObsNext(o)) {
            ObsGet(o, obs.data());
            WriteBlockObstacle(run, obs.data());
        }
        // The stored count is held to the size of the record's array, so the loop can't read past
        // it.
        const int32_t pads = std::clamp<int32_t>(getField(r, SymRec::padCount), 0, SymRec::maxPads);
        for (int32_t i = 0; i < pads; ++i) {
            const uint8_t* p = element(r, SymRec::pads, i);
            const int32_t ps = getField(p, SymPad::padstack);
            // A pad without a padstack, or with a number outside the table, has no block to insert
            // and is left out.
            if (ps <= 0 || size_t(ps) >= run.padstackBlocks.size())
                continue;
            uint8_t t[ThruRec::size];
            ThruGet(ps, t);
            // The pad shapes are drawn unrotated and the INSERT turns the whole block, so one
            // angle must serve all layers: that of the first layer with a pad. Angles are stored
            // in sixtieths of a degree, so 5400 gives 90.
            double rotation = 0;
            for (int32_t lev = 1; lev <= run.layerCount && lev < ThruRec::layerSlots; ++lev) {
                const uint8_t* d = element(t, ThruRec::pads, lev);
                if (getField(d, ThruPad::extent(0)) != 0) {
                    rotation = getField(d, ThruPad::rotation) / 60.0;
                    break;
                }
            }
            out += "  0\nINSERT\n  8\nPADSTACKS\n";
            GroupText(out, 2, run.padstackBlocks[size_t(ps)]);
            GroupReal(out, 10, L(getField(p, SymPad::x)));
            GroupReal(out, 20, L(getField(p, SymPad::y)));
            GroupReal(out, 30, 0);
            GroupReal(out, 50, rotation);
            GroupReal(out, 41, 1);
            GroupReal(out, 42, 1);
            GroupReal(out, 43, 1);
        }
        // Kinds 1 to 3 become attribute definitions, one of each per block; a second text of the
        // same kind is dropped, while plain texts (kind 0) are all written.
        bool kindDone[4] = {};
        uint8_t t[TextRec::size];
        for (int32_t id = TextSymFirst(n); id > 0; id = TextNext(id)) {
            TextGet(id, t);
            const std::string str(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)));
            // Texts that begin with an ampersand are left out of the block.
            if (!str.empty() && str[0] == '&')
                continue;
            const uint8_t kind = getField(t, TextRec::textType);
            const std::string layer = DesignLayerName(getField(t, TextRec::layer));
            // The option scales the height in percent: a height of 50 at 80 percent becomes 40.
            const double height = L(getField(t, TextRec::height)) * run.options.textHeightPercent / 100;
            if (kind == 0) {
                out += "  0\nTEXT\n";
                GroupText(out, 8, layer);
                out += " 72\n0\n";
                GroupReal(out, 10, L(getField(t, TextRec::x)));
                GroupReal(out, 20, L(getField(t, TextRec::y)));
                GroupReal(out, 30, 0);
                GroupReal(out, 40, height);
                GroupReal(out, 50, getField(t, TextRec::rotation) / 60.0);
                GroupText(out, 1, str);
            } else if (kind <= 3 && !kindDone[kind]) {
                kindDone[kind] = true;
                out += "  0\nATTDEF\n";
                GroupText(out, 8, layer);
                GroupInt(out, 70, 0);
                out += " 72\n0\n";
                GroupText(out, 1, str);
                GroupText(out, 2, kind == 1 ? "COMP_NAME" : kind == 2 ? "SYM_NAME" : "PACK_NAME");
                out += "  3\n\n";
                GroupReal(out, 10, L(getField(t, TextRec::x)));
                GroupReal(out, 20, L(getField(t, TextRec::y)));
                GroupReal(out, 30, 0);
                GroupReal(out, 40, height);
                GroupReal(out, 50, getField(t, TextRec::rotation) / 60.0);
                // Group 71 with value 2 draws the text backwards, that is, mirrored in x.
                if (getField(t, TextRec::flags) & TextFlagMirrored)
                    out += " 71\n2\n";
            }
        }
        out += "  0\nENDBLK\n";
    }
};

} // namespace

// Bytes other than ASCII letters, digits, $, - and _ become underscores, and the name is cut at 31
// characters. "via 10/20" becomes "via_10_20", so different names can end up equal;
// UniqueBlockName parts them.
std::string SanitizeBlockName(const std::string& name) {
    std::string s;
    for (const char c : name) {
        const bool ok = c == '$' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z');
        s += ok ? c : '_';
        if (s.size() == 31)
            break;
    }
    return s;
}

// Returns the name itself if it is free, otherwise the first free one with a suffix from _2 on.
// Case is ignored, so "PAD" clashes with "pad". The entry's own slot and the empty slots, not yet
// named, don't count as clashes.
std::string UniqueBlockName(const std::vector<std::string>& table, size_t number, std::string name,
                            const char* tooMany) {
    auto clashes = [&](const std::string& candidate) {
        for (size_t i = 0; i < table.size(); ++i)
            if (i != number && !table[i].empty() && strcasecmp(table[i].c_str(), candidate.c_str()) == 0)
                return true;
        return false;
    };
    if (!clashes(name))
        return name;
    std::string base = name;
    for (int k = 2; k <= 32766; ++k) {
        std::string candidate = base + "_" + std::to_string(k);
        // The base gives up characters to make room for the suffix: 31 characters plus "_2" is 33,
        // so two are dropped and the result has 31 again. The shortened base is kept for the later
        // numbers.
        while (candidate.size() >= 32 && !base.empty()) {
            base.pop_back();
            candidate = base + "_" + std::to_string(k);
        }
        if (!clashes(candidate))
            return candidate;
    }
    // Reached only when the plain name and the suffixes _2 to _32766 are all taken.
    FatalError("%s", tooMany);
}

void WriteDxfBlocks(ExportRun& run) {
    DbRec h{};
    DbGet(&h);
    std::string& out = run.out;
    BlockWriter b{run, out};
    out += "  0\nSECTION\n  2\nBLOCKS\n";
    // Padstacks come first because the footprints look up their block names for the INSERTs.
    // Numbers start at 1, and slot 0 of the tables is not filled here.
    for (int32_t n = 1; n <= h.padstackCount; ++n)
        b.padstack(n, h.viaPadstackCount);
    // One record buffer serves all footprints, each read overwriting the one before.
    std::vector<uint8_t> buf(SymRec::bufferSize);
    for (int32_t n = 1; n <= h.footprintCount; ++n)
        b.footprint(n, buf);
    out += "  0\nENDSEC\n";
}

} // namespace dxfxchg
