/*
 * Forwards the record modules' requests to the frame's functions, converting arguments and results
 * where the two sides differ: name ids become plain integers, an error value becomes text, a font
 * glyph becomes a view. The state-bit calls and the bulk-update word look up the active database
 * on each call, so they act on whichever database is active at that moment.
 */
#include "db_context.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/names.h"
#include "boarddb/strings.h"
#include "boarddb/units.h"
#include "frame/db_block.h"
#include "frame/fatal.h"
#include "frame/font_glyphs.h"
#include "frame/frame_internal.h"
#include "frame/messages.h"
#include "ratsnest_hooks.h"
#include "records_module.h"

namespace boarddb::rec {

// The null test must come first, because the second test dereferences the active database. An
// active database without record state counts as inactive.
bool dbActive() {
    return activeDb() != nullptr && recordsStateOf(*activeDb()) != nullptr;
}

int32_t& bulkUpdate() {
    return requireActiveDb(5220201).bulkUpdate;
}

void fatal(int32_t code, int32_t value) {
    ComErrInt(code, value);
}
int32_t refuse(int32_t code, int32_t value) {
    return boarddb::refuse(code, errorValueText(value));
}
void fatalLimit(int32_t code, const char* kind, int32_t limit, int32_t count) {
    // The kind is inserted as given, so it must be a plural noun: "nets", 100 and 101 give "a
    // design holds at most 100 nets; this one needs 101".
    boarddb::fatal(code, "a design holds at most " + std::to_string(limit) + " " + kind + "; this one needs " +
                             std::to_string(count));
}
void fatalRam(int32_t code) {
    ComErrRam(code);
}
void expect(int32_t code) {
    ComErrExpect(code);
}

int32_t createUid() {
    return DbCreateUID();
}
void markModified() {
    boarddb::markModified();
}
void widenExtents(int32_t x, int32_t y) {
    DbMinMax(x, y);
}
void recomputeExtents() {
    DbCalcMinMax(0, 0);
}
void netReconnect(int32_t net) {
    traceNetReconn(net);
}

void debugLine(const char* text) {
    OutStr(text);
}
void logLine(const char* message, const char* argument) {
    LogStrStr(message, argument);
}
std::string baseText(int32_t v) {
    return BaseToStr(v);
}

void headerDefaults(DbRec& header) {
    dbRecDefaults(&header);
}

int32_t nameCreate(const char* text) {
    return int32_t(NameCreate(text));
}
int32_t nameFind(const char* text) {
    return int32_t(NameFind(text));
}
const char* nameText(int32_t id) {
    return NameStr(NameId(id));
}
int alphaCmp(const char* a, const char* b) {
    return lstrAlphaCmp(a, b);
}

const char* libraryVersion() {
    // One static buffer serves all calls, so the returned pointer stays valid but its text is
    // rewritten by the next call.
    static char version[64];
    GetVersionStr(version, 0);
    return version;
}

bool fontReady() {
    return fontLoaded();
}
GlyphView glyphOf(int32_t code) {
    const FontGlyph g = fontGlyph(code);
    return {g.values, g.segments};
}

std::string jumperRepairText(int32_t connections, const char* layerName) {
    return langFormat(kMsgJumperRepair, connections, layerName);
}

void clearStateBits(int32_t bits) {
    // Bits outside the mask keep their value: a word of 7 with bits 2 cleared becomes 5.
    dbHeader().stateWord &= ~bits;
}
void setStateBits(int32_t bits) {
    dbHeader().stateWord |= bits;
}

} // namespace boarddb::rec
