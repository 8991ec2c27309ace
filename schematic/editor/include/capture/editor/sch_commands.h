#pragma once
// The command object of the schematic editor: one method per command of a schematic window,
// each taking the window's editor state. Every change runs through a page transaction (or an
// undo level of its own), so Undo covers each command and a failed one leaves the page as the
// last completed edit made it. Results: 0 done (or nothing to do), 1 refused before any change,
// another number a message already reported.

#include "capture/commands.h"
#include "capture/editor/sch_selection.h"
#include "capture/shell/document_follow.h"
#include "capture/shell/view_commands.h"

#include <string>

namespace capture {

class list2p;
struct pushTarget;
class zpath;
class schAct;
class schState;
class schitem;
class pageStore;
class page;
class part;
class symdef;

// Message numbers of the commands.
namespace editmsg {
inline constexpr int rotationOffPage = 2702;
inline constexpr int rotationOutsideOrigin = 2689;
inline constexpr int flipOffPage = 2703;
inline constexpr int flipOutsideOrigin = 2692;
inline constexpr int cannotAlignSegments = 29210;
inline constexpr int fileLocked = 745;
inline constexpr int moveOffPage = 29211;
inline constexpr int deleteNotDone = 29212;
inline constexpr int turnJoinedNets = 29213;
inline constexpr int exportComplete = 29179;
inline constexpr int exporting = 29178;
inline constexpr int exportingPage = 29180; // "Exporting page %d"
inline constexpr int exportNameNotLegal = 2662;
inline constexpr int mixedPageModes = 2661;
inline constexpr int cannotOpenFile = 805;
inline constexpr int selectGraphics = 3031;
inline constexpr int continueEditing = 29074;
inline constexpr int noSymbolSelected = 29077;
inline constexpr int notCrossProbed = 2676;
inline constexpr int whiteOutline = 61459;
} // namespace editmsg

// What the view's command rules read of a window's editor: its selection, its mode, the paste
// buffer and the last repeatable command. A selection left on a page the window no longer shows
// counts as none.
selectionFacts editorFacts(const schState& state);
// The same state as the frame's follower stamps it: the mode, the page, the selection's members,
// the box, the level, the paste buffer and the last repeatable command.
void stampEditor(followStamp& stamp, const schState& state);

// Whether the item takes the net label, by the item's own label check on the page (on a wire or
// bus the check of its net: two signals on a wire, a tap naming a signal its bus lacks, a name
// another net of the page carries); a refusal is shown and answers false.
bool acceptsNetLabel(schitem& item, pageStore* pg, const std::string& text);

// The file the selection names for Open: the first selected item's FILENAME attribute, else its
// FILE attribute (items in order), else the first selected attribute entry named FILENAME or
// FILE; empty when none names one. `any` tells whether any such attribute exists at all.
std::string attachedFileOf(const schSelection& selection, bool* any = nullptr);

// Makes sure the window's design is saved before a netlist is made (a new one through Save As,
// a changed one saved, after asking when the settings say so): 0 to go on, else 2669 or the
// save's code.
int saveDesignBeforeNetlist(schState& state);

// Whether an operation that cannot be undone may go ahead, each question with its "Don't show
// this dialog again." box: 29171 while the page has something to undo, else 29170.
bool confirmUndoLoss(const page& pg);

class schCommands {
public:
    schCommands();

    // The bracket of every command: the modified marks before, the cancel of a running gesture
    // (except for the commands that work on a drag in progress), the redraw after.
    void beforeCommand(schAct& act, int id);
    void afterCommand(schAct& act, int id, bool repeatable);
    // Runs a command by number through the bracket; false when the editor does not know it.
    bool run(schAct& act, int id);
    // The commands of the view's table that the editor runs (`run` knows a few more).
    static bool runsCommand(int id);

    int copySelection(schState& state);
    int deleteSelection(schAct& act);
    // Clones of the paste buffer float at the pointer (mode 10), or with repeat and autoRpt go
    // down next to the last placement at once, selected: 0; 1 when the buffer is empty.
    int paste(schAct& act, bool repeat = false);
    int selectAll(schState& state);
    int undo(schState& state);
    int redo(schState& state);
    int rotateSelection(schAct& act);
    int flipSelection(schAct& act);
    int alignHorizontal(schAct& act);
    int alignVertical(schAct& act);
    int save(schState& state);
    // Prints the chosen pages of the design (or the selected area) to a PDF file the host
    // chooses.
    // Print asks the sheets in the print dialog (`preselect`: the sheet selected first, -1 for
    // every sheet); Print Selected Area prints the area, or the page shown, without a dialog.
    int print(schState& state, bool selectedArea, int preselect = -1);
    // Capture Area: the selected area as the window shows it, on the clipboard as a picture.
    int copyToClipboard(schState& state);
    // Open: the attached file in the text editor (TEXTEDITCMD).
    int openAttachedFile(schState& state);
    // Writes the current page (or the selected area) to a DXF file the host chooses.
    int exportFile(schState& state);
    // The graphics commands: the selection is cleared and the next clicks draw the shape.
    int startShapeMode(schAct& act, int mode, int prompt);
    // Zoom and pan modes: the next click picks the point or the area.
    int startViewPick(schAct& act, int mode, const char* prompt);
    // Zoom In or Out at once (Page Up, Page Down): about the pointer during a gesture, else about
    // the middle of the window.
    int zoomAtOnce(schState& state, bool in);

