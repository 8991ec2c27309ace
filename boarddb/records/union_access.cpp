#include "boarddb/union_access.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>
#include <tuple>

namespace boarddb::rec {
namespace {

// How the generic operations reach one kind's module. A kind whose module is not part of the
// library yet has no entry, and the generic operations refuse it as they refuse unknown kinds.
struct KindOps {
    int32_t (*create)();
    void (*erase)(int32_t id);
    void (*get)(int32_t id, void* buffer);
    void (*put)(int32_t id, const void* record);
    void (*out)(const void* record, const char* label);
};

void levDelete(int32_t) {
    fatal(5220039, 6);
}
void packDelete(int32_t id) {
    PackDelete(id);
}
void symDelete(int32_t id) {
    SymDelete(id);
}
void thruDelete(int32_t id) {
    ThruDelete(id);
}

void attrGet(int32_t, void* buffer) {
    uint8_t* b = bytes(buffer);
    AttrGet(b[0], b[1], rd16(b, 4), rd16(b, 6), b);
}
void attrPut(int32_t, const void* record) {
    AttrPut(record);
}

// The family puts complete the caller's record (unique ids); the generic put works on a copy.
template <void (*F)(int32_t, void*), int Kind> void put(int32_t id, const void* r) {
    std::vector<uint8_t> copy(bytes(r), bytes(r) + DbSizeOf(Kind, r));
    F(id, copy.data());
}
void compPut(int32_t id, const void* r) {
    CompPut(id, r);
}

// The one-line descriptions of the kinds whose dump is their name.
void namedLine(const char* label, const char* what, const void* r) {
    char line[300];
    std::snprintf(line, sizeof line, "%s: %s%s", label, what, r ? nameText(rd32(bytes(r), 0)) : "");
    debugLine(line);
}
void sfOut(const void*, const char* label) {
    namedLine(label, "SF-KIND", nullptr);
}
void psOut(const void*, const char* label) {
    namedLine(label, "PS-KIND", nullptr);
}
void levOut(const void* r, const char* label) {
    namedLine(label, "Layer ", r);
}
void thruOut(const void* r, const char* label) {
    namedLine(label, "Thru ", r);
}
void symOut(const void* r, const char* label) {
    namedLine(label, "FP ", r);
}
void netOut(const void* r, const char* label) {
    namedLine(label, "Net ", r);
}

const KindOps* opsOf(int32_t kind) {
    static const KindOps lev{LevCreate, levDelete, LevGet, put<LevPut, 6>, levOut};
    static const KindOps thru{ThruCreate, thruDelete, ThruGet, put<ThruPut, 7>, thruOut};
    static const KindOps sym{SymCreate, symDelete, SymGet, put<SymPut, 8>, symOut};
    // Strategy and post-process records are described by the generic dump alone until their
    // module is part of the library.
    static const KindOps sf{nullptr, nullptr, nullptr, nullptr, sfOut};
    static const KindOps ps{nullptr, nullptr, nullptr, nullptr, psOut};
    static const KindOps pack{nullptr, packDelete, PackGet, put<PackPut, 9>, PackOut};
    static const KindOps comp{CompCreate, CompDelete, CompGet, compPut, CompOut};
    static const KindOps net{NetCreate, NetDelete, NetGet, put<NetPut, 11>, netOut};
    static const KindOps conn{ConnCreate, ConnDelete, ConnGet, put<ConnPut, 12>, nullptr};
    static const KindOps attr{nullptr, nullptr, attrGet, attrPut, AttrOut};
    switch (kind) {
    case 3:
        return &sf;
    case 4:
        return &ps;
    case 6:
        return &lev;
    case 7:
        return &thru;
    case 8:
        return &sym;
    case 9:
        return &pack;
    case 10:
        return &comp;
    case 11:
        return &net;
    case 12:
        return &conn;
    case 17:
        return &attr;
    default:
        return nullptr;
    }
}

// A connection put again with its no-rewrite mark (0x100) over an unchanged route keeps the mark.
bool keepsConnMark(int32_t id, const uint8_t* r) {
    if (!(rdu16(r, 30) & 0x100) || id >= hdr16(hdr::kConnCount))
        return false;
    const uint8_t* old = bytes(ConnGetPtr(id));
    if (!old)
        return false;
    return std::memcmp(old + 20, r + 20, 8) == 0 && rd16(old, 34) == rd16(r, 34) &&
           std::memcmp(old + 36, r + 36, size_t(20) * size_t(rd16(r, 34))) == 0;
}

// Strategy records are reached by slot: the header's strategy index names the slot for the
// duration of the module call.
class StrategySlot {
public:
    StrategySlot(int32_t kind, int32_t id) : active_(kind == 3) {
        if (!active_)
            return;
        saved_ = activeHeader(5220201)[hdr::kStrategyIndex];
        activeHeader(5220201)[hdr::kStrategyIndex] = uint8_t(id);
    }
    ~StrategySlot() {
        if (active_)
            activeHeader(5220201)[hdr::kStrategyIndex] = saved_;
    }
    StrategySlot(const StrategySlot&) = delete;
    StrategySlot& operator=(const StrategySlot&) = delete;

private:
    bool active_;
    uint8_t saved_ = 0;
};

} // namespace

bool kindServed(int32_t kind) {
    const KindOps* ops = opsOf(kind);
    return ops && ops->get && ops->put && ops->erase;
}

void followOwners(int32_t ownerKind, const std::vector<int32_t>& map) {
    const bool footprint = ownerKind == 8;
    for (const auto& [kind, countOff, ownerOff] :
         {std::tuple{13, hdr::kObsCount, 40}, std::tuple{14, hdr::kTextCount, 46}}) {
        if (!kindServed(kind))
            continue;
        const KindOps* ops = opsOf(kind);
        std::vector<uint8_t> r(kUnionBufferSize);
        for (int32_t id = hdr16(countOff); id >= 1; --id) {
            ops->get(id, r.data());
            const int32_t owner = rd16(r.data(), ownerOff);
            const int32_t old = footprint ? owner : -owner;
            if (old < 1 || size_t(old) >= map.size())
                continue;
            const int32_t now = map[size_t(old)];
            if (now <= 0)
                ops->erase(id);
            else if (now != old) {
                wr16(r.data(), ownerOff, footprint ? now : -now);
                ops->put(id, r.data());
            }
        }
    }
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t UnionCreate(int32_t kind) {
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->create)
        fatal(5220029, kind);
    return ops->create();
}

extern "C" void UnionDelete(int32_t kind, int32_t id) {
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->erase)
        fatal(5220039, kind);
    ops->erase(id);
}

extern "C" void UnionGet(int32_t kind, int32_t id, void* buffer) {
    if (!dbActive())
        fatal(5220201, kind);
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->get)
        fatal(5220049, kind);
    const StrategySlot slot(kind, id);
    ops->get(id, buffer);
}

extern "C" void UnionPut(int32_t kind, int32_t id, const void* record) {
    if (!dbActive())
        fatal(5220204, kind);
    const KindOps* ops = opsOf(kind);
    if (!ops || !ops->put)
        fatal(5220059, kind);
    const bool keepMark = kind == 12 && keepsConnMark(id, bytes(record));
    const StrategySlot slot(kind, id);
    ops->put(id, record);
    if (keepMark) {
        uint8_t* stored = bytes(ConnGetPtr(id));
        wr16(stored, 30, rdu16(stored, 30) | 0x100);
    }
}

extern "C" void UnionOut(int32_t kind, const void* record, const char* label) {
    const KindOps* ops = kind >= 3 && kind <= 24 ? opsOf(kind) : nullptr;
    if (!ops || !ops->out)
        fatal(5220079, kind);
    ops->out(record, label);
}
