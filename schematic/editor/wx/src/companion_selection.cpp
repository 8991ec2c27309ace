// A companion program's selection in a window's editor: the layout program's cross-probe, the
// Find and Locate requests. The editor takes it only at rest: a gesture under way (a drag, a
// wire being drawn, a part in hand) keeps its selection, and the request waits for the gesture
// to end (the program's link counts the window as busy meanwhile).
#include "capture/editor/wx/editor_binding.h"

#include "capture/editor/sch_state.h"
#include "capture/schitem.h"

namespace capture {

bool editorBinding::selectItems(const std::vector<schitem*>& items, bool clearFirst, zbox* bounds) {
    if (act_->textEditOpen())
        inWindow([&] { act_->endTextEdit(); });
    schState& s = *act_->getState();
    if (s.mode != actmode::idle)
        return false;
    inWindow([&] {
        s.followPage();
        if (clearFirst)
            s.selection.clear();
        for (schitem* item : items)
            s.selection.selectItem(item, item->getCopperConst() != nullptr);
        s.selection.updateBounds();
        if (bounds)
            s.selection.getBounds(bounds);
        s.host().redrawViews();
    });
    return true;
}

std::vector<schitem*> editorBinding::selectedItems() const {
    return act_->getState()->selection.items;
}

} // namespace capture
