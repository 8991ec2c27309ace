// The virtual list: the row store's answers, the control over a dialog (paging, thumb, keys,
// type-ahead, releases), an owner that cannot count (keyed mode), the access record's refusals,
// and random input checked against a plain model of the list.
#include "capture/dialogs/number_edit.h"
#include "capture/dialogs/vlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <strings.h>

namespace capture {
namespace {

// Tests the list at three levels: the row store answering single requests, the control paging over
// a store or an owner, and the access record that sends requests through a dialog. Rows travel
// from the dialog's access record into the store; the control then asks for them one by one and
// keeps just the visible page. Current row, top row and selection are separate: the first two are
// rows of the whole list, the last a line on the page, or -1 when the current row is out of view.
// The last test runs random input against a plain model of these rules.
constexpr int listId = 401;

// A dialog holding one virtual list; it records the notifications the list sends its owner.
class listDialog : public dlgMgr {
public:
    explicit listDialog(uint32_t style = vls::browser) : list(style) {
        tmpl_.name = "TESTVLIST";
        tmpl_.title = "List";
        tmpl_.controls = {templateControl(listId, controlKind::virtualList, "", 5, 5, 100, 80),
                          templateControl(dlgid::ok, controlKind::defaultButton, "OK", 5, 90, 40, 14)};
    }
    ~listDialog() override {
        // The window has to end while this class's members and overrides still exist; in the base
        // destructor, virtual calls would no longer reach them.
        if (window)
            destroyed();
    }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    int onInitDialog() override {
        // The list is connected only while the dialog initialises, so loading rows through an
        // access record must wait for initDialog.
        list.attach(*this, listId);
        return 0;
    }
    int onListMessage(int message, vlistRequest& r) override {
        // For a released row, data holds the row's key; the paging test uses it to see which row
        // left the page.
        if (message == vln::release)
            released.push_back(r.data);
        if (message == vln::releaseAll)
            ++releasedAll;
        return -2;
    }
    int onCommand(int id, int code) override {
        // Commands from the OK button share this handler and must not end up among the list's
        // notifications.
        if (id == listId)
            commands.push_back(code);
        return 1;
    }
    void open(const std::vector<std::string>& rows, int pageRows) {
        // The order matters: initDialog attaches the list, the page size says how many rows to
        // fetch, and only then are the rows loaded.
        initDialog(7);
        list.setPageSize(pageRows);
        std::vector<listRow> loaded;
        for (const std::string& r : rows)
            loaded.push_back({r, 0, 1});
        vlistRef ref(this, listId);
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with an
        // unloaded list.
        ASSERT_EQ(ref.loadRows(loaded, false), 0);
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& r : list.page())
            out.push_back(r.text);
        return out;
    }

