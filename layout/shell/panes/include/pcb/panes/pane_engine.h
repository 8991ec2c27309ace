#pragma once
// What the spreadsheet panes and the properties bar ask of the engine and the working set (the
// open level of BoardDb's edit store that the engine, the bar and the panes share): starting
// afresh before a pane selects, adding a component to the selection, zooming the active view to
// the selection, finding a record's entry, recording a rename for back annotation, and the
// active view's tool.

#include <cstdint>
#include <functional>

namespace pcb {
class CPCBEditorScalableView;
}
namespace pcb::fp {
class PickList;
}

namespace pcb::panes {

// Cancels the engine's operation, closes the open edit levels (installing them when
// `keepEdits`, else discarding them), opens as many empty ones again and switches the active
// view to the selection tool that `tool` names (34346 components, 34386 texts, 34398 shapes,
// 34426 error markers, 30422 tracks, 34354 padstacks; -1 switches nothing). Null, and nothing
// done, without a main frame or an active view.
CPCBEditorScalableView* ResetEngineForPane(int keepEdits, int tool);
// Notes that a pane or the properties bar stored an edit into the working set: the next reset
// installs the open levels whatever its caller asks, so that a push from another pane never
// throws away an edit made elsewhere.
void noteEditsPending();
// Installs the open levels when a pane or the bar noted an edit in them, as a click out of a
// pane does; the design's save runs it first (setBeforeSaveHook) so that Ctrl+S writes what the
// bar shows.
void commitPendingEdits();
// The main frame's active view; null without a frame or a view.
CPCBEditorScalableView* activeView();
// Puts the component into the working set marked as picked by a pane, with the tag word; 0 when
// it had a working-set copy already (nothing changed).
int WorkingSetAddComponent(int16_t componentId, int16_t tagWord);
// Centres the active view on what the working set holds, the zoom factor kept.
void ZoomToWorkingSet(int footprintShift);
// The store position of the record's latest working-set entry (walked from the last), 0 when it
// has none.
int32_t findAltEntry(int32_t kind, int32_t id);
// The store entries a pane shows as selected: of the kind, neither created (0x01) nor created
// too (0x10).
bool shownAsSelected(uint16_t flags);
// Calls `each` with every component the working set shows as selected (its latest entry
// first): the entry's tag word (a picked pin's number) and the component's current copy.
void forSelectedComponents(const std::function<void(int32_t tag, const uint8_t* component)>& each);
// Records an object's previous name for back annotation: one key-3 attribute per object that
// keeps the first name through later renames; the design header notes that it holds renames.
void LogRename(int32_t kind, int32_t id, int32_t uid, int32_t oldName, int32_t code, int32_t extra);
// The active view's current engine tool, with its state word; 0 (and 0) without a view.
int GetActiveViewInfo(int* stateWord);
// The footprint editor: while it holds its library design (the footprint layout shows), the
// pads picked there; null when it closes. The window that owns the editor's session sets it.
void setFootprintEditor(fp::PickList* pickList);
// Whether the footprint editor holds its library design as the active database.
bool FpEditActive();
// The footprint editor's pick list; null while it is closed.
fp::PickList* FpPickList();
// Whether the footprint editor opened or closed since a pane last looked (`seen`, brought up to
// date): the footprints, layers and packages panes switch their editor mode on a refresh then.
bool footprintEditorSwitched(bool& seen);
// Validates the router's objects in route mode, inside the view's bracket (none: outside one).
void validateRouterObjects(CPCBEditorScalableView* view);

// The engine's tool numbers of the selection tools.
namespace seltool {
inline constexpr int Components = 34346, ComponentsCommand = 34488, Pins = 34348, Texts = 34386,
                     TextsCommand = 34384, Shapes = 34398, Errors = 34426, Tracks = 30422, Padstacks = 34354;
}

} // namespace pcb::panes
