// The small stores of a design: apertures, notes, the pin map, colour rules, error markers,
// strategies and reports, reached through their own functions and the generic access.
#include "boarddb/apertures.h"
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/notes.h"
#include "boarddb/pin_map.h"
#include "boarddb/reports.h"
#include "boarddb/strategies.h"
#include "boarddb/union_access.h"
#include "frame/fatal.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace records_test {
namespace {

DbRec storeHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

std::vector<uint8_t> aperture(int16_t dCode) {
    std::vector<uint8_t> r(AppRec::size);
    setField(r, AppRec::dCode, dCode);
    setField(r, AppRec::appKind, 2);
    setField(r, AppRec::shape, 1);
    setField(r, AppRec::width, 100 * dCode);
    return r;
}

void tagStore(int32_t kind, int32_t id, const char* value) {
    auto a = attribute(AttrKeyUser, kind, id, 1);
    setField(a, AttrRec::text, int32_t(NameCreate(value)));
    AttrPut(a.data());
}

std::string storeTag(int32_t kind, int32_t id) {
    std::vector<uint8_t> a(AttrRec::size);
    if (!AttrGet(AttrKeyUser, kind, id, 1, a.data()))
        return "";
    return NameStr(NameId(getField(a, AttrRec::text)));
}

std::vector<uint8_t> colourRule(uint8_t cls, uint8_t sub, uint8_t layer, uint32_t value) {
    std::vector<uint8_t> r(ColorRec::size);
    setField(r, ColorRec::objectClass, cls);
    setField(r, ColorRec::subKind, sub);
    setField(r, ColorRec::layer, layer);
    setField(r, ColorRec::value, value);
    return r;
}

std::vector<uint8_t> ruleAt(int32_t id) {
    std::vector<uint8_t> r(ColorRec::size);
    DbColorGet(id, r.data());
    return r;
}

std::vector<uint8_t> marker(uint8_t type, int32_t x, uint8_t layer = 1) {
    std::vector<uint8_t> r(ErrorRec::size);
    setField(r, ErrorRec::errorType, type);
    setField(r, ErrorRec::x, x);
    setField(r, ErrorRec::layer, layer);
    return r;
}

} // namespace

using SmallStores = RecordsDb;

TEST_F(SmallStores, Apertures) {
    // A design loaded with 7 apertures holds them without growing; the eighth grows the table.
    CreateDatabase("second.qel");
    DbRec h = storeHeader();
    h.apertureCount = 7;
    DbPut(&h);
    DbInit();
    for (int32_t id = 1; id <= 7; ++id) // D27, D26, ..., D21
        DbAppPut(DbAppCreate(), aperture(int16_t(28 - id)).data());
    EXPECT_EQ(DbAppCreate(), 8);
    std::vector<uint8_t> r(AppRec::size);
    DbAppGet(27, r.data()); // allocated by the growth of 20, never written: a cleared record
    EXPECT_EQ(r, std::vector<uint8_t>(AppRec::size, 0));
    DbAppDelete(8);

    for (int32_t id = 1; id <= 7; ++id)
        tagStore(DbKind::App, id,
                 std::to_string(getField(aperture(int16_t(28 - id)), AppRec::dCode)).c_str());
    // Deleting 2 moves the later ones down and empties the deleted one's attributes.
    DbAppDelete(2);
    EXPECT_EQ(storeHeader().apertureCount, 6);
    DbAppGet(2, r.data());
    EXPECT_EQ(getField(r, AppRec::dCode), 25);
    EXPECT_EQ(storeTag(DbKind::App, 2), "25");
    EXPECT_EQ(storeTag(DbKind::App, 7), "");
    // Sorting by D-code: the attributes go with their apertures.
    EXPECT_EQ(AppSort(1), 6); // D27 sorts last
    for (int32_t id = 1; id <= 6; ++id) {
        DbAppGet(id, r.data());
        EXPECT_EQ(storeTag(DbKind::App, id), std::to_string(getField(r, AppRec::dCode))) << id;
    }
    DbAppGet(1, r.data());
    EXPECT_EQ(getField(r, AppRec::dCode), 21);
}

