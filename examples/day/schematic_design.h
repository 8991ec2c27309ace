#pragma once
// The day's design as the designer draws it: a regulator with its decoupling fed from a
// four-pin connector, and an inverting amplifier whose input and output reach the connector
// through a bus. Points are relative to where the drawing starts on the page.
#include <string>
#include <utility>
#include <vector>

namespace tsn::day {

struct placedPart {
    std::string name; // as the Parts pane lists it
    int x, y;
};
struct drawnLine {
    int x1, y1, x2, y2;
};
struct label {
    int x, y; // a point of the wire or bus the label names
    std::string text;
};

struct dayDesign {
    std::vector<placedPart> parts;
    std::vector<drawnLine> wires, buses;
    std::vector<label> labels;
};
const dayDesign& design();

// The nets of two or more pins the design must have once packaged, each as its sorted pin
// names ("J1.1 R5.2"), sorted: what the outside reader and the layout netlist must both find.
std::vector<std::string> expectedNets();
// The parts the packaged design holds, as "REF FOOTPRINT", sorted.
std::vector<std::string> expectedComponents();

} // namespace tsn::day
