// The main fill: hatching, the zone outline, isolation of foreign copper, thermal ties, erasing,
// trimming and the island walk, over the fill record's pour edge quad tree.
//
// Stages, in order:
//   1. hatch strokes over the zone's box, cut to the zone outline as they are laid (long strokes
//      are laid in pieces so that a cut re-indexes a short piece only)
//   2. the zone outline, stroked with the fill width (plane layers stop here)
//   3. isolation outlines of foreign copper (object grown by its clearance plus half the fill width),
//      stroked with the fill width
//   4. thermal ties: up to four spokes from each pad (and via, with THERMAL_COPPER_POUR_VIAS) of the
//      pour's net that is not flooded, each kept only when it meets copper
//   5. erase: every stroke is cut where it enters an isolation outline of another object; a tie is
//      kept through outlines of its own net and dropped whole by any other
//   6. trim: strokes of outlines are cut to the zone outline
//   6b. boundary overlap: the stretch of a fill line that lies on a straight zone outline edge is
//      removed (the outline's own stroke covers it)
//   7. drop ties whose far end no longer meets their pad's isolation ring
//   8. islands: copper that no pad, via or track of the pour's net reaches is removed (pours
//      without a net keep all their copper)
#include "pour_edge_grid.h"
#include "pour_internal.h"

#include "pcb/connectivity.h"
#include "pcb/messages.h"
#include "pcb/pour_units.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/subnets.h"

#include "platform/atomic_file.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/texts.h"
#include "boarddb/edit_store.h"
#include "boarddb/text_rec.h"
#include "boarddb/layers.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <numbers>
#include <numeric>
#include <sstream>
#include <tuple>
#include <unordered_map>

