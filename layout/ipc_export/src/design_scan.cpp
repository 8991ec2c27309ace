// Reads the active BoardDb design into the export model: the layer classification and order,
// drill spans, pad shapes, packages, components, nets and the features of every layer.
#include "export_model.h"

#include "pcb/ipc_export/ipc_export.h"
#include "pcb/pour_fill.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/stackup.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

namespace pcb::ipcexport {

using namespace boarddb;
using Severity = IPC2581ErrorHandling::IErrorHandler::ErrorSeverityType;

int ExportModel::position(int32_t id) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == id)
            return int(i);
    return -1;
}

const ExportLayer* ExportModel::layer(int32_t id) const {
    const int p = position(id);
    return p < 0 ? nullptr : &layers[size_t(p)];
}

namespace {

std::string nameText(int32_t id) {
    const char* s = id > 0 ? NameStr(id) : nullptr;
    return s ? s : "";
}

int nicknameClass(const std::string& nick) {
    static const std::pair<const char*, int> table[] = {
        {"TOP", TopCopper},     {"BOT", BottomCopper},   {"SST", TopSilk},     {"SPT", TopPaste},
        {"SMT", TopMask},       {"SMB", BottomMask},     {"SPB", BottomPaste}, {"SSB", BottomSilk},
        {"AST", TopAssembly},   {"ASB", BottomAssembly}, {"FAB", FabDrawing},  {"DRD", DrillDrawing},
        {"DRLDWG", DrillDrawing}, {"DRL", DrillLayer},
    };
    for (const auto& [n, c] : table)
        if (nick == n)
            return c;
    return NotExported;
}

std::string number6(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

int32_t normalisedMinutes(int32_t m) {
    m %= 21600;
    return m < 0 ? m + 21600 : m;
}

// A corner of an obstacle or a connection, as its record holds it.
struct RawCorner {
    int32_t x = 0, y = 0;
    uint16_t flags = 0;
};

// Corner bits that make a corner the centre of an arc: 0x10 clockwise, 0x20 counter-clockwise,
// 0x04 alone the shorter way round.
constexpr uint16_t kArcCentreBits = 0x04 | 0x10 | 0x20;

// The steps of a corner list: the first corner begins it; a later corner flagged as an arc centre
// turns the step to the corner after it into an arc about it (a centre without a corner after it
// ends the list). An arc that ends where it starts is a full circle, written as two halves.
std::vector<DrawStep> cornerSteps(const std::vector<RawCorner>& corners,
                                  const std::function<XY(double, double)>& at) {
    std::vector<DrawStep> steps;
    for (size_t i = 0; i < corners.size(); ++i) {
        const RawCorner& c = corners[i];
        if (steps.empty() || !(c.flags & kArcCentreBits)) {
            steps.push_back({at(c.x, c.y)});
            continue;
        }
        if (i + 1 >= corners.size())
            break;
        const RawCorner &from = corners[i - 1], &to = corners[i + 1];
        bool clockwise = (c.flags & 0x10) != 0;
        if (!(c.flags & (0x10 | 0x20)))
            clockwise = (double(from.x) - c.x) * (double(to.y) - c.y) -
                            (double(from.y) - c.y) * (double(to.x) - c.x) <
                        0;
        const XY centre = at(c.x, c.y);
        if (to.x == from.x && to.y == from.y)
            steps.push_back({at(2.0 * c.x - from.x, 2.0 * c.y - from.y), true, centre, clockwise});
        steps.push_back({at(to.x, to.y), true, centre, clockwise});
        ++i;
    }
    return steps;
}

// x mirrored about the y axis (0 stays 0, not -0).
double mirroredX(double x) {
    return x == 0 ? 0.0 : -x;
}

// The same steps mirrored about the y axis, arcs turning the other way.
void mirrorSteps(std::vector<DrawStep>& steps) {
    for (DrawStep& st : steps) {
        st.at.x = mirroredX(st.at.x);
        st.centre.x = mirroredX(st.centre.x);
        st.clockwise = !st.clockwise;
    }
}

bool sameXY(const XY& a, const XY& b) {
    return a.x == b.x && a.y == b.y;
}

// A closed outline of the steps: repeated plain steps dropped, the first point repeated at the
// end when the last step does not reach it; empty when it encloses nothing (fewer than three
// points, or two with an arc).
std::vector<DrawStep> closedOutline(std::vector<DrawStep> steps) {
    std::vector<DrawStep> out;
    for (const DrawStep& st : steps)
        if (out.empty() || st.arc || !sameXY(st.at, out.back().at))
            out.push_back(st);
    if (!out.empty() && !sameXY(out.front().at, out.back().at))
        out.push_back({out.front().at});
    const bool arcs = std::any_of(out.begin(), out.end(), [](const DrawStep& st) { return st.arc; });
    if (out.size() < (arcs ? 3u : 4u))
        out.clear();
    return out;
}

} // namespace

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
            if (id <= 0 || type < 3 || type > 12 || stackClass.count(id))
                continue;
            stackClass[id] = byType[type];
        }
    }
    for (int32_t i = 1; i <= h.layerCount; ++i) {
        uint8_t r[LevRec::size];
        LevGet(i, r);
        const int16_t flags = getField(r, LevRec::flags);
        if ((flags & LevFlagNoReference20) && i > 2 && !stackClass.count(i))
            continue;
        const std::string nick = nameText(getField(r, LevRec::nickname));
        std::string name = nameText(getField(r, LevRec::name));
        if (name.empty())
            name = nick.empty() ? "LAYER" + std::to_string(i) : nick;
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
        if (!usedNames.insert(fileName).second) {
            fileName += "_" + std::to_string(i);
            usedNames.insert(fileName);
        }
        byId[i] = {i, fileName, cls, cls == Plane};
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
    if (unit == "u")
        return 1.0 / 25400.0;
    return 0.001; // mils
}

