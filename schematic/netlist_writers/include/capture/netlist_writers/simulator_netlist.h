#pragma once
// The simulator netlist: three text files named after the schematic.
//   circuit file (".cir")  header comments, include lines, the analysis commands, the lines of
//                          the settings section "ZUDUZI NETLIST", ".INC" of the netlist file,
//                          the data-collection and probe commands, ".END"
//   netlist file (".net")  one element line per simulated part (".sub" and a ".SUBCKT" wrapper
//                          in subcircuit mode), the fix-ups of floating pins, generated subcircuits
//   alias file (".als")    for every device and node, the schematic name it came from
// All three are built in memory and written through the atomic writer only when every one of
// them could be built: a failure leaves the three old files as they were.

#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_part.h"
#include "capture/probe_marker.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class analysisSet;
class flatDesign;
class flatPart;
class netlistProgress;
class translatorDef;
class dslSource;
struct pldTexts;

namespace simcode {
inline constexpr int cannotOpen = 2533; // "Cannot open file "
inline constexpr int siSameName = 2458; // external-mode file named like the schematic
inline constexpr int noModel = 2525;    // "Part '%s' does not have a simulation model"
inline constexpr int modelNoTemplate = 2502;
inline constexpr int noTemplate = 2531;
inline constexpr int optParamTwice = 2448;
inline constexpr int optParamNotTop = 2449;
inline constexpr int notAvailable = 2538; // "This netlist format is not available: "
} // namespace simcode

// Registers the writer's message texts (once).
void registerSimulatorStrings();

// A part or schematic implemented by an FPGA library, as the netlist hands it to the FPGA tools.
struct implementationEntry {
    std::string implementation; // the IMPL value
    std::string file;           // the implementation file (a part's) or the schematic's path
    std::string location;       // the part's location text, or the schematic's instance path
    std::string path;           // the hierarchy path of the schematic holding it
    bool operator==(const implementationEntry&) const = default;
};

struct simulatorWriterSettings {
    std::filesystem::path designPath; // the schematic's native path: the files lie beside it
    std::string circuitExtension = ".cir", netlistExtension = ".net", aliasExtension = ".als";
    bool subcircuitMode = false; // the whole design as one ".SUBCKT" in a ".sub" file
    std::string templateList;    // the root's UseTemplates: attribute names, comma separated
    const analysisSet* analysis = nullptr;
    bool siExternal = false; // signal-integrity settings in external mode
    std::string siFile;      // and the layout file they name
    std::string largeResistor = "{1/GMIN}";
    bool sortPins = true;               // SUBCKT SETTING SortPin
    bool localizeHiddenPins = false;    // SUBCKT SETTING LocalizeHiddenPin
    bool multiDeviceSubcircuits = true; // SUBCKT SETTING CreateSubcktForMultDevice
    std::string iniPath;                // the settings file named in the circuit file
    std::vector<std::string> iniLines;  // LINE1, LINE2, ... of its section "ZUDUZI NETLIST"
    int64_t timeStamp = 0;              // the local time written in the header
    netlistProgress* progress = nullptr;
    // The schematic netlisted is itself implemented by an FPGA library (its IMPL), and where it
    // stands in the hierarchy; the implementation entries of the run go to `implementations`.
    bool schematicFpga = false;
    std::string schematicImplementation, instancePath;
    std::vector<implementationEntry>* implementations = nullptr;
    const dslSource* dsl = nullptr; // the DSL procedure check of PLD blocks (null: the plain reader)
    // The parasitics step of the signal-integrity netlist (kind 2, native mode): writes the
    // parasitics file at the path, moves the extracted pins onto its network and appends the
    // file's block to the text; 0, -1 without an extraction file, or an error code.
    std::function<int(flatDesign&, const std::filesystem::path&, std::string&)> parasitics;
};

// One schematic of a hierarchical run, and what its writer hands back to the root.
struct hierNodeSettings {
    bool isRoot = true;
    std::filesystem::path schematicPath;    // of the schematic: kind 7 writes its ".sub" file beside it
    std::string subcircuitName;             // of the schematic: its file's base name as an identifier
    std::string parameters;                 // "PARAMS: ..." of its subcircuit, or empty
    bool paramGlobal = false;               // the root's MakeDotParamGlobal: .PARAM lines go to the top level
    std::vector<std::string> topLevelLines; // dot commands moved out of the subcircuit
    std::vector<std::string> circuitIncludes; // files the circuit file includes
    std::vector<std::string> equivalences;    // the root's equivalent node groups (".equal")
};

class zuduziNetlist {
public:
    zuduziNetlist(const translatorDef& def, simulatorWriterSettings settings);
    virtual ~zuduziNetlist();

    // Writes the three files from a flattened, named design; 0, the first code met, or 2533
    // when a file cannot be written.
    int writeNetlist(flatDesign& flat);

