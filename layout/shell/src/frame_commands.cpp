/*
 * Holds the frame's command table and key table and answers questions about them. A command number
 * leads through an index to its row, which says how the frame runs the command and which rule
 * governs its button. frameCommandState() applies that rule to a FrameFacts snapshot prepared by
 * the caller, so it reads no engine state itself. Keys are looked up separately, by modifiers and
 * key, and yield a command number that then takes the ordinary route. Adding a command means
 * adding a row, and a new rule may also need an entry in isCheckCommand() and ruleReadsStore().
 */
#include "pcb/shell/frame_commands.h"

#include "pcb/shell/command_texts.h"

#include "pcb/commands.h"

#include <algorithm>
#include <unordered_map>

namespace pcb {
namespace {

using R = FrameRule;
using F = FrameRun;
// Marks rows after which the views are to be repainted. The frame tests it for Engine and
// ToolHandler rows, in the latter case only when the tool took the command.
constexpr unsigned N = framecmd::Notify;
constexpr unsigned V = framecmd::TestsView;

// Short names shared by the rows and the rules below, so that both test the same tool. PinTool and
// GateTool are tools of their own and differ from ComponentTool, which several rows share and tell
// apart by their param.
constexpr int ComponentTool = tool::Component, PinTool = tool::Component2,
              GateTool = tool::ComponentFootprint, ShapeTool = tool::Obstacle, ErrorMarkerTool = tool::Error,
              AreaTool = tool::Block, OriginTool = tool::FootprintOrigin;

// Columns are the number, the text, the way to run, the engine command, the rule, the flags, the
// tool and the param; what a row leaves out takes the default of FrameCommand. In a Shape row the
// param is the shape kind. An Insert row has one more value at its end, which repeats the kind of
// the matching Shape row: Board Outline ends in 1 and Copper Pour in 2, the params of their
// Add/Edit rows. Trace Keep In and Via Keep In have no such row and carry 0, the kind of Other
// Shapes.
const std::vector<FrameCommand> theFrameCommands = {
    // ---- tools ----
    {ui::MoveDrillChart, "Move Drill Chart", F::Tool, tool::DrillChart, R::ToolAllowed, 0, tool::DrillChart},
    {ui::MoveOrigin, "Move Origin", F::Frame, tool::FootprintOrigin, R::MoveOrigin, 0, OriginTool},
    {ui::BlockSelect, "Block Select", F::Tool, tool::Block, R::ToolAllowed, 0, AreaTool},
    {ui::MovePart, "Move Part", F::Tool, cmd::PartTool, R::ToolAllowed, 0, ComponentTool, 0},
    {ui::AddEditFreeVias, "Add/Edit Free Vias", F::Tool, cmd::FreeViaTool, R::ToolAllowed, 0, ComponentTool,
     1},
    {ui::AddEditJumper, "Add/Edit Jumper", F::Tool, cmd::JumperTool, R::JumperTool, 0, ComponentTool, 4},
    {ui::AddEditTestpoints, "Add/Edit Testpoints", F::Tool, cmd::TestPointTool, R::ToolAllowed, 0,
     ComponentTool, 2},
    {ui::SelectGate, "Select Gate", F::Tool, tool::ComponentFootprint, R::ToolAllowed, 0, GateTool},
    {ui::AddEditText, "Add/Edit Text", F::Tool, cmd::TextTool, R::ToolAllowed, 0, tool::Text},
    {ui::AddEditDimension, "Add/Edit Dimension", F::Tool, tool::Dimension, R::ToolAllowed, 0,
     tool::Dimension},
    {ui::PlacementMatrix, "Placement Matrix", F::Tool, tool::RowColumn, R::ToolAllowed, 0, tool::RowColumn},
    {ui::SelectErrorMarker, "Select Error Marker", F::Tool, tool::Error, R::ToolAllowed, 0, ErrorMarkerTool},
    {ui::Measure, "Measure", F::Frame, cmd::MeasureTool, R::ToolAllowed, 0, tool::Measure},
    {ui::MeasureClear, "Clear", F::Frame, cmd::MeasureClear, R::None, 0, tool::Measure},
    {ui::MeasureSnapToGrid, "Snap To Grid", F::Frame, cmd::MeasureSnapToGrid, R::None, 0, tool::Measure},
    {ui::SelectPin, "Select Pin", F::Frame, cmd::PinTool, R::SelectPin, 0, PinTool},
    {ui::MovePinPosition, "Move Pin Position", F::Frame, cmd::PinTool, R::MovePin, 0, PinTool},
    // ---- shapes ----
    {ui::AddEditOtherShapes, "Add/Edit Other Shapes", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool,
     0},
    {ui::AddEditBoardOutline, "Add/Edit Board Outline", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0,
     ShapeTool, 1},
    {ui::AddEditCopperPour, "Add/Edit Copper Pour", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool,
     2},
    {ui::AddEditCopper, "Add/Edit Copper", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool, 3},
    {ui::AddEditDetail, "Add/Edit Detail", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool, 4},
    {ui::PartKeepIn, "Part Keep In", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0, ShapeTool, 5},
    {ui::PartKeepOut, "Part Keep Out", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0, ShapeTool, 6},
    {ui::HeightKeepIn, "Height Keep In", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0, ShapeTool, 7},
    {ui::HeightKeepOut, "Height Keep Out", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0, ShapeTool, 8},
    {ui::TraceKeepOut, "Trace Keep Out", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool, 9},
    {ui::ViaKeepOut, "Via Keep Out", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool, 10},
    {ui::FreeTrace, "Free Trace", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool, 11},
    {ui::AddEditCopperVoid, "Add/Edit Copper Void", F::Shape, cmd::ShapeTool, R::ShapeAllowed, 0, ShapeTool,
     12},
    {ui::AddEditInsertionOutline, "Add/Edit Insertion Outline", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0,
     ShapeTool, 13},
    {ui::AddEditPlaceOutline, "Add/Edit Place Outline", F::Shape, cmd::ShapeTool, R::ShapeAlways, 0,
     ShapeTool, 14},
    {ui::PartConstraints, "Part Constraints", F::Frame, 0, R::PartGroup},
    {ui::HeightConstraints, "Height Constraints", F::Frame, 0, R::HeightGroup},
    // ---- inserting a shape of a given type ----
    {ui::InsertObstacleShape, "Obstacle Shape", F::Frame, cmd::AddShape, R::Always},
    {ui::InsertBoardOutline, "Board Outline", F::Insert, cmd::AddShape, R::Always, 0, 0, 4, 1},
    {ui::InsertPartKeepIn, "Part Keep In", F::Insert, cmd::AddShape, R::Always, 0, 0, 13, 5},
    {ui::InsertPartKeepOut, "Part Keep Out", F::Insert, cmd::AddShape, R::Always, 0, 0, 14, 6},
    {ui::InsertHeightKeepIn, "Height Keep In", F::Insert, cmd::AddShape, R::Always, 0, 0, 8, 7},
    {ui::InsertHeightKeepOut, "Height Keep Out", F::Insert, cmd::AddShape, R::Always, 0, 0, 9, 8},
    {ui::InsertTraceKeepIn, "Trace Keep In", F::Insert, cmd::AddShape, R::Always, 0, 0, 22, 0},
    {ui::InsertTraceKeepOut, "Trace Keep Out", F::Insert, cmd::AddShape, R::Always, 0, 0, 20, 9},
    {ui::InsertViaKeepIn, "Via Keep In", F::Insert, cmd::AddShape, R::Always, 0, 0, 22, 0},
    {ui::InsertViaKeepOut, "Via Keep Out", F::Insert, cmd::AddShape, R::Always, 0, 0, 3, 10},
    {ui::InsertFreeTrack, "Free Track", F::Insert, cmd::AddShape, R::Always, 0, 0, 0, 11},
    {ui::InsertCopperPour, "Copper Pour Obstacle", F::Insert, cmd::AddShape, R::Always, 0, 0, 18, 2},
    {ui::InsertCopper, "Copper Obstacle", F::Insert, cmd::AddShape, R::Always, 0, 0, 1, 3},
    {ui::CopperVoid, "Copper Void", F::Insert, cmd::AddShape, R::Always, 0, 0, 17, 12},
    {ui::InsertInsertionOutline, "Insertion Outline", F::Insert, cmd::AddShape, R::Always, 0, 0, 11, 13},
    {ui::InsertPlaceOutline, "Add/Edit Place Outline", F::Insert, cmd::AddShape, R::Always, 0, 0, 10, 14},
    {ui::InsertLine, "Line", F::Insert, cmd::AddShape, R::Always, 0, 0, 7, 15},
    {ui::AddShape, "Add", F::Frame, 0, R::Always},
    // ---- plain engine commands ----
    {ui::AddArc, "Add Arc", F::Engine, cmd::AddArc, R::None},
    {ui::RemoveArc, "Remove Arc", F::Engine, cmd::RemoveArc, R::None},
    {ui::SelectAll, "Select All", F::Engine, cmd::SelectAll, R::SelectAll},
    {ui::ClearSpace, "Clear Space", F::Engine, cmd::ClearSpace, R::Parts1, N},
    {ui::SwapParts, "Swap Parts", F::Engine, cmd::Swap, R::Parts2, N},
    {ui::RotatePart, "Rotate Part", F::Engine, cmd::Rotate, R::Parts1, N},
    {ui::OppositeSide, "Opposite Side", F::Engine, cmd::OppositeSide, R::Parts1, N},
    {ui::AlternateFootprint, "Alternate Footprint", F::Engine, cmd::AlternateFootprint, R::Parts1, N},
    {ui::MakeCluster, "Make Cluster", F::Engine, cmd::MakeCluster, R::Outside1, N},
    {ui::BreakCluster, "Break Cluster", F::Engine, cmd::BreakCluster, R::Inside1, N},
    {ui::LockParts, "Lock", F::Engine, cmd::Lock, R::Parts1, N},
    {ui::Fix, "Fix", F::Engine, cmd::Fix, R::Parts1, N},
    {ui::UnrouteSegment, "Unroute Segment", F::Engine, cmd::UnrouteSegment, R::Always, N | V},
    {ui::Unroute, "Unroute", F::Engine, cmd::Unroute, R::Always, N | V},
    {ui::UnrouteNet, "Unroute Net", F::Engine, cmd::UnrouteNet, R::Always, N | V},
    {ui::NewObject, "New", F::Engine, cmd::Add, R::Always, N | V},
    {ui::SelectNextRoute, "Select Next", F::Engine, cmd::SelectNextMenu, R::None, N | V},
    {ui::SelectNextPart, "Select Next", F::Engine, cmd::SelectNextMenu, R::Always, N | V},
    {ui::ChangeWidth, "Change Width", F::Engine, cmd::ChangeWidth, R::Always, N | V},
    {ui::AddVia, "Add Via", F::Engine, cmd::AddVia, R::Always, N | V},
    {ui::AddFreeVia, "Add Free Via", F::Engine, cmd::AddFreeVia, R::Always, N | V},
    {ui::AddTestPoint, "Add Test Point", F::Engine, cmd::AddTestPoint, R::Always, N | V},
    {ui::LockRoute, "Lock", F::Engine, cmd::Lock, R::Always, N | V},
    {ui::LockBlock, "Lock Block", F::Engine, cmd::Lock, R::Always, N | V},
    {ui::Unlock, "Unlock", F::Engine, cmd::Unlock, R::Always, N | V},
    {ui::Tack, "Tack", F::Engine, cmd::Tack, R::Always, N | V},
    {ui::ChangeViaType, "Change Via Type", F::Engine, cmd::ChangeViaType, R::Always, N | V},
    {ui::SnapToGrid, "Snap To Grid", F::Engine, cmd::SnapToGrid, R::Always, N | V},
    {ui::DiagonalCorners, "Diagonal Corners", F::Engine, cmd::DiagonalCorners, R::Always, N | V},
    {ui::OrthogonalCorners, "Orthogonal Corners", F::Engine, cmd::OrthogonalCorners, R::Always, N | V},
    {ui::ArcCorners, "Arc Corners", F::Engine, cmd::ArcCorners, R::Always, N | V},
    {ui::AnyAngleCorners, "Any Angle Corners", F::Frame, cmd::AnyAngleCorners, R::Always, N | V},
    {ui::Finish, "Finish", F::Engine, cmd::FinishMenu, R::Always, N | V},
    {ui::Complete, "Complete", F::Engine, cmd::Complete, R::Always, N | V},
    {ui::Segment, "Segment", F::Engine, cmd::Segment, R::Always, N | V},
    {ui::ExchangeEnds, "Exchange Ends", F::Engine, cmd::ExchangeEnds, R::Always, N | V},
    {ui::Swap, "Swap", F::Engine, cmd::Swap, R::Always, N | V},
    {ui::Rotate, "Rotate", F::Engine, cmd::Rotate, R::Always, N | V},
    {ui::MirrorParts, "Mirror", F::Engine, cmd::Mirror, R::Always, N | V},
    {ui::MirrorShape, "Mirror", F::Engine, cmd::Mirror, R::Always, N | V},
    {ui::Vertex, "Vertex", F::Engine, cmd::Vertex, R::Always, N | V},
    {ui::FlipShape, "Flip", F::Engine, cmd::Flip, R::Always, N | V},
    {ui::MoveOnOffShape, "Move On\\Off", F::Engine, cmd::DropToggle, R::Always, N | V},
    {ui::MoveOnOffText, "Move On\\Off", F::Engine, cmd::DropToggle, R::Store, N | V},
    {ui::MoveOnOffBlock, "Move On\\Off", F::Engine, cmd::DropToggle, R::None, N | V},
    {ui::TakeLockedParts, "Take Locked Parts", F::Engine, cmd::TakeLockedParts, R::None, N | V},
    {ui::TakeHiddenObjects, "Take Hidden Objects", F::Engine, cmd::TakeHiddenObjects, R::None, N | V},
    {ui::KeepTracksWhole, "Keep Tracks Whole", F::Engine, cmd::KeepTracksWhole, R::None, N | V},
    {ui::ConnectPins, "Connect Pins", F::Engine, cmd::ConnectPins, R::Always, N},
    {ui::DeleteConnection, "Delete Connection", F::Engine, cmd::DeleteConnection, R::Always, N},
    {ui::DisconnectPin, "Disconnect Pin", F::Engine, cmd::DisconnectPin, R::Always, N},
    {ui::MoveOnOffPin, "Move On\\Off", F::Engine, cmd::DropToggle, R::StorePinMove, V},
    {ui::ToggleCopperPourSeed, "Toggle Copper Pour Seed", F::Engine, cmd::ToggleCopperPourSeed, R::StorePin,
     V},
    {ui::SwapPin, "Swap Pin", F::Engine, cmd::Swap, R::StorePin},
    {ui::SwapGate, "Swap Gate", F::Engine, cmd::Swap, R::StoreGate},
    {ui::SelectByCriteria, "Select by Criteria...", F::Engine, cmd::SelectByCriteria, R::HasComps, V},
    {ui::NewGroup, "New Group", F::Engine, cmd::NewGroup, R::Parts1, V},
    {ui::Autoplace, "Autoplace", F::Engine, cmd::Autoplace, R::Allowed},
    {ui::AutoplaceOnMatrix, "Autoplace On Matrix", F::Engine, cmd::AutoplaceOnMatrix, R::Allowed},
    {ui::Find, "Find", F::Engine, cmd::Find, R::None},
    {ui::DimensionRelative, "Relative Dimensions", F::Engine, cmd::DimensionRelative, R::DimAllowed, V},
    {ui::DimensionAbsolute, "Absolute Dimensions", F::Engine, cmd::DimensionAbsolute, R::DimAllowed, V},
    {ui::DimensionGridless, "Gridless Dimensions", F::Engine, cmd::DimensionGridless, R::DimAllowed, V},
    {ui::DimensionSnapToGrid, "Snap To Grid", F::Engine, cmd::DimensionSnapToGrid, R::DimAllowed, V},
    {ui::DimensionSnapToObject, "Snap To Object", F::Engine, cmd::DimensionSnapToObject, R::DimAllowed, V},
    {ui::DimensionSnapToPad, "Snap To Pad", F::Engine, cmd::DimensionSnapToPad, R::DimAllowed, V},
    // ---- two-step inserts ----
    {ui::InsertText, "Insert Text", F::Frame, cmd::Add, R::InsertText, 0, tool::Text},
    {ui::AddPin, "Add Pin", F::Frame, cmd::Add, R::None, 0, PinTool},
    {ui::InsertDimension, "Insert Dimension", F::Frame, cmd::Add, R::Always, 0, tool::Dimension},
    {ui::SetupDimensioning, "Setup Dimensioning", F::Frame, cmd::Finish, R::DimAllowed, 0, tool::Dimension},
    // ---- tool handlers called directly ----
    {ui::PackParts, "Pack Parts", F::ToolHandler, cmd::PackParts, R::Parts1, N, ComponentTool},
    {ui::FlipText, "Flip", F::ToolHandler, cmd::Flip, R::Store, N | V, tool::Text},
    {ui::MirrorText, "Mirror", F::ToolHandler, cmd::Mirror, R::Store, N | V, tool::Text},
    {ui::CopyTracks, "Copy Tracks", F::ToolHandler, cmd::Add, R::Always, V, tool::Track},
    {ui::SelectNextError, "Select Next", F::ToolHandler, cmd::SelectNextMenu, R::ErrorTool, V,
     ErrorMarkerTool},
    {ui::MarkAsGoodDrc, "Mark as Good DRC", F::ToolHandler, cmd::MarkAsGoodDrc, R::ErrorTool, N | V,
     ErrorMarkerTool},
    // ---- edit commands ----
    {ui::EndCommand, "End Command", F::Frame, cmd::Cancel, R::None},
    {ui::Delete, "Delete", F::Frame, cmd::Delete, R::Store},
    {ui::DeleteMatrixLine, "Delete Matrix Line", F::Frame, cmd::Delete, R::Store},
    {ui::Copy, "Copy", F::Frame, cmd::Add, R::Copy},
    {ui::NewMatrixLine, "New Matrix Line", F::Frame, cmd::Add, R::Copy},
    {ui::Paste, "Paste", F::Frame, cmd::Add, R::Paste},
    {ui::Undo, "Undo", F::Frame, cmd::Undo, R::Always},
    {ui::ClearScreen, "Clear Screen", F::Frame, cmd::EraseTemp, R::Always},
    {ui::NoCommand, "Redraw", F::Frame, cmd::Redraw, R::Always},
    {ui::QuickEdit, "Quick Edit", F::Frame, 0, R::Always},
    {ui::AutoSelect, "Auto Select", F::Frame, 0, R::AutoSelect},
    {ui::TackPoint, "Tack Point", F::Frame, cmd::ButtonDownAlt, R::Always},
    {ui::MoveOnOff, "Move On\\Off", F::Frame, cmd::DropToggle, R::Parts1, N},
    // ---- set-up dialogs ----
    {ui::DesignRules, "Design Rules", F::Frame, 0, R::None},
    {ui::Zoom, "Zoom...", F::Frame, 0, R::None},
    {ui::PrintLayers, "Print Layers...", F::Frame, 0, R::None},
    {ui::PlaneConnections, "Plane Connections", F::Frame, 0, R::Always},
    {ui::SetupTestpoints, "Testpoints", F::Frame, 0, R::Always},
    {ui::DrillSymbols, "Drill Symbols", F::Frame, 0, R::Always},
    {ui::UserOptions, "User Options", F::Frame, 0, R::Always},
    {ui::DisplayOptions, "Display Options", F::Frame, 0, R::Always},
    {ui::DesignEditingOptions, "Design Editing Options", F::Frame, 0, R::Always},
    {ui::CopperPourOptions, "Copper Pour Options", F::Frame, 0, R::Always},
    {ui::Autoplacement, "Autoplacement", F::Frame, 0, R::None},
    {ui::Routing, "Routing", F::Frame, 0, R::None},
    {ui::SetupRenumbering, "Setup Renumbering", F::Frame, 0, R::Always},
    {ui::SetupJumpers, "Jumpers", F::Frame, 0, R::NoFootprint},
    {ui::CreateReports, "Create Reports", F::Frame, 0, R::Always},
    {ui::CircularPartArray, "Circular Part Array", F::Engine, cmd::CircularPartArray, R::Always},
    {ui::SystemSettings, "System Settings", F::Frame, 0, R::Always},
    // ---- layouts of the tab view ----
    {ui::FootprintLibrariesLayout, "Footprint Libraries", F::Frame, 0, R::FootprintTab},
    {ui::FootprintLibrariesPane, "Footprint Libraries Pane", F::Frame, 0, R::FootprintTab},
    {ui::CloseFootprintEditor, "Close Footprint Editor", F::Frame, 0, R::InFootprint},
    {ui::ShowFootprintLibrariesPane, "Footprint Libraries", F::Frame, 0, R::InFootprint},
    {ui::FootprintWizard, "Footprint Wizard", F::NotBuilt, 0, R::InFootprint},
    {ui::DensityGraph, "Density Graph", F::Frame, 0, R::DensityTab},
    {ui::DesignView, "Design View", F::Frame, 0, R::DesignTab},
    // ---- panes ----
    {ui::ViewLayersPane, "View Layers Pane", F::Frame, 0, R::None},
    {ui::ViewPadstacksPane, "View Padstacks Pane", F::Frame, 0, R::None},
    {ui::ViewFootprintsPane, "View Footprints Pane", F::Frame, 0, R::None},
    {ui::ViewPackagesPane, "View Packages Pane", F::Frame, 0, R::None},
    {ui::ViewPartsPane, "View Parts Pane", F::Frame, 0, R::None},
    {ui::ViewShapesPane, "View Shapes Pane", F::Frame, 0, R::None},
    {ui::ViewTextPane, "View Text Pane", F::Frame, 0, R::None},
    {ui::ViewNetsPane, "View Nets Pane", F::Frame, 0, R::None},
    {ui::ViewErrorsPane, "View Errors Pane", F::Frame, 0, R::None},
    {ui::ViewDisplayPane, "View Display Pane", F::Frame, 0, R::None},
    {ui::ViewPropertiesPane, "View Properties Pane", F::Frame, 0, R::Always},
    {ui::Properties, "Properties...", F::Frame, cmd::Properties, R::Store},
    {ui::ConcealUnusedLayers, "Conceal unused layers", F::Frame, 0, R::Conceal},
    {ui::ConcealAllExceptPcbLayers, "Conceal all except PCB layers", F::Frame, 0, R::Conceal},
    // ---- status and ribbon controls ----
    {ui::ActiveLayer, "Active Layer", F::Frame, 0, R::Always},
    {ui::DrcMode, "DRC Mode", F::Frame, 0, R::Always},
    {ui::RouteCorners, "Route Corners", F::Frame, 0, R::Always},
    {ui::TurnDrcOnOff, "Turn DRC On\\Off", F::Frame, 0, R::Always},
    {ui::DisplayNets, "Display Nets", F::Frame, 0, R::Reconnect},
    {ui::ViewClusters, "View Clusters", F::Frame, 0, R::Clusters},
    {ui::HighContrast, "High Contrast", F::Frame, 0, R::HighContrast},
    // ---- placement queue ----
    {ui::PlaceByCriteria, "Place by Criteria", F::Frame, cmd::SelectNextMenu, R::HasComps, 0, ComponentTool},
    {ui::PlaceNext, "Place Next", F::Frame, cmd::SelectNextMenu, R::Queue, 0, ComponentTool},
    {ui::SelectNext, "Select Next", F::Frame, cmd::SelectNextMenu, R::NoFootprint, 0, ComponentTool},
    {ui::QueueForPlacement, "Queue For Placement", F::Frame, cmd::QueueForPlacement, R::NoFootprint, 0,
     ComponentTool},
    {ui::PlaceFromQueue, "Place From Queue", F::Frame, cmd::PlaceFromQueue, R::NoFootprint, N, ComponentTool},
    {ui::QuickPlace, "Quick Place", F::Frame, cmd::QuickPlace, R::Parts1, 0, ComponentTool},
    {ui::PlaceBySelection, "Place by Selection", F::Frame, cmd::SelectNextMenu, R::Parts1, 0, ComponentTool},
    {ui::PlaceQueuedPart, "Place Queued Part", F::Frame, cmd::FollowPointer, R::Queue, 0, ComponentTool},
    {ui::PlacementQueue, "Placement Queue", F::Empty, 0, R::Queue},
    // ---- file exchange and tools ----
    {ui::ImportDxf, "Import DXF", F::Frame, 0, R::None},
    {ui::ExportDxf, "Export DXF", F::Frame, 0, R::None},
    {ui::ImportIdf, "Import IDF", F::Frame, 0, R::None},
    {ui::ExportIdf, "Export IDF", F::Frame, 0, R::None},
    {ui::MoveStackup, "Move Stackup", F::Frame, cmd::PartTool, R::Allowed, 0, ComponentTool, 0},
    {ui::NewDesign, "New", F::Frame, 0, R::None},
    {ui::CheckForUpdates, "Check For Updates", F::Frame, 0, R::None},
    {ui::RegenerateAll, "Regenerate All", F::Frame, cmd::RegenerateAll, R::None},
    {ui::RepourCopper, "Repour Copper", F::Frame, cmd::Cancel, R::None},
    {ui::ForwardAnnotate, "Forward Annotate", F::Empty, 0, R::Disabled},
    // ---- the application looks ----
    {ui::Blue, "Blue", F::Frame, 0, R::Look},
    {ui::Silver, "Silver", F::Frame, 0, R::Look},
    {ui::Black, "Black", F::Frame, 0, R::Look},
    // ---- group buttons whose drop-down holds the commands ----
    {ui::RegenerateData, "Regenerate Data", F::Empty, 0, R::None},
    {ui::UnplacePartGroup, "Unplace Part", F::Empty, 0, R::None},
    {ui::UnrouteTrace, "Unroute Trace", F::Empty, 0, R::None},
    {ui::Panes, "Panes", F::Empty, 0, R::None},
    {ui::LayerPane, "Layer Pane", F::Empty, 0, R::None},
    {ui::Pricing, "Pricing", F::Empty, 0, R::None},
    {ui::RoutesGroup, "Routes", F::Empty, 0, R::None},
    {ui::ViasGroup, "Vias", F::Empty, 0, R::None},
    {ui::TestpointsRouteGroup, "Testpoints", F::Empty, 0, R::None},
    {ui::HeadsUp, "Heads Up", F::Empty, 0, R::None},
    {ui::PartGroupsGroup, "Group", F::Empty, 0, R::None},
    {ui::Clusters, "Clusters", F::Empty, 0, R::None},
    // Its Autoplace places the whole board and needs no selection: the drop-down opens whatever
    // is selected, and its items follow the view's allowed commands.
    {ui::AutomaticPlacement, "Automatic Placement", F::Empty, 0, R::None},
    {ui::Fanout, "Fanout", F::Empty, 0, R::None},
    {ui::AutomaticRouting, "Automatic Routing", F::Empty, 0, R::None},
    {ui::JumpersGroup, "Jumpers", F::Empty, 0, R::None},
    {ui::TestpointsGroup, "Testpoints", F::Empty, 0, R::None},
    {ui::DeleteErrors, "Delete Errors", F::Empty, 0, R::None},
    {ui::ImportGroup, "Import", F::Empty, 0, R::None},
    {ui::ExportGroup, "Export", F::Empty, 0, R::None},
};

// Maps a command number to its position in the table, which spares a walk through all the rows on
// each button update and each command.
const std::unordered_map<int, size_t>& rowIndex() {
    // Built on the first call and kept from then on. That call must not come from the start-up
    // code of another source file, where the table may not have been filled yet and the index
    // would stay wrong.
    static const std::unordered_map<int, size_t> index = [] {
        std::unordered_map<int, size_t> m;
        // emplace() does not overwrite, so if a number stood in two rows the earlier row would be
        // the one found.
        for (size_t i = 0; i < theFrameCommands.size(); ++i)
            m.emplace(theFrameCommands[i].id, i);
        return m;
    }();
    return index;
}

using K = FrameKey;
// Modifier bits for the key rows. CS is both bits together and counts as a combination of its own,
// not as Ctrl or Shift.
constexpr int S = K::Shift, C = K::Ctrl, CS = K::Ctrl | K::Shift;

// One row for each key combination: modifiers, key, command. Both lookups walk from the top, so
// order matters where something appears twice. Shift+V stands in two rows, and frameCommandOfKey()
// returns the earlier one, Add Free Via, while frameKeyText() gives "Shift+V" for both commands.
// Some commands here, such as Open and Save, have no row in the command table; the number is then
// taken by another part of the routing.
const std::vector<FrameKey> theFrameKeys = [] {
    std::vector<FrameKey> keys = {
        // files, the program and the views (the framework's and the views' keys)
        {C, 'N', ui::NewDesign},
        {C, 'O', ui::Open},
        {C, 'S', ui::Save},
        {C, 'Z', ui::Undo},
        {0, K::Home, ui::ZoomAll},
        {0, K::PageUp, ui::ZoomIn},
        {0, K::PageDown, ui::ZoomOut},
        {0, K::F2, ui::AddFollow},
        {0, K::F3, ui::DontSuggestVias},
        {0, K::F4, ui::SuggestVias},
        {0, K::F5, ui::EditTrace},
        // the frame's accelerators
        {0, 'M', ui::MovePart},
        {S, 'Z', ui::AddEditFreeVias},
        {S, 'N', ui::AddEditTestpoints},
        {C, 'R', ui::PlacementMatrix},
        {C, 'A', ui::SelectAll},
        {S, 'S', ui::ClearSpace},
        {0, 'Z', ui::OppositeSide},
        {S, K::Tab, ui::AlternateFootprint},
        {S, 'B', ui::MakeCluster},
        {0, 'B', ui::BreakCluster},
        {C, 'L', ui::LockParts},
        {S, 'F', ui::Fix},
        {0, K::Backspace, ui::UnrouteSegment},
        {S, K::Backspace, ui::Unroute},
        {C, K::Backspace, ui::UnrouteNet},
        {0, 'W', ui::ChangeWidth},
        {0, 'V', ui::AddVia},
        {S, 'V', ui::AddFreeVia},
        {0, 'T', ui::AddTestPoint},
        {0, 'L', ui::LockRoute},
        {0, 'U', ui::Unlock},
        {S, 'T', ui::Tack},
        {S, 'V', ui::ChangeViaType},
        {0, 'G', ui::SnapToGrid},
        {0, 'D', ui::DiagonalCorners},
        {0, 'O', ui::OrthogonalCorners},
        {0, 'C', ui::ArcCorners},
        {0, 'Y', ui::AnyAngleCorners},
        {0, K::Space, ui::Finish},
        {0, 'J', ui::Complete},
        {0, 'S', ui::Segment},
        {0, K::End, ui::ExchangeEnds},
        {0, 'R', ui::Rotate},
        {0, 'A', ui::Vertex},
        {S, 'X', ui::DeleteConnection},
        {0, 'X', ui::DisconnectPin},
        {S, 'G', ui::SwapPin},
        {CS, 'G', ui::SwapGate},
        {CS, 'M', ui::AutoplaceOnMatrix},
        {C, 'F', ui::Find},
        {C, 'H', ui::DimensionRelative},
        {0, 'H', ui::DimensionAbsolute},
        {C, 'G', ui::DimensionGridless},
        {S, 'O', ui::DimensionSnapToObject},
        {S, 'P', ui::DimensionSnapToPad},
        {C, 'P', ui::Print}, // Print/Plot
        {0, K::Tab, ui::AddPin},
        {CS, 'E', ui::SetupDimensioning},
        {S, 'A', ui::PackParts},
        {S, 'E', ui::MirrorText},
        {C, 'E', ui::MarkAsGoodDrc},
        {0, K::Escape, ui::EndCommand},
        {S, K::Delete, ui::Delete},
        {S, 'D', ui::DeleteMatrixLine},
        {C, 'C', ui::Copy},
        {C, 'D', ui::NewMatrixLine},
        {C, 'V', ui::Paste},
        {S, 'R', ui::NoCommand},
        {0, K::Enter, ui::QuickEdit},
        {C, 'T', ui::TackPoint},
        {S, 'M', ui::MoveOnOff},
        {S, K::Insert, ui::AddShape},
        {CS, 'R', ui::DesignRules},
        {CS, 'X', ui::PlaneConnections},
        {CS, 'T', ui::SetupTestpoints},
        {CS, 'D', ui::DrillSymbols},
        {CS, 'I', ui::UserOptions},
        {CS, 'P', ui::Autoplacement},
        {CS, 'O', ui::Routing},
        {CS, 'J', ui::SetupJumpers},
        {CS, 'S', ui::SystemSettings},
        {CS, 'Z', ui::FootprintLibrariesLayout},
        {CS, 'W', ui::FootprintWizard},
        {C, K::Enter, ui::ViewPropertiesPane},
        {S, 'C', ui::DisplayNets},
        {C, K::Tab, ui::SelectNext},
        {0, 'Q', ui::QueueForPlacement},
        {S, 'Q', ui::QuickPlace},
        {0, 'E', ui::PlaceBySelection},
        {CS, 'U', ui::CheckForUpdates},
        {C, K::Home, ui::RegenerateAll},
        // the density view's grids
        {C, 'I', ui::DensityFine},
        {0, 'I', ui::DensityMedium},
        {S, 'I', ui::DensityCoarse},
    };
    // The layer keys: 0-9, Ctrl+0-9 and Shift+0-9 (the design view's, through the general map).
    for (int mods : {0, C, S})
        for (int d = 0; d < 10; ++d)
            keys.push_back({mods, '0' + d, 33189 + (mods == 0 ? 0 : mods == C ? 10 : 20) + d});
    // The digit rows come last, so a row above with the same combination would win. Their commands
    // start at 33189, with 10 added for Ctrl and 20 for Shift: plain 0 gives 33189, Ctrl+3 gives
    // 33202 and Shift+9 gives 33218.
    return keys;
}();

// Tells whether the row's tool is the one now running, which is what puts the check mark on a tool
// button. Comparing the tool is not enough where several rows share it, so the param is then held
// against the engine's selection filter.
bool toolCurrent(const FrameCommand& c, const FrameFacts& f) {
    if (f.tool != c.tool)
        return false;
    // A negative param means that the tool alone identifies the command.
    if (c.param < 0)
        return true;
    // A param of 0 asks for an empty filter, other values for a common bit. With ComponentTool
    // running and a filter of 2, Add/Edit Testpoints (2) is checked, while Add/Edit Free Vias (1),
    // Add/Edit Jumper (4) and Move Part (0) are not. A filter of 3 would check both Free Vias and
    // Testpoints.
    return c.param == 0 ? f.kinds == 0 : (f.kinds & c.param) != 0;
}

bool allowed(int id, const FrameFacts& f) {
    // Without an active view there is no set of allowed commands, the pointer is null and the
    // answer is no.
    return f.allowed && f.allowed->count(id) != 0;
}

// Pins can be moved in the footprint editor whatever the preference says; elsewhere
// ALLOW_COMP_EDITS must be exactly 1, and another nonzero value does not count.
bool pinsMayMove(const FrameFacts& f) {
    return f.footprintEdit || f.ALLOW_COMP_EDITS == 1;
}

} // namespace

const std::vector<FrameCommand>& frameCommandTable() {
    return theFrameCommands;
}

// Returns null for a number without a row, which the frame takes as a sign to go on to its other
// steps. The pointer leads into the constant table, so it stays good for the life of the program
// and must not be freed.
const FrameCommand* findFrameCommand(int id) {
    const auto it = rowIndex().find(id);
    return it == rowIndex().end() ? nullptr : &theFrameCommands[it->second];
}

// The table's own text comes first; a number without a row is looked up among the general command
// texts. Several rows share a text, for instance "Select Next", so a text does not identify a
// command.
std::string frameCommandText(int id) {
    if (const FrameCommand* c = findFrameCommand(id))
        return c->text;
    return uiCommandText(id);
}

const std::vector<FrameKey>& frameKeys() {
    return theFrameKeys;
}

// Returns 0 when no row fits, so 0 cannot serve as a command number here.
int frameCommandOfKey(int modifiers, int key) {
    for (const FrameKey& k : theFrameKeys)
        if (k.modifiers == modifiers && k.key == key)
            return k.id;
    return 0;
}

// Builds the key's name for display from the first row with this command, so a command with two
// keys would show the upper one. A command without a key gives an empty string.
std::string frameKeyText(int id) {
    for (const FrameKey& k : theFrameKeys) {
        if (k.id != id)
            continue;
        // Ctrl is put before Shift, whatever the order of the bits: Swap Gate, with both, reads
        // "Ctrl+Shift+G".
        std::string text = (k.modifiers & K::Ctrl ? "Ctrl+" : "");
        text += k.modifiers & K::Shift ? "Shift+" : "";
        switch (k.key) {
        case K::Escape:
            return text + "Esc";
        case K::Enter:
            return text + "Enter";
        case K::Tab:
            return text + "Tab";
        case K::Space:
            return text + "Space";
        case K::Backspace:
            return text + "Backspace";
        case K::Delete:
            return text + "Delete";
        case K::Insert:
            return text + "Insert";
        case K::Home:
            return text + "Home";
        case K::End:
            return text + "End";
        case K::PageUp:
            return text + "Page Up";
        case K::PageDown:
            return text + "Page Down";
        default:
            // The function keys must stay consecutive, with values of 0x100 plus their number, for
            // the subtraction to work: F5 gives 5 and so "F5". A further function key needs this
            // range widened, or it would fall through to the character below.
            if (k.key >= K::F2 && k.key <= K::F5)
                return text + "F" + std::to_string(k.key - 0x100);
            // What remains are letters and digits, whose key value is the character itself. A new
            // named key needs a case above, because the cast would turn its value into some
            // unrelated character.
            return text + char(k.key);
        }
    }
    return {};
}

// Says whether a command's button can carry a check mark at all, as opposed to whether it is
// checked now, which is for frameCommandState() to tell.
bool isCheckCommand(int id) {
    // The commands in this first list have no row in the table and so no rule to judge by; they
    // have to be named one by one.
    switch (id) {
    case ui::RouteTraces: // the design view's routing tools and the connection tool
    case ui::AddFollow:
    case ui::AddShove:
    case ui::SuggestVias:
    case ui::DontSuggestVias:
    case ui::EditTrace:
    case ui::AddConnection:
    case ui::FreeViaMatrixTool:
        return true;
    default:
        break;
    }
    // A number found neither in the list above nor in the table counts as a plain button.
    const FrameCommand* c = findFrameCommand(id);
    if (!c)
        return false;
    // These are the rules for which frameCommandState() sets checked. The two lists must be
    // changed together: a rule that sets the mark but is absent here would be reported as a plain
    // button.
    switch (c->rule) {
    case R::ToolAllowed:
    case R::MoveOrigin:
    case R::JumperTool:
    case R::ShapeAllowed:
    case R::ShapeAlways:
    case R::PartGroup:
    case R::HeightGroup:
    case R::AutoSelect:
    case R::SelectPin:
    case R::MovePin:
    case R::FootprintTab:
    case R::DensityTab:
    case R::DesignTab:
    case R::Look:
    case R::Reconnect:
    case R::Clusters:
    case R::HighContrast:
    case R::Conceal:
        return true;
    default:
        return false;
    }
}

// Names the rules that look at the counts of selected parts. The caller fills those counts only
// when this returns true, so a new rule that reads parts, partsInCluster or partsOutsideCluster
// must be added, or it would judge by the defaults. Rules such as Store or Copy do not belong
// here: they read storeCount, which is filled whenever a design is open.
bool ruleReadsStore(FrameRule rule) {
    switch (rule) {
    case R::Parts1:
    case R::Parts2:
    case R::Outside1:
    case R::Inside1:
        return true;
    default:
        return false;
    }
}

// Works out the state from the row and the facts alone, so the same input gives the same answer
// and nothing is changed by asking. Each rule sets just the fields it cares about and the rest
// keep the defaults of FrameState. The facts must have been gathered with the counts if
// ruleReadsStore() is true for the rule.
FrameState frameCommandState(const FrameCommand& c, const FrameFacts& f) {
    FrameState s;
    // True as soon as the edit store holds an entry of whatever kind, not just a part.
    const bool store = f.storeCount > 0;
    switch (c.rule) {
    // None and Always act alike here: the button is enabled without a look at the view or the
    // design.
    case R::None:
    case R::Always:
        s.enabled = true;
        break;
    case R::Allowed:
        s.enabled = allowed(c.id, f);
        break;
    case R::ToolAllowed:
        s.enabled = allowed(c.id, f);
        s.checked = toolCurrent(c, f);
        break;
    case R::MoveOrigin:
        s.enabled = true;
        // The same tool can run in the footprint editor, and there the mark stays off.
        s.checked = f.tool == OriginTool && !f.footprintEdit;
        break;
    case R::JumperTool:
        // Being allowed by the view is not enough: the design must also have a layer flagged for
        // jumpers. The mark does not depend on that and follows the running tool.
        s.enabled = allowed(c.id, f) && f.jumperLayer;
        s.checked = toolCurrent(c, f);
        break;
    case R::ShapeAllowed:
        s.enabled = allowed(c.id, f);
        // The shape commands share one tool, so the mark goes by the kind last chosen. With kind
        // 2, Add/Edit Copper Pour is checked and Add/Edit Copper, kind 3, is not.
        s.checked = f.tool == ShapeTool && f.shapeKind == c.param;
        break;
    case R::ShapeAlways:
        // Differs from ShapeAllowed only in that the view's allowed commands are not asked, so
        // these buttons stay enabled even without a view.
        s.enabled = true;
        s.checked = f.tool == ShapeTool && f.shapeKind == c.param;
        break;
    case R::PartGroup:
        s.enabled = true;
        // Kinds 5 and 6 are the params of the Part Keep In and Part Keep Out rows. The group
        // button is marked for either, so the choice shows while its drop-down is closed. A change
        // of those params has to be made here too.
        s.checked = f.tool == ShapeTool && (f.shapeKind == 5 || f.shapeKind == 6);
        break;
    case R::HeightGroup:
        s.enabled = true;
        // The same for the height group, with the params 7 and 8 of its two rows.
        s.checked = f.tool == ShapeTool && (f.shapeKind == 7 || f.shapeKind == 8);
        break;
    case R::Parts1:
        s.enabled = f.parts >= 1;
        break;
    case R::Parts2:
        // A swap needs two partners; more than two selected parts also enable it.
        s.enabled = f.parts >= 2;
        break;
    case R::Outside1:
        // Make Cluster needs a selected part that is in no cluster yet, and Break Cluster below
        // needs one that is in a cluster. With a mixed selection both are enabled.
        s.enabled = f.partsOutsideCluster >= 1;
        break;
    case R::Inside1:
        s.enabled = f.partsInCluster >= 1;
        break;
    case R::Store:
        s.enabled = store;
        break;
    case R::StorePinMove:
        // Besides an open edit this needs the pin tool and the right to move pins; the other pin
        // commands, under StorePin, do without that right.
        s.enabled = store && f.tool == PinTool && pinsMayMove(f);
        break;
    case R::StorePin:
        s.enabled = store && f.tool == PinTool;
        break;
    case R::StoreGate:
        s.enabled = store && f.tool == GateTool;
        break;
    case R::ErrorTool:
        s.enabled = f.tool == ErrorMarkerTool;
        break;
    case R::DimAllowed:
        // All the dimension commands follow the permission of this one number instead of their
        // own, so they are enabled and disabled together.
        s.enabled = allowed(32918, f);
        break;
    case R::HasComps:
        s.enabled = f.components > 0 && !f.footprintEdit;
        break;
    case R::NoFootprint:
        s.enabled = !f.footprintEdit;
        break;
    case R::Queue:
        // Both conditions are needed: a queue that still holds parts does not enable its commands
        // while a footprint is being edited.
        s.enabled = !f.footprintEdit && f.queued > 0;
        break;
    case R::SelectAll:
        // Offered only before something is selected: once the edit store holds an entry, the
        // command is disabled until that entry is gone.
        s.enabled = f.tool == AreaTool && !store && allowed(c.id, f);
        break;
    case R::InsertText:
        s.enabled = f.mode != 30856;
        break;
    case R::AutoSelect:
        s.enabled = allowed(c.id, f) && f.SELECTION_FILTER == 0;
        s.checked = f.AUTOTOOL != 0;
        break;
    case R::SelectPin:
        s.enabled = allowed(c.id, f);
        // Select Pin and Move Pin run the same tool, and the preference tells which of them is
        // meant. A value of 1 marks Move Pin, other values mark Select Pin, so the two are not
        // marked together. The footprint editor makes no difference to the mark, unlike in
        // pinsMayMove().
        s.checked = f.tool == PinTool && f.ALLOW_COMP_EDITS != 1;
        break;
    case R::MovePin:
        s.enabled = allowed(c.id, f);
        s.checked = f.tool == PinTool && f.ALLOW_COMP_EDITS == 1;
        break;
    case R::Copy:
        // Something must be open in the edit store, and it must not be a pin in the middle of
        // being dragged. All three parts of the second test have to hold before Copy is refused: a
        // selected pin that is not moving can still be copied.
        s.enabled = store && !(f.tool == PinTool && f.dragging && pinsMayMove(f));
        break;
    case R::Paste:
        // Follows whether the engine has a tool callback set at the moment, and not whether
        // something was copied before.
        s.enabled = f.toolCallback;
        break;
    case R::FootprintTab:
        s.enabled = true;
        // Tab 0 is the design, 1 the footprint and 2 the density view; the rules below use the
        // same numbers.
        s.checked = f.tab == 1;
        break;
    case R::InFootprint:
        s.enabled = f.tab == 1;
        break;
    case R::DensityTab:
        // While the footprint tab is shown, neither this button nor Design View is available, and
        // Close Footprint Editor is enabled instead.
        s.enabled = f.tab != 1;
        s.checked = f.tab == 2;
        break;
    case R::DesignTab:
        s.enabled = f.tab != 1;
        s.checked = f.tab == 0;
        break;
    case R::Look:
        s.enabled = true;
        s.radio = true;
        // appLook holds the number of a command, so it is compared with the row's own number and
        // one of the three looks is marked at a time. The radio field marks the row as one choice
        // out of a group.
        s.checked = c.id == f.appLook;
        break;
    case R::Reconnect:
        s.enabled = true;
        s.checked = f.INSTANTANEOUS_RECONN_MODE != 0;
        // The text changes with the state, "Reconnection On" or "Reconnection Off". It travels
        // only in FrameState: CMainFrame::commandState() passes on just enabled and checked.
        s.text = std::string("Reconnection ") + (s.checked ? "On" : "Off");
        break;
    case R::Clusters:
        s.enabled = true;
        // View Clusters reads the same preference as Display Nets above, so the two marks change
        // together, but its text stays fixed.
        s.checked = f.INSTANTANEOUS_RECONN_MODE != 0;
        break;
    case R::HighContrast:
        // Disabled in the density mode, yet the mark and the text go on showing the flag of the
        // view's engine window.
        s.enabled = f.mode != ModeDensity;
        s.checked = f.highContrast;
        s.text = std::string("High Contrast ") + (f.highContrast ? "On" : "Off");
        break;
    case R::Conceal:
        s.enabled = true;
        // Two commands share this rule and are told apart by number. A further row with this rule
        // would read concealNonPcb unless it is given a test of its own.
        s.checked = c.id == ui::ConcealUnusedLayers ? f.concealUnused : f.concealNonPcb;
        break;
    case R::Disabled:
        // Leaves the state as it was constructed, whatever the facts say.
        break;
    }
    return s;
}

// Gives the status bar a sentence for a command that did nothing: Footprint Wizard yields
// "Footprint Wizard" in quotes followed by the notice. A number without a text is named as such,
// for example "command 123", so the message does not show empty quotes.
std::string notBuiltMessage(int id) {
    std::string text = frameCommandText(id);
    if (text.empty())
        text = "command " + std::to_string(id);
    return "\"" + text + "\" is not available in this version.";
}

} // namespace pcb