namespace pcb {

namespace {

using namespace pourdetail;
using namespace boarddb;

int32_t objectSubnet(PourOwner o);

constexpr int32_t kHatchPiece = 250000; // longest hatch stroke laid in one piece
constexpr int64_t kWorkspaceLimit = int64_t(1) << 30;

struct CacheState {
    std::deque<std::unique_ptr<PourFillRec>> fills; // newest first
    std::vector<PourFillRec*> view;
    PourFillRec* current = nullptr;
    bool allFilled = false;
    std::vector<std::string> messages;
    PourSegmentFn segment = nullptr;
    PourArcFn arc = nullptr;
    void* segmentContext = nullptr;
    void* arcContext = nullptr;
    bool plotting = false;
    bool skeleton = false;
    bool interrupted = false; // the last fill stopped at the user's request
    PourLimits limits;
    void refresh() {
        view.clear();
        for (auto& f : fills)
            view.push_back(f.get());
    }
};

CacheState& cache() {
    static CacheState s;
    return s;
}

// The edge tree stops splitting a node once it is at most kTreeChained wide and high and chains
// further edges in it. Halving a root of any size ends at leaves between half that and all of it
// wide, so that a board twice as wide could carry four times the edges per leaf, and each query
// and removal look through them all. The root node is made a square of a power of two times just
// over half the limit, so that the leaves of every board are the smallest the tree keeps; the
// tree's own bounds, which clip what is added, stay as they were.
constexpr int64_t kTreeChained = 369999;
void squareRoot(PourEdgeTree& t) {
    PourEdgeNode* root = t.root;
    if (!root || !root->leaf() || root->chain[0])
        return;
    const int64_t need = std::max(int64_t(root->xmax) - root->xmin, int64_t(root->ymax) - root->ymin);
    int64_t side = kTreeChained / 2 + 1;
    while (side < need)
        side *= 2;
    if (int64_t(root->xmin) + side > INT32_MAX || int64_t(root->ymin) + side > INT32_MAX)
        return;
    root->xmax = int32_t(root->xmin + side);
    root->ymax = int32_t(root->ymin + side);
}

DbRec designHeaderCopy() {
    DbRec h;
    DbGet(&h);
    return h;
}

int64_t scaled(int64_t v) {
    const PourState& s = pourState();
    return s.mode == PourScale::Multiply ? v * s.factor : s.mode == PourScale::Divide ? v / s.factor : v;
}

std::vector<uint8_t> copyObstacle(const void* obs) {
    const int n = std::clamp<int>(getField(obs, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
    const auto* p = static_cast<const uint8_t*>(obs);
    return std::vector<uint8_t>(p, p + ObsRec::sizeFor(n));
}

// The net a fill takes from its obstacle: a component's obstacle that names a pin takes the pin's net.
int16_t fillNet(const void* obs) {
    int32_t net = getField(obs, ObsRec::net);
    const int16_t owner = getField(obs, ObsRec::owner);
    if (net < 0 && net != ObsRec::noNet && owner < 0) {
        const auto& nets = pinNets();
        const auto it = nets.find((int64_t(-owner) << 32) | uint32_t(-net));
        net = it == nets.end() ? 0 : it->second;
    }
    return net <= 0 ? PourNoNet : int16_t(net);
}

void failRecord(PourFillRec* f, const std::string& message) {
    if (!message.empty())
        PourMessage(message);
    if (!f)
        return;
    PourEdgeTreeCreate(f->index, 0, 0, 1, 1);
    f->flags = uint16_t((f->flags & ~(PourFillFilled | PourFillIslandsRemoved)) | PourFillFailed);
}

std::string outOfMemory(int site) {
    char text[80];
    std::snprintf(text, sizeof text, "Out of Memory pouring the zone at( %d ).\n", site);
    return text;
}

// How far beyond a track outline's distance from its centre line a stroke's box must lie to be
// left alone: the outline's corners are whole units and a crossing is found within a unit or two
// of it.
constexpr double kBeyondOutline = 16;

// The records of a list of edges lie anywhere in the fill's memory: the one a few places on is
// asked for while this one is worked on.
void prefetchAhead(const std::vector<PourEdge*>& list, size_t i) {
    if (i + 4 < list.size())
        __builtin_prefetch(list[i + 4]);
}

// Everything one fill works with.
class Filler {
public:
    Filler(PourFillRec& fill, const void* obs, bool area) : f_(fill), obs_(obs), area_(area) {}
    int run(int keep);
    const std::string& failure() const { return failure_; }
    bool interrupted() const { return interrupted_; }

private:
    struct Cutter {
        PourOutline outline;
        bool stroked = true; // its edges become copper
        // A track's outline: its centre line and the outline's distance from it (reach < 0: none).
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        double reach = -1;
    };
    struct TiePad {
        Pad pad;
        int32_t tieWidth = 0;
        int32_t d = 0; // clearance without half the fill width
    };

    bool insert(const PourEdge& e, int site);
    bool hatch();
    bool zone();
    void isolation();
    bool ties();
    static bool roundish(const Pad& p);
    void spokes(const TiePad& t, int32_t direction, std::vector<PourEdge>& out);
    bool tieHeld(const PourEdge& t);
    bool adjustTies();
    const std::vector<size_t>& cuttersNear(const PourEdge& e);
    bool erase();
    bool trim();
    bool removeBoundaryOverlap();
    void dropLooseTies();
    void islands(bool remove);
    int32_t tieWidthOf(const Pad& p) const { return (p.padFlags & 0x4) ? tieLarge_ : tieSmall_; }
    std::vector<PourEdge*> edgesIn(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
    void edgesIn(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, std::vector<PourEdge*>& out);
    const PourLargeVector<PourEdge*>& allEdges();
    void replace(PourEdge* e, const std::vector<PourEdge>& pieces, int site);

    PourFillRec& f_;
    const void* obs_;
    bool area_ = false; // a copper area: hatch cut to its outline, no clearance kept
    Objects objects_;
    std::vector<Cutter> cutters_;
    PourLargeVector<PourEdge*> all_; // allEdges()'s list
    std::vector<TiePad> tiePads_;
    // The cutters by grid cell, for the tie adjuster: cells (x0 + i, y0 + j) in rows of nx, each
    // cell's cutters are items[start[cell]] up to items[start[cell + 1]]; built at the first question.
    struct CutterCells {
        bool built = false;
        int64_t size = 1, x0 = 0, y0 = 0, nx = 0, ny = 0;
        std::vector<uint32_t> start, items;
    } cutterCells_;
    std::vector<size_t> cuttersNear_; // cuttersNear()'s answer
    int32_t f = 0, h = 0, clearance_ = 0;
    int32_t tieSmall_ = 0, tieLarge_ = 0;
    bool viaTies_ = false, isolateAll_ = false, seedOnly_ = false;
    bool failed_ = false;
    bool interrupted_ = false;
    long polls_ = 0, lastSecond_ = -1;
    std::chrono::steady_clock::time_point lastRead_;
    std::string failure_;
    bool poll();
    PourOwner self_;
};

// Asks for an interrupt on every 20th step, at most once a second of processor time (the first
// time in each fill). The processor time is a call into the kernel, so it is read at most every
// few milliseconds of the wall clock (read without one): a new second is seen that much later.
bool Filler::poll() {
    if (++polls_ % 20 != 0)
        return interrupted_;
    const auto now = std::chrono::steady_clock::now();
    if (lastSecond_ >= 0 && now - lastRead_ < std::chrono::milliseconds(5))
        return interrupted_;
    lastRead_ = now;
    const long second = long(std::clock() / CLOCKS_PER_SEC);
    if (second == lastSecond_)
        return interrupted_;
    lastSecond_ = second;
    if (AskInterrupt() != 0) {
        interrupted_ = failed_ = true;
        failure_.clear();
    }
    return interrupted_;
}

bool Filler::insert(const PourEdge& e, int site) {
    if (failed_)
        return false;
    if (!PourEdgeTreeAdd(f_.index, e)) {
        failed_ = true;
        failure_ = outOfMemory(site);
        return false;
    }
    return true;
}

std::vector<PourEdge*> Filler::edgesIn(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    std::vector<PourEdge*> out;
    edgesIn(xmin, ymin, xmax, ymax, out);
    return out;
}

// The edges whose boxes meet the window, into a list the caller keeps between queries.
void Filler::edgesIn(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, std::vector<PourEdge*>& out) {
    out.clear();
    if (!f_.index.root)
        return;
    PourEdgeTreeQuery(
        f_.index.root, xmin, ymin, xmax, ymax,
        [](PourEdge* e, void* c) -> uint8_t {
            static_cast<std::vector<PourEdge*>*>(c)->push_back(e);
            return 0;
        },
        &out);
}

// Every edge, into one list kept for the whole fill (each stage walks a list taken afresh; none
// takes another while it walks one).
const PourLargeVector<PourEdge*>& Filler::allEdges() {
    all_.clear();
    all_.reserve(f_.index.edgeBlocks.size() * PourEdgeBlockRecords);
    PourEdgeForEach(
        f_.index,
        [](PourEdge* e, void* c) -> uint8_t {
            static_cast<PourLargeVector<PourEdge*>*>(c)->push_back(e);
            return 0;
        },
        &all_);
    return all_;
}

void Filler::replace(PourEdge* e, const std::vector<PourEdge>& pieces, int site) {
    PourEdgeTreeRemove(f_.index, e);
    for (const PourEdge& p : pieces)
        if (!insert(p, site))
            return;
}

bool Filler::hatch() {
    const int32_t xmin = f_.box[0], ymin = f_.box[1], xmax = f_.box[2] - 1, ymax = f_.box[3] - 1;
    const int32_t p = f_.pitch;
    const uint8_t style = getField(obs_, ObsRec::fillStyle);
    const int angle = getField(obs_, ObsRec::setting35);
    enum Dir { Horizontal, Vertical, Rising, Falling };
    Dir first;
    if (style & PourStyleSolid) {
        first = Horizontal;
    } else if (angle % 90 == 0) {
        first = (angle / 90) % 2 == 0 ? Horizontal : Vertical;
    } else {
        const int r = angle % 180;
        first = r < 22 ? Horizontal : r < 69 ? Rising : r < 112 ? Vertical : r < 159 ? Falling : Horizontal;
    }
    std::vector<Dir> families{first};
    if (style & (PourStyleSolid | PourStyleCross))
        families.push_back(first == Horizontal ? Vertical
                           : first == Vertical ? Horizontal
                           : first == Rising   ? Falling
                                               : Rising);
    const int64_t span = std::max<int64_t>(int64_t(xmax) - xmin, int64_t(ymax) - ymin);
    std::vector<PourEdge> kept;
    auto lay = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        if (poll())
            return false;
        PourEdge line = PourMakeLine(int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2), f);
        line.engineWord = f_.net;
        kept.clear();
        bool whole = false;
        PourCutEdge(line, f_.zone, true, kept, whole);
        if (whole)
            kept.push_back(line);
        for (const PourEdge& piece : kept) {
            const double len = PourEdgeLength(piece);
            const int n = std::max(1, int(std::ceil(len / kHatchPiece)));
            for (int k = 0; k < n; ++k) {
                PourEdge part = n == 1 ? piece : PourEdgePiece(piece, double(k) / n, double(k + 1) / n);
                part.engineWord = f_.net;
                if ((part.x1 != part.x2 || part.y1 != part.y2) && !insert(part, 937))
                    return false;
            }
        }
        return true;
    };
    for (Dir d : families) {
        switch (d) {
        case Horizontal:
            for (int64_t y = ymin; y <= ymax; y += p)
                if (!lay(xmin, y, xmax, y))
                    return false;
            break;
        case Vertical:
            for (int64_t x = xmin; x <= xmax; x += p)
                if (!lay(x, ymin, x, ymax))
                    return false;
            break;
        case Rising:
            for (int64_t x = xmin; x <= xmax; x += p)
                if (!lay(x, ymin, x + span, ymin + span))
                    return false;
            for (int64_t y = int64_t(ymin) + p; y <= ymax; y += p)
                if (!lay(xmin, y, xmin + span, y + span))
                    return false;
            break;
        case Falling:
            for (int64_t x = xmax; x >= xmin; x -= p)
                if (!lay(x, ymin, x - span, ymin + span))
                    return false;
            for (int64_t y = int64_t(ymin) + p; y <= ymax; y += p)
                if (!lay(xmax, y, xmax - span, y + span))
                    return false;
            break;
        }
    }
    return true;
}

void Filler::isolation() {
    const int layer = f_.layer;
    const bool hasNet = f_.net != PourNoNet;
    const int32_t padClr = PourToUnits(layerLength(layer, kLevTrackToPad));
    const int32_t viaClr = PourToUnits(layerLength(layer, kLevTrackToVia));
    const int32_t trackClr = PourToUnits(layerLength(layer, kLevTrackToTrack));
    auto rule = [&](int32_t net) { return net > 0 ? PourToUnits(netRuleClearance(net, layer)) : 0; };
    auto add = [&](PourOutline o, PourOwner owner, int32_t net, bool stroked) {
        if (o.edges.empty())
            return;
        o.owner = owner;
        o.net = net;
        o.finish();
        cutters_.push_back({std::move(o), stroked});
    };
    const bool both = isolateAll_ && seedOnly_;
    size_t areaSides = 0;
    for (const Area& a : objects_.areas)
        areaSides += 1 + a.polygon.size();
    cutters_.reserve(cutters_.size() + objects_.pads.size() + objects_.tracks.size() + objects_.texts.size() + areaSides);
    for (const Pad& p : objects_.pads) {
        const bool same = hasNet && p.net == f_.net && !(p.padFlags & ThruPadOff);
        const int32_t tw = tieWidthOf(p);
        const bool flooded = (p.padFlags & 0x8) || tw >= std::min(p.sx, p.sy);
        int32_t d = std::max({clearance_, p.via ? viaClr : padClr, rule(p.net)});
        if (p.via) {
            if (same && !isolateAll_ && (!viaTies_ || flooded))
                continue;
        } else if (same && !(both && !p.seed) && flooded) {
            continue;
        }
        add(padOutline(p, d + h, f), p.owner, p.net, true);
        if (same && !(p.via && isolateAll_) && !(both && !p.seed) && !flooded)
            tiePads_.push_back({p, tw, d});
    }
    for (const Track& t : objects_.tracks) {
        if (hasNet && t.net == f_.net && !isolateAll_)
            continue;
        const int32_t d = std::max({clearance_, trackClr, rule(t.net)}) + h;
        const size_t before = cutters_.size();
        add(PourStadium(t.x1, t.y1, t.x2, t.y2, t.width / 2 + d, f), t.owner, t.net, true);
        // Only a slanted track's outline has a box much larger than itself.
        if (cutters_.size() > before && t.x1 != t.x2 && t.y1 != t.y2) {
            Cutter& c = cutters_.back();
            c.x1 = t.x1, c.y1 = t.y1, c.x2 = t.x2, c.y2 = t.y2;
            c.reach = t.width / 2 + d + kBeyondOutline;
        }
    }
    const int32_t ownRule = hasNet ? rule(f_.net) : 0;
    const int32_t textClr =
        (ownRule > 0 ? std::max(clearance_, ownRule)
                     : std::max(clearance_, PourToUnits(layerLength(layer, kLevTrackWidth)))) + h;
    for (const Text& t : objects_.texts)
        add(textOutline(t, textClr, f), t.owner, 0, true);
    const int32_t ownZ = getField(obs_, ObsRec::setting44);
    const int32_t ownUid = getField(obs_, ObsRec::uid);
    for (const Area& a : objects_.areas) {
        if (a.kind == ObsKindCopperVoid) {
            // A void below the pour's Z order is filled over.
            if (a.zOrder >= ownZ)
                add(PourPolygon(a.polygon, f), a.owner, 0, true);
            continue;
        }
        if (a.uid == ownUid || (hasNet && a.net == f_.net) || (a.kind == ObsKindCopperPour && a.zOrder < ownZ))
            continue;
        // The other pour's copper reaches half its stroke beyond its outline: cut out its inside and
        // a band along its outline at our clearance.
        const int32_t d = std::max({clearance_, a.clearance, trackClr, rule(a.net)}) + h;
        // The inside leaves no stroke; each band along a side cuts the others, so that only the
        // outer boundary of their union stays.
        add(PourPolygon(a.polygon, f), PourOwner{a.owner.kindSub | 0x800000, a.owner.id}, a.net, false);
        for (size_t k = 0; k < a.polygon.size(); ++k) {
            const auto& u = a.polygon[k];
            const auto& v = a.polygon[(k + 1) % a.polygon.size()];
            add(PourStadium(u.first, u.second, v.first, v.second, a.width / 2 + d, f),
                PourOwner{6 << 24 | int32_t(k), a.uid}, a.net, true);
        }
    }
    for (const Cutter& c : cutters_)
        if (c.stroked && c.outline.meets(f_.box[0], f_.box[1], f_.box[2], f_.box[3]))
            for (const PourEdge& e : c.outline.edges)
                if (!insert(e, 1156))
                    return;
}

bool Filler::roundish(const Pad& p) {
    return (p.shape == ThruShapeRound || p.shape == ThruShapeOblong || p.shape == ThruShapeOval ||
            p.shape == ThruShapeThermal || p.shape == ThruShapeAnnular) &&
           p.sx == p.sy;
}

// The useful spokes of a pad turned by `direction` arc minutes: +x, -x, -y, +y of the pad, each
// from the pad centre to the outer side of the pad's isolation ring, kept when it meets a stroke.
void Filler::spokes(const TiePad& t, int32_t direction, std::vector<PourEdge>& out) {
    const Pad& p = t.pad;
    const int32_t W = p.sx + 2 * t.d, H = p.sy + 2 * t.d;
    const double rx = W / 2.0 + f, ry = H / 2.0 + f;
    const double ex = rx - t.tieWidth / 2.0, ey = ry - t.tieWidth / 2.0;
    const double a = direction * std::numbers::pi / 10800;
    const double ca = std::cos(a), sa = std::sin(a);
    const double axes[4][3] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 1}, {0, 1, 1}};
    for (const auto& ax : axes) {
        const double reach = ax[2] ? ry : rx, end = ax[2] ? ey : ex;
        const double ux = ax[0] * ca - ax[1] * sa, uy = ax[0] * sa + ax[1] * ca;
        const auto rX = int32_t(std::lround(p.x + ux * reach)), rY = int32_t(std::lround(p.y + uy * reach));
        PourEdge spoke = PourMakeLine(p.x, p.y, rX, rY, t.tieWidth);
        bool useful = false;
        for (PourEdge* e : edgesIn(spoke.xmin, spoke.y1, spoke.xmax, spoke.y2))
            if ((e->kind == PourEdgeLine || e->kind == PourEdgeArc) && !(e->flags & PourEdgeTie) &&
                PourCrossPair(spoke, *e)) {
                useful = true;
                break;
            }
        if (!useful)
            continue;
        spoke.flags |= PourEdgeTie;
        spoke.cx = p.x, spoke.cy = p.y;
        spoke.engine8 = int32_t(std::lround(p.x + ux * end));
        spoke.engine9 = int32_t(std::lround(p.y + uy * end));
        setOwner(spoke, p.owner);
        spoke.engineWord = f_.net;
        out.push_back(spoke);
    }
}

bool Filler::ties() {
    std::vector<PourEdge> made;
    for (const TiePad& t : tiePads_) {
        made.clear();
        spokes(t, t.pad.angle + (roundish(t.pad) ? 2700 : 0), made);
        for (const PourEdge& spoke : made) {
            if (!insert(spoke, t.pad.via ? 11639 : 11243))
                return false;
            ++f_.ties;
        }
    }
    return true;
}

// Whether the far end of a tie meets a stroke of its pad's own isolation ring.
bool Filler::tieHeld(const PourEdge& t) {
    const bool firstIsCentre = t.x1 == t.cx && t.y1 == t.cy;
    const int32_t x = firstIsCentre ? t.x2 : t.x1, y = firstIsCentre ? t.y2 : t.y1;
    const int32_t r = f / 2 + t.width / 2;
    for (PourEdge* e : edgesIn(x - r, y - r, x + r, y + r))
        if (e != &t && !(e->flags & PourEdgeTie) && ownerOf(*e) == ownerOf(t) && PourPointDistance(*e, x, y) <= r)
            return true;
    return false;
}

// A second attempt for symmetric pads left without a tie: the spokes 45 degrees away from the
// first ones, each kept when no outline of other copper and no part of the zone's outside cuts it
// and its far end meets the pad's ring.
bool Filler::adjustTies() {
    std::vector<PourEdge> made, pieces;
    for (const TiePad& t : tiePads_) {
        if (!roundish(t.pad))
            continue;
        const int32_t reach = std::max(t.pad.sx, t.pad.sy) / 2 + t.d + f;
        bool tied = false;
        for (PourEdge* e : edgesIn(t.pad.x - reach, t.pad.y - reach, t.pad.x + reach, t.pad.y + reach))
            tied |= (e->flags & PourEdgeTie) && ownerOf(*e) == t.pad.owner;
        if (tied)
            continue;
        made.clear();
        spokes(t, t.pad.angle, made);
        for (const PourEdge& spoke : made) {
            bool cut = false;
            for (size_t i : cuttersNear(spoke)) {
                const Cutter& c = cutters_[i];
                if (c.outline.owner == t.pad.owner || (c.outline.net != 0 && c.outline.net == spoke.engineWord))
                    continue;
                pieces.clear();
                bool whole = false;
                PourCutEdge(spoke, c.outline, false, pieces, whole);
                if (!whole) {
                    cut = true;
                    break;
                }
            }
            if (cut)
                continue;
            pieces.clear();
            bool whole = false;
            PourCutEdge(spoke, f_.zone, true, pieces, whole);
            if (!whole || !tieHeld(spoke))
                continue;
            if (!insert(spoke, 11243))
                return false;
            ++f_.ties;
        }
    }
    return true;
}

const std::vector<size_t>& Filler::cuttersNear(const PourEdge& e) {
    CutterCells& g = cutterCells_;
    if (!g.built) {
        g.built = true;
        g.size = std::max<int64_t>(1, (int64_t(f_.box[2]) - f_.box[0] + int64_t(f_.box[3]) - f_.box[1]) / 512 + 1);
        int64_t x1 = INT64_MIN, y1 = INT64_MIN;
        g.x0 = g.y0 = INT64_MAX;
        for (const Cutter& c : cutters_) {
            g.x0 = std::min(g.x0, c.outline.xmin / g.size), x1 = std::max(x1, c.outline.xmax / g.size);
            g.y0 = std::min(g.y0, c.outline.ymin / g.size), y1 = std::max(y1, c.outline.ymax / g.size);
        }
        g.nx = cutters_.empty() ? 0 : x1 - g.x0 + 1;
        g.ny = cutters_.empty() ? 0 : y1 - g.y0 + 1;
        g.start.assign(size_t(g.nx * g.ny + 1), 0);
        auto eachCell = [&](const PourOutline& o, auto&& visit) {
            for (int64_t cy = o.ymin / g.size; cy <= o.ymax / g.size; ++cy)
                for (int64_t cx = o.xmin / g.size; cx <= o.xmax / g.size; ++cx)
                    visit(size_t((cy - g.y0) * g.nx + (cx - g.x0)));
        };
        for (const Cutter& c : cutters_)
            eachCell(c.outline, [&](size_t cell) { ++g.start[cell + 1]; });
        for (size_t c = 1; c < g.start.size(); ++c)
            g.start[c] += g.start[c - 1];
        g.items.resize(g.start.back());
        std::vector<uint32_t> next(g.start.begin(), g.start.end() - 1);
        for (size_t i = 0; i < cutters_.size(); ++i)
            eachCell(cutters_[i].outline, [&](size_t cell) { g.items[next[cell]++] = uint32_t(i); });
    }
    std::vector<size_t>& out = cuttersNear_;
    out.clear();
    const int64_t cy0 = std::max(g.y0, int64_t(e.y1) / g.size), cy1 = std::min(g.y0 + g.ny - 1, int64_t(e.y2) / g.size);
    const int64_t cx0 = std::max(g.x0, int64_t(e.xmin) / g.size), cx1 = std::min(g.x0 + g.nx - 1, int64_t(e.xmax) / g.size);
    for (int64_t cy = cy0; cy <= cy1; ++cy)
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            const size_t cell = size_t((cy - g.y0) * g.nx + (cx - g.x0));
            out.insert(out.end(), g.items.begin() + g.start[cell], g.items.begin() + g.start[cell + 1]);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool Filler::erase() {
    std::vector<PourEdge> pieces;
    std::vector<PourEdge*> near;
    for (const Cutter& c : cutters_) {
        if (poll())
            return false;
        const PourOutline& o = c.outline;
        edgesIn(o.xmin, o.ymin, o.xmax, o.ymax, near);
        for (size_t i = 0; i < near.size(); ++i) {
            PourEdge* e = near[i];
            prefetchAhead(near, i);
            if (e->kind != PourEdgeLine && e->kind != PourEdgeArc)
                continue;
            if (ownerOf(*e) == o.owner)
                continue;
            // A stroke whose box lies beyond a track outline's reach stays whole.
            if (c.reach >= 0 && PourBoxSegmentDistance(e->xmin, e->y1, e->xmax, e->y2, c.x1, c.y1, c.x2, c.y2) > c.reach)
                continue;
            pieces.clear();
            bool whole = false;
            if (e->flags & PourEdgeTie) {
                if (o.net != 0 && e->engineWord == o.net)
                    continue;
                PourCutEdge(*e, o, false, pieces, whole);
                if (!whole)
                    PourEdgeTreeRemove(f_.index, e);
                continue;
            }
            PourCutEdge(*e, o, false, pieces, whole);
            if (!whole)
                replace(e, pieces, 6924);
            if (failed_)
                return false;
        }
    }
    return true;
}

bool Filler::trim() {
    std::vector<PourEdge> pieces;
    for (PourEdge* e : allEdges()) {
        if (ownerOf(*e) == self_ || ownerOf(*e).none())
            continue;
        pieces.clear();
        bool whole = false;
        PourCutEdge(*e, f_.zone, true, pieces, whole);
        if (whole)
            continue;
        if (e->flags & PourEdgeTie)
            PourEdgeTreeRemove(f_.index, e);
        else
            replace(e, pieces, 11772);
        if (failed_)
            return false;
    }
    return true;
}

// Where the fill line e lies along the straight outline edge z, the parameters along e of the shared
// stretch; false when they are not collinear or share no more than a point.
static bool sharedStretch(const PourEdge& e, const PourEdge& z, double& t0, double& t1) {
    const int64_t zx = int64_t(z.x2) - z.x1, zy = int64_t(z.y2) - z.y1;
    auto offLine = [&](int64_t x, int64_t y) { return zx * (y - z.y1) - zy * (x - z.x1) != 0; };
    if ((zx == 0 && zy == 0) || offLine(e.x1, e.y1) || offLine(e.x2, e.y2))
        return false;
    const int64_t ex = int64_t(e.x2) - e.x1, ey = int64_t(e.y2) - e.y1;
    const double l2 = double(ex) * ex + double(ey) * ey;
    if (l2 == 0)
        return false;
    auto along = [&](int32_t x, int32_t y) { return (double(x - int64_t(e.x1)) * ex + double(y - int64_t(e.y1)) * ey) / l2; };
    double a = along(z.x1, z.y1), b = along(z.x2, z.y2);
    if (a > b)
        std::swap(a, b);
    t0 = std::max(0.0, a);
    t1 = std::min(1.0, b);
    return t1 > t0;
}

// A fill line lying on a straight edge of the zone outline doubles the outline's stroke: the shared
// stretch goes, the parts beyond it stay (and are checked against the other outline edges). Ties are
// left alone: a tie is its pad's connection.
bool Filler::removeBoundaryOverlap() {
    // The straight outline edges by the line they lie on, so that each fill line meets only the
    // edges of its own line.
    auto lineOf = [](const PourEdge& e) {
        int64_t dx = int64_t(e.x2) - e.x1, dy = int64_t(e.y2) - e.y1;
        const int64_t g = std::gcd(dx, dy);
        if (g != 0)
            dx /= g, dy /= g;
        if (dx < 0 || (dx == 0 && dy < 0))
            dx = -dx, dy = -dy;
        return std::tuple(dx, dy, dy * e.x1 - dx * e.y1);
    };
    std::map<std::tuple<int64_t, int64_t, int64_t>, std::vector<const PourEdge*>> sidesOn;
    for (const PourEdge& z : f_.zone.edges)
        if (z.kind == PourEdgeLine && (z.x1 != z.x2 || z.y1 != z.y2))
            sidesOn[lineOf(z)].push_back(&z);
    const std::vector<const PourEdge*> none;
    // A line shares a stretch with a side only where their boxes meet.
    auto nearASide = [&](const PourEdge& e) {
        for (const auto& [line, sides] : sidesOn)
            for (const PourEdge* z : sides)
                if (e.xmax >= z->xmin && e.xmin <= z->xmax && e.y2 >= z->y1 && e.y1 <= z->y2)
                    return true;
        return false;
    };
    std::vector<PourEdge> work, kept;
    for (PourEdge* e : allEdges()) {
        if (e->kind != PourEdgeLine || (e->flags & PourEdgeTie) || ownerOf(*e) == self_)
            continue;
        if (poll())
            return false;
        if (!nearASide(*e))
            continue;
        work.assign(1, *e);
        kept.clear();
        bool changed = false;
        while (!work.empty()) {
            const PourEdge c = work.back();
            work.pop_back();
            double t0 = 0, t1 = 0;
            const auto at = sidesOn.find(lineOf(c));
            const std::vector<const PourEdge*>& sides = at == sidesOn.end() ? none : at->second;
            const auto z = std::find_if(sides.begin(), sides.end(), [&](const PourEdge* s) { return sharedStretch(c, *s, t0, t1); });
            if (z == sides.end()) {
                kept.push_back(c);
                continue;
            }
            changed = true;
            for (const auto& [a, b] : {std::pair(0.0, t0), std::pair(t1, 1.0)})
                if (b > a) {
                    const PourEdge piece = PourEdgePiece(c, a, b);
                    if (piece.x1 != piece.x2 || piece.y1 != piece.y2)
                        work.push_back(piece);
                }
        }
        if (changed) {
            replace(e, kept, 12181);
            if (failed_)
                return false;
        }
    }
    return true;
}

void Filler::dropLooseTies() {
    for (PourEdge* t : allEdges())
        if ((t->flags & PourEdgeTie) && !tieHeld(*t)) {
            PourEdgeTreeRemove(f_.index, t);
            --f_.ties;
        }
}

// The subnet of an object whose copper the fill touches: a pin's, or the connection's at the corner.
int32_t objectSubnet(PourOwner o) {
    const int32_t sub = o.kindSub & 0xFFFFFF;
    if (o.kind() == 1)
        return SubnetPinRoot(o.id, sub);
    if (o.kind() == 2)
        return connCornerSubnet(o.id, sub >= 64 ? sub / 64 : sub);
    return 0;
}

// Islands: strokes whose copper overlaps form one piece; a piece that no pad, via or track of
// the pour's net touches is removed (a copper area keeps all its copper). The objects that touch
// one piece are joined in the subnet table.
void Filler::islands(bool remove) {
    if (f_.net == PourNoNet)
        return;
    // A stroke's piece number is kept on its record (`piece`) once it is flagged connected.
    std::vector<int32_t> marker;                        // piece -> subnet of its objects, 0 none yet
    bool joined = false;
    std::vector<PourEdge*> work, near, inside;
    std::vector<double> at;
    std::vector<int32_t> touched;
    // Which strokes join a piece does not depend on the order they are met in, so the growth
    // asks a fine grid for each stroke's neighbours rather than the tree's wide leaves. Cells are
    // eight pitches wide: a stroke stands in every cell it crosses, and the long strokes of a
    // solid fill crossed four cells each in cells half as wide, in a third of the fill's memory.
    PourEdgeGrid grid;
    int32_t widest = 0; // the widest stroke
    {
        grid.build(allEdges(), 8 * std::max(f_.pitch, f));
        for (const PourEdge* e : all_)
            widest = std::max(widest, e->width);
    }
    auto grow = [&](PourEdge* start, int32_t number) {
        work.assign(1, start);
        start->piece = number;
        start->flags |= PourEdgeConnected;
        while (!work.empty() && !poll()) {
            PourEdge* e = work.back();
            work.pop_back();
            // Strokes farther apart than their touching distance (and its rounding) cannot touch.
            const int32_t m = std::min(f + e->width, int32_t(0.45 * (double(e->width) + widest)) + 2);
            grid.query(e->xmin - m, e->y1 - m, e->xmax + m, e->y2 + m, near);
            for (size_t i = 0; i < near.size(); ++i) {
                PourEdge* o = near[i];
                prefetchAhead(near, i);
                if (o == e || (o->flags & PourEdgeConnected))
                    continue;
                if (PourEdgesTouch(*e, *o, 0.45 * (double(e->width) + o->width))) {
                    o->flags |= PourEdgeConnected;
                    o->piece = number;
                    work.push_back(o);
                }
            }
        }
    };
    // The seeds' outlines; a track's comes with its centre line and the outline's distance from it.
    auto seedFrom = [&](PourOutline o, PourOwner owner, const Track* along = nullptr, double reach = 0) {
        if (o.edges.empty())
            return;
        o.finish();
        touched.clear();
        edgesIn(o.xmin, o.ymin, o.xmax, o.ymax, inside);
        for (PourEdge* e : inside) {
            // The box of a slanted track's outline holds many strokes far from the track: one
            // whose box lies beyond the outline's reach of the centre line neither crosses the
            // outline nor starts inside it.
            if (along && PourBoxSegmentDistance(e->xmin, e->y1, e->xmax, e->y2, along->x1, along->y1, along->x2,
                                                along->y2) > reach)
                continue;
            // A stroke of a piece the outline already touches adds nothing, whether it meets the
            // outline or not: most strokes about a long track are of one piece.
            if ((e->flags & PourEdgeConnected) && std::find(touched.begin(), touched.end(), e->piece) != touched.end())
                continue;
            at.clear();
            PourCrossEdge(*e, o, at);
            if (at.empty() && PourWinding(o, e->x1, e->y1, 0) == PourSide::Outside)
                continue;
            if (!(e->flags & PourEdgeConnected)) {
                marker.push_back(0);
                grow(e, int32_t(marker.size() - 1));
            }
            touched.push_back(e->piece);
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        int32_t s = objectSubnet(owner);
        for (int32_t t : touched)
            if (marker[size_t(t)] != 0)
                s = s == 0 ? marker[size_t(t)] : (joined = true, SubnetMerge(s, marker[size_t(t)]));
        for (int32_t t : touched)
            marker[size_t(t)] = s;
    };
    const int32_t touch = std::max(1, int32_t(h * 0.9));
    for (const Pad& p : objects_.pads) {
        if (p.net != f_.net || (p.padFlags & ThruPadOff) || (seedOnly_ && (p.via || !p.seed)))
            continue;
        seedFrom(padOutline(p, touch, f), p.owner);
    }
    if (!seedOnly_)
        for (const Track& t : objects_.tracks)
            if (t.net == f_.net) {
                const int32_t d = std::max(1, int32_t((t.width / 2 + h) * 0.9));
                const bool slanted = t.x1 != t.x2 && t.y1 != t.y2;
                seedFrom(PourStadium(t.x1, t.y1, t.x2, t.y2, d, f), t.owner, slanted ? &t : nullptr, d + kBeyondOutline);
            }
    if (joined)
        SubnetSetPending(1);
    if (!remove || interrupted_)
        return;
    for (PourEdge* e : allEdges())
        if (!(e->flags & PourEdgeConnected)) {
            if (e->flags & PourEdgeTie)
                --f_.ties;
            PourEdgeTreeRemove(f_.index, e);
            ++f_.islandsDropped;
        }
    f_.flags |= PourFillIslandsRemoved;
}

bool Filler::zone() {
    const ZoneShape z = zoneShape(obs_);
    const std::string name = obstacleName(obs_);
    auto report = [&](const std::string& what) {
        failed_ = true;
        failure_ = what + "obstacle name is '" + name + "'.\nThe copper pour is not filled until it is repaired.\n";
        return false;
    };
    if (!z.fault.empty())
        return report("Bad zone outline: " + z.fault + "\n");
    const size_t n = z.points.size();
    const int edges = z.lines + z.arcs;
    if (n < 2 || edges == 1 || (z.arcs == 0 && z.lines <= 2) || (z.lines == 0 && z.arcs <= 3)) {
        char text[200];
        const auto a = n > 0 ? z.points[0] : std::pair(0, 0);
        const auto b = n > 1 ? z.points[1] : a;
        std::snprintf(text, sizeof text, "Vestigial zone segments found\nbetween(%d,%d) and (%d,%d)\n",
                      PourFromGridX(a.first), PourFromGridY(a.second), PourFromGridX(b.first),
                      PourFromGridY(b.second));
        return report(text);
    }
    if (z.points.front() != z.points.back() && !ObsIsClosed(obs_)) {
        char text[120];
        std::snprintf(text, sizeof text, "Degenerate zone segments found\nnear(%d,%d)\n",
                      PourFromGridX(z.points.back().first), PourFromGridY(z.points.back().second));
        return report(text);
    }
    std::vector<std::pair<int32_t, int32_t>> pts = z.points;
    if (pts.front() == pts.back())
        pts.pop_back();
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    // An outline that crosses itself has no inside to fill.
    const size_t m = pts.size();
    std::vector<size_t> order(m);
    for (size_t i = 0; i < m; ++i)
        order[i] = i;
    auto lo = [&](size_t i) { return std::min(pts[i].first, pts[(i + 1) % m].first); };
    auto hi = [&](size_t i) { return std::max(pts[i].first, pts[(i + 1) % m].first); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
    for (size_t oi = 0; oi < m; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < m && lo(order[oj]) <= hi(i); ++oj) {
            const size_t j = order[oj];
            if ((i + 1) % m == j || (j + 1) % m == i)
                continue;
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % m];
            const auto& c = pts[j];
            const auto& d = pts[(j + 1) % m];
            if (PourSegmentsCross(a.first, a.second, b.first, b.second, c.first, c.second, d.first, d.second)) {
                char text[120];
                std::snprintf(text, sizeof text, "Self-intersecting zone outline\nnear(%d,%d)\n",
                              PourFromGridX(c.first), PourFromGridY(c.second));
                return report(text);
            }
        }
    }
    // Corners on one point or one line enclose nothing: the fill would be strokes along the line.
    long double twiceArea = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        twiceArea += (long double)a.first * b.second - (long double)b.first * a.second;
    }
    if (pts.size() < 3 || std::abs(twiceArea) < 0.5L) {
        char text[120];
        std::snprintf(text, sizeof text, "Zone outline encloses no area\nnear(%d,%d)\n",
                      PourFromGridX(pts.front().first), PourFromGridY(pts.front().second));
        return report(text);
    }
    f_.zone = PourPolygon(pts, f);
    f_.zone.owner = self_;
    f_.zone.net = f_.net == PourNoNet ? 0 : f_.net;
    f_.zone.finish();
    return true;
}

int Filler::run(int keep) {
    const int layer = f_.layer;
    self_ = PourOwner::of(5, f_.key, 0);
    f = f_.fillWidth;
    h = f_.halfWidth;
    clearance_ = f_.clearance;
    const int16_t options = getField(obs_, ObsRec::flags);
    isolateAll_ = (options & PourOptionIsolateAll) != 0;
    seedOnly_ = (options & PourOptionSeedOnly) != 0;
    viaTies_ = !isolateAll_ && UGetProfileBool("LAYOUT_GLOBALS", "THERMAL_COPPER_POUR_VIAS") != 0;
    const DbRec hd = designHeaderCopy();
    tieSmall_ = PourToUnits(hd.defaultDims[2]);
    tieLarge_ = PourToUnits(hd.defaultDims[5]);
    const int32_t padClr = PourToUnits(layerLength(layer, kLevTrackToPad));
    if (tieSmall_ < 1)
        tieSmall_ = padClr;
    if (tieLarge_ < 1)
        tieLarge_ = padClr;
    const int32_t ownRule = f_.net != PourNoNet ? PourToUnits(netRuleClearance(f_.net, layer)) : 0;
    const int32_t textClr = (ownRule > 0 ? std::max(clearance_, ownRule)
                                         : std::max(clearance_, PourToUnits(layerLength(layer, kLevTrackWidth))));
    if (textClr <= 0 && !(f_.flags & PourFillPlane) && !area_) {
        failure_ = "\nZone clearance has not been specified for the zone or the layer\n";
        return 1;
    }
    if (!zone())
        return 1;
    f_.index.edgeLimit = cache().limits.edges;
    if (!(f_.flags & PourFillPlane) && !hatch())
        return 1;
    const bool extentsDefine = (options & PourOptionExtentsDefine) && !(f_.flags & PourFillPlane) && !area_;
    if (extentsDefine) {
        // The copper stays inside the outline: the outline drawn as tracks of the fill width cuts the
        // fill, and the inner side of those tracks becomes the fill's border.
        for (size_t k = 0; k < f_.zone.edges.size(); ++k) {
            const PourEdge& e = f_.zone.edges[k];
            PourOutline band = PourStadium(e.x1, e.y1, e.x2, e.y2, h, f);
            band.owner = PourOwner{7 << 24 | int32_t(k), f_.key};
            band.net = f_.zone.net;
            band.finish();
            cutters_.push_back({std::move(band), true});
        }
    } else {
        for (const PourEdge& e : f_.zone.edges)
            if (!insert(e, 1156))
                return 1;
    }
    if (f_.flags & PourFillPlane)
        return 0;
    const int32_t grow = h + clearance_ + f;
    const int32_t window[4] = {f_.box[0] - grow, f_.box[1] - grow, f_.box[2] + grow, f_.box[3] + grow};
    objects_ = collectObjects(layer, window);
    if (area_) {
        islands(false);
        return interrupted_ ? 1 : 0;
    }
    isolation();
    if (failed_ || !ties() || !erase() || !trim() || !removeBoundaryOverlap())
        return 1;
    dropLooseTies();
    if (!adjustTies())
        return 1;
    islands(true);
    if (failed_ || interrupted_)
        return 1;
    if (!keep) {
        // Only the edges stay for output: the cells of the index go.
        PourEdgeTreeFreeCells(f_.index);
    }
    return 0;
}

} // namespace

