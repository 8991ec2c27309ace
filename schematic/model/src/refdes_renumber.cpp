#include "capture/attr_list.h"
#include "capture/basepart.h"
#include "capture/epart.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/schematic.h"

#include <cstring>

namespace capture {

namespace {

constexpr size_t kRefdesBuffer = 100;

} // namespace

int basepart::isRefdesChanged() const {
    const attribute* a = attrs ? attrs->findByKind(akREFDES) : nullptr;
    return a && (a->flags & afChanged) ? 1 : 0;
}

int basepart::renumberRefdes(int mode, schematic& sch) {
    const char* templateText = getSymbolRefdes();
    if (!templateText || !*templateText)
        return 0;
    auto* electrical = dynamic_cast<epart*>(this);
    if (!electrical)
        return 0;
    const char* current = getRefdes();
    const bool unnumbered = current && std::strchr(current, '?');
    if (mode != 2 && !unnumbered && !(mode == 1 && !isRefdesChanged()))
        return 0;
    char designator[kRefdesBuffer];
    sch.counters.expand(templateText, designator, sizeof designator);
    electrical->setRefdes(designator);
    return 1;
}

int schematic::renumberRefdes(int mode, int start) {
    counters.reset(start);
    for (const auto& pg : pages) {
        int changedAny = 0;
        for (pageItemList* list : {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->viewPoints)}) {
            pageItemListIter it(list);
            for (schitem* item = it.first(1); item; item = it.next(1))
                if (auto* b = dynamic_cast<basepart*>(item))
                    changedAny |= b->renumberRefdes(mode, *this);
        }
        if (changedAny) {
            root()->headerModified = 1;
            markModified(1);
            pg->markModified(1);
        }
    }
    if (revRecord* stamp = revisions.find('a', nullptr))
        stamp->setTime(0);
    else
        revisions.add(std::make_unique<revRecord>(0, nullptr, 'a', 0, "", 0));
    return 0;
}

} // namespace capture
