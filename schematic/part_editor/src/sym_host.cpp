/*
 * Answers the part editor's requests without a dialog, from queues of prepared replies. A request
 * records its title in `asked` before anything else, so the order of questions can be read back.
 * Open and save questions both draw on `files`, so replies there must stand in the order the
 * questions come.
 */
#include "capture/part_editor/sym_host.h"

namespace capture {

namespace {

template <class T> T take(std::deque<T>& queue, T fallback) {
    // An empty queue yields the fallback, no text or an empty path, which the library commands
    // take as a cancelled question.
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

std::optional<std::string> headlessSymHost::askText(const std::string& t, const std::string&, const std::string&) {
    asked.push_back(t);
    return take<std::optional<std::string>>(texts, std::nullopt);
}

std::string headlessSymHost::chooseOpenFile(const std::string& t, const std::string&, const std::string&) {
    asked.push_back(t);
    return take<std::string>(files, {});
}

std::string headlessSymHost::chooseSaveFile(const std::string& t, const std::string&, const std::string&) {
    asked.push_back(t);
    return take<std::string>(files, {});
}

int headlessSymHost::showPrintPreview(const printPreviewPages& pages) {
    asked.push_back(pages.title);
    if (!previewed)
        return 1;
    previewed(pages);
    return 0;
}

std::optional<std::string> headlessSymHost::chooseName(const std::string& t, const std::vector<std::string>&) {
    asked.push_back(t);
    return take<std::optional<std::string>>(names, std::nullopt);
}

} // namespace capture
