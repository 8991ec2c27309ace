/*
 * Follows the parent links of nested edit levels, either to name the whole chain from the root
 * down or to find the top window and the windows to close on the way to it. Both walks only read
 * the levels; the closing is left to the caller.
 */
#include "capture/shell/edit_level.h"

#include <algorithm>
#include <filesystem>

namespace capture {

namespace {

std::vector<const editLevel*> rootFirst(const editLevel* level) {
    std::vector<const editLevel*> chain;
    for (const editLevel* l = level; l; l = l->parent())
        chain.push_back(l);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

std::vector<std::string> levelNames(const editLevel* level) {
    std::vector<std::string> names;
    if (!level)
        return names;
    for (const editLevel* l : rootFirst(level)) {
        if (l->kind() == levelKind::schematic) {
            const editorState* state = l->schematicState();
            // A missing state and an empty path both show as "<new>".
            const std::string path = state ? state->schematicPath() : std::string();
            names.push_back(path.empty() ? "<new>" : path);
        } else {
            const editorState* state = l->symbolState();
            const std::string symbol = state ? state->symbolName() : std::string();
            names.push_back("<symbol>: " + (symbol.empty() ? std::string("<new>") : symbol));
        }
    }
    return names;
}

// Collects windows innermost first, with the starting window last. Reaching a part level ends the
// walk without setting top.
topWalk walkToTop(const editLevel* level, levelWindow* window) {
    topWalk walk;
    for (const editLevel* l = level; l; l = l->parent()) {
        if (l->kind() == levelKind::part)
            break;
        const editLevel* up = l->parent();
        // Depth 1 or less is the top. Depth 2 is passed over only under a schematic; with another
        // parent, or none, it is the top itself.
        const bool intermediate =
            l->depth() > 1 && (l->depth() != 2 || (up && up->kind() == levelKind::schematic));
        if (!intermediate) {
            walk.top = l->owner();
            break;
        }
        if (l->owner() && l->owner() != window)
            walk.toClose.push_back(l->owner());
    }
    walk.toClose.push_back(window);
    return walk;
}

} // namespace capture
