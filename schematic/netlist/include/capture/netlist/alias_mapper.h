#pragma once
// The alias mapper: the schematic program's wrapper of the alias library's object. The simulator
// netlist writers write the alias file through it, and the analysis set-ups, probe names and bias
// display translate names through it afterwards. A mapper without an object (the library made
// none, or the file was closed) answers every question "not found" and ignores every write.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aliasserver {
class IAlias;
}

namespace capture {

class aliasMapper {
public:
    aliasMapper();
    ~aliasMapper();
    aliasMapper(const aliasMapper&) = delete;
    aliasMapper& operator=(const aliasMapper&) = delete;

    // Closes and replaces the object, then opens the file: "w" starts a new alias file, "r"
    // reads and parses one. True when the file is open.
    bool openAliasFile(const std::string& path, const char* mode);
    // A file being written gets an empty block for each subcircuit an instance named and no
    // block defined (a child schematic the run could not netlist), so that it reads back.
    void closeAliasFile();
    bool hasInterface() const { return alias_ != nullptr; }

    // A subcircuit block: its pins are the names its instances' lines give their pins. `nodes`,
    // when given, are the nodes the subcircuit's own lines use for those pins, in the same order:
    // until the block ends, every such node is written as its pin, since the alias library finds
    // an instance's outer node through the pin (and takes a "$G_" name for a global node).
    void beginSubcircuit(const std::string& name, const std::vector<std::string>& pins,
                         const std::vector<std::string>& nodes = {});
    void endSubcircuit();
    void writeLine(const std::string& text);
    void addDevice(const std::string& device, const std::string& subcircuit, const std::string& part,
                   const std::vector<std::string>& pins, const std::vector<std::string>& nodes);
    void addNodeAlias(const std::string& name, const std::string& alias);

    // Lookups in the part (0), node (1) and pin (2) tables; none when there is no alias.
    std::optional<std::string> mapNodeName(const std::string& net) const;
    std::optional<std::string> mapPinName(const std::string& pin) const;
    std::optional<std::string> mapAliasName(const std::string& part) const;
    std::optional<std::string> nodeNumberText(const std::string& name) const;
    // The names a table holds (part 0, node 1, pin 2); none without an alias.
    std::vector<std::string> tableNames(int table) const;
    // A pin (with ':') or a net; at most size characters of the alias.
    std::optional<std::string> mapNameToBuffer(const std::string& name, size_t size) const;

    // Translates an output-variable expression ("V(OUT)", "VDB(OUT)", "IB(Q1)") into netlist
    // names; 0, 2404 (no such pin), 2407 (syntax) or 2414 (missing parenthesis).
    int mapExpression(const std::string& expression, std::string& out) const;

private:
    std::optional<std::string> lookup(const std::string& name, int table) const;
    const std::string& pinOfNode(const std::string& node) const;
    std::unique_ptr<aliasserver::IAlias> alias_;
    std::map<std::string, std::string> pinOfNode_; // the open subcircuit's interface nodes
    bool writing_ = false;
    std::map<std::string, std::vector<std::string>> instanceSubcircuits_; // named, with the pins
    std::vector<std::string> definedSubcircuits_;
};

} // namespace capture
