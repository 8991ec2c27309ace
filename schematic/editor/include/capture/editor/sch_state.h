#pragma once
// The editor state of one drawing window: the design and page it shows (through its view), the
// action mode of the mouse, the press point, the selection sets, and the host through which
// the editor reaches the user (status prompt, cursor, file chooser) without a toolkit.

#include "capture/cfg_keys.h"
#include "capture/editor/find_replace.h"
#include "capture/editor/sch_selection.h"
#include "capture/editor/wire_gesture.h"
#include "capture/print_preview_pages.h"
#include "capture/shell/edit_level.h"
#include "graphics/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

class CVschedDoc;
class drawenv;
class mgrOpen;
class page;
class schematic;
class schitem;
class schState;
class schView;

// Action modes of the mouse.
namespace actmode {
inline constexpr int idle = 1;
inline constexpr int wireStart = 2;
inline constexpr int wireDraw = 3;
inline constexpr int rewireStart = 4;
inline constexpr int rewireDraw = 5;
inline constexpr int busStart = 6;
inline constexpr int busDraw = 7;
inline constexpr int placeItems = 8;
inline constexpr int placeMarkers = 9;
inline constexpr int placePasted = 10;
inline constexpr int areaSelect = 11;
inline constexpr int dragSelection = 12;
inline constexpr int zoomIn = 13;
inline constexpr int zoomOut = 14;
inline constexpr int zoomAreaStart = 15;
inline constexpr int zoomAreaDrag = 16;
inline constexpr int panCenter = 17;
inline constexpr int crossProbe = 18;
inline constexpr int dragCancelled = 19;
inline constexpr int boxStart = 20;
inline constexpr int boxCorner = 21; // the box's other corner follows the pointer
inline constexpr int circleStart = 22;
inline constexpr int circleRadius = 23; // the circle's radius follows the pointer
inline constexpr int polylineStart = 24;
inline constexpr int polylineVertices = 25; // each click adds a vertex; the last follows the pointer
inline constexpr int arcStart = 26;
inline constexpr int arcEndPoint = 27;        // the arc's end follows the pointer
inline constexpr int arcMidPoint = 28;        // the point the arc passes through follows the pointer
inline constexpr int polylineVertexMove = 29; // a grabbed vertex follows the pointer
inline constexpr int textBoxStart = 30;
inline constexpr int textBoxCorner = 31; // the text box's other corner follows the pointer
} // namespace actmode

// Key flags of the mouse messages.
namespace keyflag {
inline constexpr int left = 0x01;
inline constexpr int right = 0x02;
inline constexpr int shift = 0x04;
inline constexpr int control = 0x08;
} // namespace keyflag

// What Push opens: the child schematic's file as the instance of the part pushed into.
struct pushTarget {
    std::string childPath;
    std::string instanceText; // the part's instance path on the page pushed from ("1;17:")
    hierPath path;            // the instance's hierarchy path ("X1.")
};

// What the editor asks of the window around it. The defaults are those of a run without a user:
// prompts are kept for whoever reads them, no file is chosen.
class editorHost {
public:
    virtual ~editorHost() = default;
    // A prompt of the window, shown (and cleared with an empty text) only while the PROMPT
    // setting is on.
    void setPrompt(const std::string& text) {
        if (cfg::PROMPT)
            showPrompt(text);
    }
    virtual void showPrompt(const std::string& text) { prompt = text; }
    virtual void setCursor(int index) { cursor = index; }
    virtual bool altDown() { return false; }
    // A file chosen for writing through the chooser (its title, filter, proposed name and
    // default extension); empty when cancelled. Without a user, the name proposed.
    virtual std::string chooseSaveFile(mgrOpen& chooser);
    // The other windows of the design should be redrawn.
    virtual void redrawViews() {}
    // Shows the pages of a print in a preview until the designer closes it: 0 when shown. A
    // run without a user shows none and keeps the page count.
    virtual int showPrintPreview(const printPreviewPages& pages) {
        previewedPages = pages.count;
        return 1;
    }
    int previewedPages = -1;
    // Names parts or nets of the design to the layout program (cross-probing) through the
    // companion link; when the layout program does not take it, the prompt says why.
    virtual void crossProbe(const std::string& designPath, const std::vector<std::string>& names);

