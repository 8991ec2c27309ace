#pragma once
// The action handler of a schematic drawing window: it turns the window's input events into
// gestures on the editor state. A gesture is a small state machine: the state's mode and the
// event code pick a row of the transition table, which names the handler to run and the mode
// that follows.

#include "capture/editor/rb_group.h"
#include "capture/editor/sch_state.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace capture {

class gprim;
class textbox;
class pageTransaction;

// Event codes of the window's input.
namespace actevent {
inline constexpr int click = 0;
inline constexpr int cancel = 2;
inline constexpr int doubleClick = 3;
inline constexpr int controlClick = 4;
inline constexpr int drag = 8;
inline constexpr int shiftRightPress = 9;
inline constexpr int shiftRightDrag = 10;
inline constexpr int shiftRightRelease = 11;
inline constexpr int move = 12;
} // namespace actevent

// Handler codes of the transition table.
enum class acthandler : int {
    none = 0,
    clickSelect = 1,
    toggleSelect = 3,
    dragTo = 4,
    dropSelection = 6,
    endPlacement = 7,
    startDrag = 8,
    finishAreaSelect = 9,
    cancelAreaSelect = 10,
    stretchArea = 11,
    startWire = 12,
    commitSegment = 13,
    cancelWire = 14,
    trackSegment = 15,
    finishWire = 16,
    pickViewPoint = 21,
    cancelPick = 22,
    cancelDrag = 24,
    startRewire = 26,
    commitRewireSegment = 27,
    cancelRewire = 28,
    trackRewire = 29,
    finishRewire = 30,
    startBus = 31,
    startAreaSelect = 32,
    editSelectionProperties = 33,
    placeFloating = 34,
    restoreCursor = 45,
    startBox = 70,
    finishBox = 71,
    cancelShape = 72,
    stretchShape = 73,
    startArc = 75,
    finishArc = 76,
    setArcEnd = 77,
    cancelArc = 78,
    trackArc = 79,
    startCircle = 80,
    finishCircle = 81,
    cancelCircle = 82,
    trackCircle = 83,
    startPolyline = 85,
    addPolylineVertex = 86,
    endPolyline = 87,
    trackPolyline = 88,
    finishPolyline = 89,
    finishVertexMove = 90,
    startTextBox = 95,
    finishTextBox = 96,
    cancelTextBox = 97,
    stretchTextBox = 98,
    endTextEdit = 99,
    hoverFeedback = 150
};

struct actRow {
    int mode;
    int event;
    acthandler handler;
    int nextMode;
};

// A copy of the item's graphic, or of a block's outline; null for an item without one.
std::unique_ptr<gprim> outlineCopy(const schitem& item);

// The row of a mode and an event; null when the table has none.
const actRow* findActRow(int mode, int event);

// What a drawing window and the program ask of the editor behind the window.
class actionMgr {
public:
    virtual ~actionMgr() = default;
    // An input event at a point in drawing units, through the handler's transition table.
    virtual int doAction(int event, const zpoint& point) = 0;
    // A key press (once per repeat): Escape and the editor's mode keys.
    virtual void onKeyDown(int virtualKey) = 0;
    virtual schState* getState() = 0;
    // The window's title built again (set only when it changed).
    virtual void updateTitle() = 0;
    // Finishes an in-place text edit; nothing for an editor without one.
    virtual void endTextEdit() {}
};

// Virtual keys the handler reads.
namespace vkey {
inline constexpr int escape = 27;
inline constexpr int f4 = 0x73;
inline constexpr int f5 = 0x74;
inline constexpr int f6 = 0x75;
inline constexpr int f7 = 0x76;
inline constexpr int f8 = 0x77;
inline constexpr int f9 = 0x78;
} // namespace vkey

class schAct : public actionMgr {
public:
    schAct(CVschedDoc& document, schView& view, editorHost& host);
    ~schAct() override;

    int doAction(int event, const zpoint& point) override;
    // F4 to F9 switch the editor's modes on (with Shift off).
    void onKeyDown(int virtualKey) override;
    // The gesture feedback, drawn over the page the window has painted.
    void drawFeedback();
    schState* getState() override { return state_.get(); }
    void updateTitle() override;

    // ---- gestures (public for the commands that drive them) ----
    int clickSelect(const zpoint& point);
    int toggleSelect(const zpoint& point);
    int startMoveOrArea(const zpoint& point);
    int startAreaSelect(const zpoint& point);
    int stretchArea(const zpoint& point);
    int finishAreaSelect();
    int cancelAreaSelect();
    int dragTo(const zpoint& point);
    // Drops the dragged selection; with a target, the Align commands' move into line.
    int dropSelection(const zpoint* target);
    int cancelDrag();
    // Puts the floating items down at their offset: 0, 1 with nothing to place, 2631 when an
    // item would land off the page (nothing placed).
    int placeSelection();
    // A click of a placement: a copy goes down, the items keep floating.
    int placeFloating();
    // Ends a placement: the floating items go, the last placed ones are selected.
    int endPlacement();

    // ---- the waveform viewer's traces of markers (through ipcSched) ----
    // The marker's trace follows its new probe text (added, replaced or deleted); 0.
    int resendMarkerTrace(schitem* item);
    // A view point rebuilds its probe name; the error code (reported), or 0.
    int updateCurrentProbe(schitem* item);
    // The marker's trace is selected for deletion; 0.
    int deleteMarkerTrace(schitem* item);
    int beginTraceBatch();
    int sendTraceBatch();
    int beginDeleteBatch();
    int sendDeleteBatch();
    // After a drop: every moved item but a segment re-announces its trace in one batch.
    void followMovedMarkers();
    int pickViewPoint(const zpoint& point);
    int cancelPick();

