// How the dispatcher reaches artwork mode and the editing tools.
#include "pcb/edit/edit_services.h"

#include "pcb/commands.h"
#include "pcb/edit/art_mode.h"
#include "pcb/edit/block_tool.h"
#include "pcb/edit/dimension_tool.h"
#include "pcb/edit/find_goto.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/edit/select_next_gather.h"
#include "pcb/edit/small_tools.h"
#include "pcb/edit/text_tool.h"
#include "pcb/edit/track_tool.h"

#include "pcb/selection.h"

#include <memory>

namespace pcb {

namespace editservices {

// Owns the layer that installEditing puts on top of the engine's services; null means editing is
// not installed.
std::unique_ptr<EditServices> installedEditServices;
EngineServices defaults;

} // namespace editservices

using namespace editservices;

// A result of 0 means the command was not taken, and toolCommand then offers it to the next
// services.
int editToolCommand(int t, int command) {
    const EngineWindow* w = engine().currentWindow;
    switch (t) {
    case tool::FootprintOrigin:
        return originTool(command);
    case tool::DrillChart:
        return DrillChartPositionTool(command);
    case tool::Dimension:
        return DimensionTool(command);
    case tool::Track:
    case tool::AutoSegTrack:
        // Both track tools are handled here only outside route mode. In route mode, or without a
        // window, the 0 lets the next services have the command.
        return w && w->mode != ModeRoute ? TrackSelectTool(command) : 0;
    case tool::Text:
        return TextSelectTool(command);
    case tool::Obstacle:
        return ObstacleSelectTool(command);
    case tool::Error:
        return ErrorSelectTool(command);
    case tool::Measure:
        return MeasureTool(command);
    case tool::Block:
        return BlockSelectTool(command);
    default:
        return 0;
    }
}

int EditServices::modeCommand(int mode, int command) {
    // Artwork mode ends here even when the result is 0; only other modes reach the next services.
    if (mode == ModeArtwork)
        return artModeCommand(command);
    return next().modeCommand(mode, command);
}

int EditServices::toolCommand(int t, int command) {
    if (const int r = editToolCommand(t, command))
        return r;
    return next().toolCommand(t, command);
}

int EditServices::tableCommand(int command, int32_t value) {
    if (command == cmd::Find) {
        FindGotoRun();
        // Find counts as handled even if the user cancels or nothing is found, so it is never
        // passed on.
        return 1;
    }
    return next().tableCommand(command, value);
}

EngineServices& editServicesNext() {
    return installedEditServices ? installedEditServices->next() : defaults;
}

// Repeated calls are harmless: installing twice keeps the first object, and removing when nothing
// is installed does nothing.
void installEditing(bool on) {
    if (on) {
        if (installedEditServices)
            return;
        // The services in force at this moment become the next ones in the chain, so they must be
        // read before setServices replaces them.
        installedEditServices = std::make_unique<EditServices>(&services());
        setServices(installedEditServices.get());
        setSelectNextSelector(ListTexts, textSelectById);
        setSelectNextSelector(ListErrors, errorSelect);
        setSelectNextSelector(ListObstacles, obstacleSelectNext);
    } else if (installedEditServices) {
        for (const int list : {ListTexts, ListErrors, ListObstacles})
            setSelectNextSelector(list, nullptr);
        // The wrapped services come back only if ours are still the current ones; a replacement
        // installed later is left in place. This has to precede the reset, or the engine would
        // keep a reference to a destroyed object.
        if (&services() == installedEditServices.get())
            setServices(&installedEditServices->next());
        installedEditServices.reset();
    }
}

} // namespace pcb
