/*
 * Covers small services: splitting text into tokens, building command lines, looking up colours,
 * recording messages and managing the mouse cursor. Token cursors depend on their tokenizer, which
 * disarms them when it is reset or destroyed. The cursor manager reaches the system only through a
 * host object, so the tests give it fakes that count, record and hand out recognisable handles.
 */
#include "capture/cursor_mgr.h"
#include "capture/error_reporter.h"
#include "capture/msg_record.h"
#include "capture/string_tokenizer.h"
#include "capture/system_services.h"
#include "graphics/named_colors.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <cstdlib>
#include <filesystem>

using namespace capture;

TEST(StringTokenizer, QuotesDelimitersAndEmptyTokens) {
    // The third argument tells whether empty tokens are dropped, the fourth lists the quote
    // characters. The blank inside the quotes does not split, and the quotes are not part of the
    // token.
    stringTokenizer a("a \"b c\" d", " ", 1, "\"");
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(a.tokenAt(1), "b c");
    // With empty tokens kept, the final comma opens one more token: "a", "", "b", "".
    stringTokenizer b("a,,b,", ",", 0, "");
    ASSERT_EQ(b.count(), 4);
    EXPECT_EQ(b.tokenAt(1), "");
    EXPECT_EQ(b.tokenAt(3), "");
    stringTokenizer c(",a,,b,", ",", 1, "");
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.tokenAt(0), "a");
    EXPECT_EQ(c.tokenAt(1), "b");
    stringTokenizer empty("", ",", 1, "");
    std::string out = "x";
    // An index equal to the count is out of range: the result is 0 and the output text is cleared,
    // not left at "x".
    EXPECT_EQ(empty.token(empty.count(), out), 0);
    EXPECT_EQ(out, "");
}

TEST(StringTokenizer, CursorsAreDisarmedByResetAndDestruction) {
    // Allocated by hand so that it can be destroyed while the cursor still exists.
    auto* t = new stringTokenizer("x y z", " ", 1, "");
    tokenCursor c(t);
    std::string s;
    EXPECT_EQ(c.text(s), 1);
    EXPECT_EQ(s, "x");
    EXPECT_EQ(c.last(s), 1);
    EXPECT_EQ(s, "z");
    EXPECT_EQ(c.next(s), 0);
    EXPECT_EQ(c.first(s), 1);
    t->reset("p q", " ", 1, "");
    // A reset sets the cursor's state to 0, and it then yields nothing although the new text has
    // tokens.
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(c.next(s), 0);
    delete t;
    // Destruction gives the different state 2 and clears the pointer, so the cursor does not keep
    // the address of a dead object.
    EXPECT_EQ(c.state, 2);
    EXPECT_EQ(c.tokenizer, nullptr);
}

TEST(SystemServices, CommandLines) {
    std::string program, args;
    splitCommandLine("editor a.txt b.txt", program, args);
    EXPECT_EQ(program, "\"editor\"");
    // The blank before the arguments is kept, so program and args can simply be joined again.
    EXPECT_EQ(args, " a.txt b.txt");
    splitCommandLine("\"my editor\" \"a b.txt\"", program, args);
    EXPECT_EQ(program, "\"my editor\"");
    EXPECT_EQ(args, " \"a b.txt\"");
    // Text already in quotes is returned unchanged, so quoting twice does no harm.
    EXPECT_EQ(quoteForCommandLine("\"x\""), "\"x\"");
    EXPECT_EQ(quoteForCommandLine("x"), "\"x\"");
}

TEST(NamedColors, Lookup) {
    const namedColors& colors = namedColors::instance();
    EXPECT_EQ(colors.lookup("RED"), rgbValue(255, 0, 0));
    // Names must match exactly, in case and blanks; -1 means unknown.
    EXPECT_EQ(colors.lookup("red"), -1);
    EXPECT_EQ(colors.lookup(" RED"), -1);
    EXPECT_EQ(colors.lookup("DARKCYAN"), rgbValue(0, 139, 139));
    EXPECT_EQ(colors.lookup("DARKGRAY"), rgbValue(169, 169, 169));
    // In this table WHITE is a light grey; full white is called BRIGHTWHITE.
    EXPECT_EQ(colors.lookup("WHITE"), rgbValue(170, 170, 170));
    EXPECT_EQ(colors.lookup("BRIGHTWHITE"), rgbValue(255, 255, 255));
    EXPECT_EQ(colors.lookup("WHITESMOKE"), rgbValue(245, 245, 245));
}

