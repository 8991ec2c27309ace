/*
 * Turns the active design into the text of a DXF file. ExportDxf resets the tables of the run,
 * lets a Writer append header, layer tables and entities to run.out, and creates the output file
 * only when that text is complete, so a fatal error on the way leaves an existing target alone.
 * Writer owns no output: it refers to the run, which lets the block and projection entry points
 * build a short-lived one over the same text. Layer names come either from the mapping lists or
 * straight from the design, and tables() has to declare both kinds before entities use them.
 */
#include "dxf_writer.h"

#include "dxf_runtime.h"
#include "dxf_units.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <strings.h>

namespace dxfxchg {

using namespace boarddb;

namespace {

// Zero, a negative id and a failed lookup all give an empty string, so callers can build a
// std::string from the result without a null check.
const char* nameOf(int32_t id) {
    const char* s = id > 0 ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

bool isNoPackage(const char* s) {
    return strcasecmp(s, "No Package") == 0;
}

struct Writer {
    ExportRun& run;
    std::string& out;
    std::string projectionLayer; // set: every obstacle goes to this DXF layer

    double X(int32_t x) const { return BaseToDxfX(x); }
    double Y(int32_t y) const { return BaseToDxfY(y); }
    double L(int32_t v) const { return BaseToDxfLength(v); }
    // The option is a percentage: 50 writes texts at half their design height.
    double textHeight(int32_t h) const { return L(h) * run.options.textHeightPercent / 100; }

    // An absent list and an absent key both give an empty string. The callers take that as "not
    // defined" and end the run, so an entry with an empty DXF layer counts as missing too.
    std::string mapped(const std::optional<MappingList>& list, const std::string& key) const {
        const MappingEntry* e = FindMappingByKey(list ? &*list : nullptr, key);
        return e ? e->dxfLayer : std::string();
    }

    void header() {
        DbRec h{};
        DbGet(&h);
        // Each DXF group is a code line followed by a value line, so literals must keep these
        // pairs whole. AC1009 is the release 12 format, which is why paths are written as
        // POLYLINE, VERTEX and SEQEND.
        out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n";
        out += "  9\n$LIMMIN\n";
        GroupReal(out, 10, L(h.minX));
        GroupReal(out, 20, L(h.minY));
        out += "  9\n$LIMMAX\n";
        GroupReal(out, 10, L(h.maxX));
        GroupReal(out, 20, L(h.maxY));
        out += "  9\n$GRIDMODE\n";
        GroupInt(out, 70, 1);
        out += "  9\n$GRIDUNIT\n";
        GroupReal(out, 10, L(h.displayGrid[0]));
        GroupReal(out, 20, L(h.displayGrid[1]));
        out += "  9\n$SNAPMODE\n";
        GroupInt(out, 70, 1);
        out += "  9\n$SNAPSTYLE\n 70\n0\n  9\n$SNAPUNIT\n";
        GroupReal(out, 10, L(h.placeGrid[0]));
        GroupReal(out, 20, L(h.placeGrid[1]));
        out += "  9\n$FILLMODE\n";
        GroupInt(out, 70, 1);
        out += "  0\nENDSEC\n";
    }

    // Gives pointers into the run rather than copies, because tables() sets flags on the entries.
    // The order matters: when two lists name the same DXF layer, the earlier list provides the
    // declaring entry. Projection plots use the layer list alone.
    std::vector<MappingList*> lists() {
        std::vector<MappingList*> v;
        if (run.options.projectionPlots) {
            if (run.layer)
                v.push_back(&*run.layer);
            return v;
        }
        for (std::optional<MappingList>* l :
             {&run.layer, &run.text, &run.obstacle, &run.mechanical, &run.copper, &run.tracks})
            if (*l)
                v.push_back(&**l);
        return v;
    }

    bool mappingUses(const char* name) {
        for (MappingList* l : lists())
            for (const MappingEntry& e : l->entries)
                if (strcasecmp(e.dxfLayer.c_str(), name) == 0)
                    return true;
        return false;
    }

    void layerEntry(const std::string& name, int colour) {
        out += "  0\nLAYER\n";
        GroupText(out, 2, name);
        out += " 70\n64\n  6\nCONTINUOUS\n";
        GroupInt(out, 62, colour);
    }

    // Line types come before layers because each layer entry refers to CONTINUOUS by name.
    void tables() {
        out += "  0\nSECTION\n  2\nTABLES\n";
        out += "  0\nTABLE\n  2\nLTYPE\n";
        GroupInt(out, 70, 1);
        out += "  0\nLTYPE\n  2\nCONTINUOUS\n";
        GroupInt(out, 70, 64);
        out += "  3\nSolid line\n";
        GroupInt(out, 72, 65);
        GroupInt(out, 73, 0);
        GroupReal(out, 40, 0);
        out += "  0\nENDTAB\n";
        // Mark the declaring entries: the first entry of each DXF layer name.
        std::vector<std::string> declared;
        std::vector<MappingEntry*> declaring;
        for (MappingList* l : lists())
            for (MappingEntry& e : l->entries) {
                // Repeated entries are marked as seen as well, but only the first of a name
                // declares it. If one list maps to "Top" and a later one to "TOP", the table gets
                // a single layer, spelled "Top".
                e.flags |= MappingSeen;
                bool taken = false;
                for (const std::string& d : declared)
                    taken = taken || strcasecmp(d.c_str(), e.dxfLayer.c_str()) == 0;
                if (!taken) {
                    e.flags |= MappingDeclaring;
                    declared.push_back(e.dxfLayer);
                    declaring.push_back(&e);
                }
            }
        std::vector<std::string> fixed;
        // A fixed name that a mapping already uses is left to that mapping, or it would be
        // declared twice. Projection plots need only "0", since they skip entities(), where the
        // inserts on the other three layers are written.
        for (const char* n : {"0", "PADSTACKS", "COMPONENTS_TOP", "COMPONENTS_BOTTOM"})
            if (!mappingUses(n) && (!run.options.projectionPlots || std::string(n) == "0"))
                fixed.push_back(n);
        // Design layers that texts and pads are drawn on, so that every entity's layer exists.
        std::vector<std::string> designLayers;
        for (int32_t i = 1; i <= run.layerCount && !run.options.projectionPlots; ++i) {
            const std::string n = DesignLayerName(i);
            if (n.empty() || mappingUses(n.c_str()))
                continue;
            // A name is added only if no mapping, fixed layer or earlier design layer has it,
            // compared without regard to case.
            bool dup = false;
            for (const std::string& f : fixed)
                dup = dup || strcasecmp(f.c_str(), n.c_str()) == 0;
            for (const std::string& f : designLayers)
                dup = dup || strcasecmp(f.c_str(), n.c_str()) == 0;
            if (!dup)
                designLayers.push_back(n);
        }
        out += "  0\nTABLE\n  2\nLAYER\n";
        // The count is the sum of the four groups written below; a further group of layers must be
        // added here as well.
        GroupInt(out, 70, int(fixed.size() + declaring.size() + designLayers.size() + run.drillPlotLayers.size()));
        for (const std::string& n : fixed)
            layerEntry(n, 7);
        // Colours cycle through 1 to 8, and the drill plot layers continue where the mapped layers
        // stopped. After ten mapped layers the counter is 10, so the first drill plot layer gets
        // 10 % 8 + 1 = 3.
        int colours = 0;
        for (const MappingEntry* e : declaring)
            layerEntry(e->dxfLayer, colours++ % 8 + 1);
        for (const std::string& n : designLayers)
            layerEntry(n, 7);
        for (const std::string& n : run.drillPlotLayers)
            layerEntry(n, colours++ % 8 + 1);
        out += "  0\nENDTAB\n";
        out += "  0\nTABLE\n  2\nSTYLE\n";
        GroupInt(out, 70, 0);
        out += "  0\nENDTAB\n  0\nENDSEC\n";
    }

    // Opens a polyline that the caller must finish with its vertices and seqend(), as group 66
    // announces that they follow. The width is given as default start and end width, so vertices
    // need none of their own.
    void polylineStart(const std::string& layer, int closed, double width, double thickness = 0) {
        out += "  0\nPOLYLINE\n";
        GroupText(out, 8, layer);
        out += " 66\n1\n";
        if (thickness != 0)
            GroupReal(out, 39, thickness);
        GroupInt(out, 70, closed);
        GroupReal(out, 40, width);
        GroupReal(out, 41, width);
    }
    // A bulge shapes the segment from this vertex to the next one, so it belongs on the starting
    // point of an arc. Zero means a straight segment and is left out.
    void vertex(const std::string& layer, double x, double y, double bulge = 0) {
        out += "  0\nVERTEX\n";
        GroupText(out, 8, layer);
        GroupReal(out, 10, x);
        GroupReal(out, 20, y);
        if (bulge != 0)
            GroupReal(out, 42, bulge);
    }
    void seqend(const std::string& layer) {
        out += "  0\nSEQEND\n";
        GroupText(out, 8, layer);
    }

    std::string obstacleLayer(const uint8_t* r) {
        // A projection layer overrides the mapping altogether, so such plots cannot fail here on
        // an undefined layer.
        if (!projectionLayer.empty())
            return projectionLayer;
        const uint8_t kind = getField(r, ObsRec::obsKind);
        const std::string layerName = DesignLayerName(getField(r, ObsRec::layer));
        std::string dxf;
        if (kind == ObsKindCopper) {
            dxf = mapped(run.copper, layerName);
            if (dxf.empty())
                FatalError("Layout Layer name '%s' was not defined in QELDXF.INI in the [COPPER] section\n",
                           layerName.c_str());
        } else if (kind == ObsKindBoardOutline) {
            // The outline is looked up under one fixed key, whatever design layer the record is
            // on.
            dxf = mapped(run.mechanical, "BOARD_OUTLINE");
            if (dxf.empty())
                FatalError("The Board Outline Layer was not defined in QELDXF.INI in the [MECHANICAL] section\n");
        } else {
            dxf = mapped(run.obstacle, layerName);
            if (dxf.empty())
                FatalError("Layout Layer name '%s' was not defined in QELDXF.INI in the [OBSTACLE] section\n",
                           layerName.c_str());
        }
        return dxf;
    }

public:
    // One obstacle record as a polyline (or point), in board coordinates or, inside a
    // footprint block, relative to the footprint origin.
    void obstacle(const uint8_t* r, bool inBlock) {
        const std::string layer = obstacleLayer(r);
        const uint8_t kind = getField(r, ObsRec::obsKind);
        int32_t width = getField(r, ObsRec::width);
        double thickness = 0;
        // For component outlines the width field is written as the thickness of the polyline,
        // negated on the layer named BOT so that it extends the opposite way. The line itself is
        // then drawn one base unit wide.
        if (kind == ObsKindComponentOutline) {
            thickness = L(width);
            if (strcasecmp(DesignLayerName(getField(r, ObsRec::layer)).c_str(), "BOT") == 0)
                thickness = -thickness;
            width = 1;
        }
        // Obstacles whose width holds a group number or a height are drawn without width.
        if (kind == ObsKindGroupKeepin || kind == ObsKindGroupKeepout || kind == ObsKindHeightKeepin ||
            kind == ObsKindHeightKeepout || kind == ObsKindHeightKeepin2 || kind == ObsKindHeightKeepout2)
            width = 0;
        // Inside a block, values are only scaled. The design origin and the offsets are left out
        // because the position of the INSERT already contains them; applying them here would shift
        // the shape twice.
        auto px = [&](int32_t v) { return inBlock ? L(v) : X(v); };
        auto py = [&](int32_t v) { return inBlock ? L(v) : Y(v); };
        const int32_t n = std::min<int32_t>(getField(r, ObsRec::cornerCount), ObsRec::maxCorners + 1);
        auto corner = [&](int32_t i) { return element(r, ObsRec::corners, i); };
        // The first corner lies on the circle and the second is its centre. The point opposite is
        // twice the centre minus the first corner: (100, 0) around (40, 0) gives (-20, 0). Two
        // vertices of bulge 1, the tangent of a quarter of 180 degrees, make two half circles in a
        // closed polyline.
        if ((getField(r, ObsRec::flags) & ObsFlagCircle) && n >= 2) {
            const int32_t x0 = getField(corner(0), ObsCorner::x), y0 = getField(corner(0), ObsCorner::y);
            const int64_t cx = getField(corner(1), ObsCorner::x), cy = getField(corner(1), ObsCorner::y);
            polylineStart(layer, 1, L(width), thickness);
            vertex(layer, px(x0), py(y0), 1);
            const double ox = inBlock ? L(1) * double(2 * cx - x0) : X(int32_t(2 * cx - x0));
            const double oy = inBlock ? L(1) * double(2 * cy - y0) : Y(int32_t(2 * cy - y0));
            vertex(layer, ox, oy, 1);
            seqend(layer);
            return;
        }
        // A single corner cannot form a polyline, so it becomes a POINT.
        if (n == 1) {
            out += "  0\nPOINT\n";
            GroupText(out, 8, layer);
            GroupReal(out, 10, px(getField(corner(0), ObsCorner::x)));
            GroupReal(out, 20, py(getField(corner(0), ObsCorner::y)));
            return;
        }
        if (n < 1)
            return;
        // Only component outlines are closed by the flag. Other shapes stay open unless their
        // record repeats the first corner at the end.
        polylineStart(layer, kind == ObsKindComponentOutline ? 1 : 0, L(width), thickness);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = getField(corner(i), ObsCorner::x), y = getField(corner(i), ObsCorner::y);
            double bulge = 0;
            // An arc takes three corners: start, centre, end. The bound makes sure that the end
            // exists before it is read. Skipping the centre leaves the loop on the end corner,
            // which is written next and may itself start another arc, so A, centre, B, C yields
            // the vertices A, B, C with the bulge on A.
            if (i + 2 < n && (getField(corner(i + 1), ObsCorner::flags) & ObsCornerArc)) {
                const uint8_t* m = corner(i + 1);
                const uint8_t* e = corner(i + 2);
                bulge = ArcBulge(x, y, getField(e, ObsCorner::x), getField(e, ObsCorner::y), getField(m, ObsCorner::x),
                                 getField(m, ObsCorner::y), getField(m, ObsCorner::flags) & ObsCornerCounterClockwise);
                vertex(layer, px(x), py(y), bulge);
                ++i; // the centre is not written
                continue;
            }
            vertex(layer, px(x), py(y));
        }
        seqend(layer);
    }

    void component(int32_t id) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        const int32_t fp = getField(c, CompRec::footprint);
        // Without a slot in the block table there is nothing to insert, so the component is left
        // out together with its attributes.
        if (fp <= 0 || size_t(fp) >= run.footprintBlocks.size())
            return;
        const int32_t cx = getField(c, CompRec::x), cy = getField(c, CompRec::y);
        const int16_t rot = getField(c, CompRec::rotation);
        out += "  0\nINSERT\n";
        out += (getField(c, CompRec::state) & CompStateMirrored) ? "  8\nCOMPONENTS_BOTTOM\n" : "  8\nCOMPONENTS_TOP\n";
        // Group 66 announces attributes, so the closing SEQEND is needed even when no text
        // qualifies.
        out += "  66\n1\n";
        GroupText(out, 2, run.footprintBlocks[size_t(fp)]);
        GroupReal(out, 10, X(cx));
        GroupReal(out, 20, Y(cy));
        GroupReal(out, 30, 0);
        // Rotations are held in minutes of arc, 21600 to a turn, while DXF wants degrees: 5400
        // becomes 90.
        GroupReal(out, 50, rot / 60.0);
        GroupReal(out, 41, 1);
        GroupReal(out, 42, 1);
        GroupReal(out, 43, 1);
        // At most one attribute is written for each text type from 1 to 3; slot 0 stays unused. A
        // type is marked done only after its text has been accepted, so a rejected text does not
        // block a later one of the same type.
        bool kindDone[4] = {};
        uint8_t t[TextRec::size];
        for (int32_t tid = TextCompFirst(id); tid > 0; tid = TextNext(tid)) {
            TextGet(tid, t);
            const uint8_t kind = getField(t, TextRec::textType);
            if (kind < 1 || kind > 3 || kindDone[kind])
                continue;
            std::string str(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)));
            // A text starting with an ampersand is a placeholder that is expanded in the record.
            // If it still starts with one afterwards, or reads "No Package", it is dropped. A
            // literal text skips both tests.
            if (!str.empty() && str[0] == '&') {
                TextExpand(t, c, 0);
                str = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
                if ((!str.empty() && str[0] == '&') || isNoPackage(str.c_str()))
                    continue;
            }
            kindDone[kind] = true;
            // The text position is an offset from the component, so it is turned by the
            // component's rotation and then added to its position. Attributes need board
            // coordinates because an INSERT does not move them.
            int32_t tx = getField(t, TextRec::x), ty = getField(t, TextRec::y);
            ArcRotate(&tx, &ty, rot);
            out += "  0\nATTRIB\n";
            GroupText(out, 8, DesignLayerName(getField(t, TextRec::layer)));
            GroupInt(out, 70, 0);
            out += " 72\n0\n";
            // For type 1 the value comes from the component's own name, not from the string in the
            // text record.
            GroupText(out, 1, kind == 1 ? nameOf(getField(c, CompRec::name)) : str);
            GroupText(out, 2, kind == 1 ? "COMP_NAME" : kind == 2 ? "SYM_NAME" : "PACK_NAME");
            GroupReal(out, 10, X(int32_t(int64_t(cx) + tx)));
            GroupReal(out, 20, Y(int32_t(int64_t(cy) + ty)));
            GroupReal(out, 30, 0);
            GroupReal(out, 40, textHeight(getField(t, TextRec::height)));
            // The sum can pass a full turn: 16200 + 10800 = 27000 wraps to 5400, written as 90
            // degrees.
            GroupReal(out, 50, ((getField(t, TextRec::rotation) + rot) % 21600) / 60.0);
            if (getField(t, TextRec::flags) & TextFlagMirrored)
                out += " 71\n2\n";
        }
        out += "  0\nSEQEND\n  8\n0\n";
    }

    // Writes one connection as a polyline for each stretch on one layer, followed by inserts for
    // its vias. The caller provides the buffer, which is overwritten by each call. With fewer than
    // two corners nothing is written, vias included.
    void connection(int32_t id, std::vector<uint8_t>& buf) {
        ConnGet(id, buf.data());
        const uint8_t* r = buf.data();
        const int32_t n = std::min<int32_t>(getField(r, ConnRec::cornerCount), ConnRec::maxCorners);
        if (n < 2)
            return;
        auto corner = [&](int32_t i) { return element(r, ConnRec::corners, i); };
        auto isCentre = [&](int32_t i) {
            return (getField(corner(i), ConnCorner::flags) & (ConnCornerClockwise | ConnCornerCounterClockwise)) != 0;
        };
        // Layer 0 is a valid value here, so -1 marks that no polyline is open yet.
        int32_t current = -1;
        std::string layer;
        int vertices = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = corner(i);
            // A corner's layer applies to the segment that starts there. The last corner starts
            // none and takes the layer of the corner before it, which keeps it in the polyline
            // that leads to it.
            const int32_t lev = i == n - 1 ? getField(corner(i - 1), ConnCorner::layer) : getField(k, ConnCorner::layer);
            const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            if (lev != current) {
                // The old polyline is led up to this corner before it is closed, and the new one
                // starts at the same point, so no gap appears. With A on layer 1, B on layer 2 and
                // C last, the result is A-B on layer 1 and B-C on layer 2.
                if (current >= 0) {
                    vertex(layer, X(x), Y(y));
                    seqend(layer);
                }
                const std::string name = DesignLayerName(lev);
                layer = mapped(run.layer, name);
                if (layer.empty())
                    FatalError("Layout Layer name '%s' was not defined in QELDXF.INI in the [LAYERS] section\n",
                               name.c_str());
                out += "  0\nPOLYLINE\n";
                GroupText(out, 8, layer);
                out += " 66\n1\n 70\n0\n";
                if (lev == 0)
                    out += " 40\n0.0\n 41\n0.0\n";
                else {
                    GroupReal(out, 40, L(getField(k, ConnCorner::width)));
                    GroupReal(out, 41, L(getField(k, ConnCorner::width)));
                }
                current = lev;
                vertices = 0;
            }
            double bulge = 0;
            // Arcs use the same start, centre, end triple as obstacles, but here either direction
            // flag marks the centre.
            if (i + 2 < n && isCentre(i + 1)) {
                const uint8_t* m = corner(i + 1);
                const uint8_t* e = corner(i + 2);
                bulge = ArcBulge(x, y, getField(e, ConnCorner::x), getField(e, ConnCorner::y), getField(m, ConnCorner::x),
                                 getField(m, ConnCorner::y),
                                 getField(m, ConnCorner::flags) & ConnCornerCounterClockwise);
                vertex(layer, X(x), Y(y), bulge);
                ++vertices;
                ++i;
                continue;
            }
            vertex(layer, X(x), Y(y));
            ++vertices;
        }
        // This happens when the connection ends in an arc whose centre corner has another layer
        // than its start: the end corner then opens a polyline of its own. Repeating the corner
        // gives that polyline a second vertex.
        if (vertices <= 1) {
            const uint8_t* k = corner(n - 1);
            vertex(layer, X(getField(k, ConnCorner::x)), Y(getField(k, ConnCorner::y)));
        }
        seqend(layer);
        // Vias need a second pass, since an INSERT must not stand between the vertices of a
        // polyline. Via 0 means none, and a number beyond the block table is skipped.
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t via = getField(corner(i), ConnCorner::via);
            if (via == 0 || size_t(via) >= run.padstackBlocks.size())
                continue;
            out += "  0\nINSERT\n  8\nPADSTACKS\n";
            GroupText(out, 2, run.padstackBlocks[via]);
            GroupReal(out, 10, X(getField(corner(i), ConnCorner::x)));
            GroupReal(out, 20, Y(getField(corner(i), ConnCorner::y)));
            GroupReal(out, 30, 0);
            GroupReal(out, 50, 0);
            GroupReal(out, 41, 1);
            GroupReal(out, 42, 1);
            GroupReal(out, 43, 1);
        }
    }

    void freeText(int32_t id) {
        uint8_t t[TextRec::size];
        TextGet(id, t);
        // Only texts without an owner are written here. Those belonging to components go out as
        // attributes of the inserts, and writing them again would double them.
        if (getField(t, TextRec::owner) != 0)
            return;
        out += "  0\nTEXT\n";
        GroupText(out, 8, DesignLayerName(getField(t, TextRec::layer)));
        out += " 72\n0\n";
        GroupReal(out, 10, X(getField(t, TextRec::x)));
        GroupReal(out, 20, Y(getField(t, TextRec::y)));
        GroupReal(out, 30, 0);
        GroupReal(out, 40, textHeight(getField(t, TextRec::height)));
        GroupReal(out, 50, getField(t, TextRec::rotation) / 60.0);
        if (getField(t, TextRec::flags) & TextFlagMirrored)
            out += " 71\n2\n";
        GroupText(out, 1, reinterpret_cast<const char*>(bytesAt(t, TextRec::text)));
    }

    void entities() {
        DbRec h{};
        DbGet(&h);
        out += "  0\nSECTION\n  2\nENTITIES\n";
        for (int32_t c = 1; c <= h.compCount; ++c)
            component(c);
        // One buffer serves all connections, and another all obstacles, so a record is valid only
        // until the next is fetched.
        std::vector<uint8_t> buf(ConnRec::bufferSize);
        for (int32_t c = 1; c <= h.connCount; ++c)
            connection(c, buf);
        for (int32_t t = 1; t <= h.textCount; ++t)
            freeText(t);
        std::vector<uint8_t> obs(ObsRec::bufferSize);
        for (int32_t o = 1; o <= h.obsCount; ++o) {
            ObsGet(o, obs.data());
            const int16_t owner = getField(obs.data(), ObsRec::owner);
            // Obstacles with a positive owner are not drawn here. A negative owner is negated, so
            // -5 becomes 5, and the record is fetched again through ObsGetAbs because obstacle()
            // is called for board coordinates. Zero is drawn as first read.
            if (owner > 0)
                continue;
            if (owner < 0)
                ObsGetAbs(o, -owner, obs.data());
            obstacle(obs.data(), false);
        }
        out += "  0\nENDSEC\n";
    }
};

} // namespace

