#pragma once
// The drill chart block of the design header (DbRec), byte by byte:
//
//   272  int32[2]  chart position x, y (base units): the chart's top-left corner
//   280  uint8     initialised flag (1 once the defaults were applied)
//   281  uint8     entry count, at most 40
//   282  int32     text height H (base units)
//   286  int32     line width L (base units)
//   290  8 bytes   kept as they are
//   298  16 bytes per entry, in ascending order of radius (DrillChartEntryRec)
//
// The entries lie inside DbRec::hostTexts, which begins at byte 290.

#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pcb {

struct DrillChartEntryRec {
    static constexpr int32_t size = 16;
    static constexpr boarddb::RecField<int32_t> note{0};      // name id, 0 for none
    static constexpr boarddb::RecField<int32_t> radius{4};    // base units: half the finished diameter
    static constexpr boarddb::RecField<int32_t> tolerance{8}; // name id, 0 for none
    static constexpr boarddb::RecField<uint16_t> count{12};   // holes of the size
    static constexpr boarddb::RecField<uint8_t> symbol{14};   // DrillSymbol* code
    static constexpr boarddb::RecField<uint8_t> flags{15};    // DrillEntry* bits
};
// The first entry's place inside DbRec::hostTexts.
inline constexpr size_t DrillChartEntriesOffset = 298 - offsetof(DbRec, hostTexts);
static_assert(DrillChartEntriesOffset + 40 * DrillChartEntryRec::size <= sizeof(DbRec::hostTexts));

inline constexpr uint8_t DrillEntryNonPlated = 0x1;
// Symbol codes: 128..147 are the numbered symbols 1..20 (code = number + 127), 'A'..'Z' letters.
inline constexpr uint8_t DrillSymbolFirstNumbered = 128;
inline constexpr uint8_t DrillSymbolLastNumbered = 147;

struct DrillChartEntry {
    int32_t note = 0, radius = 0, tolerance = 0;
    uint16_t count = 0;
    uint8_t symbol = 0, flags = 0;
};

struct DrillChart {
    int32_t x = 0, y = 0;
    uint8_t initialised = 0;
    int32_t textHeight = 0, lineWidth = 0;
    std::vector<DrillChartEntry> entries;
};

// The block as the header holds it (at most 40 entries are read).
DrillChart drillChartRead(const DbRec& h);
void drillChartWrite(DbRec& h, const DrillChart& chart);
bool drillSymbolValid(uint8_t code);

} // namespace pcb
