/*
 * Feeds the signal-integrity netlister with symbols and packages looked up in the job's design,
 * one run per call. buildExternalNetlist keeps a designSiLibrary on its stack and passes its
 * address in the request, so the library has to outlive the netlister. The netlister's messages go
 * to the design's log whether or not the run succeeded.
 */
#include "capture/si_dialogs/design_si_library.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/schematic.h"
#include "capture/si_dialogs/si_job.h"
#include "capture/symdef.h"

#include <cctype>

namespace capture {

// Misses are cached too: an unknown name stores a null pointer, so asking again returns null
// without another search of the root.
const si::siLibraryPart* designSiLibrary::findPart(const std::string& name) const {
    auto known = parts_.find(name);
    if (known != parts_.end())
        return known->second.get();
    const symdef* symbol = root_.findSymbol(name.c_str());
    std::unique_ptr<si::siLibraryPart> part;
    if (symbol) {
        part = std::make_unique<si::siLibraryPart>();
        attrList attributes;
        symbol->copyAttributesTo(attributes, nullptr);
        for (const attribute* a : attributes)
            if (a && a->name())
                part->attributes.emplace_back(a->name(), a->value());
        attributes.deleteAllExcept(0);
        for (int i = 0; i < symbol->getPinCount(); ++i) {
            const char* pin = symbol->pinAt(i);
            part->pins.push_back({pin ? pin : "", symbol->pinKindLetter(i)});
        }
    }
    // Taken before the move empties `part`; the map then owns the object the caller gets.
    const si::siLibraryPart* out = part.get();
    parts_[name] = std::move(part);
    return out;
}

const pkgdef* designSiLibrary::findPackage(const std::string& name) const {
    return root_.findPackage(name.c_str());
}

int buildExternalNetlist(const siJob& job, bool withParasitics, const std::string& layoutFormat) {
    if (!job.design || job.boardFile.empty())
        return 1;
    designSiLibrary library(*job.design);
    si::siNetlistRequest request;
    request.basePath = job.boardFile;
    request.tlnPath = withExtension(job.boardFile, ".tln");
    // A board file "main.brd" gives "main.pnt" with parasitics and "main.net" without, in the same
    // folder.
    request.outputPath = withExtension(job.boardFile, withParasitics ? ".pnt" : ".net");
    request.format.clear();
    for (char c : layoutFormat)
        request.format += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request.minLength = job.minLineLength;
    request.withoutLines = !withParasitics;
    request.largeResistor = cfg::LargeResistor.c_str();
    request.library = &library;
    int error = 0;
    si::siNetlister builder(request, error);
    // A code set by the constructor is returned as it is, and run() is skipped.
    const int result = error ? error : builder.run();
    builder.messages.postTo(*job.design->getMessageLog());
    return result;
}

} // namespace capture
