#include "toolshell/file_dialogs.h"

#include "toolshell/command_line.h"
#include "toolshell/tool_shell.h"

#include "boarddb/args.h"

#include "platform/message_box.h"

namespace toolshell {

namespace {

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// Index of the dot that starts the last component's extension, or npos. The first character
// of the path is never taken as one.
size_t extensionDotOf(std::string_view path) {
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '.')
            return i;
        if (isPathSeparator(path[i]))
            break;
    }
    return std::string_view::npos;
}

// The starting name of a dialog: `own` when set, else the other name without its extension;
// then the default extension. Rewritten into `own`.
std::string startingName(char* own, const char* other, std::string_view defaultExtension) {
    std::string name = own;
    if (name.empty()) {
        name = other;
        UStripExtension(name);
    }
    UAppendExtension(name, defaultExtension);
    storeFileName(own, name);
    return name;
}

int32_t runDialog(bool save, char* own, const char* other, const char* title, const char* filter,
                  const char* defaultExtension) {
    const std::string extension = defaultExtension ? defaultExtension : "";
    FileDialogRequest request;
    request.save = save;
    request.title = title ? title : "";
    request.filters = UMakeFilter(filter ? filter : "");
    request.defaultExtension = extension.starts_with('.') ? extension.substr(1) : extension;
    request.initialPath = startingName(own, other, extension);
    // A batch run, or one without a user, never waits for an answer: the save dialog takes the
    // name as it stands and the open dialog is cancelled.
    if (switchGiven('b') || !currentHost().canAskUser())
        return save ? 1 : 0;
    const std::optional<std::string> chosen = currentHost().runFileDialog(request);
    if (!chosen || !storeFileName(own, *chosen))
        return 0;
    return 1;
}

} // namespace

void UMessageInfo(const char* text) {
    if (switchGiven('b'))
        return;
    platform::MessageBoxRequest box;
    box.text = text ? text : "";
    box.caption = shellCaption();
    box.icon = platform::MbIcon::Information;
    platform::messageBox(box);
}

void UShowWaitCursor() {
    // The window host keeps the wait cursor for the whole job; nothing further to show.
}

int32_t UFileOpenDialog(const char* title, const char* filter, const char* defaultExtension) {
    if (!LoadFilename || !SaveFilename)
        return 0;
    return runDialog(false, LoadFilename, SaveFilename, title, filter, defaultExtension);
}

int32_t UFileSaveDialog(const char* title, const char* filter, const char* defaultExtension) {
    if (!LoadFilename || !SaveFilename)
        return 0;
    return runDialog(true, SaveFilename, LoadFilename, title, filter, defaultExtension);
}

std::vector<FileFilter> UMakeFilter(std::string_view description) {
    std::vector<FileFilter> pairs;
    size_t bar = description.find('|');
    size_t start = 0;
    while (bar != std::string_view::npos) {
        const size_t end = description.find('|', bar + 1);
        FileFilter pair;
        pair.description = std::string(description.substr(start, bar - start));
        pair.pattern =
            std::string(description.substr(bar + 1, end == std::string_view::npos ? end : end - bar - 1));
        pairs.push_back(std::move(pair));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        bar = description.find('|', start);
    }
    return pairs;
}

void UAppendExtension(std::string& path, std::string_view extension) {
    if (path.empty() || extensionDotOf(path) != std::string_view::npos)
        return;
    path += extension;
}

void UStripExtension(std::string& path) {
    if (const size_t dot = extensionDotOf(path); dot != std::string_view::npos)
        path.resize(dot);
}

} // namespace toolshell
