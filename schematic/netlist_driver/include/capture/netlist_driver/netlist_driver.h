#pragma once
// The netlist driver: the one entry through which a schematic becomes a netlist. A format (a
// `translatorDef`) names a kind: packaging only (0), a simulator netlist (1, 2, 7), a layout
// netlist chosen by the format's name (3 with the cross-reference file, 4 without), a
// programmable-logic netlist (5) or an LVS netlist (6). A run flattens the design, names its
// nets, runs the writer of the writer table, reports the outcome in the design's message log and
// leaves a revision record in the root schematic.
//
// The document-level entries are members of `schematic` (declared with the model, defined here):
//
//   translatorDef torvy("TORVY");          // kind 3, EXT ".asc"
//   torvy.ext = ".asc";
//   netlistRequest request{.def = &torvy};
//   int status = design.writeNetlist(request); // 0, 2453, 2402, 2431 or a message number

#include "capture/netlist_driver/driver_codes.h"
#include "capture/netlist_driver/writer_table.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class aliasMapper;
class flatDesign;
class hierPath;
class hierTree;
class netlistProgress;
class revRecord;
class schematic;
class sourceSchematic;
class translatorDef;

namespace nlkind {
inline constexpr int packaging = 0;       // collect and package parts, no file
inline constexpr int simulator = 1;       // simulator netlist
inline constexpr int signalIntegrity = 2; // signal-integrity extraction netlist
inline constexpr int layout = 3;          // layout netlist and cross-reference file
inline constexpr int layoutOnly = 4;      // layout netlist without cross-reference file
inline constexpr int logic = 5;           // programmable-logic netlist
inline constexpr int lvs = 6;             // hierarchical LVS netlist
inline constexpr int simulatorBlock = 7;  // simulator netlist of one block
} // namespace nlkind

// What a command asks of a netlist run.
struct netlistRequest {
    const translatorDef* def = nullptr;
    flatDesign* design = nullptr; // receives the flattened design (parts and nets), or null
    int refdesMode = 0;           // the reference designator check and packaging mode
    void* passThrough = nullptr;  // for the programmable-logic and simulator writers
    std::vector<std::string>* pldList = nullptr; // programmable-logic parts, or null
    bool hierarchicalAll = false;
    // The host's progress box (null: a batch run that never cancels).
    netlistProgress* progress = nullptr;
    // The time written into the netlist and the revision record; 0 takes the clock.
    int64_t timeStamp = 0;
    // What the flattening reads; null: the schematic's own pages and blocks.
    sourceSchematic* source = nullptr;
    // The netlist file; empty: the schematic's companion file with the format's extension.
    std::filesystem::path outputPath;
    // The manufacturing preset whose units the layout netlist takes; none: the one the setting
    // TECHNOLOGIES / Full_Feature_Technology_Name names (no setting: no preset, metric units).
    std::optional<std::string> presetService;
};

// One flat run (`netlistDesign`): the request's fields and the run's own switches.
struct netlistRun {
    const translatorDef* def = nullptr;
    schematic* design = nullptr;      // the schematic netlisted
    sourceSchematic* source = nullptr; // null: the schematic's own pages
    bool write = true;                // false stops after the checks
    bool nodeOnly = false;            // keep the interface of the schematic (a hierarchy node)
    bool expand = true;               // expand blocks
    flatDesign* out = nullptr;        // null: a private design
    int refdesMode = 0;
    void* passThrough = nullptr;
    int64_t timeStamp = 0;
    std::vector<std::string>* pldList = nullptr;
    bool topLevel = true; // resets and reports the message log
    netlistProgress* progress = nullptr;
    std::filesystem::path outputPath;
    std::optional<std::string> presetService;
    // A node of a hierarchy: the root schematic the walk started from and the node's path
    // (null: the schematic is its own root and the path is empty).
    schematic* hierRoot = nullptr;
    const hierPath* nodePath = nullptr;
    aliasMapper* aliases = nullptr; // the alias file of a hierarchical run, or null
};

// The flat driver: flattening, the whole-design net steps, the writer; the run's status.
int netlistDesign(const netlistRun& run);

// The hierarchical driver: every schematic of the hierarchy tree (built here when the tree is
// null or empty), each netlisted as a node through the writer of the format's kind; the merged
// status (2431 when cancelled). The log reports a nonzero status.
int netlistHierarchy(hierTree* tree, schematic& design, const translatorDef& def, int64_t timeStamp, int allNodes,
                     aliasMapper* aliases = nullptr, netlistProgress* progress = nullptr);

// Posts the outcome of a run to the design's message log and, for errors and warnings, shows
// the message box.
void reportNetlistOutcome(schematic& design, int result, int kind);

// The revision letter of a kind: 'p' packaging, 'n' simulation, 'i' with the cross-reference
// file or programmable logic, 'u' otherwise.
char netlistRevisionLetter(int kind);

// The cross-reference file of a root design: its native path with the extension ".xrf".
std::filesystem::path crossReferenceFile(const schematic& root);

// The seconds of the clock.
int64_t netlistClock();

} // namespace capture
