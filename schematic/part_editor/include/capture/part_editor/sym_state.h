#pragma once
// The state of one part editor window: the symbol library being edited with its package
// library, the symbol being drawn, the selection, the editing mode of the action handler,
// where the symbol's origin lies in the window, the next pin's name, number and shape, the
// gesture in progress, and the undo history.
//
// Coordinates: the window's drawing units; the symbol's coordinates are relative to `origin`.
// The library file is held with the suite's deny-write lock while it is edited, so that a
// second editor (another window or another program) is told it is in use.

#include "capture/cfg_keys.h"
#include "capture/part_editor/sym_selection.h"
#include "capture/part_editor/sym_undo.h"
#include "capture/scroll_steps.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class HeldFileLock;
}

namespace capture {

class gprim;
class pindef;
class pkglib;
class symdef;
class symlib;

// Modes of the action handler.
enum class symMode : int32_t {
    select = 1,
    polylineFirst = 2,
    polylineNext = 3,
    pinPlacing = 4,
    arcFirst = 6,
    arcSecond = 7,
    arcThird = 8,
    rectFirst = 9,
    rectSecond = 10,
    circleCentre = 11,
    circleRadius = 12,
    vertexMoved = 14,
    boxFirst = 15,
    boxSecond = 16,
    originFirst = 17,
    originMove = 18,
    newText = 20,
    pasted = 22,
    selectRect = 23,
    dragging = 24,
    zoomIn = 25,
    zoomOut = 26,
    zoomAreaFirst = 27,
    zoomArea = 28,
    pan = 29,
    afterCancelledDrag = 30,
};

class symState;

// The text grid of the part editor (TEXTGRIDSIZE once a part editor state exists).
inline constexpr int kPartEditorTextGrid = 2;
// Removes the autosave copies of the state's library when the state holds it.
void removeAutosaveCopies(const symState& state);

class symState {
public:
    symState();
    ~symState();
    symState(const symState&) = delete;
    symState& operator=(const symState&) = delete;

    // The window's extent in drawing units: the symbol's box beyond the origin and a margin of
    // 40, or the origin and 100 without a symbol.
    zpoint extent() const;
    // What the window scrolls over: the extent, and the part editor's pan steps (Options > Pan
    // and Zoom: symFinePanDelta a line, symCoarsePanDelta a page).
    scrollSpan scrolling() const;
    // Forgets the gesture, the selection and the history; deletes the libraries and the symbol.
    void releaseLibraries();
    // A new empty symbol (box 40 by 20) in place of the edited one; the editor reset.
    void startEmptySymbol();
    // Takes the symbol as the edited one; the editor reset.
    void setSymbol(std::unique_ptr<symdef> symbol);
    void resetEditor();

    bool hasSymbol() const { return symbol != nullptr; }
    // The edited symbol's name, empty while it has none.
    std::string symbolName() const;
    bool editable() const; // a symbol is loaded and it is not derived
    bool symbolModified() const;
    bool libraryDirty() const;
    std::string libraryPath() const;

    // Undo: remember the symbol before an edit; undo and redo put it back.
    void remember();
    bool undo();
    bool redo();
    // Counts the edits (each remembered first), undos and redos: what shows the symbol compares
    // the count it drew with.
    uint64_t changes = 0;

    // Drawing units between the window's origin and the symbol's.
    zpoint toSymbol(const zpoint& window) const { return {window.x - origin.x, window.y - origin.y}; }

    std::unique_ptr<symlib> library;
    std::unique_ptr<pkglib> packages;
    std::unique_ptr<symdef> symbol;
    std::unique_ptr<platform::HeldFileLock> lock;
    symSelection selection;
    symClipboard deleted; // copies of what the last Delete removed, for Undelete
    symUndo history;
    symMode mode = symMode::select;
    zpoint origin{20, 20};
    std::string nextPinName = "pin0";
    std::string nextPinNumber;
    char pinShape = 'n';
    int32_t lastCommand = 0;
    bool configureAsked = false;
    // The edited symbol has no name yet (a new one): the first store asks for it.
    bool unnamed = true;
    // The library name the edited symbol had before the Definition dialog renamed it: the
    // store replaces that entry (empty: not renamed).
    std::string renamedFrom;
    // The window's zoom: the configured one (symZoomfactor) at first, then the one of the last
    // zoom.
    int32_t zoom = static_cast<int32_t>(cfg::symZoomfactor.value);
    // The views before each zoom, latest last (Previous).
    std::vector<zbox> views;

    // The gesture in progress (symbol coordinates): its object and the points it uses.
    std::unique_ptr<gprim> gesture;
    std::unique_ptr<pindef> floatingPin;
    gprim* reshaped = nullptr; // the graphic a handle drag reshapes
    int32_t reshapeHandle = 0;
    zpoint pressPoint{};
    zpoint dragPoint{};
    bool dragMovesOrigin = false;
    zbox rubber{};
    bool rubberShown = false;
    gprim* lastGraphic = nullptr;
    pindef* lastPin = nullptr;
};

} // namespace capture
