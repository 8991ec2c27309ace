#include "capture/dialogs/progress_box.h"

#include "capture/dialogs/dialog.h"

#include <algorithm>
#include <cstdio>

namespace capture {

namespace {

const dialogTemplate progressTemplate{"DLGABRT",
                                      "Work in Progress",
                                      180,
                                      78,
                                      {{progress::promptLabel, controlKind::label, "", 8, 8, 164, 20},
                                       {progress::percentLabel, controlKind::label, "Percent Complete:", 8, 32, 70, 10},
                                       {progress::percentText, controlKind::label, "", 80, 32, 40, 10},
                                       {progress::bar, controlKind::progressBar, "", 8, 32, 164, 10},
                                       {progress::cancelButton, controlKind::defaultButton, "Cancel", 65, 54, 50, 16}}};

class progressDialog;

// What all progress boxes share: one box at a time.
struct progressShared {
    std::unique_ptr<progressDialog> box; // kept once made: the window may still refer to it
    bool up = false;                      // the box's window exists
    int state = progress::running;
    savedPos position;
    bool firstUse = true;
    progressOwner* owner = nullptr;
    int percent = -1;
    std::string title, prompt;
    bool hasTitle = false, hasPrompt = false;
    std::string percentText;
    bool shown = false;
    bool bar = false;
};

progressShared& shared() {
    static progressShared s;
    return s;
}

std::string formatPercent(int p, bool bar) {
    if (p < 0)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, bar ? "%d%%" : " %3d%%", p);
    return text;
}

void enableOwner(bool enable) {
    if (progressOwner* o = shared().owner)
        o->enableInput(enable);
}

class progressDialog : public dlgMgr {
public:
    progressDialog() : dlgMgr(1) {}
    const dialogTemplate& getTemplate() const override { return progressTemplate; }
    savedPos* savedPosition() override { return shared().firstUse ? nullptr : &shared().position; }

    int onInitDialog() override {
        progressShared& s = shared();
        if (s.hasTitle)
            setTitle(s.title.c_str());
        if (s.hasPrompt)
            setItemText(progress::promptLabel, s.prompt);
        showPercentControls(s.bar);
        if (s.bar) {
            controlState& b = controls().at(progress::bar);
            b.range = 100;
            b.visible = s.percent >= 0;
            b.position = std::min(std::max(s.percent, 0), 100);
            controls().touch(progress::bar);
        } else {
            setItemText(progress::percentText, formatPercent(s.percent, false));
        }
        return 0;
    }

    // The Cancel button, and any other command (closing the box), cancels the run.
    int onCommandFirst(int) override {
        progressShared& s = shared();
        s.state = progress::cancelled;
        closeBox();
        return 1;
    }

    void onDestroy() override { shared().up = false; }

    void showPercentControls(bool bar) {
        for (int id : {progress::percentLabel, progress::percentText}) {
            controlState& c = controls().at(id);
            c.visible = c.enabled = !bar;
            controls().touch(id);
        }
        controlState& b = controls().at(progress::bar);
        b.visible = b.enabled = bar;
        controls().touch(progress::bar);
        if (!bar)
            setItemText(progress::percentLabel, "Percent Complete:");
    }

    // Remembers where the box is, gives the owner its input back and takes the box down.
    void closeBox() {
        progressShared& s = shared();
        getPosition(&s.position.x, &s.position.y);
        enableOwner(true);
        if (s.up)
            currentDialogHost().close(*this);
        s.up = false;
        s.shown = false;
    }
};

void setBar(progressDialog& box, bool visible, int position) {
    controlState& b = box.controls().at(progress::bar);
    b.visible = visible;
    b.position = std::min(std::max(position, 0), 100);
    b.text = shared().percentText;
    box.controls().touch(progress::bar);
}

} // namespace

progressBox::progressBox(const char* title, progressOwner* owner) {
    progressShared& s = shared();
    s.state = progress::running;
    s.owner = owner;
    s.percent = -1;
    s.hasTitle = title != nullptr;
    s.title = title ? title : "";
    s.hasPrompt = false;
    s.prompt.clear();
    s.percentText.clear();
}

progressBox::~progressBox() = default;

