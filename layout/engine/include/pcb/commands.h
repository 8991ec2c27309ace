#pragma once
// The engine's command spine: every command of an editing view arrives here as a 16-bit engine
// command number. uigraph_initMenu offers it to the tool call-back, handles its own commands
// (tools, mode switches, undo, Select Next), and passes the rest to the mode's handler, which
// passes what it leaves to the current tool. The mode and tool handlers of the editing,
// routing and placement subsystems reach the dispatcher through EngineServices; until they
// exist its defaults answer "not handled".
//
// Every command, tool, mode and UI command number the programs switch on or list is named here
// once, and used by its name everywhere else (scripts/check-command-names lists a bare one).

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

// Window modes.
enum EngineMode : int32_t {
    ModeRoute = 30832,
    ModeArtwork = 30834,
    ModeDensity = 30836,
    ModePlace = 30840,
    ModePlaceReconnect = 30880,
};

// Command numbers the dispatcher and its services use by name.
namespace cmd {
inline constexpr int ButtonDown = 30014, PointerMoved = 30016, DragStep = 30018, BoxPick = 30020;
inline constexpr int Pick = 30022, PickAdd = 30024, Cancel = 30026, OtherEditMode = 30028;
inline constexpr int MenuInit = 30030, ModeStart = 30032, ModeEnd = 30034, ToolReplaced = 30035;
inline constexpr int RedrawTemp = 30036, Finish = 30038, EraseTemp = 30044, GridChanged = 30046;
inline constexpr int Refresh = 30050, IdleStep = 30052, FollowPointer = 30054, HighlightSelection = 30056;
inline constexpr int ContextMenu = 30061, CloseProgram = 30116, Undo = 30254;
inline constexpr int RouteBoard = 30278, ResumeRouting = 30280, BatchCheck = 30286, BatchCheckCde = 30288;
inline constexpr int MinimiseConnections = 30368, DropToggle = 30402, LayerVisibility = 30496, RouteArtwork = 30446, PlaceMode = 30448;
inline constexpr int SelectionFilter = 30724, SelectNext = 44048, SelectNextKind = 44050;
// The program's Select Next (its menus and context menus); each tool's next-object step.
inline constexpr int SelectNextMenu = 34442;
inline constexpr int ConnectPins = 30392, DeleteConnection = 30394, DisconnectPin = 30396, NameNet = 30398;
// Route mode's pick of a component whose connections are routed or unrouted.
inline constexpr int PickPartToRoute = 30272;
inline constexpr int CleanupDesign = 30244;
// The commands of the tools, modes, panes and menus, in number order. A command that chooses
// a tool variant or inserts an object first chooses the tool (`tool::`).
// Listed in the parts' context menus with no UI command, so never shown.
inline constexpr int UnshownBaseItem = 29710;
// Listed in the nets pane's context menu with no UI command, so never shown.
inline constexpr int UnshownNetItem = 29711;
inline constexpr int ButtonDownAlt = 30015;          // button pressed with Alt held
inline constexpr int FlashView = 30042;              // flash the view window twice
inline constexpr int CopyPadstackLayer = 30086;      // the padstacks pane's Copy Layer
inline constexpr int SavePadstacksToLibrary = 30090; // the padstacks pane's Save to Padstack Library
inline constexpr int CircularPartArray = 30148;
inline constexpr int OppositeSide = 30150;
inline constexpr int RotatePart = 30152;
inline constexpr int MakeCluster = 30154;
inline constexpr int Swap = 30156; // swap the held parts, gates or pins
inline constexpr int QuickPlace = 30158;
inline constexpr int Fix = 30160;
inline constexpr int LockPart = 30162; // lock the selected parts
inline constexpr int BreakCluster = 30164;
inline constexpr int QueueForPlacement = 30166;
inline constexpr int PlaceFromQueue = 30168;
inline constexpr int AutoplaceOnMatrix = 30170;
inline constexpr int PackParts = 30172;
inline constexpr int Autoplace = 30174;
inline constexpr int AlternateFootprint = 30176;
inline constexpr int CheckPlacement = 30178;
inline constexpr int PlaceNext = 30182; // place the next part of the placement queue
inline constexpr int RenameParts = 30184;
inline constexpr int ClearSpace = 30186;
inline constexpr int ToggleCopperPourSeed = 30188;
inline constexpr int DensityFine = 30190;
inline constexpr int DensityMedium = 30192;
inline constexpr int DensityCoarse = 30194;
inline constexpr int Find = 30202;
inline constexpr int Properties = 30204;
inline constexpr int LetGo = 30210;         // let go of the connection being routed
inline constexpr int AutoSelect = 30212;    // select what the selection filter picks
inline constexpr int RegenerateAll = 30216; // sent to the panes after Regenerate All
inline constexpr int Mirror = 30220;
inline constexpr int Rotate = 30224;
inline constexpr int Flip = 30226;
inline constexpr int UnrouteSegment = 30230;
inline constexpr int Vertex = 30232;
inline constexpr int Segment = 30234;
inline constexpr int InsertJumpers = 30238; // the jumper command handler
inline constexpr int CheckSpacing = 30246;  // the spacing check over the whole design
inline constexpr int AddVia = 30252;
inline constexpr int ChangeWidth = 30258;
inline constexpr int Unroute = 30260;
inline constexpr int UnrouteNet = 30262;
inline constexpr int Tack = 30264;
inline constexpr int ChangeViaType = 30266;
inline constexpr int FinishMenu = 30268;    // Finish from a menu or the space bar
inline constexpr int AutorouteArea = 30270; // route the board or the selected area
// The checks the option word enables over the routing window, spacing aside.
inline constexpr int CheckWindow = 30274;
inline constexpr int RerunResumePass = 30276; // run the router's resume pass again
inline constexpr int ExchangeEnds = 30282;
inline constexpr int CheckWindowSpacing = 30284;     // only the spacing check over the routing window
inline constexpr int CheckWindowConnections = 30294; // the connection check over the routing window
inline constexpr int AddTestPoint = 30296;
inline constexpr int AssignTestPoints = 30298; // automatic test points
inline constexpr int CrossHairRefresh = 30302; // view notices that only refresh the cross-hair
inline constexpr int CrossHairRefresh2 = 30304;
inline constexpr int CrossHairRefresh3 = 30306;
inline constexpr int RedrawEngineView = 30308; // redraw the engine's view
inline constexpr int PageUp = 30310;
inline constexpr int PageDown = 30312;
inline constexpr int PageRight = 30314;
inline constexpr int PageLeft = 30316;
inline constexpr int CrossHairRefresh4 = 30318;
// Check the editing mode afresh after the board or the grids changed.
inline constexpr int ReenterMode = 30320;
inline constexpr int ClearScreen = 30322;
inline constexpr int Redraw = 30324;
inline constexpr int PaintGrid = 30326; // paint the grid dots
inline constexpr int RouteNext = 30328; // route the next unrouted connection
inline constexpr int CrossHairRefresh5 = 30332;
inline constexpr int RedrawAll = 30336;
inline constexpr int HighContrast = 30338;
inline constexpr int RedrawView = 30340; // redraw as Redraw, the tool first
inline constexpr int MergeUnrouted = 30360;
inline constexpr int UnrouteMiddle = 30362;
inline constexpr int UnroutePartial = 30364;
inline constexpr int UnrouteAll = 30366;
inline constexpr int UnrouteUnlocked = 30374;
inline constexpr int AssignVias = 30376;
inline constexpr int ModifyNet = 30378;
inline constexpr int NetsPaneInert = 30384; // a nets pane context item that does nothing
inline constexpr int LayerWidths = 30388;
inline constexpr int ToggleNetFlag = 30390;
inline constexpr int SnapToGrid = 30432;
inline constexpr int NetColourFirst = 30460;
inline constexpr int ArcCorners = 30470;
inline constexpr int NetColourLast = 30491;
inline constexpr int AddArc = 30498;
inline constexpr int Complete = 30550;
inline constexpr int StitchVias = 30554;            // via stitching of a copper area
inline constexpr int StitchViasPlaceholder = 30556; // the stitching entry that only says it is not there
inline constexpr int RemoveArc = 30598;
// The layer keys: FirstLayerKey + n chooses layer n (0 to the layer count).
inline constexpr int FirstLayerKey = 30640;
inline constexpr int TuneLengths = 30656; // the net length adjustment
inline constexpr int ClampWidths = 30884;
inline constexpr int PaintObjectMap = 30910; // paint the router's object map (debugging)
inline constexpr int PaintCellMap = 30914;   // paint the router's cell map of the current layer (debugging)
inline constexpr int PaintViaMap = 30916;    // paint the router's via map of the current via type (debugging)
inline constexpr int RouteNextRipBack = 30928; // route the next connections automatically, ripping back
inline constexpr int CornerMoveLengthItem = 30950;
inline constexpr int AnyAngleCorners = 30954;
inline constexpr int AnyAngleCornersOff = 30956; // Any Angle Corners while any-angle routing is on
inline constexpr int FanoutAll = 30958;
// Listed in the panes' context menus with no UI command, so never shown.
inline constexpr int UnshownPaneItem = 30960;
inline constexpr int FanoutArea = 30962;
inline constexpr int FanoutPart = 30964;
inline constexpr int DiagonalCorners = 30966;
inline constexpr int OrthogonalCorners = 30968;
inline constexpr int MarkAsGoodDrc = 31122;
// Add or copy in the current tool (the held object, a new net, a matrix line).
inline constexpr int Add = 31208;
inline constexpr int Delete = 31210;          // delete in the current tool
inline constexpr int PinTool = 34354;         // the pin tool (the second component tool)
inline constexpr int SelectPartsAuto = 34360; // the part tool, then select what the filter picks
inline constexpr int SelectByCriteria = 34364;
inline constexpr int NewGroup = 34366;     // a new group from the selected parts
inline constexpr int TextTool = 34384;     // choose the text tool
inline constexpr int AddText = 34388;      // the text tool, then a new text
inline constexpr int ShapeTool = 34396;    // choose the shape tool
inline constexpr int AddShape = 34400;     // the shape tool, then a new shape
inline constexpr int AddKind = 34430;      // a new object of the tool's kind
inline constexpr int WidenTrack = 34444;   // the selected track grows by the design's unit count
inline constexpr int NarrowTrack = 34446;  // the selected track shrinks by the design's unit count
inline constexpr int HighlightNet = 34448; // highlight the picked connection's net
inline constexpr int DrillSymbols = 34450;
inline constexpr int AddFreeVias = 34452;   // the part tool on free vias, then a new free via
inline constexpr int FreeViaTool = 34454;   // the part tool on free vias
inline constexpr int AddTestPoints = 34458; // the part tool on test points, then a new test point
inline constexpr int TestPointTool = 34460; // the part tool on test points
inline constexpr int DeleteJumpers = 34468; // delete every jumper
inline constexpr int JumperTool = 34470;    // the part tool on jumpers
inline constexpr int AddJumpers = 34474;    // the part tool on jumpers, then a new jumper
inline constexpr int AddFreeVia = 34476;
inline constexpr int SendCrossHairRefresh = 34486; // sends CrossHairRefresh
inline constexpr int PartTool = 34488;             // the part tool on parts, on the placement grid
inline constexpr int TrackToolAutoRip = 34490;     // the track tool that rips up as it routes
inline constexpr int MeasureTool = 34494;          // choose the measure tool
inline constexpr int MeasureClear = 34496;         // clear the measure
inline constexpr int DeleteAllTestPoints = 34502;
inline constexpr int Lock = 34504;
inline constexpr int Unlock = 34506;
inline constexpr int TrackToolAutoSeg = 44000;  // the track tool that moves whole segments
inline constexpr int NextError = 44008;         // select the next error marker
inline constexpr int RotateAboutCorner = 44014; // rotate the held parts about their lower-left corner
inline constexpr int MeasureSnapToGrid = 44016;
inline constexpr int DimensionSnapToGrid = 44018;
inline constexpr int DimensionSnapToObject = 44020;
inline constexpr int DimensionSnapToPad = 44022;
inline constexpr int DimensionGridless = 44024;
inline constexpr int DimensionRelative = 44026;
inline constexpr int DimensionAbsolute = 44028;
inline constexpr int TakeBlock = 44030; // turn the drawn outline into a block
inline constexpr int BlockTool = 44032; // choose the block tool
inline constexpr int SelectAll = 44040;
inline constexpr int TakeLockedParts = 44042;
inline constexpr int KeepTracksWhole = 44044;
inline constexpr int TakeHiddenObjects = 44046;
inline constexpr int PlaceBySelection = 65311; // place the selected parts
} // namespace cmd