    // ---- drawing wires and buses, rewiring (wire_gestures.cpp) ----
    // Each click commits the rubber leg as one edit of the page (in orthogonal mode the leg up
    // to the corner; the leg from the corner follows the next click). A wire that ends on a pin,
    // a wire or a bus ends there (EndJoinedWire) and the next click starts a new one; a
    // double-click ends it, Cancel keeps what was committed. A rewire replaces the picked
    // segment by a new route from its released end, applied as one edit when it ends.
    int startWire(const zpoint& point, bool bus);
    int trackSegment(const zpoint& point);
    // 0, or 1 when the wire ended by joining (the mode is then set to start the next one).
    int commitSegment(const zpoint& point);
    int finishWire(const zpoint& point);
    int cancelWire();
    // 1 when no segment lies under the point (the mode stays).
    int startRewire(const zpoint& point);
    int trackRewire(const zpoint& point);
    // 0, or 1 when the route reached the kept end and the rewire ended.
    int commitRewireSegment(const zpoint& point);
    int finishRewire(const zpoint& point);
    int cancelRewire();
    // F5 while a wire or bus is drawn: the legs follow the new orthogonal setting at once.
    void switchLegs(bool orthogonal);
    // A point off the page's sheet is refused with its message (true).
    bool refuseOffSheet(const zpoint& point);

    // ---- drawing new graphics: boxes, circles, arcs, polylines and text boxes ----
    int startShape(int mode, const zpoint& point);
    int trackShape(const zpoint& point);
    int setArcEnd(const zpoint& point);
    int addPolylineVertex(const zpoint& point);
    // Puts the shape on the page as a new graphic item, selected. `finish` is the commit of
    // the mode: box and text box corners, circle radius, arc point, polyline end.
    int finishShape(const zpoint* point);
    int cancelShape();
    const gprim* shapeInProgress() const { return shape_.get(); }
    // The grab handle of the one selected graphic under the point, if any.
    std::optional<zpoint> handleAt(const zpoint& point) const;
    // A drag that starts on a grab handle reshapes the graphic: 1 with the reshaping mode set.
    int startHandleDrag(const zpoint& point);
    // The in-place text editor of a text box: opened over the box (a click inside it, a double-click
    // on it, or a text box just drawn), its text written back as one edit when the edit ends (a click
    // elsewhere, another gesture or command), nothing changed when it is cancelled (Escape).
    // beginTextEdit answers false when the item is no text box or no editor window can open.
    bool beginTextEdit(schitem* item);
    // The editor opened by a click or a double-click on a text box, with its prompt; not on an
    // instance's copy.
    bool editTextInPlace(schitem* item);
    void endTextEdit() override;
    void cancelTextEdit();
    bool textEditOpen() const { return textEdit_ != nullptr; }
    const gprim* reshapeCopy() const { return reshape_.get(); }
    int hoverFeedback(const zpoint& point);
    void deselectAll();
    // Starts the drag group of the selection at the point.
    drag::rbGroup* beginDragGroup(const zpoint& point, const zpoint* corner);
    void freeDragGroup() { dragGroup_.reset(); }
    // When the window shows another page than the state last saw, the gestures of the old page
    // (its drag group, the graphic being reshaped) are dropped. True when the page changed.
    bool followPage();
    drag::rbGroup* dragGroup() const { return dragGroup_.get(); }

    // The hit under a point: an attribute with its owner, or an item.
    struct hit {
        schitem* item = nullptr;
        attribute* attr = nullptr;
        pinInst* pin = nullptr;
        pindef* blockPin = nullptr; // a block's pin, with the block as item
    };
    hit hitTest(const zpoint& point);

private:
    int run(acthandler handler, const zpoint& point);
    zpoint snapOffset(const zpoint& offset) const;

    std::unique_ptr<schState> state_;
    int commitShape(std::unique_ptr<gprim> graphic);
    // Names the clicked item to the layout editor, or reports why it cannot be.
    void crossProbeItem(schitem& item);
    int commitReshape(const zpoint* point);
    // Resizing a block by a corner (block_resize.cpp): the drag group's pins and the wires on
    // them follow the grabbed corner's edges; the commit gives the block its new outline and the
    // wires their new ends in one edit.
    void beginBlockResize(schitem& blockItem, const zpoint& corner);
    int trackBlockResize(const zpoint& point);
    int commitBlockResize(schitem& blockItem, gprim& outline, const zpoint* point);
    // The wire gestures' helpers (wire_gestures.cpp).
    zpoint wirePoint(const zpoint& point) const;
    void selectLastCommitted();
    // A leg that the click at q would commit along a segment of the other kind (a wire along a
    // bus) is refused with its message (true).
    bool refuseAlongOtherKind(const zpoint& q, bool endsHere);
    // A wire just drawn that carries a label and meets a bus not carrying it: 2834, kept.
    void warnTapNamingNoMember();
    // The rewire's new route applied to the page in one edit: the picked segment goes, the
    // stretch from its kept end and the route's legs come.
    void applyRewire();

    std::unique_ptr<drag::rbGroup> dragGroup_;
    std::unique_ptr<gprim> shape_;
    std::unique_ptr<textbox> textEdit_; // the edited box's copy, holding the editor window
    uint32_t textEditItem_ = 0;
    const page* textEditPage_ = nullptr; // compared only: the edit belongs to the page it began on
    std::unique_ptr<gprim> reshape_;     // the grabbed graphic's copy that follows the pointer
    schitem* reshapeItem_ = nullptr;     // the item whose graphic is reshaped (not owned)
    std::optional<zpoint> handleHit_;
    bool cursorChanged_ = false;
};

} // namespace capture
