#pragma once
// The design's symbol and package libraries as the external-mode netlist builder asks for them:
// a part's attributes (its "template" among them) and its pins with their kind letters.

#include "capture/signal_integrity/si_netlister.h"

#include <map>
#include <memory>
#include <string>

namespace capture {

class schematic;
struct siJob;

class designSiLibrary final : public si::siPartLibrary {
public:
    explicit designSiLibrary(schematic& root) : root_(root) {}
    const si::siLibraryPart* findPart(const std::string& name) const override;
    const pkgdef* findPackage(const std::string& name) const override;

private:
    schematic& root_;
    mutable std::map<std::string, std::unique_ptr<si::siLibraryPart>> parts_;
};

// The external-mode netlist of a job: the routed board's part list joined with the extraction
// file, written beside the board (".pnt" with the line network, ".net" without). 0, or the
// builder's code; its messages go to the design's log.
int buildExternalNetlist(const siJob& job, bool withParasitics, const std::string& layoutFormat);

} // namespace capture