    // One schematic of a hierarchical netlist: its lines are appended to `netlist` (the root's
    // element lines, or the child's ".SUBCKT" block); the alias mapper is the run's. Kind 7
    // writes every schematic, the root included, as a ".SUBCKT" into a ".sub" file of its own.
    int writeSchematic(flatDesign& flat, hierNodeSettings& node, aliasMapper& aliases, std::string& netlist);
    // The circuit file of a hierarchical run, with the analysis commands translated through the
    // alias file the run wrote; the lines and includes the schematics handed back; the markers.
    // `aliasSource` is where the run's alias file lies until it is put in place (empty: beside
    // the design).
    int writeHierCircuitFile(const std::vector<std::string>& topLevelLines,
                             const std::vector<std::string>& circuitIncludes,
                             const std::vector<probeMarker>& markers,
                             const std::vector<std::string>& equivalences = {},
                             const std::filesystem::path& aliasSource = {});
    // Writes the staged netlist and circuit texts of a hierarchical run; 0 or 2533.
    int commitHierFiles(const std::string& netlist);

    const std::string& circuitText() const { return circuit_; }
    const std::string& netlistText() const { return netlist_; }
    const std::string& aliasText() const { return aliasText_; }
    // The PLD texts of the last run (null without PLD parts); `changed` says whether the PLD
    // must be synthesised again.
    const pldTexts* pldFiles() const { return pldTexts_.get(); }
    std::filesystem::path circuitFile() const;
    std::filesystem::path netlistFile() const;
    std::filesystem::path aliasFile() const;

    // The template attribute a part is netlisted by: the first name of the list it has as an
    // attribute, else "template".
    static std::string templateNameOf(const flatPart& part, const std::vector<std::string>& names);

    // The ".SUBCKT" line over the interface ports' members (not "0", each name once; sorted in
    // natural order when `sortPins`), each written as the node the subcircuit's lines use for it,
    // with "PARAMS:" and the parameters when given; the members' names (the pins of the blocks'
    // instances) go to `pins` and their nodes to `nodes` when given.
    static void writeSubcktHeader(std::string& out, const std::string& name,
                                  const flatConnectorList& connectors, bool sortPins,
                                  const std::string& parameters, std::vector<std::string>* pins,
                                  std::vector<std::string>* nodes = nullptr);
    // The ".EXTERNAL" lines of the interface ports and the ports with an EXTERNAL value.
    static void writeExternalPorts(std::string& out, const flatConnectorList& connectors);
    // ".equal" lines of equivalent node groups (texts of names separated by blanks), under their
    // heading when there is a group; long groups are broken at blanks onto "+" lines.
    static void writeEquivalentNodes(std::string& out, const std::vector<std::string>& groups);
    // The groups of nodes a schematic's nets join under several names: a net's netlist node and
    // the other names it carries (ground "0" first).
    static std::vector<std::string> equivalentNodeTexts(flatDesign& flat);
    // The automatic stimuli of interface ports.
    static void writePortStimuli(std::string& out, const flatConnectorList& connectors);

protected:
    int kind_;
    simulatorWriterSettings settings_;
    std::string circuit_, netlist_, aliasText_;
    std::vector<std::string> subcircuitDefinitions_;
    std::vector<std::string> instanceLines_;
    std::string optimizerParams_;        // the ".par" file, when an OPTPARAM part was met
    std::unique_ptr<pldTexts> pldTexts_; // the ".edf" and ".cnl" files, when PLD parts were met
    // The PLD files to write with the others; without PLD parts the old ".cnl" goes.
    void addPldFiles(std::vector<std::pair<std::filesystem::path, const std::string*>>& files,
                     const std::filesystem::path& base) const;
    void removeStalePldSignature(const std::filesystem::path& base) const;
    bool optimizerSeen_ = false;

    int writeParts(flatDesign& flat, aliasMapper& aliases, hierNodeSettings* node);
    // The ".par" file of the OPTPARAM part; 0, 2448 (a second one) or 2449 (not in the root).
    int writeOptimizerParamFile(const flatPart& part, hierNodeSettings* node);
    // A part whose template gives several device lines, as one generated subcircuit: its
    // instance lines in instanceLines_, its alias line, its definition kept for the end.
    bool makeMultiDeviceSubckt(const std::string& expanded, const flatPart::pinLists& lists,
                               const std::string& partName, const flatPart& part, flatDesign& flat,
                               std::string& aliasLine, const hierNodeSettings* node);
    // The subcircuits of blocks implemented by an FPGA library (an instance and ".INC" of the
    // model made from the FPGA tools' output), or ".INC" of the schematic's own model when the
    // schematic itself is implemented by one; the entries go to the settings' list.
    int writeImplementationSubckts(flatDesign& flat);
    // The parasitics of the signal-integrity netlist in native mode: the extraction's file
    // written, read as the netlist's "** Kestrin Parasitics **" section and removed; empty
    // without a parasitics step or an extraction file. A failure's code goes to `result`.
    std::string nativeParasitics(flatDesign& flat, int& result);
    // Warns of every library and include file of the analysis set-up that is not found beside
    // the design (or at its absolute path).
    void checkLibraries() const;
    // The fix-up resistors of floating and unmodeled pins, into the netlist text.
    void writeFixups(flatDesign& flat);
    // The data-collection command and the probe commands of the markers, into the circuit text.
    void writeDataCollection(const std::vector<probeMarker>& markers, const aliasMapper& aliases);
    int writeFiles(const std::vector<std::pair<std::filesystem::path, const std::string*>>& files);
};

// The header of a circuit file: the schematic path (with " - with Parasitics" for kind 2), the
// program line and the time stamp.
std::string circuitFileHeader(const std::string& schematicPath, int kind, int64_t timeStamp);

} // namespace capture
