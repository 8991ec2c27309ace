/*
 * Prepares the board database library for a test, fills a design with known records and reads
 * results back in comparable form. The builders for footprints, packages, components and nets
 * share one pattern: fill a byte buffer field by field, get an id from the kind's create call,
 * then put the buffer under that id. buildDesign chains them bottom up, because records store the
 * ids of what they refer to: padstack, footprints, package, components, then the connection. They
 * work on the active database, so SetUp has to run first. The readers at the end turn records,
 * names and files into values a test can compare.
 */
#include "files_fixture.h"

#include "boarddb/app_rec.h"
#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/error_rec.h"
#include "boarddb/ext_rec.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/notes.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/files_internal.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"

#include <cstdio>
#include <cstring>

namespace files_test {
namespace {

// DllInit receives this as its callback for fatal errors. EXPECT_FATAL matches the text on the
// child's standard error, for example "fatal 12" and a newline for code 12, so the wording here
// and the pattern in that macro must change together.
void reportFatal(int32_t code) {
    std::fprintf(stderr, "fatal %d\n", int(code));
    std::fflush(stderr);
}

// Gives the handle in the int32_t form that name fields of a record hold; nameText goes the other
// way.
int32_t name(const char* text) {
    return int32_t(NameCreate(text));
}

void setLayer(int32_t lev, const char* layerName, const char* nick, int32_t mirror) {
    uint8_t r[LevRec::size];
    // The stored layer is read first, so the fields that are not set below keep their present
    // values through the put.
    LevGet(lev, r);
    setField(r, LevRec::name, name(layerName));
    setField(r, LevRec::nickname, name(nick));
    setField(r, LevRec::libraryName, name(layerName));
    setField(r, LevRec::mirror, uint8_t(mirror));
    LevPut(lev, r);
}

int32_t footprint(const char* fpName, int32_t original, int32_t thru) {
    // The vector starts zeroed and has room for exactly two pads, so both pads keep y at 0 and lie
    // on the footprint's horizontal axis, 2000 apart.
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(2)));
    setField(r.data(), SymRec::name, name(fpName));
    setField(r.data(), SymRec::padCount, 2);
    // buildDesign passes 0 for R0805 and that footprint's id for R0805_R1 and R0805_R2, which ties
    // the private footprints to their source.
    setField(r.data(), SymRec::original, int16_t(original));
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, name(i == 0 ? "1" : "2"));
        setField(p, SymPad::x, i == 0 ? -1000 : 1000);
        setField(p, SymPad::padstack, int16_t(thru));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

int32_t package(const char* packName, int32_t pins) {
    std::vector<uint8_t> r(size_t(PackRec::sizeFor(pins)));
    setField(r.data(), PackRec::name, name(packName));
    setField(r.data(), PackRec::pinCount, int16_t(pins));
    // With pins at 0 the loop does not run and the record ends after its fixed part, which is how
    // NOPINS is made. Pin names are distinct for up to two pins.
    for (int32_t i = 0; i < pins; ++i) {
        uint8_t* p = element(r.data(), PackRec::pins, i);
        setField(p, PackPin::gateName, name("A"));
        setField(p, PackPin::pinName, name(i == 0 ? "1" : "2"));
    }
    const int32_t id = PackCreate();
    PackPut(id, r.data());
    return id;
}

int32_t component(const char* ref, int32_t fp, int32_t pack, int32_t x, int32_t y, const char* value) {
    // Zeroed because the record is built from nothing rather than read back after the create, as
    // net does; fields not set here go into the database as zero.
    uint8_t r[CompRec::size] = {};
    setField(r, CompRec::name, name(ref));
    setField(r, CompRec::x, x);
    setField(r, CompRec::y, y);
    setField(r, CompRec::footprint, int16_t(fp));
    setField(r, CompRec::package, int16_t(pack));
    setField(r, CompRec::partName, name("RES-0805"));
    setField(r, CompRec::value, name(value));
    const int32_t id = CompCreate();
    CompPut(id, r);
    return id;
}

int32_t net(const char* netName) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    // Reads what the create call stored, so fields other than the name and the three widths keep
    // the library's own initial values.
    NetGet(id, r);
    setField(r, NetRec::name, name(netName));
    setField(r, NetRec::width, 1200);
    setField(r, NetRec::minWidth, 0);
    setField(r, NetRec::maxWidth, 0);
    NetPut(id, r);
    return id;
}

