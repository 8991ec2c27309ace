// Boards for the ratsnest tests: pads on components of one-pad or many-pad footprints, nets,
// routed and unrouted connections, and readers of the connections a reconnection wrote.
#pragma once

#include "records_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ratsnest_test {

using namespace records_test;

using Point = std::pair<int32_t, int32_t>;

// A stored connection, read back.
struct Conn {
    int32_t id;
    int32_t fromComp, fromPin, toComp, toPin;
    uint16_t flags;
    std::vector<Point> corners;
    std::vector<int32_t> layers; // per corner
    std::vector<int32_t> widths; // per corner
    std::vector<int32_t> vias;   // per corner
    std::vector<uint16_t> cornerFlags;
    bool routed() const;   // every segment has a layer
    bool unrouted() const; // no segment has a layer
};

// A fresh database with a round padstack of radius 30 on layers 1..26 and a one-pad footprint
// on it; 60 base units per mil.
class RatsnestDb : public RecordsDb {
protected:
    void SetUp() override;

    // A component with the one-pad footprint at (x, y); returns its id.
    int32_t pad(int32_t x, int32_t y, const char* name = nullptr);
    // A component with a footprint of pads at the offsets from (x, y).
    int32_t part(int32_t x, int32_t y, const std::vector<Point>& pads, const char* name = nullptr);
    int32_t addNet(const char* name, uint8_t style = NetStyleOrthogonal, int32_t width = 100);
    // An unrouted two-corner connection between two pins, at their pad centres.
    int32_t ratsnestLine(int32_t net, int32_t a, int32_t pinA, int32_t b, int32_t pinB);
    // A connection along the corners, routed on the layer (0: unrouted) with the width.
    int32_t route(int32_t net, int32_t a, int32_t pinA, int32_t b, int32_t pinB,
                  const std::vector<Point>& corners, int32_t layer = 1, int32_t width = 100);
    // A component with the one-pad footprint whose package pin has the kind (daisy-chain role:
    // 1 source, 2 load, 4 terminator).
    int32_t rolePad(int32_t x, int32_t y, uint8_t kind);
    // The pad centre of a pin.
    Point padAt(int32_t comp, int32_t pin);

    std::vector<Conn> connsOf(int32_t net);
    // The stored connections of the net (of every net when 0) into the open edit level, as an
    // edit brings them in before the ratsnest is recomputed from the level.
    void holdConnections(int32_t net = 0);
    int32_t nameCount = 0;
    int32_t thru = 0;   // the round padstack
    int32_t onePad = 0; // the one-pad footprint
};

// The corners of a connection in the order that starts at the point (reversed when needed).
std::vector<Point> inOrderFrom(const Conn& c, Point start);
// Total length of the unrouted segments of the connections.
double unroutedLength(const std::vector<Conn>& conns);
// Whether the connections join all the given pads (comp, pin) into one piece.
bool joinsAll(const std::vector<Conn>& conns, const std::vector<Point>& pads);

// A routed segment of a connection.
struct Segment {
    Point a, b;
    int32_t layer;
};
std::vector<Segment> routedSegments(const std::vector<Conn>& conns);
// The routed segments of `before` that `after` no longer covers on their layer (checked at their
// ends and at three inner points), as text; empty when all are covered.
std::string lostCopper(const std::vector<Segment>& before, const std::vector<Segment>& after);

} // namespace ratsnest_test
