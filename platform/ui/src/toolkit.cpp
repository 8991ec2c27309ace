/*
 * Ties the platform's message boxes and log to wxWidgets, and starts and ends the toolkit.
 * ToolkitSession starts it only where a display is named and then makes showDialog() the message
 * box sink. That function turns a request into a wx style, runs the dialog and translates the
 * answer back. The destructor takes the sink away before the toolkit is cleaned up, so no box is
 * raised on a toolkit already gone.
 */
#include "platform/ui/toolkit.h"

#include "platform/log.h"
#include "platform/message_box.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

namespace platform::ui {

namespace {

// wx has no Abort/Retry/Ignore or Retry/Cancel sets, so these borrow Yes/No/Cancel and OK/Cancel.
// showDialog() relabels the buttons and maps the results back, so the two functions must change
// together.
long styleOf(const MessageBoxRequest& request) {
    long style = 0;
    switch (request.buttons) {
    case MbButtons::Ok:
        style = wxOK;
        break;
    case MbButtons::OkCancel:
        style = wxOK | wxCANCEL;
        break;
    case MbButtons::YesNo:
        style = wxYES_NO;
        break;
    case MbButtons::YesNoCancel:
    case MbButtons::AbortRetryIgnore:
        style = wxYES_NO | wxCANCEL;
        break;
    case MbButtons::RetryCancel:
        style = wxOK | wxCANCEL;
        break;
    }
    switch (request.icon) {
    case MbIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case MbIcon::Warning:
        style |= wxICON_WARNING;
        break;
    case MbIcon::Error:
        style |= wxICON_ERROR;
        break;
    case MbIcon::Question:
        style |= wxICON_QUESTION;
        break;
    case MbIcon::None:
        break;
    }
    return style;
}

MbResult showDialog(const MessageBoxRequest& request) {
    // A box raised while the focus moves between two fields of a dialog (a field's check on
    // leaving) finds no active window, and the toolkit would hang it on the main frame, which
    // then stood over the dialog once the box was gone.
    wxMessageDialog dialog(openModalDialog(), wxString::FromUTF8(request.text), wxString::FromUTF8(request.caption),
                           styleOf(request));
    if (request.buttons == MbButtons::RetryCancel)
        dialog.SetOKCancelLabels("&Retry", wxID_CANCEL);
    if (request.buttons == MbButtons::AbortRetryIgnore)
        dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    // With borrowed buttons Yes stands for Abort, No for Retry and Cancel for Ignore. Any result
    // other than OK, Yes or No takes the default branch.
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return request.buttons == MbButtons::RetryCancel ? MbResult::Retry : MbResult::Ok;
    case wxID_YES:
        return request.buttons == MbButtons::AbortRetryIgnore ? MbResult::Abort : MbResult::Yes;
    case wxID_NO:
        return request.buttons == MbButtons::AbortRetryIgnore ? MbResult::Retry : MbResult::No;
    default:
        return request.buttons == MbButtons::AbortRetryIgnore ? MbResult::Ignore : MbResult::Cancel;
    }
}

} // namespace

// Top-level windows are listed in the order they were created, so the last shown modal dialog is
// the innermost. Null when none is open.
wxDialog* openModalDialog() {
    wxDialog* innermost = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
            innermost = d;
    return innermost;
}

void installMessageBoxDialogs() {
    setMessageBoxSink(showDialog);
}

void removeMessageBoxDialogs() {
    setMessageBoxSink({});
}

void logToolkitAssertions() {
    // Replaces the toolkit's own assertion handling: the text is logged and the handler returns,
    // so the program runs on.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        wxString text = "toolkit assertion: " + condition;
        if (!message.empty())
            text += " (" + message + ")";
        text += wxString::Format(" at %s:%d in %s", file, line, function);
        platform::logLine(text.utf8_string());
    });
}

// Looks only at the environment and opens no connection; a variable set to an empty text counts as
// missing.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

ToolkitSession::ToolkitSession() {
    if (!displayAvailable())
        return;
    // Static because the toolkit goes on using these after the constructor returns.
    static int argc = 1;
    static char name[] = "pcbsuite";
    static char* argv[] = {name, nullptr};
    // Without an application object of ours wx would start a console one and GTK would
    // never be initialised.
    if (!wxApp::GetInstance())
        wxApp::SetInstance(new wxApp);
    ok_ = wxEntryStart(argc, argv);
    if (ok_)
        setMessageBoxSink(showDialog);
}

// Without a successful start there is nothing to undo, and a sink set by someone else stays in
// place.
ToolkitSession::~ToolkitSession() {
    if (!ok_)
        return;
    setMessageBoxSink({});
    wxEntryCleanup();
}

} // namespace platform::ui