void attribute(uint8_t key, int32_t kind, int32_t id, int32_t minor, const char* value, int32_t number) {
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, key);
    setField(a, AttrRec::majorKind, uint8_t(kind));
    setField(a, AttrRec::majorId, int16_t(id));
    setField(a, AttrRec::minorId, int16_t(minor));
    // The value is stored as a name handle, with the number beside it in a field of its own;
    // attributeValues reads back the text and not the number.
    setField(a, AttrRec::text, name(value));
    setField(a, AttrRec::number, number);
    AttrPut(a);
}

// A new object of a kind that a module of the library may not keep yet: its default record,
// filled in by `fill`; nothing when no module keeps the kind.
template <class F> void addIfKept(int32_t kind, F fill) {
    if (!boarddb::files::kindUsable(kind))
        return;
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    const int32_t id = UnionCreate(kind);
    // The default is made for the id just created and has to come before fill, which then sets
    // only the fields that matter to the test.
    DbDefault(kind, r.data(), id);
    fill(r.data());
    UnionPut(kind, id, r.data());
}

// One record of each kind whose module may land later, owned by component `comp`.
void addLaterKinds(int32_t comp) {
    addIfKept(DbKind::Obs, [&](uint8_t* o) {
        setField(o, ObsRec::obsKind, ObsKindComponentOutline);
        // Objects of a component carry its id negated: component 4 is stored as owner -4. The text
        // below follows the same rule.
        setField(o, ObsRec::owner, int16_t(-comp));
        setField(o, ObsRec::layer, uint8_t(1));
        setField(o, ObsRec::cornerCount, int16_t(5));
        // A closed rectangle of 3000 by 1200 around the component's origin. Four corners need five
        // points, because the last repeats the first at (-1500, -600).
        const int32_t xs[5] = {-1500, 1500, 1500, -1500, -1500}, ys[5] = {-600, -600, 600, 600, -600};
        for (int32_t i = 0; i < 5; ++i) {
            setField(element(o, ObsRec::corners, i), ObsCorner::x, xs[i]);
            setField(element(o, ObsRec::corners, i), ObsCorner::y, ys[i]);
        }
    });
    addIfKept(DbKind::Text, [&](uint8_t* t) {
        setField(t, TextRec::owner, int16_t(-comp));
        setField(t, TextRec::layer, uint8_t(1));
        std::strcpy(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), "R1");
    });
    // Notes are created directly, without the check that addIfKept makes for the other kinds here.
    NoteCreate("A note of the design");
    NoteCreate("and another");
    addIfKept(DbKind::Color, [](uint8_t* c) {
        setField(c, ColorRec::objectClass, uint8_t(1));
        setField(c, ColorRec::layer, uint8_t(1));
        setField(c, ColorRec::value, 0x00FF00u);
    });
    addIfKept(DbKind::Rpt, [](uint8_t* r) {
        setField(r, ReportRec::colourCount, int16_t(1));
        // An entry in the report's colour list is laid out with the same fields as a colour
        // record, so ColorRec's field positions apply inside it.
        uint8_t* item = element(r, ReportRec::colours, 0);
        setField(item, ColorRec::objectClass, uint8_t(5));
        setField(item, ColorRec::subKind, uint8_t(20));
        setField(item, ColorRec::layer, ColorRec::everyLayer);
        setField(item, ColorRec::value, 0xF0000000u);
    });
    addIfKept(DbKind::Error, [](uint8_t* e) {
        setField(e, ErrorRec::x, 230000);
        setField(e, ErrorRec::y, 200000);
        setField(e, ErrorRec::errorType, uint8_t(1));
        setField(e, ErrorRec::layer, uint8_t(1));
        setField(e, ErrorRec::reason, name("too close"));
    });
    addIfKept(DbKind::App, [](uint8_t* a) {
        setField(a, AppRec::dCode, int16_t(10));
        setField(a, AppRec::appKind, uint8_t(1));
        setField(a, AppRec::shape, uint8_t(1));
        setField(a, AppRec::width, 600);
        setField(a, AppRec::height, 600);
    });
}

} // namespace

