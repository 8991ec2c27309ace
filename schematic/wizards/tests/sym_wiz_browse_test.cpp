// The existing-symbol sub-wizard: the browser over a work library and a second library, its
// name pattern and validity texts, then pin matching and the description, written into the
// work library and read back.
#include "wizard_session.h"

#include "capture/attribute.h"
#include "capture/dialogs/vlist.h"
#include "capture/wizards/sym_wiz_browse.h"
#include "capture/wizards/sym_wiz_match_pins.h"
#include "capture/wizards/sym_wiz_pins.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace wiztest;
namespace fs = std::filesystem;

// A and K are ordinary terminals and VREF is an optional one with the default 2.5, so a fitting
// symbol has two visible pins and one hidden pin.
const char* shuntLibrary = "*$\r\n"
                           ".subckt REF_X A K OPTIONAL: VREF=2.5\r\n"
                           "R1 A K 1\r\n"
                           ".ends\r\n";

// A symbol with visible and hidden pins on a 10-unit grid.
std::unique_ptr<symdef> symbolWith(const char* name, int visible, int hidden, const char* description = "") {
    // Pins are named P1, P2 and so on, and the last ones are the hidden ones: symbolWith("7432",
    // 2, 1) gives P1 and P2 visible and P3 hidden on net VCC.
    auto s = std::make_unique<symdef>(name);
    s->description = description;
    for (int i = 0; i < visible + hidden; ++i) {
        auto p = std::make_unique<pindef>(("P" + std::to_string(i + 1)).c_str(), 'n',
                                          std::to_string(i + 1).c_str());
        p->moveTo(zpoint{0, 10 * (i + 1)});
        // The plain pointer is taken before the move, because p is empty afterwards and the pin
        // still has to be given its hidden net once it belongs to the symbol.
        pindef* pin = p.get();
        s->appendPinDef(std::move(p));
        if (i >= visible)
            setPinHiddenNet(*s, *pin, "VCC");
    }
    return s;
}

