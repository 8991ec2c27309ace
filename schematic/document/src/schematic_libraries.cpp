// The libraries a design names in its "@libraries" lines. Each line names a symbol library, a
// package library or both (the library-line forms are liblist's parseLibrarySpec):
//
//   "<name>" [.slb]          a symbol library
//   "<name>" [.slb,.plb]     a symbol library and the package library of the same name
//   "<name>" [,.plb]         a package library only
//   <family library> [.slb]  a library named by an FPGA family, unquoted
//
// They are opened into the design's own lists, which are searched before the libraries of the
// designs above it and the application's.
#include "capture/attr_list.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/lib_messages.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

std::function<int(const char*, std::vector<std::string>&)>& familyLibrariesHook() {
    static std::function<int(const char*, std::vector<std::string>&)> hook;
    return hook;
}

// The text of a line up to its first blank, trimmed, without one pair of enclosing quotes.
std::string libraryLineName(const std::string& line) {
    std::string name = line.substr(0, line.find(' '));
    while (!name.empty() && (name.back() == '\t' || name.back() == ' '))
        name.pop_back();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

} // namespace

void setFamilyLibrariesHook(std::function<int(const char*, std::vector<std::string>&)> hook) {
    familyLibrariesHook() = std::move(hook);
}

void schematic::markHeaderChanged() {
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
}

int schematic::openListedLibraries() {
    registerDocumentStrings();
    symbolLibraries.deleteAllLibraries();
    packageLibraries.deleteAllLibraries();
    if (!libraryLines)
        return 0;
    // Relative names are looked up in the design's folder first; the process's current folder
    // is left alone, since other threads may be resolving paths meanwhile.
    // The folder in this system's spelling, whichever form the design's path is kept in (a new
    // design's is the stored one).
    std::string folder;
    if (!filePath.empty())
        folder = platform::toNativePath(filePath).parent_path().string();
    const char* directory = folder.empty() ? nullptr : folder.c_str();
    schErrHandler& handler = schematicErrorHandler();
    messageLog* previousLog = handler.setDefaultLog(getMessageLog());
    int kept = 0;
    for (const std::string& line : *libraryLines) {
        std::string symbolName;
        std::string packageName;
        parseLibrarySpec(line, symbolName, packageName, nullptr);
        for (const auto& [name, list] :
             {std::pair<const std::string&, liblist&>{symbolName, symbolLibraries},
              std::pair<const std::string&, liblist&>{packageName, packageLibraries}}) {
            if (name.empty())
                continue;
            const int rc = list.insertByName(name.c_str(), false, true, directory);
            if (rc && !kept)
                kept = rc;
            if (rc == libmsg::libraryNotFound) {
                handler.reportText(docerr::localLibraryMissing,
                                   localLibraryMissingText(name.c_str(), filePath.c_str()), nullptr, -1,
                                   schErrHandler::kNoPosition, schErrHandler::kNoPosition, getMessageLog(),
                                   true);
            }
        }
    }
    handler.setDefaultLog(previousLog);
    return kept;
}

int schematic::reopenListedLibraries() {
    return openListedLibraries();
}

void schematic::setLibraryLines(const std::vector<std::string>& texts) {
    const size_t current = libraryLines ? libraryLines->size() : 0;
    if (current == texts.size()) {
        bool same = true;
        for (size_t i = 0; i < current && same; ++i)
            same = strcasecmp((*libraryLines)[i].c_str(), texts[i].c_str()) == 0;
        if (same)
            return;
    }
    if (texts.empty())
        libraryLines.reset();
    else
        libraryLines = texts;
    markHeaderChanged();
}

void schematic::copyLibraryLines(std::vector<std::string>& out) const {
    if (libraryLines)
        out.insert(out.end(), libraryLines->begin(), libraryLines->end());
}

