#include "capture/cursor_mgr.h"

#include "capture/error_reporter.h"

namespace capture {

namespace {
int liveManagers = 0;
int companionValue = -1;
} // namespace

cursorMgr::cursorMgr(cursorHost* host) : host_(host) {
    if (liveManagers++ > 0)
        errorReporter::showError(52, 0, "in cursor");
    showCount = (host_ && host_->mousePresent()) ? 0 : -1;
    cursorIndex = 0;
    if (host_)
        host_->showCursor(cursorIndex);
}

cursorMgr::~cursorMgr() {
    if (host_ && host_->mousePresent())
        while (showCount < 0)
            show();
    --liveManagers;
}

int cursorMgr::setCursor(int index) {
    int previous = cursorIndex;
    cursorIndex = index;
    if (host_)
        host_->showCursor(index >= 0 && index < cursorCount ? index : -1);
    return previous;
}

void cursorMgr::reapply() {
    if (host_)
        host_->showCursor(cursorIndex);
}

int cursorMgr::hide() {
    --showCount;
    return host_ ? host_->showCount(-1) : showCount;
}

int cursorMgr::show() {
    ++showCount;
    return host_ ? host_->showCount(1) : showCount;
}

void* cursorMgr::loadIconCursor(int icon) {
    return host_ ? host_->cursorFromIcon(icon, 10, 10) : nullptr;
}

void setCompanionLinkValue(const char*, void*, int size, int, int, int, int) {
    companionValue = size;
}
int companionLinkValue() {
    return companionValue;
}
int closeCompanionLink() {
    return 0;
}
int findCompanionApp(const char*) {
    return 0;
}
int getCompanionAppInfo(int, int, int) {
    return 0;
}
int sendCompanionRequest(int, int, int) {
    return 0;
}

} // namespace capture
