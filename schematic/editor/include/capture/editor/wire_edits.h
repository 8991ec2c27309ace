#pragma once
// The page's side of drawing wires and buses: a new segment put into the page in the running
// edit (the page merges it with what it touches and makes the junctions), the segment found
// again by its span, the point a pin snaps a click to, the sheet a point must lie on, and the
// nets of a page compared before and after an edit, so that an edit that joins two nets can
// say so.

#include "graphics/geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class copper;
class page;
class segment;

// The texts of the wire gestures and commands (registered once).
void registerWireStrings();

// A new wire (or bus) segment from a to b enters the page in the running edit (the caller holds
// the transaction): it merges with the coppers it touches and joins the pins it meets. The
// live segment that covers the span afterwards, or null (a zero-length span adds nothing).
segment* addWireSegment(page& pg, const zpoint& a, const zpoint& b, bool bus);
// The live wire (or bus) segment that holds both points, or null.
segment* liveSegmentThrough(page& pg, const zpoint& a, const zpoint& b, bool bus);
// The connection point of the part or port pin nearest to the point within the tolerance
// (Chebyshev distance), if any.
std::optional<zpoint> nearestPinPoint(page& pg, const zpoint& point, int tolerance);
// Whether a pin, a wire or a bus (kinds as `pageStore::findConnectionTargetAt`) lies exactly at
// the point.
bool connectionAt(page& pg, const zpoint& point, int kinds);
// Whether a wire segment from a to b would run along a bus segment of the page (or a bus segment
// along a wire), sharing more than a point with it: such an overlap names no connection.
bool runsAlongOtherKind(page& pg, const zpoint& a, const zpoint& b, bool bus);

// Whether the point lies on the page's sheet (0 to its width and height).
bool onSheet(const page& pg, const zpoint& point);

// Which net each wire and bus segment and each pin touched by copper belongs to: segments by
// id, pins by (part id, pin index), nets by the id of their wire or bus.
struct netSnapshot {
    std::map<uint32_t, uint32_t> segmentNet;
    std::map<std::pair<uint32_t, int>, std::set<uint32_t>> pinNets;
    std::map<uint32_t, std::string> labels; // wire or bus id -> its label ("" without one)
};
netSnapshot snapshotNets(page& pg);
// The pairs of nets (their labels, or "" without one) that were apart before and share a wire or
// bus now.
std::vector<std::pair<std::string, std::string>> joinedNets(const netSnapshot& before,
                                                            const netSnapshot& after);

} // namespace capture
