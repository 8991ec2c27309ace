#include "capture/cursor_mgr.h"

#include "capture/error_reporter.h"

namespace capture {

namespace {
int liveManagers = 0;

constexpr cursorSource systemSource(int id) {
    return {cursorOrigin::system, id, nullptr};
}
constexpr cursorSource resourceSource(const char* name) {
    return {cursorOrigin::resource, 0, name};
}
constexpr cursorSource iconSource(int icon) {
    return {cursorOrigin::icon, icon, nullptr};
}

const cursorSource cursorTable[cursorMgr::cursorCount] = {
    systemSource(sysArrow),
    systemSource(sysWait),
    systemSource(sysIBeam),
    systemSource(sysCross),
    iconSource(762),
    resourceSource("arrownorth"),
    resourceSource("arrownortheast"),
    resourceSource("arrownorthwest"),
    resourceSource("arroweast"),
    resourceSource("arrowsouth"),
    resourceSource("arrowsouthwest"),
    resourceSource("arrowsoutheast"),
    resourceSource("arrowwest"),
    resourceSource("move4"),
    resourceSource("move4v"),
    resourceSource("move4h"),
    resourceSource("move4d"),
    systemSource(sysSizeNS),
    systemSource(sysSizeWE),
    systemSource(sysSizeNESW),
    systemSource(sysSizeNWSE),
    systemSource(sysSizeAll),
    iconSource(763),
};

// The cursors of these indexes are given back when the manager ends; the arrow, wait and
// text cursors belong to the window system, and the last icon cursor lives as long as the
// process.
constexpr int firstReleased = 3;
constexpr int lastReleased = 21;

} // namespace

const cursorSource& cursorMgr::sourceOf(int index) {
    return cursorTable[index];
}

void* cursorMgr::cursorAt(int index) const {
    return index >= 0 && index < cursorCount ? cursors_[index] : nullptr;
}

cursorMgr::cursorMgr(cursorHost* host) : host_(host) {
    if (liveManagers++ > 0)
        errorReporter::showError(52, 0, "in cursor");
    if (host_) {
        for (int i = 0; i < cursorCount; ++i)
            cursors_[i] = cursorTable[i].origin == cursorOrigin::icon ? loadIconCursor(cursorTable[i].id)
                                                                      : host_->loadCursor(cursorTable[i]);
    }
    showCount = (host_ && host_->mousePresent()) ? 0 : -1;
    cursorIndex = 0;
    if (host_)
        host_->showCursor(cursorIndex);
}

cursorMgr::~cursorMgr() {
    if (host_) {
        for (int i = firstReleased; i <= lastReleased; ++i)
            if (cursors_[i])
                host_->releaseCursor(cursors_[i]);
    }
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

int findCompanionApp(const char*) {
    return 0;
}

} // namespace capture
