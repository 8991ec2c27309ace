#include "capture/btree.h"

namespace capture {

bTree::bTree(freeFn fn) : freeItem(fn) {}

bTree::~bTree() {
    if (root)
        freeNodes(root);
    root = nullptr;
    scratch.clear();
}

bTreeNode* bTree::findOrAddNode(const void* key, compareFn compare) {
    bTreeNode** link = &root;
    while (*link) {
        int c = compare(key, (*link)->item);
        if (c == 0)
            return *link;
        link = c < 0 ? &(*link)->left : &(*link)->right;
    }
    *link = new bTreeNode;
    return *link;
}

// Both walks use `scratch` as an explicit stack (head = top), so deep trees cost no recursion.
void bTree::walkInOrder(visitFn callback, void* userData) {
    scratch.clear();
    bTreeNode* node = root;
    for (;;) {
        while (node) {
            scratch.prepend(node);
            node = node->left;
        }
        if (!scratch.head)
            break;
        list2pPos top = scratch.head;
        node = static_cast<bTreeNode*>(top->item);
        scratch.removeAt(&top);
        callback(node->item, userData);
        node = node->right;
    }
}

void bTree::freeNodes(bTreeNode* start) {
    scratch.clear();
    bTreeNode* node = start;
    for (;;) {
        while (node) {
            scratch.prepend(node);
            node = node->left;
        }
        if (!scratch.head)
            break;
        list2pPos top = scratch.head;
        node = static_cast<bTreeNode*>(top->item);
        scratch.removeAt(&top);
        bTreeNode* right = node->right;
        if (freeItem && node->item)
            freeItem(node->item);
        if (node == root)
            root = nullptr;
        delete node;
        node = right;
    }
}

} // namespace capture