TEST_F(SmallStores, NotesAndThePinMap) {
    const std::string longest(NoteRec::maxLength, 'n');
    for (const char* text : {"one", "two", "three", "four", "five"})
        NoteCreate(text);
    EXPECT_EQ(NoteCreate(longest.c_str()), 6);
    EXPECT_EQ(storeHeader().noteCount, 6);
    char buffer[NoteRec::maxSize];
    NoteGet(5, buffer);
    EXPECT_STREQ(buffer, "five");
    NoteGet(3, buffer); // backwards: read again from the first
    EXPECT_STREQ(buffer, "three");
    NoteGet(6, buffer);
    EXPECT_EQ(std::string(buffer), longest);

    std::vector<uint8_t> entry(PinMapRec::size);
    setField(entry, PinMapRec::componentUid, 7);
    setField(entry, PinMapRec::pin, int32_t(NameCreate("A1")));
    setField(entry, PinMapRec::originPin, int32_t(NameCreate("3")));
    PinMapPut(entry.data()); // no origin yet
    std::vector<uint8_t> out(PinMapRec::size, 0xEE);
    EXPECT_EQ(PinMapGet(7, getField(entry, PinMapRec::pin), out.data()), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(PinMapRec::size, 0));
    setField(entry, PinMapRec::originUid, int32_t(NameCreate("-12")));
    PinMapPut(entry.data()); // replaces the origin of the same entry
    EXPECT_EQ(PinMapGet(7, getField(entry, PinMapRec::pin), out.data()), 1);
    EXPECT_EQ(out, entry);
    // Through the generic access the keys come from the buffer.
    std::vector<uint8_t> keys(PinMapRec::size);
    setField(keys, PinMapRec::componentUid, 7);
    setField(keys, PinMapRec::pin, getField(entry, PinMapRec::pin));
    UnionGet(DbKind::PinMap, 0, keys.data());
    EXPECT_EQ(keys, entry);
}

TEST_F(SmallStores, ColourRules) {
    // A design that never had rules gets one per layer: layers 0..15 coloured, the rest hidden.
    DbColorSort();
    DbRec h = storeHeader();
    ASSERT_EQ(h.colourCount, h.layerCount + 1);
    const uint32_t firstColours[] = {0x40FFFF, 0xFF0000, 0xFF, 0xFFFF00, 0xFF00FF};
    for (int32_t lev = 0; lev < 5; ++lev)
        EXPECT_EQ(getField(ruleAt(lev + 1), ColorRec::value), firstColours[lev]);
    EXPECT_EQ(getField(ruleAt(17), ColorRec::value), 0xF0000000u); // layer 16
    EXPECT_EQ(getField(ruleAt(17), ColorRec::objectClass), ColorClassLayerDefault);

    // Sorting by class, sub-kind and layer, the every-layer rule first; a duplicate goes.
    CreateDatabase("second.qel");
    DbInit();
    for (const auto& r : {colourRule(5, 1, 3, 1), colourRule(6, 0, 2, 2), colourRule(5, 1, 3, 3),
                          colourRule(5, 1, ColorRec::everyLayer, 4), colourRule(1, 0, 9, 5)})
        DbColorPut(DbColorCreate(), r.data());
    DbColorSort();
    ASSERT_EQ(storeHeader().colourCount, 4);
    const struct { uint8_t cls, layer; } order[] = {{1, 9}, {5, ColorRec::everyLayer}, {5, 3}, {6, 2}};
    for (int32_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(getField(ruleAt(id), ColorRec::objectClass), order[id - 1].cls) << id;
        EXPECT_EQ(getField(ruleAt(id), ColorRec::layer), order[id - 1].layer) << id;
    }
    EXPECT_EQ(DbColorFind(colourRule(5, 1, 3, 0).data()), 3);
    EXPECT_EQ(DbColorFind(colourRule(5, 2, 3, 0).data()), 0);
    // Deleting a rule puts the last one in its place; what was attached to it follows.
    tagStore(DbKind::Color, 4, "last");
    tagStore(DbKind::Color, 2, "deleted");
    DbColorDelete(2);
    EXPECT_EQ(storeHeader().colourCount, 3);
    EXPECT_EQ(getField(ruleAt(2), ColorRec::objectClass), 6);
    EXPECT_EQ(storeTag(DbKind::Color, 2), "last");
    EXPECT_EQ(storeTag(DbKind::Color, 4), "");
}

