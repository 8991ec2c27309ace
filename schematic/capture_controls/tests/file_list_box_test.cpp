#include "capture/capture_controls/file_list_box.h"

#include <gtest/gtest.h>

using namespace capture;

namespace {

struct fileListFixture {
    CFileListBox list;
    std::vector<std::string> messages;
    explicit fileListFixture(std::vector<std::string> entries) {
        list.showMessage = [this](const std::string& m) { messages.push_back(m); };
        for (const auto& e : entries)
            list.addEntry(e);
    }
    // Types into the open editor and leaves it.
    void type(const std::string& text, bool commit = true) {
        list.editTextChanged(text);
        list.endEdit(commit);
    }
};

using entries = std::vector<std::string>;

} // namespace

TEST(FileListBox, TheListAlwaysEndsWithTheNewEntryRow) {
    fileListFixture f({});
    ASSERT_EQ(f.list.rows().size(), 1u);
    EXPECT_EQ(f.list.rows()[0].text, "");
    f.list.addEntry("a.tpl");
    f.list.addEntry("b.tpl");
    EXPECT_EQ(f.list.beginAdd(), 2);
    f.type("c.tpl");
    EXPECT_EQ(f.list.entries(), (entries{"a.tpl", "b.tpl", "c.tpl"}));
    EXPECT_EQ(f.list.rows().back().text, "");
    EXPECT_EQ(f.list.rows().size(), 4u);
}

// Each row: the entries, what the user does, the entries after and the messages shown.
TEST(FileListBox, EditsMovesAndDeletesFollowTheButtons) {
    struct row {
        const char* id;
        entries before;
        std::function<void(fileListFixture&)> act;
        entries after;
        int messages = 0;
    } cases[] = {
        {"same text in another case changes nothing", {"A.tpl", "b"},
         [](auto& f) { f.list.select(0); f.list.beginEditSelected(); f.type("a.TPL"); }, {"A.tpl", "b"}},
        {"an entry left empty stays", {"a", "b"},
         [](auto& f) { f.list.select(1); f.list.doubleClick(); f.type(""); }, {"a", "b"}},
        {"an edit replaces the entry", {"a", "b"},
         [](auto& f) { f.list.select(1); f.list.select(1); f.type("z"); }, {"a", "z"}},
        {"Cancel keeps the entry", {"a", "b"},
         [](auto& f) { f.list.select(0); f.list.beginEditSelected(); f.type("q", false); }, {"a", "b"}},
        {"a comma goes back to the text before", {"a", "b"},
         [](auto& f) { f.list.select(0); f.list.beginEditSelected(); f.list.editTextChanged("ax");
                       f.type("ax,y"); }, {"a", "b"}, 1},
        {"the host's check refuses too", {"a"},
         [](auto& f) { f.list.checkEntry = [](const std::string& t) {
                           return t.size() > 4 ? std::string("too long") : std::string(); };
                       f.list.beginAdd(); f.type("toolong"); }, {"a"}, 1},
        {"up on the first does nothing", {"a", "b", "c"},
         [](auto& f) { f.list.select(0); f.list.moveSelectedUp(); }, {"a", "b", "c"}},
        {"down on the last entry does nothing", {"a", "b", "c"},
         [](auto& f) { f.list.select(2); f.list.moveSelectedDown(); }, {"a", "b", "c"}},
        {"down moves one row", {"a", "b", "c"},
         [](auto& f) { f.list.select(0); f.list.moveSelectedDown(); }, {"b", "a", "c"}},
        {"up moves one row", {"a", "b", "c"},
         [](auto& f) { f.list.select(2); f.list.moveSelectedUp(); }, {"a", "c", "b"}},
        {"the new-entry row cannot be deleted", {"a"},
         [](auto& f) { EXPECT_EQ(f.list.deleteEntry(1), -1); f.list.select(1); f.list.deleteKey(); }, {"a"}},
        {"the Delete key deletes the current row", {"a", "b"},
         [](auto& f) { f.list.select(0); f.list.deleteKey(); }, {"b"}},
        {"nothing is deleted while an edit is open", {"a", "b"},
         [](auto& f) { f.list.select(0); f.list.doubleClick(); EXPECT_EQ(f.list.deleteEntry(0), -1);
                       f.list.moveSelectedDown(); f.type("a"); }, {"a", "b"}},
    };
    for (const row& c : cases) {
        fileListFixture f(c.before);
        c.act(f);
        EXPECT_EQ(f.list.entries(), c.after) << c.id;
        EXPECT_EQ(static_cast<int>(f.messages.size()), c.messages) << c.id;
        EXPECT_FALSE(f.list.edit().shown) << c.id;
        EXPECT_EQ(f.list.rows().back().text, "") << c.id;
    }
    fileListFixture f({"a", "b"});
    f.list.select(0);
    f.list.beginEditSelected();
    f.list.editTextChanged("a,b");
    EXPECT_EQ(f.messages, (entries{filelistmsg::commaReserved}));
    EXPECT_EQ(f.list.edit().text, "a");
}

TEST(FileListBox, ClickOnceToSelectAndOnceMoreToEdit) {
    fileListFixture f({"a", "b"});
    f.list.select(1);
    EXPECT_FALSE(f.list.edit().shown);
    EXPECT_EQ(f.list.armed(), 1);
    f.list.focusLost(); // leaving the list forgets the armed row
    f.list.select(1);
    EXPECT_FALSE(f.list.edit().shown);
    f.list.select(1);
    ASSERT_TRUE(f.list.edit().shown);
    EXPECT_EQ(f.list.edited(), 1);
    EXPECT_EQ(f.list.edit().text, "b");
    EXPECT_EQ(f.list.beginAdd(), 1); // while editing, NEW only answers the edited row
}

TEST(FileListBox, LongRowsShowTheirEndAndTheNewEntryBoxIsInset) {
    EXPECT_EQ(fileRowTextLeft(10, 100, 60), 10);
    EXPECT_EQ(fileRowTextLeft(10, 100, 250), 10 + 100 - 250);
    const rowRect box = newEntryBox({0, 20, 200, 20});
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 22);
    EXPECT_EQ(box.width, 180);
    EXPECT_EQ(box.height, 16);
}
