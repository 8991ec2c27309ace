/*
 * Checks how the record functions answer bad input. A large table pairs calls with the fatal error
 * code each must end in, run on a freshly built board through EXPECT_FATAL. Two further tables
 * cover puts that refuse a value and go on: they compare the stored record before and after and
 * look for the report in layout.log. The last test places pins at the edge of the 32-bit range.
 * The helpers first make a valid record and then let the case spoil one thing, so that the
 * expected check is the one that answers.
 */
#include "boarddb/apertures.h"
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/font.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/notes.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/pin_map.h"
#include "boarddb/reach.h"
#include "boarddb/reports.h"
#include "boarddb/strategies.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"
#include "records_fixture.h"
#include "tsn_test/support.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace records_test {
namespace {

// One row of the fatal table: a label for the trace, the expected code, and the call. The call
// relies on the state left by buildBoard, such as two components, two nets, one connection and one
// footprint.
struct ErrorCase {
    const char* what;
    int32_t code;
    std::function<void()> call;
};

// A zero-filled buffer, by default of the size used for records of whichever kind. Many calls fail
// on the id alone, so the contents do not matter there.
std::vector<uint8_t> buf(size_t n = UnionBufferSize) {
    return std::vector<uint8_t>(n);
}

// A padstack record with one pad definition on layer 1.
std::vector<uint8_t> padOnLayer1(uint8_t shape, DbBox extents, uint8_t flags = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    // The element index is the layer, so 1 is layer 1; the definitions of the other layers stay
    // zero.
    uint8_t* d = elementOf(r, ThruRec::pads, 1);
    setBox(d, ThruPad::extents, extents);
    setField(d, ThruPad::shape, shape);
    setField(d, ThruPad::flags, flags);
    return r;
}

// A text, an obstacle of four corners, a strategy and a placement strategy, valid to put once
// `change` has made them invalid.
std::vector<uint8_t> errText(const std::function<void(std::vector<uint8_t>&)>& change) {
    auto t = buf(TextRec::size);
    // The defaults give a text that can be put, so the code that comes back belongs to the field
    // that the change spoils.
    DbDefault(DbKind::Text, t.data(), 1);
    change(t);
    return t;
}
void putText(const std::function<void(std::vector<uint8_t>&)>& change) {
    auto t = errText(change);
    // The text is created first, so its id is valid and the put gets as far as checking the
    // fields.
    TextPut(TextCreate(), t.data());
}
void putObstacle(const std::function<void(std::vector<uint8_t>&)>& change) {
    auto o = buf(ObsRec::bufferSize);
    DbDefault(DbKind::Obs, o.data(), 1);
    // Four corners at x 0, 100, 200 and 300. The cases that shorten the record to three corners
    // therefore end at x 200, away from the first corner.
    setField(o, ObsRec::cornerCount, 4);
    for (int32_t i = 0; i < 4; ++i)
        setField(elementOf(o, ObsRec::corners, i), ObsCorner::x, 100 * i);
    change(o);
    ObsPut(ObsCreate(), o.data());
}
// Creates a marker of its own for the same reason as putText: the id must pass before the type or
// the layer is looked at.
void putMarker(uint8_t type, uint8_t layer) {
    auto e = buf(ErrorRec::size);
    setField(e, ErrorRec::errorType, type);
    setField(e, ErrorRec::layer, layer);
    DbErrorPut(DbErrorCreate(), e.data());
}
// The D-code is the one field set in a zeroed record; the table tries 9 and 2002, one on each side
// of the range.
void putAperture(int16_t dCode) {
    auto a = buf(AppRec::size);
    setField(a, AppRec::dCode, dCode);
    DbAppPut(DbAppCreate(), a.data());
}

// Calls a create function n times to run into a limit. What the board already holds counts too:
// with two components, 32000 calls go past the limit of 32000, while texts start from none and
// need 32001.
void createMany(int32_t (*create)(), int n) {
    for (int i = 0; i < n; ++i)
        create();
}

} // namespace

