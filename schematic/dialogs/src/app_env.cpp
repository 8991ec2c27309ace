/*
 * Holds the process-wide hooks of the dialog layer: the poster that receives help requests, the
 * keyboard filter and the current event manager. An appEnv installs the filter while it lives, and
 * the filter turns F1 in a dialog or menu into a help request for the poster. Constructing an
 * event manager only counts it; setEventMgr() makes it current.
 */
#include "capture/dialogs/app_env.h"

#include "capture/dialogs/dialog.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include <algorithm>

namespace capture {

namespace {

activeWindowPoster& poster() {
    static activeWindowPoster p;
    return p;
}

keyFilter installedFilter = nullptr;
int eventMgrCount = 0;
eventMgr* theEventMgr = nullptr;

const resString appEnvStrings[] = {{52, "Illegal duplicate object"}};

} // namespace

activeWindowPoster setActiveWindowPoster(activeWindowPoster p) {
    activeWindowPoster old = std::move(poster());
    poster() = std::move(p);
    return old;
}

int helpKeyFilterHook(int code, const uiMessage& message) {
    if ((code == uimsg::filterDialog || code == uimsg::filterMenu) && message.message == uimsg::keyDown &&
        message.wParam == uimsg::keyF1 && poster())
        poster()(uiMessage{uimsg::helpRequest, code, 0});
    return 0;
}

keyFilter currentKeyFilter() {
    return installedFilter;
}

appEnv::appEnv() {
    // Only the appEnv that finds the slot empty owns the filter, so destroying a second one leaves
    // the first one's filter in place.
    if (!installedFilter) {
        installedFilter = helpKeyFilterHook;
        installedFilter_ = true;
    }
}

appEnv::~appEnv() {
    if (installedFilter_)
        installedFilter = nullptr;
}

eventMgr::eventMgr() {
    // Registered before the count check, since that check reports string 52.
    addResStrings(appEnvStrings);
    if (++eventMgrCount > 1)
        errorReporter::showError(52, 0, nullptr);
}

eventMgr::~eventMgr() {
    --eventMgrCount;
    if (theEventMgr == this)
        theEventMgr = nullptr;
}

int eventMgr::liveCount() {
    return eventMgrCount;
}

eventMgr* setEventMgr(eventMgr* manager) {
    eventMgr* old = theEventMgr;
    theEventMgr = manager;
    return old;
}

} // namespace capture
