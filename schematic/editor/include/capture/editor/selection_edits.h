#pragma once
// Edits applied to the selection of an editor state, each in one page transaction: a failed
// edit rolls its level back and the page stays as the last completed edit left it.

#include "capture/editor/rb_group.h"
#include "capture/page_store.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <vector>

namespace capture {

class page;
class schematic;
class schitem;
class schSelection;
class schState;

// An edit of the selected items as one undo step of the page: made before the edit, it keeps
// the page's state and opens the step; `end` closes it.
class selectionEdit {
public:
    explicit selectionEdit(page& pg);
    selectionEdit(const selectionEdit&) = delete;
    selectionEdit& operator=(const selectionEdit&) = delete;

    // With nothing changed the step rolls back and the page's state is as it was (its undo
    // history untouched). Otherwise the page (and `sch`, when given) is marked modified, the
    // step is committed, the selection is bound to the items' new versions and the versions
    // they replaced are purged. Answers `changed`.
    bool end(bool changed, schSelection& sel, schematic* sch = nullptr);

private:
    page& pg_;
    pageStateRecord before_;
    pageTransaction tx_;
};

struct editResult {
    bool moved = false;  // something changed and was committed
    bool failed = false; // refused or rolled back
    int joins = 0;       // points where a wire that followed a turned pin now meets another net
};

// Which coordinate of a target the items are lined up on.
enum class alignAxis { none, x, y };

// The drop of a drag: the selected items move by the offset; with the rubber band on, the
// group's changed segments follow. With a target, each item moves by its own offset along the
// axis, onto the target's coordinate in that axis (the Align commands). The selected attribute
// texts move by the text offset: the drag's offset snapped to the text grid, not the item grid.
editResult moveSelectionOnPage(schState& state, drag::rbGroup* group, const zpoint& offset, const zpoint* target,
                               alignAxis axis = alignAxis::none, const zpoint& textOffset = {});

// Rotate (quarter turn) or flip the selection on the page about the pivot (each item about its
// own position without one). With the rubber band on, the wires hanging on a turned part follow
// its pins: each moved pin is dragged from its old place to its new one by a drag group of its
// own (the selected items left out), so the wire ends follow it with the bends of a drag and the
// far ends stay on what they join.
editResult turnSelectionOnPage(schState& state, const zpoint* pivot, bool flip);

// The attributes on a display layer that the selection stands for: the members' holders
// (`schitem::layerAttributeHolders`: a segment answers for its wire) and the attribute texts
// picked alone. The count, and in `state` whether they are shown: -1 none, 0 all hidden, 1 all
// shown, 2 mixed.
int countLayerAttributes(const schSelection& selection, int layer, int& state);

// Shows or hides those attributes (Show/Hide Selected Voltages and Currents on layers 33 and
// 32) as one undo step; hiding also hides a text of the layer picked alone. The number of items
// changed; 0 leaves the page and its undo history untouched.
int setLayerVisibility(schState& state, int layer, bool visible);

// Re-binds the selection to the items of the page by their ids (items no longer on the page
// leave it).
void resyncSelection(schSelection& selection, page& pg, const std::vector<uint32_t>& ids);

// The largest coordinate an item may take: the file's coordinate fields hold it.
inline constexpr int32_t kMaxCoordinate = 32767;

// True when the item's bounds moved by the offset stay within 0..kMaxCoordinate.
bool fitsAfterMove(const schitem& item, const zpoint& offset);

} // namespace capture
