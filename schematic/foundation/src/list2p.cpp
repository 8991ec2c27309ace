/*
 * Implements a doubly linked list of untyped pointers, with positions that point straight at nodes
 * and two iterators that share their walking templates. The list owns its nodes but not the items,
 * which it does not free. lastIndex is the item count minus one, so -1 means empty, and inserting
 * or removing bumps the changes counter. The string functions go through a temporary list2pIter,
 * which searches first and then appends or inserts.
 */
#include "capture/list2p.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace capture {

list2p::~list2p() {
    clear();
}

void list2p::clear() {
    list2pNode* n = head;
    while (n) {
        list2pNode* next = n->next;
        delete n;
        n = next;
    }
    // Clearing an empty list is not counted as a change; otherwise the counter moves by one,
    // however many nodes went.
    if (head)
        ++changes;
    head = tail = nullptr;
    lastIndex = -1;
}

list2pNode* list2p::append(void* item) {
    auto* n = new list2pNode{nullptr, tail, item};
    if (tail)
        tail->next = n;
    else
        head = n;
    tail = n;
    ++lastIndex;
    ++changes;
    return n;
}

list2pNode* list2p::prepend(void* item) {
    auto* n = new list2pNode{head, nullptr, item};
    if (head)
        head->prev = n;
    else
        tail = n;
    head = n;
    ++lastIndex;
    ++changes;
    return n;
}

// Without a usable position the item goes to the end. In both cases the caller's position moves to
// the new node, so repeated calls keep the items in call order.
list2pNode* list2p::insertAfter(void* item, list2pPos* pos) {
    if ((!pos || !*pos) && head) {
        list2pNode* n = append(item);
        if (pos)
            *pos = n;
        return n;
    }
    // An empty list has no node to stand on, so whatever *pos still holds is overwritten here, not
    // followed.
    if (!head) {
        list2pNode* n = append(item);
        if (pos)
            *pos = n;
        return n;
    }
    list2pNode* at = *pos;
    auto* n = new list2pNode{at->next, at, item};
    if (at->next)
        at->next->prev = n;
    else
        tail = n;
    at->next = n;
    ++lastIndex;
    ++changes;
    *pos = n;
    return n;
}

list2pNode* list2p::insertBefore(void* item, list2pPos* pos) {
    if ((!pos || !*pos) || !head) {
        list2pNode* n = append(item);
        if (pos)
            *pos = n;
        return n;
    }
    list2pNode* at = *pos;
    auto* n = new list2pNode{at, at->prev, item};
    if (at->prev)
        at->prev->next = n;
    else
        head = n;
    at->prev = n;
    ++lastIndex;
    ++changes;
    *pos = n;
    return n;
}

// Leaves *pos on the following node, or null after the tail, so a loop can go on removing without
// stepping itself. Other positions on the removed node must not be used afterwards.
void list2p::removeAt(list2pPos* pos) {
    if (!pos || !*pos)
        return;
    list2pNode* n = *pos;
    if (n->prev)
        n->prev->next = n->next;
    else
        head = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        tail = n->prev;
    *pos = n->next;
    delete n;
    ++changes;
    if (--lastIndex < 0) {
        lastIndex = -1;
        head = tail = nullptr;
    }
}

// Compares the pointers, not what they point to; two equal strings at different addresses are
// different items. *pos stays as it was when nothing is found.
int list2p::find(const void* item, list2pPos* pos) const {
    for (list2pNode* n = head; n; n = n->next) {
        if (n->item == item) {
            if (pos)
                *pos = n;
            return 1;
        }
    }
    return 0;
}

int list2p::addUnique(void* item, list2pPos* pos) {
    if (find(item, nullptr))
        return 0;
    insertAfter(item, pos);
    return 1;
}

int list2p::indexOf(const list2pPos* pos) const {
    if (!pos || !*pos || !head)
        return -1;
    const void* item = (*pos)->item;
    int i = 0;
    for (list2pNode* n = head; n; n = n->next, ++i)
        if (n->item == item)
            return i;
    return -1;
}

// The position is allocated with new and passes to the caller; on an empty list it holds null.
list2pPos* list2p::newPosition() const {
    return new list2pPos(head);
}

void list2p::moveToFront(list2pPos* pos) {
    // Turning the head away here is what lets the code below use n->prev without a test.
    if (!pos || !*pos || *pos == head)
        return;
    list2pNode* n = *pos;
    n->prev->next = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        tail = n->prev;
    n->prev = nullptr;
    n->next = head;
    head->prev = n;
    head = n;
}

// A caller's pos serves as the cursor, so the callback can see where the walk is, and gets its old
// value back at the end. The next link is read after the callback returns, so the callback must
// not free the node being visited.
void list2p::forEach(void (*callback)(void* item), list2pPos* pos) const {
    list2pPos saved = pos ? *pos : nullptr;
    list2pPos local = head;
    list2pPos* p = pos ? pos : &local;
    *p = head;
    while (*p && (*p)->item) {
        callback((*p)->item);
        *p = (*p)->next;
    }
    if (pos)
        *pos = saved;
}

