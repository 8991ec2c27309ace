/*
 * Builds connection records as raw byte vectors and reads them back as corner lists, so that tests
 * can compare whole routes by value. Records are sized to the full buffer before corners are
 * written in place, and the stored corner count decides how many are read back. The remaining
 * helpers restart the database and pass such records to and from it.
 */
#include "route_builder.h"

#include "boarddb/connections.h"
#include "boarddb/database.h"

#include <ostream>

namespace records_test {

std::vector<uint8_t> route(int32_t netId, int32_t fromComp, int32_t fromPin, int32_t toComp, int32_t toPin,
                           const std::vector<Crn>& corners) {
    std::vector<uint8_t> r = connection(netId, fromComp, fromPin, toComp, toPin, {});
    // Must come before the loop: the corners are written through pointers into r, and growing it
    // later could move its storage.
    r.resize(ConnRec::bufferSize);
    setField(r, ConnRec::cornerCount, int32_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        const Crn& c = corners[i];
        uint8_t* p = elementOf(r, ConnRec::corners, int32_t(i));
        setField(p, ConnCorner::x, c.x);
        setField(p, ConnCorner::y, c.y);
        setField(p, ConnCorner::layer, c.layer);
        setField(p, ConnCorner::via, c.via);
        setField(p, ConnCorner::width, c.width);
        setField(p, ConnCorner::flags, c.flags);
    }
    return r;
}

std::vector<uint8_t> longRoute(int32_t netId, int32_t n) {
    std::vector<uint8_t> r = route(netId, 0, 0, 0, 0, {});
    setField(r, ConnRec::cornerCount, n);
    // Corners alternate between y 0 and y 10: n = 3 gives (0,0), (10,10), (20,0).
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = elementOf(r, ConnRec::corners, i);
        setField(p, ConnCorner::x, i * 10);
        setField(p, ConnCorner::y, (i % 2) * 10);
        // Layer and width describe the segment starting at a corner, so the last corner gets
        // neither.
        if (i + 1 < n) {
            setField(p, ConnCorner::layer, 1);
            setField(p, ConnCorner::width, 5);
        }
    }
    return r;
}

std::vector<Crn> cornersOf(const std::vector<uint8_t>& r) {
    std::vector<Crn> out;
    for (int32_t i = 0, n = getField(r, ConnRec::cornerCount); i < n; ++i) {
        const uint8_t* p = elementOf(r, ConnRec::corners, i);
        out.push_back({getField(p, ConnCorner::x), getField(p, ConnCorner::y), getField(p, ConnCorner::layer),
                       getField(p, ConnCorner::via), getField(p, ConnCorner::width),
                       getField(p, ConnCorner::flags)});
    }
    return out;
}

bool operator==(const Crn& a, const Crn& b) {
    return a.x == b.x && a.y == b.y && a.layer == b.layer && a.via == b.via && a.width == b.width &&
           a.flags == b.flags;
}

std::ostream& operator<<(std::ostream& out, const Crn& c) {
    // Layer and via are uint8_t, which a stream would print as characters without the casts.
    return out << "{" << c.x << "," << c.y << " L" << int(c.layer) << " V" << int(c.via) << " W" << c.width
               << " F" << c.flags << "}";
}

void reopenWithVias(int32_t vias) {
    DeleteActiveDatabase();
    CreateDatabase("records.qel");
    DbRec h;
    DbGet(&h);
    // Changes only this field of the header just read, and is stored before DbInit runs.
    h.viaPadstackCount = int16_t(vias);
    DbPut(&h);
    DbInit();
}

std::vector<uint8_t> connAt(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    return r;
}

int32_t putNewConn(std::vector<uint8_t>& r) {
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

} // namespace records_test
