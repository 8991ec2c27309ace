#pragma once
// The part editor's commands on a window's state: the library flow (new, open, the save
// questions, save, save as, storing the edited symbol with its pin checks), the Part menu
// (new, get, copy, remove, save to library), the Edit menu (undo, redo, cut, copy, paste,
// delete, rotate, flip, align, pin shapes, select all), the drawing tools that start a
// gesture, and the DXF export.
//
// Results: 0 done; 1 cancelled or refused; other values are message numbers already shown.
// Every library file is written through the library layer's atomic save, so a failed write
// leaves the old file as it was and the libraries in memory stay dirty.

#include "capture/part_editor/sym_definition.h"
#include "graphics/geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class attribute;
class symHost;
class symState;
class text;

// Told after each save of a library by the part editor (the program offers to configure it).
std::function<void(symState&)>& librarySavedHook();
// Whether an open schematic names the library among its own libraries (installed by the
// program, which knows its open schematics); without it none does.
std::function<bool(const std::string& libraryPath)>& openSchematicListsLibraryHook();
// Offers the autosave copies (".slv", ".plv") of a library about to be opened: nonzero when
// the user cancelled the open. Installed by the program; without it no copy is offered.
std::function<int(const std::string& libraryPath, const std::string& packagePath)>& autosaveRecoveryHook();

// A print job of report pages: the symbols (the edited one when `currentOnly`), their sections,
// the scale (fit to the page, or a percentage) and the paper, in hundredths of an inch.
struct symPrintJob {
    bool currentOnly = true;
    std::vector<std::string> names;
    bool image = true, data = true, properties = true, pins = true;
    bool fit = false;
    int percent = 200;
    bool landscape = false;
    int32_t pageWidth = 850, pageHeight = 1100; // portrait paper
    int32_t marginLeft = 50, marginTop = 50, marginRight = 50, marginBottom = 50;
    int page = -2;        // -2: every page, else only the page of that number (from 1)
    bool preview = false; // shown in the print preview instead of printed
};

// How one report page of w by h drawing units lands on paper: the scale in percent and the
// tiles (areas of the report, column by column), one per sheet.
struct symPrintLayout {
    int percent = 100;
    std::vector<zbox> tiles;
};
symPrintLayout layoutPrintedReport(int32_t w, int32_t h, const symPrintJob& job);

class symCommands {
public:
    explicit symCommands(symHost& host);

    // ---- library (new, open, save) ----
    int newSymbolLibrary(symState& state, bool askFirst);
    // With an empty path the Open chooser asks.
    int openSymbolLibrary(symState& state, const std::string& path);
    // The library a window opens on: read when found (the name as given, else with ".slb", in
    // the current folder or on LIBPATH), else reported (2621) and started empty under that name,
    // so that its first save writes it there.
    int openOrStartSymbolLibrary(symState& state, const std::string& name);
    int askSaveSymbol(symState& state, bool noCancel);
    int askSaveLibrary(symState& state, bool noCancel);
    int saveLibraries(symState& state);
    int saveSymbolLibraryAs(symState& state, bool askAlways, const std::string& path);
    int storeEditedSymbol(symState& state);
    // The close question of a window: 1 when it may close.
    int mayClose(symState& state);

    // ---- Part menu ----
    int newSymbol(symState& state);
    // With an empty name the list of the library's symbols asks.
    int editSymbol(symState& state, const std::string& name);
    // Copies a symbol of the library under a new name as the edited symbol. A name the library
    // holds is asked about, unless the caller has asked already (`replaceConfirmed`).
    int copySymbol(symState& state, const std::string& source, const std::string& newName,
                   bool replaceConfirmed = false);
    int removeSymbol(symState& state, const std::string& name);
    // Writes the edited symbol into another library file (the edited one: Save).
    int saveToLibrary(symState& state, const std::string& path);

    // ---- Definition ----
    // The request the Definition dialog edits, filled from the edited symbol and its library.
    partDefinitionRequest definitionRequest(const symState& state) const;
    // Applies an accepted request to the edited symbol (remembered for undo): 0, or 3225 when
    // the new base cannot be read (shown; the symbol keeps no base then).
    int applyDefinition(symState& state, const partDefinitionRequest& request);

    // ---- Edit menu ----
    int undo(symState& state);
    int redo(symState& state);
    int copy(symState& state);
    int cut(symState& state);
    int paste(symState& state, const zpoint& offset);
    int deleteSelection(symState& state);
    int rotate(symState& state);
    int flip(symState& state);
    int alignHorizontal(symState& state);
    int alignVertical(symState& state);
    int setPinShape(symState& state, char shape);
    int selectAll(symState& state);
    // The items of the last Delete back into the symbol, selected: 1 when there are none.
    int undelete(symState& state);
    // The selected graphics drawn last (front) or first (back).
    int bringToFront(symState& state);
    int sendToBack(symState& state);
    // While a pin is placed, its type steps through the twelve shapes (n b c k o i p z r t s u).
    int pinType(symState& state);
    // Changes the selected pins: name, number and type letters (empty: unchanged).
    int changePin(symState& state, const std::string& name, const std::string& number, char shape);

    // ---- drawing tools: each sets the mode its gesture starts in ----
    int drawPolyline(symState& state);
    int drawArc(symState& state);
    int drawBox(symState& state);
    int drawCircle(symState& state);
    int placePin(symState& state);
    int placeText(symState& state, const std::string& text);
    int editBoundingBox(symState& state);
    int moveOrigin(symState& state);

