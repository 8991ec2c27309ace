#include "capture/dialogs/app_env.h"

#include "capture/dialogs/dialog.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include <algorithm>
#include <filesystem>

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
    if (!installedFilter) {
        installedFilter = helpKeyFilterHook;
        installedFilter_ = true;
    }
}

appEnv::~appEnv() {
    if (installedFilter_)
        installedFilter = nullptr;
    observers_.clear();
}

bool appEnv::filterInstalled() {
    return installedFilter != nullptr;
}

std::optional<std::string> appEnv::getCurrentDir() const {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    if (ec)
        return std::nullopt;
    return dir.string();
}

int appEnv::setCurrentDir(const std::string& path) {
    std::error_code ec;
    if (path.empty())
        return 0;
    std::filesystem::current_path(path, ec);
    return ec ? 0 : 1;
}

void appEnv::addTreeObserver(ISchematicsTreeObserver* observer) {
    observers_.push_back(observer);
}

void appEnv::notifyTreeObservers() {
    for (ISchematicsTreeObserver* o : observers_) {
        if (!o)
            break;
        o->schematicsChanged();
    }
}

eventMgr::eventMgr() : slots_(slotCount, nullptr) {
    addResStrings(appEnvStrings);
    if (++eventMgrCount > 1)
        errorReporter::showError(52, 0, nullptr);
}

eventMgr::~eventMgr() {
    --eventMgrCount;
    if (theEventMgr == this)
        theEventMgr = nullptr;
}

void eventMgr::addModeless(dialog* dlg) {
    if (!dlg)
        return;
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free != slots_.end())
        *free = dlg;
}

void eventMgr::removeModeless(dialog* dlg) {
    if (!dlg)
        return;
    auto it = std::find(slots_.begin(), slots_.end(), dlg);
    if (it != slots_.end())
        *it = nullptr;
}

dialog* eventMgr::slot(int index) const {
    return index >= 0 && index < slotCount ? slots_[static_cast<size_t>(index)] : nullptr;
}

int eventMgr::routeModelessMessage(const uiMessage& message) {
    for (dialog* d : slots_)
        if (d && currentDialogHost().offerMessage(*d, message))
            return 1;
    return 0;
}

int eventMgr::liveCount() {
    return eventMgrCount;
}

eventMgr* currentEventMgr() {
    return theEventMgr;
}

eventMgr* setEventMgr(eventMgr* manager) {
    eventMgr* old = theEventMgr;
    theEventMgr = manager;
    return old;
}

} // namespace capture
