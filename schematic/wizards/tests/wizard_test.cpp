// The wizard framework on small pages of its own: the page stack, Back and Next, the checks,
// replacing pages, and a wizard embedded as a page. Pages run through the headless host; each
// script is one page shown.
#include "capture/wizards/wizard.h"

#include <gtest/gtest.h>

#include <functional>

namespace capture {
namespace {

struct hostScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    ~hostScope() { setDialogHost(old); }
};

// A page named by its title with one edit (301) whose text stays across Back.
class testPage : public mgrWiz {
public:
    testPage(std::string name, std::function<std::unique_ptr<mgrWizIf>()> next, bool last = false,
             bool replaces = false)
        : name_(std::move(name)), next_(std::move(next)), last_(last), replaces_(replaces) {
        tmpl_.name = "TEST";
        tmpl_.title = name_;
        tmpl_.width = 300;
        tmpl_.height = 120;
        tmpl_.controls.push_back(templateControl(301, controlKind::edit, "", 10, 10, 100, 12));
        addWizardButtons(tmpl_, 100);
    }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    int onInitDialog() override {
        mgrWiz::onInitDialog();
        setItemText(301, text);
        return 0;
    }
    int onButton(int) override { return 1; }
    int checkNext() override {
        text = getItemText(301);
        return refuseNext ? 1 : 0;
    }
    std::unique_ptr<mgrWizIf> nextPage() override { return next_ ? next_() : nullptr; }
    int isLastPage() override { return last_ ? 1 : 0; }
    int replacesCurrent() override { return replaces_ ? 1 : 0; }

    std::string text;
    bool refuseNext = false;

private:
    std::string name_;
    std::function<std::unique_ptr<mgrWizIf>()> next_;
    bool last_, replaces_;
    dialogTemplate tmpl_;
};

class chainWizard : public wizMgr {
public:
    using wizMgr::wizMgr;
    std::function<std::unique_ptr<mgrWizIf>()> first;
    std::unique_ptr<mgrWizIf> firstPage() override { return first ? first() : nullptr; }
    void onFinish() override { ++finished; }
    void onCancel() override { ++cancelled; }
    int finished = 0, cancelled = 0;
};

// A three-page chain A -> B -> C, C the last page.
std::function<std::unique_ptr<mgrWizIf>()> chainABC() {
    return [] {
        return std::make_unique<testPage>("A", [] {
            return std::make_unique<testPage>("B",
                                              [] { return std::make_unique<testPage>("C", nullptr, true); });
        });
    };
}

using script = std::function<void(dialog&)>;
script press(int id, std::function<void(dialog&)> before = nullptr) {
    return [id, before](dialog& d) {
        if (before)
            before(d);
        d.command(id);
    };
}

TEST(WizardFramework, BackAndNextWalkTheStackAndPagesKeepTheirChoices) {
    hostScope h;
    chainWizard wiz;
    wiz.first = chainABC();
    bool backOnFirst = true, nextOnLast = true, backOnSecond = false;
    std::string textSeenAgain;
    h.host.push(press(wizid::next, [&](dialog& d) {
        backOnFirst = d.isItemEnabled(wizid::back);
        d.setItemText(301, "typed on A");
    }));
    h.host.push(press(wizid::back, [&](dialog& d) { backOnSecond = d.isItemEnabled(wizid::back); }));
    h.host.push(press(wizid::next, [&](dialog& d) { textSeenAgain = d.getItemText(301); }));
    h.host.push(press(wizid::next));
    h.host.push(press(wizid::finish, [&](dialog& d) { nextOnLast = d.isItemEnabled(wizid::next); }));
    EXPECT_EQ(wiz.run(), wizout::finish);
    EXPECT_EQ(h.host.shown, (std::vector<std::string>{"A", "B", "A", "B", "C"}));
    EXPECT_FALSE(backOnFirst);
    EXPECT_TRUE(backOnSecond);
    EXPECT_EQ(textSeenAgain, "typed on A");
    EXPECT_FALSE(nextOnLast);
    EXPECT_EQ(wiz.finished, 1);
    EXPECT_EQ(wiz.cancelled, 0);
}

TEST(WizardFramework, OutcomesChecksAndDisabledButtons) {
    struct row {
        const char* id;
        std::vector<script> scripts;
        int outcome;
        std::vector<std::string> shown;
        int finished, cancelled;
    } rows[] = {
        {"cancel on the first page", {press(wizid::cancel)}, wizout::cancel, {"A"}, 0, 1},
        {"a page nobody answers is cancelled", {}, wizout::cancel, {"A"}, 0, 1},
        {"Back on a page alone is disabled",
         {press(wizid::back), press(wizid::cancel)},
         wizout::cancel,
         {"A"},
         0,
         1},
        {"a refused Next keeps the page",
         {[](dialog& d) {
             dynamic_cast<testPage&>(d).refuseNext = true;
             EXPECT_EQ(d.command(wizid::next), 0);
             EXPECT_FALSE(d.ended());
             EXPECT_EQ(d.command(wizid::finish), 0);
             EXPECT_FALSE(d.ended());
             d.command(wizid::cancel);
         }},
         wizout::cancel,
         {"A"},
         0,
         1},
        {"Finish on the first page", {press(wizid::finish)}, wizout::finish, {"A"}, 1, 0},
        {"Next on the last page is disabled",
         {press(wizid::next), press(wizid::next),
          [](dialog& d) {
              d.command(wizid::next);
              EXPECT_FALSE(d.ended());
              d.command(wizid::finish);
          }},
         wizout::finish,
         {"A", "B", "C"},
         1,
         0},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.id);
        hostScope h;
        chainWizard wiz;
        wiz.first = chainABC();
        for (script& s : r.scripts)
            h.host.push(s);
        EXPECT_EQ(wiz.run(), r.outcome);
        EXPECT_EQ(h.host.shown, r.shown);
        EXPECT_EQ(wiz.finished, r.finished);
        EXPECT_EQ(wiz.cancelled, r.cancelled);
    }
}

