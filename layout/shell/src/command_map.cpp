/*
 * Translates between engine command numbers and UI ids, with a separate table for each kind of
 * object or tool. makeCommandMaps() builds the tables, toolMapFor() picks the one that applies,
 * and CommandMapUiFor() or CommandMapEngineFor() looks a number up in it. One table would not do,
 * because the same engine command can stand for different UI ids: Swap is SwapParts, SwapGate or
 * SwapPin depending on the table. Entries all go in through CommandMapInsert(), where the first
 * one for a command wins, so the order of inserts is part of the result.
 */
#include "pcb/shell/command_map.h"

#include "pcb/commands.h"

namespace pcb {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The general table: engine command, UI id (the accelerator table binds the keys to the ids).
const Pairs& generalPairs() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. One row is keyed by tool::FootprintOrigin instead of a cmd value, so both kinds of
    // number share one key space here; a row whose key is already taken would be dropped without
    // notice.
    static const Pairs pairs = {
        {cmd::Cancel, ui::EndCommand},
        {cmd::FinishMenu, ui::Finish},
        {cmd::UnrouteSegment, ui::UnrouteSegment},
        {cmd::Unroute, ui::Unroute},
        {cmd::UnrouteNet, ui::UnrouteNet},
        {cmd::Add, ui::Copy},
        {cmd::AddKind, ui::NewObject},
        {cmd::SelectNextMenu, ui::SelectNextRoute},
        {cmd::Segment, ui::Segment},
        {cmd::ExchangeEnds, ui::ExchangeEnds},
        {cmd::ChangeWidth, ui::ChangeWidth},
        {cmd::AddVia, ui::AddVia},
        {cmd::AddFreeVia, ui::AddFreeVia},
        {cmd::AddTestPoint, ui::AddTestPoint},
        {cmd::Lock, ui::LockRoute},
        {cmd::Unlock, ui::Unlock},
        {cmd::Tack, ui::Tack},
        {cmd::ButtonDownAlt, ui::TackPoint},
        {cmd::MinimiseConnections, ui::MinimizeConnections},
        {cmd::ChangeViaType, ui::ChangeViaType},
        {cmd::SnapToGrid, ui::SnapToGrid},
        {cmd::DiagonalCorners, ui::DiagonalCorners},
        {cmd::OrthogonalCorners, ui::OrthogonalCorners},
        {cmd::AnyAngleCorners, ui::AnyAngleCorners},
        {cmd::ArcCorners, ui::ArcCorners},
        {cmd::DropToggle, ui::MoveOnOff},
        {cmd::Rotate, ui::Rotate},
        {cmd::Mirror, ui::MirrorParts}, // the copy routes tool's menu
        {tool::FootprintOrigin, ui::MoveOrigin},
        {cmd::AddArc, ui::AddArc},
        {cmd::RemoveArc, ui::RemoveArc},
        {cmd::DrillSymbols, ui::DrillSymbols},
        {cmd::Undo, ui::Undo},
    };
    return pairs;
}

// The base list of the part situations.
const Pairs& basePairs() {
    // Rows with UI id 0 read the same as missing rows through CommandMapUiFor(), but they do
    // occupy their key, so a later insert for that command has no effect. Lock and LockPart share
    // ui::LockParts, which makes the way back from that id ambiguous. A change here reaches the
    // Part table and the three tables made by partKind().
    static const Pairs pairs = {
        {cmd::Cancel, ui::EndCommand},
        {cmd::AddKind, ui::AddShape},
        {cmd::Properties, ui::Properties},
        {cmd::Add, ui::Copy},
        {cmd::Delete, ui::Delete},
        {cmd::SelectNextMenu, ui::SelectNext},
        {cmd::AutoSelect, ui::AutoSelect},
        {cmd::AlternateFootprint, ui::AlternateFootprint},
        {cmd::QueueForPlacement, ui::QueueForPlacement},
        {cmd::PlaceFromQueue, ui::PlaceFromQueue},
        {cmd::RegenerateAll, 0},
        {cmd::UnshownPaneItem, 0},
        {cmd::ClearSpace, ui::ClearSpace},
        {cmd::PackParts, ui::PackParts},
        {cmd::QuickPlace, ui::QuickPlace},
        {cmd::Swap, ui::SwapParts},
        {cmd::OppositeSide, ui::OppositeSide},
        {cmd::MakeCluster, ui::MakeCluster},
        {cmd::BreakCluster, ui::BreakCluster},
        {cmd::Fix, ui::Fix},
        {cmd::LockPart, ui::LockParts},
        {cmd::AutoplaceOnMatrix, ui::AutoplaceOnMatrix},
        {cmd::Rotate, ui::Rotate},
        {cmd::RotatePart, ui::RotatePart},
        {cmd::UnshownBaseItem, 0},
        {cmd::Lock, ui::LockParts},
        {cmd::MinimiseConnections, ui::MinimizeConnections},
        {cmd::DropToggle, ui::MoveOnOff},
        {cmd::Undo, ui::Undo},
        {cmd::PlaceBySelection, ui::PlaceBySelection},
    };
    return pairs;
}