void BuildStackup(ExportModel& m) {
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
        m.thicknessTolerance = m.boardThickness * getField(header, StackupHeaderRec::tolerance) / 100.0;
        uint8_t rec[StackupRec::size];
        bool previousConductor = false, anyConductor = false;
        for (int32_t more = GetFirstStackRec(rec); more == 1; more = GetNextStackRec(rec)) {
            const int32_t type = getField(rec, StackupRec::type);
            const std::string material = reinterpret_cast<const char*>(bytesAt(rec, StackupRec::material));
            const double thickness = type <= 6 ? getFloat(rec, StackupRec::thickness) * unit : 0.0;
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
            if (previousConductor)
                addDielectric("", 0); // two conductors without a dielectric record between them
            // Every copper layer, the bottom one included, keeps its own thickness and material.
            m.stack.push_back({l->name, material, thickness, -1, getFloat(rec, StackupRec::value520)});
            previousConductor = anyConductor = true;
        }
        if (anyConductor)
            return;
        m.hasStackup = false;
        m.dielectrics.clear();
        m.stack.clear();
    }
    if (m.topPos < 0)
        return;
    const int last = m.bottomPos >= 0 ? m.bottomPos : m.topPos;
    for (int p = m.topPos; p <= last; ++p) {
        m.stack.push_back({m.layers[size_t(p)].name, "", 0});
        if (p < last)
            addDielectric("", 0);
    }
}

std::string PadShapeName(const PadShape& s) {
    switch (s.kind) {
    case 1: return "r" + number6(s.w);
    case 2: return "s" + number6(s.w);
    case 4: return "rect" + number6(s.w) + "x" + number6(s.h);
    case 3:
    case 5: return "oval" + number6(s.w) + "x" + number6(s.h);
    case 6:
        return "therm" + number6(s.w) + "x" + number6(s.inner) + "x" + number6(s.angle) + "x4x" + number6(s.spoke);
    case 7: return s.inner > 0 ? "donut_r" + number6(s.w) + "x" + number6(s.inner) : "r" + number6(s.w);
    default: return {};
    }
}

namespace {

struct Scanner {
    ExportModel& m;
    DbRec h{};
    std::map<std::tuple<int, std::string, int>, FeatureSet> sets; // (layer position, net, kind)
    std::map<std::pair<int32_t, int32_t>, std::string> pinNets;     // (component, pin) -> net
    std::map<int32_t, int> spanOf;                                   // padstack -> span key index, -1 none
    std::map<std::pair<int, int>, std::set<std::pair<double, double>>> holeSpots;
    int holeCount = 0;

    // Base units to the file's board coordinates (from the datum), and to offsets (footprints).
    std::function<XY(double, double)> onBoard() const {
        return [this](double x, double y) { return XY{(x - m.datumX) * m.scale, (y - m.datumY) * m.scale}; };
    }
    std::function<XY(double, double)> asOffset() const {
        return [this](double x, double y) { return XY{x * m.scale, y * m.scale}; };
    }

    void report(Severity s, const std::string& category, const std::string& text) {
        m.reports.push_back({category, s, text});
    }

    FeatureSet& set(int pos, const std::string& net, int kind) {
        FeatureSet& f = sets[{pos, net, kind}];
        if (f.layer.empty()) {
            f.layer = m.layers[size_t(pos)].name;
            f.net = net;
            f.padUsage = kind == 0 ? 1 : kind == 1 ? 2 : 0;
            f.pour = kind == 3;
        }
        return f;
    }

    // The shape of a padstack's pad on a layer turned by `minutes`, its centre offset from the
    // reference point (in base units) and the rotation left for the pad's transform.
    bool padShape(int32_t padstack, int32_t layer, int32_t minutes, bool via, std::string& name, double& ox,
                  double& oy, double& rotation) {
        uint8_t def[ThruPad::size];
        if (via)
            ThruGetLev(padstack, layer, def);
        else
            ThruGetLevIgnore(padstack, layer, def);
        const int kind = getField(def, ThruPad::shape);
        if (kind == ThruShapeNone)
            return false;
        const int32_t e0 = getField(def, ThruPad::extent(0)), e1 = getField(def, ThruPad::extent(1));
        const int32_t e2 = getField(def, ThruPad::extent(2)), e3 = getField(def, ThruPad::extent(3));
        const int32_t rot = normalisedMinutes(minutes + getField(def, ThruPad::rotation));
        const double a = rot * M_PI / 10800.0;
        const double cx = (e2 - e0) / 2.0, cy = (e3 - e1) / 2.0;
        ox = cx * std::cos(a) - cy * std::sin(a);
        oy = cx * std::sin(a) + cy * std::cos(a);
        PadShape s;
        s.kind = kind;
        double w = m.length(e0 + e2), hh = m.length(e1 + e3);
        rotation = 0;
        if (kind != ThruShapeRound && kind != ThruShapeAnnular && kind != ThruShapeThermal) {
            if (rot % 5400 == 0) {
                if ((rot / 5400) % 2 == 1)
                    std::swap(w, hh);
            } else {
                rotation = rot / 60.0;
            }
        }
        s.w = w, s.h = hh;
        if (kind == ThruShapeAnnular) {
            s.inner = 2 * m.length(getField(def, ThruPad::further));
        } else if (kind == ThruShapeThermal) {
            double drill = 0;
            if (m.drillLayer) {
                uint8_t d[ThruPad::size];
                ThruGetLevIgnore(padstack, m.drillLayer, d);
                drill = m.length(2 * getField(d, ThruPad::extent(0)));
            }
            s.inner = drill > 0 && drill < w ? drill : w / 2;
            s.spoke = (w - s.inner) / 2;
            s.angle = std::fmod(rot / 60.0 + 45.0, 360.0);
        } else if (kind != ThruShapeRound && kind != ThruShapeSquare && kind != ThruShapeRectangle &&
                   kind != ThruShapeOblong && kind != ThruShapeOval) {
            report(Severity::Warning, "Pad export errors",
                   "pad shape " + std::to_string(kind) + " of padstack " + std::to_string(padstack) +
                       " is not known; the pad is left out");
            return false;
        }
        if (kind == ThruShapeSquare && w != hh)
            s.kind = 4;
        name = pcb::Ipc2581SchemaName(PadShapeName(s));
        m.shapes.emplace(name, s);
        return true;
    }