// Rebuilds the list from a sorted array, so positions and iterators taken earlier point at freed
// nodes. For three items changes rises by four: one clear and three appends.
void list2p::sort(int (*compare)(const void*, const void*)) {
    if (lastIndex < 1)
        return;
    std::vector<void*> items;
    items.reserve(static_cast<size_t>(lastIndex) + 1);
    for (list2pNode* n = head; n && n->item; n = n->next)
        items.push_back(n->item);
    // qsort hands compare the addresses of array slots, so each argument is a pointer to an item
    // pointer, not the item itself.
    std::qsort(items.data(), items.size(), sizeof(void*), compare);
    clear();
    for (void* item : items)
        append(item);
}

char* list2p::addStringUnique(char* text) {
    list2pIter it(this);
    return it.addStringUnique(text);
}

char* list2p::addStringUniqueNoCase(char* text) {
    list2pIter it(this);
    return it.addStringUniqueNoCase(text);
}

char* list2p::addStringSorted(char* text) {
    list2pIter it(this);
    return it.addStringSorted(text);
}

bool list2p::contains(const void* item) const {
    return find(item, nullptr) != 0;
}

bool list2p::remove(const void* item) {
    list2pPos pos = nullptr;
    if (!find(item, &pos))
        return false;
    removeAt(&pos);
    return true;
}

// Starts on the head, so a first next() gives the second item; seek(0) returns the first.
list2pIter::list2pIter(list2p* l) : list(l), current(l ? l->head : nullptr) {}

namespace {

// The walking rules shared by the changing and the read-only iterator.
template <class Iter> void* walkNext(Iter& it) {
    if (!it.current)
        return nullptr;
    it.current = it.current->next;
    return it.current ? it.current->item : nullptr;
}

template <class Iter> void* walkPrev(Iter& it) {
    if (!it.list)
        return nullptr;
    // From the null state past either end, stepping back enters at the tail; walkNext by contrast
    // stays null.
    it.current = it.current ? it.current->prev : it.list->tail;
    return it.current ? it.current->item : nullptr;
}

template <class Iter> void* walkSeek(Iter& it, int index) {
    // Counts from the head: index 2 takes two steps, a negative index stays on the head, and one
    // past the end gives null.
    it.current = it.list ? it.list->head : nullptr;
    for (int i = 0; i < index && it.current && it.current->item; ++i)
        it.current = it.current->next;
    if (it.current && !it.current->item)
        it.current = nullptr;
    return it.current ? it.current->item : nullptr;
}

} // namespace

void* list2pIter::next() {
    return walkNext(*this);
}
void* list2pIter::prev() {
    return walkPrev(*this);
}
void* list2pIter::seek(int index) {
    return walkSeek(*this, index);
}

namespace {

// Returns the equal string already in the list, or text itself after appending it, so comparing
// the result with text tells whether it was added. The list keeps the pointer, so text must
// outlive its entry.
template <class Equal> char* addUniqueWith(list2pIter& it, char* text, Equal equal) {
    if (!it.list)
        return nullptr;
    for (list2pNode* n = it.list->head; n && n->item; n = n->next) {
        if (equal(static_cast<char*>(n->item), text)) {
            it.current = n;
            return static_cast<char*>(n->item);
        }
    }
    it.current = it.list->append(text);
    return text;
}

} // namespace

char* list2pIter::addStringUnique(char* text) {
    return addUniqueWith(*this, text, [](const char* a, const char* b) { return std::strcmp(a, b) == 0; });
}

char* list2pIter::addStringUniqueNoCase(char* text) {
    return addUniqueWith(*this, text, [](const char* a, const char* b) { return strcasecmp(a, b) == 0; });
}

// Relies on the list being in strcmp order already: adding "b" to "a", "c" stops at "c" and
// inserts before it. Unlike the unique variants, a duplicate gives null.
char* list2pIter::addStringSorted(char* text) {
    if (!list)
        return nullptr;
    for (list2pNode* n = list->head; n && n->item; n = n->next) {
        int c = std::strcmp(static_cast<char*>(n->item), text);
        if (c == 0)
            return nullptr;
        if (c > 0) {
            current = n;
            list->insertBefore(text, &current);
            return text;
        }
    }
    current = list->append(text);
    return text;
}

constList2pIter::constList2pIter(const list2p* l) : list(l), current(l ? l->head : nullptr) {}

void* constList2pIter::next() {
    return walkNext(*this);
}
void* constList2pIter::prev() {
    return walkPrev(*this);
}
void* constList2pIter::seek(int index) {
    return walkSeek(*this, index);
}

} // namespace capture
