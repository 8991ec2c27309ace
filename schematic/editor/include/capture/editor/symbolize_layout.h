#pragma once
// The symbol Symbolize makes of a design: one pin per interface port (inputs on the left,
// outputs on the right, bidirectional ones on the side with fewer), one per global signal on
// the top and bottom edges, the body sized from the pin counts and name lengths, "HS?", a
// TEMPLATE passing every pin to a subcircuit call, MODEL and a DEFAULT view on the design.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class symdef;

struct symbolizePort {
    std::string name;
    char kind = 'b'; // the port's ERC letter: i input, o output, else bidirectional
};

struct symbolizeInput {
    std::string name;
    std::vector<symbolizePort> ports; // interface ports in the order found
    std::vector<std::string> globals; // global signals in the order found
    int32_t grid = 10;                // the pin spacing (schgridsize); 10 when not positive
    bool sortPins = true;             // SortPin of "SUBCKT SETTING" is not "no"
    std::string view;                 // the DEFAULT view's text
};

std::unique_ptr<symdef> layoutSymbolizedSymbol(const symbolizeInput& in, bool* templateFits = nullptr);

// Appends " %<signal>" for every signal of a (bus) name, "D[3]" written "D3", the signals of
// one name sorted when asked; 0, or 1 once the text would pass the limit (then every later
// call also answers 1).
int appendTemplatePins(std::string& text, size_t limit, const std::string& name, bool sorted, bool& fits);

} // namespace capture
