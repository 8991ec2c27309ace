#pragma once
// The currents into the pins of the page's parts, from a batch run's bias point: which device
// vectors the circuit must save, the zero-volt sources that measure the pins of subcircuit
// instances (the simulator keeps no current for those), and the pin currents read back.

#include "capture/simulation/batch_run.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace capture {
class aliasMapper;
}

namespace capture::simrun {

// Circuit text: a line that begins with a word (any case), and a line without its blanks.
bool startsWithNoCase(std::string_view line, std::string_view word);
std::string trimmed(std::string_view s);

// Every top-level subcircuit instance gets a zero-volt source in series with each pin: the pin's
// node moves to a node of its own ("<instance>__sense_pin<n>") and the source
// ("V<instance>__sense_pin<n>") joins it to the old one, so its branch current is the current
// into that pin. Continuation lines of an instance are joined first.
std::string senseSubcircuitPins(const std::string& circuit);
// The ".save all" with the device vectors of the top-level devices whose pin currents follow
// from them (empty when there are none).
std::string deviceCurrentSaves(const std::string& circuit);
// True for the nodes and sources that senseSubcircuitPins added (no part of the design).
bool isPinSenseName(const std::string& name);
// The currents into the pins as the pages look them up: "I<pin>(<device>)", the simulator's pin
// order, the device in capitals.
std::vector<std::pair<std::string, double>> pinCurrents(const rawPlot& op);

// The top-level element lines of a circuit (continuation lines joined, subcircuit definitions,
// comments and commands left out), each as its words.
std::vector<std::vector<std::string>> topLevelElements(const std::string& circuit);
// The control pins of the voltage-controlled sources (E, G): an ideal control draws no current.
// Their pins after the two output pins, in the linear and the polynomial form; the value and
// table forms have no control pins.
std::vector<std::pair<std::string, double>>
controlPinCurrents(const std::vector<std::vector<std::string>>& elements);
// The currents into the pins of blocks netlisted flat, from the currents of the devices inside
// them: by the node each pin of the block meets, the currents into the pins of the block's
// devices on that node add up to the current into the block's pin. A block netlisted flat is no
// device of the netlist, so its pins' currents are named by the pins: "I(<block>:<pin>)". A pin
// where a device's current is not known is left out.
std::vector<std::pair<std::string, double>>
blockPinCurrents(const aliasMapper& aliases, const std::vector<std::vector<std::string>>& elements,
                 const std::vector<std::pair<std::string, double>>& currents);

} // namespace capture::simrun
