#include "capture/part_editor/sym_editors.h"

#include "capture/part_editor/sym_editor.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

std::vector<symEditor*>& editors() {
    static std::vector<symEditor*> list;
    return list;
}

// Two spellings of one file: the same file on disk, else the same normalised text (a library
// not written yet), without regard to case as stored paths are compared.
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    namespace fs = std::filesystem;
    const fs::path pa = platform::toNativePath(a), pb = platform::toNativePath(b);
    std::error_code ec;
    if (fs::equivalent(pa, pb, ec))
        return true;
    return strcasecmp(fs::weakly_canonical(pa, ec).string().c_str(),
                      fs::weakly_canonical(pb, ec).string().c_str()) == 0;
}

} // namespace

namespace detail {

void listPartEditor(symEditor* editor) {
    editors().push_back(editor);
}

void unlistPartEditor(symEditor* editor) {
    std::erase(editors(), editor);
}

} // namespace detail

symEditor* findPartEditorForFile(const std::string& path) {
    const auto found = std::find_if(editors().begin(), editors().end(), [&path](const symEditor* e) {
        return sameFile(e->state.libraryPath(), path);
    });
    return found == editors().end() ? nullptr : *found;
}

bool isLibraryOpenForEdit(const std::string& path) {
    return findPartEditorForFile(path) != nullptr;
}

} // namespace capture
