#pragma once
// An unbalanced binary search tree walked in key order. The comparison is given on each call.

#include "capture/list2p.h"

#include <cstdint>

namespace capture {

struct bTreeNode {
    virtual ~bTreeNode() = default;
    void* item = nullptr;
    bTreeNode* left = nullptr;
    bTreeNode* right = nullptr;
};

class bTree {
public:
    using compareFn = int (*)(const void* key, const void* item);
    using freeFn = void (*)(void* item);
    using visitFn = void (*)(void* item, void* userData);

    explicit bTree(freeFn freeItem = nullptr);
    virtual ~bTree();
    bTree(const bTree&) = delete;
    bTree& operator=(const bTree&) = delete;

    bTreeNode* root = nullptr;
    list2p scratch;
    freeFn freeItem = nullptr;

    // The node of the key, or a new node with a null item linked where the key belongs.
    bTreeNode* findOrAddNode(const void* key, compareFn compare);
    void walkInOrder(visitFn callback, void* userData);
    void freeNodes(bTreeNode* node);
};

} // namespace capture