using RecordsErrors = RecordsDb;

// Each row gives the one code that tells its check from the others. Ids are mostly tried at 0 or
// one past the count, and field values just outside their range, such as layer 27 or 1001 corners.
TEST_F(RecordsErrors, RangeAndLimitErrorsOfEveryFamily) {
    const std::vector<ErrorCase> cases = {
        {"component id 0", 21420, [] { CompGet(0, buf().data()); }},
        {"component past the count", 21427, [] { CompPut(3, buf().data()); }},
        {"component footprint out of range", 21434,
         [] {
             // The board has a single footprint, so 9 names none.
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
             // The first argument is the net; 7 lies past the two nets of the board.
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
             // Only the count is set, one more than allowed.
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
             // The padstack is valid in this case, so the missing name is what is refused.
             setField(elementOf(f, SymRec::pads, 0), SymPad::pinName, 0);
             SymPut(1, f.data());
         }},
        {"footprint header changing the pad count", 5226065,
         [] {
             auto h = buf(SymRec::storedHeadSize);
             // The stored header is read first, so the pad count is the only difference: 5 instead
             // of the two pads of footprint 1.
             SymGetHeader(1, h.data());
             setField(h, SymRec::padCount, 5);
             SymPutHeader(1, h.data());
         }},
        {"deleting a package", 5227048,
         [] {
             // The package is created first, so the refusal is about deleting packages and not
             // about a missing id.
             PackCreate();
             PackDelete(1);
         }},
        {"package pin without a name", 5227054,
         [] {
             auto p = buf(size_t(PackRec::sizeFor(1)));
             // One pin is announced and its fields stay zero, so its name id is 0.
             setField(p, PackRec::pinCount, 1);
             PackPut(PackCreate(), p.data());
         }},
        {"round pad with unequal extents", 5225042,
         [] {
             // A round pad needs the same extent on each side; here the last is 12 and the others
             // 10.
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
             // The buffer is zeroed, so the pad definition passed in has no shape from which a box
             // could be worked out.
             int32_t l, b, r, t;
             CompPadRot(0, 0, buf(ThruPad::size).data(), 100, &l, &b, &r, &t);
         }},
        {"edit level beyond the deepest", 5255000, [] { createMany(AltPush, 2002); }},
        {"put without an open level", 5255048, [] { AltPut(DbKind::Comp, 1, 0, buf(CompRec::size).data()); }},
        {"load beyond the entries", 5255032,
         [] {
             // Positions start at 1, so even the first is beyond a level that has just been
             // opened.
             AltPush();
             AltView v;
             AltLoad(1, &v, buf().data());
         }},
        {"undo with a level open", 28692,
         [] {
             // Undo opens a level of its own and is refused while another is open.
             AltPush();
             AltUndo(0);
         }},
        {"generic create of packages", 5220029, [] { UnionCreate(DbKind::Pack); }},

        {"layer 31", 21340, [] { LevGet(31, buf().data()); }},
        {"put layer -1", 21342, [] { LevPut(-1, buf().data()); }},
        {"layer moved from 31", 21343, [] { LevChange(31, 1); }},
        {"layer moved to 31", 21344, [] { LevChange(1, 31); }},
        {"layer inherited from 31", 21345, [] { LevUpdate(31, 2); }},
        {"layer inheriting beyond the next", 21346, [] { LevUpdate(1, 28); }},
        {"deleting a layer beyond the layers", 21375, [] { LevDelete(27); }},
        {"routability of a layer beyond the layers", 21379, [] { LevIsRoutable(27); }},

        {"text past the count", 21649, [] { TextGet(1, buf().data()); }},
        {"put text past the count", 21650, [] { TextPut(2, errText([](auto&) {}).data()); }},
        {"text type 9", 21651, [] { putText([](auto& t) { setField(t, TextRec::textType, 9); }); }},
        {"negative stroke width", 21652,
         [] { putText([](auto& t) { setField(t, TextRec::strokeWidth, -1); }); }},
        {"negative text radius", 21654, [] { putText([](auto& t) { setField(t, TextRec::radius, -1); }); }},
        {"text rotation -30000", 21655,
         [] { putText([](auto& t) { setField(t, TextRec::rotation, -30000); }); }},
        {"text on layer 27", 21656, [] { putText([](auto& t) { setField(t, TextRec::layer, 27); }); }},
        {"character width 0", 21657, [] { putText([](auto& t) { setField(t, TextRec::charWidth, 0); }); }},
        {"character width 1001", 21657,
         [] { putText([](auto& t) { setField(t, TextRec::charWidth, 1001); }); }},
        {"character rotation -30000", 21658,
         [] { putText([](auto& t) { setField(t, TextRec::charRotation, int16_t(-30000)); }); }},
        {"text of footprint 9", 21671, [] { putText([](auto& t) { setField(t, TextRec::owner, 9); }); }},
        {"text of component 9", 21675, [] { putText([](auto& t) { setField(t, TextRec::owner, -9); }); }},
        {"deleting a missing text", 21660, [] { TextDelete(1); }},
        {"next of a missing text", 21646, [] { TextNext(1); }},
        {"texts of footprint 9", 21643, [] { TextSymFirst(9); }},
        {"texts of component 3", 21645, [] { TextCompFirst(3); }},
        {"name of text type 8", 21681, [] { TextTypeName(8); }},
        {"the 32001st text", 21644, [] { createMany(TextCreate, 32001); }},
        {"glyph of code 0", 21776, [] { GetRawCharSegs(0, buf().data()); }},

        {"obstacle past the count", 5245051, [] { ObsGet(1, buf().data()); }},
        {"obstacle pointer past the count", 5245151, [] { ObsGetPtr(1); }},
        {"put obstacle past the count", 5245053, [] { ObsPut(1, buf().data()); }},
        {"deleting a missing obstacle", 5245050, [] { ObsDelete(1); }},
        {"next of a missing obstacle", 5245046, [] { ObsNext(1); }},
        {"obstacle without corners", 5245063,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::cornerCount, 0); }); }},
        {"obstacle of 1001 corners that do not close", 5245063,
         [] {
             putObstacle([](auto& o) {
                 // One corner more than allowed, with the last at x 5 while the first is at 0, so
                 // the outline does not close.
                 setField(o, ObsRec::cornerCount, ObsRec::maxCorners + 1);
                 setField(elementOf(o, ObsRec::corners, ObsRec::maxCorners), ObsCorner::x, 5);
             });
         }},
        {"obstacle on layer 27", 5245064,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::layer, 27); }); }},
        {"negative obstacle width", 5245065,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::width, -1); }); }},
        {"obstacle of net 3", 5245066, [] { putObstacle([](auto& o) { setField(o, ObsRec::net, 3); }); }},
        {"circle of four corners", 5245030,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::flags, ObsFlagCircle); }); }},
        {"circle ending elsewhere in x", 5245031,
         [] {
             putObstacle([](auto& o) {
                 setField(o, ObsRec::flags, ObsFlagCircle);
                 // Three corners pass the check of the count, so the next one answers: the last
                 // corner is at x 200 and the first at 0.
                 setField(o, ObsRec::cornerCount, 3);
             });
         }},
        {"circle ending elsewhere in y", 5245032,
         [] {
             putObstacle([](auto& o) {
                 setField(o, ObsRec::flags, ObsFlagCircle);
                 setField(o, ObsRec::cornerCount, 3);
                 // Brings the last corner back to the x of the first, so the check in x passes and
                 // the 5 in y is what remains wrong.
                 setField(elementOf(o, ObsRec::corners, 2), ObsCorner::x, 0);
                 setField(elementOf(o, ObsRec::corners, 2), ObsCorner::y, 5);
             });
         }},
        {"obstacle of footprint 9", 5245071,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::owner, 9); }); }},
        {"obstacle of component 9", 5245075,
         [] { putObstacle([](auto& o) { setField(o, ObsRec::owner, -9); }); }},
        {"obstacles of footprint -1", 5245043, [] { ObsSymFirst(-1); }},
        {"copy of 1001 corners that do not close", 21537,
         [] {
             auto o = buf(ObsRec::bufferSize);
             // All corners of the zeroed record lie at (0, 0) except the last, which is moved to y
             // 5 so that the outline stays open.
             setField(o, ObsRec::cornerCount, ObsRec::maxCorners + 1);
             setField(elementOf(o, ObsRec::corners, ObsRec::maxCorners), ObsCorner::y, 5);
             ObsCpy(buf().data(), o.data());
         }},
        {"owned obstacle placed without a component", 21581,
         [] {
             // A positive owner is a footprint, a negative one a component: 1 is footprint 1 and
             // -2 is component 2. An obstacle of a footprint has no place on the board until a
             // component is given, and 0 gives none.
             putObstacle([](auto& o) { setField(o, ObsRec::owner, 1); });
             ObsGetAbs(1, 0, buf().data());
         }},
        {"obstacle placed by a component of another footprint", 21583,
         [] {
             // The obstacle belongs to component 2 but is asked for as placed by component 1.
             putObstacle([](auto& o) { setField(o, ObsRec::owner, -2); });
             ObsGetAbs(1, 1, buf().data());
         }},
        {"the 32001st obstacle", 5245987, [] { createMany(ObsCreate, 32001); }},
        {"arc added before the first corner", 5245020,
         [] {
             DbArc arc{};
             ObsArcAdd(buf().data(), &arc, -1, 60);
         }},
        {"arc added where no centre is", 5245022,
         [] {
             auto o = buf(ObsRec::bufferSize);
             // Three corners, all at (0, 0), and none of them marked as a centre.
             setField(o, ObsRec::cornerCount, 3);
             DbArc arc{};
             ObsArcAdd(o.data(), &arc, 0, 60);
         }},
        {"deleting corner 3 of 3", 26425,
         [] {
             auto o = buf(ObsRec::bufferSize);
             setField(o, ObsRec::cornerCount, 3);
             ObsCrnDelete(o.data(), 3);
         }},
        {"deleting connection corners from beyond the end", 5240025,
         [] {
             // Two corners have the indices 0 and 1, so starting at 2 is already past the end.
             ConnCrnDelete(connection(1, 1, 2, 2, 1, {{0, 0}, {9, 0}}).data(), 2, 1);
         }},
        {"deleting more connection corners than there are", 5240027,
         [] {
             // Starting at 1, only one corner is left, but two are to be deleted.
             ConnCrnDelete(connection(1, 1, 2, 2, 1, {{0, 0}, {9, 0}}).data(), 1, 2);
         }},

        {"D-code 9", 5248043, [] { putAperture(9); }},
        {"D-code 2002", 5248043, [] { putAperture(2002); }},
        {"put aperture past the count", 5248042, [] { DbAppPut(1, buf().data()); }},
        {"aperture beyond the table", 5248040, [] { DbAppGet(1, buf().data()); }},
        {"deleting a missing aperture", 5248037, [] { DbAppDelete(1); }},
        {"the 2001st aperture", 5248031, [] { createMany(DbAppCreate, 2001); }},
        {"note of 256 characters", 5246010, [] { NoteCreate(std::string(256, 'n').c_str()); }},
        {"note past the count", 5246040, [] { NoteGet(1, reinterpret_cast<char*>(buf().data())); }},
        {"rewriting a note", 5246050, [] { NotePut(1, "again"); }},
        {"pin map entry without a component", 526703, [] { PinMapPut(buf(PinMapRec::size).data()); }},

        {"colour rule 0", 5232040, [] { DbColorGet(0, buf().data()); }},
        {"put colour rule beyond the table", 5232042, [] { DbColorPut(1, buf().data()); }},
        {"deleting a missing colour rule", 5232037, [] { DbColorDelete(1); }},
        {"the 101st colour rule", 5232031, [] { createMany(DbColorCreate, 101); }},
        {"error marker past the count", 22049, [] { DbErrorGet(1, buf().data()); }},
        {"put error marker past the count", 22050, [] { DbErrorPut(1, buf().data()); }},
        {"error type 0", 22051, [] { putMarker(0, 1); }},
        {"error type 35", 22051, [] { putMarker(35, 1); }},
        {"error marker on layer 27", 22056, [] { putMarker(1, 27); }},
        {"deleting a missing error marker", 22060, [] { DbErrorDelete(1); }},
        {"name of error type 34", 22091, [] { ErrorTypeName(34); }},
        {"spacing of error type 34", 22093, [] { ErrorIsSpacing(34); }},

        {"report past the count", 5247040, [] { DbReportGet(1, buf().data()); }},
        {"put report past the count", 5247042, [] { DbReportPut(1, buf().data()); }},
        {"deleting a missing report", 5247037, [] { DbReportDelete(1); }},

        {"distance to a pad of component 3", 5261050, [] { DistPntPad(3, 1, 1, 0, 0); }},
        {"segment distance to a pad of component 0", 5261051, [] { DistSegPad(0, 1, 1, 0, 0, 1, 1); }},
        {"rectangle distance to a pad of component 3", 5261052, [] { DistRectPad(3, 1, 1, 0, 0, 1, 1); }},
        {"generic get of a kind without records", 5220049, [] { UnionGet(DbKind::Eof, 1, buf().data()); }},
    };
    // The board is built inside the checked block, right before the call, so each row's numbers
    // refer to the same known board.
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

