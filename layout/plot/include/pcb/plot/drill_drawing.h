#pragma once
// The drill drawing: every drilled hole marked on the drill drawing layer with a symbol that
// stands for its size and plating, and a drill chart listing per size and plating the symbol,
// the finished diameter, a tolerance, the number of holes and a note.
//
// The symbol table lives in memory from one update to the next; the chart entries and the
// user's choices live in the design header (drill_chart_block.h) and are saved with the
// design; the chart graphics are ordinary obstacles and texts on the layer, marked so that an
// update replaces them.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

struct DrillStroke {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // relative to the hole centre, base units
};

// What a drawer of the drill drawing layer draws at a hole.
struct DrillSymbol {
    std::vector<DrillStroke> segments;
    int32_t lineWidth = 0; // the chart's line width
    std::string text;      // the letter of a letter symbol
};

// One size and plating found on the board.
struct DrillSize {
    int32_t radius = 0;
    int nonPlated = 0;
    int32_t count = 0;
    int32_t chartIndex = 0; // 1-based chart entry, 0 when the size is not charted
    std::vector<DrillStroke> strokes;
    std::string text;
};

// The most sizes the chart lists.
inline constexpr int32_t DrillChartMaxEntries = 40;
// Marks of the generated chart graphics.
inline constexpr int16_t DrillChartObstacleFlag = 0x800;
inline constexpr uint8_t DrillChartTextFlag = 0x40;

// Rebuilds the symbol table, the chart entries and the chart graphics of the active design.
// Nothing while the library manager is open; a design without a drill drawing layer gets no
// drill drawing and a line in the log says so.
void DrillDrawingUpdate();
// The symbol of a drill size (radius in base units) and plating: a size not in the table draws
// as the smallest size's symbol; radius 0 and an empty table give nothing.
DrillSymbol DrdSymbolGet(int32_t radius, int nonPlated);
void GeoDrd();
void createSymbols();
void DrdAddHole(int32_t radius, int nonPlated);
// The first symbol code no chart entry uses: 138..147, 128..137, then 'A'..'Z'; 0 when all are taken.
int DrdNextSymbol();
void DrdDrawChart();
int32_t DrdTextWidth(const std::string& text, int32_t height);
// Releases the symbol table; lookups find none until the next build.
void DrdFree();

} // namespace pcb
