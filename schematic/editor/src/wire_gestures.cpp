// Drawing wires and buses and rewiring them with the mouse. The rubber legs live in the window's
// wire gesture and are drawn as feedback over the page; what a click commits goes into the page
// at once, one edit per click, so Undo steps back leg by leg. A rewire changes nothing on the
// page until it ends: then the picked segment, the stretch from its kept end and the new route
// are exchanged in one edit.
#include "capture/editor/sch_act.h"

#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/draw_env.h"
#include "capture/editor/wire_edits.h"
#include "capture/error_reporter.h"
#include "capture/item_strings.h"
#include "capture/page.h"
#include "capture/segment.h"
#include "capture/shell/sched_view.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace capture {

namespace {

const resString wireStrings[] = {
    {29004, "Select point to start segment or <ESC> to abort"},
    {29005, "Select point at end segment or <ESC> to abort"},
    {29006, "Select point on a segment or <ESC> to abort"},
    {29007, "Select new location"},
    {29220, "Wire not drawn:\nthe point lies off the page."},
    {29221, "The rewired wire now joins the nets %s and %s.\nCheck the connections, or undo."},
    {29222, "Wire not drawn:\nit would run along a bus."},
    {29223, "Bus not drawn:\nit would run along a wire."},
};

constexpr int arrowCursor = 0;
constexpr int kWireOffSheet = 29220;
constexpr int kRewireJoinedNets = 29221;
constexpr int kWireAlongBus = 29222;
constexpr int kBusAlongWire = 29223;

// A warning in the prompt and in a box.
void warn(schState& s, const std::string& text) {
    s.host().setPrompt(text);
    platform::MessageBoxRequest box;
    box.text = text;
    box.icon = platform::MbIcon::Warning;
    platform::messageBox(box);
}

// A refused click: its reason.
void warnRefused(schState& s, int message) {
    warn(s, resText(message));
}

void redraw(schState& s) {
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
}

std::string netName(const std::string& label) {
    return label.empty() ? std::string("(unnamed)") : label;
}

// Whether the point lies on the leg, ends included.
bool onLeg(const rubberLeg& leg, const zpoint& p) {
    const zpoint a = leg.start, b = leg.end;
    const int64_t cross =
        (int64_t{b.x} - a.x) * (int64_t{p.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{p.x} - a.x);
    return cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

} // namespace

void registerWireStrings() {
    addResStrings(wireStrings);
}

zpoint trackCorner(const rubberLeg& first, const zpoint& previous, const zpoint& point) {
    const zpoint s = first.start;
    if (first.vertical())
        return {s.x, point.y};
    if (!first.zeroLength())
        return {point.x, s.y};
    if (std::llabs(int64_t{point.x} - previous.x) < std::llabs(int64_t{point.y} - previous.y))
        return {s.x, point.y};
    return {point.x, s.y};
}

zpoint clickCorner(const rubberLeg& first, const zpoint& previous, const zpoint& point) {
    if (first.zeroLength() && (point.x == first.start.x || point.y == first.start.y))
        return point;
    return trackCorner(first, previous, point);
}

zpoint schAct::wirePoint(const zpoint& point) const {
    return cfg::stayOnGrid ? schView::snapPoint(point) : point;
}

bool schAct::refuseOffSheet(const zpoint& point) {
    schState& s = *state_;
    page* pg = s.currentPage();
    if (!pg || onSheet(*pg, point))
        return false;
    warnRefused(s, kWireOffSheet);
    return true;
}

void schAct::selectLastCommitted() {
    schState& s = *state_;
    page* pg = s.currentPage();
    s.selection.clear();
    if (!pg || !s.wire.lastCommitted)
        return;
    if (segment* seg =
            liveSegmentThrough(*pg, s.wire.lastCommitted->start, s.wire.lastCommitted->end, s.wire.bus))
        s.selection.selectItem(seg);
}

bool schAct::refuseAlongOtherKind(const zpoint& q, bool endsHere) {
    schState& s = *state_;
    const wireGesture& w = s.wire;
    page* pg = s.currentPage();
    if (!pg || !w.first)
        return false;
    // The legs this click would commit.
    std::vector<rubberLeg> legs;
    if (w.second) {
        const zpoint corner = clickCorner(*w.first, w.second->end, q);
        legs.push_back({w.first->start, corner});
        if (endsHere)
            legs.push_back({corner, q});
    } else {
        legs.push_back({w.first->start, q});
    }
    for (const rubberLeg& leg : legs)
        if (runsAlongOtherKind(*pg, leg.start, leg.end, w.bus)) {
            warnRefused(s, w.bus ? kBusAlongWire : kWireAlongBus);
            return true;
        }
    return false;
}

void schAct::warnTapNamingNoMember() {
    schState& s = *state_;
    for (schitem* item : s.selection.items)
        if (copper* c = item->getCopper())
            if (const char* label = c->labelValue();
                label && *label && c->applyNetName(label, s.currentPage()) == itemerr::wireNotInBus)
                errorReporter::showError(itemerr::wireNotInBus, 0, (std::string(" ") + label).c_str());
}

int schAct::startWire(const zpoint& point, bool bus) {
    schState& s = *state_;
    page* pg = s.currentPage();
    if (!pg)
        return 1;
    zpoint p = wirePoint(point);
    if (cfg::SnapToPin)
        if (const std::optional<zpoint> pin =
                nearestPinPoint(*pg, p, static_cast<int>(cfg::SnapToPinGravity.value)))
            p = *pin;
    if (refuseOffSheet(p))
        return 1;
    wireGesture& w = s.wire;
    w.lastCommitted.reset();
    deselectAll();
    w.repeatCopies.clear();
    w.bus = bus;
    w.repeatBus = bus;
    w.first = rubberLeg{p, p};
    if (cfg::orthogonal)
        w.second = rubberLeg{p, p};
    else
        w.second.reset();
    s.host().setPrompt(resText(29005));
    redraw(s);
    return 0;
}

int schAct::trackSegment(const zpoint& point) {
    schState& s = *state_;
    wireGesture& w = s.wire;
    if (!w.first ||
        (s.mode != actmode::wireDraw && s.mode != actmode::busDraw && s.mode != actmode::rewireDraw))
        return 0;
    const zpoint p = wirePoint(point);
    if (w.second) {
        if (p == w.second->end)
            return 0;
        const zpoint corner = trackCorner(*w.first, w.second->end, p);
        w.first->end = corner;
        w.second = rubberLeg{corner, p};
    } else {
        w.first->end = p;
    }
    redraw(s);
    return 0;
}

int schAct::commitSegment(const zpoint& point) {
    schState& s = *state_;
    wireGesture& w = s.wire;
    page* pg = s.currentPage();
    if (!pg || !w.first)
        return 0;
    zpoint q = wirePoint(point);
    bool target = false;
    if (cfg::SnapToPin)
        if (const std::optional<zpoint> pin =
                nearestPinPoint(*pg, q, static_cast<int>(cfg::SnapToPinGravity.value))) {
            q = *pin;
            target = true;
        }
    if (refuseOffSheet(q))
        return 0;
    if (!target && cfg::EndJoinedWire)
        target = connectionAt(*pg, q, 1 | 2 | 4);
    const bool endsHere = target && cfg::EndJoinedWire && !w.rewiring();
    if (refuseAlongOtherKind(q, endsHere))
        return 0;

    // The segment committed before is no longer shown selected: the versions the edit makes
    // copy the selected state, which would leave it on segments nobody selected.
    if (!w.rewiring())
        s.selection.clear();
    // A rewire only collects its route; the page changes when it ends.
    std::optional<pageTransaction> tx;
    if (!w.rewiring())
        tx.emplace(pg);
    bool committed = false;
    // One pass commits the leg up to the corner; a wire that ends here commits the leg from
    // the corner too, in the same edit.
    for (int pass = 0; pass < 2; ++pass) {
        bool commitFirst = true;
        if (w.second) {
            const zpoint corner = clickCorner(*w.first, w.second->end, q);
            if (corner == w.first->start && corner == q)
                break; // a click on the start: nothing to commit
            w.first->end = corner;
            w.second = rubberLeg{corner, q};
            commitFirst = !(corner == w.first->start);
        } else {
            if (q == w.first->start)
                break;
            w.first->end = q;
        }
        if (commitFirst) {
            if (tx) {
                tx->checkpoint();
                addWireSegment(*pg, w.first->start, w.first->end, w.bus);
                w.repeatCopies.push_back(*w.first);
            } else {
                w.route.push_back(*w.first);
            }
            w.lastCommitted = *w.first;
            committed = true;
        }
        if (endsHere && w.second && !(w.second->start == q)) {
            // The leg from the corner to the target is committed as well.
            w.first = w.second;
            w.second = rubberLeg{q, q};
            continue;
        }
        break;
    }
    if (tx) {
        if (committed) {
            pg->reconnectKept(0);
            tx->setCommit();
        }
        tx->finish();
    }
    if (committed && !w.rewiring()) {
        selectLastCommitted();
        warnTapNamingNoMember();
    }
    if (endsHere && committed) {
        // The wire ended on what it met; the next click starts a new one.
        w.clearLegs();
        s.host().setPrompt(resText(29004));
        s.mode = w.bus ? actmode::busStart : actmode::wireStart;
        redraw(s);
        return 1;
    }
    // The wire goes on from the click: the leg from the corner stays rubber.
    if (w.second) {
        w.first = w.second;
        w.second = rubberLeg{q, q};
    } else {
        w.first = rubberLeg{q, q};
    }
    redraw(s);
    return 0;
}

int schAct::finishWire(const zpoint& point) {
    schState& s = *state_;
    wireGesture& w = s.wire;
    if (w.second && w.first)
        commitSegment(point);
    w.clearLegs();
    selectLastCommitted();
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    redraw(s);
    return 0;
}

int schAct::cancelWire() {
    schState& s = *state_;
    wireGesture& w = s.wire;
    const bool drawing = w.first.has_value();
    w.clearLegs();
    if (drawing)
        selectLastCommitted();
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    redraw(s);
    return 0;
}

void schAct::switchLegs(bool orthogonal) {
    wireGesture& w = state_->wire;
    if (!w.first)
        return;
    if (orthogonal && !w.second) {
        const zpoint end = w.first->end;
        const zpoint corner{w.first->start.x, end.y};
        w.first->end = corner;
        w.second = rubberLeg{corner, end};
    } else if (!orthogonal && w.second) {
        w.first->end = w.second->end;
        w.second.reset();
    }
    redraw(*state_);
}

// ---- rewiring ----

int schAct::startRewire(const zpoint& point) {
    schState& s = *state_;
    page* pg = s.currentPage();
    if (!pg)
        return 1;
    zpoint projected{};
    auto* picked = dynamic_cast<segment*>(pg->nearestSegmentAt(point, &projected));
    copper* owner = picked ? picked->getCopper() : nullptr;
    if (!picked || !owner)
        return 1;
    wireGesture& w = s.wire;
    deselectAll();
    w.endRewire();
    const zpoint p = wirePoint(projected);
    const zpoint a = picked->startPoint();
    const zpoint b = picked->endPoint();
    // The released end is the nearer one: by x, or by y when x does not tell them apart.
    const int64_t toA = std::llabs(int64_t{p.x} - a.x), toB = std::llabs(int64_t{p.x} - b.x);
    bool releaseEnd = toB < toA;
    if (toA == toB)
        releaseEnd = std::llabs(int64_t{p.y} - b.y) < std::llabs(int64_t{p.y} - a.y);
    w.bus = pg->buses.contains(owner);
    w.rewireSegment = picked->id;
    w.rewireCopper = owner->id;
    w.picked = rubberLeg{a, b};
    w.kept = releaseEnd ? a : b;
    w.released = releaseEnd ? b : a;
    w.lastCommitted.reset();
    w.first = rubberLeg{w.released, w.released};
    if (cfg::orthogonal)
        w.second = rubberLeg{w.released, w.released};
    else
        w.second.reset();
    // The picked segment is not painted while the stretch stands in for it.
    picked->setFlag(itemflag::moving);
    trackRewire(p);
    s.host().setPrompt(resText(29007));
    return 0;
}

int schAct::trackRewire(const zpoint& point) {
    return trackSegment(point);
}

int schAct::commitRewireSegment(const zpoint& point) {
    schState& s = *state_;
    wireGesture& w = s.wire;
    if (!w.rewiring() || !w.first)
        return 0;
    const zpoint q = wirePoint(point);
    if (refuseOffSheet(q))
        return 0;
    const size_t legsBefore = w.route.size();
    commitSegment(q);
    if (w.route.size() == legsBefore)
        return 0;
    for (size_t i = legsBefore; i < w.route.size(); ++i)
        if (!onLeg(w.picked, w.route[i].start) || !onLeg(w.picked, w.route[i].end))
            w.leftPicked = true;
    if (w.routeEnd() == w.kept) {
        // The route reached the kept end: the rewire is complete.
        cancelRewire();
        s.mode = actmode::idle;
        return 1;
    }
    return 0;
}

int schAct::finishRewire(const zpoint& point) {
    schState& s = *state_;
    wireGesture& w = s.wire;
    if (w.rewiring() && w.second && w.first)
        commitRewireSegment(point);
    if (w.rewiring())
        cancelRewire();
    return 0;
}

int schAct::cancelRewire() {
    schState& s = *state_;
    wireGesture& w = s.wire;
    if (w.rewiring())
        applyRewire();
    w.clearLegs();
    w.endRewire();
    w.lastCommitted.reset();
    s.host().setPrompt("");
    s.host().setCursor(arrowCursor);
    if (page* pg = s.currentPage())
        pg->purgeDeletedTwins();
    redraw(s);
    return 0;
}

void schAct::applyRewire() {
    schState& s = *state_;
    wireGesture& w = s.wire;
    page* pg = s.currentPage();
    if (!pg)
        return;
    schitem* found = nullptr;
    for (schitem* item : visibleItems(w.bus ? static_cast<pageItemList&>(pg->buses) : pg->wires))
        if (copper* c = item->getCopper(); c && (found = c->segmentById(w.rewireSegment)) != nullptr)
            break;
    auto* picked = dynamic_cast<segment*>(found);
    if (picked)
        picked->clearFlag(itemflag::moving);
    // A route that never left the picked segment changes nothing.
    if (!picked || !w.leftPicked || w.route.empty())
        return;
    copper* owner = picked->getCopper();
    const std::string label = owner && owner->labelValue() ? owner->labelValue() : "";
    const netSnapshot before = snapshotNets(*pg);
    const zpoint end = w.routeEnd();
    bool done = false;
    {
        pageTransaction tx(pg);
        tx.checkpoint();
        auto* now = dynamic_cast<segment*>(picked->currentVersion(pg));
        if (!now)
            return; // rolled back
        list2p side;
        now->removeFromPage(pg, &side);
        pg->keepAllDeleted(side);
        now->setFlag(itemflag::removed);
        pg->keepDeleted(now);
        segment* last = nullptr;
        if (!(w.kept == end))
            last = addWireSegment(*pg, w.kept, end, w.bus);
        for (const rubberLeg& leg : w.route)
            if (segment* made = addWireSegment(*pg, leg.start, leg.end, w.bus))
                last = made;
        // A wire whose only segment was picked keeps its label on the segments that replace it.
        if (!label.empty() && last && last->getCopper() && !last->getCopper()->labelValue()) {
            list2p relabelled;
            last->setNetLabel(label.c_str(), pg, &relabelled, 0, 0);
            pg->keepAllDeleted(relabelled);
        }
        pg->reconnectKept(0);
        pg->markModified(1);
        tx.setCommit();
        tx.finish();
        done = true;
        s.selection.clear();
        if (last && !last->hasFlag(itemflag::removed))
            s.selection.selectItem(last);
    }
    if (!done)
        return;
    const auto joined = joinedNets(before, snapshotNets(*pg));
    if (joined.empty())
        return;
    std::string text = resText(kRewireJoinedNets);
    for (const std::string& name : {netName(joined.front().first), netName(joined.front().second)})
        if (const size_t mark = text.find("%s"); mark != std::string::npos)
            text.replace(mark, 2, name);
    warn(s, text);
}

} // namespace capture
