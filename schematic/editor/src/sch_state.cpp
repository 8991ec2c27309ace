#include "capture/editor/sch_state.h"

#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

namespace capture {

schState::schState(CVschedDoc& document, schView& view, editorHost& host)
    : doc_(&document), view_(&view), host_(&host) {}

schematic* schState::currentSchematic() const {
    return doc_->getSchematic();
}

page* schState::currentPage() const {
    return view_->currentPage();
}

drawenv* schState::env() const {
    return view_->env();
}

} // namespace capture