void FilesDb::SetUp() {
    // Binding happens once per process: the static is set by the first test and later tests reuse
    // the result. Arguments are parsed before DllInit, so batch mode is already chosen when the
    // library starts.
    static const bool bound = [] {
        // A batch run: no message box waits for an answer, no editor shows the merge report.
        ParseArgs("-b");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, reportFatal, "files tests") == 1;
    }();
    // A fatal assertion in SetUp makes the framework skip the test body, so no test runs against a
    // library that failed to bind.
    ASSERT_TRUE(bound);
    // The folder must exist before the library is told to write there. It is set again for each
    // test because the binding is shared while the folder's name follows the running test.
    std::filesystem::create_directories(workFolder());
    SetWorkFolder(workFolder().c_str());
    CreateDatabase("design.qel");
    DbInit();
}

// One folder per test: test programs that run at the same time, and the child of a death test,
// each find their own log and recovery files.
std::filesystem::path workFolder() {
    // Null outside a running test, so this may be called from SetUp, a test body or TearDown, but
    // not from static initialisation.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return tsn::test::binaryDir() / "files_work" /
           (std::string(test->test_suite_name()) + "." + test->name());
}

std::string layoutLog() {
    // Empty when the test has no log yet, because fileBytes gives an empty string for a file it
    // can't read.
    return fileBytes((workFolder() / "layout.log").string());
}

void FilesDb::TearDown() {
    // Deleting the active database makes the newest of the others active.
    while (activeDb())
        DeleteActiveDatabase();
}

