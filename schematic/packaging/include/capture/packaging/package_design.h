#pragma once
// Packaging a whole design: flatten it for packaging (kind 0), package the flat parts, and write
// the designators, gates and packaging entries into the design's target attributes.

#include "capture/packaging/package_parts.h"

#include <string>
#include <unordered_map>

namespace capture {

class flatDesign;
class schematic;
class targetAttr;
class sourceSchematic;
class translatorDef;

// The design's target attributes as the write-back store of packaging; a part's target is the
// target path of its instance.
// The design's target attributes as packaging writes them: the live target of a path with that
// kind (or name) takes the value, else a new one held by the design is added, as
// `schematic::setTargetByKind` and `setTargetByName` do. The targets are looked up through an
// index built once, so that writing back a design of n parts costs n steps rather than n scans
// of every target; the design is marked changed once, when the writer goes.
class schematicTargets : public packagingTargets {
public:
    explicit schematicTargets(schematic& design) : design_(design) {}
    ~schematicTargets() override;
    schematicTargets(const schematicTargets&) = delete;
    schematicTargets& operator=(const schematicTargets&) = delete;
    std::string targetOf(const flatPart& part) const override;
    int setByKind(const std::string& target, int kind, const std::string& value) override;
    int setByName(const std::string& target, const std::string& name, const std::string& value) override;

private:
    // Sets the value of the target of that key, or adds the one `make` builds.
    template <class Make> int set(const std::string& key, const std::string& value, Make make);
    void indexTarget(targetAttr* t);

    schematic& design_;
    bool indexed_ = false;
    bool changed_ = false;
    // By lower-case path and kind ("#<kind>") or lower-case name ("=<name>"): the first live
    // target in the order the design's own look-up meets them (pending ones, then the others).
    std::unordered_map<std::string, targetAttr*> byKey_;
};

// Hands every loaded page's target attributes back to the design (so that the values packaging
// writes are the only ones of their targets); 0.
int prepareDesignForPackaging(schematic& design);

// Packages a flattened design and stores the results in the design's targets. A flattening
// status other than 0 or 2453 is answered as it is, before anything is grouped. Answers the
// numbering error when there is one (nothing is then written back), else the flattening status.
int packageAndStore(flatDesign& flat, int flattenStatus, schematic& design, int mode,
                    const packagingSettings& settings);

// The same over a design read through a netlist source (a stand-in for the design's pages):
// flattens it for packaging through the netlist driver with the layout format's view of blocks,
// then packages and stores.
int packageFlattened(sourceSchematic& source, schematic& design, int mode, const translatorDef& layout,
                     const packagingSettings& settings);

// Packages the whole design (from its root) with the settings given: what `schematic::package`
// does with the configured ones. Without a layout format nothing is done and 0 answered.
int packageWithSettings(schematic& design, int mode, const translatorDef* layout, const packagingSettings& settings);

// Gives the design's parts reference designators and changes no gate: only PKGREF values are
// written. A part with a gate joins a device of its designator pattern whose gate of that name is
// still free (same part, package type and shared-pin nets), else opens a device of its own; a part
// without a gate takes a number of its own. The mode is packaging's (0, 1, 2).
int assignDesignatorsOnly(schematic& design, int mode, const translatorDef* layout);

// Undo Packaging, by the "Set Values for" mode of the dialog: with 2 (All) every committed
// value of the design's targets goes, with 1 (All Except User-Assigned) every one but those
// set on an instance (back annotation's and the designer's); with 0 the designator, gate and
// package type values packaging wrote. The parts show their symbols'
// values again, and the design's packaging record says it was undone. 0.
int undoPackaging(schematic& design, int mode);

} // namespace capture
