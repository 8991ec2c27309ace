// The ECO preview's model.
#include "capture/eco/eco_preview.h"
#include "capture/zfile.h"

namespace capture {
namespace {

// The group comes from where the kind falls in the numeric order of ecokind: up to delAttrFromNet
// is a deletion, from addComp on an addition, anything between a change. A new kind must be
// numbered inside the right range.
ecoPreviewList::group groupOf(int kind) {
    if (kind <= ecokind::delAttrFromNet)
        return ecoPreviewList::deletions;
    if (kind >= ecokind::addComp)
        return ecoPreviewList::additions;
    return ecoPreviewList::changes;
}

} // namespace

ecoPreviewList::ecoPreviewList(frsimECOReader& reader) {
    for (const auto& e : reader.ecoList()) {
        char text[132];
        const bool marker = e->kind() <= ecokind::synchronized;
        // describe() is skipped for markers, which leaves text uninitialised; the row reads it
        // only when described is true.
        const bool described = !marker && e->describe(text, sizeof text);
        // Rows hold plain pointers into the reader's list, so those objects must live as long as
        // the rows are used. A shown row starts selected.
        rows_.push_back({e.get(), described ? text : "", described, groupOf(e->kind()), described});
    }
}

const ecoPreviewList::row* ecoPreviewList::entry(group g, int index) const {
    // index counts only the shown rows of the group, since index-- runs after the other two tests
    // hold. With shown rows deletion, addition, deletion, index 1 of deletions is the third row.
    for (const auto& r : rows_)
        if (r.shown && r.g == g && index-- == 0)
            return &r;
    return nullptr;
}

ecoPreviewList::row* ecoPreviewList::entry(group g, int index) {
    return const_cast<row*>(static_cast<const ecoPreviewList*>(this)->entry(g, index));
}

std::vector<std::string> ecoPreviewList::texts(group g) const {
    std::vector<std::string> out;
    for (const auto& r : rows_)
        if (r.shown && r.g == g)
            out.push_back(r.text);
    return out;
}

int ecoPreviewList::shownCount(group g) const {
    return static_cast<int>(texts(g).size());
}

void ecoPreviewList::select(group g, int index, bool on) {
    if (row* r = entry(g, index))
        r->selected = on;
}

bool ecoPreviewList::selected(group g, int index) const {
    const row* r = entry(g, index);
    return r && r->selected;
}

void ecoPreviewList::selectAll(bool on) {
    for (auto& r : rows_)
        r.selected = r.shown && on;
}

ecoPreviewList::answer ecoPreviewList::finish(int buttonId) {
    if (buttonId == 1)
        return apply;
    if (buttonId == 505) {
        // Clearing the selection makes unselectedObjects() return every shown ECO.
        selectAll(false);
        return discardAll;
    }
    return cancelled;
}

std::vector<ecoObj*> ecoPreviewList::unselectedObjects() const {
    std::vector<ecoObj*> out;
    for (const auto& r : rows_)
        if (r.shown && !r.selected)
            out.push_back(r.eco);
    return out;
}

int ecoPreviewList::writeListing(const std::string& path) const {
    int error = 0;
    zfile file(path, "w", &error);
    if (file.getState() == 2)
        return ecoerr::cannotOpen;
    bool any = false;
    for (const auto& r : rows_) {
        // The text is described afresh into a larger buffer than the 132 characters used for the
        // rows.
        char text[2048];
        if (!r.shown || !r.eco->describe(text, sizeof text))
            continue;
        if (int w = frsimECO::writeWrapped(&file, text, 0)) {
            file.discardChanges();
            return w;
        }
        any = true;
    }
    if (file.close())
        return ecoerr::cannotOpen;
    return any ? 0 : 1;
}

} // namespace capture
