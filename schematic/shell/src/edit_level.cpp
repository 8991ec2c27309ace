/*
 * Keeps a tree of edit levels in which a level owns its children through unique_ptr and points
 * back to its parent with a plain pointer. The caller holds the list of roots. A level keeps its
 * address when a list grows, because the list moves the pointers and not the levels.
 */
#include "capture/shell/edit_level.h"

#include <algorithm>

namespace capture {

editLevel::editLevel(levelWindow* window) : owner_(window) {
    // Without a window, kind_ and state_ keep their initial values.
    if (!window)
        return;
    kind_ = window->levelKind() == 0 ? levelKind::part : levelKind::schematic;
    state_ = window->copyState();
}

editLevel::~editLevel() = default;

editLevel* editLevel::addChild(levelWindow* window) {
    auto child = std::make_unique<editLevel>(window);
    child->parent_ = this;
    child->depth_ = depth_ + 1;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// The copy becomes a sibling of the original, without its children. Appending may reallocate the
// parent's list, so iterators over that list do not survive the call.
editLevel* editLevel::clone(std::vector<std::unique_ptr<editLevel>>& roots, levelWindow* owner) const {
    auto copy = std::make_unique<editLevel>();
    copy->owner_ = owner;
    copy->kind_ = kind_;
    copy->parent_ = parent_;
    copy->path_.assign(&path_);
    copy->instance_ = instance_;
    copy->directory_ = directory_;
    copy->pushedItem = pushedItem;
    copy->pushedBlock = pushedBlock;
    copy->state_ = state_ ? state_->copy() : nullptr;
    // Where the original stands: Top and Pop go by the depth and the parent.
    copy->depth_ = depth_;
    auto& list = parent_ ? parent_->children_ : roots;
    list.push_back(std::move(copy));
    return list.back().get();
}

void editLevel::setInstanceText(const char* text) {
    if (text)
        instance_ = text;
    else
        instance_.reset();
}

std::unique_ptr<editLevel> editLevel::removeChild(const editLevel* child) {
    return removeLevelFromList(children_, child);
}

void editLevel::collectDescendants(std::vector<editLevel*>& out) const {
    for (const auto& c : children_) {
        out.push_back(c.get());
        c->collectDescendants(out);
    }
}

// Ownership passes to the caller; dropping the result destroys the level and its subtree.
std::unique_ptr<editLevel> removeLevelFromList(std::vector<std::unique_ptr<editLevel>>& list,
                                               const editLevel* level) {
    const auto it =
        std::find_if(list.begin(), list.end(), [level](const auto& l) { return l.get() == level; });
    if (it == list.end())
        return nullptr;
    std::unique_ptr<editLevel> out = std::move(*it);
    list.erase(it);
    return out;
}

} // namespace capture
