#pragma once
// Engine command numbers and the program's UI command ids. The engine numbers its commands
// itself; menus, context menus and keys use UI ids. A CommandMap translates between the two for
// a view: engine command to UI id when a context menu item is made (the item shows the UI
// command's text and is enabled only when there is one), UI id back to the engine command when
// a UI command arrives. Every scalable view holds sixteen of them, one per tool situation.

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

// UI command ids the views and their menus use by name.
namespace ui {
inline constexpr int New = 57600, Open = 57601, Close = 57602, Save = 57603, SaveAs = 57604;
inline constexpr int PrintSetup = 57606, Print = 57607, PrintDirect = 57608, PrintPreview = 57609,
                     Exit = 57665;
inline constexpr int About = 57664, Help = 57670, Undo = 57643;
inline constexpr int ZoomAll = 32823, ZoomIn = 32825, ZoomOut = 32826, Recentre = 34508;
inline constexpr int EndCommand = 32813, NoCommand = 32819, Finish = 33025, AddShape = 33289;
inline constexpr int CopyTracks = 33314, MinimizeConnections = 32886;
inline constexpr int SwapParts = 32995, Swap = 33170;
inline constexpr int Load = 32784, ImportDesign = 33291, ImportTemplate = 33292, ImportTechnology = 33293,
                     ImportStrategy = 33294, ExportIpc2581 = 33275;
inline constexpr int LayerStackup = 32855, AnalyzeDesign = 33018, PriceAndOrder = 32949, BackAnnotate = 32882;
inline constexpr int CloseFootprintEditor = 33048;
inline constexpr int DesignTab = 34600, FootprintTab = 34601, DensityTab = 34602;
inline constexpr int FirstLayerKey = 33189, LayerKeys = 60;
} // namespace ui

} // namespace pcb
