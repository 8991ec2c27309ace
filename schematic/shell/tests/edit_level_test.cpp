// The levels of a window's descent into the hierarchy: ownership of the subtree and its
// states, clones, the chain's names and Top's walk.
#include "capture/shell/edit_level.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Builds small trees of levels on stub windows and checks which states stay alive, where clones
// land, how names are formed and which windows a walk to the top closes. A level gets its state
// through its window's copyState, so the static live counter, raised in the constructor and
// lowered in the destructor, exposes a state that is leaked or freed too early. The second test
// uses states with fixed page, file and symbol values instead. Because live is shared by the whole
// process, the first test has to bring it back to zero for its exact counts to hold on a repeated
// run.
struct countedState : editorState {
    static inline int live = 0;
    int value;
    explicit countedState(int v) : value(v) { ++live; }
    ~countedState() override { --live; }
    std::unique_ptr<editorState> copy() const override { return std::make_unique<countedState>(value); }
};

struct fakeWindow : levelWindow {
    int kind = 1;
    int levelKind() const override { return kind; }
    std::unique_ptr<editorState> copyState() const override { return std::make_unique<countedState>(kind); }
};

TEST(EditLevel, ASubtreeGoesWithItsRootAndACloneStandsBesideItsOriginal) {
    fakeWindow schematicWindow, partWindow;
    // Kind 0 makes this a part window: its level answers symbolState and leaves schematicState
    // null.
    partWindow.kind = 0;
    std::vector<std::unique_ptr<editLevel>> roots;
    roots.push_back(std::make_unique<editLevel>(&schematicWindow));
    editLevel* root = roots.back().get();
    editLevel* block = root->addChild(&schematicWindow);
    editLevel* part = block->addChild(&partWindow);
    root->addChild(&schematicWindow);
    // One state per level: root, block, part and root's second child.
    EXPECT_EQ(countedState::live, 4);
    EXPECT_EQ(part->depth(), 3);
    EXPECT_NE(part->symbolState(), nullptr);
    EXPECT_EQ(part->schematicState(), nullptr);
    EXPECT_EQ(editLevel().schematicState(), nullptr) << "a level without a window keeps no state";

    hierPath path;
    path.pushLevel("U1");
    part->setPath(path);
    part->setInstanceText("U1");
    part->setDirectory("/designs");
    part->pushedItem = 7;
    fakeWindow second;
    second.kind = 0;
    // The clone becomes a sibling under block, with a state of its own, so live rises from 4 to 5.
    editLevel* copy = part->clone(roots, &second);
    EXPECT_EQ(copy->depth(), 3) << "Top and Pop from the copy go where they go from the original";
    EXPECT_EQ(copy->parent(), block);
    EXPECT_EQ(copy->owner(), &second) << "the new window's";
    EXPECT_EQ(block->children().size(), 2u);
    EXPECT_EQ(copy->path().count(), 1);
    EXPECT_EQ(copy->instanceText(), "U1");
    EXPECT_EQ(copy->pushedItem, 7);
    ASSERT_NE(copy->symbolState(), nullptr);
    EXPECT_NE(copy->symbolState(), part->symbolState()) << "a copy of the state";
    // Only the level itself is cloned, not its children, so live becomes 6. The list may
    // reallocate as it grows, but root points at the heap object and stays valid.
    const editLevel* rootCopy = roots.front()->clone(roots, &schematicWindow);
    EXPECT_EQ(rootCopy, roots.back().get()) << "a root's clone joins the roots";

    std::vector<editLevel*> below;
    root->collectDescendants(below);
    // The four are block, part, part's clone and root's second child; root itself is not
    // collected.
    EXPECT_EQ(below.size(), 4u);
    EXPECT_EQ(below[0], block);
    EXPECT_EQ(below[1], part) << "depth first";

    // Removal hands ownership to the caller and destroys nothing yet, so root is still a valid
    // pointer for the second call, which finds no entry.
    std::unique_ptr<editLevel> taken = removeLevelFromList(roots, root);
    ASSERT_EQ(taken.get(), root);
    EXPECT_EQ(removeLevelFromList(roots, root), nullptr);
    taken.reset();
    // Of the 6 states, 5 went with root: its own, block's, part's, the part clone's and the second
    // child's.
    EXPECT_EQ(countedState::live, 1) << "the root's subtree and its states are gone; the root's clone stays";
    roots.clear();
    EXPECT_EQ(countedState::live, 0);
}

// A state that tells the chain its page, file and symbol.
struct shownState : editorState {
    int page = 0;
    std::string file, symbol;
    shownState(int p, std::string f, std::string s = {}) : page(p), file(std::move(f)), symbol(std::move(s)) {}
    std::unique_ptr<editorState> copy() const override { return std::make_unique<shownState>(*this); }
    int pageNumber() const override { return page; }
    std::string schematicPath() const override { return file; }
    std::string symbolName() const override { return symbol; }
};

struct shownWindow : levelWindow {
    int kind = 1;
    shownState state;
    explicit shownWindow(shownState s, int k = 1) : kind(k), state(std::move(s)) {}
    int levelKind() const override { return kind; }
    std::unique_ptr<editorState> copyState() const override { return state.copy(); }
};

TEST(EditLevel, TheChainsNamesAndWhatTopCloses) {
    // The empty file name of stage is what yields "<new>", and kind 0 makes the last name come
    // from the symbol instead of a file.
    shownWindow top({1, "/d/top.sch"}), amp({2, "/d/amp.sch"}), stage({1, ""}), symbol({0, "", "OPAMP"}, 0);
    editLevel root(&top);
    editLevel* second = root.addChild(&amp);
    second->pushedBlock = 17;
    editLevel* third = second->addChild(&stage);
    third->pushedBlock = 4;
    editLevel* part = third->addChild(&symbol);
    EXPECT_EQ(levelNames(part),
              (std::vector<std::string>{"/d/top.sch", "/d/amp.sch", "<new>", "<symbol>: OPAMP"}));

    // Top from the second level closes only its window; from the third it asks and closes
    // both below the top.
    const topWalk fromSecond = walkToTop(second, &amp);
    EXPECT_FALSE(fromSecond.asks());
    EXPECT_EQ(fromSecond.toClose, (std::vector<levelWindow*>{&amp}));
    EXPECT_EQ(fromSecond.top, &top);
    // The windows to close are listed from the upper level down, and the top window is left out.
    const topWalk fromThird = walkToTop(third, &stage);
    EXPECT_TRUE(fromThird.asks());
    EXPECT_EQ(fromThird.toClose, (std::vector<levelWindow*>{&amp, &stage}));
    EXPECT_EQ(fromThird.top, &top);
    const topWalk fromPart = walkToTop(part, &symbol);
    EXPECT_EQ(fromPart.top, nullptr) << "a part level ends the walk";
}

} // namespace
} // namespace capture