TEST(WizardFramework, AReplacingPageIsLeftByBackToThePageBeforeItsMaker) {
    hostScope h;
    chainWizard wiz;
    wiz.first = [] {
        return std::make_unique<testPage>("start", [] {
            return std::make_unique<testPage>(
                "basic", [] { return std::make_unique<testPage>("advanced", nullptr, false, true); });
        });
    };
    for (int id : {wizid::next, wizid::next, wizid::back, wizid::cancel})
        h.host.push(press(id));
    EXPECT_EQ(wiz.run(), wizout::cancel);
    EXPECT_EQ(h.host.shown, (std::vector<std::string>{"start", "basic", "advanced", "start"}));
}

TEST(WizardFramework, AWizardWithoutAFirstPageEndsAsCancelled) {
    hostScope h;
    chainWizard wiz;
    EXPECT_EQ(wiz.run(), wizout::cancel);
    EXPECT_TRUE(h.host.shown.empty());
}

// An embedded page runs a sub-wizard that leaves by Back on its first page and Next on its
// last; the outer wizard then moves on. Its sub-wizard is made once.
class embeddedPage : public mgrEmbeddedWiz {
public:
    explicit embeddedPage(int* made) : made_(made) {}
    const dialogTemplate& getTemplate() const override {
        static dialogTemplate t{"EMB", "embedded", 10, 10, {}};
        return t;
    }
    std::unique_ptr<wizMgr> createSubWizard() override {
        ++*made_;
        auto w = std::make_unique<chainWizard>(1, 1, 0);
        w->first = [] {
            return std::make_unique<testPage>(
                "sub1", [] { return std::make_unique<testPage>("sub2", nullptr, true); });
        };
        return w;
    }
    std::unique_ptr<mgrWizIf> nextPage() override {
        return std::make_unique<testPage>("after", nullptr, true);
    }

private:
    int* made_;
};

TEST(WizardFramework, AnEmbeddedWizardLeavesByItsEndsAndIsMadeOnce) {
    hostScope h;
    int made = 0;
    chainWizard wiz;
    wiz.first = [&made] {
        return std::make_unique<testPage>("outer", [&made] { return std::make_unique<embeddedPage>(&made); });
    };
    bool nextOnSubLast = false, backOnSubFirst = false;
    h.host.push(press(wizid::next)); // outer
    h.host.push(
        press(wizid::back, [&](dialog& d) { backOnSubFirst = d.isItemEnabled(wizid::back); })); // sub1
    h.host.push(press(wizid::next));                                                            // outer
    h.host.push(press(wizid::next));                                                            // sub1
    h.host.push(press(wizid::next, [&](dialog& d) { nextOnSubLast = d.isItemEnabled(wizid::next); })); // sub2
    h.host.push(press(wizid::finish)); // after
    EXPECT_EQ(wiz.run(), wizout::finish);
    EXPECT_EQ(h.host.shown, (std::vector<std::string>{"outer", "sub1", "outer", "sub1", "sub2", "after"}));
    EXPECT_TRUE(backOnSubFirst);
    EXPECT_TRUE(nextOnSubLast);
    // Back from "outer" popped the embedded page; the second visit made a new page and with it
    // a new sub-wizard, each page making its own once.
    EXPECT_EQ(made, 2);
}

TEST(WizardFramework, ThePositionOfTheLastPageIsWhereTheNextOneOpens) {
    hostScope h;
    wizardPosition() = {};
    chainWizard wiz;
    wiz.first = chainABC();
    int x = 0, y = 0;
    h.host.push(press(wizid::next, [](dialog& d) {
        const int px = 120, py = 80;
        d.moveTo(&px, &py);
    }));
    h.host.push(press(wizid::cancel, [&](dialog& d) { d.getPosition(&x, &y); }));
    wiz.run();
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    // Only the first page, shown before any page had ended, was centred on the main window.
    EXPECT_EQ(h.host.centred, (std::vector<std::string>{"A"}));
    wizardPosition() = {};
}

// Fifty-one pages: the stack keeps fifty, so Back stops at the oldest page kept, whose Back is
// disabled like a first page's; the wizard never runs out of pages into a Finish.
TEST(WizardFramework, BackStopsAtTheOldestOfTheFiftyPagesKept) {
    hostScope h;
    chainWizard wiz;
    std::function<std::unique_ptr<mgrWizIf>(int)> page = [&page](int n) -> std::unique_ptr<mgrWizIf> {
        return std::make_unique<testPage>("P" + std::to_string(n), [n, &page] { return page(n + 1); });
    };
    wiz.first = [&page] { return page(0); };
    for (int i = 0; i < 50; ++i)
        h.host.push(press(wizid::next));
    for (int i = 0; i < 49; ++i)
        h.host.push(press(wizid::back));
    bool backOnOldest = true;
    h.host.push([&](dialog& d) {
        backOnOldest = d.isItemEnabled(wizid::back);
        d.command(wizid::back);
        EXPECT_FALSE(d.ended());
    });
    EXPECT_EQ(wiz.run(), wizout::cancel); // the last script leaves the page to be cancelled
    EXPECT_FALSE(backOnOldest);
    EXPECT_EQ(wiz.finished, 0);
    EXPECT_EQ(wiz.depth(), 1u);
    EXPECT_EQ(h.host.shown.back(), "P1"); // P0 was dropped when P50 came
}

} // namespace
} // namespace capture
