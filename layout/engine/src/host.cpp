#include "pcb/host.h"

#include "platform/log.h"

namespace pcb {

int HeadlessHost::messageBox(BoxKind kind, const std::string& text, const std::string& caption) {
    boxes.push_back({kind, text, caption});
    platform::logLine(caption + ": " + text);
    return kind == BoxKind::OkCancel || kind == BoxKind::YesNo ? answer : 1;
}

void Host::logMessage(const std::string& text, const std::string& caption) {
    std::string line = caption.empty() ? text : caption + ": " + text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    platform::logLine(line);
}

bool HeadlessHost::keyPressedSincePoll(PollKey key) {
    bool& p = pressed_[static_cast<int>(key)];
    const bool was = p;
    p = false;
    return was;
}

void HeadlessHost::busyOpen(const std::string& title, bool) {
    busyOpen_ = true;
    busyTitle = title;
}

uint32_t HeadlessHost::tickCount() {
    now += tickStep;
    return now;
}

std::string HeadlessHost::fileDialog(bool, const std::string&, const std::string& filter, const std::string&,
                                     const std::string& proposed) {
    fileFilter = filter;
    return fileAnswer ? *fileAnswer : proposed;
}

namespace {
Host* installedHost = nullptr;
}

HeadlessHost& headlessHost() {
    static HeadlessHost headless;
    return headless;
}

Host& host() {
    return installedHost ? *installedHost : headlessHost();
}

void setHost(Host* installed) {
    installedHost = installed;
}

} // namespace pcb