    bool hasPad(int32_t padstack, int32_t layer) {
        if (layer <= 0)
            return false;
        uint8_t def[ThruPad::size];
        ThruGetLevIgnore(padstack, layer, def);
        return getField(def, ThruPad::shape) != ThruShapeNone;
    }

    // The drill span of a padstack: the outermost copper layers on which it has a pad.
    int span(int32_t padstack) {
        if (auto it = spanOf.find(padstack); it != spanOf.end())
            return it->second;
        int lo = -1, hi = -1;
        for (size_t p = 0; p < m.layers.size(); ++p)
            if (isCopperClass(m.layers[p].cls) && hasPad(padstack, m.layers[p].id)) {
                if (lo < 0)
                    lo = int(p);
                hi = int(p);
            }
        int key = -1;
        if (lo >= 0 && lo < hi) {
            DrillSpan& s = m.spans[{lo, hi}];
            s.from = m.layers[size_t(lo)].id, s.to = m.layers[size_t(hi)].id;
            key = lo * 1000 + hi;
        }
        spanOf[padstack] = key;
        return key;
    }

    void hole(int32_t padstack, int32_t x, int32_t y, int plating) {
        if (!m.drillLayer)
            return;
        uint8_t def[ThruPad::size];
        ThruGetLevIgnore(padstack, m.drillLayer, def);
        if (getField(def, ThruPad::shape) == ThruShapeNone)
            return;
        const int key = span(padstack);
        if (key < 0)
            return;
        const XY at = m.point(x, y);
        if (!holeSpots[{key / 1000, key % 1000}].insert({at.x, at.y}).second)
            return;
        uint8_t ps[ThruRec::size];
        ThruGet(padstack, ps);
        if (getField(ps, ThruRec::flags) & 0x2)
            plating = 2;
        HoleItem item{"H" + std::to_string(++holeCount),
                      m.length(getField(def, ThruPad::extent(0)) + getField(def, ThruPad::extent(2))), plating, at};
        spanHoles[key].push_back(item);
    }
    std::map<int, std::vector<HoleItem>> spanHoles;

