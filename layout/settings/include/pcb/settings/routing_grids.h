#pragma once
// The autorouter's strategy as three grids over the seven sweep records (routing strategy
// records 0 to 6; record 0 is also the strategy of interactive routing): the layers of each
// sweep, its three autoroute passes, and its route box, overlap, direction and 45-degree use.
// Every edit goes at once into the dialog's open edit level.

#include "pcb/settings/settings_grid.h"

#include <cstdint>
#include <functional>

namespace pcb::settings {

inline constexpr int SweepCount = 7;

// The text of a pass's operation bits and a sweep's direction and 45-degree word, as the grids
// show them ("???" when no known bit is set).
std::string passOperationText(int16_t word);
std::string sweepDirectionText(uint8_t primary, uint8_t secondary);
std::string diagonalText(int16_t word);

class CRouteLayersGrid : public SettingsGrid {
public:
    enum Column { Blank, Name, Enabled, Cost, Direction, BetweenPins };
    CRouteLayersGrid();
    void fill();

protected:
    std::string apply(int row, int column, const GridValue& value) override;
};

class CRoutePassesGrid : public SettingsGrid {
public:
    enum Column { Blank, Name, Enabled, Done, ViaCost, RetryCost, RouteLimit, RouteAttempt, Options, Partial, Fast };
    CRoutePassesGrid();
    void fill();

protected:
    std::string apply(int row, int column, const GridValue& value) override;
};

class CRouteSweepsGrid : public SettingsGrid {
public:
    enum Column { Id, Name, BoxX, BoxY, OverlapX, OverlapY, Direction, FortyFive };
    CRouteSweepsGrid();
    void fill();
    // Record 0 changed (the dialog's refresh): the dialog's other pages re-read it.
    std::function<void()> recordZeroChanged;
    // Shows record 0's 45-degree word again (after the Interactive Route page changed it).
    void refreshRecordZero();

protected:
    std::string apply(int row, int column, const GridValue& value) override;
};

} // namespace pcb::settings
