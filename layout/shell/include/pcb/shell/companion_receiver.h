#pragma once
// NimbPCB's end of the companion link, kept small and in a file of its own: the program
// registers as "Wendaro" and takes the schematic program's cross-probe selection,
//   Select <schematic> "COMPONENT R1" "NET N1" ... OK
// (one name a token, in double quotes when it holds blanks). The components and nets named
// are looked up in the open design; the first found is highlighted and announced to the panes,
// all found are kept in crossProbeSelection(). The reply is 0 and the names selected, one a
// line, or 2659 when none was found. EcoEditor's notice "Lsession_must_reload_mru" (a board was
// added to the recent-session list) runs the reload set with setSessionListReload and answers 0.
// Any other request answers 2634 and does nothing.

#include "companion/link.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

struct CrossProbeItem {
    int32_t kind = 0; // DbKind::Comp or DbKind::Net
    int32_t id = 0;
    std::string name;
};

// What the latest Select request found.
const std::vector<CrossProbeItem>& crossProbeSelection();

// What EcoEditor's notice runs: the program reads the recent-session list again (null: nothing).
void setSessionListReload(std::function<void()> reload);

// Handles one request text against the open design.
companion::handlerResult handleCompanionRequest(const std::string& request);

class CompanionReceiver {
public:
    // Registers the program on the link; false with `error` set when another NimbPCB of this
    // user holds the name (this one then takes no cross-probes) or the link cannot be used.
    bool open(std::string& error);
    // Handles the waiting requests unless a command is in progress (`busy`); answers how many.
    int pump(bool busy, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool isOpen() const { return server_ != nullptr; }

private:
    std::unique_ptr<companion::companionServer> server_;
};

// The other way: the part or net the engine announced (a pick on the board) sent to the
// schematic program, registered as "Brevane", as its Select request
//   Select "<board>" "COMPONENT R1" OK
// when the windowed program has switched sending on and the schematic program runs. Nothing is
// sent for other kinds, nor while a request of the schematic program is being handled (its own
// part coming back). True when the request was delivered.
bool crossProbeToSchematic(int32_t kind, int32_t id);
// The engine's announcement (its current window's probe) sent as above; the windowed program
// switches it on, batch runs never send.
void setCrossProbeSending(bool on);
void crossProbeAnnounced();

// "selected: <names>" for the latest Select handled (names joined by blanks).
std::string selectionLine();

// The headless run's service (NimbPCB -b --companion): registers, prints "listening as
// Wendaro" (or why not) and, for every Select handled, "selected: <names>" on standard output,
// until standard input closes.
void serveCrossProbesUntilInputEnds();

} // namespace pcb
