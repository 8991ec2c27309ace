// Fanout Board, Area and Part reach the fan-out from artwork and placement mode, where a design
// is mostly edited, and from no other mode of these services.
#include "board_fixture.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_hooks.h"

namespace boardtest {
namespace {

TEST_F(ChainFixture, FanoutCommandsRunFromArtworkAndPlacementMode) {
    chainBoard();
    std::vector<int> ran;
    auto& hooks = pcb::routeModeHooks();
    const auto was = hooks.fanout;
    hooks.fanout = [&](int command) {
        ran.push_back(command);
        return 1;
    };
    struct Case {
        int mode;
        bool runs;
    } cases[] = {{pcb::ModeArtwork, true},
                 {pcb::ModePlace, true},
                 {pcb::ModePlaceReconnect, true},
                 {pcb::ModeDensity, false}};
    for (const Case& k : cases) {
        host->window().mode = int16_t(k.mode);
        for (const int command : {30958, 30962, 30964}) {
            ran.clear();
            pcb::uigraph_sendCommand(command);
            EXPECT_EQ(ran, k.runs ? std::vector<int>{command} : std::vector<int>{})
                << "mode " << k.mode << " command " << command;
        }
    }
    hooks.fanout = was;
}

} // namespace
} // namespace boardtest