// The bulge is the tangent of a quarter of the swept angle, negative for clockwise arcs.
// Directions are brought into 0 to 2 pi, and one is raised by a turn where needed to keep the
// sweep from going negative. From (1, 0) to (0, 1) around (0, 0), counterclockwise sweeps 90
// degrees and gives about 0.414; clockwise sweeps 270 and gives about -2.414. Equal start and end
// give zero, a straight segment, so full circles need the two-vertex form.
double ArcBulge(double sx, double sy, double ex, double ey, double mx, double my, bool ccw) {
    constexpr double twoPi = 2 * std::numbers::pi;
    auto direction = [&](double x, double y) {
        double a = std::atan2(y - my, x - mx);
        if (a < 0)
            a += twoPi;
        return a;
    };
    double a = direction(sx, sy), b = direction(ex, ey);
    if (ccw) {
        if (b < a)
            b += twoPi;
        return std::tan((b - a) / 4);
    }
    if (b > a)
        a += twoPi;
    return -std::tan((a - b) / 4);
}

// Returns a copy of the name, or an empty string when the layer has none; tables() relies on that
// to pass over unnamed layers.
std::string DesignLayerName(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return nameOf(getField(r, LevRec::name));
}

void ExportDxf(ExportRun& run) {
    DbRec h{};
    DbGet(&h);
    // tables() loops up to this count, so it has to be set first.
    run.layerCount = h.layerCount;
    // One extra slot lets record numbers, which start at 1, serve as indexes: three padstacks need
    // four slots. The maximum keeps a negative count from turning into a huge size.
    run.padstackBlocks.assign(size_t(std::max<int>(h.padstackCount, 0)) + 1, std::string());
    run.footprintBlocks.assign(size_t(std::max<int>(h.footprintCount, 0)) + 1, std::string());
    run.out.clear();
    Writer w{run, run.out, {}};
    // This comes before tables(), which declares the names in run.drillPlotLayers.
    if (run.options.projectionPlots)
        ClassifyDrillSpans(run);
    w.header();
    w.tables();
    if (run.options.projectionPlots)
        WriteProjectionEntities(run);
    else {
        // Blocks precede entities because the inserts refer to them by the names in the run's
        // block tables.
        WriteDxfBlocks(run);
        w.entities();
    }
    run.out += "  0\nEOF\n";
    std::unique_ptr<OutputFile> file = OutputFile::Create(run.options.outputPath);
    if (!file)
        FatalError("Unable to open DXF file '%s'\n", run.options.outputPath.c_str());
    // Lines end with carriage return and line feed.
    std::string text;
    // The extra quarter is only an estimate for the added carriage returns; the string still grows
    // if it falls short.
    text.reserve(run.out.size() + run.out.size() / 4);
    for (const char c : run.out) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    file->Write(text);
    file->Commit();
}

// Block obstacles share the writer's obstacle code.
void WriteBlockObstacle(ExportRun& run, const uint8_t* record) {
    // The empty projection layer selects the normal mapping by obstacle kind.
    Writer w{run, run.out, {}};
    w.obstacle(record, true);
}

bool WriteProjectionObstacle(ExportRun& run, const uint8_t* record, const std::string& layer) {
    Writer w{run, run.out, layer};
    w.obstacle(record, false);
    // The result does not report success: the record is drawn either way, and true means that it
    // was a board outline.
    return getField(record, ObsRec::obsKind) == ObsKindBoardOutline;
}

} // namespace dxfxchg