// The pairs are copied into the map before this returns, so callers may pass a braced list that
// lives only for the call.
void insertAll(CommandMap& map, const Pairs& pairs) {
    CommandMapInsertArray(map, pairs.data(), int(pairs.size()));
}

// The base list with the add and copy items of a part kind.
CommandMap partKind(int uiId) {
    CommandMap map;
    // These two rows must go in before the base list. With uiId 32836, AddKind and Add both take
    // 32836, and the base rows that would give them AddShape and Copy are then ignored. In the
    // opposite order the base rows would win and the part kinds would all equal the Part table.
    insertAll(map, {{cmd::AddKind, uiId}, {cmd::Add, uiId}});
    insertAll(map, basePairs());
    return map;
}

} // namespace

void CommandMapInsert(int engineCommand, int uiId, CommandMap& map) {
    // emplace leaves an existing entry alone, so inserting a command a second time keeps its first
    // UI id. partKind() depends on this; an overwriting insert would undo its two special rows.
    map.emplace(engineCommand, uiId);
}

// A count of zero or less inserts nothing, and the pointer is then not read.
void CommandMapInsertArray(CommandMap& map, const std::pair<int, int>* pairs, int count) {
    for (int i = 0; i < count; ++i)
        CommandMapInsert(pairs[i].first, pairs[i].second, map);
}

void CommandMapFillGeneral(CommandMap& map) {
    insertAll(map, generalPairs());
    // Pairs the two key ranges by offset, so the third layer key, n = 2, joins cmd::FirstLayerKey
    // + 2 to ui::FirstLayerKey + 2. Both ranges must therefore run without gaps and in the same
    // layer order. The keys come after the general rows, which would win if a number occurred in
    // both.
    for (int n = 0; n < ui::LayerKeys; ++n)
        CommandMapInsert(cmd::FirstLayerKey + n, ui::FirstLayerKey + n, map);
}

int CommandMapUiFor(int engineCommand, const CommandMap& map) {
    // The result 0 has two sources, a command that is not in the table and a row stored with 0,
    // and callers cannot tell them apart.
    const auto it = map.find(engineCommand);
    return it == map.end() ? 0 : it->second;
}

int CommandMapEngineFor(const CommandMap& map, int uiId) {
    // Searches the whole table by value, since it is keyed by engine command. Where several
    // commands share an id, the first in the map's iteration order is returned: in the Jumper
    // table 32836 belongs to both AddKind and Add. Asking for id 0 can match a row stored with 0,
    // so 0 is not a useful argument.
    for (const auto& [engineCommand, id] : map)
        if (id == uiId)
            return engineCommand;
    return 0;
}

