// Packing: greedy descent of the components on the placement score.
#include "pcb/placement/packing.h"

#include "pcb/placement/clearing.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/next_queue.h"
#include "pcb/placement/place_score.h"
#include "pcb/placement/placement_tree.h"
#include "placer_internal.h"

#include "pcb/messages.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace pcb::placement {

using namespace boarddb;

namespace {

// Lowers the total placement score by moving components in single grid steps. PackComponents fills
// the entry table and then makes up to 11 walks: packTotalScore rates the parts, pickFirstComp and
// pickNextComp choose the order, and minimizeCompScore moves a part and marks it done. The run
// ends early when a walk brings no gain. The table is indexed by component number, and the pickers
// rely on the scores that packTotalScore left in it.
std::vector<PackEntry> packEntries;
// An empty vector means that no selection restricts the packing.
std::vector<uint8_t> packSelection;

// Slot 0 is unused, hence the subtraction. Before the table is filled this gives -1, and loops
// from 1 do not run.
int32_t packCount() {
    return int32_t(packEntries.size()) - 1;
}

bool available(int32_t c) {
    return c >= 1 && c <= packCount() && packEntries[size_t(c)].packable && !packEntries[size_t(c)].done;
}

// The component's first place outline at its current position.
bool firstOutline(int32_t comp, const uint8_t* record, ObsBuf& o) {
    for (const int32_t id : compObstacles(comp)) {
        altObs(id, o);
        if (getField(o.data(), ObsRec::obsKind) == ObsKindComponentOutline) {
            // Places the outline by the record passed in, so the result follows that record's
            // position.
            placeObs(o, record);
            return true;
        }
    }
    return false;
}

} // namespace

void initPackTable() {
    const int32_t n = designHeader().compCount;
    packEntries.assign(size_t(n) + 1, PackEntry{});
    for (int32_t c = 1; c <= n; ++c) {
        const CompBuf r = altComp(c);
        const bool freeVia = getField(r.data(), CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint);
        // Parts that are excluded, fixed, locked or placed by hand stay put, as do free vias and
        // test points. The selection can narrow the choice but cannot bring these back.
        packEntries[size_t(c)].packable =
            !(compState(r.data()) & (CompExcluded | CompFixed | CompLocked | CompPlacedByHand)) && !freeVia &&
            (packSelection.empty() || packSelection[size_t(c)]);
    }
}

// Besides the sum it stores each packable part's score, which the pickers compare, so it has to
// run before a walk starts.
double packTotalScore() {
    double total = 0;
    for (int32_t c = 1; c <= packCount(); ++c) {
        if (!packEntries[size_t(c)].packable)
            continue;
        const CompBuf r = altComp(c);
        packEntries[size_t(c)].score = PlTreeScoreComp(c, r.data(), 1);
        total += packEntries[size_t(c)].score;
    }
    return total;
}

// Adds the net weight once per connection between the two parts: three connections on a net of
// queue weight 6 give 18. A clustered b counts as unconnected.
int32_t connWeight(int32_t a, int32_t b) {
    if (b < 1 || compCluster(altComp(b).data()) != 0)
        return 0;
    int32_t w = 0;
    for (int32_t id = ConnCompFirst(a); id > 0; id = ConnCompNext(a, id)) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        const int16_t f = getField(r, ConnRec::fromComp), t = getField(r, ConnRec::toComp);
        if ((f == a && t == b) || (f == b && t == a))
            w += netQueueWeight(getField(r, ConnRec::net));
    }
    return w;
}

// Tries three rules in turn: the part tied most strongly to a fixed connector, the part with the
// highest score, the part with the most pads. It returns 0 when none applies, which ends the walk.
int32_t pickFirstComp() {
    const int32_t n = packCount();
    for (int32_t a = 1; a <= n; ++a) {
        if (packEntries[size_t(a)].packable)
            continue;
        const CompBuf r = altComp(a);
        if (!(compState(r.data()) & (CompFixed | CompLocked)))
            continue;
        const int16_t fp = getField(r.data(), CompRec::footprint);
        SymHead head{};
        if (fp > 0)
            SymGetHeader(fp, head.data());
        if (getField(head.data(), SymRec::classBits) != SymClassConnector)
            continue;
        int32_t best = 0, bestW = 0;
        for (int32_t c = 1; c <= n; ++c) {
            if (c == a || !available(c))
                continue;
            const int32_t w = connWeight(a, c);
            if (w > bestW)
                best = c, bestW = w;
        }
        if (best > 0)
            return best;
        // Only the first fixed or locked connector is considered; if no available part connects to
        // it, the score decides.
        break;
    }
    int32_t best = 0;
    double bestScore = 0;
    // A high score is a bad one here, so the part with the most to gain goes first. Scores of 0 do
    // not qualify.
    for (int32_t c = 1; c <= n; ++c)
        if (available(c) && packEntries[size_t(c)].score > bestScore)
            best = c, bestScore = packEntries[size_t(c)].score;
    if (best > 0)
        return best;
    int32_t bestPads = 0;
    for (int32_t c = 1; c <= n; ++c) {
        if (!available(c))
            continue;
        const int16_t fp = getField(altComp(c).data(), CompRec::footprint);
        const int32_t pads = fp > 0 ? SymPads(fp) : 0;
        if (pads > bestPads)
            best = c, bestPads = pads;
    }
    return best;
}