TEST(MsgRecord, FieldsAndGrowth) {
    msgRecord r("start", 3, 255, "file open \"a.txt\" goto 3", "a.txt", "TextEdit", 1);
    EXPECT_EQ(r.severityName, "FATAL");
    // The code is shown in hexadecimal: 255 becomes FF.
    EXPECT_EQ(r.codeText, "FF");
    for (int i = 0; i < 30; ++i)
        r.appendText(std::string(100, 'x').c_str());
    // 5 characters of "start" plus 30 times 100: appended text is kept in full.
    EXPECT_EQ(r.text.size(), 3005u);
    std::string huge(5000, 'L');
    msgRecord cut("t", 0, 0, nullptr, huge.c_str(), nullptr, 2);
    // Unlike the text above, the location is cut to a fixed limit.
    EXPECT_EQ(cut.location.size(), msgRecord::fieldLimit);
    EXPECT_EQ(cut.severityName, "INFO");
}

namespace {

// Stands in for the system and remembers what the manager asked for. Its own address serves as the
// handle for icon 762; other icons count as missing.
class fakeCursorHost : public cursorHost {
public:
    bool mousePresent() override { return true; }
    void showCursor(int index) override { shown = index; }
    // Returns the count after the change, which starts at 0 and goes negative as the cursor is
    // hidden.
    int showCount(int delta) override { return count += delta; }
    void* cursorFromIcon(int icon, int hotX, int hotY) override {
        hotSpot = {hotX, hotY};
        return icon == 762 ? this : nullptr;
    }
    std::pair<int, int> hotSpot;
    int shown = -2;
    int count = 0;
};

} // namespace

TEST(CursorMgr, SwitchesAndRestoresTheShowCount) {
    // Declared outside the block because the manager still calls its host while being destroyed.
    fakeCursorHost host;
    {
        cursorMgr mgr(&host);
        EXPECT_EQ(host.shown, 0);
        EXPECT_EQ(mgr.setCursor(1), 0);
        // setCursor returns the index that was active before, here the 1 set by the previous call.
        EXPECT_EQ(mgr.setCursor(0), 1);
        mgr.hide();
        mgr.hide();
        mgr.show();
        // Hiding is counted: two hides and one show leave the count at -1, so the cursor is still
        // hidden.
        EXPECT_EQ(mgr.isVisible(), 0);
        EXPECT_EQ(mgr.loadIconCursor(762), &host);
        EXPECT_EQ(host.hotSpot, std::make_pair(10, 10));
        EXPECT_EQ(mgr.loadIconCursor(999), nullptr);
        // Discards a message left over from earlier, so that the next one read comes from the
        // second manager.
        errorReporter::takeLastShown();
        cursorMgr second(nullptr);
        EXPECT_EQ(errorReporter::takeLastShown(), "Illegal duplicate objectin cursor");
        EXPECT_EQ(second.loadIconCursor(762), nullptr);
    }
    // The destructor made up for the outstanding hide.
    EXPECT_EQ(host.count, 0);
}

namespace {

// Hands out a distinct handle for every system and named cursor it knows and records what the
// manager gives back.
class tableCursorHost : public fakeCursorHost {
public:
    void* loadCursor(const cursorSource& source) override {
        if (source.origin == cursorOrigin::resource && std::string(source.name) == "move4d")
            return nullptr; // a resource the program lacks
        return &handles[next++];
    }
    void releaseCursor(void* cursor) override { released.push_back(cursor); }
    // Only the addresses are used, as handles that differ from one another.
    char handles[32] = {};
    int next = 0;
    std::vector<void*> released;
};

} // namespace

TEST(CursorMgr, LoadsTheTableAndGivesBackItsOwnCursors) {
    EXPECT_EQ(cursorMgr::sourceOf(0).origin, cursorOrigin::system);
    EXPECT_EQ(cursorMgr::sourceOf(1).id, sysWait);
    EXPECT_STREQ(cursorMgr::sourceOf(5).name, "arrownorth");
    EXPECT_STREQ(cursorMgr::sourceOf(16).name, "move4d");
    EXPECT_EQ(cursorMgr::sourceOf(21).id, sysSizeAll);
    EXPECT_EQ(cursorMgr::sourceOf(22).id, 763);
    tableCursorHost host;
    // Filled inside the block but compared after it, since the cursors are given back by the
    // destructor.
    std::vector<void*> expectReleased;
    {
        cursorMgr mgr(&host);
        EXPECT_EQ(mgr.cursorAt(0), &host.handles[0]);
        EXPECT_EQ(mgr.cursorAt(4), &host); // icon 762 through the host's icon conversion
        EXPECT_EQ(mgr.cursorAt(16), nullptr);
        EXPECT_EQ(mgr.cursorAt(22), nullptr); // icon 763 is missing
        EXPECT_EQ(mgr.cursorAt(23), nullptr);
        EXPECT_EQ(host.hotSpot, std::make_pair(10, 10));
        // Entries 0 to 2 are not given back. From 3 to 21 there are 19 entries, and without the
        // missing one at 16 that leaves 18.
        for (int i = 3; i <= 21; ++i)
            if (mgr.cursorAt(i))
                expectReleased.push_back(mgr.cursorAt(i));
    }
    // Compares order as well as content: cursors are released by rising index, each of them once.
    EXPECT_EQ(host.released, expectReleased);
    EXPECT_EQ(host.released.size(), 18u);
}