    // Whether library changes may go ahead: 29193 while WarnUndoRedoSymlib is on.
    virtual bool confirmLibraryEdit();
    // Whether a part editor window edits the library file at the path (a symbol written into
    // it from here would be lost when that window saves). A run without windows has none.
    virtual bool libraryOpenInPartEditor(const std::string& /*path*/) { return false; }
    // Opens a part editor window on a symbol of a library. A run without one keeps the request.
    virtual void openPartEditor(const std::string& libraryPath, const std::string& symbolName) {
        lastPartEdit = libraryPath + "\n" + symbolName;
    }
    // How many windows show that page of this window's design (a page shown elsewhere too is
    // not deleted under the other window).
    virtual int windowsShowingPage(int /*pageNumber*/) { return 1; }
    // A part name chosen from the names offered (the most recent first offered as `proposed`);
    // empty when cancelled. A run without a user chooses nothing.
    virtual std::string choosePart(const std::string& /*title*/, const std::vector<std::string>& /*names*/,
                                   const std::string& /*proposed*/) {
        return {};
    }
    // A file chosen for reading; empty when cancelled. A run without a user chooses nothing.
    virtual std::string chooseOpenFile(const std::string& /*title*/, const std::string& /*filter*/) {
        return {};
    }
    // The hierarchy: the editor state of a window on the child schematic pushed into from this
    // one (null when it could not be opened); this window brought to the front; this window
    // closed once the running command is over. A run without windows keeps the request.
    virtual schState* pushInto(const pushTarget& target) {
        lastPush = target.childPath;
        return nullptr;
    }
    virtual void activateWindow() { ++activated; }
    // The editor state of a window that shows a page of this window's design (Find's matches
    // on another sheet): one that shows it already, else, with `open`, a new one turned to it,
    // standing where this window stands in the hierarchy. A run without windows has none.
    virtual schState* windowForPage(int /*pageNumber*/, bool /*open*/) { return nullptr; }
    // The window's title is built again (its level changed).
    virtual void refreshTitle() { ++titlesRefreshed; }
    virtual void closeWindow() { ++closed; }
    // A line typed into a one-line entry under the caption and prompt, at most maxLength
    // characters; false when cancelled. A run without a user cancels.
    virtual bool askLine(const std::string& /*caption*/, const std::string& /*prompt*/, std::string& /*text*/,
                         size_t /*maxLength*/) {
        return false;
    }
    // A library file to write a symbol into (it need not exist yet), the chooser opening in
    // the folder; empty when cancelled. A run without a user chooses nothing.
    virtual std::string chooseLibraryFile(const std::string& /*title*/, const std::string& /*filter*/,
                                          const std::string& /*folder*/) {
        return {};
    }
    // Shows the properties pane of the main window for the selection.
    virtual void showPropertiesPane() { ++propertiesPaneShown; }

    std::string prompt;
    int cursor = 0;
    std::string lastProbe;
    std::string lastPartEdit;
    std::string lastPush;
    int propertiesPaneShown = 0;
    int activated = 0;
    int titlesRefreshed = 0;
    int closed = 0;
};

// The window's editor state is also its place in the hierarchy's level tree: `level` is the
// level the window shows (null until it first takes part in a push).
class schState : public levelWindow {
public:
    schState(CVschedDoc& document, schView& view, editorHost& host);
    ~schState() override;
    schState(const schState&) = delete;
    schState& operator=(const schState&) = delete;

    int levelKind() const override { return 1; }
    std::unique_ptr<editorState> copyState() const override;
    editLevel* level = nullptr;
    // The hierarchy text of the window's level (every level's name and separator from the
    // root), when the window shows a schematic level.
    std::optional<std::string> levelHierarchyText() const;
    // Keeps the deepest separator of the level's path in step with the hierarchy path of the
    // schematic shown (a full stop when that path is empty); nothing without a level.
    void setPathSeparator(const hierPath& shown);
    // A second window on the design (New Window) takes a copy of the other window's level:
    // pushed from the same parent, with its path, instance and folder; nothing when the other
    // window has no level.
    void takeLevelOf(const schState& other);

    CVschedDoc& document() { return *doc_; }
    const CVschedDoc& document() const { return *doc_; }
    schView& view() { return *view_; }
    editorHost& host() { return *host_; }
    schematic* currentSchematic() const;
    page* currentPage() const;
    drawenv* env() const;

    int mode = actmode::idle;
    zpoint pressPoint{};
    int keyFlags = 0;
    schSelection selection;
    // The items the latest click of a placement put down.
    schSelection lastPlaced;
    // Where the last event found the pointer (drawing units).
    zpoint pointer{};
    int lastRepeatable = 0;
    zpoint lastPlacement{};
    // What the placing commands keep for Repeat: the part to place (looked up in the libraries
    // again each time), the text of the Text command, the name of the last marker placed.
    std::string partName;
    std::string placedText;
    std::string markerName;
    // The picture file Insert Picture placed last (Repeat places it again).
    std::string picturePath;
    // The sides of a differential marker: -1 one-sided, 1 the next click places the first side,
    // 0 the second.
    int markerSide = -1;
    // The item being placed, then the last one placed (compared and read, never owned).
    schitem* currentItem = nullptr;
    // The graphic drawn or repeated last (Repeat copies it with autoRpt on), by its id.
    uint32_t lastGraphicId = 0;
    // The next automatic label (autolabel mode), advanced after each use.
    std::string autoLabel;
    // Find's criteria (the dialog's last OK) and, for Next Instance, the item found last.
    searchSpec search;
    schitem* nextMatch = nullptr;
    // The wire, bus or rewire being drawn, and the copies a repeated Wire puts down.
    wireGesture wire;
    // While set, the window is painted without the selection's frames, the area box and the
    // gesture's lines (Capture Area copies the drawing alone).
    bool feedbackHidden = false;

    bool shiftDown() const { return (keyFlags & keyflag::shift) != 0; }
    // A selection belongs to the page it was made on: when the window shows another page, it is
    // forgotten (its items are not touched, their page may be gone) and any gesture ends. True
    // when the page changed.
    bool followPage();
    // False once the window shows another page than the selection's (before followPage).
    bool onSelectionPage() const { return currentPage() == selectionPage_; }

private:
    page* selectionPage_ = nullptr;
    CVschedDoc* doc_;
    schView* view_;
    editorHost* host_;
};

} // namespace capture