PourLimits& pourLimits() {
    return cache().limits;
}

void PourMessage(const std::string& text) {
    cache().messages.push_back(text);
    if (!batchRun())
        UMessageInfo(text);
}

const std::vector<std::string>& PourMessages() {
    return cache().messages;
}

void PourMessagesClear() {
    cache().messages.clear();
}

int PourCreateFill(const void* obs) {
    CacheState& s = cache();
    const int32_t key = getField(obs, ObsRec::uid);
    PourUnitsInit(key);
    PourCacheDrop(key);
    auto rec = std::make_unique<PourFillRec>();
    PourFillRec* f = rec.get();
    f->key = key;
    f->kind = getField(obs, ObsRec::obsKind);
    f->obstacle = copyObstacle(obs);
    s.fills.push_front(std::move(rec));
    s.refresh();
    s.current = f;
    const DbRec h = designHeaderCopy();
    const int layer = getField(obs, ObsRec::layer);
    const std::string name = obstacleName(obs);
    if (layer < 1 || layer > h.layerCount) {
        failRecord(f, "The copper pour '" + name + "' is on no copper layer.\n");
        return 1;
    }
    f->layer = int16_t(layer);
    f->layerBit = uint32_t(LevBit(layer));
    if (layerIsPlane(layer))
        f->flags |= PourFillPlane;
    f->clearance = PourToUnits(std::max(0, getField(obs, ObsRec::clearance)));
    f->net = fillNet(obs);
    int32_t width = PourToUnits(std::max(0, getField(obs, ObsRec::width)));
    if (width == 0)
        width = PourToUnits(layerLength(layer, kLevTrackWidth));
    if (width <= 0) {
        failRecord(f, "\nArea Copper Fill Width must be non-zero.\n\n");
        return 1;
    }
    f->fillWidth = width;
    f->halfWidth = width / 2;
    int32_t spacing = PourToUnits(std::max(0, getField(obs, ObsRec::hatchSpacing)));
    if (spacing == 0)
        spacing = width;
    // The zone's extents; a pour beyond the reach of the pour grid is refused.
    const DbBox e = getBox(obs, ObsRec::extents);
    const DbRec hd = designHeaderCopy();
    for (int64_t v : {int64_t(e.left) - hd.datumX, int64_t(e.right) - hd.datumX, int64_t(e.bottom) - hd.datumY,
                      int64_t(e.top) - hd.datumY})
        if (std::llabs(scaled(v)) >= kWorkspaceLimit) {
            failRecord(f, "The copper pour '" + name + "' is larger than the workspace.\n");
            return 1;
        }
    const ZoneShape z = zoneShape(obs);
    if (z.points.empty()) {
        failRecord(f, "Bad zone outline: " + (z.fault.empty() ? std::string("no corners") : z.fault) +
                          "\nobstacle name is '" + name + "'.\n");
        return 1;
    }
    int64_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
    for (const auto& [x, y] : z.points) {
        xmin = std::min<int64_t>(xmin, x), xmax = std::max<int64_t>(xmax, x);
        ymin = std::min<int64_t>(ymin, y), ymax = std::max<int64_t>(ymax, y);
    }
    f->pitch = std::max(spacing, width);
    if (getField(obs, ObsRec::fillStyle) & PourStyleSolid)
        f->pitch = std::max(1, width * 9 / 10); // a pitch of 0 would never finish the hatch
    f->gap = std::abs(f->pitch - width);
    xmax = xmin + (xmax - xmin + f->pitch - 1) / f->pitch * f->pitch;
    ymax = ymin + (ymax - ymin + f->pitch - 1) / f->pitch * f->pitch;
    f->box[0] = int32_t(xmin), f->box[1] = int32_t(ymin), f->box[2] = int32_t(xmax + 1), f->box[3] = int32_t(ymax + 1);
    const int64_t margin = int64_t(width) * 2 + 32;
    if (!PourEdgeTreeCreate(f->index, int32_t(xmin - margin), int32_t(ymin - margin), int32_t(xmax + margin),
                            int32_t(ymax + margin))) {
        failRecord(f, outOfMemory(12446));
        return 1;
    }
    squareRoot(f->index);
    return 0;
}

