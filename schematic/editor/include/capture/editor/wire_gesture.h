#pragma once
// What a window remembers while a wire, a bus or a rewire is drawn: the rubber legs that follow
// the pointer (two legs meeting at a right angle in orthogonal mode), the segment committed last,
// the copies that a repeated Wire or Bus puts down again, and while rewiring the picked segment
// with its kept and released ends and the legs of the new route. The corner rule that bends the
// two legs is here too, apart from any page, so that it can be tested on its own.

#include "graphics/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace capture {

struct rubberLeg {
    zpoint start{};
    zpoint end{};
    bool zeroLength() const { return start == end; }
    bool vertical() const { return start.x == end.x && start.y != end.y; }
};

// Where two orthogonal legs meet while the pointer moves to `point`: a first leg that has a
// direction keeps it; one of zero length goes the way the pointer moved more since `previous`
// (the second leg's end), horizontally when the moves are equal.
zpoint trackCorner(const rubberLeg& first, const zpoint& previous, const zpoint& point);
// The corner of a click: a click straight above, below or beside the start of a first leg of
// zero length makes one straight segment to the click; otherwise as trackCorner.
zpoint clickCorner(const rubberLeg& first, const zpoint& previous, const zpoint& point);

struct wireGesture {
    bool bus = false;
    std::optional<rubberLeg> first;
    std::optional<rubberLeg> second;
    // The span of the segment committed last, found again on the page to select it.
    std::optional<rubberLeg> lastCommitted;
    // The segments committed for the last wire or bus, which a repeated Wire or Bus puts down
    // again at the auto-repeat offset.
    std::vector<rubberLeg> repeatCopies;
    bool repeatBus = false;

    // Rewiring: the picked segment (by id) and its wire or bus, its ends, the legs committed
    // for the new route (from the released end), and whether a committed point lay off the
    // picked segment (else finishing changes nothing).
    uint32_t rewireSegment = 0;
    uint32_t rewireCopper = 0;
    rubberLeg picked{};
    zpoint kept{};
    zpoint released{};
    std::vector<rubberLeg> route;
    bool leftPicked = false;

    void clearLegs() {
        first.reset();
        second.reset();
    }
    bool rewiring() const { return rewireSegment != 0; }
    void endRewire() {
        rewireSegment = rewireCopper = 0;
        route.clear();
        leftPicked = false;
    }
    // The end of the new route so far: where the stretch from the kept end runs to.
    zpoint routeEnd() const { return route.empty() ? released : route.back().end; }
};

} // namespace capture