// Tools: the command that chooses a tool is its identifier.
namespace tool {
inline constexpr int None = 0, FootprintOrigin = 30218, DrillChart = 30236, Dimension = 30248;
inline constexpr int RowColumn = 30414, Track = 30422, Route1 = 30424, Route2 = 30426, Route3 = 30428,
                         Route4 = 30430;
inline constexpr int Component = 34346, Component2 = 34348, ComponentFootprint = 34358;
inline constexpr int Text = 34386, Obstacle = 34398, NetConnect = 34404, Error = 34426;
inline constexpr int Measure = 34498, Block = 44038, AutoSegTrack = 34464;
} // namespace tool

// The program's UI command ids: menus, context menus, the ribbon and keys use them; a
// view's command maps (command_map.h) translate them to and from engine commands.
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
// The frame's UI command ids of the ribbon, the menus, the panes and the keys, in number order,
// each with the text the program shows for it.
inline constexpr int FootprintLibrariesLayout = 32786;    // "Footprint Libraries"
inline constexpr int SystemSettings = 32788;              // "System Settings"
inline constexpr int ViewPropertiesPane = 32789;          // "View Properties Pane"
inline constexpr int Delete = 32790;                      // "Delete"
inline constexpr int Find = 32791;                        // "Find"
inline constexpr int BlockSelect = 32793;                 // "Block Select"
inline constexpr int AutoSelect = 32794;                  // "Auto Select"
inline constexpr int MovePart = 32797;                    // "Move Part"
inline constexpr int SelectGate = 32798;                  // "Select Gate"
inline constexpr int SelectPin = 32799;                   // "Select Pin"
inline constexpr int AddEditJumper = 32800;               // "Add/Edit Jumper"
inline constexpr int AddEditFreeVias = 32801;             // "Add/Edit Free Vias"
inline constexpr int AddEditTestpoints = 32802;           // "Add/Edit Testpoints"
inline constexpr int AddEditText = 32803;                 // "Add/Edit Text"
inline constexpr int AddEditOtherShapes = 32804;          // "Add/Edit Other Shapes"
inline constexpr int SelectErrorMarker = 32805;           // "Select Error Marker"
inline constexpr int SelectNext = 32806;                  // "Select Next"
inline constexpr int DrillSymbols = 32808;                // "Drill Symbols"
inline constexpr int MoveDrillChart = 32809;              // "Move Drill Chart"
inline constexpr int MoveOrigin = 32810;                  // "Move Origin"
inline constexpr int DesignView = 32814;                  // "Design View"
inline constexpr int DensityGraph = 32815;                // "Density Graph"
inline constexpr int HighContrast = 32817;                // "High Contrast"
inline constexpr int ClearScreen = 32818;                 // "Clear Screen"
inline constexpr int Zoom = 32824;                        // "Zoom..."
inline constexpr int PlacementMatrix = 32831;             // "Placement Matrix"
inline constexpr int InsertPart = 32832;                  // "Part..."
inline constexpr int InsertFreeVia = 32833;               // "Free Via..."
inline constexpr int FreeViaMatrixTool = 32834;           // "Free Via Matrix"
inline constexpr int InsertJumper = 32836;                // "Jumper..."
inline constexpr int InsertTestPoint = 32837;             // "Test Point..."
inline constexpr int InsertText = 32838;                  // "Insert Text"
inline constexpr int InsertDimension = 32839;             // "Insert Dimension"
inline constexpr int InsertObstacleShape = 32840;         // "Obstacle Shape"
inline constexpr int InsertBoardOutline = 32841;          // "Board Outline"
inline constexpr int InsertPartKeepIn = 32842;            // "Part Keep In"
inline constexpr int InsertPartKeepOut = 32843;           // "Part Keep Out"
inline constexpr int InsertHeightKeepIn = 32844;          // "Height Keep In"
inline constexpr int InsertHeightKeepOut = 32845;         // "Height Keep Out"
inline constexpr int InsertTraceKeepIn = 32846;           // "Trace Keep In"
inline constexpr int InsertTraceKeepOut = 32847;          // "Trace Keep Out"
inline constexpr int InsertViaKeepIn = 32848;             // "Via Keep In"
inline constexpr int InsertViaKeepOut = 32849;            // "Via Keep Out"
inline constexpr int InsertFreeTrack = 32850;             // "Free Track"
inline constexpr int InsertCopperPour = 32851;            // "Copper Pour Obstacle"
inline constexpr int InsertCopper = 32852;                // "Copper Obstacle"
inline constexpr int DesignRules = 32856;                 // "Design Rules"
inline constexpr int PlaceByCriteria = 32857;             // "Place by Criteria"
inline constexpr int Autoplacement = 32858;               // "Autoplacement"
inline constexpr int Routing = 32859;                     // "Routing"
inline constexpr int PlaneConnections = 32860;            // "Plane Connections"
inline constexpr int SetupJumpers = 32861;                // "Jumpers"
inline constexpr int SetupFreeViaMatrix = 32862;          // "Free Via Matrix..."
inline constexpr int SetupTestpoints = 32863;             // "Testpoints"
inline constexpr int SetupRenumbering = 32864;            // "Setup Renumbering"
inline constexpr int SetupDimensioning = 32865;           // "Setup Dimensioning"
inline constexpr int UserOptions = 32866;                 // "User Options"
inline constexpr int RegenerateAll = 32868;               // "Regenerate All"
inline constexpr int CalculateStatistics = 32869;         // "Calculate Statistics..."
inline constexpr int CheckDesignRules = 32872;            // "Check Design Rules..."
inline constexpr int ConvertJumpersToParts = 32873;       // "Convert Jumpers To Parts"
inline constexpr int DeleteAllJumpers = 32874;            // "Delete All Jumpers"
inline constexpr int RenameParts = 32875;                 // "Rename Parts..."
inline constexpr int AssignTestPointsToNets = 32876;      // "Assign Test Points to Nets"
inline constexpr int DeleteAllTestPoints = 32877;         // "Delete All Test Points"
inline constexpr int RepourCopper = 32878;                // "Repour Copper"
inline constexpr int CleanupDesign = 32879;               // "Cleanup Design..."
inline constexpr int DeleteAllViolatingTracks = 32880;    // "Delete All Violating Tracks"
inline constexpr int DeleteViolatingTracksInArea = 32881; // "Delete Violating Tracks In Area"
inline constexpr int SwapGate = 32887;                    // "Swap Gate"
inline constexpr int SwapPin = 32888;                     // "Swap Pin"
inline constexpr int UnplaceAll = 32892;                  // "Unplace All"
inline constexpr int Autoplace = 32893;                   // "Autoplace"
inline constexpr int AutoplaceOnMatrix = 32894;           // "Autoplace On Matrix"
inline constexpr int CircularPartArray = 32895;           // "Circular Part Array"
inline constexpr int FanoutAll = 32896;                   // "Fanout All"
inline constexpr int FanoutArea = 32897;                  // "Fanout Area"
inline constexpr int FanoutPart = 32898;                  // "Fanout Part"
inline constexpr int AutorouteAll = 32900;                // "Autoroute All"
inline constexpr int AutorouteArea = 32901;               // "Autoroute Area"
inline constexpr int AutorouteParts = 32902;              // "Autoroute Parts"
inline constexpr int UnrouteAll = 32903;                  // "Unroute All"
inline constexpr int UnrouteArea = 32904;                 // "Unroute Area"
inline constexpr int UnroutePart = 32905;                 // "Unroute Part"
inline constexpr int QuickEdit = 32916;                   // "Quick Edit"
inline constexpr int AddEditDimension = 32918;            // "Add/Edit Dimension"
inline constexpr int RegenerateData = 32921;              // "Regenerate Data"
inline constexpr int Measure = 32922;                     // "Measure"
inline constexpr int PlaceBySelection = 32925;            // "Place by Selection"
inline constexpr int UnplacePartGroup = 32926;            // "Unplace Part"
inline constexpr int RouteTraces = 32927;                 // "Route Traces"
inline constexpr int EditTrace = 32928;                   // "Edit Trace"
inline constexpr int UnrouteTrace = 32929;                // "Unroute Trace"
inline constexpr int UnplacePart = 32933;                 // "Unplace Part"
inline constexpr int Panes = 32934;                       // "Panes"
inline constexpr int LayerPane = 32935;                   // "Layer Pane"
inline constexpr int DisplayNets = 32936;                 // "Display Nets"
inline constexpr int CheckForUpdates = 32943;             // "Check For Updates"
inline constexpr int Pricing = 32945;                     // "Pricing"
inline constexpr int PartConstraints = 32951;             // "Part Constraints"
inline constexpr int HeightConstraints = 32952;           // "Height Constraints"
inline constexpr int RoutesGroup = 32953;                 // "Routes"
inline constexpr int ViasGroup = 32954;                   // "Vias"
inline constexpr int TestpointsRouteGroup = 32955;        // "Testpoints"
inline constexpr int AddConnection = 32958;               // "Add Connection"
inline constexpr int MoveStackup = 32959;                 // "Move Stackup"
inline constexpr int PlaceFromQueue = 32961;              // "Place From Queue"
inline constexpr int PlaceNext = 32962;                   // "Place Next"
inline constexpr int PlacementQueue = 32963;              // "Placement Queue"
inline constexpr int AddFollow = 32964;                   // "Add Follow"
inline constexpr int AddShove = 32965;                    // "Add Shove"
inline constexpr int HeadsUp = 32966;                     // "Heads Up"
inline constexpr int SuggestVias = 32967;                 // "Suggest Vias"
inline constexpr int DontSuggestVias = 32968;             // "Don't Suggest Vias"
inline constexpr int MovePinPosition = 32972;             // "Move Pin Position"
inline constexpr int AllErrorMarkers = 32975;             // "All Error Markers"
inline constexpr int ErrorMarkersByArea = 32976;          // "Error Markers By Area"
inline constexpr int CreateReports = 32977;               // "Create Reports"
inline constexpr int DrcMode = 32984;                     // "DRC Mode"
inline constexpr int RoutingMode = 32986;                 // "Routing Mode"
inline constexpr int RouteCorners = 32987;                // "Route Corners"
inline constexpr int ActiveLayer = 32988;                 // "Active Layer"
inline constexpr int ClearSpace = 32993;                  // "Clear Space"
inline constexpr int PackParts = 32994;                   // "Pack Parts"
inline constexpr int RotatePart = 32996;                  // "Rotate Part"
inline constexpr int OppositeSide = 32997;                // "Opposite Side"
inline constexpr int AlternateFootprint = 32998;          // "Alternate Footprint"
inline constexpr int MakeCluster = 32999;                 // "Make Cluster"
inline constexpr int BreakCluster = 33000;                // "Break Cluster"
inline constexpr int LockParts = 33001;                   // "Lock"
inline constexpr int Fix = 33002;                         // "Fix"
inline constexpr int Copy = 33003;                        // "Copy"
inline constexpr int InsertLine = 33004;                  // "Line"
inline constexpr int SelectByCriteria = 33005;            // "Select by Criteria..."
inline constexpr int NewGroup = 33006;                    // "New Group"
inline constexpr int PartGroupsGroup = 33009;             // "Group"
inline constexpr int Clusters = 33010;                    // "Clusters"
inline constexpr int ViewClusters = 33011;                // "View Clusters"
inline constexpr int AutomaticPlacement = 33012;          // "Automatic Placement"
inline constexpr int Fanout = 33013;                      // "Fanout"
inline constexpr int AutomaticRouting = 33014;            // "Automatic Routing"
inline constexpr int JumpersGroup = 33015;                // "Jumpers"
inline constexpr int TestpointsGroup = 33016;             // "Testpoints"
inline constexpr int DeleteErrors = 33017;                // "Delete Errors"
inline constexpr int AddEditBoardOutline = 33019;         // "Add/Edit Board Outline"
inline constexpr int AddEditCopperPour = 33020;           // "Add/Edit Copper Pour"
inline constexpr int AddEditCopper = 33021;               // "Add/Edit Copper"
inline constexpr int AddEditDetail = 33022;               // "Add/Edit Detail"
inline constexpr int CopperVoid = 33023;                  // "Copper Void"
inline constexpr int SelectAll = 33024;                   // "Select All"
inline constexpr int UnrouteSegment = 33026;              // "Unroute Segment"
inline constexpr int Unroute = 33027;                     // "Unroute"
inline constexpr int UnrouteNet = 33028;                  // "Unroute Net"
inline constexpr int Segment = 33029;                     // "Segment"
inline constexpr int ExchangeEnds = 33030;                // "Exchange Ends"
inline constexpr int ChangeWidth = 33031;                 // "Change Width"
inline constexpr int AddVia = 33032;                      // "Add Via"
inline constexpr int AddFreeVia = 33033;                  // "Add Free Via"
inline constexpr int AddTestPoint = 33034;                // "Add Test Point"
inline constexpr int LockRoute = 33035;                   // "Lock"
inline constexpr int Unlock = 33036;                      // "Unlock"
inline constexpr int Tack = 33037;                        // "Tack"
inline constexpr int ChangeViaType = 33038;               // "Change Via Type"
inline constexpr int SnapToGrid = 33039;                  // "Snap To Grid"
inline constexpr int DiagonalCorners = 33040;             // "Diagonal Corners"
inline constexpr int OrthogonalCorners = 33041;           // "Orthogonal Corners"
inline constexpr int AnyAngleCorners = 33042;             // "Any Angle Corners"
inline constexpr int ArcCorners = 33043;                  // "Arc Corners"
inline constexpr int MoveOnOff = 33044;                   // "Move On\\Off"
inline constexpr int SelectByFootprint = 33045;           // "Select by Footprint..."
inline constexpr int AddPin = 33046;                      // "Add Pin"
inline constexpr int FootprintWizard = 33047;             // "Footprint Wizard"
inline constexpr int InsertInsertionOutline = 33049;      // "Insertion Outline"
inline constexpr int InsertPlaceOutline = 33050;          // "Add/Edit Place Outline"
inline constexpr int TextPartAttachment = 33053;          // "Part Attachment..."
inline constexpr int DensityFine = 33054;                 // "Density Fine"
inline constexpr int DensityMedium = 33055;               // "Density Medium"
inline constexpr int DensityCoarse = 33056;               // "Density Coarse"
inline constexpr int PaneAddPart = 33057;                 // "Add Part"
inline constexpr int PaneDeletePart = 33058;              // "Delete Part"
inline constexpr int PaneAddObstacle = 33064;             // "Add Obstacle"
inline constexpr int PaneDeleteObstacle = 33065;          // "Delete Obstacle"
inline constexpr int PaneAddText = 33071;                 // "Add Text"
inline constexpr int PaneDeleteText = 33072;              // "Delete Text"
inline constexpr int PaneAddLayer = 33078;                // "Add Layer"
inline constexpr int PaneDeleteNet = 33090;               // "Delete Net"
inline constexpr int PaneDeleteError = 33096;             // "Delete Error"
inline constexpr int NewObject = 33112;                   // "New"
inline constexpr int SelectNextRoute = 33113;             // "Select Next"
inline constexpr int MeasureClear = 33116;                // "Clear"
inline constexpr int MeasureSnapToGrid = 33117;           // "Snap To Grid"
inline constexpr int PlaceQueuedPart = 33118;             // "Place Queued Part"
inline constexpr int ConcealUnusedLayers = 33133;         // "Conceal unused layers"
inline constexpr int ConcealAllExceptPcbLayers = 33134;   // "Conceal all except PCB layers"
inline constexpr int QueueForPlacement = 33135;           // "Queue For Placement"
inline constexpr int Properties = 33136;                  // "Properties..."
inline constexpr int QuickPlace = 33137;                  // "Quick Place"
inline constexpr int FlipText = 33139;                    // "Flip"
inline constexpr int MirrorText = 33140;                  // "Mirror"
inline constexpr int MoveOnOffText = 33141;               // "Move On\\Off"
inline constexpr int Vertex = 33144;                      // "Vertex"
inline constexpr int MoveOnOffPin = 33147;                // "Move On\\Off"
inline constexpr int ToggleCopperPourSeed = 33149;        // "Toggle Copper Pour Seed"
inline constexpr int DimensionRelative = 33150;           // "Relative Dimensions"
inline constexpr int DimensionAbsolute = 33151;           // "Absolute Dimensions"
inline constexpr int DimensionGridless = 33152;           // "Gridless Dimensions"
inline constexpr int DimensionSnapToGrid = 33153;         // "Snap To Grid"
inline constexpr int DimensionSnapToObject = 33154;       // "Snap To Object"
inline constexpr int DimensionSnapToPad = 33155;          // "Snap To Pad"
inline constexpr int SelectNextError = 33156;             // "Select Next"
inline constexpr int MarkAsGoodDrc = 33157;               // "Mark as Good DRC"
inline constexpr int FlipShape = 33159;                   // "Flip"
inline constexpr int MirrorShape = 33160;                 // "Mirror"
inline constexpr int MoveOnOffShape = 33161;              // "Move On\\Off"
inline constexpr int ConnectPins = 33162;                 // "Connect Pins"
inline constexpr int DeleteConnection = 33163;            // "Delete Connection"
inline constexpr int DisconnectPin = 33164;               // "Disconnect Pin"
inline constexpr int PaneConvertJumpersToParts = 33165;   // "Convert Jumpers to Parts"
inline constexpr int PaneUnrouteLayer = 33166;            // "Unroute"
inline constexpr int PaneUnrouteUnlockedLayer = 33168;    // "Unroute unlocked trace"
inline constexpr int LockBlock = 33169;                   // "Lock Block"
inline constexpr int SelectNextPart = 33171;              // "Select Next"
inline constexpr int Rotate = 33172;                      // "Rotate"
inline constexpr int MirrorParts = 33173;                 // "Mirror"
inline constexpr int ImportGroup = 33174;                 // "Import"
inline constexpr int ExportGroup = 33175;                 // "Export"
inline constexpr int ViewLayersPane = 33176;              // "View Layers Pane"
inline constexpr int ViewPadstacksPane = 33177;           // "View Padstacks Pane"
inline constexpr int ViewFootprintsPane = 33178;          // "View Footprints Pane"
inline constexpr int ViewPackagesPane = 33179;            // "View Packages Pane"
inline constexpr int ViewPartsPane = 33180;               // "View Parts Pane"
inline constexpr int ViewShapesPane = 33181;              // "View Shapes Pane"
inline constexpr int ViewTextPane = 33182;                // "View Text Pane"
inline constexpr int ViewNetsPane = 33183;                // "View Nets Pane"
inline constexpr int ViewErrorsPane = 33184;              // "View Errors Pane"
inline constexpr int PaneAlternateFootprint = 33187;      // "Alternate Footprint..."
inline constexpr int TackPoint = 33188;                   // "Tack Point"
inline constexpr int PaneRemoveTackPoints = 33250;        // "Remove Tack Point(s)"
inline constexpr int PaneUnroutePartialTrace = 33251;     // "Unroute Partial Trace"
inline constexpr int PaneUnrouteCentrePartial = 33252;    // "Unroute Center Partial"
inline constexpr int PaneUnrouteNets = 33253;             // "Unroute"
inline constexpr int PaneUnrouteUnlockedTacks = 33254;    // "Unroute Unlocked Tack(s)"
inline constexpr int PaneApplyWidthByLayer = 33255;       // "Apply Width By Layer"
inline constexpr int PaneApplyMinMaxWidths = 33256;       // "Apply Min/Max widths"
inline constexpr int PaneMinimizeConnections = 33257;     // "Minimize connections"
inline constexpr int PaneLockNets = 33258;                // "Lock"
inline constexpr int PaneUnlockNets = 33259;              // "Unlock"
inline constexpr int PaneAssignViaPerNet = 33260;         // "Assign Via per net"
inline constexpr int PaneModifyNet = 33261;               // "Modify Net"
inline constexpr int PaneAddFootprint = 33263;            // "Add Footprint"
inline constexpr int ImportDxf = 33264;                   // "Import DXF"
inline constexpr int ImportIdf = 33265;                   // "Import IDF"
inline constexpr int PaneAddNet = 33267;                  // "Add Net"
inline constexpr int ExportDxf = 33268;                   // "Export DXF"
inline constexpr int ExportIdf = 33269;                   // "Export IDF"
inline constexpr int ForwardAnnotate = 33271;             // "Forward Annotate"
inline constexpr int ViewDisplayPane = 33272;             // "View Display Pane"
inline constexpr int ShowFootprintLibrariesPane = 33274;  // "Footprint Libraries"
inline constexpr int TurnDrcOnOff = 33276;                // "Turn DRC On\\Off"
inline constexpr int PaneDeleteFootprint = 33278;         // "Delete Footprint(Pin)"
inline constexpr int NewMatrixLine = 33279;               // "New Matrix Line"
inline constexpr int DeleteMatrixLine = 33280;            // "Delete Matrix Line"
inline constexpr int AddEditCopperVoid = 33281;           // "Add/Edit Copper Void"
inline constexpr int TraceKeepOut = 33282;                // "Trace Keep Out"
inline constexpr int ViaKeepOut = 33283;                  // "Via Keep Out"
inline constexpr int FreeTrace = 33284;                   // "Free Trace"
inline constexpr int PartKeepIn = 33285;                  // "Part Keep In"
inline constexpr int PartKeepOut = 33286;                 // "Part Keep Out"
inline constexpr int HeightKeepIn = 33287;                // "Height Keep In"
inline constexpr int HeightKeepOut = 33288;               // "Height Keep Out"
inline constexpr int PaneCopyPin = 33290;                 // "Copy Pin"
inline constexpr int AddArc = 33299;                      // "Add Arc"
inline constexpr int RemoveArc = 33300;                   // "Remove Arc"
inline constexpr int Blue = 33301;                        // "Blue"
inline constexpr int Silver = 33302;                      // "Silver"
inline constexpr int Black = 33303;                       // "Black"
inline constexpr int AddEditPlaceOutline = 33306;         // "Add/Edit Place Outline"
inline constexpr int AddEditInsertionOutline = 33307;     // "Add/Edit Insertion Outline"
inline constexpr int NewDesign = 33308;                   // "New"
inline constexpr int TakeLockedParts = 33309;             // "Take Locked Parts"
inline constexpr int TakeHiddenObjects = 33310;           // "Take Hidden Objects"
inline constexpr int KeepTracksWhole = 33311;             // "Keep Tracks Whole"
inline constexpr int MoveOnOffBlock = 33312;              // "Move On\\Off"
inline constexpr int FootprintLibrariesPane = 33313;      // "Footprint Libraries Pane"
inline constexpr int PaneConvertToPart = 33315;           // "Convert to Part..."
inline constexpr int DisplayOptions = 33317;              // "Display Options"
inline constexpr int DesignEditingOptions = 33318;        // "Design Editing Options"
inline constexpr int CopperPourOptions = 33319;           // "Copper Pour Options"
inline constexpr int Complete = 33320;                    // "Complete"
inline constexpr int PrintLayers = 33321;                 // "Print Layers..."
inline constexpr int Paste = 57637;                       // "Paste"
} // namespace ui