// Strategy and placement values out of range are refused: the code comes back, the report goes
// to layout.log, the stored record and the caller's record keep every byte, and the process
// goes on.
TEST_F(RecordsDb, StrategyAndPlacementPutsRefuseValuesOutOfRange) {
    using Change = std::function<void(std::vector<uint8_t>&)>;
    // Each change spoils one value. The report shows the same code with a point before its last
    // three digits, and then the refused value: 5250044 with 101 becomes "5250.044 (101)". For the
    // name, which is filled to its last byte and so has no end mark, the value is its length, 32.
    const struct {
        const char* what;
        bool placement;
        Change change;
        int32_t code;
        const char* report;
    } cases[] = {
        {"via value 101 in pass 1", false,
         [](auto& sf) { setField(sf, fieldAt<uint8_t>(SfRec::viaValues, 1), 101); }, 5250044,
         "Error code 5250.044 (101)"},
        {"retry value 255 in pass 4", false,
         [](auto& sf) { setField(sf, fieldAt<uint8_t>(SfRec::retryValues, 4), 255); }, 5250048,
         "Error code 5250.048 (255)"},
        {"limit 101 in pass 2", false,
         [](auto& sf) { setField(sf, fieldAt<uint8_t>(SfRec::limits, 2), 101); }, 5250046,
         "Error code 5250.046 (101)"},
        {"direction 101 on layer 1", false,
         [](auto& sf) { setField(sf, fieldAt<uint8_t>(SfRec::layerDirections, 1), 101); }, 5250054,
         "Error code 5250.054 (101)"},
        {"cost 101 on layer 26", false,
         [](auto& sf) { setField(sf, fieldAt<uint8_t>(SfRec::layerCosts, 26), 101); }, 5250052,
         "Error code 5250.052 (101)"},
        {"strategy name of 32 characters", false,
         [](auto& sf) { std::memset(sf.data(), 'n', SfRec::name.size); }, 5250056,
         "Error code 5250.056 (32)"},
        {"500 iterations in placement pass 1", true,
         [](auto& ps) { setField(ps, fieldAt<int16_t>(PsRec::iterations, 1), 500); }, 5224044,
         "Error code 5224.044 (500)"},
        {"negative attempts in placement pass 11", true,
         [](auto& ps) { setField(ps, fieldAt<int16_t>(PsRec::attempts, 11), -1); }, 5224046,
         "Error code 5224.046 (-1)"},
        {"negative further value in placement pass 3", true,
         [](auto& ps) { setField(ps, fieldAt<int16_t>(PsRec::further, 3), -1); }, 5224048,
         "Error code 5224.048 (-1)"},
    };
    // Reads the log anew on each call, since each refused put adds to it.
    const auto logText = [] {
        return tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "layout.log");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t size = c.placement ? PsRec::size : SfRec::size;
        auto stored = buf(size);
        // The record as stored is both the starting point for the change and the reference for the
        // check after the put.
        c.placement ? PsGet(stored.data()) : SfGet(stored.data());
        auto r = stored;
        // Corrections the put would make are not made on a refused record either.
        if (!c.placement)
            setField(r, SfRec::boxWidth, 0);
        c.change(r);
        // A copy of what is passed in, with the spoiled value and the zero box width, so a silent
        // correction by the put would be noticed.
        const auto given = r;
        EXPECT_EQ(c.placement ? PsPut(r.data()) : SfPut(r.data()), c.code);
        EXPECT_EQ(r, given);
        auto after = buf(size);
        c.placement ? PsGet(after.data()) : SfGet(after.data());
        EXPECT_EQ(after, stored);
        EXPECT_NE(logText().find(std::string(c.report) + "\n"), std::string::npos);
    }
    // A value at the limit goes in.
    auto sf = buf(SfRec::size);
    // 101 was refused above for this same field, so 100 is the highest value taken.
    SfGet(sf.data());
    setField(sf, fieldAt<uint8_t>(SfRec::viaValues, 1), 100);
    EXPECT_EQ(SfPut(sf.data()), 0);
    auto back = buf(SfRec::size);
    SfGet(back.data());
    EXPECT_EQ(getField(back, fieldAt<uint8_t>(SfRec::viaValues, 1)), 100);
}

