/*
 * Asks the user questions through two template-based dialogs and three thin wrappers around the
 * standard boxes. The dialogs choose a prebuilt template from their constructor arguments, put the
 * texts in when they open, and leave the pressed id in result. On top of the check dialog sits a
 * helper that skips a question once its setting is off and clears the setting when the user ticks
 * the box.
 */
#include "capture/option_dialogs/questions.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"

#include "capture/dialogs/message_boxes.h"

#include "option_controls.h"
#include <algorithm>
#include <map>

namespace capture {

namespace {

using namespace optctl;

dialogTemplate threeButtonTemplate(int defaultId) {
    dialogTemplate t;
    t.name = "DLG3BUT";
    t.title = "Title";
    t.width = 230;
    t.height = 80;
    t.controls = {ctl(mgr3Buttons::message, K::label, "", 7, 7, 216, 44)};
    // The ids double as positions: 7 + (id - 101) * 76 puts the buttons at 7, 83 and 159. The last
    // one is 64 wide and ends at 223, which leaves the same margin of 7 in a width of 230.
    for (int id : {101, 102, 103})
        t.controls.push_back(ctl(id, id == defaultId ? K::defaultButton : K::button,
                                 id == 101   ? "Yes"
                                 : id == 102 ? "No"
                                             : "Cancel",
                                 7 + (id - 101) * 76, 58, 64, 14));
    return t;
}

// The message area of an n-line template holds a line more than n at about 70 characters a
// line, so that the longest text the template is chosen for shows whole once it is wrapped at
// word breaks.
dialogTemplate checkTemplate(int lines, bool withCancel) {
    dialogTemplate t;
    t.name = std::string(withCancel ? "DLGCHECK_" : "DLGCHECKOK_") + std::to_string(lines) + "_LINE";
    t.title = "";
    t.width = 320;
    // For 4 lines this is 50, so the dialog is 100 high, the check box sits at 62 and the buttons
    // run from 78 to 92.
    const int messageHeight = (lines + 1) * 10;
    t.height = messageHeight + 50;
    t.controls = {
        ctl(mgrCheck::icon, K::label, "!", 7, 7, 20, 20),
        ctl(mgrCheck::message, K::label, "", 34, 7, 278, messageHeight),
        ctl(mgrCheck::dontShow, K::check,
            withCancel ? "Don't show this dialog again." : "Don't show this dialog box again.", 34,
            messageHeight + 12, 150, 10),
        ctl(dlgid::ok, K::defaultButton, "OK", withCancel ? 204 : 262, messageHeight + 28, 50, 14),
    };
    // Cancel takes the right-hand place at 262; without it OK stands there instead of at 204.
    if (withCancel)
        t.controls.push_back(ctl(dlgid::cancel, K::button, "Cancel", 262, messageHeight + 28, 50, 14));
    return t;
}

} // namespace

// ---- three buttons ----

mgr3Buttons::mgr3Buttons(std::string caption, std::string text, int defaultButton, std::string label1,
                         std::string label2, std::string label3)
    : caption_(std::move(caption)),
      message_(std::move(text)), labels_{std::move(label1), std::move(label2), std::move(label3)},
      default_(defaultButton) {}

// A number other than 2 or 3 falls back to the first button, so the lookup in getTemplate finds
// its key.
int mgr3Buttons::defaultButtonId() const {
    return default_ == 2 ? second : default_ == 3 ? third : first;
}

const dialogTemplate& mgr3Buttons::getTemplate() const {
    // Built once, on the first call, so the returned reference stays valid after this dialog is
    // gone.
    static const std::map<int, dialogTemplate> templates = {{first, threeButtonTemplate(first)},
                                                            {second, threeButtonTemplate(second)},
                                                            {third, threeButtonTemplate(third)}};
    return templates.at(defaultButtonId());
}

int mgr3Buttons::onInitDialog() {
    setTitle(caption_.c_str());
    setItemText(message, message_);
    // Needs first, second and third to be consecutive ids, because label i goes to control first +
    // i.
    for (int i = 0; i < 3; ++i)
        setItemText(first + i, labels_[i]);
    focusItem(defaultButtonId(), false);
    return 1;
}

int mgr3Buttons::onCommand(int id, int) {
    // Cancel is passed on under its own id, so a caller has to expect dlgid::cancel besides the
    // three buttons.
    if (id == first || id == second || id == third || id == dlgid::cancel) {
        result = id;
        endDialog();
    }
    return 1;
}

// ---- check ----

bool confirmUnlessTurnedOff(cfgbool& warn, const std::string& text, const std::string& caption) {
    // A setting that is off counts as consent, and no dialog appears.
    if (!warn)
        return true;
    mgrCheck question(text, caption, true);
    const bool ok = question.run() == dlgid::ok;
    // The tick counts with Cancel too: this call then returns false, but later calls return true
    // without asking.
    if (question.dontShowAgain) {
        warn.setValue(0);
        cfgRegistry::global().writeItemNow(&warn);
    }
    return ok;
}

bool confirmLibraryEditQuestion() {
    return confirmUnlessTurnedOff(cfg::WarnUndoRedoSymlib,
                                  "Making changes to a library used by any displayed pages will result in undo/redo "
                                  "information being lost.  Continue?");
}

// Picks the smallest of the three template sizes by length and line breaks, whichever asks for
// more. One final newline is not counted, as it starts no visible line. 130 characters without a
// break give 4, and 100 characters with five inner breaks give 6.
int mgrCheck::linesFor(const std::string& text) {
    int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() == '\n')
        --breaks;
    if (text.size() > 240 || breaks > 4)
        return 6;
    if (text.size() > 120 || breaks > 2)
        return 4;
    return 2;
}

mgrCheck::mgrCheck(std::string text, std::string caption, bool withCancel)
    : message_(std::move(text)), caption_(std::move(caption)), withCancel_(withCancel) {}

const dialogTemplate& mgrCheck::getTemplate() const {
    static const std::map<std::pair<int, bool>, dialogTemplate> templates = [] {
        std::map<std::pair<int, bool>, dialogTemplate> m;
        // These sizes must cover each value linesFor returns, or the at() below throws.
        for (int lines : {2, 4, 6})
            for (bool cancel : {false, true})
                m[{lines, cancel}] = checkTemplate(lines, cancel);
        return m;
    }();
    return templates.at({linesFor(message_), withCancel_});
}

int mgrCheck::onInitDialog() {
    setTitle(caption_.empty() ? boxProgramName().c_str() : caption_.c_str());
    setItemText(message, message_);
    return 1;
}

int mgrCheck::onCommand(int id, int) {
    if (id == dlgid::ok || (id == dlgid::cancel)) {
        // Read for OK and Cancel alike, since confirmUnlessTurnedOff looks at it after either
        // answer.
        dontShowAgain = isButtonChecked(dontShow) ? 1 : 0;
        result = id;
        endDialog();
    }
    return 1;
}

// ---- the wrapped boxes ----

int mgrYN::ask(dialog*) const {
    return askYesNo(caption, text);
}

int mgrYNC::ask(dialog*) const {
    return askYesNoCancel(caption, text);
}

// Unlike the two boxes above, this one also keeps the reply in answer, so it cannot be const.
int mgrOKCancel::ask(dialog*) {
    answer = askOkCancel(caption, text);
    return answer;
}

} // namespace capture