    vlistControl list;
    std::vector<int32_t> released;
    int releasedAll = 0;
    std::vector<int> commands;

private:
    dialogTemplate tmpl_;
};

std::vector<std::string> numberedRows(int n) {
    std::vector<std::string> rows;
    char buffer[16];
    for (int i = 0; i < n; ++i) {
        // Padding to six digits makes text order equal number order up to 999999; without it R10
        // would sort before R2. Even the largest int fits the buffer.
        std::snprintf(buffer, sizeof buffer, "R%06d", i);
        rows.push_back(buffer);
    }
    return rows;
}

TEST(VlistStore, AnswersEachRequestFromItsRows) {
    vlistStore store;
    // The last value is the flag: Beta and delta have 0 and are dropped, so beta2 becomes row 1
    // and gamma row 2.
    store.load({{"alpha", 9, 1}, {"Beta", 9, 0}, {"beta2", 9, 1}, {"delta", 9, 0}, {"gamma", 9, 1}}, true);
    ASSERT_EQ(store.count(), 3) << "only the flagged rows, in their order, keys 0..2";
    // A request that runs off either end fails and leaves the index as it was, while a search
    // without a match sets it to -1. Percent multiplies by the row count and is held at the last
    // row: 3 x 50 / 100 gives 1, and 100 gives 2, not 3.
    struct row {
        const char* what;
        int message;
        int32_t data, index;
        const char* search;
        int status;
        int32_t answer;
        const char* text;
    } cases[] = {
        {"first", vln::first, 0, 0, "", 0, 0, "alpha"},
        {"last", vln::last, 0, 0, "", 0, 2, "gamma"},
        {"prev of 0 fails", vln::prev, 0, 0, "", -1, 0, ""},
        {"prev of 2", vln::prev, 2, 2, "", 0, 1, "beta2"},
        {"next of last fails", vln::next, 2, 2, "", -1, 2, ""},
        {"at 1", vln::at, 1, 1, "", 0, 1, "beta2"},
        {"at past the end", vln::at, 3, 3, "", -1, 3, ""},
        {"count", vln::count, 0, 0, "", 0, 3, ""},
        {"percent 50 of 3", vln::percent, 50, 50, "", 0, 1, "beta2"},
        {"percent 100", vln::percent, 100, 100, "", 0, 2, "gamma"},
        {"find, any case", vln::findText, 0, 0, "GAM", 0, 2, "gamma"},
        {"find wraps", vln::findText, 0, 2, "al", 0, 0, "alpha"},
        {"find nothing", vln::locate, 0, 0, "zz", -1, -1, ""},
        {"text of 2", vln::getText, 0, 2, "", 0, 2, "gamma"},
        {"text of -1", vln::getText, 0, -1, "", -1, -1, ""},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.what);
        vlistRequest r;
        r.data = c.data;
        r.index = c.index;
        r.search = c.search;
        // The return value says only that the message was handled, so it is 1 for failed requests
        // too; success is in status.
        EXPECT_EQ(store.answer(c.message, r), 1);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.index, c.answer);
        // A count has no row text, and after a failure the text is not checked.
        if (c.status == 0 && c.message != vln::count) {
            EXPECT_EQ(r.text, c.text);
        }
    }
    vlistStore seven;
    seven.load(numberedRows(7));
    vlistRequest r;
    r.data = r.index = 50;
    seven.answer(vln::percent, r);
    EXPECT_EQ(r.index, 3) << "7 x 50 / 100";
}

TEST(VlistStore, PrefixSearchStopsWhereTheSortedRowsPassTheText) {
    vlistStore store;
    // The rows are out of order on purpose, to show that the search relies on sorted rows: it
    // gives up at the first row beyond the text, so "b" at position 2 is missed behind "c".
    store.load({"a", "c", "b", "c2"});
    EXPECT_EQ(store.prefixSearch("b", 0), -1) << "the first pass stops at c, the second has nothing before 0";
    EXPECT_EQ(store.prefixSearch("c", 2), 3) << "from the start on";
    EXPECT_EQ(store.prefixSearch("a", 2), 0) << "then from the top";
    EXPECT_EQ(store.prefixSearch("", -1), 0) << "start -1 means 0";
}

TEST(VlistControl, AnEmptyListShowsNothingAndKeysChangeNothing) {
    listDialog d;
    d.open({}, 10);
    EXPECT_EQ(d.list.total(), 0);
    EXPECT_TRUE(d.list.page().empty());
    // As the later tests show, 36 goes to the first row, 35 to the last, 40 one down and 34 a page
    // down. None of them may invent a current row in an empty list.
    for (int key : {36, 35, 40, 34})
        d.list.keyDown(key);
    EXPECT_EQ(d.list.current(), -1);
    EXPECT_TRUE(d.list.page().empty());
    EXPECT_FALSE(d.list.barShown());
}

TEST(VlistControl, AShortListFillsBackwardAndHidesOrDisablesItsBar) {
    for (uint32_t style : {vls::browser, vls::browser | vls::disableNoScroll}) {
        listDialog d(style);
        d.open(numberedRows(4), 10);
        EXPECT_EQ(d.shownTexts().size(), 4u);
        EXPECT_FALSE(d.list.barEnabled());
        // With the style set the bar stays visible but disabled; without it the bar disappears.
        EXPECT_EQ(d.list.barShown(), (style & vls::disableNoScroll) != 0);
        // Row 3 becomes current. A page starting there would show one row, so the control has to
        // fetch the rows before it as well.
        d.list.keyDown(35);
        EXPECT_EQ(d.shownTexts().front(), "R000000") << "filling from the last row shows all rows";
        EXPECT_EQ(d.list.selection(), 3);
    }
}

