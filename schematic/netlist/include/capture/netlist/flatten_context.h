#pragma once
// Design flattening: from a root schematic, the flat parts, the flat nets and the flattened
// connectors of the whole design, seen through every hierarchy path. Pages are walked in order,
// placed parts become flat parts, each page's connectivity is traced into nets, the names and pins
// are checked, and hierarchical blocks are expanded into their child schematics, depth first.
// Every problem goes to the netlist message log; a failing page or block never stops the run.

#include "capture/netlist/design_walks.h"
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_source.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace capture {

class sourcePage;
class sourceSchematic;

// The parameters and shared outputs of one flattening run.
class flattenContext {
public:
    flattenContext();

    int kind = 3;                   // netlister kind of the run
    flatConnectorList portList;     // connectors global to the whole design
    netList nets;
    // The off-page and interface connectors of every flattened schematic once it is done: their
    // member references stay members of the nets (and hold attributes the nets collect later),
    // so they live as long as the nets do.
    flatConnectorList doneConnectors;
    bool viewPointFlag = false;     // some flattened page holds view points
    netNameSets names;
    std::string viewName;           // selects the view of hierarchical blocks
    int packagingMode = 0;          // the reference designator check and packaging mode
    netlistProgress* progress = nullptr;
    flatRunSettings run;
    bool reportUnmodeled = false;   // set for the simulation kinds
    std::string hierPathSeparator = "_"; // PCBHierPathSep: page suffix of local labels
    std::vector<memberPin*> unmodeledPins;
    std::vector<probeMarker> markers; // the probe markers of every flattened page, in page order
    std::string markerTool;           // the tool whose markers are collected (none: untagged ones)
    std::string markerPath;           // the path of the outermost schematic's markers, when its
                                      // parts and nets are named without it

    // Flattens one schematic (and, with expand, its blocks); appends its flat parts to out.
    int flattenSchematic(sourceSchematic& sch, bool expand, bool keepInterface, const std::string& pathText,
                         const pinNetTable* blockInterface, flatPartList& out);
    // Expands the hierarchical flat parts of a list in place: each child's parts follow its block.
    int expandBlocks(flatPartList& list, sourceSchematic& sch);

    // ---- steps, public for the tests ----
    std::unique_ptr<flatPart> makeFlatPart(const sourceItem& item, int pageNumber, const std::string& view,
                                           const std::string& pathText, const pinNetTable* blockInterface,
                                           sourceSchematic& sch, int& error, netlistNameSet* refdesSet,
                                           bool checkRefdes = true);
    int traceNets(flatPartList& pageParts, sourcePage& page, bool keepInterface, flatConnectorList& localList,
                  const std::string& pathText, const pinNetTable* blockInterface, sourceSchematic& sch);
    int joinConnectorNets(flatConnectorList& list, bool top, flatPartList& pageParts, sourcePage& page,
                          flatConnectorList& localList, const std::string& pathText, const pinNetTable* blockInterface,
                          sourceSchematic& sch);
    int joinByLabels(netList::position marker, flatConnectorList& localList, bool localLabels);
    int checkSignalNames(netList::position marker, sourceSchematic& sch);
    int checkFloatingPins(flatPartList& parts, size_t from, bool unconnectedPins, bool connectViaLabel);
    int checkInterfacePins(const flatPart& block, const flatConnectorList& localList);
    int nameGeneratedNets(netList::position marker, const std::string& pathText);
    // After the whole design: nets named part:pin join that pin; pin classes and connector names.
    int joinPinNamedNets(flatPartList& parts);
    int classifyPins(flatPartList& parts);

private:
    struct traceWalk;
    int walk(traceWalk& w, const sourceEnd& from, std::vector<const sourceJunction*> junctions);
    bool cancelled(const std::string& prompt);

    // The page's flat parts and connectors by their items, rebuilt for each page's trace, so that
    // a walk finds what a junction reaches at once.
    void indexPage(flatPartList& pageParts, flatConnectorList& localList);
    std::unordered_map<const sourceItem*, flatPart*> partByItem_;
    std::unordered_map<const sourceItem*, flatConnector*> connectorByItem_;
    tripleSet visitedWires_; // wires and bus members traced during the page
    struct traceFrame {
        sourceEnd from;
        size_t begin, end, next; // the frame's junctions in the pool
    };
    std::vector<const sourceJunction*> walkPool_;
    std::vector<traceFrame> walkStack_;

    std::vector<std::string> guard_; // full paths of the schematics being flattened, outermost first
    std::string heldPrompt_;
};

// Opens the child schematic of a hierarchical flat part: 0 (or 1027, opened without its
// libraries) with the child, 2529 for a blank name, 2500 for a file that is not there.
int openChildSchematic(const flatPart& block, sourceSchematic& parent, sourceSchematic** out);

// The generated-name template of a run kind: `pcbtemplate` for layout netlists, `nltemplate` else.
std::string netNameTemplateOfKind(int kind);

} // namespace capture