    // ---- settings, view and program (symCommands over dialogs of their own) ----
    // Display Options: the grid, snapping, pick tolerance and text grid of the part editor.
    int displayOptions(symState& state);
    // Auto-Repeat: whether Repeat places a copy of the last item, and the copy's offset.
    int autoRepeat(symState& state);
    // The Options dialog on one of its pages (optpage); Format opens the formatting page of
    // the selected shapes or texts.
    int options(symState& state, int page);
    // Pan & Zoom over the part editor's settings.
    int panZoom(symState& state);
    int format(symState& state);
    // Redraw: the window drawn again, a rubber band left over dropped.
    int redraw(symState& state);
    int viewMessages(symState& state);
    int newSchematicWindow(symState& state);

    // ---- properties ----
    // Graphics Properties of the selected shapes, or Text Properties of the selected texts.
    int graphicsProperties(symState& state);
    // Change Text on a text of the symbol (shown only, for a derived symbol) and Change
    // Attribute on one of its attributes.
    int changeText(symState& state, text& shown);
    int changeAttribute(symState& state, attribute& shown);
    // A picture file (bitmap or metafile) follows the pointer until a click places it; with an
    // empty path the chooser asks.
    int insertPicture(symState& state, const std::string& path);
    // Repeat with auto-repeat on: a copy of the last placed graphic (or of the last pin, with
    // the next name and number) at the auto-repeat offset from it, selected. 1 when there is
    // nothing to copy.
    int repeatLastItem(symState& state, bool pin);

    // ---- simulation and hierarchy ----
    // Model: the symbol's MODEL looked up in the simulator's libraries and edited (or made).
    int model(symState& state);
    // Stimulus: the symbol's STIMULUS (asked for when empty) handed to the stimulus editor.
    int editStimulus(symState& state);
    // Push: a schematic window on the schematic of the symbol's view (one is assigned first
    // when it has none); a schematic that does not exist yet is made with a port per pin.
    int push(symState& state);
    // Pin ERC: the pins' electrical types in the Edit Pin ERC dialog (shown only, for an alias);
    // a change is one undo step. 0 when a pin changed.
    int editPinErc(symState& state);
    // Set Schematic: the symbol's views edited.
    int setSchematic(symState& state);
    // Check Schematic: the symbol's pins against the ports of its schematics.
    int checkSchematic(symState& state);

    // ---- output ----
    // The symbol's report page drawn into a DXF file (release 12), written atomically; with an
    // empty path the chooser asks.
    int exportDxf(symState& state, const std::string& path);
    // What a report page shows.
    struct reportSections {
        bool image = true;
        bool data = true;
        bool properties = true;
        bool pins = true;
    };
    // The named symbols of the library (the edited one when none is named), one report page
    // each, stacked in one DXF file.
    int exportDxfParts(symState& state, const std::string& path, const std::vector<std::string>& names,
                       const reportSections& sections);
    // The report page printed to a PDF file at its true size.
    int print(symState& state, const std::string& path);
    // The job's report pages printed to a PDF file, scaled and tiled, or shown in the print
    // preview; the number of sheets printed or shown, or a negative message number (shown).
    int printSymbols(symState& state, const symPrintJob& job, const std::string& path);

    // ---- view ----
    // The current view remembered before a zoom, for Previous.
    void pushView(symState& state);
    // The symbol's extent with its visible texts and pins, filling the share of the window
    // that viewfitpercent names.
    int zoomFit(symState& state);
    int zoomPrevious(symState& state);
    static zbox fitArea(const symState& state);
    // Scrolls the window by scroll-bar codes of both axes (scrollcode::none leaves one alone) with
    // the part editor's pan steps; the view before goes on the stack. With `stopAtEnd` (the
    // auto-pan steps) no step is taken toward the right or the bottom once the window shows the
    // end of the drawing there. True when the window moved.
    bool scroll(symState& state, int hCode, int hPosition, int vCode, int vPosition, bool stopAtEnd);
    // Where the scroll bars stand (0..100) for what the window shows.
    zpoint scrollBarPositions(const symState& state);

    // ---- autosave ----
    // The copies of the libraries with the edited symbol in them, written atomically beside the
    // library (".slv", ".plv") while it has unsaved work and this editor holds its lock: 0
    // written or nothing to write, else the message number (not shown: autosave is quiet).
    int autosave(symState& state);
    // The copies go after a save and when the editor lets the library go.
    void removeAutosave(symState& state);

    // The window title: "[*]library: symbol".
    std::string titleOf(const symState& state) const;
    void updateTitle(const symState& state);

    symHost& host() { return host_; }
    // Told the path of every library file written (Save, Save As, Save to Library), so that the
    // open designs can take the changed symbols.
    std::function<void(const std::string& libraryPath)> libraryWritten;

private:
    int askSave(symState& state, const std::string& text, bool noCancel);
    int loadLibraryFile(symState& state, const std::string& path);
    int writeLibraries(symState& state, const std::string* newPath);
    int checkPinsBeforeStore(symState& state);
    void revertSymbol(symState& state);
    void dropRenamedEntry(symState& state, const std::string& name);
    void beginEdit(symState& state);
    void endEdit(symState& state);
    symHost& host_;
};

} // namespace capture
