// Connection records written corner by corner for the tests of route editing, conversions and
// the node graph.
#pragma once

#include "records_fixture.h"

#include <vector>

namespace records_test {

// One corner: position, the layer and width of the segment that starts there, via, flags.
struct Crn {
    int32_t x, y;
    uint8_t layer = 0;
    uint8_t via = 0;
    int32_t width = 0;
    uint16_t flags = 0;
};

// A connection record in a full-size buffer (room for 1001 corners).
std::vector<uint8_t> route(int32_t net, int32_t fromComp, int32_t fromPin, int32_t toComp, int32_t toPin,
                           const std::vector<Crn>& corners);
// The same with n corners on a straight horizontal track of layer 1 from (0, 0).
std::vector<uint8_t> longRoute(int32_t net, int32_t n);

// The corners of a record as written by route(), for comparisons.
std::vector<Crn> cornersOf(const std::vector<uint8_t>& r);
bool operator==(const Crn& a, const Crn& b);
// Sets a field of corner i of a record held in a vector.
template <class T>
void cornerSet(std::vector<uint8_t>& r, int32_t i, RecField<T> f, std::type_identity_t<T> v) {
    setField(elementOf(r, ConnRec::corners, i), f, v);
}
std::ostream& operator<<(std::ostream& out, const Crn& c);

// Starts the test's database again with `vias` via padstacks (1..vias).
void reopenWithVias(int32_t vias);

// The current record of a connection in a full-size buffer.
std::vector<uint8_t> connAt(int32_t id);
int32_t putNewConn(std::vector<uint8_t>& r);

} // namespace records_test
