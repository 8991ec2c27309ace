/*
 * Keeps a table from cursor id to cursor handle, made from icons through a CursorMaker, and
 * destroys the handles it owns. loadCursors stores the maker that adding and clearing rely on, so
 * the maker must outlive the loaded table.
 */
#include "pcb/shell/cursors.h"

namespace pcb {

CCursorsManager::~CCursorsManager() {
    clear();
}

void CCursorsManager::loadCursors(CursorMaker& maker) {
    maker_ = &maker;
    const std::pair<int, unsigned> made[] = {{894, 503}, {895, 828}, {896, 854},
                                             {897, 832}, {898, 831}, {899, 496}};
    for (const auto& [icon, id] : made)
        addIconCursor(icon, id);
    // An alias copies a handle already in the table, so 496 has to be added by the loop above
    // first.
    alias(494, 496);
    addIconCursor(900, 850);
    addIconCursor(901, 834);
    alias(835, 834);
    addIconCursor(902, 830);
    addIconCursor(903, 492);
    addIconCursor(905, 833);
    addIconCursor(906, 499);
    addIconCursor(1183, 836);
    for (const unsigned id : {837u, 838u, 847u, 501u, 840u, 841u, 842u, 843u, 844u, 845u})
        alias(id, 836);
}

void CCursorsManager::addIconCursor(int iconId, unsigned cursorId) {
    if (!maker_)
        return;
    if (const int cursor = maker_->makeFromIcon(iconId, 10, 10)) {
        Entry& e = table_[cursorId];
        // Loading again replaces an owned handle, which is destroyed here; a shared one belongs to
        // another entry.
        if (e.cursor && !e.shared)
            maker_->destroy(e.cursor);
        e = {cursor, false};
    }
}

void CCursorsManager::alias(unsigned newId, unsigned existingId) {
    // Marked shared so that clear() destroys the handle once, through its owner.
    if (const int cursor = getCursor(existingId))
        table_[newId] = {cursor, true};
}

int CCursorsManager::getCursor(unsigned cursorId) const {
    auto it = table_.find(cursorId);
    if (it == table_.end())
        it = table_.find(DefaultCursor);
    return it == table_.end() ? 0 : it->second.cursor;
}

void CCursorsManager::clear() {
    for (const auto& [id, e] : table_)
        if (!e.shared && e.cursor && maker_)
            maker_->destroy(e.cursor);
    table_.clear();
}

} // namespace pcb
