// The export model's layer tables and stackup, the names of pad shapes, and the geometry the
// design scan shares (corner lists with arcs, outlines, mirroring).
#include "export_model.h"
#include "scan_geometry.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace pcb::ipcexport {

using namespace boarddb;

// The index found is the layer's place in file order, the same numbering that topPos, bottomPos
// and the drill span keys use. A design layer that is not exported gives -1, so test the sign
// before indexing.
int ExportModel::position(int32_t id) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == id)
            return int(i);
    return -1;
}

// The pointer leads into the layers vector, so it holds only as long as no layer is added after
// the call.
const ExportLayer* ExportModel::layer(int32_t id) const {
    const int p = position(id);
    return p < 0 ? nullptr : &layers[size_t(p)];
}

std::string nameText(int32_t id) {
    const char* s = id > 0 ? NameStr(id) : nullptr;
    return s ? s : "";
}

int32_t normalisedMinutes(int32_t m) {
    // 21600 minutes make a full turn. The remainder keeps the sign of m, so -90 stays -90 here and
    // becomes 21510 below, while 21600 itself becomes 0.
    m %= 21600;
    return m < 0 ? m + 21600 : m;
}

namespace {

int nicknameClass(const std::string& nick) {
    static const std::pair<const char*, int> table[] = {
        {"TOP", TopCopper},     {"BOT", BottomCopper},   {"SST", TopSilk},     {"SPT", TopPaste},
        {"SMT", TopMask},       {"SMB", BottomMask},     {"SPB", BottomPaste}, {"SSB", BottomSilk},
        {"AST", TopAssembly},   {"ASB", BottomAssembly}, {"FAB", FabDrawing},  {"DRD", DrillDrawing},
        {"DRLDWG", DrillDrawing}, {"DRL", DrillLayer},
    };
    // The match is exact and case-sensitive. A nickname outside the table leaves the decision to
    // the layer's flags in BuildLayerTables.
    for (const auto& [n, c] : table)
        if (nick == n)
            return c;
    return NotExported;
}

std::string number6(double v) {
    // A default stream writes six significant digits without trailing zeros: 0.060 gives "0.06"
    // and 0.01234567 gives "0.0123457". The pad shape ids are built from this text, so changing
    // the format changes the ids.
    std::ostringstream s;
    s << v;
    return s.str();
}

bool sameXY(const XY& a, const XY& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

std::vector<DrawStep> cornerSteps(const std::vector<RawCorner>& corners,
                                  const std::function<XY(double, double)>& at) {
    std::vector<DrawStep> steps;
    for (size_t i = 0; i < corners.size(); ++i) {
        const RawCorner& c = corners[i];
        // The first corner is taken as a plain point whatever its flags, because an arc needs a
        // step to start from. This also keeps corners[i - 1] below within range.
        if (steps.empty() || !(c.flags & kArcCentreBits)) {
            steps.push_back({at(c.x, c.y)});
            continue;
        }
        // A centre with no corner after it has no end point, so the arc is dropped and the steps
        // so far are returned.
        if (i + 1 >= corners.size())
            break;
        const RawCorner &from = corners[i - 1], &to = corners[i + 1];
        bool clockwise = (c.flags & 0x10) != 0;
        // With neither direction bit set, the sign of the cross product of centre-to-start and
        // centre-to-end decides. About the origin, from (1,0) to (0,-1) gives 1 * -1 - 0 * 0 = -1,
        // hence clockwise.
        if (!(c.flags & (0x10 | 0x20)))
            clockwise = (double(from.x) - c.x) * (double(to.y) - c.y) -
                            (double(from.y) - c.y) * (double(to.x) - c.x) <
                        0;
        const XY centre = at(c.x, c.y);
        // A full circle starts and ends on one point, so it is split in two arcs through the
        // opposite point: about (0,0) from (1,0), the first ends at (-1,0) and the second returns
        // to (1,0).
        if (to.x == from.x && to.y == from.y)
            steps.push_back({at(2.0 * c.x - from.x, 2.0 * c.y - from.y), true, centre, clockwise});
        steps.push_back({at(to.x, to.y), true, centre, clockwise});
        // The end corner has been used up with its centre. It still serves as the start of a
        // following arc through corners[i - 1].
        ++i;
    }
    return steps;
}

double mirroredX(double x) {
    // Negating 0.0 would give -0.0, which a stream prints as "-0".
    return x == 0 ? 0.0 : -x;
}

void mirrorSteps(std::vector<DrawStep>& steps) {
    for (DrawStep& st : steps) {
        st.at.x = mirroredX(st.at.x);
        st.centre.x = mirroredX(st.centre.x);
        // Mirroring reverses the sense of rotation, so the direction flips together with the
        // coordinates. The flag flips on straight steps too, where it has no meaning.
        st.clockwise = !st.clockwise;
    }
}

std::vector<DrawStep> closedOutline(std::vector<DrawStep> steps) {
    std::vector<DrawStep> out;
    // Straight steps that stay on the previous point are dropped. Arcs are kept even then, since
    // an arc may end where it began.
    for (const DrawStep& st : steps)
        if (out.empty() || st.arc || !sameXY(st.at, out.back().at))
            out.push_back(st);
    // Closing is by exact comparison and adds a straight step back to the first point.
    if (!out.empty() && !sameXY(out.front().at, out.back().at))
        out.push_back({out.front().at});
    const bool arcs = std::any_of(out.begin(), out.end(), [](const DrawStep& st) { return st.arc; });
    // The closing point counts: a triangle has four steps, and a circle has a start and two half
    // arcs, so three. A line drawn there and back has three straight steps, encloses nothing and
    // comes back empty.
    if (out.size() < (arcs ? 3u : 4u))
        out.clear();
    return out;
}

std::vector<RawCorner> obstacleCorners(const uint8_t* o, int32_t n) {
    std::vector<RawCorner> corners;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* k = element(o, ObsRec::corners, i);
        // The first unused coordinate ends the list, so fewer than n corners may be returned.
        if (getField(k, ObsCorner::x) == ObsUnusedCoordinate)
            break;
        corners.push_back(
            {getField(k, ObsCorner::x), getField(k, ObsCorner::y), uint16_t(getField(k, ObsCorner::flags))});
    }
    return corners;
}

bool BuildLayerTables(ExportModel& m) {
    DbRec h{};
    DbGet(&h);
    m.scale = h.inchesPerBase;
    m.datumX = h.datumX;
    m.datumY = h.datumY;
    std::map<int, int32_t> single; // class -> layer
    std::vector<int32_t> inner, docs;
    std::map<int32_t, ExportLayer> byId;
    std::set<std::string> usedNames;
    // The stackup classifies the layers it names; the nicknames and flags classify the rest.
    std::map<int32_t, int> stackClass;
    std::vector<int32_t> stackInner;
    if (InitStackUpDB(GetActiveDatabase()) == 1) {
        uint8_t rec[StackupRec::size];
        for (int32_t more = GetFirstStackRec(rec); more == 1; more = GetNextStackRec(rec)) {
            const int32_t id = LevNickFind(reinterpret_cast<const char*>(bytesAt(rec, StackupRec::name)));
            static const int byType[13] = {0, 0, 0, TopCopper, InnerRouting, BottomCopper, Plane,
                                           TopMask, BottomMask, TopPaste, BottomPaste, TopSilk, BottomSilk};
            const int32_t type = getField(rec, StackupRec::type);
            // The range check must come before byType is indexed. Dielectrics (below 3) and names
            // that match no layer are skipped, and the first record to name a layer sets its
            // class.
            if (id <= 0 || type < 3 || type > 12 || stackClass.count(id))
                continue;
            stackClass[id] = byType[type];
        }
    }
    for (int32_t i = 1; i <= h.layerCount; ++i) {
        uint8_t r[LevRec::size];
        LevGet(i, r);
        const int16_t flags = getField(r, LevRec::flags);
        // Layers 1 and 2 are never skipped by this flag, nor is a layer that the stackup names.
        if ((flags & LevFlagNoReference20) && i > 2 && !stackClass.count(i))
            continue;
        const std::string nick = nameText(getField(r, LevRec::nickname));
        std::string name = nameText(getField(r, LevRec::name));
        if (name.empty())
            name = nick.empty() ? "LAYER" + std::to_string(i) : nick;
        // The stackup's class wins over the nickname, and the flags are asked only when neither
        // gives one. A layer without any class is left out of the file.
        int cls = stackClass.count(i) ? stackClass[i] : nicknameClass(nick);
        if (cls == NotExported) {
            if (flags & LevFlagPlane)
                cls = Plane;
            else if (flags & LevFlagRouting)
                cls = InnerRouting;
            else
                continue;
        }
        // Two layers of one name would make one layer of the file: the later one gets its index.
        std::string fileName = pcb::Ipc2581SchemaName(name);
        // If layers 3 and 5 both map to "GND", layer 3 keeps the name and layer 5 becomes "GND_5".
        if (!usedNames.insert(fileName).second) {
            fileName += "_" + std::to_string(i);
            usedNames.insert(fileName);
        }
        byId[i] = {i, fileName, cls, cls == Plane};
        // Planes and inner routing layers share one list, so they keep their design order between
        // the outer coppers. Documentation layers may repeat a class and have a list too, while
        // the remaining classes hold one layer each.
        if (cls == Plane || cls == InnerRouting)
            inner.push_back(i);
        else if (cls >= TopAssembly && cls <= OtherDocument)
            docs.push_back(i);
        else
            single[cls] = i;
    }
    auto add = [&](int32_t id) { m.layers.push_back(byId[id]); };
    auto addClass = [&](int cls) {
        if (auto it = single.find(cls); it != single.end())
            add(it->second);
    };
    addClass(TopSilk), addClass(TopPaste), addClass(TopMask);
    // The position is read before the layer is added, when the size equals the index it is about
    // to get. The same goes for bottomPos.
    if (single.count(TopCopper))
        m.topPos = int(m.layers.size());
    addClass(TopCopper);
    for (int32_t id : inner)
        add(id);
    if (single.count(BottomCopper))
        m.bottomPos = int(m.layers.size());
    addClass(BottomCopper);
    addClass(BottomMask), addClass(BottomPaste), addClass(BottomSilk);
    for (int32_t id : docs)
        add(id);
    addClass(DrillLayer);
    // Layer ids start at 1, so 0 stands for a class that no layer has.
    auto slot = [&](int cls) { return single.count(cls) ? single[cls] : 0; };
    m.topCopper = slot(TopCopper), m.bottomCopper = slot(BottomCopper), m.drillLayer = slot(DrillLayer);
    m.topMask = slot(TopMask), m.bottomMask = slot(BottomMask);
    return !m.layers.empty();
}

double StackupUnitInches(const std::string& unit) {
    if (unit == "in")
        return 1.0;
    if (unit == "cm")
        return 1.0 / 2.54;
    if (unit == "mm")
        return 1.0 / 25.4;
    // A micron is 1/25400 inch, so 35 u becomes about 0.00138 inch.
    if (unit == "u")
        return 1.0 / 25400.0;
    return 0.001; // mils
}

void BuildStackup(ExportModel& m) {
    // Names are numbered from the list's length, DIELECTRIC1 first, and each goes into both the
    // name list and the stack, so the two stay in step.
    auto addDielectric = [&](const std::string& material, double thickness, double constant = -1) {
        m.dielectrics.push_back("DIELECTRIC" + std::to_string(m.dielectrics.size() + 1));
        m.stack.push_back({m.dielectrics.back(), material, thickness, constant});
    };
    uint8_t header[StackupHeaderRec::size];
    if (InitStackUpDB(GetActiveDatabase()) == 1 && GetStackUpHeaderRecord(header) == 1) {
        // Thicknesses are stored in the stackup's own unit; the file's is the inch. The
        // tolerance is a percentage of the total thickness.
        const double unit =
            StackupUnitInches(reinterpret_cast<const char*>(bytesAt(header, StackupHeaderRec::unitText)));
        m.hasStackup = true;
        m.boardThickness = getFloat(header, StackupHeaderRec::thickness) * unit;
        // A board of 0.062 inch with a tolerance of 10 gets 0.0062 inch.
        m.thicknessTolerance = m.boardThickness * getField(header, StackupHeaderRec::tolerance) / 100.0;
        uint8_t rec[StackupRec::size];
        bool previousConductor = false, anyConductor = false;
        for (int32_t more = GetFirstStackRec(rec); more == 1; more = GetNextStackRec(rec)) {
            const int32_t type = getField(rec, StackupRec::type);
            const std::string material = reinterpret_cast<const char*>(bytesAt(rec, StackupRec::material));
            const double thickness = type <= 6 ? getFloat(rec, StackupRec::thickness) * unit : 0.0;
            // Dielectrics are handled before the layer lookup, because their records need not name
            // a design layer.
            if (type == 1 || type == 2) {
                // A dielectric keeps its dielectric constant at 524, a conductor its
                // conductivity at 520.
                addDielectric(material, thickness, getFloat(rec, StackupRec::value524));
                previousConductor = false;
                continue;
            }
            const ExportLayer* l = m.layer(LevNickFind(reinterpret_cast<const char*>(bytesAt(rec, StackupRec::name))));
            if (type < 3 || type > 10 || !l)
                continue; // silkscreens are layers of the file, not of the stack
            if (type >= 7) {
                // Masks keep their material and dielectric constant (at 524), pastes only their
                // name; neither has a thickness of its own, nor a placeholder dielectric beside it.
                if (type <= 8)
                    m.stack.push_back({l->name, material, 0, getFloat(rec, StackupRec::value524)});
                else
                    m.stack.push_back({l->name, "", 0});
                previousConductor = false;
                continue;
            }
            // Copper must not lie directly on copper in the stack, so an unnamed dielectric of
            // zero thickness is put between. Masks, pastes and real dielectrics reset the flag.
            if (previousConductor)
                addDielectric("", 0); // two conductors without a dielectric record between them
            // Every copper layer, the bottom one included, keeps its own thickness and material.
            m.stack.push_back({l->name, material, thickness, -1, getFloat(rec, StackupRec::value520)});
            previousConductor = anyConductor = true;
        }
        // Records without any usable conductor describe no stack. The partial entries are cleared,
        // so that the fallback below numbers its dielectrics from 1 again.
        if (anyConductor)
            return;
        m.hasStackup = false;
        m.dielectrics.clear();
        m.stack.clear();
    }
    if (m.topPos < 0)
        return;
    // BuildLayerTables puts all copper in one unbroken run from topPos to bottomPos, which this
    // loop relies on. Four copper layers give seven entries, with three dielectrics between them.
    // Without a bottom copper only the top one is listed.
    const int last = m.bottomPos >= 0 ? m.bottomPos : m.topPos;
    for (int p = m.topPos; p <= last; ++p) {
        m.stack.push_back({m.layers[size_t(p)].name, "", 0});
        if (p < last)
            addDielectric("", 0);
    }
}

std::string PadShapeName(const PadShape& s) {
    // The id is made from the shape's kind and sizes alone, so equal pads share one dictionary
    // entry: kind 4 of 0.06 by 0.03 gives "rect0.06x0.03". An unknown kind gives an empty id.
    switch (s.kind) {
    case 1: return "r" + number6(s.w);
    case 2: return "s" + number6(s.w);
    case 4: return "rect" + number6(s.w) + "x" + number6(s.h);
    case 3:
    case 5: return "oval" + number6(s.w) + "x" + number6(s.h);
    case 6:
        return "therm" + number6(s.w) + "x" + number6(s.inner) + "x" + number6(s.angle) + "x4x" + number6(s.spoke);
    // A donut without a hole is a plain disc and takes the same id as a round pad of that width.
    case 7: return s.inner > 0 ? "donut_r" + number6(s.w) + "x" + number6(s.inner) : "r" + number6(s.w);
    default: return {};
    }
}

} // namespace pcb::ipcexport
