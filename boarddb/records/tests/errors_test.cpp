#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/union_access.h"
#include "records_fixture.h"

#include <functional>

namespace records_test {
namespace {

struct ErrorCase {
    const char* what;
    int32_t code;
    std::function<void()> call;
};

std::vector<uint8_t> buf(size_t n = UnionBufferSize) {
    return std::vector<uint8_t>(n);
}

// A padstack record with one pad definition on layer 1.
std::vector<uint8_t> padOnLayer1(uint8_t shape, DbBox extents, uint8_t flags = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    uint8_t* d = elementOf(r, ThruRec::pads, 1);
    setBox(d, ThruPad::extents, extents);
    setField(d, ThruPad::shape, shape);
    setField(d, ThruPad::flags, flags);
    return r;
}

void createMany(int32_t (*create)(), int n) {
    for (int i = 0; i < n; ++i)
        create();
}

} // namespace

using RecordsErrors = RecordsDb;

TEST_F(RecordsErrors, RangeAndLimitErrorsOfEveryFamily) {
    const std::vector<ErrorCase> cases = {
        {"component id 0", 21420, [] { CompGet(0, buf().data()); }},
        {"component past the count", 21427, [] { CompPut(3, buf().data()); }},
        {"component footprint out of range", 21434,
         [] {
             auto c = component("X", 9, 0, 0);
             CompPut(1, c.data());
         }},
        {"component cluster out of range", 21435,
         [] {
             auto c = component("X", 1, 0, 0);
             setField(c, CompRec::cluster, 32001);
             CompPut(1, c.data());
         }},
        {"delete a missing component", 21450, [] { CompDelete(9); }},
        {"the 32001st component", 21412, [] { createMany(CompCreate, 32000); }},
        {"connection past the count", 5239082, [] { ConnGet(2, buf().data()); }},
        {"connection on a missing net", 5239051,
         [] {
             auto c = connection(7, 1, 1, 2, 1, {{0, 0}, {10, 0}});
             ConnPut(1, c.data());
         }},
        {"connection layer beyond the layers", 5239023,
         [] {
             auto c = connection(1, 1, 2, 2, 1, {{500, 0}, {4500, 0}});
             setField(elementOf(c, ConnRec::corners, 0), ConnCorner::layer, 27);
             ConnPut(1, c.data());
         }},
        {"the 32001st connection", 5239030, [] { createMany(ConnCreate, 32000); }},
        {"net past the count", 5233040, [] { NetGet(3, buf().data()); }},
        {"the 10001st net", 5233456, [] { createMany(NetCreate, 9999); }},
        {"footprint past the count", 5226020, [] { SymGet(2, buf().data()); }},
        {"footprint with too many pads", 5226052,
         [] {
             auto f = buf();
             setField(f, SymRec::padCount, SymRec::maxPads + 1);
             SymPut(1, f.data());
         }},
        {"footprint pad on a missing padstack", 5226053,
         [] {
             auto f = footprint("F", {{0, 0}}, 3);
             SymPut(1, f.data());
         }},
        {"footprint pad without a pin name", 5226054,
         [] {
             auto f = footprint("F", {{0, 0}}, 2);
             setField(elementOf(f, SymRec::pads, 0), SymPad::pinName, 0);
             SymPut(1, f.data());
         }},
        {"footprint header changing the pad count", 5226065,
         [] {
             auto h = buf(SymRec::storedHeadSize);
             SymGetHeader(1, h.data());
             setField(h, SymRec::padCount, 5);
             SymPutHeader(1, h.data());
         }},
        {"deleting a package", 5227048,
         [] {
             PackCreate();
             PackDelete(1);
         }},
        {"package pin without a name", 5227054,
         [] {
             auto p = buf(size_t(PackRec::sizeFor(1)));
             setField(p, PackRec::pinCount, 1);
             PackPut(PackCreate(), p.data());
         }},
        {"round pad with unequal extents", 5225042,
         [] {
             auto t = padOnLayer1(ThruShapeRound, {10, 10, 10, 12});
             ThruPut(2, t.data());
         }},
        {"oblong pad with a negative extent", 5225044,
         [] {
             auto t = padOnLayer1(ThruShapeOblong, {-10, 5, 30, 5});
             ThruPut(2, t.data());
         }},
        {"unknown pad shape", 5225049,
         [] {
             auto t = padOnLayer1(9, {10, 10, 10, 10});
             ThruPut(2, t.data());
         }},
        {"pad with the refused flag", 5225076,
         [] {
             auto t = padOnLayer1(ThruShapeRound, {10, 10, 10, 10}, ThruPadRefused);
             ThruPut(2, t.data());
         }},
        {"deleting a via padstack", 5225047, [] { ThruDelete(1); }},
        {"deleting a padstack still in use", 5225111, [] { ThruDelete(2); }},
        {"padstack layer beyond the layers", 5225070, [] { ThruGetLev(2, 27, buf(ThruPad::size).data()); }},
        {"pad box of a pad without shape", 5230097,
         [] {
             int32_t l, b, r, t;
             CompPadRot(0, 0, buf(ThruPad::size).data(), 100, &l, &b, &r, &t);
         }},
        {"edit level beyond the deepest", 5255000, [] { createMany(AltPush, 2002); }},
        {"put without an open level", 5255048, [] { AltPut(DbKind::Comp, 1, 0, buf(CompRec::size).data()); }},
        {"load beyond the entries", 5255032,
         [] {
             AltPush();
             AltView v;
             AltLoad(1, &v, buf().data());
         }},
        {"undo with a level open", 28692,
         [] {
             AltPush();
             AltUndo(0);
         }},
        {"generic create of packages", 5220029, [] { UnionCreate(DbKind::Pack); }},
        {"generic get of a kind without records", 5220049, [] { UnionGet(DbKind::Eof, 1, buf().data()); }},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(
            {
                buildBoard();
                c.call();
            },
            c.code);
    }
}

} // namespace records_test
