// Push into the child schematic of a hierarchical part.
#include "capture/editor/sch_commands.h"

#include "capture/editor/sch_act.h"
#include "capture/error_reporter.h"
#include "capture/part.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include "platform/paths.h"

#include <cstring>

namespace capture {

namespace {

constexpr int kNoChildSchematic = 2876;

} // namespace

int schCommands::pushIntoPart(schState& state) {
    for (schitem* item : state.selection.items) {
        auto* p = dynamic_cast<part*>(item);
        const symdef* sym = p ? p->getSymbol() : nullptr;
        const char* view = sym ? sym->defaultView() : nullptr;
        if (!view || !*view || std::strcmp(view, "*") == 0)
            continue;
        zpath child;
        if (!p->childSchematicPath(view, child)) {
            errorReporter::showError(kNoChildSchematic, 0, (std::string(" ") + view).c_str());
            return 1;
        }
        return state.host().pushInto(platform::toNativePath(child.fullPath()).string()) ? 0 : 1;
    }
    return 1;
}

} // namespace capture