namespace {

int fillCurrent(const void* obs, int keep, bool area) {
    CacheState& s = cache();
    PourFillRec* f = s.current;
    if (!f || f->key != getField(obs, ObsRec::uid))
        return 1;
    if (f->flags & PourFillFailed)
        return 1;
    PourUnitsInit(f->key);
    int r = 1;
    std::string failure;
    s.interrupted = false;
    try {
        Filler filler(*f, obs, area);
        r = filler.run(keep);
        failure = filler.failure();
        s.interrupted = filler.interrupted();
    } catch (const std::bad_alloc&) {
        failure = outOfMemory(0);
        r = 1;
    }
    s.current = nullptr;
    if (r != 0 && s.interrupted) {
        // An interrupted fill leaves nothing behind: the next display tries again.
        PourCacheDrop(f->key);
        return 1;
    }
    if (r != 0) {
        failRecord(f, failure.empty() ? "Unable to fill the copper pour '" + obstacleName(obs) + "'.\n" : failure);
        return 1;
    }
    f->flags |= PourFillFilled;
    return 0;
}

} // namespace

int PourFillZone(const void* obs, int keep) {
    return fillCurrent(obs, keep, false);
}

int CopperAreaFill(const void* obs) {
    return fillCurrent(obs, 0, true);
}

