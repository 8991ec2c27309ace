#pragma once
// Questions put on behalf of commands and dialogs: three buttons with the caller's labels, an
// OK or OK/Cancel question with a "Don't show this dialog again." box, and the Yes/No,
// Yes/No/Cancel and OK/Cancel boxes wrapped so that callers can hand the texts around.

#include "capture/dialogs/dialog.h"

#include <string>

namespace capture {

class mgr3Buttons : public dlgMgr {
public:
    static constexpr int message = 601, first = 101, second = 102, third = 103;
    // `defaultButton` 2 makes the second button the default, 3 the third, anything else the first.
    mgr3Buttons(std::string caption, std::string text, int defaultButton, std::string label1,
                std::string label2, std::string label3);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int defaultButtonId() const;

private:
    std::string caption_, message_, labels_[3];
    int default_;
};

class mgrCheck : public dlgMgr {
public:
    static constexpr int dontShow = 201, message = 601, icon = 1001;
    // The caption "" is the program's name.
    mgrCheck(std::string text, std::string caption, bool withCancel);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // 2, 4 or 6: the lines the message area was chosen for.
    static int linesFor(const std::string& text);

    int dontShowAgain = 0;

private:
    std::string message_, caption_;
    bool withCancel_;
};

class cfgbool;

// A warning that the designer may turn off: while `warn` is on, `text` is asked with OK, Cancel
// and the "Don't show this dialog again." box, which turns the setting off (written at once).
// True to go on: OK, or the warning off.
bool confirmUnlessTurnedOff(cfgbool& warn, const std::string& text, const std::string& caption = "");
// 29193 before Edit Part and Edit Library (WarnUndoRedoSymlib): a library saved in the part
// editor rebinds the displayed pages and drops their undo history.
bool confirmLibraryEditQuestion();

// 701 Yes, 702 No.
struct mgrYN {
    std::string text, caption;
    int ask(dialog* owner = nullptr) const;
};
// 701 Yes, 702 No, 2 Cancel.
struct mgrYNC {
    std::string text, caption;
    int ask(dialog* owner = nullptr) const;
};
// 1 OK, 2 Cancel; the answer is also kept.
struct mgrOKCancel {
    std::string caption, text;
    int answer = 0;
    int ask(dialog* owner = nullptr);
};

} // namespace capture
