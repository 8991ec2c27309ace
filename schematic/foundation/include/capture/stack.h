#pragma once
// A bounded last-in-first-out store over a list2p: the bottom (oldest) item is the list's
// head, the top its tail. Pushing beyond the capacity hands the oldest items to disposeItem.

#include "capture/list2p.h"

namespace capture {

class stack {
public:
    // 0 means 20; -1 means no limit.
    explicit stack(int capacity = 0);
    virtual ~stack();
    stack(const stack&) = delete;
    stack& operator=(const stack&) = delete;

    virtual int matches(const void* key, const void* item) = 0;
    virtual void disposeItem(void* item) = 0;

    int capacity = 20;
    list2p* items = nullptr;
    list2pIter* cursor = nullptr;

    void push(void* item);
    void* pop();
    void* peek(int n = 1);
    void trim();
    void setCapacity(int n);
    int findPosition(const void* key);
    void disposeAll();
    int count() const { return items->count(); }
};

} // namespace capture