// The names the symbol list shows, in order.
std::vector<std::string> listed(dialog& d) {
    vlistRef list(&d, 401);
    int32_t count = 0;
    list.getCount(count);
    // A negative count is raised to zero first; cast to size_t unchanged, it would ask for an
    // enormous vector.
    std::vector<std::string> names(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        list.getText(i, names[static_cast<size_t>(i)]);
    return names;
}

// The symbols stay owned by the parameter and are released when the function returns, so the plain
// pointers in the list serve only for the one store call.
void store(const fs::path& library, std::vector<std::unique_ptr<symdef>> symbols) {
    std::vector<const symdef*> all;
    for (const auto& s : symbols)
        all.push_back(s.get());
    // A failed assertion leaves only this function; the calling test goes on and then fails on the
    // library's contents.
    ASSERT_EQ(storeWizardSymbols(all, library.string()), 0);
}

// Each pushed handler plays the user on one page, and run() goes through them in the order they
// were pushed: browser, matching (Back), browser again, matching, description. They hold
// references to the locals here, so wiz and s must outlive the run.
TEST(SymbolWizardExistingSymbol, BrowsePatternValidityMatchAndWrite) {
    session s;
    tsn::test::TempDir dir;
    const fs::path model = dir / "shunt.lib";
    tsn::test::writeFile(model, shuntLibrary);
    const fs::path work = dir / "work.slb";
    const fs::path other = dir / "parts.slb";
    // The vector is filled in a lambda called on the spot because an initializer list can only be
    // copied from, and unique_ptr can't be copied.
    store(work, [] {
        std::vector<std::unique_ptr<symdef>> v;
        v.push_back(symbolWith("7400", 3, 0, "work copy"));
        return v;
    }());
    store(other, [] {
        std::vector<std::unique_ptr<symdef>> v;
        v.push_back(symbolWith("7400", 2, 1, "library copy"));
        v.push_back(symbolWith("7432", 2, 1, "quad or"));
        v.push_back(symbolWith("LM385", 2, 0, "reference"));
        return v;
    }());
    modLib index(model.string());
    ASSERT_EQ(index.open(), 0);
    const std::vector<subcktGroup> groups = groupSubcircuits(model.string());
    ASSERT_EQ(groups.size(), 1u);
    existingSymbolSubWiz wiz({"REF_X"}, groups[0], &index, work.string(), {other.string()});

    s.host.push([&](dialog& d) {
        auto& page = dynamic_cast<mgrWizSymBrowse&>(*wiz.top());
        // One row per name, sorted, the work library's namesake first.
        ASSERT_EQ(page.rows.size(), 3u);
        // The numbers come from the header of REF_X: A and K ask for two pins, the optional VREF
        // for one hidden pin.
        EXPECT_EQ(d.getItemText(610), "Make sure it has 2 pins and 1 hidden pins.");
        EXPECT_FALSE(d.isItemEnabled(wizid::next));
        d.setItemText(301, "74*");
        // The page's reaction is checked right after this, so the change notification has to
        // follow the new text.
        d.command(301, notifycode::change);
        EXPECT_EQ(listed(d), (std::vector<std::string>{"7400", "7432"}));
        EXPECT_EQ(d.getItemText(602), "Partial List - 74*");
        // 7400 comes from the work library: three visible pins, none hidden.
        EXPECT_EQ(d.getItemText(302), "work copy");
        EXPECT_FALSE(d.isItemEnabled(wizid::next));
        EXPECT_EQ(d.getItemText(611),
                  "The selected symbol is invalid. It has\n  3 pins and\n  0 hidden pins.");
        // The pattern goes back to everything first, so that the validity check that follows
        // starts from all three rows and LM385 is rejected for its pins, not for its name.
        d.setItemText(301, "*");
        d.command(301, notifycode::change);
        EXPECT_EQ(d.getItemText(602), "Full List");
        d.command(1000);
        // Only 7432 has two visible pins and one hidden. The 7400 row stands for the work
        // library's copy with 3 and 0, so the fitting copy in the second library doesn't count,
        // and LM385 has 2 and 0.
        EXPECT_EQ(listed(d), std::vector<std::string>{"7432"});
        EXPECT_EQ(d.getItemText(611), "The selected symbol is valid.");
        EXPECT_EQ(d.getItemText(304), other.string());
        d.command(wizid::next);
    });
    s.host.push([&](dialog& d) {
        EXPECT_EQ(s.host.shown.back(), "Symbol Wizard: Match subcircuit terminals to symbol pins");
        d.command(wizid::back);
    });
    // The name field now holds the chosen symbol's name, not the "*" typed earlier, and Next is
    // enabled without a new choice.
    s.host.push([&](dialog& d) {
        // Back shows the browser as it was left.
        EXPECT_EQ(d.getItemText(301), "7432");
        EXPECT_TRUE(d.isItemEnabled(wizid::next));
        d.command(wizid::next);
    });
    s.host.push([](dialog& d) {
        // On the matching page command 104 matches the terminals to the pins, which the page needs
        // before it can write a template. On the browser page the same number opens the library
        // list.
        d.command(104);
        d.command(wizid::next);
    });
    s.host.push([](dialog& d) {
        d.setItemText(301, "shunt reference");
        d.command(wizid::finish);
    });
    ASSERT_EQ(wiz.run(), wizout::finish);

    // The result is read through a newly loaded library, so the checks see what reached the file
    // and not what the wizard holds in memory.
    symlib lib;
    zpath where;
    where.constructFromString(work.string());
    ASSERT_EQ(lib.load(where), 0);
    symdef* made = nullptr;
    ASSERT_EQ(lib.findSymbol("REF_X", &made), 0);
    ASSERT_NE(made, nullptr);
    // The text typed on the last page replaces "quad or", the description of the 7432 the symbol
    // was made from.
    EXPECT_EQ(made->description, "shunt reference");
    ASSERT_NE(made->attributeOfKind(akTEMPLATE), nullptr);
    // The terminals A, K and VREF took P1, P2 and P3, and the hidden pin is named in the template
    // like the others.
    EXPECT_EQ(made->attributeOfKind(akTEMPLATE)->value(), "X^@REFDES %P1 %P2 %P3 @MODEL");
    EXPECT_EQ(made->attributeOfKind(akMODEL)->value(), "REF_X");
    ASSERT_NE(made->attrs.findByName("ipin(P3)"), nullptr);
    // The optional terminal's default travels with the pin it was matched to: VREF=2.5 on P3
    // becomes ipin(P3) with value 2.5, in place of the net VCC that symbolWith gave the pin.
    EXPECT_EQ(made->attrs.findByName("ipin(P3)")->value(), "2.5");
    // The work library's own symbol is still there.
    symdef* kept = nullptr;
    EXPECT_EQ(lib.findSymbol("7400", &kept), 0);
}

// Answers the message boxes from a list (then as an unattended run would) and keeps their
// captions.
struct boxAnswers {
    std::vector<platform::MbResult> answers;
    std::vector<std::string> asked;
    // The sink keeps a pointer to this object, so the object must stay where it was created. This
    // member comes last so that both vectors exist before a box can reach the sink.
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        asked.push_back(r.caption);
        // The answer is copied out before the erase below, which would otherwise remove the
        // element being returned.
        const platform::MbResult a = answers.empty() ? platform::unattendedAnswer(r) : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    });
    // Puts the earlier sink back, so no later message box calls into a destroyed object.
    ~boxAnswers() { platform::setMessageBoxSink(old); }
};

