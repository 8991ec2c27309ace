/*
 * Ties an editor's selection and gesture mode to the page its view shows. Page and schematic are
 * asked of the view and document on each call, so only selectionPage_ can lag behind, until
 * followPage() catches up.
 */
#include "capture/editor/sch_state.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/option_dialogs/questions.h"
#include "capture/schitem.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

namespace capture {

std::string editorHost::chooseSaveFile(mgrOpen& chooser) {
    return chooser.request().initialName;
}

bool editorHost::confirmLibraryEdit() {
    return confirmLibraryEditQuestion();
}

// Keeps bare pointers to all three arguments, so they must outlive this object.
schState::schState(CVschedDoc& document, schView& view, editorHost& host)
    : doc_(&document), view_(&view), host_(&host) {
    selectionPage_ = currentPage();
}

schematic* schState::currentSchematic() const {
    return doc_->getSchematic();
}

page* schState::currentPage() const {
    return view_->currentPage();
}

// Returns true if the page changed, null included; selection and gesture are then dropped.
bool schState::followPage() {
    page* now = currentPage();
    if (now == selectionPage_)
        return false;
    selectionPage_ = now;
    // Items floating for a placement were never on a page: they go with the gesture.
    if (mode == actmode::placeItems || mode == actmode::placeMarkers || mode == actmode::placePasted)
        for (schitem* item : selection.items)
            delete item;
    selection.clearLists();
    selection.boxShown = 0;
    selection.anchor = {};
    selection.offset = {};
    lastPlaced.clearLists();
    // Must follow the deletion test above, which reads the old mode to tell floating items from
    // page items.
    mode = actmode::idle;
    return true;
}

drawenv* schState::env() const {
    return view_->env();
}

} // namespace capture