PourFillRec* PourCacheFind(int32_t key) {
    for (auto& f : cache().fills)
        if (f->key == key)
            return f.get();
    return nullptr;
}

const std::vector<PourFillRec*>& PourCacheList() {
    return cache().view;
}

int PourCacheDrop(int32_t key) {
    CacheState& s = cache();
    for (auto it = s.fills.begin(); it != s.fills.end(); ++it)
        if ((*it)->key == key) {
            if (s.current == it->get())
                s.current = nullptr;
            s.fills.erase(it);
            s.refresh();
            s.allFilled = false;
            return 1;
        }
    return 0;
}

int PourCacheClear() {
    CacheState& s = cache();
    s.allFilled = false;
    s.current = nullptr;
    s.fills.clear();
    s.refresh();
    if (designHeaderCopy().layerCount <= 0)
        return 0;
    pourCheckMarkersClear();
    return SubnetMarkAll();
}

int PourDropCompFills(int32_t comp) {
    std::vector<int32_t> keys;
    for (auto& f : cache().fills)
        if (f->obstacle.size() >= size_t(ObsRec::headerSize) && getField(f->obstacle.data(), ObsRec::owner) == -comp)
            keys.push_back(f->key);
    for (int32_t k : keys)
        PourCacheDrop(k);
    return keys.empty() ? 0 : 1;
}

