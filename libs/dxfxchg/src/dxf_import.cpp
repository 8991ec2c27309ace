/*
 * Turns the entities of DXF files into records of a board design. ImportDxf loads the technology
 * file as a new design and fills it: mapEntity picks an entity's target from the mapping, and the
 * handlers either store a record at once or collect segments, which endOfPass chains into outlines
 * after each file. One ImportState holds the polyline being built, the segment groups and the
 * settings in force, so entities must be handled in file order. A fatal error unwinds to
 * ImportDxf, which drops the new design and reactivates the previous one.
 */
#include "dxf_import.h"

#include "dxf_entry.h"
#include "dxf_import_internal.h"
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "dxf_writer.h"

#include "boarddb/database.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/free_vias.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <strings.h>
#include <tuple>
#include <unordered_map>

namespace dxfxchg {

using namespace boarddb;

namespace {

namespace fs = std::filesystem;

// A scratch record buffer of BoardDb, given back when it goes out of scope, also when a fatal
// error unwinds through it, so that BoardDb's buffers are always released in order.
class UnionBuffer {
public:
    UnionBuffer() : p_(static_cast<uint8_t*>(MemAllocUnion())) {
        if (!p_)
            FatalError("Unable to allocate a new obstacle\n");
    }
    ~UnionBuffer() { MemFreeUnion(p_); }
    // A copy would give the same buffer back twice.
    UnionBuffer(const UnionBuffer&) = delete;
    UnionBuffer& operator=(const UnionBuffer&) = delete;
    uint8_t* data() const { return p_; }

private:
    uint8_t* p_;
};

// An arc takes three corners in a row: its start, its centre with a direction in flags, and its
// end. Code that walks or splits a corner list must keep these together.
struct Corner {
    int32_t x, y;
    int16_t flags;
};

struct Segment {
    // The centre matters only for arcs. The order of the fields counts: ChainSegments compares
    // segments by their first six integers, so width has to stay behind them.
    int32_t x0, y0, x1, y1, cx, cy, width;
    int16_t flags; // 0 line, 0x20 counter-clockwise arc, 0x10 clockwise arc
};

// Marks a segment as consumed or dropped in the working copy of ChainSegments. It shares the flags
// with the arc directions 0x10 and 0x20 and must not overlap them.
constexpr int16_t kUsed = 0x1000;

struct SegmentGroup {
    // Segments are joined only within one group, so these four values decide what can meet. The
    // width key is 0 for lines and arcs, and the real width for traces and open polylines; comp is
    // 0 when no component owns the group.
    int32_t kind, layer, widthKey, comp;
    uint16_t cls;
    int32_t defaultWidth = 0;
    std::unique_ptr<ChunkList> segments;
};

// An obstacle being built from a polyline, its corners in design coordinates until it is stored.
struct Build {
    std::vector<Corner> corners;
    MappedEntity mapped;
    int32_t kind = 0, layer = 0, width = 0, owner = 0;
    int16_t flags = 0;
};

// Lives as long as the process and is cleared by ResetImportState. The reader pointer is set only
// while importDxfFile is at work.
struct ImportState {
    MappingList mapping;
    // Filled by layerNameMapping for layers that the mapping file does not list but whose names
    // follow a known pattern.
    MappingEntry synthetic;
    std::vector<std::string> discarded;
    std::vector<SegmentGroup> groups;
    // Maps kind, layer, width key and component to a position in groups. Positions stay valid when
    // the vector grows, which pointers would not.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, size_t> groupIndex;
    std::optional<Build> build;
    bool polylineClosed = false;
    // The bulge read with one vertex shapes the piece that leads to the next vertex, so it is held
    // here between the two.
    double polylineWidth = 0, bulge = 0;
    int32_t groupNumber = 0;
    // A negative width means that none is set.
    double defaultTrack = -1, overrideTrack = -1;
    int32_t capture = 0;
    double captureSq = 0;
    DxfReader* reader = nullptr;
    int groupSequence = 0;
    // List mode: the target of every entity of the file being read.
    std::optional<MappingEntry> listTarget;
    uint16_t listClass = 0;
    std::unique_ptr<TempFile> debugListing;
};
ImportState& state() {
    static ImportState s;
    return s;
}
bool g_warned3dFace = false, g_warnedShape = false;

// Read afresh on each call, since creating or deleting records changes the counts in the header.
DbRec headerNow() {
    DbRec h{};
    DbGet(&h);
    return h;
}

const char* obstacleKindName(int32_t kind) {
    static const char* const names[] = {"Outline", "Keepout", "Obstacle", "Novia obstacle", "Board outline",
                                        "Route Keepout", "Polygon", "Component detail", "Component keepin",
                                        "Component keepout", "Component placement outline",
                                        "Component insertion outline", "Placement matrix", "Group keepin",
                                        "Group keepout", "Height keepin", "Height keepout", "Hole outline",
                                        "Copper outline"};
    return kind >= 0 && kind <= 18 ? names[kind] : "Polygon";
}

// Kind and layer of an obstacle made from a polyline or chained segments.
std::pair<int32_t, int32_t> polylineTarget(const MappedEntity& m) {
    switch (m.subtype) {
    // The board outline belongs to no single layer, so the mapped layer is ignored.
    case 1: return {ObsKindBoardOutline, 0};
    case 4: case 5: case 6: return {ObsKindHeightKeepout, m.layer};
    case 7: case 8: case 9: return {ObsKindHeightKeepout2, m.layer};
    case 12: return {ObsKindCopperPour, m.layer};
    case 13: return {ObsKindCopperVoid, m.layer};
    case 14: return {ObsKindCopper, m.layer};
    case 15: return {ObsKindHeightKeepin, m.layer};
    case 16: return {ObsKindHeightKeepout, m.layer};
    case 17: return {ObsKindHeightKeepin2, m.layer};
    case 18: return {ObsKindTraceKeepout, m.layer};
    case 19: return {ObsKindViaKeepout, m.layer};
    case 20: return {ObsKindTraceViaKeepout, m.layer};
    case 29: case 30: case 31: return {ObsKindGroupKeepin, m.layer};
    // A subtype without an entry, 0 among them, becomes free tracks.
    default: return {ObsKindFreeTrace, m.layer};
    }
}

// The shorter table of circles and filled quadrilaterals.
std::pair<int32_t, int32_t> shapeTarget(const MappedEntity& m, bool quad) {
    switch (m.subtype) {
    case 1: return {ObsKindBoardOutline, 0};
    case 4: case 5: case 6: return {ObsKindHeightKeepout, m.layer};
    case 7: case 8: return {ObsKindHeightKeepout2, m.layer};
    case 29: case 30: case 31: return {ObsKindGroupKeepin, m.layer};
    // Copper needs a filled area: a quadrilateral becomes copper, while a circle of the same
    // subtype falls through to free tracks.
    case 14:
        if (quad)
            return {ObsKindCopper, m.layer};
        [[fallthrough]];
    default: return {ObsKindFreeTrace, m.layer};
    }
}

// An override width wins over a default width, and both win over the caller's value. Zero counts
// as set here.
int32_t defaultWidth(int32_t thousandths) {
    const ImportState& s = state();
    if (s.overrideTrack >= 0)
        return DxfToBaseLength(s.overrideTrack);
    if (s.defaultTrack >= 0)
        return DxfToBaseLength(s.defaultTrack);
    return ThousandthsToBase(thousandths);
}

int32_t obstacleWidth(const MappedEntity& m, double polylineWidth) {
    const ImportState& s = state();
    // For these subtypes the width field carries the group number.
    if (m.subtype >= 29 && m.subtype <= 31)
        return s.groupNumber ? s.groupNumber : defaultWidth(1);
    if (s.overrideTrack >= 0)
        return DxfToBaseLength(s.overrideTrack);
    if (polylineWidth > 0)
        return DxfToBaseLength(polylineWidth);
    // Unlike in defaultWidth, a default of exactly 0 does not decide here, so a group number can
    // still take its place.
    if (s.defaultTrack > 0)
        return DxfToBaseLength(s.defaultTrack);
    if (s.groupNumber)
        return s.groupNumber;
    return defaultWidth(10);
}

// Writes one obstacle record into the design, its corners already relative to its owner.
void storeLocalObstacle(int32_t kind, int32_t layer, int32_t width, int32_t owner, int16_t flags,
                        const std::vector<Corner>& corners) {
    if (corners.empty())
        return;
    // Checked before ObsCreate, so that a full design ends the run with no half-made record in it.
    CheckRoom(headerNow().obsCount, 32000 - 1, "obstacles");
    UnionBuffer buf;
    const int32_t id = ObsCreate();
    DbDefault(DbKind::Obs, buf.data(), id);
    uint8_t* r = buf.data();
    setField(r, ObsRec::obsKind, uint8_t(kind));
    setField(r, ObsRec::layer, uint8_t(layer < 0 ? 0 : layer));
    setField(r, ObsRec::width, width);
    setField(r, ObsRec::net, ObsRec::noNet);
    // A component is stored as its negated number, and 0 stands for the board itself.
    setField(r, ObsRec::owner, int16_t(owner ? -owner : 0));
    setField(r, ObsRec::flags, flags);
    setField(r, ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r, ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, corners[i].x);
        setField(c, ObsCorner::y, corners[i].y);
        setField(c, ObsCorner::flags, corners[i].flags);
    }
    ObsPut(id, r);
}

// Writes one obstacle whose corners are design coordinates: a component's obstacle holds them
// relative to the component, turned back by its rotation.
void storeObstacle(int32_t kind, int32_t layer, int32_t width, int32_t owner, int16_t flags,
                   const std::vector<Corner>& corners) {
    if (!owner) {
        storeLocalObstacle(kind, layer, width, owner, flags, corners);
        return;
    }
    const ComponentFrame frame = FrameOf(owner);
    // Works on a copy, as the caller's corners stay in design coordinates. Arc centres are corners
    // too and are converted with the rest, while the direction flags stay as they are.
    std::vector<Corner> local(corners);
    for (Corner& k : local) {
        const auto p = frame.Local(k.x, k.y);
        k.x = p[0];
        k.y = p[1];
    }
    storeLocalObstacle(kind, layer, width, owner, flags, local);
}

double dxfX(const Build&, int32_t x) {
    return BaseToDxfX(x);
}
double dxfY(const Build&, int32_t y) {
    return BaseToDxfY(y);
}

bool requiresClosed(const Build& b) {
    // Bit 8 of the mapping kind marks closed shapes: 14 & 8 is 8, so an outline must close, while
    // 2 & 8 is 0 and a free track may stay open.
    return (b.mapped.cls & 8) != 0;
}

void finishBuild() {
    ImportState& s = state();
    // With nothing being built this does nothing, so it can be called before each polyline and at
    // the end of a pass.
    if (!s.build)
        return;
    Build& b = *s.build;
    if (!b.corners.empty() && requiresClosed(b)) {
        const Corner first = b.corners.front(), last = b.corners.back();
        if (first.x != last.x || first.y != last.y) {
            const double dx = double(first.x) - last.x, dy = double(first.y) - last.y;
            // Compares squares and so needs no root. With a capture range of 100, a gap of 60 by
            // 80 gives 3600 + 6400 = 10000 and is closed; 60 by 81 gives 10161 and is not.
            if (dx * dx + dy * dy <= s.captureSq)
                b.corners.push_back({first.x, first.y, 0});
            else {
                LogWarning("%s was not closed between (%f, %f)\nand (%f, %f) so it was converted to Free Tracks.\n",
                           obstacleKindName(b.kind), dxfX(b, first.x), dxfY(b, first.y), dxfX(b, last.x),
                           dxfY(b, last.y));
                b.kind = ObsKindFreeTrace;
            }
        }
    }
    storeObstacle(b.kind, b.layer, b.width, b.owner, b.flags, b.corners);
    s.build.reset();
}

// Keeps an obstacle within its 1000 corners: a full one is stored and the outline goes on in a
// new obstacle from its last corner.
void makeRoom(size_t n) {
    ImportState& s = state();
    Build& b = *s.build;
    // Callers ask for room before they add an arc's centre and end, so a split cannot part the
    // two. With a limit of 1000 and n = 2, at most 997 corners are left in place.
    if (b.corners.size() + n < size_t(ObsRec::maxCorners))
        return;
    if (requiresClosed(b)) {
        LogWarning("%s could not be closed between (%f, %f)\nand (%f, %f) so it was converted to Free "
                   "Tracks.\n(There were more than %d vertices.)\n",
                   obstacleKindName(b.kind), dxfX(b, b.corners.front().x), dxfY(b, b.corners.front().y),
                   dxfX(b, b.corners.back().x), dxfY(b, b.corners.back().y), ObsRec::maxCorners);
        b.kind = ObsKindFreeTrace;
        // The pieces can no longer form one closed shape. Clearing the bit stops finishBuild from
        // testing the rest for closure and warning again.
        b.mapped.cls = uint16_t(b.mapped.cls & ~8);
    }
    const Corner last = b.corners.back();
    storeObstacle(b.kind, b.layer, b.width, b.owner, b.flags, b.corners);
    b.corners.assign(1, {last.x, last.y, 0});
    // The arc flag describes the corners of one record, and the new piece has a single plain
    // corner so far.
    b.flags = 0;
}

Build startBuild(const MappedEntity& m, double polylineWidth) {
    // Comes before currentComponent() is read, because the owner must be the component that this
    // mapping entry belongs to.
    AttachComponent(m.entry);
    const CurrentComponent& c = currentComponent();
    Build b;
    b.mapped = m;
    std::tie(b.kind, b.layer) = polylineTarget(m);
    b.width = obstacleWidth(m, polylineWidth);
    b.owner = c.id;
    return b;
}

// Finds a target from the layer's name alone, or returns null when the name fits no pattern. The
// result points to the one shared synthetic entry, so it holds only until the next call.
const MappingEntry* layerNameMapping(const std::string& name, const DxfEntity& e) {
    static const struct {
        const char* prefix;
        uint16_t kind;
        int32_t subtype;
    } prefixes[] = {{"Board_Outline", 14, 1},   {"Free_Track_", 2, 0},        {"Copper_Pour_", 14, 12},
                    {"Anti_Copper_", 14, 13},   {"Text", 1, 0},               {"Height_Keep_In_", 14, 17},
                    {"Height_Keep_Out_", 14, 9}, {"Group_Keep_Out_", 14, 16}, {"Group_Keep_In_", 14, 15},
                    {"Route_Keep_Out_", 14, 18}, {"No_Via_", 14, 19},         {"Route_Via_Keep_Out_", 14, 20},
                    {"Copper_Area_", 14, 14}};
    static const char* const layers[] = {"CONN",    "TOP",     "BOTTOM",  "INNER1",  "INNER2", "INNER3", "INNER4",
                                         "INNER5",  "INNER6",  "INNER7",  "INNER8",  "INNER9", "INNER10", "INNER12",
                                         "INNER13", "INNER14", "ASYTOP",  "ASYBOT",  "DRLDWG", "FABDWG", "NOTES",
                                         "SPTOP",   "SPBOT",   "SMTOP",   "SMBOT",   "SSTOP",  "SSBOT"};
    int prefix = -1;
    const char* layerName = "CONN";
    const size_t us = name.rfind('_');
    if (us != std::string::npos) {
        if (name == "Board_Outline")
            prefix = 0;
        else {
            // Splits at the last underscore: "Copper_Area_BOT" gives the head "Copper_Area_" and
            // the rest "BOT". Both may be shortened and are compared without regard to case, so
            // "BOT" finds "BOTTOM". The first fitting table entry wins, which makes the order of
            // both tables matter.
            const std::string head = name.substr(0, us + 1);
            const std::string rest = name.substr(us + 1);
            for (int i = 0; i < 13 && prefix < 0; ++i)
                if (strncasecmp(prefixes[i].prefix, head.c_str(), head.size()) == 0 &&
                    std::strlen(prefixes[i].prefix) >= head.size())
                    prefix = i;
            if (prefix < 0)
                return nullptr;
            if (!rest.empty()) {
                layerName = nullptr;
                for (const char* l : layers)
                    if (!layerName && strncasecmp(l, rest.c_str(), rest.size()) == 0 && std::strlen(l) >= rest.size())
                        layerName = l;
                if (!layerName)
                    return nullptr;
            }
        }
    } else if (name == "Text") {
        prefix = 4;
        layerName = "NOTES";
    } else if (name.size() >= 2 && name[0] == '(' && static_cast<unsigned char>(name[1]) == 0xAE) {
        prefix = 0;
    } else
        return nullptr;
    // A plain line on a copper layer is not accepted here; mapEntity then goes on to the entry for
    // unmapped layers.
    if (e.type == EntLine && (prefixes[prefix].subtype >= 12 && prefixes[prefix].subtype <= 14))
        return nullptr;
    ImportState& s = state();
    // CONN stands for layer 0 without a lookup. Another known name that the design lacks goes to
    // ASYTOP, or to layer 0 if that is missing too.
    int32_t layer = std::strcmp(layerName, "CONN") == 0 ? 0 : LevFind(layerName);
    if (layer <= 0 && std::strcmp(layerName, "CONN") != 0)
        layer = std::max<int32_t>(LevFind("ASYTOP"), 0);
    s.synthetic.layer = layer;
    s.synthetic.kind = prefixes[prefix].kind;
    s.synthetic.subtype = prefixes[prefix].subtype;
    s.synthetic.dxfLayer = name;
    return &s.synthetic;
}

// The result is a bit mask to test against a mapping entry's kind: 1 text, 2 line work, 4 circles.
// An insert gets 7 and so matches an entry with any of these bits; 0 matches none.
uint16_t categoryOf(DxfEntityType t) {
    switch (t) {
    case EntLine: case EntArc: case EntPolyline: case EntVertex: case EntSeqend: case EntSolid: case EntTrace:
    case EntShape:
        return 2;
    case EntCircle: return 4;
    case EntText: case EntAttdef: case EntAttrib: return 1;
    case EntInsert: return 7;
    default: return 0;
    }
}

// Besides choosing the target, this puts the chosen entry's widths, units and capture range in
// force. It must therefore run before the entity's coordinates are converted. An empty result
// means that the entity is to be skipped.
std::optional<MappedEntity> mapEntity(const DxfEntity& e) {
    ImportState& s = state();
    const uint16_t category = categoryOf(e.type);
    // A list file has already fixed the target, so layer names are not looked at; only the
    // entity's category has to fit.
    if (s.listTarget) {
        if (!(s.listTarget->kind & category) || s.listTarget->layer < 0)
            return std::nullopt;
        return MappedEntity{s.listTarget->subtype, s.listClass, s.listTarget->layer,
                            &*s.listTarget};
    }
    const MappingEntry* head = FindMappingByDxfLayer(&s.mapping, e.layer);
    // The mapping file comes first, then the name pattern, then the entry for unmapped layers.
    if (!head)
        head = layerNameMapping(e.layer, e);
    if (!head)
        head = FindMappingByDxfLayer(&s.mapping, "UNMAPPED_AUTOCAD_LAYERS");
    if (!head) {
        // Each discarded layer is reported once. Names are compared by their first 63 characters,
        // so longer ones that differ only later share one warning.
        const std::string key = e.layer.substr(0, 63);
        for (const std::string& d : s.discarded)
            if (d == key)
                return std::nullopt;
        s.discarded.push_back(key);
        LogWarning("Entities on AutoCAD layer '%s'\nwere discarded because the layer was not defined in QELDXF.INI",
                   e.layer.c_str());
        return std::nullopt;
    }
    // A negative layer in the mapping drops the entity without a message.
    if (head->layer < 0)
        return std::nullopt;
    const MappingEntry* chosen = nullptr;
    // Follows the entries linked to the same DXF layer. Kind 7 fits everything, so the first walk
    // passes over it: for a line, a later entry of kind 2 is chosen before an earlier one of kind
    // 7. The second walk accepts kind 7.
    auto walk = [&](bool skipSeven) {
        for (const MappingEntry* m = head; m && !chosen;
             m = m->next >= 0 ? &s.mapping.entries[size_t(m->next)] : nullptr)
            if ((m->kind & category) && (!skipSeven || m->kind != 7))
                chosen = m;
    };
    if (head == &s.synthetic)
        chosen = (head->kind & category) ? head : nullptr;
    else {
        walk(true);
        if (!chosen)
            walk(false);
    }
    if (!chosen)
        return std::nullopt;
    MappedEntity m;
    m.subtype = chosen->subtype;
    m.cls = chosen->kind;
    // Taken from the head of the chain, whose layer was checked above, and not from the chosen
    // entry.
    m.layer = head->layer;
    m.entry = chosen;
    // The entry's settings stay in force for the entities after it.
    if (head != &s.synthetic) {
        // The group number is replaced each time, even by 0, while the settings below change only
        // where the entry gives a value: widths and range are unset when negative, divisor and
        // offsets when 0.
        s.groupNumber = chosen->group > 0 ? chosen->group : 0;
        const MappingSettings& st = chosen->settings;
        if (st[DefaultTrackWidth] >= 0)
            s.defaultTrack = st[DefaultTrackWidth];
        if (st[OverrideTrackWidth] >= 0)
            s.overrideTrack = st[OverrideTrackWidth];
        if (st[UnitsDivisor] != 0)
            units().divisor = st[UnitsDivisor];
        if (st[XOffset] != 0)
            units().offX = st[XOffset];
        if (st[YOffset] != 0)
            units().offY = st[YOffset];
        if (st[CaptureRange] >= 0) {
            // Held in design units, so it is converted after the divisor above has been updated.
            // The square is kept beside it for distance tests, and the two must change together.
            s.capture = DxfToBaseLength(st[CaptureRange]);
            s.captureSq = double(s.capture) * s.capture;
        }
    }
    return m;
}

// Finds or creates the group for this target, width and component. The reference lasts only until
// another group is added, because the vector may then move.
SegmentGroup& groupFor(const MappedEntity& m, int32_t widthKey) {
    ImportState& s = state();
    AttachComponent(m.entry);
    const CurrentComponent& c = currentComponent();
    const auto [kind, layer] = polylineTarget(m);
    const auto key = std::make_tuple(kind, layer, widthKey, c.id);
    if (auto it = s.groupIndex.find(key); it != s.groupIndex.end())
        return s.groups[it->second];
    SegmentGroup g{kind, layer, widthKey, c.id, m.cls, 0,
                   std::make_unique<ChunkList>("ObsList" + std::to_string(++s.groupSequence))};
    s.groups.push_back(std::move(g));
    s.groupIndex[key] = s.groups.size() - 1;
    return s.groups.back();
}

void putSegment(SegmentGroup& g, const Segment& seg) {
    // A record takes 30 bytes: seven integers in bytes 0 to 27 and the flags at 28. getSegment
    // reads the same layout, so both have to change together.
    uint8_t* p = g.segments->Append();
    const int32_t v[7] = {seg.x0, seg.y0, seg.x1, seg.y1, seg.cx, seg.cy, seg.width};
    std::memcpy(p, v, sizeof v);
    std::memcpy(p + 28, &seg.flags, 2);
}

Segment getSegment(const uint8_t* p) {
    int32_t v[7];
    std::memcpy(v, p, sizeof v);
    Segment s{v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0};
    std::memcpy(&s.flags, p + 28, 2);
    return s;
}

// A point on an axis belongs to the quarter that begins there counter-clockwise: 0 degrees is in
// quarter 1, 90 in 2, 180 in 3 and 270 in 4. quarterArcs relies on this to step from one boundary
// to the next.
int quadrantOf(double px, double py, double cx, double cy) {
    if (px > cx)
        return py >= cy ? 1 : 4;
    if (px < cx)
        return py > cy ? 2 : 3;
    return py > cy ? 2 : 4;
}

// An arc as quarter arcs, counter-clockwise from s to e about c.
void quarterArcs(SegmentGroup& g, double sx, double sy, double cx, double cy, double ex, double ey, double r,
                 double width) {
    // Without a given radius, the mean distance of the two ends from the centre is used.
    if (r == 0)
        r = (std::hypot(sx - cx, sy - cy) + std::hypot(ex - cx, ey - cy)) / 2;
    int q, qe;
    // Equal ends mean a full circle. It is restarted at 0 degrees and runs from quarter 1 to
    // quarter 4, which gives four pieces.
    if (sx == ex && sy == ey) {
        sx = ex = cx + r;
        sy = ey = cy;
        q = 1;
        qe = 4;
    } else {
        q = quadrantOf(sx, sy, cx, cy);
        qe = quadrantOf(ex, ey, cx, cy);
    }
    const int32_t w = DxfToBaseLength(width);
    const int32_t bcx = DxfToBaseX(cx), bcy = DxfToBaseY(cy);
    // An end on a quarter's boundary leaves a piece of no length, which would read as a whole circle.
    auto emit = [&](double ax, double ay, double bx, double by) {
        const int32_t x0 = DxfToBaseX(ax), y0 = DxfToBaseY(ay), x1 = DxfToBaseX(bx), y1 = DxfToBaseY(by);
        if (x0 != x1 || y0 != y1)
            putSegment(g, {x0, y0, x1, y1, bcx, bcy, w, 0x20});
    };
    // Each turn emits the piece up to the next axis. An arc from 30 to 200 degrees runs from
    // quarter 1 to 3: pieces 30 to 90 and 90 to 180 come from the loop, 180 to 200 from the call
    // after it. The guard bounds the loop.
    for (int guard = 0; q != qe && guard < 4; ++guard) {
        double nx = cx, ny = cy;
        switch (q) {
        case 1: ny = cy + r; break;
        case 2: nx = cx - r; break;
        case 3: ny = cy - r; break;
        default: nx = cx + r; break;
        }
        emit(sx, sy, nx, ny);
        sx = nx;
        sy = ny;
        q = q % 4 + 1;
    }
    emit(sx, sy, ex, ey);
}

// The point of a circle at an angle in degrees; angles near an axis land on it exactly.
void pointOnCircle(double cx, double cy, double r, double degrees, double& x, double& y) {
    const double rem = std::fmod(degrees, 90.0);
    if (std::fabs(rem) < 1) {
        // Adding one degree before the division places values just below an axis in the right
        // quarter: -0.5 gives 0.5 / 90, quarter 0. For -90.5 the floor is -1, which becomes 3, the
        // point straight below the centre.
        int quadrant = int(std::floor((degrees + 1) / 90)) % 4;
        if (quadrant < 0)
            quadrant += 4;
        const double ax[4] = {1, 0, -1, 0}, ay[4] = {0, 1, 0, -1};
        x = cx + r * ax[quadrant];
        y = cy + r * ay[quadrant];
        return;
    }
    x = cx + r * std::cos(degrees * std::numbers::pi / 180);
    y = cy + r * std::sin(degrees * std::numbers::pi / 180);
}

int32_t bulgeCentre(double x0, double y0, double x1, double y1, double b, bool wantY) {
    // The centre lies on the perpendicular through the chord's middle, k chord lengths away. For a
    // half circle b is 1 and k is 0, so it is the middle itself; for a quarter, b is about 0.4142
    // and k 0.5, so the chord from (0,0) to (100,0) has its centre at (50,50). b must not be 0,
    // which the callers test.
    const double k = (1 - b * b) / (4 * b);
    const double v = wantY ? (y0 + y1) / 2 + k * (x1 - x0) : (x0 + x1) / 2 - k * (y1 - y0);
    const double r = RoundHalfAway(v);
    // A very small bulge puts the centre extremely far away. The range is tested while the value
    // is still a double, since converting one that does not fit an int32_t is undefined.
    if (!std::isfinite(r) || std::fabs(r) > 2147483646.0)
        FatalError("An arc of the DXF file has its centre outside the design's range\n");
    return int32_t(r);
}

void storeCircle(const MappedEntity& m, const DxfEntity& e, double scaleY) {
    ImportState& s = state();
    AttachComponent(m.entry);
    const CurrentComponent& c = currentComponent();
    const auto [kind, layer] = shapeTarget(m, false);
    const double r = e.r(40) * scaleY;
    // The centre is made relative to the component here, so the record goes straight to
    // storeLocalObstacle and is not converted again.
    const auto [cx, cy] = c.frame().Local(DxfToBaseX(e.r(10)), DxfToBaseY(e.r(20)));
    const int32_t rr = DxfToBaseLength(r);
    const int32_t width = s.groupNumber ? s.groupNumber : defaultWidth(10);
    // The sum is formed in 64 bits because it could overflow in 32. The circle is stored as its
    // rightmost point, its centre and that point again, so no other sum is needed.
    if (int64_t(cx) + rr > INT32_MAX)
        FatalError("A circle of the DXF file lies outside the design's range\n");
    storeLocalObstacle(kind, layer, width, c.id, ObsFlagCircle,
                       {{cx + rr, cy, 0}, {cx, cy, ObsCornerClockwise}, {cx + rr, cy, 0}});
}

void storeQuad(const MappedEntity& m, const DxfEntity& e) {
    ImportState& s = state();
    AttachComponent(m.entry);
    const CurrentComponent& c = currentComponent();
    const auto [kind, layer] = shapeTarget(m, true);
    std::vector<Corner> corners;
    // DXF stores the third and fourth corners of a solid crosswise; this order walks around the
    // edge and avoids a bow-tie shape.
    for (const int k : {0, 1, 3, 2}) {
        const Corner p{DxfToBaseX(e.r(10 + k)), DxfToBaseY(e.r(20 + k)), 0};
        // A triangle repeats its third corner as the fourth, and the repeat is left out.
        if (corners.empty() || corners.back().x != p.x || corners.back().y != p.y)
            corners.push_back(p);
    }
    corners.push_back(corners.front());
    storeObstacle(kind, layer, s.groupNumber ? s.groupNumber : defaultWidth(10), c.id, 0, corners);
}

void importText(const MappedEntity& m, const DxfEntity& e) {
    AttachComponent(m.entry);
    const CurrentComponent& c = currentComponent();
    CheckRoom(headerNow().textCount, 32000, "texts");
    const DxfInsertTransform& t = state().reader->transform();
    const DbRec h = headerNow();
    std::string str = e.text[1].substr(0, size_t(TextRec::maxLength));
    // A component's texts keep their direction on the board: the layout adds the component's turn.
    const double rotation = std::fmod(e.r(50) - (c.id ? c.rotation / 60.0 : 0), 360.0);
    const auto [x, y] = c.frame().Local(DxfToBaseX(e.r(10)), DxfToBaseY(e.r(20)));
    // The character width is a percentage of the insert's x scale to its y scale: scales of 2 and
    // 1 give 200. A y scale of 0 falls back to 100.
    const double aspect = t.sy != 0 ? std::fabs(t.sx / t.sy) * 100 : 100;
    // The height factor is a percentage by which the size is divided: at 75, a DXF height of 3
    // becomes 4 before conversion.
    const int32_t height = DxfToBaseLength(e.r(40) * std::fabs(t.sy) * 100 / settings().textHeightFactor);
    UnionBuffer buf;
    const int32_t id = TextCreate();
    DbDefault(DbKind::Text, buf.data(), id);
    uint8_t* r = buf.data();
    setField(r, TextRec::name, int32_t(NameCreate(str.c_str())));
    std::memset(bytesAt(r, TextRec::text), 0, TextRec::text.size);
    std::memcpy(bytesAt(r, TextRec::text), str.data(), str.size());
    // Angles are stored in sixtieths of a degree, and 21600 is a full turn. A rotation of -90 is
    // first raised to 270 and gives 16200.
    setField(r, TextRec::rotation, int16_t(int32_t(std::trunc((rotation < 0 ? rotation + 360 : rotation) * 60)) % 21600));
    setField(r, TextRec::owner, int16_t(c.id ? -c.id : 0));
    setField(r, TextRec::charWidth, int16_t(std::clamp(aspect, 1.0, 1000.0)));
    setField(r, TextRec::layer, uint8_t(m.layer));
    setField(r, TextRec::x, x);
    setField(r, TextRec::y, y);
    setField(r, TextRec::strokeWidth, h.resolution == 60 ? 300 : int32_t(RoundHalfAway(0.005 / units().u)));
    setField(r, TextRec::height, height);
    // Bit 2 of group 71 is DXF's mark for text written backwards.
    if (e.integer[71] & 2)
        setField(r, TextRec::flags, uint8_t(getField(r, TextRec::flags) | TextFlagMirrored));
    TextPut(id, r);
}

// Adds one vertex to the polyline. The first vertex with a mapping starts the build and fixes its
// kind, layer and width; vertices without one are skipped.
void handleVertex(const DxfEntity& e) {
    ImportState& s = state();
    const std::optional<MappedEntity> m = mapEntity(e);
    if (!m)
        return;
    if (!s.build)
        s.build = startBuild(*m, s.polylineWidth);
    makeRoom(2);
    Build& b = *s.build;
    const Corner p{DxfToBaseX(e.r(10)), DxfToBaseY(e.r(20)), 0};
    // The bulge still held belongs to the vertex before this one. Its arc centre goes between the
    // two points, with a positive bulge turning counter-clockwise.
    if (s.bulge != 0 && !b.corners.empty()) {
        const Corner& prev = b.corners.back();
        // prev refers into the vector that is about to grow, but the centre is fully computed
        // before push_back can move the corners.
        b.corners.push_back({bulgeCentre(prev.x, prev.y, p.x, p.y, s.bulge, false),
                             bulgeCentre(prev.x, prev.y, p.x, p.y, s.bulge, true),
                             int16_t(s.bulge > 0 ? ObsCornerCounterClockwise : ObsCornerClockwise)});
        b.flags |= ObsFlagArcs;
    }
    b.corners.push_back(p);
    // Kept for the piece to the next vertex, or for the closing piece that handleSeqend adds.
    s.bulge = e.r(42);
}

void handleSeqend(const DxfEntity& e) {
    ImportState& s = state();
    if (!s.build || s.build->corners.empty()) {
        s.build.reset();
        s.bulge = 0;
        return;
    }
    Build& b = *s.build;
    if (s.polylineClosed) {
        makeRoom(2);
        const Corner first = b.corners.front(), last = b.corners.back();
        // The last vertex's bulge shapes the piece back to the first one.
        if (s.bulge != 0) {
            b.corners.push_back({bulgeCentre(last.x, last.y, first.x, first.y, s.bulge, false),
                                 bulgeCentre(last.x, last.y, first.x, first.y, s.bulge, true),
                                 int16_t(s.bulge > 0 ? ObsCornerCounterClockwise : ObsCornerClockwise)});
            b.flags |= ObsFlagArcs;
        }
        b.corners.push_back({first.x, first.y, 0});
        finishBuild();
    } else {
        // An open polyline joins the segments of its mapping, to be chained with them.
        mapEntity(e);
        // The group follows the mapping that started the polyline, not the one of the end marker.
        const MappedEntity m = b.mapped;
        SegmentGroup& g = groupFor(m, b.width);
        g.defaultWidth = b.width;
        for (size_t i = 0; i + 1 < b.corners.size(); ++i) {
            const Corner& a = b.corners[i];
            // A corner with an arc flag is a centre, so it and its two neighbours form one
            // segment. The corners P0, C, P1, P2 give an arc from P0 to P1 about C and a line from
            // P1 to P2.
            if (i + 2 < b.corners.size() && (b.corners[i + 1].flags & ObsCornerArc)) {
                const Corner& mc = b.corners[i + 1];
                const Corner& z = b.corners[i + 2];
                putSegment(g, {a.x, a.y, z.x, z.y, mc.x, mc.y, b.width, mc.flags});
                ++i;
            } else {
                const Corner& z = b.corners[i + 1];
                putSegment(g, {a.x, a.y, z.x, z.y, 0, 0, b.width, 0});
            }
        }
        // The polyline is not stored here: its segments now sit in the group and are written when
        // the pass ends.
        s.build.reset();
    }
    s.bulge = 0;
}

// Declared ahead because handleInsert and ImportEntity call each other for nested blocks.
void ImportEntity(DxfEntity& e);

// The via padstack a "viastack_" block names: the padstack of that name, else the via padstack
// whose block name (as the export makes it) is that name, without a clash suffix.
int32_t viaPadstackOf(const std::string& blockName) {
    // Expects a name that begins with "viastack_", which handleInsert has checked.
    const std::string name = blockName.substr(std::strlen("viastack_"));
    const DbRec h = headerNow();
    // Via padstacks hold the numbers from 1 to viaPadstackCount, so a match above that is another
    // kind of padstack and is not accepted.
    if (const int32_t n = ThruFind(name.c_str()); n > 0 && n <= h.viaPadstackCount)
        return n;
    for (int32_t n = 1; n <= h.viaPadstackCount; ++n) {
        uint8_t t[ThruRec::size];
        ThruGet(n, t);
        const char* own = getField(t, ThruRec::name) > 0 ? NameStr(NameId(getField(t, ThruRec::name))) : nullptr;
        if (!own)
            continue;
        const std::string block = SanitizeBlockName(std::string("viastack_") + own);
        // Ignores case and accepts an underscore with digits after the block name: "viastack_V1_2"
        // still finds the padstack whose block is "viastack_V1".
        if (strcasecmp(block.c_str(), blockName.c_str()) == 0 ||
            (blockName.size() > block.size() && strncasecmp(block.c_str(), blockName.c_str(), block.size()) == 0 &&
             blockName[block.size()] == '_' &&
             blockName.find_first_not_of("0123456789", block.size() + 1) == std::string::npos))
            return n;
    }
    return 0;
}

// A "viastack_" block placed in the drawing is a free via of its padstack at the insertion point.
void placeVia(const DxfEntity& e, const std::string& blockName) {
    // Zero means that no padstack fits. The via is then skipped with a warning and the import goes
    // on.
    const int32_t padstack = viaPadstackOf(blockName);
    if (padstack == 0) {
        LogWarning("The via padstack of '%s' is not in the technology file; the via is left out.\n", blockName.c_str());
        return;
    }
    CheckRoom(headerNow().compCount, 32000, "components");
    FrViaSetupDatabase();
    std::vector<uint8_t> c(CompRec::size);
    const int32_t id = FrViaCreate();
    DbDefault(DbKind::Comp, c.data(), id);
    setField(c.data(), CompRec::footprint, int16_t(FrViaGetFootprint(padstack)));
    setField(c.data(), CompRec::kindFlags, uint16_t(CompKindFreeVia));
    setField(c.data(), CompRec::x, DxfToBaseX(e.r(10)));
    setField(c.data(), CompRec::y, DxfToBaseY(e.r(20)));
    FrViaPut(id, c.data());
}

// Sorts inserts by the prefix of the block name. Padstack and footprint blocks are ignored, a via
// block becomes a free via, and a component block is only checked for its definition; other blocks
// are expanded in place.
void handleInsert(DxfEntity& e) {
    const std::string& name = e.text[2];
    ImportState& s = state();
    auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    if (starts("padstack_") || starts("footprint_"))
        return;
    const DxfBlock* block = s.reader->FindBlock(name);
    if (starts("viastack_") || starts("component_")) {
        if (!block)
            LogWarning(starts("viastack_") ? "The definition of viastack '%s' has been lost.\n"
                                           : "The definition of component '%s' has been lost.\n",
                       name.c_str());
        else if (starts("viastack_"))
            placeVia(e, name);
        return;
    }
    if (!block) {
        LogWarning("The definition of block '%s' has been lost.\n", name.c_str());
        return;
    }
    // The inner entities come back through ImportEntity, so an insert inside a block is expanded
    // in the same way.
    s.reader->ExpandInsert(*block, e, [](DxfEntity& inner) { ImportEntity(inner); });
}

void ImportEntity(DxfEntity& e) {
    ImportState& s = state();
    const DxfInsertTransform& t = s.reader->transform();
    switch (e.type) {
    case EntLine:
        // mapEntity runs in the condition, before the coordinates are converted, because it may
        // change the units. A width of 0 leaves the choice to ChainSegments.
        if (const auto m = mapEntity(e))
            putSegment(groupFor(*m, 0), {DxfToBaseX(e.r(10)), DxfToBaseY(e.r(20)), DxfToBaseX(e.r(11)),
                                         DxfToBaseY(e.r(21)), 0, 0, 0, 0});
        return;
    case EntArc:
        if (const auto m = mapEntity(e)) {
            // Equal angles give no arc here; quarterArcs would take the equal end points for a
            // full circle.
            if (e.r(50) == e.r(51))
                return;
            const double r = e.r(40) * std::fabs(t.sy);
            double sx, sy, ex, ey;
            pointOnCircle(e.r(10), e.r(20), r, e.r(50), sx, sy);
            pointOnCircle(e.r(10), e.r(20), r, e.r(51), ex, ey);
            quarterArcs(groupFor(*m, 0), sx, sy, e.r(10), e.r(20), ex, ey, r, 0);
        }
        return;
    case EntCircle:
        if (const auto m = mapEntity(e)) {
            // These subtypes become holes or pads and not outlines. The hole is given as a
            // diameter, hence twice the radius.
            if (m->subtype == 2 || m->subtype == 3)
                MakeMountingHole(m->subtype, e.r(10), e.r(20), 2 * e.r(40) * std::fabs(t.sy));
            else if (m->subtype == 21 || m->subtype == 22)
                AddComponentPad(*m, e, std::fabs(t.sy));
            else
                storeCircle(*m, e, std::fabs(t.sy));
        }
        return;
    case EntPolyline:
        // Stores an earlier polyline that never got its end marker before the shared state is
        // taken over by this one.
        finishBuild();
        s.polylineWidth = e.r(40) * std::fabs(t.sx);
        s.polylineClosed = (e.integer[70] & 1) != 0;
        s.bulge = 0;
        return;
    case EntVertex:
        handleVertex(e);
        return;
    case EntSeqend:
        handleSeqend(e);
        return;
    case EntText:
        if (const auto m = mapEntity(e))
            importText(*m, e);
        return;
    case EntSolid:
        if (const auto m = mapEntity(e))
            storeQuad(*m, e);
        return;
    case EntTrace:
        if (const auto m = mapEntity(e)) {
            if (m->subtype == 14) {
                storeQuad(*m, e);
                return;
            }
            // The trace becomes its centre line: the first edge gives the width, and the middles
            // of the two edges give the ends. Corners (0,0), (0,2), (10,0), (10,2) yield a line
            // from (0,1) to (10,1) of width 2.
            const double w = std::hypot(e.r(11) - e.r(10), e.r(21) - e.r(20));
            const int32_t wb = DxfToBaseLength(w);
            putSegment(groupFor(*m, wb),
                       {DxfToBaseX((e.r(10) + e.r(11)) / 2), DxfToBaseY((e.r(20) + e.r(21)) / 2),
                        DxfToBaseX((e.r(12) + e.r(13)) / 2), DxfToBaseY((e.r(22) + e.r(23)) / 2), 0, 0, wb, 0});
        }
        return;
    case EntInsert:
        handleInsert(e);
        return;
    case Ent3dFace:
        if (!g_warned3dFace) {
            g_warned3dFace = true;
            LogWarning("The Faces of 3D surfaces are not translated.\n");
        }
        return;
    case EntShape:
        if (!g_warnedShape) {
            g_warnedShape = true;
            LogWarning("Shapes are not translated.\n");
        }
        return;
    // Other entity types are passed over without a message.
    default:
        return;
    }
}

uint64_t pointKey(int32_t x, int32_t y) {
    // Both values pass through uint32_t, or the sign of a negative y would spill into the half
    // that holds x. The point (1, -1) gives 0x1FFFFFFFF.
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

// Joins the segments of one group into outlines. Ends are found through an index of segment
// ends (and a grid of the capture range for near misses), so the work grows as n log n.
void ChainSegments(SegmentGroup& g) {
    ImportState& s = state();
    // The segments are copied out so that they can be marked and reached by index; the group's own
    // list is not changed.
    std::vector<Segment> segs;
    segs.reserve(size_t(g.segments->count()));
    for (uint8_t* p = g.segments->First(); p; p = g.segments->Next())
        segs.push_back(getSegment(p));
    // Clean-up: empty segments and repeats.
    std::unordered_map<std::string, size_t> seen;
    for (Segment& a : segs) {
        // A line without length adds nothing, but an arc whose ends meet is kept because it is a
        // full circle.
        if (a.x0 == a.x1 && a.y0 == a.y1 && !(a.flags & 0x30)) {
            a.flags |= kUsed;
            continue;
        }
        // The key covers both ends, the centre and the arc direction, but not the width, so the
        // first of several equal segments stays even if their widths differ.
        std::string key(reinterpret_cast<const char*>(&a), sizeof(int32_t) * 6);
        key += char(a.flags & 0x30);
        if (!seen.emplace(std::move(key), 0).second)
            a.flags |= kUsed;
    }
    std::unordered_multimap<uint64_t, size_t> ends;
    for (size_t i = 0; i < segs.size(); ++i)
        if (!(segs[i].flags & kUsed)) {
            // Each segment is entered under both ends. Entries are not removed later; the search
            // skips segments already marked as used.
            ends.emplace(pointKey(segs[i].x0, segs[i].y0), i);
            ends.emplace(pointKey(segs[i].x1, segs[i].y1), i);
        }
    // At least 1, because the coordinates are divided by it.
    const int64_t cell = std::max<int64_t>(s.capture, 1);
    std::unordered_multimap<uint64_t, size_t> grid;
    auto cellKey = [&](int64_t cx, int64_t cy) { return (uint64_t(cx) << 32) ^ uint64_t(uint32_t(cy)); };
    if (s.capture > 0)
        for (size_t i = 0; i < segs.size(); ++i)
            if (!(segs[i].flags & kUsed)) {
                // A cell is as wide as the capture range, so any end within range lies in the same
                // cell or in a neighbouring one.
                grid.emplace(cellKey(segs[i].x0 / cell, segs[i].y0 / cell), i);
                grid.emplace(cellKey(segs[i].x1 / cell, segs[i].y1 / cell), i);
            }
    const MappedEntity m{0, g.cls, g.layer, nullptr};
    size_t nextUnused = 0;
    for (;;) {
        // Used segments stay used, so this position only moves forward and finding all starts
        // takes one pass over the list.
        while (nextUnused < segs.size() && (segs[nextUnused].flags & kUsed))
            ++nextUnused;
        if (nextUnused >= segs.size())
            break;
        Segment& first = segs[nextUnused];
        Build b;
        b.mapped = m;
        b.kind = g.kind;
        b.layer = g.layer;
        b.owner = g.comp;
        // The first segment's own width counts, then the group's, then 10 thousandths.
        b.width = first.width ? first.width : g.defaultWidth ? g.defaultWidth : ThousandthsToBase(10);
        // The chain is built in the shared state because makeRoom and finishBuild work on it
        // there. No polyline may be pending at this point, or it would be lost.
        s.build = std::move(b);
        auto add = [&](Segment& sg, bool reversed) {
            // Up to three corners may follow: a start, a centre and an end. makeRoom(2) leaves at
            // most 997 of 1000, so they still fit. The reference below is taken afterwards, since
            // makeRoom may replace the corners.
            makeRoom(2);
            Build& bb = *s.build;
            sg.flags |= kUsed;
            const int32_t ax = reversed ? sg.x1 : sg.x0, ay = reversed ? sg.y1 : sg.y0;
            const int32_t zx = reversed ? sg.x0 : sg.x1, zy = reversed ? sg.y0 : sg.y1;
            if (bb.corners.empty())
                bb.corners.push_back({ax, ay, 0});
            else if (bb.corners.back().x != ax || bb.corners.back().y != ay)
                bb.corners.push_back({ax, ay, 0}); // bridges a gap
            if (sg.flags & 0x30) {
                int16_t dir = int16_t(sg.flags & 0x30);
                // An arc walked from its end to its start turns the other way.
                if (reversed)
                    dir = dir == 0x20 ? 0x10 : 0x20;
                bb.corners.push_back({sg.cx, sg.cy, dir});
                bb.flags |= ObsFlagArcs;
            }
            bb.corners.push_back({zx, zy, 0});
        };
        // Turns the chain around so that it can grow from its other end. A centre stays between
        // its two points, but its direction has to be swapped.
        auto reverseChain = [&]() {
            std::vector<Corner>& c = s.build->corners;
            std::reverse(c.begin(), c.end());
            for (Corner& k : c)
                if (k.flags & 0x30)
                    k.flags = int16_t(k.flags == 0x20 ? 0x10 : 0x20);
        };
        add(first, false);
        bool reversedOnce = false;
        for (;;) {
            const Build& bb = *s.build;
            // Copied by value, because add changes the corners.
            const int32_t lx = bb.corners.back().x, ly = bb.corners.back().y;
            bool attached = false;
            auto range = ends.equal_range(pointKey(lx, ly));
            for (auto it = range.first; it != range.second && !attached; ++it) {
                Segment& sg = segs[it->second];
                if (sg.flags & kUsed)
                    continue;
                // When the segment does not start at the chain's end it must end there, so it is
                // added backwards.
                add(sg, !(sg.x0 == lx && sg.y0 == ly));
                attached = true;
            }
            if (attached)
                continue;
            const Corner& f = s.build->corners.front();
            // Tested only once no unused segment joins here. More than two corners are required,
            // as a chain of a single line has just two.
            if (f.x == s.build->corners.back().x && f.y == s.build->corners.back().y && s.build->corners.size() > 2)
                break; // closed
            // The first dead end turns the chain around and the search starts again; a second one
            // leads on to the capture range.
            if (!reversedOnce) {
                reverseChain();
                reversedOnce = true;
                continue;
            }
            if (s.capture > 0) {
                size_t best = SIZE_MAX;
                bool bestRev = false;
                // Starting from the squared range admits a gap of exactly that size.
                double bestD = s.captureSq;
                const int64_t gx = lx / cell, gy = ly / cell;
                for (int64_t ix = gx - 1; ix <= gx + 1; ++ix)
                    for (int64_t iy = gy - 1; iy <= gy + 1; ++iy) {
                        auto r = grid.equal_range(cellKey(ix, iy));
                        for (auto it = r.first; it != r.second; ++it) {
                            const Segment& sg = segs[it->second];
                            if (sg.flags & kUsed)
                                continue;
                            for (const bool rev : {false, true}) {
                                const double dx = double(rev ? sg.x1 : sg.x0) - lx, dy = double(rev ? sg.y1 : sg.y0) - ly;
                                const double d = dx * dx + dy * dy;
                                // The nearest end wins, and at equal distance the segment with the
                                // lower index, so the result does not depend on the order in which
                                // the hash table returns its entries.
                                if (d <= bestD && (best == SIZE_MAX || d < bestD || it->second < best)) {
                                    bestD = d;
                                    best = it->second;
                                    bestRev = rev;
                                }
                            }
                        }
                    }
                if (best != SIZE_MAX) {
                    add(segs[best], bestRev);
                    // After a gap has been bridged, both ends of the longer chain may be tried
                    // again.
                    reversedOnce = false;
                    continue;
                }
            }
            break;
        }
        finishBuild();
    }
}

void endOfPass() {
    ImportState& s = state();
    // Has to come first, because ChainSegments takes over the shared build.
    finishBuild();
    for (SegmentGroup& g : s.groups)
        ChainSegments(g);
    // The index holds positions in this vector, so both are emptied together.
    s.groups.clear();
    s.groupIndex.clear();
}

void importDxfFile(const std::string& path) {
    ImportState& s = state();
    DxfReader reader(path);
    s.reader = &reader;
    struct ReaderReset {
        // The reader is a local object; this clears the shared pointer to it even when an error
        // leaves the function early.
        ~ReaderReset() { state().reader = nullptr; }
    } reset;
    reader.ReadSections();
    LoadUnitsFromDesign();
    units().ucsX = reader.ucsX();
    units().ucsY = reader.ucsY();
    reader.ReadEntities([](DxfEntity& e) { ImportEntity(e); });
    // Done for each file, so segments from different files of a list are not joined with each
    // other.
    endOfPass();
}

void importIntoNewDesign() {
    ImportState& s = state();
    const TranslationSettings& ts = settings();
    DbRec h = headerNow();
    if (h.resolution == 1000 && h.displayResolution == 60) {
        h.displayResolution = 1000;
        DbPut(&h);
    }
    if (ts.purge) {
        // Goes from the highest number down, so a deletion cannot change the numbers still to come
        // even if later records move up.
        for (int32_t i = headerNow().obsCount; i >= 1; --i)
            ObsDelete(i);
        for (int32_t i = headerNow().textCount; i >= 1; --i)
            TextDelete(i);
        for (int32_t i = headerNow().compCount; i >= 1; --i)
            CompDelete(i);
        for (int32_t i = headerNow().footprintCount; i >= 1; --i)
            SymDelete(i);
    }
    CheckMappingVersion(ts.mappingFile);
    s.mapping = ReadImportMapping(ts.mappingFile);
    const MappingSettings& g = mappingGlobals().settings;
    // The units are complete before the capture range below is turned into a design length.
    units().divisor = g[UnitsDivisor];
    units().offX = g[XOffset];
    units().offY = g[YOffset];
    LoadUnitsFromDesign();
    s.defaultTrack = g[DefaultTrackWidth];
    s.overrideTrack = g[OverrideTrackWidth];
    if (g[CaptureRange] >= 0) {
        s.capture = DxfToBaseLength(g[CaptureRange]);
        s.captureSq = double(s.capture) * s.capture;
    }
    // The synthetic entry starts from the global settings; layerNameMapping later fills in only
    // its target.
    s.synthetic = MappingEntry{};
    s.synthetic.settings = g;
    std::FILE* f = std::fopen(ts.inputName.c_str(), "rb");
    if (!f)
        FatalError("Unable to open the DXF input file %s\n", ts.inputName.c_str());
    const int first = std::fgetc(f);
    std::fclose(f);
    // A first character of ';' marks a list of DXF files; anything else, an empty file included,
    // is read as a drawing.
    if (first == ';') {
        const fs::path listFolder = fs::path(ts.inputName).parent_path();
        RunListFile(
            ts.inputName,
            [&](int setting, double value) {
                switch (setting) {
                case UnitsDivisor: units().divisor = value; break;
                case XOffset: units().offX = value; break;
                case YOffset: units().offY = value; break;
                case DefaultTrackWidth: s.defaultTrack = value; break;
                case OverrideTrackWidth: s.overrideTrack = value; break;
                case CaptureRange:
                    // A negative range switches capturing off, and ChainSegments then joins only
                    // ends that coincide.
                    s.capture = value >= 0 ? DxfToBaseLength(value) : 0;
                    s.captureSq = double(s.capture) * s.capture;
                    break;
                default: break;
                }
            },
            [&](const std::string& dxf, const MappingEntry& target, uint16_t cls) {
                // A name that is not found as written is taken beside the list.
                std::error_code ec;
                const std::string path =
                    fs::exists(dxf, ec) || fs::path(dxf).is_absolute() ? dxf : (listFolder / dxf).string();
                // Set only while this one file is read. mapEntity hands out pointers to it, so it
                // must not change during the import.
                s.listTarget = target;
                s.listClass = cls;
                importDxfFile(path);
                s.listTarget.reset();
            });
    } else
        importDxfFile(ts.inputName);
    CompleteFootprints();
    DbCalcMinMax(0, 0);
    // Read again because the extents have just been recalculated in the database; the earlier copy
    // still holds the old ones.
    h = headerNow();
    h.visMinX = h.minX;
    h.visMaxX = h.maxX;
    h.visMinY = h.minY;
    h.visMaxY = h.maxY;
    DbPut(&h);
    h = headerNow();
    // Shifts a design that reaches below zero and leaves its size alone: with minX at -500
    // everything moves right by 500, while an axis already at or above 0 does not move.
    if (h.minX < 0 || h.minY < 0)
        DbScale(1.0, h.minX < 0 ? -h.minX : 0, h.minY < 0 ? -h.minY : 0);
}

} // namespace

void CheckRoom(int32_t count, int32_t limit, const char* what) {
    // The limit is the number of records allowed in all: with 32000, a count of 31999 still admits
    // one more.
    if (count >= limit)
        FatalError("The design already holds %d %s, the most it can hold\n", count, what);
}

// Runs before a translation and again when an import ends, with or without success, so no group or
// half-built outline reaches the next run.
void ResetImportState() {
    ImportState& s = state();
    s.mapping = MappingList{};
    s.discarded.clear();
    s.groups.clear();
    s.groupIndex.clear();
    s.build.reset();
    s.defaultTrack = s.overrideTrack = -1;
    s.capture = 0;
    s.captureSq = 0;
    s.bulge = 0;
    s.listTarget.reset();
    ResetComponentState();
}

void ImportDxf() {
    const TranslationSettings& ts = settings();
    // Remembered before the technology file is loaded; 0 stands for no active design.
    const uint8_t previous = GetActiveDatabase();
    auto restorePrevious = [previous] {
        // If loading failed without making a new design active, the previous one is still in place
        // and must not be deleted.
        if (GetActiveDatabase() != previous) {
            DeleteActiveDatabase();
            if (previous != 0)
                SetActiveDatabase(previous);
        }
    };
    if (ts.technologyFile.empty())
        FatalError("Unable to load the Technology file default.tch: none was found beside the settings "
                   "or in the working folder, and none was chosen\n");
    if (DbLoadExtended(ts.technologyFile.c_str(), 0xFFFE) != 1) {
        restorePrevious();
        FatalError("Unable to load the Technology file %s\n", ts.technologyFile.c_str());
    }
    try {
        importIntoNewDesign();
    } catch (...) {
        // Whatever was built is dropped, and the design active before is active again.
        ResetImportState();
        restorePrevious();
        // Passed on so that RunProtected, which runs the import, can turn it into a failed result.
        throw;
    }
    ResetImportState();
}

void CloseImportDebugListing() {
    // Gives up the temporary file; a later call of ImportDebugListing would open a new one.
    state().debugListing.reset();
}

// The pad-ordering listing of the footprints, kept in a private temporary file for the run.
std::FILE* ImportDebugListing() {
    ImportState& s = state();
    // Opened on first use, so a run that lists nothing creates no file. Callers must expect null
    // when it cannot be opened.
    if (!s.debugListing)
        s.debugListing = TempFile::tryOpen("qeldxf-dbg");
    return s.debugListing ? s.debugListing->file() : nullptr;
}

} // namespace dxfxchg