TEST(VlistControl, PagesThroughAThousandRowsByThumbKeysAndScrolls) {
    listDialog d;
    d.open(numberedRows(1000), 10);
    EXPECT_EQ(d.list.total(), 1000);
    EXPECT_EQ(d.list.vscroll(4, 50), 1);
    // A page of 10 can start at 991 different rows, 0 to 990, and the position is a percentage of
    // those: 49550 / 100 gives 495.
    EXPECT_EQ(d.list.top(), 495) << "50 x 991 / 100";
    EXPECT_EQ(d.shownTexts().back(), "R000504");
    EXPECT_EQ(d.list.thumb(), 49);

    // Down on the last visible line: one row fetched, the top row released, selection kept.
    vlistRef ref(&d, listId);
    // Row 504 is the last line of the page 495 to 504, so the next Down has to scroll by one.
    ASSERT_EQ(ref.setCurrentRow(vln::at, 504), 0);
    // Opening and positioning have already produced notifications; clearing them leaves only those
    // of the next key.
    d.released.clear();
    d.commands.clear();
    EXPECT_EQ(d.list.keyDown(40), -2);
    EXPECT_EQ(d.list.current(), 505);
    EXPECT_EQ(d.list.selection(), 9);
    EXPECT_EQ(d.released, std::vector<int32_t>{495});
    EXPECT_EQ(d.commands, std::vector<int>{notifycode::selectionChange});

    // Scrolled away, the current row stays; Down reloads at it and moves to the next row.
    d.list.vscroll(7, 0);
    EXPECT_EQ(d.shownTexts().back(), "R000999");
    // The page is now 990 to 999 while row 505 is still current, so no visible line can be
    // selected.
    EXPECT_EQ(d.list.selection(), -1);
    d.list.keyDown(40);
    EXPECT_EQ(d.list.current(), 506);
    ASSERT_GE(d.list.selection(), 0);
    EXPECT_EQ(d.shownTexts()[static_cast<size_t>(d.list.selection())], "R000506");

    d.list.keyDown(36);
    EXPECT_EQ(d.list.current(), 0);
    EXPECT_EQ(d.list.thumb(), 0);
    // The first press only goes to the last visible line. The next moves nine rows, one less than
    // the page, so 9 leads to 18, and page up returns to 9.
    d.list.keyDown(34);
    EXPECT_EQ(d.list.current(), 9) << "page down: the page's last line";
    d.list.keyDown(34);
    EXPECT_EQ(d.list.current(), 18);
    d.list.keyDown(33);
    EXPECT_EQ(d.list.current(), 9);
    d.list.keyDown(35);
    EXPECT_EQ(d.list.current(), 999);
    EXPECT_EQ(d.list.thumb(), 100);

    d.list.keyDown(36);
    EXPECT_EQ(ref.setCurrentRow(vln::at, 998), 0);
    EXPECT_EQ(d.list.top(), 990) << "filling at a row near the end fills backward";
    EXPECT_EQ(d.list.selection(), 8);

    int32_t top = 0;
    EXPECT_EQ(ref.setTop(10), 0);
    EXPECT_EQ(ref.getTopRow(top), 0);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(ref.scrollDown(5), 0);
    EXPECT_EQ(d.list.top(), 25);
    std::string text;
    // Row 700 is not on the page, so this read must not depend on what is currently shown.
    EXPECT_EQ(ref.getText(700, text), 0) << "a row off the page comes from the store";
    EXPECT_EQ(text, "R000700");
}

TEST(VlistControl, TypingALetterFindsTheNextRowStartingWithItAndWraps) {
    listDialog d;
    d.open({"Alpha", "beta", "Bravo", "charlie", "delta", "echo"}, 3);
    vlistRef ref(&d, listId);
    // Row 3 is charlie. The search for B starts after it, passes delta and echo, wraps past Alpha
    // and stops at beta, row 1. The second B starts at row 2 and finds Bravo at once.
    ref.setCurrentRow(vln::at, 3);
    EXPECT_EQ(d.list.keyDown('B'), -1);
    EXPECT_EQ(d.list.current(), 1) << "from row 4 on, then from the top";
    d.list.keyDown('B');
    EXPECT_EQ(d.list.current(), 2);
    EXPECT_EQ(d.shownTexts()[static_cast<size_t>(d.list.selection())], "Bravo");
    d.list.keyDown('Z');
    EXPECT_EQ(d.list.current(), 2) << "no row: nothing moves";
}

