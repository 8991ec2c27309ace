/*
 * Keeps one recent-parts list, built on first use and destroyed by saving even if the save fails,
 * so a reference from recentParts must not be held across saveRecentParts.
 */
#include "capture/shell/recent_parts.h"

#include "capture/mrp_list.h"

#include <memory>

namespace capture {

namespace {

std::unique_ptr<mrpList>& theList() {
    static std::unique_ptr<mrpList> list;
    return list;
}

} // namespace

mrpList& recentParts() {
    std::unique_ptr<mrpList>& list = theList();
    if (!list)
        list = std::make_unique<mrpList>();
    return *list;
}

int saveRecentParts() {
    std::unique_ptr<mrpList>& list = theList();
    if (!list)
        return 0;
    const int failed = list->save();
    list.reset();
    return failed;
}

} // namespace capture
