#pragma once
// Work that route mode starts but that belongs to libraries built over the router: the
// autorouter, the rule checks, clean-up, fan-out, via stitching, the board drawing and the pour
// engine. Each of them fills its hooks when it is linked in; a command whose hook is empty
// answers with a message saying that the work is not available, and a drawing or bookkeeping
// hook left empty is skipped (the view is invalidated where a repaint was due).

#include "pcb/router_services.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pcb {

struct RouteModeHooks {
    // Commands of the route-mode menu; each returns the command's result (1 handled).
    std::function<int(int command)> autoroute;     // 30270, 30272, 30276: autoroute with the command
    std::function<int(int command)> routeCheck;    // 30274, 30284, 30294: check over the routing window
    std::function<int(int command)> designCheck;   // 30246, 30286, 30288, 30298: design checks
    std::function<int(int command)> testPoints;    // 30298 automatic test points (before designCheck)
    std::function<int(int command)> copyRoutes;    // 31208 with a drag box shown; 0 leaves it to the tool
    std::function<int(int command)> cleanupDesign; // 30244
    std::function<int(int command)> fanout;        // 30958 all components, 30962 the board, 30964 part tool
    std::function<int(int command)> viaStitching;  // 30554, 30556
    std::function<int(int command)> tuneLengths;   // 30656 from artwork mode (switch u): net length tuning
    // The pre-route fan-out's consent to a batch run (1 go on); empty: go on.
    std::function<int()> preRouteFanout;
    // The escape search of one pin for the pin dispersion (the router's fan-out path search):
    // `pattern` is a connection record whose from-end names the pin; 1 with the escape in it
    // (pad corner, bends, via corner), 0 when none was found, -1 when the search cannot run
    // (the dispersion then uses a search of its own).
    std::function<int(int32_t exampleConn, uint8_t* pattern)> fanoutPath;

    // The design check's test of one net's plane pins (the interactive route's `PlanePinCheck`:
    // each pin of a plane net that does not reach the plane gets a marker); empty: no test.
    std::function<int(int net)> planePinCheck;

    // The on-line rule check: run over the working set (`OnlineDrcCheck (5, 1)`), and draw or
    // erase the markers numbered after the last check's mark up to `lastId`.
    std::function<void()> onlineCheck;
    std::function<void(int remove, int32_t lastId, int type)> onlineShowErrors;
    // The check's marker count when it last ran (-1 before the first) and how many markers it
    // drew; without them the router keeps counts of its own.
    int32_t* onlineMark = nullptr;
    int32_t* onlineDrawn = nullptr;

    // Pours whose obstacles the undone edit changed, and pours it touched: 1 when a refill (and a
    // repaint) is needed.
    std::function<int()> pourObstaclesChanged;
    std::function<int(int mode)> poursChanged;

    // Drawing: one connection in exclusive-or fashion (the route preview), the working set after
    // an edit, the rubber-band box of the route tool when one is shown (toggled).
    std::function<void(const uint8_t* conn)> paintConn;
    std::function<void()> paintWorkingSet;
    std::function<void()> toggleRubberBand;

    // Closes the placement checks' tree (it is rebuilt on its next use).
    std::function<void()> placementTreeClose;

    // Drawing of the manual route tools: the segments between corners first..last of a
    // connection (erase 1 takes them off), highlighted or not; the rubber band (action 0 erases
    // the one shown, 1 shows the connection, 2 shows it as thin lines); the pad of a pin in a
    // drawing mode (0 XOR, 1 normal, 2 erase, 5 highlight). The view's raw pointer in board
    // units: false without a view.
    std::function<void(const uint8_t* conn, int erase, int first, int last, int highlight)> paintConnSegs;
    std::function<void(int action, const uint8_t* conn)> paintRubberBand;
    std::function<void(int comp, int pin, int mode)> paintPad;
    std::function<bool(int32_t* x, int32_t* y)> rawPointer;
    // The view's drag box in board units (x1 <= x2, y1 <= y2) and whether it is shown; false
    // without a view.
    std::function<bool(int32_t box[4], bool* shown)> dragBox;
    // One pixel at a board point in a colour of the engine's base colour table (0..9): the
    // router's maps painted for debugging.
    std::function<void(int32_t x, int32_t y, int colour)> paintPoint;
    // The handler of the route tools (30422, 30424, 30426, 30428, 30430) in route mode, filled by
    // the interactive route; 0 when it did not take the command.
    std::function<int(int tool, int command)> routeTool;
};

// The hooks in use (a library fills the members it serves).
RouteModeHooks& routeModeHooks();

// The route preview: a copy of the connection as it was when an attempt started, drawn while
// the engine's route-preview display option is on.
struct RoutePreview {
    bool option = false; // the route-preview display option
    bool drawn = false;  // the copy is on the screen
};
RoutePreview& routePreview();
// Draws the work buffer as the preview (when the option is on and the window draws).
void RoutePreviewShow(const uint8_t* conn);
// Erases the preview when it is drawn: the rubber band first when one is shown, then the copy
// drawn again; clears the drawn switch.
void RoutePreviewErase();

// The mode-ended bit of the current engine window: set when route mode ends, cleared when it
// starts. 0 for a window route mode has not yet seen.
int routeModeEnded();

// While it lives, the router's services answer that the maze is not allocated, so that a quad
// tree built meanwhile (a window check, Cleanup Design during a batch) leaves the router's
// object list, map and window in place instead of releasing them and allocating them again
// over the whole board. Everything else goes to the services it replaced, which come back at
// its end.
class MazeKeptForQuadTree : public RouterServices {
public:
    MazeKeptForQuadTree() : router_(routerServices()) { setRouterServices(this); }
    ~MazeKeptForQuadTree() override { setRouterServices(&router_); }
    MazeKeptForQuadTree(const MazeKeptForQuadTree&) = delete;
    MazeKeptForQuadTree& operator=(const MazeKeptForQuadTree&) = delete;
    bool mazeAllocated() override { return false; }
    int32_t layerFlags(int layer) override { return router_.layerFlags(layer); }
    void mazeLayersUpdate() override { router_.mazeLayersUpdate(); }
    int32_t classClearance(int layer, int cls) override { return router_.classClearance(layer, cls); }
    int32_t traceClearance(int layer) override { return router_.traceClearance(layer); }
    int32_t viaClearance(int layer) override { return router_.viaClearance(layer); }

private:
    RouterServices& router_;
};

// Whether the design has a board outline (an outline obstacle owned by the board).
bool BoardOutlineExists();

// Puts components into the working set after a padstack (kind 7) or footprint (kind 8, `id` the
// footprint) change: every component (or every one with that footprint) is read from the
// working set and put back. Needs working-set depth 1.
void CompsToAlt(int kind, int16_t id);

} // namespace pcb
