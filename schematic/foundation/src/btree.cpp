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

namespace {

// Visits the nodes below and including a start node in key order, with `scratch` as an
// explicit stack (head = top), so deep trees cost no recursion. The right child is taken
// before the visit, so a visit may delete the node.
template <class Visit> void walkNodes(list2p& scratch, bTreeNode* start, Visit visit) {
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
        visit(node);
        node = right;
    }
}

} // namespace

void bTree::walkInOrder(visitFn callback, void* userData) {
    walkNodes(scratch, root, [&](bTreeNode* node) { callback(node->item, userData); });
}

void bTree::freeNodes(bTreeNode* start) {
    walkNodes(scratch, start, [&](bTreeNode* node) {
        if (freeItem && node->item)
            freeItem(node->item);
        if (node == root)
            root = nullptr;
        delete node;
    });
}

} // namespace capture
