/*
 * Keeps a last-in, first-out list of untyped pointers on a linked list whose tail is the top. push
 * appends at the tail and then trims from the head, so the oldest items go first, through
 * disposeItem. Popping, peeking, trimming and searching share one cursor and set it before use, so
 * no position carries over between calls.
 */
#include "capture/stack.h"

namespace capture {

stack::stack(int cap) : capacity(cap == 0 ? 20 : cap), items(new list2p), cursor(new list2pIter(items)) {}

stack::~stack() {
    delete cursor;
    delete items;
}

void stack::push(void* item) {
    if (!item)
        return;
    items->append(item);
    trim();
}

void* stack::pop() {
    cursor->current = items->tail;
    if (!cursor->current)
        return nullptr;
    void* item = cursor->current->item;
    items->removeAt(&cursor->current);
    return item;
}

void* stack::peek(int n) {
    cursor->current = items->tail;
    if (!cursor->current)
        return nullptr;
    void* item = cursor->current->item;
    for (int i = 1; i < n; ++i) {
        item = cursor->prev();
        if (!item)
            return nullptr;
    }
    return item;
}

void stack::trim() {
    // A negative capacity means no limit. setCapacity raises anything below 2 to 2, so it cannot
    // select that.
    if (capacity < 0)
        return;
    while (items->count() > capacity) {
        cursor->current = items->head;
        void* item = cursor->current->item;
        items->removeAt(&cursor->current);
        disposeItem(item);
    }
}

void stack::setCapacity(int n) {
    capacity = n < 2 ? 2 : n;
    trim();
}

// Counts from the oldest item, while peek counts from the newest: after pushing A, B and C, C is
// at position 3 but is peek(1).
int stack::findPosition(const void* key) {
    if (!key)
        return 0;
    int pos = 1;
    for (cursor->current = items->head; cursor->current; cursor->current = cursor->current->next, ++pos)
        if (matches(key, cursor->current->item) == 1)
            return pos;
    return 0;
}

void stack::disposeAll() {
    while (void* item = pop())
        disposeItem(item);
}

} // namespace capture
