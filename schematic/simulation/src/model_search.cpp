// The search for a model's definition along a design's libraries.
#include "capture/simulation/model_search.h"

#include "capture/list2p.h"
#include "capture/sim_library_search.h"
#include "capture/simulation/analysis_set.h"
#include "capture/zpath.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

namespace fs = std::filesystem;

// Looks for a model by name in the analysis set's libraries, then its includes, then on request
// the configured libraries. File names are first resolved against the design's folder, and the
// earliest file with a definition decides the result. When similar names are wanted too, the
// search continues through the remaining files to collect them.
std::string resolved(const std::string& designFolder, const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c == '\\')
            c = '/';
    const fs::path p(n);
    if (p.is_absolute() || designFolder.empty())
        return n;
    // With folder "/work/amp", "..\lib\a.lib" becomes "/work/lib/a.lib".
    return (fs::path(designFolder) / p).lexically_normal().string();
}

// Takes over the list's strings, which must come from new[]; they are freed even when out is null.
void takeNames(list2p& names, std::vector<std::string>* out) {
    list2pIter it(&names);
    for (void* item = it.item(); item; item = it.next()) {
        char* text = static_cast<char*>(item);
        if (out)
            out->push_back(text);
        delete[] text;
    }
    names.clear();
}

} // namespace

modelDefinitionPlace findModelDefinition(const analysisSet& set, const std::string& designFolder,
                                         const std::string& name, std::vector<std::string>* namesLike,
                                         bool configuredToo) {
    modelDefinitionPlace place;
    std::vector<std::string> files;
    for (const std::string& f : set.incl.libraries)
        files.push_back(resolved(designFolder, f));
    for (const std::string& f : set.incl.includes)
        files.push_back(resolved(designFolder, f));
    // The empty name becomes a null file in the call below.
    if (configuredToo)
        files.emplace_back(); // then the libraries configured for every design
    const std::string searchDirs = designFolder.empty() ? "." : designFolder;
    for (const std::string& file : files) {
        list2p names;
        zpath found;
        const int line = findSimulatorDefinition(file.empty() ? nullptr : file.c_str(), searchDirs.c_str(),
                                                 name.c_str(), found, nullptr, namesLike ? &names : nullptr);
        takeNames(names, namesLike);
        if (line > 0 && place.line == 0) {
            place.line = line;
            place.library = found.nativePath().string();
            if (!namesLike)
                break;
        }
    }
    return place;
}

bool listsLibrary(const analysisSet& set, const std::string& designFolder, const std::string& library) {
    std::error_code ec;
    for (const std::string& f : set.incl.libraries) {
        const std::string path = resolved(designFolder, f);
        // Equal text without case is enough; otherwise equivalent recognizes one file under two
        // paths, and with ec a missing file gives false instead of throwing.
        if (strcasecmp(path.c_str(), library.c_str()) == 0 || fs::equivalent(path, library, ec))
            return true;
    }
    return false;
}

} // namespace capture
