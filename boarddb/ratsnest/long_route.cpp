#include "long_route.h"

#include <cstring>

namespace boarddb::rats {
namespace {

const uint8_t* routeCorner(const uint8_t* r, int32_t i) {
    return element(r, ConnRec::corners, i);
}

// A corner where the route may be cut: the copper on both sides stays whole there.
bool cuttableAt(const uint8_t* r, int32_t i) {
    const uint8_t* c = routeCorner(r, i);
    return getField(c, ConnCorner::via) == 0 && !(getField(c, ConnCorner::flags) & ConnCornerArcCentre);
}

// An unrouted corner at the point of corner i.
void bareCorner(uint8_t* to, const uint8_t* r, int32_t i) {
    std::memset(to, 0, ConnCorner::size);
    setField(to, ConnCorner::x, getField(routeCorner(r, i), ConnCorner::x));
    setField(to, ConnCorner::y, getField(routeCorner(r, i), ConnCorner::y));
}

} // namespace

void cutAtRecordLimit(uint8_t* r, const std::function<void(uint8_t* record)>& store) {
    const int32_t n = getField(r, ConnRec::cornerCount);
    if (n <= ConnRec::maxCorners) {
        store(r);
        return;
    }
    std::vector<uint8_t> piece(ConnRec::bufferSize, 0);
    for (int32_t start = 0; start < n - 1;) {
        const int32_t lead = start > 0 ? 1 : 0;
        int32_t end = n - 1;
        if (lead + (n - start) > ConnRec::maxCorners) {
            // Room for the lead corner, the stretch and the corner at the last pad.
            end = start + ConnRec::maxCorners - 2 - lead;
            int32_t at = end;
            while (at > start + 1 && !cuttableAt(r, at))
                --at;
            if (at > start + 1)
                end = at;
        }
        std::memcpy(piece.data(), r, ConnRec::headerSize);
        int32_t k = 0;
        if (lead)
            bareCorner(element(piece.data(), ConnRec::corners, k++), r, 0);
        for (int32_t i = start; i <= end; ++i)
            std::memcpy(element(piece.data(), ConnRec::corners, k++), routeCorner(r, i), ConnCorner::size);
        if (end < n - 1) {
            uint8_t* last = element(piece.data(), ConnRec::corners, k - 1);
            setField(last, ConnCorner::layer, uint8_t(0));
            setField(last, ConnCorner::width, 0);
            bareCorner(element(piece.data(), ConnRec::corners, k++), r, n - 1);
        }
        setField(piece.data(), ConnRec::cornerCount, int16_t(k));
        store(piece.data());
        start = end;
    }
}

} // namespace boarddb::rats