void buildDesign() {
    DbRec h;
    DbGet(&h);
    // Set before the header is encoded, because decodeDbRec writes the struct again from the
    // image.
    h.displayUnit = DisplayMils;
    h.resizableMarker = 1;
    uint8_t image[DbRecSize];
    // The drill list and library names are reached by their position in the header's byte image,
    // so the struct is encoded, edited as bytes, decoded and put. The two drills get lengths 600
    // and 1200 and symbols 1 and 2.
    encodeDbRec(h, image);
    setField(image, DrillEntry::count, uint8_t(2));
    const char* drills[2][2] = {{"DRILL-A", "PLATED"}, {"DRILL-B", "NON-PLATED"}};
    for (int32_t i = 0; i < 2; ++i) {
        uint8_t* e = element(image, DrillEntry::entries, i);
        setField(e, DrillEntry::name, name(drills[i][0]));
        setField(e, DrillEntry::length, 600 * (i + 1));
        setField(e, DrillEntry::secondName, name(drills[i][1]));
        setField(e, DrillEntry::symbol, uint8_t(i + 1));
    }
    const char* libraries[4] = {"FOOTPRINT-LIBRARY", "", "PADSTACK-LIBRARY", "X"};
    for (int32_t i = 0; i < 4; ++i)
        setField(image, fieldAt<int32_t>(DesignLibraryNames, i), name(libraries[i]));
    decodeDbRec(image, h);
    DbPut(&h);

    // Each outer layer names the other as its mirror: 1 points to 2 and 2 to 1.
    setLayer(1, "TOP", "TOP", 2);
    setLayer(2, "BOTTOM", "BOT", 1);

    std::vector<uint8_t> pad(ThruRec::size);
    setField(pad.data(), ThruRec::name, name("PAD60"));
    // Pads are indexed by layer number, so the entry at index 0 stays zero and layers 1 and 2 get
    // the same round pad.
    for (int32_t lev = 1; lev <= 2; ++lev) {
        uint8_t* d = element(pad.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {300, 300, 300, 300});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t thru = ThruCreate();
    ThruPut(thru, pad.data());

    // The source has to exist first, since the private footprints store its id.
    const int32_t source = footprint("R0805", 0, thru);
    const int32_t r1fp = footprint("R0805_R1", source, thru);
    const int32_t r2fp = footprint("R0805_R2", source, thru);
    const int32_t res = package("RES", 2);
    package("NOPINS", 0);
    const int32_t r1 = component("R1", r1fp, res, 200000, 200000, "100R");
    const int32_t r2 = component("R2", r2fp, res, 260000, 200000, "220R");
    const int32_t gnd = net("GND");
    net("SIGNAL-WITH-A-LONG-NAME");

    std::vector<uint8_t> c(size_t(ConnRec::sizeFor(3)));
    setField(c.data(), ConnRec::fromComp, int16_t(r1));
    setField(c.data(), ConnRec::fromPin, int16_t(2));
    setField(c.data(), ConnRec::toComp, int16_t(r2));
    setField(c.data(), ConnRec::toPin, int16_t(1));
    setField(c.data(), ConnRec::net, int16_t(gnd));
    setField(c.data(), ConnRec::cornerCount, int16_t(3));
    // The ends fall on the pads: R1 at 200000 with pin 2 at +1000 gives 201000, and R2 at 260000
    // with pin 1 at -1000 gives 259000. The middle corner is halfway, at 230000. Moving a
    // component or a pad means changing these too.
    const int32_t xs[3] = {201000, 230000, 259000};
    for (int32_t i = 0; i < 3; ++i) {
        uint8_t* k = element(c.data(), ConnRec::corners, i);
        setField(k, ConnCorner::x, xs[i]);
        setField(k, ConnCorner::y, 200000);
        // Three corners make two segments. Width and layer belong to the corner a segment starts
        // from, so the last corner leaves both at zero.
        if (i < 2) {
            setField(k, ConnCorner::width, 1200);
            setField(k, ConnCorner::layer, uint8_t(1));
        }
    }
    setField(element(c.data(), ConnRec::corners, 1), ConnCorner::flags,
             ConnCornerArcCentre | ConnCornerLocked);
    ConnPut(ConnCreate(), c.data());

    // Put in an order that interleaves the two components, R1, R2 and R1 again, so the order a
    // search returns need not be the order of creation.
    attribute(AttrKeyUser, DbKind::Comp, r1, 3, "100R", 0);
    attribute(AttrKeyUser, DbKind::Comp, r2, 3, "220R", 0);
    attribute(AttrKeyUser, DbKind::Comp, r1, 7, "first", 5);

    // The length field must agree with the buffer and grows by four bytes for each name handle: 20
    // here for two names, where a record with one name takes 16.
    std::vector<uint8_t> ext(20);
    setField(ext.data(), ExtRec::type, uint16_t(32));
    setField(ext.data(), ExtRec::length, uint16_t(20));
    setField(ext.data(), ExtRec::key, 98);
    setField(ext.data(), ExtNames::count, 2);
    setField(ext.data(), fieldAt<int32_t>(ExtNames::names, 0), name("1,62.000000,50.000000,10"));
    setField(ext.data(), fieldAt<int32_t>(ExtNames::names, 1), name("3,TOP,Copper,1.400000,0.500000,1"));
    PutExtendedRecord(ext.data());
    addLaterKinds(r1);
    // The component's extents take in the outline and text it now owns, as an edit's put does.
    std::vector<uint8_t> comp(static_cast<size_t>(UnionBufferSize));
    CompGet(r1, comp.data());
    CompPut(r1, comp.data());
}

std::vector<std::string> attributeValues() {
    std::vector<std::string> out;
    uint8_t a[AttrRec::size];
    // The zero arguments leave the search unrestricted, and AttrNext then walks it until it
    // returns 0.
    AttrSearch(0, 0, 0, 0);
    while (AttrNext(a))
        out.push_back(nameText(getField(a, AttrRec::text)));
    return out;
}

std::string fileBytes(const std::string& path) {
    // A missing or unreadable file gives the same empty string as an empty one, so a test that
    // cares about the difference must check for the file itself.
    return tsn::test::tryReadFile(path).value_or(std::string());
}

std::string designSummary() {
    char dbName[600] = {};
    // Checked first, so the name and header are asked for only when a database is active.
    if (GetActiveDatabase() == 0)
        return "(none)";
    GetActiveDatabaseName(dbName);
    DbRec h;
    DbGet(&h);
    char line[1024];
    // Equal summaries mean the same name and counts; a changed field inside a record does not show
    // here and needs fetch.
    std::snprintf(line, sizeof line,
                  "%s: layers %d padstacks %d footprints %d packages %d comps %d nets %d conns %d", dbName,
                  h.layerCount, h.padstackCount, h.footprintCount, h.packageCount, h.compCount, h.netCount,
                  h.connCount);
    return line;
}

std::vector<uint8_t> fetch(int32_t kind, int32_t id) {
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    UnionGet(kind, id, r.data());
    // The size depends on counts stored in the record, so it can be worked out only after the get.
    // Cutting the buffer to it lets two results be compared byte for byte without the unused tail.
    r.resize(size_t(DbSizeOf(kind, r.data())));
    return r;
}

std::string nameText(int32_t id) {
    return NameStr(NameId(id));
}

} // namespace files_test