int progressBox::start(const char* prompt, int percentIn, int quietFlag, int barFlag) {
    progressShared& s = shared();
    s.state = progress::running;
    if (silent || s.shown)
        return 0;
    // A box hidden by hide() goes before a new one comes up.
    if (s.up && s.box)
        s.box->closeBox();
    s.hasPrompt = prompt != nullptr;
    s.prompt = prompt ? prompt : "";
    quiet = quietFlag;
    s.percent = percentIn;
    s.bar = barFlag != 0;
    s.percentText = formatPercent(percentIn, s.bar);
    if (!s.box)
        s.box = std::make_unique<progressDialog>();
    progressDialog& box = *s.box;
    box.show();
    if (box.window == 0)
        return 1;
    s.up = true;
    if (s.firstUse) {
        s.firstUse = false;
        box.getPosition(&s.position.x, &s.position.y);
    }
    s.shown = true;
    if (s.bar && percentIn < 0)
        setBar(box, false, 0);
    else if (!s.bar && percentIn < 0)
        box.setItemText(progress::percentLabel, "");
    enableOwner(false);
    return 0;
}

int progressBox::setPercent(int p) {
    progressShared& s = shared();
    if (!silent && p != s.percent) {
        s.percentText = formatPercent(p, s.bar);
        if (s.shown && s.box) {
            progressDialog& box = *s.box;
            if (s.bar) {
                setBar(box, p >= 0, p);
            } else {
                if (p < 0 && s.percent >= 0)
                    box.setItemText(progress::percentLabel, "");
                else if (p >= 0 && s.percent < 0)
                    box.setItemText(progress::percentLabel, "Percent Complete:");
                box.setItemText(progress::percentText, s.percentText);
            }
        }
        s.percent = p;
    }
    return pump();
}

int progressBox::setPrompt(const char* text) {
    progressShared& s = shared();
    if (!silent) {
        s.hasPrompt = text != nullptr;
        s.prompt = text ? text : "";
        if (s.shown && s.box)
            s.box->setItemText(progress::promptLabel, s.prompt);
    }
    return pump();
}

void progressBox::setTitle(const char* text) {
    progressShared& s = shared();
    s.hasTitle = text != nullptr;
    s.title = text ? text : "";
    if (!silent && s.shown && s.box && text)
        s.box->setTitle(text);
}

int progressBox::pump() {
    if (forceCancel)
        return progress::cancelled;
    if (shared().state == progress::running)
        currentDialogHost().pumpMessages();
    return shared().state;
}

int progressBox::show() {
    progressShared& s = shared();
    if (!s.shown && s.up && s.box) {
        enableOwner(false);
        currentDialogHost().setShown(*s.box, true);
        s.shown = true;
    }
    return 0;
}

int progressBox::hide() {
    progressShared& s = shared();
    if (s.shown) {
        enableOwner(true);
        if (s.owner) {
            s.owner->takeFocus();
            s.owner->repaint();
        }
        if (s.box)
            currentDialogHost().setShown(*s.box, false);
        s.shown = false;
    }
    return 0;
}

int progressBox::finish() {
    progressShared& s = shared();
    // A hidden box is taken down as well, so that no window is left behind.
    if (s.up && s.box)
        s.box->closeBox();
    s.state = progress::finished;
    return 0;
}

progressOwner* progressBox::setOwner(progressOwner* owner) {
    finish();
    progressOwner* old = shared().owner;
    shared().owner = owner;
    return old;
}

void progressBox::release() {
    progressShared& s = shared();
    if (s.up && s.box)
        s.box->closeBox();
    s.percentText.clear();
    s.title.clear();
    s.prompt.clear();
    s.hasTitle = s.hasPrompt = false;
}

int& progressBox::state() {
    return shared().state;
}

bool progressBox::shown() {
    return shared().shown;
}

int progressBox::percent() {
    return shared().percent;
}

const std::string& progressBox::percentString() {
    return shared().percentText;
}

bool progressBox::position(int& x, int& y) {
    const progressShared& s = shared();
    if (s.firstUse || s.position.x <= -30000)
        return false;
    x = s.position.x;
    y = s.position.y;
    return true;
}

dialog* progressBox::boxDialog() {
    return shared().up ? shared().box.get() : nullptr;
}

namespace {
progressBox* theProgramBox = nullptr;
}

progressBox& programProgressBox() {
    if (theProgramBox)
        return *theProgramBox;
    static progressBox fallback(nullptr, nullptr);
    return fallback;
}

void setProgramProgressBox(progressBox* box) {
    theProgramBox = box;
}

} // namespace capture