int PourDropIfChanged(const void* obs) {
    const int32_t key = getField(obs, ObsRec::uid);
    const int32_t id = ObsFindUID(key);
    if (id > 0) {
        std::vector<uint8_t> stored(size_t{ObsRec::bufferSize});
        AltGet(DbKind::Obs, id, stored.data());
        const int n = getField(obs, ObsRec::cornerCount);
        if (getField(stored.data(), ObsRec::cornerCount) == n &&
            std::memcmp(stored.data(), obs, size_t(ObsRec::sizeFor(std::clamp(n, 0, ObsRec::maxCorners + 1)))) == 0)
            return 0;
    }
    return PourCacheDrop(key);
}

int PourDropTouching(int layer, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    std::vector<int32_t> keys;
    for (auto& f : cache().fills) {
        if (layer != 0 && f->layer != layer)
            continue;
        const DbBox e = getBox(f->obstacle.data(), ObsRec::extents);
        // Reach of the fill's own influence: its clearance, stroke and a generous margin for the
        // isolation of the object.
        const int64_t reach = int64_t(getField(f->obstacle.data(), ObsRec::clearance)) +
                              getField(f->obstacle.data(), ObsRec::width) + 1;
        if (int64_t(xmax) + reach >= e.left && int64_t(xmin) - reach <= e.right && int64_t(ymax) + reach >= e.bottom &&
            int64_t(ymin) - reach <= e.top)
            keys.push_back(f->key);
    }
    for (int32_t k : keys)
        PourCacheDrop(k);
    return int(keys.size());
}

