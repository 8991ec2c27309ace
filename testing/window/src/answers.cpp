// Answering a modal dialog or a menu from inside its own loop, once it has opened.
#include "tsn_test/window.h"

#include <wx/app.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace tsn::test::window {

namespace {

constexpr int PollMs = 20;

// How long a menu may stay open after its answer before it is closed with Escape: only a menu
// the answer did not close waits that long.
constexpr auto MenuLeftOpen = 10s;

} // namespace

DialogAnswer::DialogAnswer(std::function<void(wxDialog&)> act, std::chrono::milliseconds timeout)
    : act_(std::move(act)), giveUp_(std::chrono::steady_clock::now() + timeout) {
    modal_.Register();
    timer_.owner = this;
    timer_.Start(PollMs);
}

DialogAnswer::~DialogAnswer() {
    timer_.Stop();
    modal_.Unregister();
}

int DialogAnswer::Modal::Enter(wxDialog* dialog) {
    open.push_back(dialog);
    return wxID_NONE;
}

void DialogAnswer::Modal::Exit(wxDialog* dialog) {
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

void DialogAnswer::poll() {
    if (answered_ || gaveUp_)
        return;
    // The innermost shown one: the one that has the input.
    wxDialog* dialog = nullptr;
    for (wxDialog* d : modal_.open)
        if (viewable(*d))
            dialog = d;
    if (!dialog) {
        if (std::chrono::steady_clock::now() > giveUp_) {
            gaveUp_ = true;
            timer_.Stop();
        }
        return;
    }
    timer_.Stop();
    answered_ = true;
    act_(*dialog);
    // The dialog's loop is the one this runs in, so the dialog lives until this returns.
    if (std::find(modal_.open.begin(), modal_.open.end(), dialog) != modal_.open.end() && dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

bool DialogAnswer::waitUntilAnswered() {
    settleUntil([&] { return answered_ || gaveUp_; }, std::chrono::hours(1));
    return answered_;
}

MenuWatch::MenuWatch() {
    wxEvtHandler::AddFilter(this);
}

MenuWatch::~MenuWatch() {
    wxEvtHandler::RemoveFilter(this);
}

int MenuWatch::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == wxEVT_MENU_OPEN) {
        ++opened_;
        ++open_;
    } else if (event.GetEventType() == wxEVT_MENU_CLOSE) {
        open_ = std::max(0, open_ - 1);
    }
    return Event_Skip;
}

MenuAnswer::MenuAnswer(std::function<void()> act, std::chrono::milliseconds timeout)
    : act_(std::move(act)), giveUp_(std::chrono::steady_clock::now() + timeout) {
    timer_.owner = this;
    timer_.Start(PollMs);
}

MenuAnswer::~MenuAnswer() {
    timer_.Stop();
}

void MenuAnswer::poll() {
    const auto now = std::chrono::steady_clock::now();
    if (!answered_) {
        if (watch_.open()) {
            answered_ = true;
            giveUp_ = now + MenuLeftOpen;
            act_();
        } else if (now > giveUp_) {
            gaveUp_ = true;
            timer_.Stop();
        }
        return;
    }
    if (!watch_.open()) {
        timer_.Stop();
    } else if (now > giveUp_ && escapes_ < 3) {
        ++escapes_;
        giveUp_ = now + MenuLeftOpen;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }
}

bool MenuAnswer::waitUntilAnswered() {
    settleUntil([&] { return (answered_ && !watch_.open()) || gaveUp_; }, std::chrono::hours(1));
    return answered_;
}

} // namespace tsn::test::window
