/*
 * Keeps stored ids right when the objects of a kind get new numbers. renumberRecordRefs rewrites
 * the id fields inside one record, and recordMayRefer tells beforehand whether that could change
 * records of a given kind, so the two switches have to agree. followRenumbering and
 * followLastIntoGap pass a renumbering on to the attributes, the edit store and, for nets, the
 * node tables. Tables are indexed by old id, so they need count + 1 entries.
 */
#include "record_refs.h"

#include "attributes_internal.h"
#include "boarddb/attr_rec.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "db_context.h"
#include "edit_store_internal.h"
#include "node_graph.h"
#include "records_internal.h"

#include <span>
#include <vector>

namespace boarddb::rec {
namespace {

// Kinds whose records name no other object. Notes and pin-map entries are among them, so an
// edit store that holds them survives the renumbering of any kind.
bool namesNoObject(int32_t recKind) {
    // Both renumberRecordRefs and recordMayRefer stop early for these kinds. If one of them gained
    // an id field and stayed listed here, its records would silently keep old ids.
    switch (recKind) {
    case DbKind::Sf:
    case DbKind::Ps:
    case DbKind::Pack:
    case DbKind::Note:
    case DbKind::Rpt:
    case DbKind::App:
    case DbKind::PinMap:
    case DbKind::Node:
        return true;
    default:
        return false;
    }
}

} // namespace

// The -1 lets recordExists tell a kind that is not counted from one that has no objects yet, which
// gives 0.
int32_t kindCount(int32_t kind) {
    const DbRec& h = dbHeader();
    switch (kind) {
    case DbKind::Lev:
        return h.layerCount;
    case DbKind::Thru:
        return h.padstackCount;
    case DbKind::Sym:
        return h.footprintCount;
    case DbKind::Pack:
        return h.packageCount;
    case DbKind::Comp:
        return h.compCount;
    case DbKind::Net:
        return h.netCount;
    case DbKind::Conn:
        return h.connCount;
    case DbKind::Obs:
        return h.obsCount;
    case DbKind::Text:
        return h.textCount;
    case DbKind::Note:
        return h.noteCount;
    case DbKind::Color:
        return h.colourCount;
    case DbKind::Rpt:
        return h.reportCount;
    case DbKind::Error:
        return h.errorCount;
    case DbKind::App:
        return h.apertureCount;
    default:
        return -1;
    }
}

namespace {

// Applies one renumbering to single fields. The table is borrowed and must outlive the object.
// With count 3 and table {0, 1, 3, 2}, a field holding 2 becomes 3, while 0, -1 and 4 stay as they
// are.
struct Renumber {
    const int16_t* table;
    int32_t count;
    // Every table access depends on this test; without it a zero, negative or too large id would
    // be looked up as well.
    bool maps(int32_t old) const { return old >= 1 && old <= count; }
    void field(uint8_t* r, RecField<int16_t> f) const {
        const int32_t old = getField(r, f);
        if (maps(old))
            setField(r, f, table[old]);
    }
    // An 8-bit reference takes the low byte of the table entry.
    void field(uint8_t* r, RecField<uint8_t> f) const {
        const int32_t old = getField(r, f);
        if (maps(old))
            setField(r, f, uint8_t(table[old]));
    }
    // Owners of obstacles and texts: positive names a footprint, negative a component (negated).
    void owner(uint8_t* r, RecField<int16_t> f, bool footprint) const {
        // The sign decides which kind the field names, so a pass for one kind must leave the
        // other's values alone. With table[5] = 7, a component pass turns -5 into -7 but keeps 5,
        // which is a footprint.
        const int32_t v = getField(r, f);
        if (footprint && v > 0)
            field(r, f);
        else if (!footprint && v < 0 && maps(-v))
            setField(r, f, -table[-v]);
    }
};

} // namespace

bool recordExists(int32_t kind, int32_t id) {
    // kindCount gives -1 for these four, which would end fatally below, so they are answered
    // first.
    if (kind == DbKind::Sf || kind == DbKind::Ps || kind == DbKind::Attr || kind == DbKind::PinMap)
        return false;
    const int32_t count = kindCount(kind);
    if (count < 0)
        fatal(5220534, kind);
    return id >= 1 && id <= count;
}

// Chooses by the record's own kind first and then by k, the kind whose ids changed. A pair with no
// field to rewrite leaves the record untouched.
void renumberRecordRefs(int32_t k, const int16_t* table, int32_t count, int32_t recKind, uint8_t* r) {
    if (namesNoObject(recKind))
        return;
    const Renumber rn{table, count};
    switch (recKind) {
    case DbKind::Lev:
        if (k == DbKind::Lev)
            rn.field(r, LevRec::mirror);
        return;
    case DbKind::Thru:
        // Layer ids in padstacks are not rewritten here. Ending fatally keeps a layer renumbering
        // from passing over such a record unnoticed; nets below do the same.
        if (k == DbKind::Lev)
            fatal(5220493, k);
        return;
    case DbKind::Sym:
        if (k == DbKind::Thru) {
            for (int32_t i = 0, n = getField(r, SymRec::padCount); i < n; ++i)
                rn.field(element(r, SymRec::pads, i), SymPad::padstack);
        }
        return;
    case DbKind::Comp:
        // Components can name other components through the cluster field, so renumbering
        // components also changes component records.
        if (k == DbKind::Sym)
            rn.field(r, CompRec::footprint);
        else if (k == DbKind::Pack)
            rn.field(r, CompRec::package);
        else if (k == DbKind::Comp)
            rn.field(r, CompRec::cluster);
        return;
    case DbKind::Net:
        if (k == DbKind::Lev)
            fatal(5220445, k);
        return;
    case DbKind::Conn: {
        // Layers and vias are named by the corners, components and nets by the connection itself,
        // so k is tested once inside the loop and again after it.
        for (int32_t i = 0, n = getField(r, ConnRec::cornerCount); i < n; ++i) {
            uint8_t* c = element(r, ConnRec::corners, i);
            if (k == DbKind::Lev)
                rn.field(c, ConnCorner::layer);
            else if (k == DbKind::Thru && getField(c, ConnCorner::via) != 0)
                rn.field(c, ConnCorner::via);
        }
        if (k == DbKind::Comp) {
            rn.field(r, ConnRec::fromComp);
            rn.field(r, ConnRec::toComp);
        } else if (k == DbKind::Net) {
            rn.field(r, ConnRec::net);
        }
        return;
    }
    case DbKind::Obs:
        if (k == DbKind::Lev)
            rn.field(r, ObsRec::layer);
        else if (k == DbKind::Net && getField(r, ObsRec::net) > 0)
            rn.field(r, ObsRec::net);
        else if (k == DbKind::Sym || k == DbKind::Comp)
            rn.owner(r, ObsRec::owner, k == DbKind::Sym);
        return;
    case DbKind::Text:
        if (k == DbKind::Sym || k == DbKind::Comp)
            rn.owner(r, TextRec::owner, k == DbKind::Sym);
        else if (k == DbKind::Lev)
            rn.field(r, TextRec::layer);
        return;
    case DbKind::Color:
        if (k == DbKind::Lev)
            rn.field(r, ColorRec::layer);
        return;
    case DbKind::Attr:
        // The two halves are tested independently because one attribute can name two objects of
        // the same kind; with both kinds set to Net, both ids are mapped.
        if (getField(r, AttrRec::majorKind) == k)
            rn.field(r, AttrRec::majorId);
        if (getField(r, AttrRec::minorKind) == k)
            rn.field(r, AttrRec::minorId);
        return;
    case DbKind::Error:
        if (k == DbKind::Lev)
            rn.field(r, ErrorRec::layer);
        return;
    default:
        fatal(5220533, recKind);
    }
}

// Must be true for every pair that renumberRecordRefs acts on. A pair missing here could leave
// stale ids behind, while one too many costs only a needless pass.
bool recordMayRefer(int32_t recKind, int32_t k) {
    if (namesNoObject(recKind))
        return false;
    switch (recKind) {
    case DbKind::Lev:
    case DbKind::Thru:
    case DbKind::Net:
    case DbKind::Color:
    case DbKind::Error:
        return k == DbKind::Lev;
    case DbKind::Sym:
        return k == DbKind::Thru;
    case DbKind::Comp:
        return k == DbKind::Sym || k == DbKind::Pack || k == DbKind::Comp;
    case DbKind::Conn:
        return k == DbKind::Lev || k == DbKind::Thru || k == DbKind::Comp || k == DbKind::Net;
    case DbKind::Obs:
        return k == DbKind::Lev || k == DbKind::Net || k == DbKind::Sym || k == DbKind::Comp;
    case DbKind::Text:
        return k == DbKind::Sym || k == DbKind::Comp || k == DbKind::Lev;
    default:
        // An attribute stores the kinds it names in the record, so its record kind alone rules out
        // no k.
        return true;
    }
}

void followRenumbering(int32_t kind, const int16_t* table, int32_t count, int32_t newCount) {
    AttrRenumber(kind, table, count, newCount);
    altRenumber(kind, table, count, newCount);
    if (kind == DbKind::Net)
        nodeTablesRenumber(table, count, newCount);
}

void followLastIntoGap(int32_t kind, int32_t id, int32_t last, const int16_t* table) {
    // `last` is the count before the deletion and last - 1 the count after it.
    AttrRenumber(kind, table, last, last - 1);
    // When the last object itself was deleted, both ids are the same and the span is cut to one
    // entry, so the id is not listed twice.
    const int32_t moved[] = {id, last};
    altRenumberMoved(kind, table, last, last - 1, std::span(moved, id == last ? 1 : 2));
    if (kind == DbKind::Net)
        nodeTablesRenumber(table, last, last - 1);
}

void followLastIntoGap(int32_t kind, int32_t id, int32_t last) {
    std::vector<int16_t> table(size_t(last) + 1);
    for (int32_t i = 0; i <= last; ++i)
        table[size_t(i)] = int16_t(i);
    // With id 3 and last 7, the moved object 7 becomes 3, and the deleted 3 becomes 7, which lies
    // above the new count of 6 and is therefore dropped. With id equal to last the table stays the
    // identity, and the deleted id still lies above the new count.
    table[size_t(id)] = int16_t(last);
    table[size_t(last)] = int16_t(id);
    followLastIntoGap(kind, id, last, table.data());
}

} // namespace boarddb::rec