namespace {

// The box of an object's copper in one version of its record (base units); false when it has none.
bool editedBox(int kind, const uint8_t* r, int32_t box[4]) {
    int64_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    auto take = [&](int64_t x, int64_t y, int64_t grow) {
        x1 = std::min(x1, x - grow), y1 = std::min(y1, y - grow);
        x2 = std::max(x2, x + grow), y2 = std::max(y2, y + grow);
    };
    if (kind == DbKind::Conn) {
        const int n = std::clamp<int>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners);
        for (int i = 0; i < n; ++i) {
            const uint8_t* c = element(r, ConnRec::corners, i);
            // A via reaches at most its padstack's largest pad; a generous margin stands for it.
            take(getField(c, ConnCorner::x), getField(c, ConnCorner::y),
                 std::max<int64_t>(getField(c, ConnCorner::width), 0) + (getField(c, ConnCorner::via) ? 20000 : 0));
        }
    } else if (kind == DbKind::Obs || kind == DbKind::Comp || kind == DbKind::Text) {
        const DbBox e = getBox(r, kind == DbKind::Obs ? ObsRec::extents : kind == DbKind::Comp ? CompRec::extents
                                                                                                : TextRec::extents);
        if (e.right < e.left || e.top < e.bottom)
            return false;
        take(e.left, e.bottom, 0);
        take(e.right, e.top, 0);
    } else {
        return false;
    }
    if (x1 > x2)
        return false;
    box[0] = PourClampUnit(x1), box[1] = PourClampUnit(y1);
    box[2] = PourClampUnit(x2), box[3] = PourClampUnit(y2);
    return true;
}

} // namespace

int PourDropForEdits() {
    const int before = int(cache().fills.size());
    std::vector<uint8_t> now(size_t(std::max(ObsRec::bufferSize, ConnRec::bufferSize)));
    std::vector<uint8_t> stored(now.size());
    const DbRec h = designHeaderCopy();
    for (int32_t p = 1; p <= AltGetMax(); ++p) {
        AltView v{};
        if (GetAltView(p, &v) != p)
            continue;
        const int kind = v.kind;
        const int32_t id = v.id;
        const int32_t count = kind == DbKind::Conn ? h.connCount : kind == DbKind::Obs ? h.obsCount
                              : kind == DbKind::Comp ? h.compCount : kind == DbKind::Text ? h.textCount : 0;
        if (kind != DbKind::Conn && kind != DbKind::Obs && kind != DbKind::Comp && kind != DbKind::Text)
            continue;
        int32_t box[4];
        if (kind == DbKind::Conn && !(v.flags & kAltViewDelete) && SubnetCount() > 0) {
            // The changed connection's corners and end pins get their subnets along the new route.
            AltLoad(p, &v, now.data());
            ConnSubnetsUpdate(now.data());
            AltStore(&v, now.data());
        }
        if (!(v.flags & kAltViewDelete)) {
            AltGet(kind, id, now.data());
            if (kind == DbKind::Obs) {
                PourDropIfChanged(now.data());
                if (getField(now.data(), ObsRec::owner) < 0)
                    PourDropCompFills(-getField(now.data(), ObsRec::owner));
            }
            if (kind == DbKind::Comp)
                PourDropCompFills(id);
            if (editedBox(kind, now.data(), box))
                PourDropTouching(0, box[0], box[1], box[2], box[3]);
        }
        // The version before the edit level, where the object was.
        if (id >= 1 && id <= count) {
            if (kind == DbKind::Conn)
                ConnGet(id, stored.data());
            else if (kind == DbKind::Obs)
                ObsGet(id, stored.data());
            else if (kind == DbKind::Comp)
                CompGet(id, stored.data());
            else
                TextGet(id, stored.data());
            if (editedBox(kind, stored.data(), box))
                PourDropTouching(0, box[0], box[1], box[2], box[3]);
        }
    }
    return before - int(cache().fills.size());
}

void PourSetSegmentOutput(PourSegmentFn fn, void* context) {
    cache().segment = fn;
    cache().segmentContext = context;
}

void PourSetArcOutput(PourArcFn fn, void* context) {
    cache().arc = fn;
    cache().arcContext = context;
}

void PourPlotBegin() {
    cache().plotting = true;
}

void PourPlotEnd() {
    cache().plotting = false;
}