// Continues with a neighbour of the part just handled, so that a walk spreads outward. Connection
// weight outranks score, and without a suitable neighbour the choice falls back to pickFirstComp.
int32_t pickNextComp(int32_t a) {
    const CompBuf r = altComp(a);
    ObsBuf o = obsBuffer();
    if (firstOutline(a, r.data(), o)) {
        const DbRec h = designHeader();
        const DbBox b = obsBox(o.data());
        GatherList near;
        // The search box is the outline widened by two grid steps per side: with a grid of 50, a
        // left edge at 1000 becomes 900.
        PlTreeGather(b.left - 2 * placeGridX(h), b.bottom - 2 * placeGridY(h), b.right + 2 * placeGridX(h),
                     b.top + 2 * placeGridY(h), getField(o.data(), ObsRec::layer), near);
        int32_t best = 0, bestW = 0, byScore = 0;
        double bestScore = 0;
        ObsBuf other = obsBuffer();
        for (const GatherPair& p : near) {
            if (p.comp == 0 || p.comp == a || !available(p.comp))
                continue;
            altObs(p.obs, other);
            if (getField(other.data(), ObsRec::obsKind) != ObsKindComponentOutline)
                continue;
            const int32_t w = connWeight(a, p.comp);
            if (w > bestW)
                best = p.comp, bestW = w;
            if (packEntries[size_t(p.comp)].score > bestScore)
                byScore = p.comp, bestScore = packEntries[size_t(p.comp)].score;
        }
        if (best > 0)
            return best;
        if (byScore > 0)
            return byScore;
    }
    return pickFirstComp();
}

// Rates a trial position on a copy; neither the record nor the tree is changed.
double moveCompScore(int32_t comp, const uint8_t* record, int32_t dx, int32_t dy) {
    CompBuf c{};
    std::copy(record, record + CompRec::size, c.begin());
    shiftComp(c.data(), dx, dy);
    return PlTreeScoreComp(comp, c.data(), 1);
}

void minimizeCompScore(int32_t comp) {
    if (!packEntries[size_t(comp)].packable)
        placerFault(3612200, 544);
    if (packEntries[size_t(comp)].done)
        placerFault(3612210, 545);
    const DbRec h = designHeader();
    const int32_t gx = placeGridX(h), gy = placeGridY(h);
    if (gx == 0 || gy == 0) {
        trace("minimizeCompScore: No grid!");
        // The part must be marked done even without a move, or the pickers would offer it again
        // and the walk would not end.
        packEntries[size_t(comp)].done = true;
        return;
    }
    CompBuf c = altComp(comp);
    if (PlTreeTestComp(comp, c.data(), nullptr) != 0) {
        PlClearOneComp(comp, c.data(), 3, 1);
        // Clearing may have moved the part, so the record is read again before it is scored.
        c = altComp(comp);
    }
    double s = PlTreeScoreComp(comp, c.data(), 1);
    AltPush();
    bool moved = false;
    uint8_t previous = 0;
    struct Move {
        uint8_t dir, reverse;
        int32_t dx, dy;
    };
    const Move moves[] = {{DirNorth, DirSouth, 0, gy},
                          {DirEast, DirWest, gx, 0},
                          {DirSouth, DirNorth, 0, -gy},
                          {DirWest, DirEast, -gx, 0}};
    // At most four steps per part and walk, and none once the score is 0.
    for (int step = 0; step < 4 && s != 0; ++step) {
        const Move* best = nullptr;
        double bestScore = s;
        for (const Move& m : moves) {
            // Forbids undoing the last step: after a move north, south is skipped because its
            // reverse is north.
            if (m.reverse == previous)
                continue;
            const double t = moveCompScore(comp, c.data(), m.dx, m.dy);
            // The strict comparison makes the part stop on a plateau, and of equally good moves
            // the first in the table wins.
            if (t < bestScore)
                best = &m, bestScore = t;
        }
        if (!best)
            break;
        // The first PlTreeMap call needs the record at its old position and the second at its new
        // one, so the shift has to stand between them.
        PlTreeMap(DbKind::Comp, comp, c.data(), 1);
        shiftComp(c.data(), best->dx, best->dy);
        PlTreeMap(DbKind::Comp, comp, c.data(), 0);
        putComp(comp, c);
        s = bestScore;
        previous = best->dir;
        moved = true;
    }
    AltPop(moved ? 1 : 0);
    if (PlTreeTestComp(comp, c.data(), nullptr) != 0) {
        PlClearOneComp(comp, c.data(), 4, 0);
    }
    // This is the score after the last step, without a possible clearing just before;
    // packTotalScore computes it afresh at the end of the walk.
    packEntries[size_t(comp)].score = s;
    packEntries[size_t(comp)].done = true;
}

// A non-null sel must hold one byte per component plus the unused slot 0. An interrupt ends the
// run and leaves the moves made so far.
void PackComponents(const uint8_t* sel) {
    const int32_t n = designHeader().compCount;
    packSelection.clear();
    if (sel)
        packSelection.assign(sel, sel + n + 1);
    // The placer is closed at the end only if it was opened here; a caller's open session stays
    // open.
    const bool opened = !placer().open;
    if (opened && !PlaceInit(sel, 0)) {
        PlaceClose();
        return;
    }
    PlTreeInit();
    initPackTable();
    for (int walk = 0; walk < 11; ++walk) {
        const double t0 = packTotalScore();
        for (int32_t c = pickFirstComp(); c > 0; c = pickNextComp(c)) {
            if (AskInterrupt()) {
                if (opened)
                    PlaceClose();
                return;
            }
            minimizeCompScore(c);
        }
        const double t1 = packTotalScore();
        // From 120 to 100 another walk follows, from 100 to 100 none. The negated form also stops
        // if a score is not a number.
        if (!(t1 < t0))
            break;
        // Without this reset the next walk would find no available part.
        for (PackEntry& e : packEntries)
            e.done = false;
    }
    if (opened)
        PlaceClose();
}

} // namespace pcb::placement
