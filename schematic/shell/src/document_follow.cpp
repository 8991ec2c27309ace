#include "capture/shell/document_follow.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

#include <string>
#include <string_view>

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
    // Every item of the configuration: an option set anywhere (a dialog, a switch, a key, the
    // status bar) may change what a window draws or what the bar and the ribbon show.
#define CFG_INT(var, ...) stamp.add(static_cast<uint64_t>(static_cast<uint32_t>(cfg::var.value)));
#define CFG_BOOL(var, ...) stamp.add(static_cast<uint64_t>(static_cast<uint32_t>(cfg::var.value)));
#define CFG_STR(var, ...) stamp.add(static_cast<uint64_t>(std::hash<std::string_view>{}(cfg::var.c_str())));
#include "capture/cfg_key_list.h"
#undef CFG_INT
#undef CFG_BOOL
#undef CFG_STR
    // The display layers' looks (shown, printed, colour, font).
    layerTable& layers = layerTable::instance();
    for (int32_t i = 0; i < layerCount; ++i)
        stamp.add(static_cast<uint64_t>(std::hash<std::string>{}(layers.getLayer(i).toText())));
}

bool documentFollower::follow() {
    if (shown_ && read_() == *shown_)
        return false;
    refreshNow();
    return true;
}

void documentFollower::refreshNow() {
    // What is shown is what stood when the refresh began: a change the refresh itself makes (a
    // pane's following that runs a command) is shown at the next look.
    shown_ = read_();
    refresh_();
}

} // namespace capture
