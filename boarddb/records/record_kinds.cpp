/*
 * Tells how many bytes a record of a kind takes and writes the starting values of a new one.
 * DbSizeOf and DbDefault each switch on the kind, and DbDefault hands the longer cases to one
 * helper per kind. The buffer belongs to the caller. For footprints, packages, connections and
 * obstacles it must hold the full bufferSize, because the whole buffer is cleared whatever size
 * DbSizeOf later reports. A kind without a case ends fatally.
 */
#include "boarddb/record_kinds.h"

#include "boarddb/app_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/error_rec.h"
#include "boarddb/ext_rec.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/node_rec.h"
#include "boarddb/note_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/ps_rec.h"
#include "boarddb/resizable_rec.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "db_context.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

// The routing strategy template: two routing layers enabled, five passes, and the direction
// values that alternate from layer to layer.
constexpr int16_t kSfDiagonal = 3;
constexpr int16_t kSfPassWords[SfRec::passCount] = {0x1012, 0x1, 0x12, 0x12, 0};
// The entry of a pass goes into viaValues, retryValues and limits alike, so the first pass gets 50
// in all three and the fifth gets 100.
constexpr uint8_t kSfPassValues[SfRec::passCount] = {50, 50, 50, 50, 100}; // via, retry and limit
constexpr uint8_t kSfAttempts = 50;
constexpr int16_t kSfLayers = 2;
// Entry 0 belongs to layer 1: strategyDefault reads the table at lev - 1, so layer 1 gets 75 and
// layer 2 gets 25.
constexpr uint8_t kSfDirections[LevRec::maxLayers] = {75, 25, 80, 20, 85, 15, 90, 10, 75, 25,
                                                      75, 25, 75, 25, 75, 25, 75, 25, 80, 20,
                                                      85, 15, 90, 10, 75, 25, 75, 25, 75, 25};
