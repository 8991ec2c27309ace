#pragma once
// The levels of an editing window's descent into the hierarchy: each push into a block or a
// part's symbol adds a level below the current one, keeping the editor state the window had
// there, what was pushed into and the hierarchy path; a pop goes back up. The application
// keeps the root levels of all windows in one list; a window points at its current level.
// The editor states themselves are the editor's (schematic or part editor state); the level
// only owns a copy.

#include "capture/hier_path.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class editLevel;

// The editor state a level keeps (the editor derives its schematic and part states from it).
class editorState {
public:
    virtual ~editorState() = default;
    virtual std::unique_ptr<editorState> copy() const = 0;
    // What the level chain's texts read of a state: the page shown (0: none), the schematic's
    // file (empty for a new one), the symbol a part editor edits (empty for a new one).
    virtual int pageNumber() const { return 0; }
    virtual std::string schematicPath() const { return {}; }
    virtual std::string symbolName() const { return {}; }
};

// What a level asks of an editing window.
class levelWindow {
public:
    virtual ~levelWindow() = default;
    // 1 for a schematic window, 0 for a part editor window.
    virtual int levelKind() const = 0;
    // A copy of the window's current editor state (null when it has none).
    virtual std::unique_ptr<editorState> copyState() const = 0;
};

enum class levelKind { part = 0, schematic = 1 };

class editLevel {
public:
    // A root level of a window (kind and state from it), or without a window a schematic level
    // with no state.
    explicit editLevel(levelWindow* window = nullptr);
    ~editLevel();
    editLevel(const editLevel&) = delete;
    editLevel& operator=(const editLevel&) = delete;

    // A new level below this one for the window: depth one more, appended to the children.
    editLevel* addChild(levelWindow* window);
    // A copy for another window on the same design (New Window): owned by `owner`, of the same
    // kind, parent and depth, with copies of the path, instance text, directory, pushed item
    // and block and state, but none of the children; appended to the parent's children, or to
    // `roots` when there is no parent. Answers the copy (owned where it was appended).
    editLevel* clone(std::vector<std::unique_ptr<editLevel>>& roots, levelWindow* owner) const;

    void setPath(const hierPath& path) { path_.assign(&path); }
    const hierPath& path() const { return path_; }
    const std::string& setDirectory(const std::string& folder) { return *(directory_ = folder); }
    const std::optional<std::string>& directory() const { return directory_; }
    void setInstanceText(const char* text);
    const std::optional<std::string>& instanceText() const { return instance_; }

    // The state by kind (null for the other kind).
    editorState* schematicState() const { return kind_ == levelKind::schematic ? state_.get() : nullptr; }
    editorState* symbolState() const { return kind_ == levelKind::part ? state_.get() : nullptr; }
    levelKind kind() const { return kind_; }
    int depth() const { return depth_; }
    editLevel* parent() const { return parent_; }
    levelWindow* owner() const { return owner_; }
    // The owner window is going: the level stays in the tree without it.
    void forgetOwner() { owner_ = nullptr; }
    int pushedItem = 0;
    int pushedBlock = 0;

    const std::vector<std::unique_ptr<editLevel>>& children() const { return children_; }
    // Takes a child out without deleting it: the caller owns it then.
    std::unique_ptr<editLevel> removeChild(const editLevel* child);
    // Every child and, depth first, its descendants.
    void collectDescendants(std::vector<editLevel*>& out) const;

private:
    levelKind kind_ = levelKind::schematic;
    std::unique_ptr<editorState> state_;
    hierPath path_;
    std::optional<std::string> instance_;
    std::optional<std::string> directory_;
    levelWindow* owner_ = nullptr;
    editLevel* parent_ = nullptr;
    std::vector<std::unique_ptr<editLevel>> children_;
    int depth_ = 1;
};

// Takes a level out of a list without deleting it (null when it is not there).
std::unique_ptr<editLevel> removeLevelFromList(std::vector<std::unique_ptr<editLevel>>& list,
                                               const editLevel* level);

// ---- a window's chain of levels (level_chain.cpp) ----

// The names of the levels from the root down: a schematic level's file ("<new>" for none), a
// part level's "<symbol>: name" ("<symbol>: <new>"). Empty without a level.
std::vector<std::string> levelNames(const editLevel* level);

// What Top closes and what it shows: from the window's level up, every schematic level below
// the root (at depth 2 only when its parent is a schematic level) gives its window to close;
// the first schematic level that does not is the top window; a part level ends the walk with
// none. The window itself comes last in the list.
struct topWalk {
    std::vector<levelWindow*> toClose;
    levelWindow* top = nullptr;
    // With more than the window to close, the user is asked 29144 "Close all intermediate
    // schematics in hierarchy?" (No closes only the window).
    bool asks() const { return toClose.size() > 1; }
};
topWalk walkToTop(const editLevel* level, levelWindow* window);

} // namespace capture