    void connections() {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, c.data());
            const int32_t netId = getField(c.data(), ConnRec::net);
            std::string net;
            if (netId > 0) {
                uint8_t n[NetRec::size];
                NetGet(netId, n);
                net = pcb::Ipc2581SchemaName(nameText(getField(n, NetRec::name)));
            }
            for (auto [comp, pin] : {std::pair{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
                                     std::pair{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}})
                if (comp > 0 && pin > 0 && !net.empty())
                    pinNets.emplace(std::pair{int32_t(comp), int32_t(pin)}, net);
            const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* k = element(c.data(), ConnRec::corners, i);
                const int32_t via = getField(k, ConnCorner::via);
                const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
                if (via == 0 || !vias.insert({x, y, via}).second)
                    continue;
                for (size_t p = 0; p < m.layers.size(); ++p) {
                    const ExportLayer& l = m.layers[p];
                    if (l.cls == DrillLayer || l.cls == DrillDrawing)
                        continue;
                    PadItem pad;
                    double ox = 0, oy = 0;
                    if (!padShape(via, l.id, 0, true, pad.shape, ox, oy, pad.rotation))
                        continue;
                    pad.at = m.point(int32_t(std::lround(x + ox)), int32_t(std::lround(y + oy)));
                    set(int(p), net, 1).pads.push_back(pad);
                }
                hole(via, x, y, 3);
            }
            // Runs of corners on one copper layer with one width make one trace; an arc (start,
            // centre, end) is one step of its run, with the start's layer and width.
            TraceItem run;
            int runPos = -1;
            int32_t runWidth = -1;
            auto flush = [&] {
                if (runPos >= 0 && run.steps.size() >= 2)
                    set(runPos, net, 2).traces.push_back(run);
                run.steps.clear();
                runPos = -1;
            };
            auto corner = [&](int32_t i) {
                const uint8_t* k = element(c.data(), ConnRec::corners, i);
                return RawCorner{getField(k, ConnCorner::x), getField(k, ConnCorner::y),
                                 getField(k, ConnCorner::flags)};
            };
            const auto at = onBoard();
            for (int32_t i = 0; i + 1 < n;) {
                const uint8_t* k = element(c.data(), ConnRec::corners, i);
                const int32_t layer = getField(k, ConnCorner::layer), width = getField(k, ConnCorner::width);
                const bool arc = i + 2 < n && (corner(i + 1).flags & ConnCornerArcCentre);
                const int32_t next = arc ? i + 2 : i + 1;
                const int pos = layer > 0 ? m.position(layer) : -1;
                if (pos < 0 || !isCopperClass(m.layers[size_t(pos)].cls)) {
                    if (layer > 0)
                        ++leftOut[layer].tracks;
                    flush();
                    i = next;
                    continue;
                }
                if (pos != runPos || width != runWidth) {
                    flush();
                    runPos = pos, runWidth = width;
                    run.width = m.length(width);
                    run.steps.push_back({m.point(getField(k, ConnCorner::x), getField(k, ConnCorner::y))});
                }
                if (arc) {
                    std::vector<DrawStep> steps = cornerSteps({corner(i), corner(i + 1), corner(i + 2)}, at);
                    run.steps.insert(run.steps.end(), steps.begin() + 1, steps.end());
                } else {
                    const RawCorner e = corner(i + 1);
                    run.steps.push_back({m.point(e.x, e.y)});
                }
                i = next;
            }
            flush();
        }
    }

    // What is left out because its layer is not exported (a layer without the routing or plane
    // flag, or one the export does not know), by design layer.
    struct LeftOut {
        int tracks = 0, drawings = 0;
    };
    std::map<int32_t, LeftOut> leftOut;

    void reportLeftOut() {
        for (const auto& [layer, counts] : leftOut) {
            uint8_t r[LevRec::size];
            LevGet(layer, r);
            std::string name = nameText(getField(r, LevRec::name));
            if (name.empty())
                name = "layer " + std::to_string(layer);
            for (const auto& [count, what] : {std::pair{counts.tracks, "track segments"},
                                              std::pair{counts.drawings, "drawn lines and shapes"}})
                if (count > 0)
                    report(
                        Severity::Warning, "Layer feature export errors",
                        std::to_string(count) + " " + what + " on " + name +
                            " are left out: the layer is not exported (it is neither a routing nor a plane "
                            "layer the export knows)");
        }
    }

    // The corners of an obstacle as a stroked line about its owner's origin; an arc centre
    // corner turns the step to the corner after it into an arc (a centre without a corner after
    // it is left out). Its width is the first corner's, or the obstacle's when that is not set.
    DrawingItem drawing(const uint8_t* o, int32_t n) {
        DrawingItem d;
        d.width = obstacleWidth(o);
        d.steps = cornerSteps(obstacleCorners(o, n), asOffset());
        return d;
    }

    // The corners of an obstacle up to its first unused one.
    static std::vector<RawCorner> obstacleCorners(const uint8_t* o, int32_t n) {
        std::vector<RawCorner> corners;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(o, ObsRec::corners, i);
            if (getField(k, ObsCorner::x) == ObsUnusedCoordinate)
                break;
            corners.push_back({getField(k, ObsCorner::x), getField(k, ObsCorner::y),
                               uint16_t(getField(k, ObsCorner::flags))});
        }
        return corners;
    }

    // The line width of an obstacle: its first corner's, or its own when that is not set.
    double obstacleWidth(const uint8_t* o) const {
        const int32_t w = getField(element(o, ObsRec::corners, 0), ObsCorner::width);
        return m.length(w >= 1 ? w : getField(o, ObsRec::width));
    }

    // Which of a package's drawings a footprint item on `layer` belongs to: the silkscreen's, the
    // assembly drawing's, or none.
    template <class T>
    std::vector<T>* drawingList(int32_t layer, std::vector<T>& silk, std::vector<T>& assembly) const {
        const ExportLayer* l = m.layer(layer);
        const int cls = l ? l->cls : NotExported;
        if (cls == TopSilk || cls == BottomSilk)
            return &silk;
        if (cls == TopAssembly || cls == BottomAssembly)
            return &assembly;
        return nullptr;
    }

    std::string uniquePackageName(const std::string& base) {
        std::string name = base;
        for (int n = 1; usedPackages.count(name); ++n)
            name = base + "_" + std::to_string(n);
        usedPackages.insert(name);
        return name;
    }
    std::set<std::string> usedPackages;
    std::map<std::pair<int32_t, bool>, std::string> packageOfFootprint; // (footprint, mirrored)

    // The package of a footprint: its pins at their offsets, its placement outline or else the
    // box of its pads (or of the component) as outline.
    // The footprint a component's copy derives from, when the copy still has its pins
    // unchanged (names, offsets, padstacks): such copies share the source's package.
    int32_t unchangedSource(int32_t fp) {
        std::vector<uint8_t> sym(SymRec::bufferSize);
        SymGet(fp, sym.data());
        const int32_t source = getField(sym.data(), SymRec::original);
        if (source <= 0 || source == fp || source > h.footprintCount || SymPads(source) != SymPads(fp))
            return fp;
        for (int32_t i = 1; i <= SymPads(fp); ++i) {
            const auto* a = static_cast<const uint8_t*>(SymGetPadPtr(fp, i));
            const auto* b = static_cast<const uint8_t*>(SymGetPadPtr(source, i));
            if (std::memcmp(a, b, 16) != 0)
                return fp;
        }
        return source;
    }

    std::string package(int32_t own, const uint8_t* comp) {
        const int32_t fp = unchangedSource(own);
        // A component on the bottom is placed mirrored: its package is its footprint in the
        // top-side view, which the component's transform mirrors back onto the board.
        const bool mirrored = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
        if (auto it = packageOfFootprint.find({fp, mirrored}); it != packageOfFootprint.end())
            return it->second;
        std::vector<uint8_t> sym(SymRec::bufferSize);
        SymGet(fp, sym.data());
        const std::string fpName = nameText(getField(sym.data(), SymRec::name));
        PackageItem p;
        p.name = uniquePackageName(pcb::Ipc2581SchemaName(fpName.empty() ? "FP" + std::to_string(fp) : fpName));
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        const int32_t pads = SymPads(fp);
        for (int32_t i = 1; i <= pads; ++i) {
            const uint8_t* pad = static_cast<const uint8_t*>(SymGetPadPtr(fp, i));
            const int32_t ps = getField(pad, SymPad::padstack);
            const int32_t px = getField(pad, SymPad::x), py = getField(pad, SymPad::y);
            PinItem pin;
            pin.number = pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName)));
            pin.at = {m.length(px), m.length(py)};
            pin.type = m.drillLayer && hasPad(ps, m.drillLayer) ? 1 : 3;
            std::vector<int32_t> order = {m.topCopper, m.bottomCopper};
            for (const ExportLayer& l : m.layers)
                if (l.cls == Plane || l.cls == InnerRouting)
                    order.push_back(l.id);
            for (int32_t layer : order) {
                double ox = 0, oy = 0, rot = 0;
                if (layer > 0 && padShape(ps, layer, 0, false, pin.shape, ox, oy, rot)) {
                    uint8_t def[ThruPad::size];
                    ThruGetLevIgnore(ps, layer, def);
                    minX = std::min(minX, m.length(px - getField(def, ThruPad::extent(0))));
                    minY = std::min(minY, m.length(py - getField(def, ThruPad::extent(1))));
                    maxX = std::max(maxX, m.length(px + getField(def, ThruPad::extent(2))));
                    maxY = std::max(maxY, m.length(py + getField(def, ThruPad::extent(3))));
                    break;
                }
            }
            if (pin.shape.empty()) {
                report(Severity::Warning, "Package export errors",
                       p.name + ": pin " + pin.number + " has no copper pad; it is left out of the package");
                continue;
            }
            p.pins.push_back(pin);
        }
        if (pads == 0)
            report(Severity::Warning, "Package export errors",
                   p.name + ": the footprint has no pads; the package is written with its extents as outline");
        // The placement outline, when the footprint has one, and the footprint's lines on the
        // silkscreen and assembly layers.
        std::vector<uint8_t> o(ObsRec::bufferSize);
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            ObsGet(id, o.data());
            if (getField(o.data(), ObsRec::owner) != fp)
                continue;
            const int32_t n = std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
            if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline) {
                if (p.outline.empty())
                    p.outline = closedOutline(cornerSteps(obstacleCorners(o.data(), n), asOffset()));
                continue;
            }
            auto* target = drawingList(getField(o.data(), ObsRec::layer), p.silk, p.assembly);
            if (!target)
                continue;
            DrawingItem d = drawing(o.data(), n);
            if (d.steps.size() >= 2)
                target->push_back(std::move(d));
        }
        // The footprint's own texts on those layers; what depends on the component is left out.
        uint8_t t[TextRec::size];
        for (int32_t id = 1; id <= h.textCount; ++id) {
            TextGet(id, t);
            const int type = getField(t, TextRec::textType);
            if (getField(t, TextRec::owner) != fp ||
                !(type == TextTypeFree || type == TextTypePinName || type == TextTypeFootprintDetail))
                continue;
            auto* target = drawingList(getField(t, TextRec::layer), p.silkTexts, p.assemblyTexts);
            if (!target)
                continue;
            TextItem item = strokes(t, false);
            if (!item.strokes.empty())
                target->push_back(std::move(item));
        }
        if (p.outline.empty() && !(minX < maxX && minY < maxY)) {
            // No pads: the component's extents about its origin, else a small box.
            const int32_t cx = getField(comp, CompRec::x), cy = getField(comp, CompRec::y);
            const DbBox b = getBox(comp, CompRec::extents);
            minX = m.length(b.left - cx), minY = m.length(b.bottom - cy);
            maxX = m.length(b.right - cx), maxY = m.length(b.top - cy);
            if (!(minX < maxX && minY < maxY))
                minX = minY = -0.005, maxX = maxY = 0.005;
        }
        if (p.outline.empty())
            p.outline = {{{minX, minY}}, {{maxX, minY}}, {{maxX, maxY}}, {{minX, maxY}}, {{minX, minY}}};
        if (mirrored) {
            for (PinItem& pin : p.pins)
                pin.at.x = mirroredX(pin.at.x);
            mirrorSteps(p.outline);
            for (auto* drawings : {&p.silk, &p.assembly})
                for (DrawingItem& d : *drawings)
                    mirrorSteps(d.steps);
            for (auto* texts : {&p.silkTexts, &p.assemblyTexts})
                for (TextItem& text : *texts)
                    for (auto& [a, b] : text.strokes)
                        a.x = mirroredX(a.x), b.x = mirroredX(b.x);
        }
        m.packages.push_back(p);
        packageOfFootprint[{fp, mirrored}] = p.name;
        return p.name;
    }

    // The component's user attributes (key 19), each named by the query attribute whose number
    // is the record's minor id; the list is searched from its end, the first match naming it.
    // A record that no query attribute names is left out.
    std::vector<std::pair<std::string, std::string>> userAttributes(int32_t comp) {
        std::vector<std::pair<std::string, std::string>> out;
        uint8_t attr[AttrRec::size];
        AttrSearch(AttrKeyUser, DbKind::Comp, comp, 0);
        while (AttrNext(attr)) {
            const int32_t number = getField(attr, AttrRec::minorId);
            for (int32_t i = SchemAttribLimit(0); i >= 0; --i) {
                AttrNameEntry entry{};
                GetQueryAttrib(i, 0, &entry);
                if (!entry.name || entry.number != number)
                    continue;
                const int32_t text = getField(attr, AttrRec::text);
                const char* value = text ? NameStr(NameId(text)) : nullptr;
                out.emplace_back(entry.name, value ? value : "");
                break;
            }
        }
        return out;
    }

    void components() {
        UInitINITable(); // the query attribute names, read once per process
        uint8_t comp[CompRec::size], pad[SymPad::size];
        for (int32_t c = 1; c <= h.compCount; ++c) {
            CompGet(c, comp);
            const std::string name = nameText(getField(comp, CompRec::name));
            const int32_t fp = getField(comp, CompRec::footprint);
            if (name == "BOARD STACKUP" || fp <= 0)
                continue;
            const bool freeVia = (getField(comp, CompRec::kindFlags) & 0x3) != 0;
            const bool mirror = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
            const int32_t rot = getField(comp, CompRec::rotation);
            const std::string ref = pcb::Ipc2581SchemaName(name);
            bool drilled = false;
            const int32_t pads = SymPads(fp);
            for (int32_t i = 1; i <= pads; ++i) {
                SymGetPad(comp, i, pad);
                const int32_t ps = getField(pad, SymPad::padstack);
                const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
                const std::string pin = pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName)));
                auto netIt = pinNets.find({c, i});
                const std::string net = netIt == pinNets.end() ? std::string() : netIt->second;
                for (size_t p = 0; p < m.layers.size(); ++p) {
                    const ExportLayer& l = m.layers[p];
                    if (l.cls == DrillLayer || l.cls == DrillDrawing)
                        continue;
                    PadItem item;
                    double ox = 0, oy = 0;
                    if (!padShape(ps, l.id, rot, false, item.shape, ox, oy, item.rotation))
                        continue;
                    item.at = m.point(int32_t(std::lround(x + ox)), int32_t(std::lround(y + oy)));
                    if (!freeVia)
                        item.component = ref, item.pin = pin;
                    set(int(p), net, freeVia ? 1 : 0).pads.push_back(item);
                }
                if (m.drillLayer && hasPad(ps, m.drillLayer))
                    drilled = true;
                hole(ps, x, y, freeVia ? 3 : 1);
            }
            if (freeVia)
                continue;
            ComponentItem item;
            item.refDes = ref;
            item.package = package(fp, comp);
            const int side = mirror ? m.bottomPos : m.topPos;
            if (side < 0) {
                report(Severity::Error, "Component export errors",
                       ref + ": the design has no " + (mirror ? "bottom" : "top") + " copper layer to place it on");
                continue;
            }
            item.layer = m.layers[size_t(side)].name;
            item.part = nameText(getField(comp, CompRec::partName));
            item.attributes = userAttributes(c);
            const std::string value = nameText(getField(comp, CompRec::value));
            if (!value.empty() && std::none_of(item.attributes.begin(), item.attributes.end(),
                                               [](const auto& a) { return a.first == "VALUE"; }))
                item.attributes.emplace_back("VALUE", value);
            item.mountType = pads == 0 ? 0 : drilled ? 2 : 1;
            item.at = m.point(getField(comp, CompRec::x), getField(comp, CompRec::y));
            double deg = rot / 60.0;
            if (mirror)
                deg = -deg;
            deg = std::fmod(deg, 360.0);
            item.rotation = deg < 0 ? deg + 360.0 : deg;
            item.mirror = mirror;
            m.components.push_back(item);
        }
    }

    // Exposure of a pad from the padstack's pads on the two solder mask layers.
    int exposure(int32_t padstack) {
        const bool top = hasPad(padstack, m.topMask), bottom = hasPad(padstack, m.bottomMask);
        return top && bottom ? 1 : top ? 3 : bottom ? 2 : 4;
    }

    // The physical points of a net, connection by connection: its from pin, its vias (top and
    // bottom, starting on the side the last point was on), its to pin. A pin gives one point
    // on the copper side of its component, once per layer.
    void physicalPoints(int32_t netId, NetItem& net) {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        uint8_t comp[CompRec::size], pad[SymPad::size];
        std::set<std::tuple<int32_t, int32_t, int32_t>> pinsDone;
        bool onTop = true;
        auto pinPoint = [&](int32_t cc, int32_t pin) {
            if (cc <= 0 || pin <= 0)
                return;
            CompGet(cc, comp);
            const int32_t fp = getField(comp, CompRec::footprint);
            if (fp <= 0 || pin > SymPads(fp))
                return;
            const bool bottom = (getField(comp, CompRec::state) & CompStateMirrored) != 0;
            const int32_t layer = bottom ? m.bottomCopper : m.topCopper;
            SymGetPad(comp, pin, pad);
            const int32_t ps = getField(pad, SymPad::padstack);
            NetPoint p;
            double ox = 0, oy = 0, rot = 0;
            if (layer <= 0 || !pinsDone.insert({layer, cc, pin}).second ||
                !padShape(ps, layer, getField(comp, CompRec::rotation), false, p.shape, ox, oy, rot))
                return;
            p.at = m.point(int32_t(std::lround(getField(pad, SymPad::x) + ox)),
                           int32_t(std::lround(getField(pad, SymPad::y) + oy)));
            p.layer = m.layer(layer)->name;
            p.exposure = exposure(ps);
            p.via = (getField(comp, CompRec::kindFlags) & 0x3) != 0;
            net.points.push_back(p);
            onTop = !bottom;
        };
        for (int32_t id = ConnNetFirst(netId); id > 0; id = ConnNetNext(id)) {
            ConnGet(id, c.data());
            pinPoint(getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin));
            const int32_t n = std::min<int32_t>(getField(c.data(), ConnRec::cornerCount), ConnRec::maxCorners);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* k = element(c.data(), ConnRec::corners, i);
                const int32_t via = getField(k, ConnCorner::via);
                if (via == 0)
                    continue;
                const int32_t sides[2] = {onTop ? m.topCopper : m.bottomCopper, onTop ? m.bottomCopper : m.topCopper};
                for (int32_t layer : sides) {
                    NetPoint p;
                    double ox = 0, oy = 0, rot = 0;
                    if (layer <= 0 || !padShape(via, layer, 0, true, p.shape, ox, oy, rot))
                        continue;
                    p.at = m.point(int32_t(std::lround(getField(k, ConnCorner::x) + ox)),
                                   int32_t(std::lround(getField(k, ConnCorner::y) + oy)));
                    p.layer = m.layer(layer)->name;
                    p.middle = p.via = true;
                    p.exposure = exposure(via);
                    net.points.push_back(p);
                    onTop = layer == m.topCopper;
                }
            }
            pinPoint(getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin));
        }
    }

    void nets() {
        uint8_t comp[CompRec::size];
        std::vector<uint8_t> c(ConnRec::bufferSize);
        std::vector<uint8_t> sym(SymRec::bufferSize);
        for (int32_t n = 1; n <= h.netCount; ++n) {
            uint8_t r[NetRec::size];
            NetGet(n, r);
            NetItem net;
            net.name = pcb::Ipc2581SchemaName(nameText(getField(r, NetRec::name)));
            // The routed length limits the net record holds at bytes 32 (minimum) and 36 (maximum).
            net.lengthMin = m.length(getField(r, NetRec::setting32));
            net.lengthMax = m.length(getField(r, NetRec::setting36));
            std::set<std::pair<int32_t, int32_t>> seen;
            physicalPoints(n, net);
            for (int32_t id = ConnNetFirst(n); id > 0; id = ConnNetNext(id)) {
                ConnGet(id, c.data());
                for (auto [cc, pin] :
                     {std::pair{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
                      std::pair{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}}) {
                    if (cc <= 0 || pin <= 0 || !seen.insert({cc, pin}).second)
                        continue;
                    CompGet(cc, comp);
                    const int32_t fp = getField(comp, CompRec::footprint);
                    if ((getField(comp, CompRec::kindFlags) & 0x3) || fp <= 0 || pin > SymPads(fp))
                        continue;
                    const uint8_t* pad = static_cast<const uint8_t*>(SymGetPadPtr(fp, pin));
                    net.pins.emplace_back(pcb::Ipc2581SchemaName(nameText(getField(comp, CompRec::name))),
                                          pcb::Ipc2581SchemaName(nameText(getField(pad, SymPad::pinName))));
                }
            }
            if (net.pins.empty()) {
                report(Severity::Warning, "Net export errors", net.name + ": the net has no pins; it is left out");
                continue;
            }
            m.nets.push_back(net);
        }
    }

    // The copper of every pour and copper area as the pour engine fills it: its strokes become
    // traces of the pour's net on its layer (arcs as chords of at most 1/32 turn).
    struct PourSink {
        Scanner* s;
        int pos;
        std::string net;
    };
    static void pourSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context) {
        auto* k = static_cast<PourSink*>(context);
        const ExportModel& m = k->s->m;
        k->s->set(k->pos, k->net, 3)
            .traces.push_back({{{m.point(x1, y1)}, {m.point(x2, y2)}}, m.length(width)});
    }
    static void pourArc(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t radius,
                        int32_t width, void* context) {
        auto* k = static_cast<PourSink*>(context);
        const ExportModel& m = k->s->m;
        double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
        double sweep = a2 - a1;
        while (sweep > M_PI)
            sweep -= 2 * M_PI;
        while (sweep < -M_PI)
            sweep += 2 * M_PI;
        const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 16))));
        TraceItem t;
        t.width = m.length(width);
        t.steps.push_back({m.point(x1, y1)});
        for (int i = 1; i < steps; ++i) {
            const double a = a1 + sweep * i / steps;
            t.steps.push_back({m.point(int32_t(std::lround(cx + radius * std::cos(a))),
                                       int32_t(std::lround(cy + radius * std::sin(a))))});
        }
        t.steps.push_back({m.point(x2, y2)});
        k->s->set(k->pos, k->net, 3).traces.push_back(t);
    }

    void pours() {
        std::vector<std::vector<uint8_t>> list;
        pcb::PourObsForEach(
            [](const void* o, void* context) {
                const auto* r = static_cast<const uint8_t*>(o);
                static_cast<std::vector<std::vector<uint8_t>>*>(context)->emplace_back(
                    r, r + ObsRec::sizeFor(std::min<int32_t>(getField(r, ObsRec::cornerCount), ObsRec::maxCorners + 1)));
                return true;
            },
            &list);
        for (std::vector<uint8_t>& o : list) {
            o.resize(ObsRec::bufferSize, 0);
            const int pos = m.position(getField(o.data(), ObsRec::layer));
            if (pos < 0 || !isCopperClass(m.layers[size_t(pos)].cls))
                continue;
            const int16_t netId = getField(o.data(), ObsRec::net);
            PourSink sink{this, pos, ""};
            if (netId > 0 && netId <= h.netCount) {
                uint8_t n[NetRec::size];
                NetGet(netId, n);
                sink.net = pcb::Ipc2581SchemaName(nameText(getField(n, NetRec::name)));
            }
            pcb::PourSetSegmentOutput(&pourSegment, &sink);
            pcb::PourSetArcOutput(&pourArc, &sink);
            int interrupted = 0;
            const bool pour = getField(o.data(), ObsRec::obsKind) == ObsKindCopperPour;
            const int failed = pour ? pcb::drawfillzone(o.data(), &interrupted) : pcb::drawfillarea(o.data(), &interrupted);
            pcb::PourSetSegmentOutput(nullptr);
            pcb::PourSetArcOutput(nullptr);
            if (failed)
                report(Severity::Warning, "Layer feature export errors",
                       std::string(pour ? "a copper pour" : "a copper area") + " on " + m.layers[size_t(pos)].name +
                           " could not be filled; it is left out");
        }
    }

    // The board's profile (its first board outline, arcs included), and the drawn obstacles of
    // the board and of components, free traces and details, as features of their layers.
    void obstacles() {
        std::vector<uint8_t> o(ObsRec::bufferSize);
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            ObsGet(id, o.data());
            const int kind = getField(o.data(), ObsRec::obsKind);
            const int16_t owner = getField(o.data(), ObsRec::owner);
            if (owner > 0)
                continue;
            if (kind == ObsKindBoardOutline && owner == 0) {
                const int32_t n =
                    std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
                if (m.profile.empty())
                    m.profile = closedOutline(cornerSteps(obstacleCorners(o.data(), n), onBoard()));
                continue;
            }
            if (kind == ObsKindFreeTrace || kind == ObsKindDetail)
                drawnObstacle(id, o);
        }
        if (m.profile.empty() && h.minX < h.maxX && h.minY < h.maxY) {
            report(Severity::Warning, "Step export errors",
                   "the board has no outline; its profile is the rectangle of the design's extents");
            const XY a = m.point(h.minX, h.minY), b = m.point(h.maxX, h.maxY);
            m.profile = {{a}, {{b.x, a.y}}, {b}, {{a.x, b.y}}, {a}};
        }
    }

    // A free trace or detail of the board or of a component (placed by it) on its layer, under
    // its net; one on a layer the export does not write is counted as left out.
    void drawnObstacle(int32_t id, std::vector<uint8_t>& o) {
        const int16_t owner = getField(o.data(), ObsRec::owner);
        if (owner < 0) {
            if (-owner > h.compCount)
                return;
            ObsGetAbs(id, -owner, o.data());
        }
        const int32_t layer = getField(o.data(), ObsRec::layer);
        const int pos = m.position(layer);
        if (pos < 0 || m.layers[size_t(pos)].cls == DrillLayer) {
            ++leftOut[layer].drawings;
            return;
        }
        const int32_t n = std::min<int32_t>(getField(o.data(), ObsRec::cornerCount), ObsRec::maxCorners);
        const std::vector<RawCorner> corners = obstacleCorners(o.data(), n);
        if (corners.empty())
            return;
        ObstacleItem item;
        item.width = obstacleWidth(o.data());
        const RawCorner &first = corners.front(), &last = corners.back();
        const bool onePlace = first.x == last.x && first.y == last.y;
        item.dot = corners.size() == 1 || (corners.size() == 2 && onePlace);
        item.closed = !item.dot && onePlace;
        item.steps = cornerSteps(item.dot ? std::vector<RawCorner>{first} : corners, onBoard());
        if (!item.dot && item.steps.size() < 2)
            return;
        // The obstacle's net; a component's obstacle may name its pin p as the net -p.
        std::string net;
        const int16_t netId = getField(o.data(), ObsRec::net);
        if (netId > 0 && netId <= h.netCount) {
            uint8_t r[NetRec::size];
            NetGet(netId, r);
            net = pcb::Ipc2581SchemaName(nameText(getField(r, NetRec::name)));
        } else if (netId < 0 && netId != ObsRec::noNet && owner < 0) {
            if (auto it = pinNets.find({int32_t(-owner), int32_t(-netId)}); it != pinNets.end())
                net = it->second;
        }
        if (m.layers[size_t(pos)].cls == DrillDrawing)
            net.clear();
        set(pos, net, 2).obstacles.push_back(std::move(item));
    }

    // The font strokes of a text, as points from the datum (board) or as offsets (footprint).
    TextItem strokes(uint8_t* t, bool board) {
        std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
        TextGetSegments(t, segs.data());
        const int32_t n = std::clamp<int32_t>(getField(segs.data(), SegListRec::count), 0, SegListRec::maxSegments);
        TextItem item;
        // A zero stroke width is drawn as the thinnest line the file can hold.
        item.width = std::max(m.length(getField(t, TextRec::strokeWidth)), 0.00001);
        const auto at = [&](int32_t x, int32_t y) { return board ? m.point(x, y) : XY{m.length(x), m.length(y)}; };
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* e = element(segs.data(), SegListRec::segments, i);
            item.strokes.emplace_back(at(getField(e, SegListSegment::x1), getField(e, SegListSegment::y1)),
                                      at(getField(e, SegListSegment::x2), getField(e, SegListSegment::y2)));
        }
        return item;
    }

    // Texts of the board and of components (not those of footprints) as their strokes, under no
    // net, on every exported layer but the drill layer. A component's text is placed by its
    // component and shows what it displays for it (reference, value ...).
    void texts() {
        uint8_t t[TextRec::size], comp[CompRec::size];
        for (int32_t id = 1; id <= h.textCount; ++id) {
            TextGet(id, t);
            const int32_t owner = getField(t, TextRec::owner);
            if (owner > 0)
                continue;
            if (owner < 0) {
                if (-owner > h.compCount)
                    continue;
                TextGetAbs(id, -owner, t);
                CompGet(-owner, comp);
                TextExpand(t, comp, 0);
            }
            const int32_t layer = getField(t, TextRec::layer);
            const int pos = m.position(layer);
            if (pos < 0 || layer == m.drillLayer)
                continue;
            TextItem item = strokes(t, true);
            if (!item.strokes.empty())
                set(pos, "", 2).texts.push_back(std::move(item));
        }
    }

    void run() {
        DbGet(&h);
        connections();
        components();
        nets();
        obstacles();
        pours();
        texts();
        reportLeftOut();
        // Drill span names and their holes.
        for (auto& [key, s] : m.spans) {
            s.name = "Drills_" + std::to_string(key.first - m.topPos + 1) + "_" + std::to_string(key.second - m.topPos + 1);
        }
        for (const auto& [set, f] : sets)
            m.sets.push_back(f);
        for (auto& [key, holes] : spanHoles) {
            FeatureSet f;
            f.layer = m.spans[{key / 1000, key % 1000}].name;
            f.holes = std::move(holes);
            m.sets.push_back(std::move(f));
        }
    }
};

} // namespace

void ScanDesign(ExportModel& m) {
    Scanner s{m};
    s.run();
}

} // namespace pcb::ipcexport
