// How the dispatcher reaches placement mode and the component tool.
#include "pcb/placement/interactive/place_mode.h"

#include "pcb/placement/interactive/comp_ops.h"
#include "pcb/placement/interactive/comp_tool.h"
#include "pcb/placement/interactive/density_mode.h"
#include "pcb/placement/interactive/matrix_tool.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "drag_map.h"
#include "place_internal.h"

#include "pcb/commands.h"
#include "pcb/drc/place_check.h"
#include "pcb/edit/select_next_gather.h"
#include "pcb/messages.h"
#include "pcb/placement/batch_place.h"
#include "pcb/placement/placer_error.h"
#include "pcb/selection.h"

#include "boarddb/edit_store.h"

#include <memory>

namespace pcb::place {

namespace {

// A broken invariant of the placer's tables ends the operation, not the program: the edit is
// dropped and the user told.
template <typename F> int guarded(F&& run) {
    try {
        return run();
    } catch (const placement::PlacerError& e) {
        engine().toolCallback = nullptr;
        while (AltGetDepth() > 0)
            AltPop(0);
        // Held parts taken out of the routing map go back where the design has them.
        dragMapPutIn();
        UMessageInfo("Placement stopped: the placer's internal error " + std::to_string(e.code));
        return 1;
    }
}

// The batch placer's services (30174, 30184) with placement mode and the component tool in front.
class PlaceServices : public placement::PlacementServices {
public:
    explicit PlaceServices(EngineServices* next) : PlacementServices(next), next_(next) {}
    int modeCommand(int mode, int command) override {
        if (mode == ModePlaceReconnect || mode == ModePlace)
            return guarded([&] { return placeModeCommand(command); });
        if (mode == ModeDensity)
            return guarded([&] { return densityModeCommand(command); });
        return PlacementServices::modeCommand(mode, command);
    }
    int toolCommand(int t, int command) override {
        if (t == tool::Component && (placementMode() || routeOrArtworkMode()))
            return guarded([&] { return CompSelectTool(command); });
        if (t == tool::RowColumn && placementMode())
            return guarded([&] { return MatrixTool(command); });
        // The pin and gate tools pick pins in route and artwork modes too (with the pin's
        // connections).
        if ((t == tool::Component2 || t == tool::ComponentFootprint) &&
            (placementMode() || routeOrArtworkMode()))
            return guarded([&] { return PinSelectTool(command); });
        return PlacementServices::toolCommand(t, command);
    }
    int tableCommand(int command, int32_t value) override {
        if (command == cmd::CircularPartArray)
            return guarded([&] { return CircArrayRun(), 1; });
        // The placement check: the engine cleared the placement markers; every part is judged
        // again.
        if (command == cmd::CheckPlacement)
            return guarded([] { return CheckPlace(1, nullptr), 1; });
        return PlacementServices::tableCommand(command, value);
    }
    EngineServices* nextServices() const { return next_; }

private:
    EngineServices* next_;
};

std::unique_ptr<PlaceServices> installed;

} // namespace

void installInteractivePlacement(bool on) {
    if (on) {
        if (installed)
            return;
        installed = std::make_unique<PlaceServices>(&services());
        setServices(installed.get());
        setComponentPickCollector(collectCompPicksForTools);
        setSelectNextSelector(ListComponents, [](int id) { pickById(id); });
    } else if (installed) {
        setComponentPickCollector(nullptr);
        setSelectNextSelector(ListComponents, nullptr);
        if (&services() == installed.get())
            setServices(installed->nextServices());
        installed.reset();
    }
}

} // namespace pcb::place