// An owner that cannot count: rows known by sparse keys.
class keyedOwner : public vlistOwner {
public:
    // The map is ordered by key, so its order is the list's order and gaps between keys do no
    // harm.
    std::map<int32_t, std::string> rows;
    int request(int message, vlistRequest& r) override {
        auto deliver = [&](std::map<int32_t, std::string>::const_iterator it) {
            // The end iterator stands for no such row, and each case below passes it when there is
            // nothing to deliver.
            if (it == rows.end()) {
                r.status = -1;
                return 1;
            }
            r.data = it->first;
            // This owner does not know row positions, so the list can go on only by the key in
            // data.
            r.index = -1;
            r.text = it->second;
            r.status = 0;
            return 1;
        };
        switch (message) {
        case vln::first:
            return deliver(rows.begin());
        case vln::last:
            // std::prev on an empty map's end is undefined, so an empty map is handled first.
            return deliver(rows.empty() ? rows.end() : std::prev(rows.end()));
        case vln::next:
            // upper_bound finds the next larger key even if the given key itself is no longer in
            // the map.
            return deliver(rows.upper_bound(r.data));
        case vln::prev: {
            // lower_bound gives the first key not below the given one, so the row before it is the
            // answer: for 200 that is 190. At begin() nothing comes before, and the request fails.
            auto it = rows.lower_bound(r.data);
            return deliver(it == rows.begin() ? rows.end() : std::prev(it));
        }
        case vln::at:
            return deliver(rows.find(r.data));
        default:
            // The count request ends up here too; its failure is what makes the list switch to
            // paging by keys.
            r.status = -1;
            return 1;
        }
    }
    void notify(int, int, int32_t) override {}
    void command(int, int) override {}
};

TEST(VlistControl, AnOwnerThatCannotCountIsPagedByKeys) {
    keyedOwner owner;
    for (int32_t k = 10; k <= 300; k += 10)
        owner.rows[k] = "row" + std::to_string(k);
    vlistControl list;
    // No dialog attaches this list, so the test connects the owner and sets the page size itself
    // before reset() fetches the first page.
    list.setOwner(&owner, listId);
    list.setPageSize(5);
    list.prepare();
    list.reset();
    EXPECT_TRUE(list.keyed());
    EXPECT_EQ(list.total(), -1);
    // Without a total no real position can be worked out, so the thumb rests in the middle.
    EXPECT_EQ(list.thumb(), 50);
    ASSERT_EQ(list.page().size(), 5u);
    EXPECT_EQ(list.page().front().data, 10);
    list.moveCurrent(vln::at, 200);
    EXPECT_EQ(list.current(), 200);
    list.keyDown(40);
    EXPECT_EQ(list.current(), 210);
    list.keyDown(35);
    EXPECT_EQ(list.current(), 300);
    // The last page is filled backward from 300: five rows, 260 to 300.
    EXPECT_EQ(list.page().front().data, 260);
    list.keyDown(38);
    EXPECT_EQ(list.current(), 290);
}

TEST(VlistRef, ARecordWithoutDialogOrListFailsAndSendsNothing) {
    vlistRef none(nullptr, listId);
    // The 7 is a marker: a failed call must leave the caller's variable alone.
    int32_t out = 7;
    EXPECT_EQ(none.getCount(out), -1);
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(out, 7);
    EXPECT_FALSE(none.isValid());
    listDialog d;
    d.open(numberedRows(3), 5);
    // An id of 0 names no control, so the request is refused although the dialog is valid.
    vlistRef noId(&d, 0);
    EXPECT_EQ(noId.reset(), -1);
    vlistRef ok(&d, listId);
    EXPECT_EQ(ok.getCount(out), 0);
    EXPECT_EQ(out, 3);
    // The lookup ignores case, yet the record gets the row's own spelling back.
    EXPECT_EQ(ok.lookupRow("r000002", 0), 0);
    EXPECT_EQ(ok.index, 2);
    EXPECT_EQ(ok.text, "R000002");
    EXPECT_EQ(ok.findRow("x", 0), -1);
}