    // ---- the properties of the selection (properties_commands.cpp) ----
    // The label of each selected wire or port: the automatic label (autolabel on, `ask`
    // false), else the label dialog. Cancel of one of several asks whether to go on.
    int editLabel(schAct& act, bool ask);
    // Opens the part editor on the symbol (null: the first selected item's symbol).
    int editPart(schState& state, symdef* symbol);
    // ---- attribute and option dialogs (option_commands.cpp) ----
    // Edit > Attributes: with several members selected, asks whether to edit them globally; each
    // edit is one undoable step. 1 when anything changed.
    int editAttributes(schState& state);
    // Edit > Attributes on several members: one name=value pair given to all that have it, or
    // each member's dialog in turn (attribute texts, block pins, then the items).
    int editAttributesGlobally(schState& state);
    int editAttributesInTurn(schState& state);
    // Display Options, Auto-Repeat, Auto-Naming, Restricted Operations: 1 when anything changed.
    int editOptions(schState& state, int id);
    // The Graphics (or Text) Properties dialog on the selected graphics, applied to all of
    // them in one edit: 1 after the dialog ran, else 0.
    int graphicsProperties(schAct& act);
    // Display Preferences over the layer table; the hidden pins' flags follow into the
    // configuration.
    int displayPreferences(schAct& act);
    // The views dialog of each selected item's symbol; one undo level for all changes.
    int setSchematic(schState& state);
    // Show/Hide Selected Voltages (layer 33) and Currents (32): the selection's values of the
    // layer all shown when all were hidden, else all hidden, in one undo step. The number of
    // items changed.
    int toggleLayerDisplay(schState& state, int layer);
    // With nothing selected the next click names a part or net to the layout program, else
    // the selected parts and nets are named at once.
    int crossProbeLayout(schAct& act);
    // What a double-click opens: the properties pane for items with attributes, Graphics
    // Properties for one page graphic.
    int showProperties(schAct& act);

    // The paste buffer, shared by every window of the program.
    static schSelection& pasteBuffer();

    // ---- find and replace (find_replace_commands.cpp) ----
    // Find: the dialog's criteria (the last ones again when repeated) select the matching items
    // of the current sheet or of all sheets, every one or the next one; each sheet with matches
    // shows them in a window of its own (editorHost::windowForPage), fitted and brought to the
    // front in turn; "%d item(s) selected" counts every sheet's.
    int findObjects(schAct& act, bool repeat);
    // Replace Part: after the dialog and the warning that undo information goes (declined: 1),
    // the instances in scope take the new part; "%d item(s) replaced" counts every sheet's.
    int replacePart(schAct& act);

    // Push: the child schematic of the first selected part's default view (the first view
    // without one), found beside its library or the design, opens in a window of its own:
    // 0; 1 when nothing selected has one or it cannot be found (blockerr::viewNotSchematic).
    int pushIntoPart(schState& state);
    // Push into a part whose view is a DSL file (DSLEXT): its procedure (PLMODEL, else MODEL,
    // else the file's name, then given to the part as PLMODEL) is checked against the symbol's
    // pins, or appended to the file from them when the file lacks it; then the file opens in the
    // text editor at the procedure. The check's or the editor's code, 0 when both went well.
    int pushIntoDslBlock(schState& state, part& p, const std::string& view);
    // The window `pushed` (on the instance of `target`) stands one level below `from` in the
    // hierarchy, as after a Push into the item of id `pushedItem` (a companion program's GoTo
    // or Find into an instance); nothing when it stands there already.
    static void placeBelow(schState& from, schState& pushed, const pushTarget& target, int pushedItem);
    // A block without a schematic yet: its set-up, and the child made when missing (Push).
    int setUpBlockChild(schState& state, part& blockItem);
    // A part whose view names a schematic not made yet (Push): made at that name with an
    // interface port for each of its pins; 2694 (2693 for a block) with the path when the
    // folder is missing. 0 when made.
    int makeMissingChild(schState& state, part& item, const zpath& child);
    // Pop: the window pushed from comes to the front (1 when it is gone, 2602 without a level).
    int popLevel(schState& state);
    // Top: the windows pushed into on the way up close (asking 29144 when there are several;
    // No closes only this one) and the top window comes to the front.
    int popToTop(schState& state);
    // Where: the design the window shows, its instance path and the levels pushed into, in
    // the "Where" dialog (`whereRecordOf` gathers them).
    int showWhere(schState& state);

