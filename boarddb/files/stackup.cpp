// The stored stackup: the text of each layer record, the header, iteration over the layers of
// the last InitStackUpDB, and the conversion of the stored values when the display unit changes.
#include "boarddb/stackup.h"

#include "boarddb/database.h"
#include "boarddb/ext_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/files_internal.h"
#include "files/stackup_text.h"
#include "frame/db_block.h"
#include "frame/record_modules.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

// A stored text holds at most this many characters. createStackUpStorageStr adds a terminator
// after them, so its output buffer needs 256 bytes.
constexpr size_t kStorageTextMax = 255;
// The imperial base of the conversion is the mil, the metric one the micron.
constexpr float kMilsPerInch = 1000.0f;
constexpr float kMicronsPerMillimetre = 1000.0f;
constexpr float kMillimetresPerCentimetre = 10.0f;
constexpr float kMicronsPerMil = 25.4f;

// What InitStackUpDB loads and the Get functions then read. texts[0] is the header, so cursor
// starts at 1 and remaining counts the layer texts after it.
struct StackupIteration {
    std::vector<std::string> texts;
    int32_t remaining = 0;
    size_t cursor = 1;
    bool loaded = false;
    std::string unitText = "mils";
};

// There is one iteration for the whole process, so an InitStackUpDB on another design replaces the
// texts a caller is still walking through.
StackupIteration& iteration() {
    static StackupIteration s;
    return s;
}

// The scan stops one byte before the end of the field, so a field without a terminator still gives
// a bounded string.
std::string textOf(const uint8_t* record, RecBytes block) {
    const char* s = reinterpret_cast<const char*>(bytesAt(record, block));
    return std::string(s, strnlen(s, block.size - 1));
}

// Clearing the whole field first and copying at most size - 1 bytes keeps the last byte zero,
// which readers that take the field as a C string rely on.
void setText(uint8_t* record, RecBytes block, std::string_view text) {
    std::memset(bytesAt(record, block), 0, block.size);
    std::memcpy(bytesAt(record, block), text.data(), std::min<size_t>(text.size(), block.size - 1));
}

// Walks the extended records of the stackup type until one has the stackup key. On true, out holds
// that whole record in a buffer of UnionBufferSize bytes; on false its content has no meaning.
bool findStackupRecord(std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(UnionBufferSize), 0);
    uint8_t cursor[ExtCursor::size] = {};
    for (int32_t n = GetFirstExtRecType(cursor, out.data(), UnionBufferSize, StackupExtType); n > 0;
         n = GetNextExtRecType(cursor, out.data(), UnionBufferSize))
        if (getField(out.data(), ExtRec::key) == StackupExtKey)
            return true;
    return false;
}

// Writes a layer as type, name and then the fields of that type. The order here must match what
// parseStackRec reads back, including its field count for each type. An unknown type gives an
// empty text.
std::string layerText(const uint8_t* r) {
    const int32_t type = getField(r, StackupRec::type);
    const std::string name = textOf(r, StackupRec::name), material = textOf(r, StackupRec::material);
    const auto f = [&](RecFloat field) { return fixedText(getFloat(r, field), 6); };
    std::string s = std::to_string(type) + "," + name;
    switch (type) {
    // Dielectrics store value524 before value520, while planes store them the other way round.
    // Swapping either pair here alone would exchange the two values on the next read.
    case StackupDielectric:
    case StackupDielectric2:
        return s + "," + material + "," + f(StackupRec::thickness) + "," + f(StackupRec::value524) + "," +
               f(StackupRec::value520);
    case StackupTopSignal:
    case StackupInnerSignal:
    case StackupBottomSignal:
        return s + "," + material + "," + f(StackupRec::thickness) + "," + f(StackupRec::value520) + "," +
               std::to_string(getField(r, StackupRec::value528));
    case StackupPlane:
        return s + "," + material + "," + f(StackupRec::thickness) + "," + f(StackupRec::value520) + "," +
               f(StackupRec::value524) + "," + std::to_string(getField(r, StackupRec::value528));
    case StackupMaskTop:
    case StackupMaskBottom:
        return s + "," + material + "," + f(StackupRec::value524);
    // Paste layers carry the integer value532 in the place where the other layers with a third
    // field have their material.
    case StackupPasteTop:
    case StackupPasteBottom:
        return s + "," + std::to_string(getField(r, StackupRec::value532)) + "," + f(StackupRec::value524);
    case StackupSilkTop:
    case StackupSilkBottom:
        return s;
    default:
        return {};
    }
}

} // namespace