// Values beyond the board's reach would leave the 32-bit range once added up (a pad's width, a
// pad placed by its component): the puts refuse them whoever calls, log the code and keep the
// stored record; values just inside are taken.
TEST_F(RecordsDb, PutsRefuseWhatLiesBeyondTheBoardsReach) {
    buildBoard(); // padstack 2 (round, radius 30), footprint 1 with pads at (-500, 0) and (500, 0)
    // The last coordinate that still counts as within reach; one more is refused.
    constexpr int32_t edge = int32_t(DbCoordinateReach - 1);
    const auto logText = [] {
        return tsn::test::readFile(std::filesystem::path(recordsWorkFolder()) / "layout.log");
    };
    // What each case changes, and the stored record that must stay as it was.
    const struct {
        // A row names the put and how to fetch the record it aims at. The number in the report's
        // brackets need not be that record's id: for the footprint with the far pin it is 2, the
        // second pad, though footprint 1 is being put.
        const char* what;
        std::function<void()> put;
        std::function<std::vector<uint8_t>()> stored;
        const char* report;
    } cases[] = {
        {"a rectangle pad as wide as the number range",
         [] {
             // The left extent is already the largest int32_t, so adding the 600 on the right to
             // get the width would overflow.
             auto t = padOnLayer1(ThruShapeRectangle, {2147483647, 1200, 600, 1200});
             ThruPut(2, t.data());
         },
         [] { return fetch(DbKind::Thru, 2); }, "Error code 5225.053 (1)"},
        {"a footprint pin at the end of the number range",
         [] {
             auto fp = footprint("FAR", {{0, 0}, {2147483647, 0}}, 2);
             SymPut(1, fp.data());
         },
         [] { return fetch(DbKind::Sym, 1); }, "Error code 5226.056 (2)"},
        {"one pad put beyond reach",
         [] {
             // One unit beyond the last coordinate allowed, on the negative side. Pads are
             // numbered from 1 in the call but from 0 in the record, so pad 1 is element 0.
             auto fp = footprint("FAR", {{0, -edge - 1}}, 2);
             SymPutPad(1, 1, elementOf(fp, SymRec::pads, 0));
         },
         [] { return fetch(DbKind::Sym, 1); }, "Error code 5226.076 (1)"},
        {"a component placed at the end of the number range",
         [] {
             // Written as a subtraction because 2147483648 does not fit an int, so the smallest
             // value cannot be written as one negated int literal.
             auto c = component("U1", 1, 0, -2147483647 - 1);
             CompPut(1, c.data());
         },
         [] { return fetch(DbKind::Comp, 1); }, "Error code 0021.437 (1)"},
        {"a component whose pin would lie beyond reach",
         [] {
             // The component's own position is within reach, but its right pin is 500 further out,
             // at edge + 100. The put therefore has to look at the placed pins and not only at x
             // and y.
             auto c = component("U2", 1, edge - 400, 0);
             CompPut(2, c.data());
         },
         [] { return fetch(DbKind::Comp, 2); }, "Error code 0021.437 (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = c.stored();
        c.put();
        // These puts return nothing that is checked here; the refusal shows in the unchanged
        // record and in the log.
        EXPECT_EQ(c.stored(), before);
        EXPECT_NE(logText().find(std::string(c.report) + "\n"), std::string::npos) << logText();
    }
    // Just inside the reach, pads and places go in: U2's right pin (500 out, radius 30) ends on
    // the last coordinate within reach.
    auto wide = padOnLayer1(ThruShapeRectangle, {edge, 10, edge, 10});
    // A new padstack is used, because padstack 2 must keep its radius of 30 for the sum with U2
    // below.
    const int32_t thru = ThruCreate();
    ThruPut(thru, wide.data());
    EXPECT_EQ(getBox(fetch(DbKind::Thru, thru).data() + ThruRec::pads.at(1), ThruPad::extents).left, edge);
    auto far = footprint("FAR", {{edge, -edge}}, thru);
    const int32_t fp = SymCreate();
    SymPut(fp, far.data());
    EXPECT_EQ(getField(fetch(DbKind::Sym, fp).data() + SymRec::pads.at(0), SymPad::y), -edge);
    // edge - 530, plus 500 to the pin and 30 for its radius, is exactly edge.
    auto u = component("U2", 1, edge - 530, 0);
    CompPut(2, u.data());
    EXPECT_EQ(getField(fetch(DbKind::Comp, 2), CompRec::extents.right()), edge);
}

// A component changed through its pointer past what a put takes places its pins at the end of
// the number range, never wrapped round to the other side.
TEST_F(RecordsDb, PinsOfAComponentMovedThroughItsPointerStopAtTheEdgeOfTheRange) {
    buildBoard();
    // Writing through the pointer goes round the check in CompPut, so the component can stand
    // where a put would refuse it.
    auto* c = static_cast<uint8_t*>(CompGetPtr(2));
    // The multiples of 5400 turn the pin's offset onto each side in turn, and 2700 lies halfway
    // between two of them, so the offset also gets added in both directions.
    for (int32_t rotation : {0, 5400, 10800, 16200, 2700}) {
        SCOPED_TRACE(rotation);
        setField(c, CompRec::x, 2147483647);
        setField(c, CompRec::y, -2147483647 - 1);
        setField(c, CompRec::rotation, int16_t(rotation));
        auto pad = buf(SymPad::size);
        // Pin 2 is 500 to the right of the component. Unturned, 2147483647 + 500 would wrap to
        // -2147483149, so the sum has to stop at the end of the range.
        SymGetPad(c, 2, pad.data());
        // The bounds leave a margin of more than 3600, so a pin turned inward by 500 passes as
        // well, while a wrapped value has the wrong sign and fails.
        EXPECT_GT(getField(pad, SymPad::x), 2147480000);
        EXPECT_LT(getField(pad, SymPad::y), -2147480000);
    }
}

} // namespace records_test