constexpr uint8_t kSfLayerValue = 50; // cost and bottleneck of layers 1..30
constexpr int16_t kSfBox[2] = {180, 120};
constexpr uint8_t kSfFurther[32] = {42, 0, 31, 0, 26,  26, 0,   0, 0,   0,   0,   0, 255, 255, 255, 0,
                                    1,  4, 0,  0, 255, 0,  255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
// The memcpy in strategyDefault takes its length from the table, so a longer table would overwrite
// whatever follows the field.
static_assert(sizeof kSfFurther == SfRec::further.size);

// The clearing has to come first, since every field not set below relies on it, among them the
// enabled flags of the layers above 2. For n = 3 the name is "Sweep 3".
void strategyDefault(uint8_t* b, int32_t n) {
    std::memset(b, 0, SfRec::size);
    std::snprintf(reinterpret_cast<char*>(bytesAt(b, SfRec::name)), SfRec::name.size, "Sweep %d", int(n));
    setField(b, SfRec::diagonal, kSfDiagonal);
    for (int32_t pass = 0; pass < SfRec::passCount; ++pass) {
        setField(b, fieldAt<int16_t>(SfRec::passWords, pass), kSfPassWords[pass]);
        for (RecArray run : {SfRec::viaValues, SfRec::retryValues, SfRec::limits})
            setField(b, fieldAt<uint8_t>(run, pass), kSfPassValues[pass]);
        setField(b, fieldAt<uint8_t>(SfRec::attempts, pass), kSfAttempts);
    }
    setField(b, SfRec::layerCount, kSfLayers);
    setField(b, SfRec::enabledLayers, kSfLayers);
    // The layer arrays are indexed by layer number, so element 0 stays 0 and the loops start at 1.
    for (int32_t lev = 1; lev <= kSfLayers; ++lev)
        setField(b, fieldAt<uint8_t>(SfRec::layerEnabled, lev), 1);
    // Covers all layers, not just the two enabled ones, so a layer enabled later already has its
    // values.
    for (int32_t lev = 1; lev <= LevRec::maxLayers; ++lev) {
        setField(b, fieldAt<uint8_t>(SfRec::layerDirections, lev), kSfDirections[lev - 1]);
        setField(b, fieldAt<uint8_t>(SfRec::layerCosts, lev), kSfLayerValue);
        setField(b, fieldAt<uint8_t>(SfRec::layerBottlenecks, lev), kSfLayerValue);
    }
    setField(b, SfRec::boxWidth, kSfBox[0]);
    setField(b, SfRec::boxHeight, kSfBox[1]);
    std::memcpy(bytesAt(b, SfRec::further), kSfFurther, sizeof kSfFurther);
}

void placementDefault(uint8_t* b) {
    std::memset(b, 0, PsRec::size);
    for (int32_t pass = 0; pass < PsRec::passCount; ++pass)
        setField(b, fieldAt<int16_t>(PsRec::methods, pass), PsMethodProximityPlacement);
    setField(b, PsRec::matrixFlags, PsMatrixNoSwapping);
}

// All three names start as the same number name: for n = 3 each holds 30001 + 3 = 30004.
void layerDefault(uint8_t* b, int32_t n) {
    std::memset(b, 0, LevRec::size);
    for (RecField<int32_t> name : {LevRec::name, LevRec::nickname, LevRec::libraryName})
        setField(b, name, numberNameId(n));
    // The first seven lengths are 600; the eighth stays 0.
    for (int32_t i = 0; i < LevRec::lengthCount - 1; ++i)
        setField(b, LevRec::length(i), 600);
}

// A cleared buffer of `size` bytes with its own number as name and element i (1..count) named
// with the number i.
void namedElementsDefault(uint8_t* b, int32_t size, RecField<int32_t> name, int32_t n, RecArray elements,
                          RecField<int32_t> elementName, int32_t count) {
    // `size` must cover all `count` elements, because each gets a name although the record's own
    // element count stays 0. Element 0 gets number 1, which is name id 30002. An element taken
    // into use later is therefore already named.
    std::memset(b, 0, size_t(size));
    setField(b, name, numberNameId(n));
    for (int32_t i = 1; i <= count; ++i)
        setField(element(b, elements, i - 1), elementName, numberNameId(i));
}

// The name is set after the copy, which would otherwise put the default net's own name over it.
// Without an active database, a temporary header filled by headerDefaults supplies the default
// net.
void netDefault(uint8_t* b, int32_t n) {
    // New nets start as the header's default net, so changing it there changes new nets.
    if (dbActive()) {
        std::memcpy(b, dbHeader(21255).defaultNet, NetRec::size);
    } else {
        DbRec h;
        headerDefaults(h);
        std::memcpy(b, h.defaultNet, NetRec::size);
    }
    setField(b, NetRec::name, numberNameId(n));
}

void textDefault(uint8_t* b, int32_t n) {
    std::memset(b, 0, TextRec::size);
    setField(b, TextRec::name, numberNameId(n));
    setField(b, TextRec::strokeWidth, 600);
    setField(b, TextRec::height, 4500);
    setField(b, TextRec::charWidth, 100);
}

void reportDefault(uint8_t* b) {
    std::memset(b, 0, ReportRec::size);
    setField(b, ReportRec::flags, ReportFlagNewStyle | ReportFlagAutoShift | ReportFlagEnabled);
    setField(b, ReportRec::position4, 1);
    setField(b, ReportRec::position5, 1);
    // These three fields hold what nameCreate returns for a text, not the text itself. Number
    // names are computed and need no such call.
    setField(b, ReportRec::output, nameCreate("*.GBR"));
    setField(b, ReportRec::comment, nameCreate("No Title"));
    setField(b, ReportRec::device, nameCreate("GERBER"));
}

} // namespace

// Kinds of fixed size never look at `record`, so it may be null for them. Footprints, packages,
// connections, obstacles, notes and extended records are measured from their contents, so their
// count, text or length must be filled in before the call.
BOARDDB_API int32_t DbSizeOf(int32_t kind, const void* record) {
    switch (kind) {
    case DbKind::Db:
        return DbRecSize;
    case DbKind::Sf:
        return SfRec::size;
    case DbKind::Ps:
        return PsRec::size;
    case DbKind::Lev:
        return LevRec::size;
    case DbKind::Thru:
        return ThruRec::size;
    case DbKind::Sym:
        return SymRec::sizeFor(getField(record, SymRec::padCount));
    case DbKind::Pack:
        return PackRec::sizeFor(getField(record, PackRec::pinCount));
    case DbKind::Comp:
        return CompRec::size;
    case DbKind::Net:
        return NetRec::size;
    case DbKind::Conn:
        return ConnRec::sizeFor(getField(record, ConnRec::cornerCount));
    case DbKind::Obs:
        return ObsRec::sizeFor(getField(record, ObsRec::cornerCount));
    case DbKind::Text:
        return TextRec::size;
    case DbKind::Note:
        // A note takes its text plus the terminating zero, so "abc" gives 4. The scan stops after
        // UnionBufferSize - 1 characters, which keeps the result within UnionBufferSize even when
        // no terminator is found.
        return int32_t(strnlen(static_cast<const char*>(record), UnionBufferSize - 1)) + 1;
    case DbKind::Color:
        return ColorRec::size;
    case DbKind::Attr:
        return AttrRec::size;
    case DbKind::Rpt:
        return ReportRec::size;
    case DbKind::Error:
        return ErrorRec::size;
    case DbKind::App:
        return AppRec::size;
    case DbKind::PinMap:
        return PinMapRec::size;
    case DbKind::Node:
        return NodeRec::size;
    case DbKind::Extended:
        return getField(record, ExtRec::length);
    case DbKind::Resizable:
        return ResizableRec::size;
    default:
        fatal(21272, kind);
    }
}

