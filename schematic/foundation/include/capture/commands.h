#pragma once
// The command numbers of NimbCapture: every command a schematic window, the main frame, its
// ribbon, status bar and panes' toggles send (cmd), and the part editor window's own (symcmd).
// Menus, keys, ribbon rows and command switches use these names; a number stands only here.
// Both sets share the toolkit's standard numbers (Save, Copy, Undo, ...): the part editor names
// them through cmd. The two windows give a few numbers of the 33139-33142 range meanings of
// their own (the schematic window's status-bar boxes, the part editor's package commands).

namespace capture {

namespace cmd {
// File.
inline constexpr int fileNew = 4097;
inline constexpr int fileOpen = 4098;
inline constexpr int fileClose = 57602;
inline constexpr int save = 57603;
inline constexpr int saveAs = 57604;
inline constexpr int pageSetup = 57605; // the printing margins and orientation
inline constexpr int printSetup = 57606;
inline constexpr int print = 57607;
inline constexpr int printPage = 33094; // the ribbon's Print: the dialog, the current page chosen
inline constexpr int printSelectedArea = 33009;
inline constexpr int importDesign = 4114; // File > Import: the converter of the older format
inline constexpr int exportFile = 33015;  // File > Export: the page as DXF
inline constexpr int editLibrary = 4104;  // the part editor opened empty
inline constexpr int symbolize = 4106;
inline constexpr int reports = 4113;
inline constexpr int viewMessages = 4107; // F10: does nothing in a schematic window
inline constexpr int appExit = 57665;
inline constexpr int help = 57670;            // F1, the ribbon's Help: the help document
inline constexpr int checkForUpdates = 33093; // the updater of the vendor settings
inline constexpr int partSamples = 33200;     // Generate Part Samples: a new design of a library's parts

// Edit.
inline constexpr int undo = 57643;
inline constexpr int redo = 57644;
inline constexpr int cut = 57635;
inline constexpr int copy = 57634;
inline constexpr int paste = 57637;
inline constexpr int copyToClipboard = 4357; // Capture Area: the selected area as a picture
inline constexpr int del = 4358;
inline constexpr int selectAll = 57642;
inline constexpr int attributes = 32972; // Edit > Attributes: the first selected item's attributes
inline constexpr int label = 4360;
inline constexpr int labelAsk = 5652;        // the prompt "Set the label for selected item(s)"
inline constexpr int editModel = 4361;       // Edit > Model: the selected parts' models
inline constexpr int assignStimulus = 4372;  // Edit > Stimulus: the selected items' stimuli
inline constexpr int editSymbol = 4362;      // Edit > Symbol: the part editor on the selected part
inline constexpr int editPart = 33193;       // Edit Part: the part editor on the part in hand
inline constexpr int ribbonEditPart = 33008; // the ribbon's Edit Part: the selected symbol
inline constexpr int graphicsProperties = 4373;
inline constexpr int setSchematic = 4370; // Edit > Views: the schematic a block or part stands for
inline constexpr int blockToPart = 4369;  // Convert Block
inline constexpr int rotate = 4363;
inline constexpr int flip = 4364;
inline constexpr int alignHorizontal = 4365;
inline constexpr int alignVertical = 4366;
inline constexpr int replacePart = 57641;
inline constexpr int find = 57636;
inline constexpr int openAttachedFile = 33194; // Shift+O: the file a FILE or FILENAME attribute names
// The context menus' Properties (the selection's properties, as a double-click shows them); the
// frame's View > Panes > Properties shows or hides the Properties pane.
inline constexpr int properties = 33150;
// A block's context menu: the part editor's Check Schematic.
inline constexpr int checkSchematic = 32917;

// Draw.
inline constexpr int repeat = 4609;
inline constexpr int placePart = 4610;
inline constexpr int placeText = 4611;
inline constexpr int drawWire = 4612;
inline constexpr int drawBus = 4613;
inline constexpr int getNewPart = 4614;
inline constexpr int rewire = 4615;
inline constexpr int drawBlock = 4616;
inline constexpr int drawCircle = 4617;
inline constexpr int drawBox = 4618;
inline constexpr int drawPolyline = 4619;
inline constexpr int drawArc = 33054;
inline constexpr int drawTextBox = 33055;
inline constexpr int insertPicture = 33063;
inline constexpr int recentParts = 33089; // the recently placed parts offered to place again
inline constexpr int cancel = 32768;      // Escape: the running gesture ends

// Navigate.
inline constexpr int previousPage = 4865;
inline constexpr int nextPage = 4866;
inline constexpr int selectPage = 4867;
inline constexpr int createPage = 4868;
inline constexpr int deletePage = 4869;
inline constexpr int copyPage = 4870;
inline constexpr int editPageInfo = 4871;
inline constexpr int push = 4872;
inline constexpr int pop = 4873;
inline constexpr int top = 4874;
inline constexpr int where = 4875;
inline constexpr int editInstance = 4876;      // the pushed schematic as this instance only
inline constexpr int editDefinition = 4877;    // the pushed schematic's own file
inline constexpr int editLabelTemplate = 4878; // Ctrl+Shift+L: Options > Auto-Naming of the active window

// View and zoom.
inline constexpr int zoomFit = 5121;
inline constexpr int zoomIn = 5122;         // View > Zoom > In: the point picked by the next click
inline constexpr int zoomOut = 5123;        // View > Zoom > Out
inline constexpr int zoomInAtOnce = 33010;  // Page Up, the ribbon's Zoom In: at once
inline constexpr int zoomOutAtOnce = 33011; // Page Down, the ribbon's Zoom Out: at once
inline constexpr int zoomArea = 5124;
inline constexpr int zoomPrevious = 5125;
inline constexpr int zoomEntirePage = 5126;
inline constexpr int redraw = 5128;
inline constexpr int panNewCenter = 5129;
inline constexpr int displayGrid = 33091;    // Shift+G: the grid shown or hidden
inline constexpr int showTitleBlock = 33095; // T: the title block's layer shown or hidden
inline constexpr int showBorder = 33096;     // Shift+B: the page border's layer shown or hidden
inline constexpr int unusedCtrlF12 = 33073;  // Ctrl+F12: no effect
inline constexpr int update = 57610;         // the tooltip "Update": no effect

// Options.
inline constexpr int displayOptions = 5377; // the Options dialog on its grid page
inline constexpr int userOptions = 33204;   // the same page, as the ribbon names it
inline constexpr int wireOptions = 33148;   // the Options dialog on its wires page
inline constexpr int panZoom = 5388;        // Pan & Zoom: the zoom step, fit, auto-pan and pan steps
inline constexpr int sheetOptions = 33116;  // the Options dialog on its drawing page
inline constexpr int pageSize = 5378;       // Change Size: the sheet page of Options
inline constexpr int autoRepeat = 5380;     // Options > Auto-Repeat: its settings
inline constexpr int autoNaming = 5381;     // Options > Auto-Naming: its settings
inline constexpr int textDisplay = 5383;    // the display and print of texts: Display Preferences
inline constexpr int editorConfiguration = 5384;
inline constexpr int translators = 5387;
inline constexpr int restrictedOperations = 5389;
inline constexpr int displayPreferences = 33060;
inline constexpr int netlistSetting = 33077;
inline constexpr int toggleSnapToGrid = 33197;  // G
inline constexpr int toggleWireStretch = 33198; // S
inline constexpr int orthogonal = 33153;        // O: wires drawn at right angles
inline constexpr int anyAngle = 33154;          // A: wires drawn at any angle
// The frame's switches: each toggles its setting.
inline constexpr int toggleAutoRepeat = 33199;     // Ctrl+Space
inline constexpr int toggleAutoRefDes = 33195;     // Ctrl+D
inline constexpr int toggleAutoWireLabels = 33196; // Shift+D
// The page sizes of Change Size; Custom Size opens the sheet page of Options.
inline constexpr int pageSizeA = 33125, pageSizeB = 33126, pageSizeC = 33127, pageSizeD = 33128,
                     pageSizeE = 33129, pageSizeA4 = 33130, pageSizeA3 = 33131, pageSizeA2 = 33132,
                     pageSizeA1 = 33133, pageSizeA0 = 33134, pageSizeCustom = 33135;

// The status bar's boxes: the sheet shown, snap, stretch and wire angle as chosen there.
inline constexpr int sheetCombo = 33136;
inline constexpr int dropSheetCombo = 33205; // Shift+Enter: the sheet box dropped down
inline constexpr int snapCombo = 33138;
inline constexpr int stretchCombo = 33139;
inline constexpr int angleCombo = 33140;

// Analysis and simulation.
inline constexpr int electricalRuleCheck = 5633; // the design checked, findings in the Messages pane
inline constexpr int createNetlist = 5634;       // the simulator's netlist of the active schematic
inline constexpr int analysisSetup = 5636;       // Analysis > Setup: the set-up hub over the design's set-ups
inline constexpr int libraryAndIncludeFiles = 5637;
inline constexpr int simulate = 5638;
inline constexpr int viewerSetup = 5640;    // Analysis > Ulvic Setup
inline constexpr int runViewer = 5641;      // Run Ulvic: the schematic's simulation data in the viewer
inline constexpr int examineNetlist = 5643; // the root's ".net" in the text editor
inline constexpr int examineOutput = 5644;  // the simulator's output (".out")
inline constexpr int editStimuli = 33017;   // the root's stimulus library in the stimulus editor
inline constexpr int digitalSetup = 33210;  // Analysis > Digital Setup: the digital simulation options
inline constexpr int biasEnable = 33072;    // Bias Point > Enable: the results shown from the ".1op" file
inline constexpr int biasSelectedVoltages = 33043;
inline constexpr int biasSelectedCurrents = 33044;
inline constexpr int biasVoltageDisplay = 33045; // Bias Point > Enable Voltage Display: the layer shown
inline constexpr int biasCurrentDisplay = 33046; // Bias Point > Enable Current Display: the layer shown
inline constexpr int biasDisplayOptions = 33047; // Bias Point > Display Options: digits and warning
inline constexpr int markVoltage = 32861;
inline constexpr int markDifferential = 32862;
inline constexpr int markCurrent = 32863;
inline constexpr int markAdvanced = 32864;
inline constexpr int clearMarkers = 32865;
inline constexpr int showAllMarkers = 32866;
inline constexpr int showSelectedMarkers = 32867;
inline constexpr int markerColor = 33213; // Markers > Marker Color: the selected markers' colour

// Tools.
inline constexpr int packageDesign = 32849;
inline constexpr int createLayoutNetlist = 32850;
inline constexpr int runLayoutEditor = 32851;
inline constexpr int backAnnotate = 32852;
inline constexpr int configureLayoutEditor = 32853; // Configure Tools: the layout format and editor
inline constexpr int browseNetlist = 32854;
inline constexpr int viewPackageDefinition = 32855; // the selected parts' packages, read-only
inline constexpr int createSubcircuit = 32856;      // the schematic as one ".SUBCKT" in its ".sub" file
inline constexpr int runKestrin = 32857;            // the signal-integrity extraction dialog
inline constexpr int runZelvo = 32858;              // the PLD synthesis program on the design
inline constexpr int runTravene = 32859;            // the optimizer on the design's parameter file
inline constexpr int useOptimizedParams = 32860;    // the netlists' parameters: optimized or initial
inline constexpr int browseBackAnnotationLog = 33018;
inline constexpr int crossProbe = 33022;
inline constexpr int createAllXnf = 33020;
inline constexpr int fpgaSettings = 33049;
inline constexpr int findXilinxNet = 33211;     // a net of the FPGA sub-design shown selected
inline constexpr int createLvsNetlist = 33078;  // the root's LVS netlist in the simulator's format
inline constexpr int forwardAnnotation = 33181; // the ribbon's drop-down of the two commands below
inline constexpr int startNewBoard = 33182;
inline constexpr int updateExistingBoard = 33183;
inline constexpr int packageWizard = 33451;
inline constexpr int partWizard = 33452;
inline constexpr int repairLibraryIndex = 33202;
inline constexpr int repairLibraryFolder = 33203;

// Windows and panes.
inline constexpr int newWindow = 57648;  // a new window on the same schematic
inline constexpr int arrangeAll = 33201; // the Arrange Windows dialog
inline constexpr int cascade = 57650;
inline constexpr int tileHorizontally = 57651;
inline constexpr int tileVertically = 57652;
inline constexpr int nextPane = 57680; // F6, Shift+F6: the focus round the panes
inline constexpr int previousPane = 57681;
inline constexpr int displayPane = 33092; // View > Panes: each pane shown or hidden
inline constexpr int messagesPane = 33151;
inline constexpr int navigationPane = 33168;
inline constexpr int partsPane = 33169;
inline constexpr int messageLogPane = 33215; // the Message Log's entry of the Panes menu (no menu of its own)
inline constexpr int resetPanes = 33214;     // View > Panes > Reset Panes: the default layout again

// The ribbon's own: the File button, the looks, the part editor category's Close Editor.
inline constexpr int fileButton = 33079;
inline constexpr int lookBlue = 33184, lookSilver = 33185, lookBlack = 33186;
inline constexpr int closePartEditor = 32877;
// The ribbon's drop-down buttons; the frame takes and ignores them (their menus carry the commands).
inline constexpr int findMenu = 33081, alignMenu = 33090, switchWindowsMenu = 33110, shapeMenu = 33111,
                     arrangeMenu = 33114, panesMenu = 33149;
// The drop-downs that gather the commands the menus held beside the categories' own panels.
inline constexpr int moreEditing = 33216, moreSheet = 33217, moreOptions = 33218, moreLayout = 33219,
                     moreLibrary = 33220, moreFpga = 33221;
// The Design category's boxes of the three switches: On, Off or Configure...
inline constexpr int autoRepeatBox = 33098, autoRefDesBox = 33099, autoWireLabelsBox = 33100;
} // namespace cmd

// The part editor window's commands.
namespace symcmd {
inline constexpr int newLibrary = cmd::fileNew;
inline constexpr int openLibrary = cmd::fileOpen;
inline constexpr int close = cmd::fileClose;
inline constexpr int save = cmd::save;
inline constexpr int saveAs = cmd::saveAs;
inline constexpr int exportDxf = 33051;
inline constexpr int print = cmd::print;
inline constexpr int undo = cmd::undo;
inline constexpr int redo = cmd::redo;
inline constexpr int cut = cmd::cut;
inline constexpr int copy = cmd::copy;
inline constexpr int paste = cmd::paste;
inline constexpr int remove = cmd::del;
inline constexpr int rotate = cmd::rotate;
inline constexpr int flip = cmd::flip;
inline constexpr int alignHorizontal = cmd::alignHorizontal;
inline constexpr int alignVertical = cmd::alignVertical;
inline constexpr int selectAll = cmd::selectAll;
inline constexpr int undelete = 32887;
inline constexpr int bringToFront = 33070;
inline constexpr int sendToBack = 33069;
inline constexpr int pinType = 32898;
inline constexpr int change = 32897;
inline constexpr int arc = cmd::drawArc;
inline constexpr int box = cmd::drawBox;
inline constexpr int circle = cmd::drawCircle;
inline constexpr int polyline = cmd::drawPolyline;
inline constexpr int pin = 32912;
inline constexpr int text = cmd::placeText;
inline constexpr int boundingBox = 32914;
inline constexpr int origin = 32915;
inline constexpr int repeat = cmd::repeat;
inline constexpr int cancel = cmd::cancel;
inline constexpr int newPart = 32920;
inline constexpr int copyPart = 32921;
inline constexpr int getPart = 32922;
inline constexpr int removePart = 32923;
inline constexpr int saveToLibrary = 32924;
inline constexpr int definition = 32926;
inline constexpr int pinTable = 32927; // the ribbon's Pin Table
inline constexpr int getSymbolGraphics = 32928;
inline constexpr int exportParts = 32929;
inline constexpr int importPart = 32930;
inline constexpr int newPackage = 32931; // also the ribbon's Package Definition
inline constexpr int copyPackage = 32932;
inline constexpr int getPackage = 32933;
inline constexpr int removePackage = 32934;
inline constexpr int exportPackages = 32937;
inline constexpr int importPackage = 32938;
inline constexpr int zoomIn = cmd::zoomIn;
inline constexpr int zoomOut = cmd::zoomOut;
inline constexpr int zoomArea = cmd::zoomArea;
inline constexpr int zoomAll = cmd::zoomEntirePage;
inline constexpr int zoomFit = cmd::zoomFit;
inline constexpr int zoomPrevious = cmd::zoomPrevious;
inline constexpr int attributes = 32925;
inline constexpr int partWizard = 33035; // the ribbon's "Part Wizard"
inline constexpr int pan = cmd::panNewCenter;
inline constexpr int packageDefinition = 33142;
inline constexpr int editPackage = 33141;
inline constexpr int configurePackageTypes = 33140;
inline constexpr int pinList = 33139;
inline constexpr int pinErc = 32935;
// The twelve pin shapes of the Pin Type menu, in its order.
inline constexpr int pinNormal = 33155, pinBubble = 33156, pinClock = 33157, pinBubbleClock = 33158,
                     pinAnsiOut = 33159, pinAnsiIn = 33160, pinAnsiInvertedClock = 33161,
                     pinZeroLength = 33162, pinNormalLong = 33163, pinBubbleLong = 33164,
                     pinClockLong = 33165, pinBubbleClockLong = 33166;
inline constexpr int pinShapeFirst = pinNormal;
inline constexpr int pinShapeLast = pinBubbleClockLong;
inline constexpr int model = 32899;
inline constexpr int stimulus = 32900;
inline constexpr int push = 32901;
inline constexpr int setSchematic = 32902;
inline constexpr int checkSchematic = cmd::checkSchematic;
inline constexpr int graphicsProperties = 33048;
inline constexpr int viewMessages = 32919;
inline constexpr int displayOptions = 32947;
inline constexpr int autoRepeat = 32948;
inline constexpr int insertPicture = cmd::insertPicture;
inline constexpr int redraw = 32945;
inline constexpr int format = 33167;
inline constexpr int optionsGrid = cmd::displayOptions;
inline constexpr int optionsGridRibbon = cmd::userOptions; // the same page, as the ribbon names it
inline constexpr int optionsWires = cmd::wireOptions;
inline constexpr int optionsPanZoom = cmd::panZoom;
inline constexpr int newSchematicWindow = 32951;
} // namespace symcmd

} // namespace capture
