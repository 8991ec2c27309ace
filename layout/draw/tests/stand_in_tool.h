#pragma once
// A stand-in tool for the input tests: it records every command the dispatcher offers it and
// keeps a temporary graphic (an XOR line across the view) that it erases before a paint
// (30044) and draws again after it (30036), as the editing tools do.

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/engine_state.h"

#include <vector>

namespace pcbdraw {

struct StandInTool {
    std::vector<int> commands;
    bool lineShown = false;
    bool handles = true;
    int boxExistedAtPick = -1; // the view's drag-box flag as the box pick reached the tool

    static StandInTool& current() {
        static StandInTool tool;
        return tool;
    }
    static void toggleLine() {
        pcb::EngineCanvas* c = pcb::currentCanvas();
        if (!c)
            return;
        if (!c->hdc)
            pcb::UWindowDC(1);
        pcb::SelectPen(pcb::ModeXor, pcb::baseColour(pcb::Green), 3);
        c->hdc->moveTo(10, 20);
        c->hdc->lineTo(c->clientWidth - 10, 20);
        current().lineShown = !current().lineShown;
    }
    static int callback(int command) {
        StandInTool& t = current();
        t.commands.push_back(command);
        if (command == pcb::cmd::BoxPick && pcb::currentView())
            t.boxExistedAtPick = pcb::currentView()->pointer.boxExists;
        if (command == pcb::cmd::EraseTemp && t.lineShown)
            toggleLine();
        else if (command == pcb::cmd::RedrawTemp && !t.lineShown)
            toggleLine();
        return t.handles ? 1 : 0;
    }
    // Installs the tool as the engine's tool call-back, with nothing recorded yet.
    static void install() {
        current() = StandInTool{};
        pcb::engine().toolCallback = &callback;
    }
    static void remove() { pcb::engine().toolCallback = nullptr; }
    bool saw(int command) const {
        for (int c : commands)
            if (c == command)
                return true;
        return false;
    }
};

} // namespace pcbdraw
