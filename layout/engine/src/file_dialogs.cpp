// Extensions of the file dialogs' paths, and the dialog that adds libraries.
#include "pcb/file_dialogs.h"

#include "pcb/host.h"
#include "pcb/messages.h"

#include "boarddb/args.h"

#include <cstring>

namespace pcb {
namespace {

constexpr size_t kLibraryNamesSize = 2048;

size_t lastComponent(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

void PathAddExtension(std::string& path, const std::string& ext) {
    if (path.find('.', lastComponent(path)) == std::string::npos)
        path += ext;
}

int PathStripExtension(std::string& path) {
    const size_t dot = path.find('.', lastComponent(path));
    if (dot == std::string::npos)
        return 0;
    path.erase(dot);
    return 1;
}

int UAddLibraryDialog(std::vector<std::string>& names) {
    names = host().fileDialogMulti("Add Library", "Library|*.llb|Old Library|*.lib|Board|*.qel", "llb", LoadFilename);
    size_t length = 1;
    for (const std::string& n : names)
        length += n.size() + 1;
    if (length > kLibraryNamesSize) {
        UMessageInfo("Buffer size of " + std::to_string(kLibraryNamesSize) + " exceeded.\nSelect a smaller list.");
        names.clear();
        return 0;
    }
    return int(names.size());
}

std::vector<std::string> Host::fileDialogMulti(const std::string& title, const std::string& filter,
                                               const std::string& extension, const std::string& proposed) {
    std::string one = fileDialog(false, title, filter, extension, proposed);
    if (one.empty())
        return {};
    return {one};
}

std::vector<std::string> HeadlessHost::fileDialogMulti(const std::string& title, const std::string& filter,
                                                       const std::string& extension, const std::string& proposed) {
    if (filesAnswer)
        return *filesAnswer;
    return Host::fileDialogMulti(title, filter, extension, proposed);
}

} // namespace pcb