TEST_F(SmallStores, ErrorMarkers) {
    const int32_t first = DbErrorCreate();
    EXPECT_EQ(DbErrorPut(first, marker(34, 100).data()), 1); // type 34 is stored, though it has no name
    // A new marker equal to an existing one is not kept: the count is as before its create.
    const int32_t twin = DbErrorCreate();
    EXPECT_EQ(DbErrorPut(twin, marker(34, 100).data()), 0);
    EXPECT_EQ(storeHeader().errorCount, 1);
    // Not even when it is not the last marker: the others stay.
    const int32_t a = DbErrorCreate(), b = DbErrorCreate();
    DbErrorPut(b, marker(2, 300).data());
    EXPECT_EQ(DbErrorPut(a, marker(34, 100).data()), 0);
    EXPECT_EQ(storeHeader().errorCount, 2);
    std::vector<uint8_t> r(ErrorRec::size);
    DbErrorGet(2, r.data());
    EXPECT_EQ(getField(r, ErrorRec::x), 300);

    EXPECT_EQ(ErrorTypeName(1), 22071);
    EXPECT_EQ(ErrorTypeName(22), 22093);
    EXPECT_EQ(ErrorTypeName(23), 22095);
    EXPECT_EQ(ErrorTypeName(33), 22067);
    char text[256];
    for (int32_t type = 1; type <= 33; ++type)
        EXPECT_EQ(LangTest(ErrorTypeName(type), 255, text), 1) << type;
    EXPECT_EQ(ErrorIsSpacing(2) + ErrorIsSpacing(13) + ErrorIsSpacing(31), 3);
    EXPECT_EQ(ErrorIsSpacing(1) + ErrorIsSpacing(5) + ErrorIsSpacing(33), 0);

    // Picking: the last layer-default or error-marker rule on the marker's layer decides.
    const auto onTwo = marker(3, 0, 2);
    EXPECT_EQ(ErrorPickValid(onTwo.data()), 0);
    DbColorPut(DbColorCreate(), colourRule(ColorClassLayerDefault, 0, 2, 0xFF).data());
    EXPECT_EQ(ErrorPickValid(onTwo.data()), 1);
    DbColorPut(DbColorCreate(), colourRule(ColorClassErrorMarker, 0, 2, 0xF0000000).data());
    EXPECT_EQ(ErrorPickValid(onTwo.data()), 0);

    // At most 8000 markers.
    for (int32_t n = storeHeader().errorCount; n < ErrorRec::maxMarkers; ++n)
        ASSERT_NE(DbErrorCreate(), 0);
    EXPECT_EQ(DbErrorCreate(), 0);
    DbErrorGet(ErrorRec::maxMarkers, r.data()); // created, never written: all zero
    EXPECT_EQ(r, std::vector<uint8_t>(ErrorRec::size, 0));
}

