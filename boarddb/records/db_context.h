// What the record modules need of the database frame: the active database's design header and
// control words, the fatal-error path and unique ids. Everything the record code asks of the
// frame goes through here.
#pragma once

#include <cstdint>
#include <string>

namespace boarddb::rec {

struct RecordsState;

// Design header offsets that the record modules read and keep current.
namespace hdr {
constexpr int kFlagWord = 120;
constexpr int kNoteCount = 124;
constexpr int kLevCount = 128;
constexpr int kViaThruCount = 130;
constexpr int kThruCount = 132;
constexpr int kSymCount = 134;
constexpr int kCompCount = 136;
constexpr int kNetCount = 138;
constexpr int kConnCount = 140;
constexpr int kObsCount = 142;
constexpr int kTextCount = 144;
constexpr int kPackCount = 146;
constexpr int kColorCount = 148;
constexpr int kRptCount = 150;
constexpr int kErrorCount = 152;
constexpr int kAppCount = 154;
constexpr int kVisMinX = 180;
constexpr int kVisMaxX = 184;
constexpr int kVisMinY = 188;
constexpr int kVisMaxY = 192;
constexpr int kStrategyIndex = 232;
constexpr int kModified = 238;
constexpr int kResolution = 72;
constexpr int kUidCounter = 264;
constexpr int kStateWord = 960;
constexpr int kCompCount2 = 1038;
constexpr int kDefaultNet = 1054;
constexpr int kSize = 1102;
} // namespace hdr

// Header state bits used here.
constexpr int32_t kStateFreeViaNetsValid = 0x100;
constexpr int32_t kStateViaCacheStale = 0x400;
constexpr int32_t kRepairNet = 0x10;
constexpr int32_t kRepairConn = 0x20;
constexpr int32_t kRepairNetSeg = 0x4000;

bool dbActive();
// The active database's header, or the fatal error with the code when none is active.
uint8_t* activeHeader(int32_t noDbCode);
// The record modules' state of the active database (fatal with the code when none is active).
RecordsState& activeState(int32_t noDbCode);
// The control block's bulk-update word: while set, puts keep the derived values the caller gave.
int32_t& bulkUpdate();

// Fatal paths of the frame. They do not return.
[[noreturn]] void fatal(int32_t code, int32_t value);
[[noreturn]] void fatalRam(int32_t code);
// A failed expectation: fatal only while debugging is enabled.
void expect(int32_t code);

int32_t createUid();
void markModified();
void widenExtents(int32_t x, int32_t y);
// Recomputes the design extents from every object.
void recomputeExtents();
// Rebuilds the ratsnest of a net once the ratsnest module is there; nothing before.
void netReconnect(int32_t net);
void debugLine(const char* text);
// A time-stamped line of layout.log.
void logLine(const char* message, const char* argument);
// A coordinate in base units as the debug output shows it.
std::string baseText(int32_t v);

// Frame services used by the default records and the name lookups.
void headerDefaults(uint8_t* buffer);
int32_t nameCreate(const char* text);
int32_t nameFind(const char* text);
const char* nameText(int32_t id);
const char* libraryVersion();
// Natural order of two texts: runs of digits compare by their value.
int alphaCmp(const char* a, const char* b);

int16_t hdr16(int off);
int32_t hdr32(int off);
void setHdr16(int off, int32_t v);
void setHdr32(int off, int32_t v);

} // namespace boarddb::rec
