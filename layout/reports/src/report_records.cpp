#include "report_records.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"

#include <algorithm>
#include <vector>

namespace pcb::reports::rec {

using namespace boarddb;

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

std::string name(int32_t id) {
    if (id == 0)
        return {};
    const char* s = NameStr(NameId(id));
    return s ? s : "";
}

Comp comp(int32_t id) {
    Comp c{};
    CompGet(id, c.data());
    return c;
}

std::string compName(int32_t id) {
    return name(getField(comp(id).data(), CompRec::name));
}

bool isFreeVia(int32_t component) {
    return FrViaIsFreeVia(component, FrViaMaskBoth) == 1;
}

int32_t padCount(int32_t component) {
    const int16_t fp = getField(comp(component).data(), CompRec::footprint);
    return fp > 0 && fp <= header().footprintCount ? SymPads(fp) : 0;
}

std::string pinName(int32_t component, int32_t pin) {
    const int16_t fp = getField(comp(component).data(), CompRec::footprint);
    if (fp <= 0 || pin < 1 || pin > SymPads(fp))
        return std::to_string(pin);
    const auto* p = static_cast<const uint8_t*>(SymGetPadPtr(fp, pin));
    return p ? name(getField(p, SymPad::pinName)) : std::to_string(pin);
}

Pad pad(int32_t component, int32_t pin) {
    const Comp c = comp(component);
    uint8_t p[SymPad::size] = {};
    SymGetPad(c.data(), pin, p);
    return {getField(p, SymPad::x), getField(p, SymPad::y), getField(p, SymPad::padstack)};
}

std::string originalFootprintName(int32_t footprint) {
    if (footprint <= 0 || footprint > header().footprintCount)
        return {};
    thread_local std::vector<uint8_t> original(size_t{SymRec::bufferSize});
    SymGetOriginal(footprint, original.data());
    return name(getField(original.data(), SymRec::name));
}

std::pair<int32_t, int32_t> insertionOffset(int32_t footprint) {
    if (footprint <= 0 || footprint > header().footprintCount)
        return {0, 0};
    uint8_t head[SymRec::storedHeadSize];
    SymGetHeader(footprint, head);
    return {getField(head, SymRec::originX), getField(head, SymRec::originY)};
}

std::pair<int32_t, int32_t> insertionPoint(const Comp& c) {
    auto [x, y] = insertionOffset(getField(c.data(), CompRec::footprint));
    ArcRotate(&x, &y, getField(c.data(), CompRec::rotation));
    return {x + getField(c.data(), CompRec::x), y + getField(c.data(), CompRec::y)};
}

std::vector<uint8_t> thru(int32_t padstack) {
    std::vector<uint8_t> r(ThruRec::size);
    if (padstack > 0 && padstack <= header().padstackCount)
        ThruGet(padstack, r.data());
    return r;
}

std::string padstackName(int32_t padstack) {
    return name(getField(thru(padstack).data(), ThruRec::name));
}

bool padOn(int32_t padstack, int32_t layer) {
    if (layer < 0 || layer >= ThruRec::layerSlots)
        return false;
    const auto r = thru(padstack);
    return getField(element(r.data(), ThruRec::pads, layer), ThruPad::shape) != ThruShapeNone;
}

bool isTestPointPadstack(int32_t padstack) {
    return (getField(thru(padstack).data(), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

int16_t layerFlags(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return getField(r, LevRec::flags);
}

std::string layerName(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return name(getField(r, LevRec::name));
}

std::string layerNick(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return name(getField(r, LevRec::nickname));
}

std::array<uint8_t, NetRec::size> net(int32_t id) {
    std::array<uint8_t, NetRec::size> r{};
    NetGet(id, r.data());
    return r;
}

std::string netName(int32_t id) {
    return name(getField(net(id).data(), NetRec::name));
}

std::vector<Attr> attrs(int key, int majorKind, int majorId, int minorId, bool exactMinor) {
    std::vector<Attr> out;
    Attr a{};
    AttrSearch(key, majorKind, majorId, minorId);
    while (AttrNext(a.data())) {
        if (getField(a.data(), AttrRec::key) != key || getField(a.data(), AttrRec::majorKind) != majorKind ||
            getField(a.data(), AttrRec::majorId) != majorId)
            continue;
        if (exactMinor && getField(a.data(), AttrRec::minorId) != minorId)
            continue;
        out.push_back(a);
    }
    return out;
}

std::string attrText(const Attr& a) {
    return name(getField(a.data(), AttrRec::text));
}

int32_t attrNumber(const Attr& a) {
    return getField(a.data(), AttrRec::number);
}

bool isCopperLayer(int32_t layer) {
    return (layerFlags(layer) & (LevFlagRouting | LevFlagPlane)) != 0;
}

int32_t symPadLayer(int32_t component) {
    const int32_t layers = header().layerCount;
    int32_t result = 0;
    for (int32_t p = 1, n = padCount(component); p <= n; ++p) {
        const auto t = thru(pad(component, p).padstack);
        int count = 0, last = 0;
        for (int32_t l = 1; l <= layers && count < 2; ++l)
            if (isCopperLayer(l) &&
                getField(element(t.data(), ThruRec::pads, l), ThruPad::shape) != ThruShapeNone) {
                ++count;
                last = l;
            }
        if (count >= 2)
            return -1;
        if (count == 1)
            result = last;
    }
    return result;
}

PinConnections connectionsByPin() {
    PinConnections byPin;
    const int32_t n = header().connCount;
    for (int32_t id = 1; id <= n; ++id) {
        const auto* r = static_cast<const uint8_t*>(ConnGetPtr(id));
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            auto& list = byPin[{getField(r, ConnRec::comp(end)), getField(r, ConnRec::pin(end))}];
            if (list.empty() || list.back() != id)
                list.push_back(id);
        }
    }
    return byPin;
}

void Conn::load(int32_t id) {
    ConnGet(id, r.data());
}
int16_t Conn::fromComp() const { return getField(r.data(), ConnRec::fromComp); }
int16_t Conn::toComp() const { return getField(r.data(), ConnRec::toComp); }
int16_t Conn::fromPin() const { return getField(r.data(), ConnRec::fromPin); }
int16_t Conn::toPin() const { return getField(r.data(), ConnRec::toPin); }
int16_t Conn::netId() const { return getField(r.data(), ConnRec::net); }
uint16_t Conn::flags() const { return getField(r.data(), ConnRec::flags); }
int32_t Conn::corners() const {
    return std::clamp<int32_t>(getField(r.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
}
int32_t Conn::x(int32_t i) const { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::x); }
int32_t Conn::y(int32_t i) const { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::y); }
int32_t Conn::width(int32_t i) const { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::width); }
int Conn::via(int32_t i) const { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::via); }
int Conn::layer(int32_t i) const { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::layer); }
uint16_t Conn::flags(int32_t i) const {
    return getField(element(r.data(), ConnRec::corners, i), ConnCorner::flags);
}

} // namespace pcb::reports::rec
