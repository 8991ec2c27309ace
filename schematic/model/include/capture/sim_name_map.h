#pragma once
// The simulator's names of a design's nodes and pins. The alias file the netlister writes next
// to the root schematic maps the schematic's names (hierarchy path with a node name, or with a
// reference designator, ':' and a pin name) to the names the simulator's results use. The model
// reaches it through this interface; the netlister's side installs the loader that reads it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace capture {

class schematic;
class schitem;

class simNameMap {
public:
    virtual ~simNameMap() = default;
    // The simulator's name, or none when the map does not know the name.
    virtual std::optional<std::string> mapName(const std::string& name) const = 0;
    // A probe expression ("V(OUT)", "IB(Q1)") in the simulator's names, or none.
    virtual std::optional<std::string> mapExpression(const std::string&) const { return std::nullopt; }
};

// Makes the root schematic's map (null when it has none); installed once by the program.
using simNameMapLoader = std::function<std::unique_ptr<simNameMap>(const schematic& root)>;
void installSimNameMapLoader(simNameMapLoader loader);

// The simulator's probe for a probe text, none when the map does not know it: a bus in braces
// gives "N(node) " for each member the map knows (brackets dropped), a probe expression is
// translated whole and a two-node probe "V(a,b)" becomes the two probes "V(a) V(b)", and any
// other name is a node, "N(node)".
std::optional<std::string> simulatorProbeName(const simNameMap& map, const std::string& probe);

// The schematic's name of a part's pin, as the map keys it: the schematic's hierarchy path, the
// designator, ':' and the pin name, without brackets and with name symbols spelled out.
std::string simulatorPinName(const schematic* sch, const char* refdes, const char* pinName);
// The schematic's name of the node a wire, bus, port or view point stands on, with the
// schematic's hierarchy path; none when it cannot be named.
std::optional<std::string> simulatorNodeName(schitem& item, const schematic* sch);

} // namespace capture