TEST_F(SmallStores, StrategiesAndReports) {
    // A new design has nine routing strategies; the fixture's design has 26 layers.
    std::vector<uint8_t> sf(SfRec::size);
    for (uint8_t slot = 0; slot < 9; ++slot) {
        UnionGet(DbKind::Sf, slot, sf.data());
        EXPECT_STREQ(reinterpret_cast<const char*>(sf.data()), ("Sweep " + std::to_string(slot)).c_str());
    }
    CreateDatabase("second.qel");
    DbRec h = storeHeader();
    h.layerCount = 4;
    DbPut(&h);
    DbInit();
    SfGet(sf.data());
    EXPECT_EQ(getField(sf, SfRec::layerCount), 4);
    EXPECT_EQ(getField(sf, SfRec::enabledLayers), 2);
    // The put corrects the box and the diagonal bits in the caller's record too; values of
    // layers beyond the design's are not checked.
    setField(sf, SfRec::boxWidth, 0);
    setField(sf, SfRec::diagonal, 0x2);
    setField(sf, fieldAt<uint8_t>(SfRec::layerCosts, 5), 101);
    SfPut(sf.data());
    EXPECT_EQ(getField(sf, SfRec::boxWidth), 1000);
    EXPECT_EQ(getField(sf, SfRec::diagonal), 0x3);
    std::vector<uint8_t> again(SfRec::size);
    SfGet(again.data());
    EXPECT_EQ(getField(again, SfRec::boxWidth), 1000);

    std::vector<uint8_t> ps(PsRec::size);
    PsGet(ps.data());
    EXPECT_EQ(getField(ps, PsRec::matrixFlags), PsMatrixNoSwapping);
    setField(ps, fieldAt<int16_t>(PsRec::iterations, 0), 500); // pass 0 is not checked
    PsPut(ps.data());

    // Reports: the colour count is held to 64, in the caller's record too.
    const int32_t report = DbReportCreate();
    std::vector<uint8_t> r(ReportRec::size);
    DbReportGet(report, r.data());
    EXPECT_STREQ(NameStr(NameId(getField(r, ReportRec::device))), "GERBER");
    setField(r, ReportRec::colourCount, 70);
    DbReportPut(report, r.data());
    EXPECT_EQ(getField(r, ReportRec::colourCount), 64);
    tagStore(DbKind::Rpt, report, "first");
    const int32_t second = DbReportCreate();
    tagStore(DbKind::Rpt, second, "second");
    DbReportDelete(report);
    EXPECT_EQ(GetReportMax(), 1);
    EXPECT_EQ(storeTag(DbKind::Rpt, 1), "second");
    EXPECT_EQ(storeTag(DbKind::Rpt, 2), "");
    for (int32_t n = GetReportMax(); n < ReportRec::maxReports; ++n)
        ASSERT_NE(DbReportCreate(), 0);
    EXPECT_EQ(DbReportCreate(), 0);

    // The lock callback: each registration hands back the one before.
    const DbLockCallback f = [](const char*, int32_t) { return 1; };
    const DbLockCallback g = [](const char*, int32_t) { return 2; };
    const DbLockCallback before = SetLockCallback(f);
    EXPECT_EQ(SetLockCallback(g), f);
    EXPECT_EQ(SetLockCallback(before), g);
}

using SmallStoresDeathTest = SmallStores;

// Out of memory, the selected strategy's sweep box is shrunk before the design is saved for
// recovery, so that the saved design routes with less; a side at 50 or below stays.
TEST_F(SmallStoresDeathTest, OutOfMemoryShrinksTheSweepBoxOfTheSavedDesign) {
    const std::filesystem::path saved = std::filesystem::path(recordsWorkFolder()) / "sweep_box.txt";
    std::filesystem::remove(saved);
    static std::string savedPath;
    savedPath = saved.string();
    std::vector<uint8_t> sf(SfRec::size);
    SfGet(sf.data());
    setField(sf, SfRec::boxWidth, 100);
    setField(sf, SfRec::boxHeight, 40);
    ASSERT_EQ(SfPut(sf.data()), 0);
    EXPECT_EXIT(
        {
            setRecoveryWriter([](const char*) {
                std::vector<uint8_t> now(SfRec::size);
                SfGet(now.data());
                std::FILE* f = std::fopen(savedPath.c_str(), "w");
                std::fprintf(f, "%d %d", getField(now, SfRec::boxWidth), getField(now, SfRec::boxHeight));
                std::fclose(f);
                return true;
            });
            ComErrRam(5226015);
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "fatal 5226015");
    EXPECT_EQ(tsn::test::readFile(saved), "75 40");
    std::filesystem::remove(saved);
}

// The generic access reaches every kind the record modules serve.
TEST_F(SmallStores, GenericAccessReachesTheNewKinds) {
    const struct {
        int32_t kind;
        std::vector<uint8_t> record;
        std::function<int64_t(const std::vector<uint8_t>&)> probe;
    } kinds[] = {
        {DbKind::App, aperture(42), [](const auto& r) { return getField(r, AppRec::width); }},
        {DbKind::Color, colourRule(3, 0, 1, 0x123),
         [](const auto& r) { return getField(r, ColorRec::value); }},
        {DbKind::Error, marker(5, 777), [](const auto& r) { return getField(r, ErrorRec::x); }},
    };
    for (const auto& k : kinds) {
        const int32_t id = UnionCreate(k.kind);
        UnionPut(k.kind, id, k.record.data());
        EXPECT_EQ(k.probe(fetch(k.kind, id)), k.probe(k.record)) << k.kind;
        UnionOut(k.kind, k.record.data(), "probe");
        UnionDelete(k.kind, id);
    }
    EXPECT_EQ(storeHeader().apertureCount + storeHeader().colourCount + storeHeader().errorCount, 0);
}

} // namespace records_test
