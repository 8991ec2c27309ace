#pragma once
// The table of netlist writers the driver chooses from. A layout netlist (kinds 3 and 4) is
// chosen by the format's name, in a fixed order; the simulator, signal-integrity, programmable-
// logic and LVS netlisters by the kind. A writer library registers its writers here; a format
// whose writer nobody registered answers "not available" (2538).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class aliasMapper;
class flatDesign;
class hierPath;
class netlistProgress;
class schematic;
class translatorDef;

// What a writer is given for one run.
struct netlistWriteContext {
    const translatorDef& def;
    schematic& design;        // the root document: its revision records and settings
    flatDesign& flat;         // the flattened, named design
    std::string designPath;   // the design's file path, "<new>" when it was never saved
    int64_t timeStamp = 0;    // written into the netlist
    std::vector<std::string>& libraryLines; // collected for the Wendaro writer
    netlistProgress* progress = nullptr;
    std::filesystem::path outputPath; // empty: the design's companion file
    void* passThrough = nullptr;      // handed on to the simulator and logic writers
    std::optional<std::string> presetService; // the manufacturing preset named for the run
    // A node of a hierarchical run: the schematic netlisted and its path from the root (null
    // for a flat run, where `design` is the schematic netlisted).
    schematic* node = nullptr;
    const hierPath* nodePath = nullptr;
    aliasMapper* aliases = nullptr; // the alias file of a hierarchical run, or null
    // Set by a writer that wrote the cross-reference file together with its netlist (both or
    // neither); otherwise the driver writes it after a netlist of kind 3 that was written.
    bool crossReferenceWritten = false;
};

// What the circuit file of a hierarchical run is given, once every node was netlisted.
struct hierCircuitContext {
    const translatorDef& def;
    schematic& root;
    int refdesMode = 0; // handed on; the circuit file does not use it
    int64_t timeStamp = 0;
    // The alias file the walk wrote, still in its staging place: the circuit file translates
    // names through it; the driver puts it in place after the circuit file.
    std::filesystem::path aliasSource;
};

class netlistWriter {
public:
    virtual ~netlistWriter() = default;
    // 0, 2453, 2402, 2431, 2533 or another message number.
    virtual int write(netlistWriteContext& context) = 0;
    // The circuit file that ties the nodes of a hierarchical run together; writers of flat
    // formats have none.
    virtual int writeCircuitFile(hierCircuitContext&) { return 0; }
};

using netlistWriterFactory = std::function<std::unique_ptr<netlistWriter>()>;

// The layout format names in the order they are tried ("wendaro", "pads", "torvy", ...).
const std::vector<std::string>& layoutFormatNames();

class netlistWriterTable {
public:
    static netlistWriterTable& instance();

    // Registers (or replaces; an empty factory removes) the writer of a layout format name of
    // layoutFormatNames(), or of a netlister kind (1, 2, 5, 6, 7); answers the one it replaced.
    // The table starts with the layout writers of every name.
    netlistWriterFactory setLayoutWriter(const std::string& formatName, netlistWriterFactory factory);
    netlistWriterFactory setKindWriter(int kind, netlistWriterFactory factory);

    // The layout format a name selects (its entry of layoutFormatNames(), compared ignoring
    // case), or empty when it selects none: such a format writes nothing.
    static std::string layoutFormatOf(const std::string& formatName);
    // The writer registered for the format or kind, or null.
    std::unique_ptr<netlistWriter> makeLayoutWriter(const std::string& layoutFormat) const;
    std::unique_ptr<netlistWriter> makeKindWriter(int kind) const;

private:
    netlistWriterTable();
    std::vector<std::pair<std::string, netlistWriterFactory>> layout_;
    std::vector<std::pair<int, netlistWriterFactory>> kinds_;
};

// Puts the layout writers of every format name into the table.
void registerLayoutWriters(netlistWriterTable& table);
// Puts the simulator netlist writers (kinds 1 and 7) into the table.
void registerSimulatorWriters(netlistWriterTable& table);
// Puts the programmable-logic netlist writer (kind 5, XNF) into the table.
void registerLogicWriters(netlistWriterTable& table);

} // namespace capture
