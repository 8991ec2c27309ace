#include "capture/shell/document_follow.h"

#include "capture/cfg_keys.h"
#include "capture/schematic.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

namespace capture {

void stampDocument(followStamp& stamp, const CVschedDoc& document) {
    const schematic* design = document.getSchematic();
    stamp.add(design).add(design ? design->changes : 0).add(document.isModified() ? 1 : 0);
}

void stampView(followStamp& stamp, const schView& view) {
    const viewEntry shown = view.shownView();
    const zpoint bars = view.scrollBarPositions();
    stamp.add(view.currentPage())
        .add(static_cast<uint64_t>(view.currentPageNumber()))
        .add(static_cast<uint64_t>(shown.zoom))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(shown.origin.x)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(shown.origin.y)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(bars.x)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(bars.y)));
}

void stampSettings(followStamp& stamp) {
    stamp.add(static_cast<uint64_t>(cfg::stayOnGrid.value))
        .add(static_cast<uint64_t>(cfg::rubberband.value))
        .add(static_cast<uint64_t>(cfg::orthogonal.value))
        .add(static_cast<uint64_t>(cfg::GRIDSIZE.value));
    for (int command : switchCommands)
        if (const cfgbool* item = frameSwitchOf(command))
            stamp.add(static_cast<uint64_t>(item->value));
}

bool documentFollower::follow() {
    if (shown_ && read_() == *shown_)
        return false;
    refreshNow();
    return true;
}

void documentFollower::refreshNow() {
    refresh_();
    // What shows is what stands once the refresh is over: a pane's following may itself change
    // what it shows (the mode of a part editor that closed), and the next look sees no move.
    shown_ = read_();
}

} // namespace capture
