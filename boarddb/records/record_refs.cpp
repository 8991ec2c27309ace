#include "record_refs.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_bytes.h"

namespace boarddb::rec {
namespace {

int countOffset(int32_t kind) {
    switch (kind) {
    case 6:
        return hdr::kLevCount;
    case 7:
        return hdr::kThruCount;
    case 8:
        return hdr::kSymCount;
    case 9:
        return hdr::kPackCount;
    case 10:
        return hdr::kCompCount;
    case 11:
        return hdr::kNetCount;
    case 12:
        return hdr::kConnCount;
    case 13:
        return hdr::kObsCount;
    case 14:
        return hdr::kTextCount;
    case 15:
        return hdr::kNoteCount;
    case 16:
        return hdr::kColorCount;
    case 18:
        return hdr::kRptCount;
    case 19:
        return hdr::kErrorCount;
    case 24:
        return hdr::kAppCount;
    default:
        return -1;
    }
}

struct Renumber {
    const int16_t* table;
    int32_t count;
    bool maps(int32_t old) const { return old >= 1 && old <= count; }
    void field16(uint8_t* r, int off) const {
        const int32_t old = rd16(r, off);
        if (maps(old))
            wr16(r, off, table[old]);
    }
    void field8(uint8_t* r, int off) const {
        const int32_t old = r[off];
        if (maps(old))
            r[off] = uint8_t(table[old]);
    }
    // Owners of obstacles and texts: positive names a footprint, negative a component (negated).
    void owner(uint8_t* r, int off, bool footprint) const {
        const int32_t v = rd16(r, off);
        if (footprint && v > 0)
            field16(r, off);
        else if (!footprint && v < 0 && maps(-v))
            wr16(r, off, -table[-v]);
    }
};

} // namespace

bool recordExists(int32_t kind, int32_t id) {
    if (kind == 3 || kind == 4 || kind == 17 || kind == 25)
        return false;
    const int off = countOffset(kind);
    if (off < 0)
        fatal(5220534, kind);
    return id >= 1 && id <= hdr16(off);
}

void renumberRecordRefs(int32_t k, const int16_t* table, int32_t count, int32_t recKind, uint8_t* r) {
    const Renumber rn{table, count};
    switch (recKind) {
    case 6:
        if (k == 6)
            rn.field8(r, 50);
        return;
    case 7:
        if (k == 6)
            fatal(5220493, k);
        return;
    case 8:
        if (k == 7) {
            for (int i = 1, n = rd16(r, 8); i <= n; ++i)
                rn.field16(r, 20 * i + 44);
        }
        return;
    case 10:
        if (k == 8)
            rn.field16(r, 38);
        else if (k == 9)
            rn.field16(r, 48);
        else if (k == 10)
            rn.field16(r, 42);
        return;
    case 11:
        if (k == 6)
            fatal(5220445, k);
        return;
    case 12: {
        const int n = rd16(r, 34);
        for (int i = 0; i < n; ++i) {
            uint8_t* c = r + 36 + 20 * i;
            if (k == 6)
                rn.field8(c, 13);
            else if (k == 7 && c[12] != 0)
                rn.field8(c, 12);
        }
        if (k == 10) {
            rn.field16(r, 20);
            rn.field16(r, 22);
        } else if (k == 11) {
            rn.field16(r, 28);
        }
        return;
    }
    case 13:
        if (k == 6)
            rn.field8(r, 32);
        else if (k == 11 && rd16(r, 38) > 0)
            rn.field16(r, 38);
        else if (k == 8 || k == 10)
            rn.owner(r, 40, k == 8);
        return;
    case 14:
        if (k == 8 || k == 10)
            rn.owner(r, 46, k == 8);
        else if (k == 6)
            rn.field8(r, 52);
        return;
    case 16:
        if (k == 6)
            rn.field8(r, 2);
        return;
    case 17:
        if (r[1] == k)
            rn.field16(r, 4);
        if (r[2] == k)
            rn.field16(r, 6);
        return;
    case 19:
        if (k == 6)
            rn.field8(r, 23);
        return;
    // Kinds that name no other object. Notes and pin-map entries are among them, so an edit
    // store that holds them survives the renumbering of any kind.
    case 3:
    case 4:
    case 9:
    case 15:
    case 18:
    case 24:
    case 25:
    case 26:
        return;
    default:
        fatal(5220533, recKind);
    }
}

} // namespace boarddb::rec
