// Designs for the stackup tests: BoardDb bound once, and new designs whose layers carry the
// flags of a 2-, 4- or 6-layer board.
#pragma once

#include "stackup/layer_stack_editor.h"
#include "stackup/stackup_host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stackuptest {

// BoardDb bound for the test program (once).
void bindBoardDb();

// A new active design named `name` with the default 26 layers: TOP and BOT routing, `planes`
// of GND and PWR planes, `inner` of IN1.. routing, the other inner layers unused, the mask,
// paste, silkscreen, assembly and drill layers documentation; units mils.
uint8_t newDesign(const std::string& name, int planes, int inner);

// Two new components joined by a connection whose one segment lies on `layer` (0: unrouted), on
// `net` (a new net when 0); the connection's id.
int32_t addTrack(int32_t layer, int32_t net = 0);

// Layer flags of a layer.
int16_t layerFlags(int32_t lev);
std::string layerNick(int32_t lev);
std::string layerName(int32_t lev);

// The kinds and nick names of an editor's components, one "kind:nick" per component.
std::vector<std::string> stackOf(const stackup::CLayerStackEditor& editor);

// Runs the editor dialog on the active design through the host with one script.
bool runEditorOnce(stackup::ScriptedStackupHost& host,
                   const std::function<bool(stackup::CLayerStackEditor&)>& script);

// Records every message box shown while it lives, answering from a queue (else unattended).
struct BoxRecorder {
    BoxRecorder();
    ~BoxRecorder();
    std::vector<std::string> texts;
    std::vector<int> answers; // platform::MbResult values, taken in order
};

} // namespace stackuptest
