#pragma once
// The general-purpose sequence of the schematic program: a doubly linked list of untyped,
// non-null item pointers. The list owns its nodes, never its items. Operations that take a
// position read the node out of a slot and may write another node back, so an iterator whose
// `current` slot is passed follows the change.

#include <cstddef>
#include <cstdint>

namespace capture {

struct list2pNode {
    list2pNode* next = nullptr;
    list2pNode* prev = nullptr;
    void* item = nullptr;
};

// A slot that holds a node pointer or null.
using list2pPos = list2pNode*;

class list2p {
public:
    list2p() = default;
    ~list2p();
    list2p(const list2p&) = delete;
    list2p& operator=(const list2p&) = delete;

    int lastIndex = -1; // node count minus one
    list2pNode* head = nullptr;
    list2pNode* tail = nullptr;
    // Counts every node added or removed, so that what indexes a list can tell it changed.
    uint64_t changes = 0;

    int count() const { return lastIndex + 1; }
    bool empty() const { return head == nullptr; }

    void clear();
    list2pNode* append(void* item);
    list2pNode* prepend(void* item);
    list2pNode* insertAfter(void* item, list2pPos* pos);
    list2pNode* insertBefore(void* item, list2pPos* pos);
    void removeAt(list2pPos* pos);
    int find(const void* item, list2pPos* pos) const;
    int addUnique(void* item, list2pPos* pos);
    int indexOf(const list2pPos* pos) const;
    // A free-standing position on the head; the caller frees it with `delete`.
    list2pPos* newPosition() const;
    void moveToFront(list2pPos* pos);
    void forEach(void (*callback)(void* item), list2pPos* pos) const;
    // The comparison receives the addresses of two item pointers, as qsort passes them.
    void sort(int (*compare)(const void*, const void*));

    // Lists of zero-terminated strings (see list2pIter for the rules).
    char* addStringUnique(char* text);
    char* addStringUniqueNoCase(char* text);
    char* addStringSorted(char* text);

    // True when the item is held (convenience over find with a throw-away position).
    bool contains(const void* item) const;
    // Removes the first node holding the item; true when one was removed.
    bool remove(const void* item);
};

class list2pIter {
public:
    list2pIter() = default;
    explicit list2pIter(list2p* l);
    virtual ~list2pIter() = default;

    list2p* list = nullptr;
    list2pNode* current = nullptr;

    // The item at the current node, 0 when there is none: the first item of a walk.
    void* item() const { return current ? current->item : nullptr; }
    template <class T> T* itemAs() const { return static_cast<T*>(item()); }
    void restart() { current = list ? list->head : nullptr; }

    void* next();
    void* prev();
    void* seek(int index);

    char* addStringUnique(char* text);
    char* addStringUniqueNoCase(char* text);
    char* addStringSorted(char* text);
};

// The read-only walker: the same rules as list2pIter over a list it does not change.
class constList2pIter {
public:
    constList2pIter() = default;
    explicit constList2pIter(const list2p* l);
    virtual ~constList2pIter() = default;

    const list2p* list = nullptr;
    const list2pNode* current = nullptr;

    void* item() const { return current ? current->item : nullptr; }
    template <class T> T* itemAs() const { return static_cast<T*>(item()); }
    void restart() { current = list ? list->head : nullptr; }

    void* next();
    void* prev();
    void* seek(int index);
};

// Calls fn(T*) for every item, head to tail, stopping at a null item like every walk.
template <class T, class Fn> void forEachItemAs(const list2p& l, Fn&& fn) {
    for (const list2pNode* n = l.head; n && n->item; n = n->next)
        fn(static_cast<T*>(n->item));
}

} // namespace capture