CommandMaps makeCommandMaps() {
    CommandMaps maps;
    // The spelled-out reference return type matters: with a plain deduced type the lambda would
    // hand back a copy, and the tables assigned from partKind() below would be lost.
    auto at = [&maps](ToolMap m) -> CommandMap& { return maps[size_t(m)]; };
    insertAll(at(ToolMap::Part), basePairs());
    at(ToolMap::Jumper) = partKind(32836);
    at(ToolMap::TestPoint) = partKind(32837);
    at(ToolMap::FreeVia) = partKind(32833);
    // The AddKind row with 0 makes CommandMapUiFor() answer 0, just as if the row were absent. The
    // Pin table has the same row.
    insertAll(at(ToolMap::Gate), {{cmd::Cancel, ui::EndCommand},
                                  {cmd::AddKind, 0},
                                  {cmd::Add, ui::Copy},
                                  {cmd::Swap, ui::SwapGate},
                                  {cmd::MinimiseConnections, ui::MinimizeConnections},
                                  {cmd::Undo, ui::Undo}});
    insertAll(at(ToolMap::Pin), {{cmd::Cancel, ui::EndCommand},
                                 {cmd::AddKind, 0},
                                 {cmd::Add, ui::Copy},
                                 {cmd::Delete, ui::Delete},
                                 {cmd::Properties, ui::Properties},
                                 {cmd::Rotate, ui::Rotate},
                                 {cmd::Swap, ui::SwapPin},
                                 {cmd::ToggleCopperPourSeed, ui::ToggleCopperPourSeed},
                                 {cmd::DropToggle, ui::MoveOnOffPin},
                                 {cmd::MinimiseConnections, ui::MinimizeConnections},
                                 {cmd::Undo, ui::Undo}});
    insertAll(at(ToolMap::Text), {{cmd::Cancel, ui::EndCommand},
                                  {cmd::AddKind, ui::AddShape},
                                  {cmd::Add, ui::Copy},
                                  {cmd::Delete, ui::Delete},
                                  {cmd::Properties, ui::Properties},
                                  {cmd::Rotate, ui::Rotate},
                                  {cmd::Flip, ui::FlipText},
                                  {cmd::Mirror, ui::MirrorText},
                                  {cmd::DropToggle, ui::MoveOnOffText},
                                  {cmd::Undo, ui::Undo}});
    // AnyAngleCorners and AnyAngleCornersOff lead to one UI id, so either engine command finds the
    // same item, while the reverse lookup can return only one of the two. The Block table repeats
    // this pair.
    insertAll(at(ToolMap::Shape), {{cmd::Cancel, ui::EndCommand},
                                   {cmd::AddKind, ui::AddShape},
                                   {cmd::Add, ui::Copy},
                                   {cmd::Delete, ui::Delete},
                                   {cmd::Properties, ui::Properties},
                                   {cmd::Rotate, ui::Rotate},
                                   {cmd::Flip, ui::FlipShape},
                                   {cmd::Mirror, ui::MirrorShape},
                                   {cmd::FinishMenu, ui::Finish},
                                   {cmd::Segment, ui::Segment},
                                   {cmd::Vertex, ui::Vertex},
                                   {cmd::ExchangeEnds, ui::ExchangeEnds},
                                   {cmd::AnyAngleCorners, ui::AnyAngleCorners},
                                   {cmd::AnyAngleCornersOff, ui::AnyAngleCorners},
                                   {cmd::DropToggle, ui::MoveOnOffShape},
                                   {cmd::Undo, ui::Undo}});
    // There is no AddKind or Add row, so both commands look up as 0 while an error is the object
    // in hand.
    insertAll(at(ToolMap::Error), {{cmd::Cancel, ui::EndCommand},
                                   {cmd::SelectNextMenu, ui::SelectNextError},
                                   {cmd::Delete, ui::Delete},
                                   {cmd::MarkAsGoodDrc, ui::MarkAsGoodDrc},
                                   {cmd::Undo, ui::Undo}});
    insertAll(at(ToolMap::Dimension), {{cmd::Cancel, ui::EndCommand},
                                       {cmd::AddKind, ui::AddShape},
                                       {cmd::Add, ui::Copy},
                                       {cmd::Delete, ui::Delete},
                                       {cmd::DimensionGridless, ui::DimensionGridless},
                                       {cmd::DimensionSnapToGrid, ui::DimensionSnapToGrid},
                                       {cmd::DimensionSnapToObject, ui::DimensionSnapToObject},
                                       {cmd::DimensionSnapToPad, ui::DimensionSnapToPad},
                                       {cmd::DimensionRelative, ui::DimensionRelative},
                                       {cmd::DimensionAbsolute, ui::DimensionAbsolute},
                                       {cmd::Properties, ui::Properties},
                                       {cmd::Undo, ui::Undo}});
    // The only table that also receives the layer keys; in the others a layer key is found only if
    // a row of their own has that number.
    CommandMapFillGeneral(at(ToolMap::General));
    // The Density, Measure and Matrix tables hold no Undo row, so cmd::Undo looks up as 0 in them.
    insertAll(at(ToolMap::Density), {{cmd::Cancel, ui::EndCommand},
                                     {cmd::DensityFine, ui::DensityFine},
                                     {cmd::DensityMedium, ui::DensityMedium},
                                     {cmd::DensityCoarse, ui::DensityCoarse}});
    insertAll(at(ToolMap::Measure), {{cmd::Cancel, ui::EndCommand},
                                     {cmd::MeasureClear, ui::MeasureClear},
                                     {cmd::MeasureSnapToGrid, ui::MeasureSnapToGrid}});
    insertAll(at(ToolMap::Connection), {{cmd::Cancel, ui::EndCommand},
                                        {cmd::ConnectPins, ui::ConnectPins},
                                        {cmd::DeleteConnection, ui::DeleteConnection},
                                        {cmd::DisconnectPin, ui::DisconnectPin},
                                        {cmd::MinimiseConnections, ui::MinimizeConnections},
                                        {cmd::Undo, ui::Undo}});
    // Add and Delete change meaning here: they give the matrix line items instead of Copy and
    // Delete as in the object tables.
    insertAll(
        at(ToolMap::Matrix),
        {{cmd::Cancel, ui::EndCommand}, {cmd::Add, ui::NewMatrixLine}, {cmd::Delete, ui::DeleteMatrixLine}});
    // Lock gives LockBlock here, against LockRoute in the General table and LockParts in the part
    // tables.
    insertAll(at(ToolMap::Block), {{cmd::Cancel, ui::EndCommand},
                                   {cmd::SelectAll, ui::SelectAll},
                                   {cmd::MinimiseConnections, ui::MinimizeConnections},
                                   {cmd::Undo, ui::Undo},
                                   {cmd::TakeLockedParts, ui::TakeLockedParts},
                                   {cmd::TakeHiddenObjects, ui::TakeHiddenObjects},
                                   {cmd::KeepTracksWhole, ui::KeepTracksWhole},
                                   {cmd::Rotate, ui::Rotate},
                                   {cmd::Lock, ui::LockBlock},
                                   {cmd::Delete, ui::Delete},
                                   {cmd::DropToggle, ui::MoveOnOffBlock},
                                   {cmd::FinishMenu, ui::Finish},
                                   {cmd::AnyAngleCorners, ui::AnyAngleCorners},
                                   {cmd::AnyAngleCornersOff, ui::AnyAngleCorners}});
    return maps;
}