// What the dispatcher asks of the subsystems that are built on it (interactive editing,
// routing, placement, checks, pours, outputs, dialogs). Every default answers "not handled"
// or does nothing, so a command for a subsystem that is not there yet is reported, never fatal.
class EngineServices {
public:
    virtual ~EngineServices() = default;
    // The handler of a window mode. The default answers the mode protocol (menu, start, end,
    // repaint and refresh steps) for a mode with nothing to draw and passes every other
    // command to the tool stage.
    virtual int modeCommand(int mode, int command);
    // The handler of a tool other than the ones the engine core holds (no tool, the net
    // connection tool, the component and track picks); 0 = not handled.
    virtual int toolCommand(int tool, int command);
    // The router: allocating it for a batch sweep (1 done), starting a route sweep with its
    // operation code (4 or 5), starting a check sweep (kind 0 check, 1 CDE check).
    virtual int routerAlloc() { return 0; }
    // What a check sweep needs allocated (1 done); the router's memory unless the checks say
    // otherwise.
    virtual int checkSweepAlloc() { return routerAlloc(); }
    virtual void startRouteSweep(int operation) { (void)operation; }
    virtual void startCheckSweep(int kind) { (void)kind; }
    // The net name dialog: the name chosen, starting at `proposed`; false when cancelled. The
    // default asks the window the program lends (setNetNameAsker), else keeps the name proposed.
    virtual bool netNameDialog(std::string& name);
    // Clean-ups after loads and edits that belong to other subsystems.
    virtual void freeViaRemoveDuplicates() {}
    // Every pour fill dropped, after a design replaced whole (loads, merges, a new design, an undo
    // from the undo file). The default hands the clearing to the pour engine's PlaneServices and,
    // while connections through pours are on, has the pours filled again at once, so what they
    // join is known before anything is drawn, counted or checked.
    virtual void pourCacheClear();
    virtual void drillDrawingUpdate() {}
    // The stackup drawing's design name after a save under a new name.
    virtual void stackupSaveAs(const std::string& from, const std::string& to) { (void)from, (void)to; }
    // Converts the design to a metric or an inch workspace of the given kind (0, 1, 2); 0 when
    // no conversion is available.
    virtual int convertWorkspace(bool metric, int kind, bool nowMetric) { return (void)metric, (void)kind, (void)nowMetric, 0; }
    // Photoplot and pour outputs; each answers 1 done, 0 failed, NotAvailable when the
    // subsystem is not there. The aperture list is written next to `path` with the extension
    // ".APP" (the name written is left in `path`) and read into the aperture records. A refill
    // of every pour answers 1 when it stopped for lack of memory. The pour check's line for a
    // failed design goes to "pourdiff.out", the listing of the pours to "allpours.txt" and a
    // file per pour, both in `folder`.
    static constexpr int NotAvailable = -1;
    virtual int aperturesWriteList(std::string& path) { return (void)path, NotAvailable; }
    virtual int aperturesReadList(const std::string& path) { return (void)path, NotAvailable; }
    // The pour outputs' defaults hand them to the pour engine's services (pour_runs.h).
    virtual int pourRefillAll();
    virtual int pourDrcDiffReport(const std::string& design, const std::string& folder);
    virtual int pourListingWrite(const std::string& design, const std::string& folder);
    // Commands of the command table whose work belongs to the editing, placement and routing
    // subsystems: the circular array dialog (30148), batch placement (30174), the placement
    // check (30178), component renaming (30184, value = the two directions, primary in the low
    // byte), the find dialog (30202), jumpers (30238, 34468) and the track width change (34444,
    // 34446, value = the signed step). The engine does its own part around each; 0 = not handled.
    virtual int tableCommand(int command, int32_t value) { return (void)command, (void)value, 0; }
};