    // Convert Block: each selected block becomes a part of a symbol built from it, named by
    // the user and stored in a library the user chooses (joined to the design's libraries);
    // the part keeps the block's place, attributes and connections. 1 with nothing selected.
    int blockToPart(schAct& act);
    // Symbolize: the design shown becomes a block symbol (its interface ports as pins left
    // and right, its global signals top and bottom) stored in a library the user chooses.
    int symbolize(schAct& act);

    // ---- the sheet dialogs (sheet_dialog_commands.cpp) ----
    // Forward annotation: the dialog, then the board updated through EcoEditor and opened in
    // NimbPCB, or the board wizard for a new board.
    int forwardAnnotate(schAct& act, bool newBoard);
    // Package Design: its dialog, the settings stored, the design packaged.
    int packageDesignCommand(schAct& act);
    // The layout tool commands (Create Layout Netlist, Run Layout Editor, Browse Netlist, Browse
    // Back Annotation Log) and Netlist Setting on the window's design (layout_tool_commands.cpp).
    int layoutToolCommand(schAct& act, int id);
    // Reports: the Bill of Materials Report of the design, saved where the user chooses.
    int billOfMaterials(schAct& act);
    // Select, Create, Delete and Edit Page Info, and the Pan & Zoom settings.
    int pageCommand(schAct& act, int id);

    // ---- wires and buses (wire_commands.cpp) ----
    // The next clicks draw a wire (or bus); repeated with autoRpt on, the segments of the wire
    // or bus drawn last go down again at once (autoRptX, autoRptY) further on, selected, as one
    // edit: 0.
    int drawWire(schAct& act, bool repeat, bool bus);
    // The next click picks the segment to rewire: 0.
    int rewire(schAct& act);

    // ---- placing (placing.cpp) ----
    // The part named in the state floats at the pointer (mode 8), or with repeat and autoRpt
    // goes down next to the last one at once: 0; 1 for a marker or an unknown symbol type.
    int placePart(schAct& act, bool repeat);
    // The part chooser over the libraries' names; the chosen part is placed: 0, 1 cancelled
    // or not found (3220 shown).
    int getNewPart(schAct& act);
    int placeText(schAct& act, bool repeat);
    int drawBlock(schAct& act, bool repeat);
    // A bitmap (.bmp, .dib) or metafile (.wmf, .emf) the host chooses (found along the library
    // path too) floats at the pointer as a picture graphic; another kind is refused with 3027,
    // a file that does not load places nothing. Repeat with autoRpt places the same file again.
    int insertPicture(schAct& act, bool repeat);
    // Marker placement (mode 9) of the named marker symbol; 0.
    int placeMarker(schAct& act, const std::string& markerName, bool automatic);
    int placeAdvancedMarker(schAct& act, bool automatic);
    int showSelectedMarkers(schAct& act);
    // Every marker of the schematic's pages goes, with its trace; each page's removal is one
    // edit of that page.
    int clearMarkers(schAct& act);
    // The traces of every marker on the pages of the design's top schematic, in one batch.
    int showAllMarkers(schAct& act);
    // The marker colour box: every selected marker takes the colour (its COLOR the name; "None"
    // in any case takes the colour away) in one edit, its trace announced again with it.
    // Nothing while items are placed or nothing is selected. 0.
    int setSelectedMarkerColor(schAct& act, const std::string& colourName, uint32_t colour);

private:
    // The new item selected and floating at the pointer, or put down at once when repeated with
    // autoRpt on.
    int beginPlacement(schAct& act, schitem* item, bool repeat);
    // The selection put down at the last placement point moved by (autoRptX, autoRptY), which
    // becomes the new one; what the page refuses leaves the selection and is freed. The
    // placing's result.
    int placeRepeated(schAct& act);
    // The placing commands by number (Repeat passes the flag): false for another command.
    bool runPlacing(schAct& act, int id, bool repeat);
    bool repeatLast(schAct& act);
    // Repeat of a graphic with autoRpt on: a copy of the graphic drawn or repeated last, moved by
    // (autoRptX, autoRptY), goes onto the page in one edit and is selected (refused with 2631,
    // nothing placed, when it would leave the page). 0, or the refusal.
    int repeatGraphic(schAct& act);
    int turn(schAct& act, bool flip);
    int turnDuringDrag(schAct& act, const zpoint* pivot, bool flip, const zbox& newBox);
    int align(schAct& act, bool horizontal);
    void report(schState& state, int message, const std::string& extra = {});
    // Find's matches of the sheet a window shows selected there (after its selection when not
    // `replace`), the view fitted to them and the window brought to the front.
    static void selectMatches(schState& window, const list2p& found, bool replace);

    int schematicModified_ = 0;
    int pageModified_ = 0;
};

} // namespace capture
