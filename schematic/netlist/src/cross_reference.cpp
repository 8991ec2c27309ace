/*
 * Writes a tab-separated list of the packaged parts, leaving out those flagged pld. The text is
 * built completely before the file is touched, and a failed write is both logged and returned as a
 * status.
 */
#include "capture/netlist/cross_reference.h"

#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "platform/atomic_file.h"

namespace capture {

std::string crossReferenceText(const flatPartList& parts) {
    std::string text;
    for (const auto& p : parts.parts) {
        if (!(p->flags & partflag::packaged) || (p->flags & partflag::pld))
            continue;
        // PART is used only when COMPONENT yields no value at all.
        std::string component = p->attribute("COMPONENT").value_or(p->attribute("PART").value_or(""));
        text += formatMessage("%s\t%s:%s\t%s\t%s\n", p->locationText().c_str(),
                              p->attribute("PKGREF").value_or("").c_str(), p->attribute("GATE").value_or("").c_str(),
                              component.c_str(), p->attribute("PKGTYPE").value_or("").c_str());
    }
    return text;
}

int writeCrossReference(const flatPartList& parts, const std::filesystem::path& file) {
    // An empty path gives its own status and logs nothing, leaving the report to the caller.
    if (file.empty())
        return nlcode::noCrossReference;
    std::string error;
    if (!platform::writeFileAtomically(file, crossReferenceText(parts), &error)) {
        netlistLog::instance().reportText(kCrossReferenceWriteError, (file.string() + ": " + error).c_str(), -1, -1);
        return kCrossReferenceWriteError;
    }
    return 0;
}

} // namespace capture