// The window that asks for a net's name (the program's "Modify Nets"): the name proposed in,
// the name chosen out; false when cancelled. Empty: the name proposed is taken.
using NetNameAsker = std::function<bool(std::string& name)>;
void setNetNameAsker(NetNameAsker asker);

// The services in use; the engine does not own an installed one (nullptr: the defaults).
EngineServices& services();
void setServices(EngineServices* installed);

// Engine-wide state of the dispatcher.
struct DispatchState {
    int previousTool = 0;
    int lastTrackTool = 30422;
    int lastRouteTool = 0;
    int32_t firstPickAfterTool = 0;
    int32_t routeGridDoubled = 0;
    int32_t footprintEditActive = 0;
    int32_t cursorLocked = 0;
};
DispatchState& dispatchState();

// Makes uigraph_initMenu the engine's dispatcher (engine().initMenu).
void installDispatcher();

int uigraph_initMenu(int command);
// While one lives, a cancel (30026) is the designer's own (Escape, End Command): the parts the
// component tools hold are left exactly as they were before the gesture. A cancel the tools send
// themselves (a pick elsewhere) first drops a selection that was only highlighted, keeping its
// turns and flips.
class DesignerCancel {
public:
    DesignerCancel();
    ~DesignerCancel();
    DesignerCancel(const DesignerCancel&) = delete;
    DesignerCancel& operator=(const DesignerCancel&) = delete;

private:
    bool outer_;
};
int uigraph_sendCommand(int command);
int uigraph_modeCommand(int command);
int uigraph_toolCommand(int command);
int NoToolCommand(int command);
int uigraph_setTool(int tool, int restart);
int uigraph_pickNextKind(const int tried[5], int fallback);
int initMenu();
void uigraph_enterRouteMode(int mode);
int RestoreEditingMode();
int EngineUndo();
int EngineUndoNoMode();
// 30496: shows or hides the current layer in the view, flips the hidden marks of the layer's
// colour rules (one edit level each), refreshes the router's layer table and repaints.
int LayerVisibilityToggle();

// Whether a design is open (the header's loaded flag).
bool designOpen();

} // namespace pcb
