#include "capture/page_item_list.h"

#include "capture/page.h"
#include "capture/schitem.h"

namespace capture {

bool isLiveAt(const schitem* item, const page* pg, bool skipTwins) {
    if (!item)
        return false;
    if (!pg)
        return true;
    if (item->hasFlag(itemflag::superseded))
        return false;
    if (skipTwins && item->hasFlag(itemflag::deletedTwin))
        return false;
    return item->stamp <= pg->undoLevel;
}

pageItemListIter::pageItemListIter(pageItemList* l) : list(l), position(l ? l->items.head : nullptr) {}

bool pageItemListIter::live(const schitem* item, int skipTwins) const {
    return isLiveAt(item, list->owner, !junctionRule && skipTwins != 0);
}

schitem* pageItemListIter::settleForward(int skipTwins) {
    while (position && position->item && !live(static_cast<schitem*>(position->item), skipTwins))
        position = position->next;
    return position ? static_cast<schitem*>(position->item) : nullptr;
}

schitem* pageItemListIter::settleBackward(int skipTwins) {
    while (position && position->item && !live(static_cast<schitem*>(position->item), skipTwins))
        position = position->prev;
    return position ? static_cast<schitem*>(position->item) : nullptr;
}

schitem* pageItemListIter::first(int skipTwins) {
    if (!list)
        return nullptr;
    position = list->items.head;
    return settleForward(skipTwins);
}

schitem* pageItemListIter::last(int skipTwins) {
    if (!list)
        return nullptr;
    position = list->items.tail;
    return settleBackward(skipTwins);
}

schitem* pageItemListIter::current(int skipTwins) {
    if (!list || !position)
        return nullptr;
    return settleForward(skipTwins);
}

schitem* pageItemListIter::next(int skipTwins) {
    if (!list || !position)
        return nullptr;
    position = position->next;
    return settleForward(skipTwins);
}

schitem* pageItemListIter::prev(int skipTwins) {
    if (!list || !position)
        return nullptr;
    position = position->prev;
    return settleBackward(skipTwins);
}

jctsIter::jctsIter(jnlist* l) : pageItemListIter(l) {
    junctionRule = true;
}

constPageItemListIter::constPageItemListIter(const pageItemList* l)
    : list(l), position(l ? l->items.head : nullptr) {}

const schitem* constPageItemListIter::settle(int skipTwins) {
    while (position && position->item &&
           !isLiveAt(static_cast<const schitem*>(position->item), list->owner, skipTwins != 0))
        position = position->next;
    return position ? static_cast<const schitem*>(position->item) : nullptr;
}

const schitem* constPageItemListIter::first(int skipTwins) {
    if (!list)
        return nullptr;
    position = list->items.head;
    return settle(skipTwins);
}

const schitem* constPageItemListIter::next(int skipTwins) {
    if (!list || !position)
        return nullptr;
    position = position->next;
    return settle(skipTwins);
}

} // namespace capture