// n numbers the new record and ends up in its name; kinds without a name ignore it. Extended
// records have a size in DbSizeOf but no default, so they end fatally here.
BOARDDB_API void DbDefault(int32_t kind, void* buffer, int32_t n) {
    uint8_t* b = bytes(buffer);
    // Keeps the low 16 bits as a signed number, so 65537 counts as 1.
    n = int16_t(n);
    switch (kind) {
    case DbKind::Db: {
        DbRec h;
        headerDefaults(h);
        std::memcpy(b, &h, DbRecSize);
        return;
    }
    case DbKind::Sf:
        strategyDefault(b, n);
        return;
    case DbKind::Ps:
        placementDefault(b);
        return;
    case DbKind::Lev:
        layerDefault(b, n);
        return;
    case DbKind::Thru:
        std::memset(b, 0, ThruRec::size);
        setField(b, ThruRec::name, numberNameId(n));
        return;
    case DbKind::Sym:
        namedElementsDefault(b, SymRec::bufferSize, SymRec::name, n, SymRec::pads, SymPad::pinName,
                             SymRec::maxPads);
        return;
    case DbKind::Pack:
        namedElementsDefault(b, PackRec::bufferSize, PackRec::name, n, PackRec::pins, PackPin::pinName,
                             PackRec::maxPins);
        return;
    case DbKind::Comp:
        std::memset(b, 0, CompRec::size);
        setField(b, CompRec::name, numberNameId(n));
        return;
    case DbKind::Net:
        netDefault(b, n);
        return;
    case DbKind::Conn:
        // Clears the corners along with the header, so the corner count is 0 and DbSizeOf gives
        // the size of a connection without corners.
        std::memset(b, 0, ConnRec::bufferSize);
        return;
    case DbKind::Obs:
        std::memset(b, 0, ObsRec::bufferSize);
        setField(b, ObsRec::name, numberNameId(n));
        setField(b, ObsRec::net, ObsRec::noNet);
        return;
    case DbKind::Text:
        textDefault(b, n);
        return;
    case DbKind::Note:
        std::memset(b, 0, NoteRec::maxLength);
        // For n = 12 this writes "Note 12", for which DbSizeOf gives 8: seven characters and the
        // terminator.
        std::snprintf(reinterpret_cast<char*>(b), NoteRec::maxLength, "Note %d", int(n));
        return;
    case DbKind::Color:
        std::memset(b, 0, ColorRec::size);
        return;
    case DbKind::Attr:
        std::memset(b, 0, AttrRec::size);
        return;
    case DbKind::Rpt:
        reportDefault(b);
        return;
    case DbKind::Error:
        std::memset(b, 0, ErrorRec::size);
        return;
    case DbKind::App:
        std::memset(b, 0, AppRec::size);
        return;
    case DbKind::PinMap:
        std::memset(b, 0, PinMapRec::size);
        return;
    case DbKind::Node:
        std::memset(b, 0, NodeRec::size);
        return;
    case DbKind::Resizable:
        // Only the marker is written. The rest of the buffer keeps what it held, so a caller that
        // wants zeros there has to clear it first.
        setField(b, ResizableRec::marker, ResizableRec::markerValue);
        return;
    default:
        fatal(21255, kind);
    }
}

BOARDDB_API void DbVersion(char* buffer) {
    std::sprintf(buffer, "Torvy NimbPCB %s", libraryVersion());
}

} // namespace boarddb::rec