// Random input against a plain model: the current row moves as a reader of the list expects,
// and the page always shows consecutive rows of the store with the current row selected.
TEST(VlistControl, RandomInputKeepsThePageAndCurrentRowTrue) {
    // The fixed seed makes the draws repeat, so a failure can be found again from the round and
    // step in its trace.
    std::mt19937 random(89);
    for (int round = 0; round < 20; ++round) {
        const int n = std::uniform_int_distribution<int>(0, 300)(random);
        const int pageRows = std::uniform_int_distribution<int>(1, 25)(random);
        std::vector<std::string> rows;
        for (int i = 0; i < n; ++i) {
            std::string name;
            for (int c = 0, len = 1 + static_cast<int>(random() % 5); c < len; ++c)
                name += static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 6);
            rows.push_back(name);
        }
        // Type-ahead ignores case, so the rows must be sorted the same way; an order that puts all
        // capitals first would not suit it.
        std::sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        listDialog d;
        d.open(rows, pageRows);
        // The model is just the expected current row, with -1 for none.
        int model = -1;
        for (int step = 0; step < 300; ++step) {
            const int op = static_cast<int>(random() % 9);
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step << " op " << op
                                              << " n " << n << " page " << pageRows);
            switch (op) {
            case 0:
                d.list.keyDown(40);
                // Without a current row the arrow keys must not create one, so the model stays at
                // -1.
                if (model >= 0)
                    model = std::min(model + 1, n - 1);
                break;
            case 1:
                d.list.keyDown(38);
                if (model >= 0)
                    model = std::max(model - 1, 0);
                break;
            case 2:
                d.list.keyDown(36);
                model = n > 0 ? 0 : -1;
                break;
            case 3:
                d.list.keyDown(35);
                model = n > 0 ? n - 1 : -1;
                break;
            case 4:
                // Scrolling moves the page only; the model stays unchanged and the checks below
                // expect the current row to do so too.
                d.list.vscroll(static_cast<int>(random() % 8), static_cast<int>(random() % 101));
                break;
            case 5:
                if (!d.list.page().empty()) {
                    const int p = static_cast<int>(random() % d.list.page().size());
                    d.list.clickRow(p);
                    // A click counts lines on the page, so the page's first row is added to get
                    // the row in the list.
                    model = d.list.top() + p;
                }
                break;
            case 6: {
                // The names use only the letters A to F, so a drawn G tests a search that finds
                // nothing.
                const char letter = static_cast<char>('A' + random() % 7);
                // The search begins after the current row or, without one, after the top row.
                const int start = model >= 0 ? model + 1 : d.list.top() + 1;
                d.list.keyDown(letter);
                for (int k = 0; k < n; ++k) {
                    // This visits all rows once, wrapping at the end: with 6 rows and start 4 the
                    // order is 4, 5, 0, 1, 2, 3. With no rows the loop does not run, so there is
                    // no division by zero.
                    const int i = (std::min(start, n) + k) % n;
                    if (std::toupper(static_cast<unsigned char>(rows[static_cast<size_t>(i)][0])) == letter) {
                        model = i;
                        break;
                    }
                }
                break;
            }
            case 7:
                d.list.setPageSize(std::uniform_int_distribution<int>(1, 25)(random));
                break;
            default:
                // The cast comes before the subtraction because the random value is unsigned; the
                // amounts run from -10 to 19, so scrolling up is covered too.
                d.list.scrollDown(static_cast<int>(random() % 30) - 10);
                break;
            }
            ASSERT_EQ(d.list.current(), model);
            const auto& page = d.list.page();
            // The page must be as full as the list allows: 300 rows with a page of 25 show 25, and
            // 4 rows show 4, even at the end of the list.
            ASSERT_EQ(static_cast<int>(page.size()), std::min(n, std::max(d.list.pageSize(), 1)));
            for (size_t p = 0; p < page.size(); ++p)
                ASSERT_EQ(page[p].text, rows[static_cast<size_t>(d.list.top()) + p]) << "page row " << p;
            // The value is negative when the current row lies above the page and at least the
            // page's size when it lies below; in both cases nothing may be selected.
            const int32_t at = model - d.list.top();
            if (model >= 0 && at >= 0 && at < static_cast<int32_t>(page.size()))
                ASSERT_EQ(d.list.selection(), at) << "the current row is selected when shown";
            else
                ASSERT_EQ(d.list.selection(), -1);
        }
    }
}

} // namespace
} // namespace capture
