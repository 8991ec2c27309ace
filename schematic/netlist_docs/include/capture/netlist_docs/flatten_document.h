#pragma once
// Flattening a schematic document, and finding the schematic item a flat part came from.
//
//   schematic root;                    // opened from its file (root.load(path))
//   flatDesign d;
//   int status = flattenSchematic(root, {.kind = 3, .log = &root.log}, d);
//   for (auto& p : d.parts.parts) {
//       partOrigin where = originOf(*p);   // page, item id, instance, target path
//       root.setTargetByKind(where.targetPath.c_str(), akPKGREF, "U7");
//   }
//
// The flat parts' `item` pointers are cleared when flattenSchematic returns (the adapted items
// lived only for the run): use the origin instead.

#include "capture/netlist/flat_design.h"

#include <cstdint>
#include <string>

namespace capture {

class page;
class schematic;
class schematicListMgr;
class schitem;

// Flattens the design of a root schematic (its pages read from its file as needed, its blocks'
// children opened through `designs`, else the installed list of open designs, else a private
// one) and names its nets. Answers the run's status, as flattenDesign does. The run reports to
// options.log, else to the root's Messages log.
int flattenSchematic(schematic& root, const flattenOptions& options, flatDesign& out,
                     schematicListMgr* designs = nullptr);

// Opens a schematic file and flattens it: 0 and the run's status in *status, or the open error
// (the design is not flattened). The design is closed again before this returns.
int flattenSchematicFile(const std::string& path, const flattenOptions& options, flatDesign& out,
                         int* status);

// Where a flat part stands in the hierarchy of its root.
struct partOrigin {
    int page = 0;              // page number in its schematic
    uint32_t itemId = 0;       // the item's id on that page
    std::string schematicFile; // the file of the schematic that holds it, as the model keeps
                               // paths (empty: the root's)
    // The instance path of that schematic from the root ("1;2:\"/x/amp.sch\";"), empty at the root.
    std::string instancePath;
    // The target path of the part's instance: what `schematic::setTargetByKind` and
    // `setTargetByName` of the root take to give this instance an attribute of its own.
    std::string targetPath;
    bool atRoot() const { return instancePath.empty(); }
};

partOrigin originOf(const flatPart& part);

// The schematic item a flat part came from: opens the part's schematic instance (the root itself
// at the top) and loads its page. The result holds the instance until it goes; `item` is null
// (and `status` the error) when it cannot be found.
class originItem {
public:
    originItem(schematic& root, const flatPart& part, schematicListMgr* designs = nullptr);
    ~originItem();
    originItem(const originItem&) = delete;
    originItem& operator=(const originItem&) = delete;

    schitem* item = nullptr;
    page* pg = nullptr;
    schematic* design = nullptr; // the instance that holds the item (the root at the top)
    partOrigin origin;
    int status = 0;

private:
    schematicListMgr* heldBy_ = nullptr; // the list that holds a child instance
};

} // namespace capture