void schematic::addLibraryLine(const libraryRef& symbolLibrary, const libraryRef& packageLibrary) {
    if (!symbolLibrary && !packageLibrary)
        return;
    const genericLib& named = symbolLibrary ? *symbolLibrary : *packageLibrary;
    const std::string base = named.getPath().withoutExtension();
    const char* form = symbolLibrary && packageLibrary ? "[.slb,.plb]" : symbolLibrary ? "[.slb]" : "[,.plb]";
    if (!libraryLines)
        libraryLines.emplace();
    libraryLines->push_back("\"" + base + "\" " + form);
    if (symbolLibrary) {
        if (!symbolLibraryManager().findByPath(symbolLibrary->getPath().fullPath()))
            symbolLibraryManager().appendLibrary(symbolLibrary);
        symbolLibraries.append(symbolLibrary);
    }
    if (packageLibrary) {
        if (!packageLibraryManager().findByPath(packageLibrary->getPath().fullPath()))
            packageLibraryManager().appendLibrary(packageLibrary);
        packageLibraries.append(packageLibrary);
    }
    markHeaderChanged();
}

void schematic::addLibraryName(const char* name) {
    if (!name || !*name)
        return;
    if (!libraryLines)
        libraryLines.emplace();
    libraryLines->push_back(std::string(name) + " [.slb]");
    markHeaderChanged();
}

int schematic::removeLibraryLine(const char* name) {
    if (!libraryLines)
        return -1;
    for (auto it = libraryLines->begin(); it != libraryLines->end(); ++it) {
        if (name && strcasecmp(libraryLineName(*it).c_str(), name) == 0) {
            libraryLines->erase(it);
            markHeaderChanged();
            break;
        }
    }
    return 0;
}

int schematic::addLibraries(const libraryRef& symbolLibrary, const libraryRef& packageLibrary) {
    int added = 0;
    if (symbolLibrary) {
        symbolLibraries.append(symbolLibrary);
        ++added;
    }
    if (packageLibrary) {
        packageLibraries.append(packageLibrary);
        ++added;
    }
    return added;
}

liblist& schematic::gatherSymbolLibraries(liblist& out) const {
    for (const schematic* s = this; s; s = s->parent)
        s->symbolLibraries.appendAllToBoth(out, s->parent == nullptr);
    return out;
}

int schematic::setFamily(const char* family) {
    if (!family || !*family || !familyLibrariesHook())
        return 0;
    std::vector<std::string> newLibraries;
    if (int rc = familyLibrariesHook()(family, newLibraries))
        return rc;
    if (const char* old = attributeValue("FAMILY")) {
        std::vector<std::string> oldLibraries;
        if (*old && familyLibrariesHook()(old, oldLibraries) == 0)
            for (const std::string& name : oldLibraries)
                removeLibraryLine(name.c_str());
    }
    setAttributeValue("FAMILY", family);
    markHeaderChanged();
    for (const std::string& name : newLibraries)
        addLibraryName(name.c_str());
    return openListedLibraries();
}

int schematic::applyFamily(const char* family, int mode, int saveAfter) {
    if (!family || !*family)
        return -1;
    if (const int rc = setFamily(family))
        return rc;
    int result = 0;
    if (saveAfter && !filePath.empty())
        result = save(filePath.c_str());
    // The blocks below take the family through the view the FPGA netlist uses.
    const char* translated = translatorValue("XILINX");
    const std::string view = translated && *translated ? translated : "DEFAULT";
    const auto passOn = [&](page& pg) {
        list2p replaced;
        const int bound = pg.rebindSymbols(&replaced, 0);
        if (bound && bound != docerr::symbolChanged)
            result = bound;
        if (mode)
            if (const int rc = pg.passToPartChildren(view.c_str(), family, nullptr))
                result = rc;
    };
    for (const auto& entry : pageIndex) {
        if (page* pg = entry->loaded()) {
            passOn(*pg);
            continue;
        }
        const int number = entry->getNumber();
        page* pg = nullptr;
        if (const int rc = loadPageChecked(number, &pg, 0); rc || !pg) {
            result = rc ? rc : result;
            continue;
        }
        passOn(*pg);
        unloadPage(number);
    }
    return result;
}

} // namespace capture
