#pragma once
// Engine command numbers and the program's UI command ids. The engine numbers its commands
// itself; menus, context menus and keys use UI ids. A CommandMap translates between the two for
// a view: engine command to UI id when a context menu item is made (the item shows the UI
// command's text and is enabled only when there is one), UI id back to the engine command when
// a UI command arrives. Every scalable view holds sixteen of them, one per tool situation.

#include "pcb/commands.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace pcb {

// An ordered map from engine command to UI id; inserting an existing key keeps the first value.
using CommandMap = std::map<int, int>;

void CommandMapInsert(int engineCommand, int uiId, CommandMap& map);
void CommandMapInsertArray(CommandMap& map, const std::pair<int, int>* pairs, int count);
// The general table, then the layer keys (30640 + n, 33189 + n) for n = 0..59.
void CommandMapFillGeneral(CommandMap& map);
// The UI id of an engine command, 0 when none.
int CommandMapUiFor(int engineCommand, const CommandMap& map);
// The smallest engine command whose UI id is `uiId`, 0 when none.
int CommandMapEngineFor(const CommandMap& map, int uiId);

// The sixteen maps of a view, by the tool situation they serve.
enum class ToolMap {
    Part,
    Jumper,
    TestPoint,
    FreeVia,
    Gate,
    Pin,
    Text,
    Shape,
    Error,
    Dimension,
    General,
    Density,
    Measure,
    Connection,
    Matrix,
    Block,
};
inline constexpr int ToolMapCount = 16;
using CommandMaps = std::array<CommandMap, ToolMapCount>;

// The maps as every view fills them at construction.
CommandMaps makeCommandMaps();

// Which map serves a view whose engine window has `tool` and `subKind` (bit 0 free via, bit 1
// test point, bit 2 jumper); `storeHoldsObjects` tells whether the edit store holds anything
// (the matrix tool's map applies only then), `densityView` whether the view is the density view.
ToolMap toolMapFor(int tool, int subKind, bool storeHoldsObjects, bool densityView);

} // namespace pcb
