// The least of the hierarchy services the document layer calls: the installed list of open
// designs, a design's implementation and the names of its companion files.
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/zpath.h"
namespace capture {
namespace {
schematicListMgr*& slotTmp() {
    static schematicListMgr* m = nullptr;
    return m;
}
} // namespace
schematicListMgr* schematicListMgr::installed() {
    return slotTmp();
}
schematicListMgr* schematicListMgr::install(schematicListMgr* mgr) {
    auto* p = slotTmp();
    slotTmp() = mgr;
    return p;
}
const char* schematic::implementation() const {
    const char* v = attributeValue("IMPL");
    return v && *v ? v : nullptr;
}
int schematic::isXilinxImplementation() const {
    const char* i = implementation();
    return i && isXilinxLibraryName(i) ? 1 : 0;
}
std::string schematic::companionFileName(const char* extension) const {
    if (filePath.empty())
        return {};
    zpath p;
    p.constructFromText(filePath);
    p.replaceExtension(extension);
    return p.fullPath();
}
} // namespace capture