std::string fixedText(double value, int decimals) {
    // With 6 decimals even the largest float, 39 digits before the point, fits in 64 characters. A
    // double too long for the buffer makes to_chars fail, and the text becomes "0".
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double numberOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed by hand. It
    // stops at the first character that is not part of the number: "+1.5 x" gives 1.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

int32_t integerOf(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Stays 0 when there are no digits or the number does not fit in 32 bits. Reading ends at a
    // decimal point, so "12.7" gives 12.
    int32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The fields are views into the caller's text, which must outlive them. The result has at least
// one field, even for an empty text, so callers may use element 0 without a check.
std::vector<std::string_view> splitFields(std::string_view text, size_t fields) {
    std::vector<std::string_view> out;
    while (true) {
        const size_t comma = text.find(',');
        // The limit is tested before the next cut: "1,2,3,4" with fields = 3 gives "1", "2" and
        // "3,4". With fields = 0 it cuts at every comma.
        if (comma == std::string_view::npos || (fields != 0 && out.size() + 1 == fields)) {
            out.push_back(text);
            return out;
        }
        out.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
}

const char* stackupUnitText(int32_t code) {
    switch (code) {
    case DisplayInches:
        return "in";
    case DisplayCentimetres:
        return "cm";
    case DisplayMillimetres:
        return "mm";
    case DisplayMicrons:
        return "u";
    default:
        return "mils";
    }
}

// Goes through a base unit in three steps: scale to mils or microns, cross between the two systems
// if needed, scale to the target. 1 mm to inches runs 1000 microns, about 39.37 mils, about
// 0.03937 in. Codes without a case count as mils.
float convertStackupUnits(float v, int32_t from, int32_t to) {
    bool metric = true;
    switch (from) {
    case DisplayInches:
        v *= kMilsPerInch;
        metric = false;
        break;
    case DisplayCentimetres:
        v *= kMicronsPerMillimetre * kMillimetresPerCentimetre;
        break;
    case DisplayMillimetres:
        v *= kMicronsPerMillimetre;
        break;
    case DisplayMicrons:
        break;
    default:
        metric = false;
        break;
    }
    const bool toMetric = to == DisplayCentimetres || to == DisplayMillimetres || to == DisplayMicrons;
    if (!metric && toMetric)
        v *= kMicronsPerMil;
    else if (metric && !toMetric)
        v *= 1.0f / kMicronsPerMil;
    switch (to) {
    case DisplayInches:
        return v * (1.0f / kMilsPerInch);
    case DisplayCentimetres:
        return v * (1.0f / (kMillimetresPerCentimetre * kMicronsPerMillimetre));
    case DisplayMillimetres:
        return v * (1.0f / kMicronsPerMillimetre);
    // Here v is already in the wanted base: microns for DisplayMicrons, mils for the codes without
    // a case.
    default:
        return v;
    }
}

std::vector<std::string> stackupTexts() {
    std::vector<uint8_t> r;
    std::vector<std::string> texts;
    if (!findStackupRecord(r))
        return texts;
    // The stored count is held between 0 and the number of ids that the record's own length has
    // room for, so a wrong count cannot lead the loop past the record.
    const int32_t n = std::clamp<int32_t>(getField(r.data(), ExtNames::count), 0,
                                          ExtNames::capacity(getField(r.data(), ExtRec::length)));
    for (int32_t i = 0; i < n; ++i)
        texts.emplace_back(NameStr(NameId(getField(r.data(), fieldAt<int32_t>(ExtNames::names, i)))));
    return texts;
}

void putStackupTexts(const std::vector<std::string>& texts) {
    // The texts are stored as name ids in a single record, so those beyond the record's capacity
    // are dropped from the end.
    const int32_t n = std::min<int32_t>(int32_t(texts.size()), ExtNames::capacity(UnionBufferSize));
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize), 0);
    setField(r.data(), ExtRec::type, StackupExtType);
    // The length is the offset just behind the last used id, and stackupTexts derives its limit
    // from it. It has to agree with the count written below.
    setField(r.data(), ExtRec::length, uint16_t(ExtNames::names.at(n)));
    setField(r.data(), ExtRec::key, StackupExtKey);
    setField(r.data(), ExtNames::count, n);
    for (int32_t i = 0; i < n; ++i) {
        std::string t = texts[size_t(i)].substr(0, kStorageTextMax);
        setField(r.data(), fieldAt<int32_t>(ExtNames::names, i), int32_t(NameCreate(t.c_str())));
    }
    PutExtendedRecord(r.data());
}

// Each design keeps its own stackup state: with one unit for the whole process, a design opened
// in millimetres took its stored values for mils until something listed its stackup, and two
// open designs took each other's unit and drawing place.
namespace {

void initStackupState(DbBlock& db);
void closeStackupState(DbBlock& db);

// The slot number indexes each design's moduleState. The two callbacks are declared above because
// this initializer needs them before their definitions.
const int g_stackupSlot = registerRecordModule({"stackup", 40, initStackupState, closeStackupState});

// A loaded design's stored values are in the unit it was saved with, its display unit.
void initStackupState(DbBlock& db) {
    // Deleting the earlier state first lets the function run again on the same block without a
    // leak. The new state has the default drawing place and noDrawingRemoved set.
    delete moduleState<StackupDesignState>(db, g_stackupSlot);
    db.moduleState.at(size_t(g_stackupSlot)) = new StackupDesignState{db.header.displayUnit};
}

void closeStackupState(DbBlock& db) {
    delete moduleState<StackupDesignState>(db, g_stackupSlot);
    // With the pointer cleared, a later initStackupState deletes nothing twice and stackupState
    // sees that it must build a new state.
    db.moduleState.at(size_t(g_stackupSlot)) = nullptr;
}

} // namespace

StackupDesignState& stackupState() {
    DbBlock& db = requireActiveDb(21901);
    // Makes the state on first use for a block that has none yet. The returned reference holds
    // until the design's state is initialised again or closed.
    if (!moduleState<StackupDesignState>(db, g_stackupSlot))
        initStackupState(db);
    return *moduleState<StackupDesignState>(db, g_stackupSlot);
}

void refreshStackupUnit() {
    iteration().unitText = stackupUnitText(storedStackupUnit());
}

int32_t storedStackupUnit() {
    return stackupState().unitCode;
}

// Sets the unit in two places: the active design's state, and the iteration's unit text that
// GetStackUpHeaderRecord copies out.
void rememberStackupUnit(int32_t code) {
    stackupState().unitCode = code;
    iteration().unitText = stackupUnitText(code);
}

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

int32_t createStackUpStorageStr(const void* record, char* out) {
    // A null record gives an empty text. With a null out the function still returns the length,
    // without the terminator.
    const std::string text = record ? layerText(static_cast<const uint8_t*>(record)) : std::string();
    const std::string cut = text.substr(0, kStorageTextMax);
    if (out)
        std::memcpy(out, cut.c_str(), cut.size() + 1);
    return int32_t(cut.size());
}

void parseStackRec(const char* text, void* record) {
    uint8_t* r = static_cast<uint8_t*>(record);
    // The record is cleared before anything is checked, so each early return leaves a defined one:
    // all zero for a text without a comma, just the type for a code outside the known range.
    std::memset(r, 0, StackupRec::size);
    const std::string_view s(text ? text : "");
    const size_t comma = s.find(',');
    if (comma == std::string_view::npos)
        return;
    const int32_t type = integerOf(s.substr(0, comma));
    setField(r, StackupRec::type, type);
    if (type < StackupDielectric || type > StackupSilkBottom)
        return;
    // Number of fields by type code, counting type and name; the range check above keeps the index
    // inside the table. A plane has 7: type, name, material, thickness, value520, value524,
    // value528.
    static const size_t kFieldsOfType[] = {0, 6, 6, 6, 6, 6, 7, 4, 4, 4, 4, 2, 2};
    const auto f = splitFields(s, kFieldsOfType[type]);
    // A field missing at the end reads as empty, so a short text gives zeros and empty strings.
    const auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    setText(r, StackupRec::name, at(1));
    const auto real = [&](RecFloat field, size_t i) { setFloat(r, field, float(numberOf(at(i)))); };
    switch (type) {
    case StackupDielectric:
    case StackupDielectric2:
        setText(r, StackupRec::material, at(2));
        real(StackupRec::thickness, 3);
        real(StackupRec::value524, 4);
        real(StackupRec::value520, 5);
        break;
    case StackupTopSignal:
    case StackupInnerSignal:
    case StackupBottomSignal:
        setText(r, StackupRec::material, at(2));
        real(StackupRec::thickness, 3);
        real(StackupRec::value520, 4);
        setField(r, StackupRec::value528, integerOf(at(5)));
        break;
    case StackupPlane:
        setText(r, StackupRec::material, at(2));
        real(StackupRec::thickness, 3);
        real(StackupRec::value520, 4);
        real(StackupRec::value524, 5);
        setField(r, StackupRec::value528, integerOf(at(6)));
        break;
    case StackupMaskTop:
    case StackupMaskBottom:
        setText(r, StackupRec::material, at(2));
        real(StackupRec::value524, 3);
        break;
    case StackupPasteTop:
    case StackupPasteBottom:
        setField(r, StackupRec::value532, integerOf(at(2)));
        real(StackupRec::value524, 3);
        break;
    default:
        break;
    }
}

int32_t getStackRecFromDB(uint8_t database, void* out) {
    if (database == 0 || !out)
        return 0;
    // findStackupRecord works on the active design, so the scope has to be set up before it runs.
    const ActiveDatabaseScope scope(database);
    std::vector<uint8_t> r;
    if (!findStackupRecord(r))
        return 0;
    // Copies the full buffer, not just the record's length, so out needs room for UnionBufferSize
    // bytes.
    std::memcpy(out, r.data(), r.size());
    return 1;
}

int32_t InitStackUpDB(uint8_t database) {
    if (database == 0)
        return 0;
    const ActiveDatabaseScope scope(database);
    StackupIteration& it = iteration();
    it.texts = stackupTexts();
    it.loaded = !it.texts.empty();
    // The header is not a layer. Five texts leave 4 layers to return; a header alone counts as
    // loaded with 0 layers.
    it.remaining = it.loaded ? int32_t(it.texts.size()) - 1 : 0;
    it.cursor = 1;
    refreshStackupUnit();
    return it.loaded ? 1 : 0;
}

int32_t GetStackUpHeaderRecord(void* out) {
    const StackupIteration& it = iteration();
    // Reads the texts of the last InitStackUpDB, not the design, so that call must come first.
    if (!it.loaded || !out)
        return 0;
    uint8_t* r = static_cast<uint8_t*>(out);
    std::memset(r, 0, StackupHeaderRec::size);
    const auto f = splitFields(it.texts[0]);
    const auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    setField(r, StackupHeaderRec::drawingLayer, int16_t(integerOf(at(0))));
    setFloat(r, StackupHeaderRec::thickness, float(numberOf(at(1))));
    setFloat(r, StackupHeaderRec::impedance, float(numberOf(at(2))));
    setField(r, StackupHeaderRec::tolerance, integerOf(at(3)));
    setFloat(r, StackupHeaderRec::topPlating, float(numberOf(at(4))));
    setFloat(r, StackupHeaderRec::topWeight, float(numberOf(at(5))));
    setFloat(r, StackupHeaderRec::bottomPlating, float(numberOf(at(6))));
    setFloat(r, StackupHeaderRec::bottomWeight, float(numberOf(at(7))));
    setField(r, StackupHeaderRec::viaProtection, int16_t(integerOf(at(8))));
    setField(r, StackupHeaderRec::editorFlag, int16_t(integerOf(at(9))));
    setText(r, StackupHeaderRec::unitText, it.unitText.substr(0, StackupHeaderRec::unitTextMax));
    return 1;
}

int32_t GetFirstStackRec(void* out) {
    iteration().cursor = 1;
    return GetNextStackRec(out);
}

int32_t GetNextStackRec(void* out) {
    StackupIteration& it = iteration();
    // Once the layers are used up the function returns 0 and leaves out as it was.
    if (it.remaining <= 0 || it.cursor >= it.texts.size())
        return 0;
    parseStackRec(it.texts[it.cursor].c_str(), out);
    ++it.cursor;
    --it.remaining;
    return 1;
}

int32_t TotalLayers(void) {
    const int32_t n = int32_t(iteration().texts.size());
    // n includes the header. Seven layer records that alternate conductor and dielectric give n =
    // 8, and 7 / 2 + 1 = 4.
    return (n - 1) / 2 + 1;
}