void PourOutputFill(const PourFillRec& fill) {
    CacheState& s = cache();
    if (!(fill.flags & PourFillFilled))
        return;
    PourUnitsInit(fill.key);
    // Fast screen pours draw every stroke one unit wide; fabrication output never does.
    s.skeleton = !s.plotting && preferences().SKELETONPOUR != 0;
    struct Out {
        CacheState* s;
    } out{&s};
    PourEdgeForEach(
        const_cast<PourEdgeTree&>(fill.index),
        [](PourEdge* e, void* c) -> uint8_t {
            CacheState& st = *static_cast<Out*>(c)->s;
            const int32_t w = st.skeleton ? 1 : PourFromUnits(e->width);
            if (e->kind == PourEdgeLine && st.segment) {
                if (e->flags & PourEdgeTie)
                    st.segment(PourFromGridX(e->cx), PourFromGridY(e->cy), PourFromGridX(e->engine8),
                               PourFromGridY(e->engine9), w, st.segmentContext);
                else
                    st.segment(PourFromGridX(e->x1), PourFromGridY(e->y1), PourFromGridX(e->x2), PourFromGridY(e->y2), w,
                               st.segmentContext);
            } else if (e->kind == PourEdgeArc && st.arc) {
                st.arc(PourFromGridX(e->x1), PourFromGridY(e->y1), PourFromGridX(e->cx), PourFromGridY(e->cy),
                       PourFromGridX(e->x2), PourFromGridY(e->y2), PourFromUnits(e->radius), w, st.arcContext);
            }
            return 0;
        },
        &out);
}

std::string PourFillDump(const PourFillRec& fill) {
    std::ostringstream text;
    if (!(fill.flags & PourFillFilled))
        return {};
    PourUnitsInit(fill.key);
    PourEdgeForEach(
        const_cast<PourEdgeTree&>(fill.index),
        [](PourEdge* e, void* c) -> uint8_t {
            auto& t = *static_cast<std::ostringstream*>(c);
            const int32_t w = PourFromUnits(e->width);
            if (e->kind == PourEdgeLine && (e->flags & PourEdgeTie))
                t << "T " << PourFromGridX(e->cx) << ' ' << PourFromGridY(e->cy) << ' ' << PourFromGridX(e->engine8)
                  << ' ' << PourFromGridY(e->engine9) << ' ' << w << '\n';
            else if (e->kind == PourEdgeLine)
                t << "L " << PourFromGridX(e->x1) << ' ' << PourFromGridY(e->y1) << ' ' << PourFromGridX(e->x2) << ' '
                  << PourFromGridY(e->y2) << ' ' << w << '\n';
            else if (e->kind == PourEdgeArc)
                t << "A " << PourFromGridX(e->x1) << ' ' << PourFromGridY(e->y1) << ' ' << PourFromGridX(e->cx) << ' '
                  << PourFromGridY(e->cy) << ' ' << PourFromGridX(e->x2) << ' ' << PourFromGridY(e->y2) << ' '
                  << PourFromUnits(e->radius) << ' ' << w << '\n';
            return 0;
        },
        &text);
    return text.str();
}

namespace {

int drawFill(const void* obs, int* interrupted, uint8_t kind) {
    if (interrupted)
        *interrupted = 0;
    if (getField(obs, ObsRec::obsKind) != kind)
        return 0;
    const int32_t key = getField(obs, ObsRec::uid);
    PourFillRec* f = PourCacheFind(key);
    if (f && (f->flags & PourFillFailed))
        return 1;
    if (!f) {
        if (PourCreateFill(obs) != 0)
            return 1;
        f = cache().current;
    }
    if (!(f->flags & PourFillFilled)) {
        cache().current = f;
        const int r = kind == ObsKindCopper ? CopperAreaFill(obs) : PourFillZone(obs, 0);
        if (r != 0) {
            if (interrupted && cache().interrupted)
                *interrupted = 1;
            return 1;
        }
    }
    PourOutputFill(*f);
    if (key == 0)
        PourCacheDrop(0);
    return 0;
}

} // namespace

int drawfillzone(const void* obs, int* interrupted) {
    return drawFill(obs, interrupted, ObsKindCopperPour);
}

int drawfillarea(const void* obs, int* interrupted) {
    return drawFill(obs, interrupted, ObsKindCopper);
}

bool PourObsForEach(PourObsFn fn, void* context) {
    const DbRec h = designHeaderCopy();
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize}), placed(size_t{ObsRec::bufferSize});
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        AltGet(DbKind::Obs, id, o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        if (kind != ObsKindCopperPour && kind != ObsKindCopper)
            continue;
        const int owner = getField(o.data(), ObsRec::owner);
        if (owner > 0)
            continue;
        if (owner < 0) {
            ObsGetAbs(id, -owner, placed.data());
            ObsCalcMinMax(placed.data());
            if (fn(placed.data(), context))
                return true;
        } else if (fn(o.data(), context)) {
            return true;
        }
    }
    return false;
}

namespace {

// Fills every pour and copper area that has no fill yet, without output.
int refillEvery() {
    CacheState& s = cache();
    s.allFilled = true;
    PourObsForEach(
        [](const void* obs, void*) {
            const auto saved = cache().segment;
            const auto savedArc = cache().arc;
            cache().segment = nullptr;
            cache().arc = nullptr;
            int interrupted = 0;
            if (getField(obs, ObsRec::obsKind) == ObsKindCopperPour)
                drawfillzone(obs, &interrupted);
            else
                drawfillarea(obs, &interrupted);
            cache().segment = saved;
            cache().arc = savedArc;
            return false;
        },
        nullptr);
    // The fills joined what stands in them: the connections whose ends they joined are marked as
    // the screen's consolidation marks them, so a count or a check after a refill sees them.
    if (SubnetPending())
        SubnetConsolidate();
    return 0;
}

} // namespace

int PourRefillAll() {
    PourCacheClear();
    return refillEvery();
}

namespace {

// The regression listing of a fill: one line per stroke, arc and copper tie in store order, in
// pour units: "(x1,y1) - (x2,y2) w(width)", an arc with its centre between its ends.
std::string PourFillListing(const PourFillRec& fill) {
    std::string text;
    if (!(fill.flags & PourFillFilled))
        return text;
    PourEdgeForEach(
        const_cast<PourEdgeTree&>(fill.index),
        [](PourEdge* e, void* c) -> uint8_t {
            auto& t = *static_cast<std::string*>(c);
            char line[160];
            const long w = e->width;
            if (e->kind == PourEdgeLine && (e->flags & PourEdgeTie))
                std::snprintf(line, sizeof line, "(%02ld,%02ld) - (%02ld,%02ld) w(%ld)\n", long(e->cx),
                              long(e->cy), long(e->engine8), long(e->engine9), w);
            else if (e->kind == PourEdgeLine)
                std::snprintf(line, sizeof line, "(%02ld,%02ld) - (%02ld,%02ld) w(%ld)\n", long(e->x1),
                              long(e->y1), long(e->x2), long(e->y2), w);
            else if (e->kind == PourEdgeArc)
                std::snprintf(line, sizeof line, "(%02ld,%02ld) - (%02ld,%02ld) - (%02ld,%02ld) w(%ld)\n",
                              long(e->x1), long(e->y1), long(e->cx), long(e->cy), long(e->x2), long(e->y2),
                              w);
            else
                return 0;
            t += line;
            return 0;
        },
        &text);
    return text;
}

} // namespace

int PourDumpAll(const std::filesystem::path& folder) {
    std::string index;
    int n = 0;
    for (PourFillRec* f : PourCacheList()) {
        ++n;
        const std::string name = "pour" + std::to_string(n) + ".txt";
        index += name + " uid(" + std::to_string(f->key) + ")\n";
        std::string error;
        if (!platform::writeFileAtomically(folder / name, PourFillListing(*f), &error)) {
            PourMessage("unable to create '" + name + "'\n");
            return 1;
        }
    }
    std::string error;
    if (!platform::writeFileAtomically(folder / "allpours.txt", index, &error)) {
        PourMessage("unable to create 'allpours.txt'\n");
        return 1;
    }
    return 0;
}

int PourRefillIfNeeded() {
    if (cache().allFilled || preferences().DISABLE_COPPER_POUR || !preferences().CONNECT_THRU_POURS)
        return 0;
    return refillEvery();
}

} // namespace pcb