// A browser over a work library and a second one, for the shunt group.
struct browserFixture {
    // The directory is declared first because the two paths below are initialized from it, and
    // members are set up in order of declaration.
    tsn::test::TempDir dir;
    fs::path work = dir / "work.slb";
    fs::path other = dir / "parts.slb";
    std::unique_ptr<modLib> index;
    std::vector<subcktGroup> groups;
    explicit browserFixture(std::vector<std::unique_ptr<symdef>> otherSymbols) {
        tsn::test::writeFile(dir / "shunt.lib", shuntLibrary);
        std::vector<std::unique_ptr<symdef>> v;
        v.push_back(symbolWith("7400", 3, 0, "work copy"));
        store(work, std::move(v));
        store(other, std::move(otherSymbols));
        index = std::make_unique<modLib>((dir / "shunt.lib").string());
        // EXPECT is used because ASSERT returns from the function, which a constructor doesn't
        // allow.
        EXPECT_EQ(index->open(), 0);
        groups = groupSubcircuits((dir / "shunt.lib").string());
    }
    // The wizard receives a plain pointer to the fixture's index, so the fixture must be declared
    // before the wizard and outlive it.
    existingSymbolSubWiz wizard() {
        return {{"REF_X"}, groups.at(0), index.get(), work.string(), {other.string()}};
    }
};

// With the fixture's own 7400 these give three rows, not four, since the two 7400 symbols share
// one. That row shows "work copy", the text the description searches meet.
std::vector<std::unique_ptr<symdef>> threeSymbols() {
    std::vector<std::unique_ptr<symdef>> v;
    v.push_back(symbolWith("7400", 2, 1, "library copy"));
    v.push_back(symbolWith("7432", 2, 1, "quad or"));
    v.push_back(symbolWith("LM385", 2, 0, "reference"));
    return v;
}

// Each row: the mode, the text, the names listed after the search, the status, and whether the
// restore question came (answered with the row's answer).
TEST(SymbolWizardExistingSymbol, DescriptionSearchInItsThreeModesAndTheRestoreQuestion) {
    session s;
    browserFixture f(threeSymbols());
    boxAnswers boxes;
    struct row {
        int mode;
        const char* text;
        platform::MbResult answer; // to the restore question, when it comes
        std::vector<std::string> listed;
        const char* status;
        bool asked;
    };
    // The order of the rows matters, as each search starts from the list the one before left.
    // "quad" gives 7432 and "reference" adds LM385. "copy" matches neither of them, so the
    // question comes and Yes brings both back. For "nothing" the answer is No and the list stays
    // empty, until "*" shows everything again.
    const row rows[] = {
        {symwizbrowse::newList, "quad", platform::MbResult::No, {"7432"}, "Found 1 items", false},
        {symwizbrowse::addToList,
         "reference",
         platform::MbResult::No,
         {"7432", "LM385"},
         "Found 2 items",
         false},
        {symwizbrowse::withinList, "copy", platform::MbResult::Yes, {"7432", "LM385"}, "Found 2 items", true},
        {symwizbrowse::withinList, "quad", platform::MbResult::No, {"7432"}, "Found 1 items", false},
        {symwizbrowse::newList, "copy", platform::MbResult::No, {"7400"}, "Found 1 items", false},
        {symwizbrowse::newList, "nothing", platform::MbResult::No, {}, "Found 0 items", true},
        {symwizbrowse::newList, "*", platform::MbResult::No, {"7400", "7432", "LM385"}, "Full List", false},
    };
    existingSymbolSubWiz wiz = f.wizard();
    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.listCount(801), 3);
        for (const row& c : rows) {
            SCOPED_TRACE(c.text);
            boxes.asked.clear();
            // Assigned rather than appended, so an answer left over from a row without a question
            // can't reach the next row.
            boxes.answers = {c.answer};
            d.listSelect(801, c.mode);
            d.setItemText(303, c.text);
            d.command(103);
            EXPECT_EQ(listed(d), c.listed);
            EXPECT_EQ(d.getItemText(602), c.status);
            EXPECT_EQ(boxes.asked.size(), c.asked ? 1u : 0u);
            EXPECT_TRUE(d.isItemEnabled(401)) << "the controls come back after the search";
            EXPECT_FALSE(d.isItemEnabled(wizid::next)) << "no symbol is chosen after a search";
        }
        d.command(wizid::cancel);
    });
    EXPECT_EQ(wiz.run(), wizout::cancel);
}

