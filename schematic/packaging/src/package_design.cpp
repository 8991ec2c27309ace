// Packaging a whole design and storing the results as target attributes of its part instances.

#include "capture/packaging/package_design.h"

#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"

#include <cctype>

namespace capture {

namespace {

std::string lowerText(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string kindKey(const std::string& target, int kind) { return lowerText(target) + "\n#" + std::to_string(kind); }
std::string nameKey(const std::string& target, const std::string& name) {
    return lowerText(target) + "\n=" + lowerText(name);
}

} // namespace

schematicTargets::~schematicTargets() {
    if (changed_) {
        design_.markModified(1);
        design_.markHeaderChanged();
    }
}

std::string schematicTargets::targetOf(const flatPart& part) const { return originOf(part).targetPath; }

void schematicTargets::indexTarget(targetAttr* t) {
    int32_t kind = -1;
    if (t->getKind(&kind) && kind >= 0)
        byKey_.try_emplace(kindKey(t->targetPath(), kind), t);
    if (const char* name = t->name())
        byKey_.try_emplace(nameKey(t->targetPath(), name), t);
}

template <class Make> int schematicTargets::set(const std::string& key, const std::string& value, Make make) {
    if (!indexed_) {
        for (list2p* l : {&design_.pendingTargets, &design_.targets})
            for (list2pNode* n = l->head; n; n = n->next) {
                auto* a = static_cast<attribute*>(n->item);
                if (a && a->isTargetAttr() && !static_cast<targetAttr*>(a)->superseded)
                    indexTarget(static_cast<targetAttr*>(a));
            }
        indexed_ = true;
    }
    changed_ = true;
    if (auto found = byKey_.find(key); found != byKey_.end() && !found->second->superseded) {
        found->second->setValue(value.c_str());
        return 0;
    }
    targetAttr* made = make();
    made->flags |= targetflag::heldByDesign;
    design_.targets.append(made);
    byKey_.erase(key);
    indexTarget(made);
    return 0;
}

int schematicTargets::setByKind(const std::string& target, int kind, const std::string& value) {
    return set(kindKey(target, kind), value,
               [&] { return new targetAttr(target.c_str(), kind, value.c_str()); });
}

int schematicTargets::setByName(const std::string& target, const std::string& name, const std::string& value) {
    return set(nameKey(target, name), value,
               [&] { return new targetAttr(target.c_str(), name.c_str(), value.c_str()); });
}

int prepareDesignForPackaging(schematic& design) {
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        if (design.getPage(n, &pg) == 0 && pg)
            pg->handTargetsToSchematic();
    }
    return 0;
}

namespace {

// The loaded pages of the design hand their target lists to the design and let go of the
// target values their items hold, so that none holds one the design is about to delete.
void releasePageTargets(schematic& design) {
    for (auto& entry : design.pageIndex)
        if (page* pg = entry->loaded()) {
            pg->handTargetsToSchematic();
            pg->dropInstanceTargets();
        }
}

// The loaded pages (a page shown in a window stays loaded) take the design's targets again: the
// values packaging wrote, new ones among them, are what their items show and what a netlist of
// them reads. A page read later takes them as it is read.
void reapplyPageTargets(schematic& design) {
    releasePageTargets(design);
    for (auto& entry : design.pageIndex)
        if (page* pg = entry->loaded())
            design.applyTargetsToPage(*pg);
}

} // namespace

int packageAndStore(flatDesign& flat, int flattenStatus, schematic& design, int mode,
                    const packagingSettings& settings) {
    int result = flattenStatus;
    if (flattenStatus == 0 || flattenStatus == nlcode::warnings) {
        if (const int numbering = packageFlatParts(flat.parts, mode, settings)) {
            result = numbering;
        } else {
            {
                schematicTargets targets(design);
                if (const int written = writePackagingTargets(flat.parts, targets, settings.keepGates))
                    result = written;
            }
            reapplyPageTargets(design);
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

int packageWithSettings(schematic& design, int mode, const translatorDef* layout, const packagingSettings& settings) {
    if (!layout)
        return 0;
    schematic& top = *design.root();
    prepareDesignForPackaging(top);
    flatDesign flat;
    const int flattened = flattenForPackaging(top, *layout, mode, nullptr, flat);
    return packageAndStore(flat, flattened, top, mode, settings);
}

int assignDesignatorsOnly(schematic& design, int mode, const translatorDef* layout) {
    packagingSettings settings = packagingSettings::fromConfiguration();
    settings.keepGates = true;
    return packageWithSettings(design, mode, layout, settings);
}

int undoPackaging(schematic& design, int mode) {
    schematic& top = *design.root();
    prepareDesignForPackaging(top);
    releasePageTargets(top);
    const int result = mode == 0 ? top.removePackagingTargets() : top.removeTargets(mode, nullptr);
    reapplyPageTargets(top);
    return result;
}

int schematic::package(int mode, const translatorDef* layoutTranslator) {
    return packageWithSettings(*this, mode, layoutTranslator, packagingSettings::fromConfiguration());
}

} // namespace capture
