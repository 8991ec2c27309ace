// The part editor's libraries and their autosave copies (".slb"/".slv", ".plb"/".plv"): the
// input loaded as a symbol library and as a package library, every name it lists looked up, each
// package read into the package definition editor's model, and a library that loaded and was
// written again loaded back.
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_model.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "fuzz/support.h"

#include <memory>

namespace {

capture::zpath zpathOf(const std::filesystem::path& p) {
    capture::zpath z;
    z.constructFromString(p.string());
    return z;
}

template <class Library, class Use>
void readLibrary(const std::filesystem::path& input, const char* copyName, Use use) {
    {
        Library lib;
        if (lib.load(zpathOf(input)) != 0)
            return;
        for (const std::string& name : lib.listNames(true))
            use(lib, name);
        const auto copy = fuzz::workFolder() / copyName;
        if (lib.writeCopyTo(zpathOf(copy)) != 0)
            return;
        Library again;
        if (again.load(zpathOf(copy)) != 0)
            fuzz::fault(std::string("a library written again does not load: ") + copyName);
        for (const std::string& name : again.listNames(true))
            use(again, name);
    }
    capture::takeLibraryReports();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::answerBoxesUnattended();
    const auto symbols = fuzz::writeInput("input.slb", data, size);
    readLibrary<capture::symlib>(symbols, "copy.slb", [](capture::symlib& lib, const std::string& name) {
        capture::symdef* def = nullptr;
        lib.findSymbol(name.c_str(), &def);
    });
    const auto packages = fuzz::writeInput("input.plb", data, size);
    readLibrary<capture::pkglib>(packages, "copy.plb", [](capture::pkglib& lib, const std::string& name) {
        capture::pkgdef* def = nullptr;
        if (lib.getPackage(name.c_str(), &def) != 0 || !def)
            return;
        capture::CPkgDefPackage model;
        model.load(def, name, "", nullptr);
    });
    return 0;
}