// "Libraries..." picks a name from one library's list: its row is shown and chosen.
TEST(SymbolWizardExistingSymbol, LibrariesButtonPicksANameFromALibrary) {
    session s;
    browserFixture f(threeSymbols());
    existingSymbolSubWiz wiz = f.wizard();
    s.host.push([&](dialog& d) {
        // Narrows the list so that LM385 is not in it. Picking that name must then bring the whole
        // list back, or the chosen row could not be shown.
        d.setItemText(301, "74*");
        d.command(301, notifycode::change);
        ASSERT_EQ(listed(d), (std::vector<std::string>{"7400", "7432"}));
        // The library dialog opens and closes inside this call, served by the second handler
        // below, so the lines after it already see the browser with the picked name.
        d.command(104);
        EXPECT_EQ(s.host.shown.back(), "Symbol Libraries");
        EXPECT_EQ(listed(d), (std::vector<std::string>{"7400", "7432", "LM385"}));
        EXPECT_EQ(d.getItemText(301), "LM385");
        EXPECT_EQ(d.getItemText(302), "reference");
        EXPECT_EQ(d.getItemText(304), f.other.string());
        // Starting at -1 keeps a call that sets nothing from passing for a valid row.
        int32_t current = -1;
        vlistRef(&d, 401).getCurrentRow(current);
        EXPECT_EQ(current, 2);
        d.command(wizid::cancel);
    });
    s.host.push([](dialog& d) {
        // The work library first, its 7400 chosen; the second library shows its own names.
        EXPECT_EQ(d.listCount(401), 2);
        EXPECT_EQ(d.listSelection(401), 0);
        EXPECT_EQ(d.listText(402, d.listSelection(402)), "7400");
        d.listSelect(401, 1);
        // Selecting a library must be followed by its notification, since that is what the name
        // list is checked against next: three names instead of the work library's one.
        d.command(401, notifycode::selectionChange);
        ASSERT_EQ(d.listCount(402), 3);
        d.listSelect(402, 2);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(wiz.run(), wizout::cancel);
}

// "Valid Symbols" asks before it checks more than 1000 rows; Cancel leaves the list.
TEST(SymbolWizardExistingSymbol, ValidSymbolsAsksFirstOnlyOverAThousandRows) {
    // The two counts lie on either side of the limit: 999 or 1000 generated symbols plus the work
    // library's 7400 give exactly 1000 or 1001 rows.
    for (const int count : {1000, 1001}) {
        SCOPED_TRACE(count);
        session s;
        std::vector<std::unique_ptr<symdef>> many;
        for (int i = 1; i < count; ++i) // the work library adds its 7400
            many.push_back(symbolWith(("S" + std::to_string(10000 + i)).c_str(), 1, 0));
        browserFixture f(std::move(many));
        boxAnswers boxes;
        // For 1000 rows this answer is never used, because no box may appear.
        boxes.answers = {platform::MbResult::Cancel};
        existingSymbolSubWiz wiz = f.wizard();
        s.host.push([&](dialog& d) {
            ASSERT_EQ(listed(d).size(), static_cast<size_t>(count));
            d.command(1000);
            d.command(wizid::cancel);
        });
        EXPECT_EQ(wiz.run(), wizout::cancel);
        if (count > 1000) {
            EXPECT_EQ(boxes.asked, std::vector<std::string>{"Valid Symbols Only Search"});
        } else {
            EXPECT_TRUE(boxes.asked.empty());
        }
        // The page is looked at after the run, while the wizard still holds it, and its rows are
        // counted directly instead of through the dialog's list.
        auto& page = dynamic_cast<mgrWizSymBrowse&>(*wiz.top());
        const auto shown =
            std::count_if(page.rows.begin(), page.rows.end(), [](const auto& r) { return r.shown; });
        // With 1000 rows the check runs and hides every one: the generated symbols have a single
        // pin, and 7400 has three visible and none hidden. With 1001 the Cancel answer leaves all
        // 1001 shown.
        EXPECT_EQ(shown, count > 1000 ? count : 0) << "no symbol of one pin fits the group";
    }
}

} // namespace
} // namespace capture
