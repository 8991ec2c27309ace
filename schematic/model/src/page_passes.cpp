// Page-wide passes over the visible placed items: the check of hierarchical parts against
// their children, values carried down to the children, attribute texts moved to their rotated
// places, and the interface ports and global nets of a page.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/item_strings.h"
#include "capture/liblist.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include <algorithm>
#include <initializer_list>
#include <strings.h>

namespace capture {

namespace {

// Names that differ only in case count as one, so the spelling met first is the one that stays in
// the list.
bool holdsName(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; });
}

std::string stimulusOf(schitem& item) {
    char buffer[256] = {0};
    item.getSignalType(buffer, sizeof buffer, nullptr, nullptr, 0);
    return buffer;
}

} // namespace

// The caller owns the new item. Null comes back for a missing symbol and for a letter whose kind
// has no class here.
schitem* newItemForSymbol(const char* name, symdef* symbol, const schematic* sch) {
    if (!symbol)
        return nullptr;
    schitem* made = nullptr;
    switch (itemKindForType(symbol->typeLetter)) {
    case itemKind::annotation: made = new annotation(name, symbol); break;
    case itemKind::part: {
        auto* p = new part(name, symbol);
        genericLibList packages;
        if (sch)
            sch->gatherPackageLibraries(packages);
        // Without a schematic the package list is empty, but the part is still bound against it.
        p->bindPackage(&packages, nullptr);
        made = p;
        break;
    }
    case itemKind::port: made = new port(name, symbol); break;
    case itemKind::marker: made = new marker(name, symbol); break;
    case itemKind::viewPoint: made = new setviewpt(name, symbol); break;
    default: break;
    }
    return made;
}

schitem* schematic::itemForSymbol(const char* symbolName, symdef* symbol) const {
    return newItemForSymbol(symbolName, symbol, this);
}

// Checks all visible parts even after a failure, and returns the first nonzero code.
int pageStore::checkBlockInterfaces(const char* view) {
    int result = 0;
    for (schitem* item : visibleItems(parts))
        if (auto* p = dynamic_cast<part*>(item))
            if (const int rc = p->checkHierarchyPorts(view); rc && !result)
                result = rc;
    return result;
}

// Unlike checkBlockInterfaces, stops at the first part that fails, so later children do not
// receive the value. A missing view or family returns -1 before a child is opened.
int pageStore::passToPartChildren(const char* view, const char* family, void* argument) {
    if (!view || !family)
        return -1;
    for (schitem* item : visibleItems(parts))
        if (auto* p = dynamic_cast<part*>(item))
            if (const int rc = p->openChild(view, family, argument))
                return rc;
    return 0;
}

// Wires, buses and graphics are not visited. A failure does not stop the pass, and the last
// nonzero code is the one returned.
int pageStore::relocateAttributes(int* movedOut) {
    int moved = 0;
    int result = 0;
    for (pageItemList* list : std::initializer_list<pageItemList*>{&parts, &ports, &annotations, &viewPoints, &markers})
        for (schitem* item : visibleItems(*list))
            if (auto* placed = dynamic_cast<basepart*>(item)) {
                int count = 0;
                if (const int rc = placed->relocateAttributes(&count))
                    result = rc;
                // What an item moved is counted even if it also reported an error, so the page is
                // marked for partial work too.
                moved += count;
            }
    if (moved)
        markModified(0);
    if (movedOut)
        *movedOut = moved;
    return result;
}

// Sorts the page's ports by their symbol's letter: 'h' ports go to interfacePorts or, if that is
// null, to portNames; 'g' ports go to globals. With both interfacePorts and portNames given,
// portNames stays as it was. Globals also receive the nets of hidden part pins.
int pageStore::collectInterfaceNets(std::vector<std::string>* globals,
                                    std::vector<std::unique_ptr<schitem>>* interfacePorts,
                                    std::vector<std::string>* portNames, int includeUnlabeled) {
    if (!globals && !interfacePorts && !portNames)
        return 0;
    for (schitem* item : visibleItems(ports)) {
        const symdef* sym = item->getSymbol();
        const char type = sym ? sym->typeLetter : 0;
        const char* labelText = item->getPinName(0, nullptr);
        const std::string label = labelText ? labelText : "";
        // An unlabeled port passes only as an 'h' port that goes to interfacePorts on request. All
        // of those share the empty name, so they end up as one entry.
        if (label.empty() && !(includeUnlabeled && interfacePorts && type == 'h'))
            continue;
        if (type == 'h') {
            if (interfacePorts) {
                auto listed = std::find_if(interfacePorts->begin(), interfacePorts->end(), [&](const auto& p) {
                    const char* n = p->getPinName(0, nullptr);
                    return strcasecmp(n ? n : "", label.c_str()) == 0;
                });
                // The list holds clones, which keeps the page's own ports out of the caller's
                // ownership. Of ports with one name the first is kept, unless it has no stimulus
                // and a later one has: then the later clone takes its place at the same position.
                if (listed == interfacePorts->end())
                    interfacePorts->emplace_back(item->clone());
                else if (!stimulusOf(*item).empty() && stimulusOf(**listed).empty())
                    listed->reset(item->clone());
            } else if (portNames && !holdsName(*portNames, label)) {
                portNames->push_back(label);
            }
        } else if (type == 'g' && globals && !holdsName(*globals, label)) {
            globals->push_back(label);
        }
    }
    // Hidden pins matter to the global nets alone, so the walk over the parts is skipped when
    // those are not wanted.
    if (!globals)
        return 0;
    int result = 0;
    for (schitem* item : visibleItems(parts)) {
        auto* p = dynamic_cast<part*>(item);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        if (!sym || sym->typeLetter != 'p')
            continue;
        for (int i = 0; i < sym->getPinCount(); ++i) {
            const char* pinName = sym->pinDefAt(i)->getName();
            // For a pin named VCC the key is "ipin(VCC)". The part's own attribute is looked up
            // first, so it overrides the one its symbol carries.
            const std::string key = std::string("ipin(") + (pinName ? pinName : "") + ")";
            const attribute* assigned = p->attrs ? p->attrs->findByName(key.c_str()) : nullptr;
            if (!assigned)
                assigned = sym->findPinAttribute(pinName);
            // Null and empty differ here: a pin with no attribute in either place is passed over
            // silently, while an empty value means a hidden pin left without a net, which is
            // reported.
            const char* net = assigned ? assigned->value().c_str() : nullptr;
            if (!net)
                continue;
            if (!*net) {
                registerItemStrings();
                const char* refdes = p->getRefdes();
                const std::string text = "Part '" + std::string(refdes ? refdes : "") + "' has a hidden pin '" +
                                         (pinName ? pinName : "") + "' that is not assigned to any net";
                // The text is already whole: the message number's own text is not put before it.
                logErrHandler::reportText(
                    pageerr::hiddenPinNoNet, text, owner ? owner->instanceLocation() : nullptr, pageNumber(),
                    p->position.x, p->position.y, owner ? owner->getMessageLog() : nullptr, false);
                // The code is remembered, and the remaining pins and parts are still collected, so
                // globals is filled as far as possible even when a nonzero result is returned.
                result = pageerr::hiddenPinNoNet;
                continue;
            }
            if (!holdsName(*globals, net))
                globals->push_back(net);
        }
    }
    return result;
}

} // namespace capture
