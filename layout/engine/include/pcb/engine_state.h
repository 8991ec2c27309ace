#pragma once
// Engine-wide state that several parts of the engine share: the current engine window (its
// prompt and layers), the tool call-back, the idle step and the menu flag. The window's mouse,
// keyboard and drawing records belong to the engine window code; this is the part the core
// services read and write.

#include <array>
#include <cstdint>

namespace pcb {

struct TextBlock {
    void* window = nullptr;              // the view's window, owned by the shell
    std::array<char, 256> prompt = {};   // 255 characters and the terminating zero
};

struct EngineWindow {
    int drawingEnabled = 1;
    uint8_t layer = 1;       // the current layer
    uint8_t secondLayer = 0; // the layer that was current before it
    TextBlock* textBlock = nullptr;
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

// Engine command numbers used by the core services.
inline constexpr int CmdCancel = 30026;
inline constexpr int CmdMenuInit = 30030;
inline constexpr int CmdModeStart = 30032;
inline constexpr int CmdModeEnd = 30034;

} // namespace pcb
