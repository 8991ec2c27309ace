// Packaging a whole design and storing the results as target attributes of its part instances.

#include "capture/packaging/package_design.h"

#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"

namespace capture {

std::string schematicTargets::targetOf(const flatPart& part) const { return originOf(part).targetPath; }

int schematicTargets::setByKind(const std::string& target, int kind, const std::string& value) {
    return design_.setTargetByKind(target.c_str(), kind, value.c_str());
}

int schematicTargets::setByName(const std::string& target, const std::string& name, const std::string& value) {
    return design_.setTargetByName(target.c_str(), name.c_str(), value.c_str());
}

int prepareDesignForPackaging(schematic& design) {
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        if (design.getPage(n, &pg) == 0 && pg)
            pg->handTargetsToSchematic();
    }
    return 0;
}

int packageAndStore(flatDesign& flat, int flattenStatus, schematic& design, int mode,
                    const packagingSettings& settings) {
    int result = flattenStatus;
    if (flattenStatus == 0 || flattenStatus == nlcode::warnings) {
        if (const int numbering = packageFlatParts(flat.parts, mode, settings)) {
            result = numbering;
        } else {
            schematicTargets targets(design);
            if (const int written = writePackagingTargets(flat.parts, targets))
                result = written;
        }
    }
    // The log belongs to the design; the netlister's log must not outlive it.
    netlistLog::instance().clear();
    return result;
}

namespace {

// Flattens the design for packaging through the netlist driver: a copy of the layout format with
// the packaging kind, which writes no file and hands back the flat parts.
int flattenForPackaging(schematic& top, const translatorDef& layout, int mode, sourceSchematic* source,
                        flatDesign& flat) {
    translatorDef packaging(layout);
    packaging.kind = nlkind::packaging;
    netlistRequest request;
    request.def = &packaging;
    request.design = &flat;
    request.refdesMode = mode;
    request.source = source;
    const int status = top.writeNetlist(request);
    // Packaging reports into the design's log as the flattening did.
    netlistLog::instance().begin(top.getMessageLog());
    return status;
}

} // namespace

int packageFlattened(sourceSchematic& source, schematic& design, int mode, const translatorDef& layout,
                     const packagingSettings& settings) {
    schematic& top = *design.root();
    flatDesign flat;
    const int flattened = flattenForPackaging(top, layout, mode, &source, flat);
    return packageAndStore(flat, flattened, top, mode, settings);
}

int schematic::package(int mode, const translatorDef* layoutTranslator) {
    if (!layoutTranslator)
        return 0;
    schematic& top = *root();
    prepareDesignForPackaging(top);
    flatDesign flat;
    const int flattened = flattenForPackaging(top, *layoutTranslator, mode, nullptr, flat);
    return packageAndStore(flat, flattened, top, mode, packagingSettings::fromConfiguration());
}

} // namespace capture