ToolMap toolMapFor(int tool, int subKind, bool storeHoldsObjects, bool densityView) {
    switch (tool) {
    // The parameter does not hide the namespace of the same name, because a name before :: is
    // looked up only among namespaces and types. densityView counts for this case alone, as
    // storeHoldsObjects does for RowColumn.
    case tool::None:
        return densityView ? ToolMap::Density : ToolMap::General;
    case tool::Component:
        // The bits are tested in the order 1, 4, 2 and the first one set decides. A subKind of 6
        // gives Jumper, 7 gives FreeVia, 2 gives TestPoint, and 0 or 8 gives Part.
        if (subKind & 1)
            return ToolMap::FreeVia;
        if (subKind & 4)
            return ToolMap::Jumper;
        if (subKind & 2)
            return ToolMap::TestPoint;
        return ToolMap::Part;
    // Component2 selects the Pin table and ComponentFootprint the Gate table, so the pairing
    // cannot be read off the names.
    case tool::Component2:
        return ToolMap::Pin;
    case tool::ComponentFootprint:
        return ToolMap::Gate;
    case tool::Text:
        return ToolMap::Text;
    case tool::Obstacle:
        return ToolMap::Shape;
    case tool::Error:
        return ToolMap::Error;
    case tool::Dimension:
        return ToolMap::Dimension;
    case tool::NetConnect:
        return ToolMap::Connection;
    case tool::Measure:
        return ToolMap::Measure;
    case tool::Block:
        return ToolMap::Block;
    case tool::RowColumn:
        return storeHoldsObjects ? ToolMap::Matrix : ToolMap::General;
    default:
        return ToolMap::General;
    }
}

} // namespace pcb
