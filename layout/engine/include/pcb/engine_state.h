#pragma once
// Engine-wide state that several parts of the engine share: the current engine window (its
// prompt and layers), the tool call-back, the idle step and the menu flag. The window's mouse,
// keyboard and drawing records belong to the engine window code; this is the part the core
// services read and write.

#include <array>
#include <cstdint>

namespace pcb {

struct TextBlock {
    void* window = nullptr;            // the view's window, owned by the shell
    std::array<char, 256> prompt = {}; // 255 characters and the terminating zero
};

struct EngineWindow {
    int drawingEnabled = 1;
    uint8_t layer = 1;       // the current layer
    uint8_t secondLayer = 0; // the layer that was current before it
    TextBlock* textBlock = nullptr;
    // The dispatcher's part of the window (commands.h).
    int32_t gridX = 0, gridY = 0; // snap grid of the window
    int32_t snapX = 0, snapY = 0; // the pick point, snapped
    uint16_t flags = 0;           // 0x10 while a mode switch runs; 0x200 no cancel pre-step
    int16_t selectFilter = 0;     // the component tool's selection filter
    int32_t mode = 0;             // EngineMode
    int32_t tool = 0;             // a tool's command number (16 bits), 0 none
    int32_t pickTool = 0;         // the track tool that served the last pick
    // The selection follows the pointer. A window starts as every cancelled or finished operation
    // leaves it, so that the first part a designer picks is carried like every later one.
    int32_t operationActive = 1;
    int32_t previousMode = 30832; // the editing mode to return to after a batch run
    int32_t routeChosen = 1;      // 1 route mode, 0 artwork mode is the editing mode
    // The object last announced to the panes (SendProbe).
    int32_t probeKind = 0;
    int16_t probeId = 0, probeIndex = 0;
    int32_t probeAttr = 0;
};

using ToolCallback = int (*)(int command);
using IdleStep = int (*)();
// Runs a mode command (start 30032, end 30034, menu 30030) for the current window's mode.
using ModeCommandHandler = int (*)(int command);

struct EngineState {
    EngineWindow* currentWindow = nullptr;
    ToolCallback toolCallback = nullptr;
    IdleStep idleStep = nullptr;
    ModeCommandHandler initMenu = nullptr; // the dispatcher's uigraph_initMenu once it exists
    int menuValid = 0;
};

EngineState& engine();

// The view's visibility of a layer (the canvas's table of visible layers). The board drawing
// installs it while a view is current; without a view (batch runs, the headless host) there is
// no table to change and a layer counts as visible.
struct LayerViewHook {
    bool (*visible)(int layer) = nullptr;
    void (*setVisible)(int layer, bool visible) = nullptr;
};
void setLayerViewHook(LayerViewHook hook);
LayerViewHook layerViewHook();

// Drawing the working set on the current view: every entry (`all`) or the entries of the current
// edit level only (`level`), in a drawing mode of the board drawing (0 exclusive-or, 1 normal,
// 2 erase). The board drawing installs it while a view is current; without one nothing is drawn.
struct WorkingSetPainter {
    void (*all)(int mode) = nullptr;
    void (*level)(int mode) = nullptr;
};
void setWorkingSetPainter(WorkingSetPainter painter);
WorkingSetPainter workingSetPainter();

// Engine command numbers used by the core services.
inline constexpr int CmdCancel = 30026;
inline constexpr int CmdMenuInit = 30030;
inline constexpr int CmdModeStart = 30032;
inline constexpr int CmdModeEnd = 30034;

} // namespace pcb
