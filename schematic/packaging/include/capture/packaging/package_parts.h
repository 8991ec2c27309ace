#pragma once
// Packaging a flattened design: every packaged part gets its reference designator and, on a
// package of several gates, its gate; the results are written back as target attributes of the
// part instances.

#include "capture/packaging/ref_group.h"

#include <string>

namespace capture {

// Whether a flat part takes part in packaging (a packaged part, not a programmable-logic one).
bool isPackagingCandidate(const flatPart& part);

// Groups the candidates of the list by pattern and numbers every group. Answers the first code
// that numbering answered (nothing should then be written back), else 0. Parts keep their
// results in their "pkgref" and "gate" entries.
int packageFlatParts(flatPartList& parts, int mode, const packagingSettings& settings);

// Where write-back goes: the design's target attributes of part instances.
class packagingTargets {
public:
    virtual ~packagingTargets() = default;
    // The target path of the part's instance.
    virtual std::string targetOf(const flatPart& part) const { return part.locationText(); }
    virtual int setByKind(const std::string& target, int kind, const std::string& value) = 0;
    virtual int setByName(const std::string& target, const std::string& name, const std::string& value) = 0;
};

// Writes each candidate's designator (PKGREF) and gate (GATE), then its "pin(...)" and "PKGTYPE"
// entries, for its instance location; the first error of the target store, or 0. With
// designatorsOnly only the designators are written.
int writePackagingTargets(const flatPartList& parts, packagingTargets& out, bool designatorsOnly = false);

} // namespace capture
