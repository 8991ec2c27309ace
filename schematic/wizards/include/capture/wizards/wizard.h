#pragma once
// The wizard framework: a wizard is a stack of pages run one after the other. Each page is a
// legacy dialog (`dlgMgr`) that also carries the page interface `mgrWizIf`; it ends with an
// outcome (Back, Next, Cancel, Finish) and, on Next, makes the page that follows from the
// choices made on it. `wizMgr` keeps the stack and moves along it; `mgrEmbeddedWiz` is a page
// that runs a whole wizard of its own in its place.

#include "capture/dialogs/dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

// Page outcomes (the page dialog's result).
namespace wizout {
inline constexpr int back = 10;
inline constexpr int next = 11;
inline constexpr int cancel = 12;
inline constexpr int finish = 13;
} // namespace wizout

// Control ids every wizard template carries.
namespace wizid {
inline constexpr int next = 1;
inline constexpr int cancel = 2;
inline constexpr int back = 101;
inline constexpr int finish = 102;
inline constexpr int help = 599;
} // namespace wizid

// The one screen position shared by all wizard pages (-1000 while unset), so consecutive
// pages appear at the same place.
struct wizardPoint {
    int x = -1000;
    int y = -1000;
    bool isSet() const { return x != -1000 || y != -1000; }
};
wizardPoint& wizardPosition();

// Appends the wizard buttons (Back, Next, Cancel, Finish, Help) at the given row.
void addWizardButtons(dialogTemplate& t, int y);

class mgrWizIf {
public:
    explicit mgrWizIf(int first = 0) : param1(first) {}
    virtual ~mgrWizIf() = default;
    // Shows the page modally and answers its outcome.
    virtual int run() = 0;
    // The page that follows this one from the choices made on it; null when there is none.
    virtual std::unique_ptr<mgrWizIf> nextPage() = 0;
    virtual int isLastPage() { return 0; }
    // 1: the page, once pushed, takes the place of the page below it (Back skips that one).
    virtual int replacesCurrent() { return 0; }
    virtual void setNextEnabled(int on) { hasNext = on; }
    virtual void setBackEnabled(int on) { hasBack = on; }

    int param1 = 0;
    int param2 = 0;
    int hasNext = 1;
    int hasBack = 1;
};

class mgrWiz : public dlgMgr, public mgrWizIf {
public:
    explicit mgrWiz(int first = 0, int second = 0);

    int run() override;
    virtual int helpContext() const { return helpTopic; }
    // Non-zero keeps the page open.
    virtual int checkNext() { return 0; }
    virtual int checkBack() { return 0; }
    virtual int checkCancel() { return 0; }
    virtual int checkFinish() { return 0; }

    // Places the page and sets Next and Back from hasNext and hasBack; pages with an init
    // of their own call it first.
    int onInitDialog() override;
    // 1, 101, 2 and 102 become outcomes through the checks (1 when the page ends, 0 when a
    // check keeps it open); other ids go to onButton.
    int onCommand(int id, int code) override;

protected:
    // Remembers the page's position and ends it with the outcome.
    void endWizardPage(int outcome);
    void placeAtWizardPosition();
};

class wizMgr;

// A page that stands for a whole nested wizard: it opens no window of its own.
class mgrEmbeddedWiz : public mgrWiz {
public:
    explicit mgrEmbeddedWiz(int first = 0);
    ~mgrEmbeddedWiz() override;
    int run() override;
    virtual std::unique_ptr<wizMgr> createSubWizard() = 0;
    // Told each outcome of the sub-wizard; 0 runs it again, non-zero ends the page.
    virtual int onSubWizardResult(int) { return 1; }
    wizMgr* subWizard() const { return sub_.get(); }

private:
    std::unique_ptr<wizMgr> sub_;
};

class wizMgr {
public:
    static constexpr size_t maxPages = 50;
    wizMgr(int exitOnBack = 0, int exitOnNext = 0, int third = 0);
    virtual ~wizMgr();
    wizMgr(const wizMgr&) = delete;
    wizMgr& operator=(const wizMgr&) = delete;

    // Runs the pages until an outcome ends the wizard: 10, 11, 12 or 13.
    int run();
    virtual std::unique_ptr<mgrWizIf> firstPage() = 0;
    virtual void onFinish() {}
    virtual void onCancel() {}

    size_t depth() const { return stack_.size(); }
    mgrWizIf* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }

    const int exitOnBack;
    const int exitOnNext;
    const int third;

protected:
    // Ends the pages, later ones first (they may point into the pages below them). A wizard
    // whose pages point into its own members calls it in its destructor.
    void closePages();

private:
    void push(std::unique_ptr<mgrWizIf> page);
    std::vector<std::unique_ptr<mgrWizIf>> stack_;
};

} // namespace capture
