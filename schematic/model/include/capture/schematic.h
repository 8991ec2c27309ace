#pragma once
// A schematic document as the data model sees it: its pages, the item id counter, the name
// template counters, its symbol and package libraries, its message log and its place in a
// hierarchy (the schematic it was opened from, and its instance path).

#include "capture/bias_point_cache.h"
#include "capture/hier_path.h"
#include "capture/liblist.h"
#include "capture/list2p.h"
#include "capture/message_log.h"
#include "capture/name_counters.h"
#include "capture/page_loc.h"
#include "capture/pin_entry.h"
#include "capture/probe_marker.h"
#include "capture/rev_record.h"
#include "capture/schematic_state_record.h"
#include "capture/sim_name_map.h"
#include "capture/subckt_params.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace capture {

class attribute;
class hierTree;
class page;
class pageStore;
class schematic;
class schitem;
class targetListIndex;
class targetPageGroups;
class zfile;
struct xrfEntry;
struct netlistRequest;
class translatorDef;
class optParamList;
class part;

constexpr int32_t errPageDoesNotExist = 2820;

// Bits of schematic::stateBits.
constexpr int stateReadFromFile = 0x1;      // read from (or last saved to) its file
constexpr int stateHeaderChanged = 0x2;     // header data changed since the last save
constexpr int stateNewDesign = 0x4;         // a new design whose file does not exist yet
constexpr int stateSaveFailed = 0x8;        // the last save failed after the new file was in place
constexpr int stateOptimizerChanged = 0x10; // the next save writes the optimizer file

// The connection set-up flags of a design ("@setup" in its file).
namespace setupflag {
inline constexpr int unconnectedPins = 1;       // warn about unconnected pins
inline constexpr int connectViaLabel = 2;       // labels connect wires of the same name
inline constexpr int connectViaLocalLabels = 4; // labels connect within a page only
inline constexpr int noStimulusWarnings = 8;    // warn about external ports without a stimulus
inline constexpr int autoStimulus = 16;         // make stimuli for external ports
} // namespace setupflag

// The simulation results of a design, as its revision records tell.
enum simResults : int {
    simResultsNone = 0,      // none recorded
    simResultsProduced = 1,  // produced by the last simulation, not yet located
    simResultsNotFound = 2,  // could not be found
    simResultsLocated = 3,   // located in the output file (or to be located)
    simResultsOutOfDate = 4, // the design changed after they were made
};

// A found item: the item, its page and its design (whose reference count the hit holds).
// One FPGA implementation of a design: the implementation's name, the file that holds it (the
// design's own path, or a block's child schematic), the instance text and the hierarchy path.
struct implEntry {
    std::string implementation;
    std::string file;
    std::string location;
    std::string path;
};

struct pageHit {
    schitem* item = nullptr;
    page* pg = nullptr;
    schematic* design = nullptr;
    int pin = -1; // a pin of the part, for hits on pins
};
// Appends the hit unless an equal one is there (taking a reference on its design); 1 when added.
int appendUniqueHit(std::vector<pageHit>& hits, const pageHit& hit);

// What the document layer keeps with a design beyond these members (its set-up sections, its
// cross-reference file, its view files, its tree node): a base the model can destroy.
struct schematicDocumentData {
    virtual ~schematicDocumentData() = default;
};

// One hierarchical instance of a schematic's pages: the file the instance's view names, the
// instance name (the part's or block's REFDES) and the instance's hierarchy path.
struct blockInstance {
    std::string file;
    std::string name;
    hierPath path;
};

// The class of page item that a symbol's type letter selects.
enum class itemKind { none, annotation, part, marker, port, viewPoint };
itemKind itemKindForType(char typeLetter);
// A new item of the class the symbol's type calls for (null for none); a new part binds its
// package, from the package libraries of the schematic when one is given.
schitem* newItemForSymbol(const char* name, symdef* symbol, const schematic* sch);

class schematic {
public:
    explicit schematic(schematic* parentSchematic = nullptr);
    ~schematic();
    schematic(const schematic&) = delete;
    schematic& operator=(const schematic&) = delete;

    // ---- pages (addPage and getPage hand out the document's `page`: capture_document,
    // schematic_pages.cpp) ----
    // A new empty page at the end, with its index entry.
    page* addPage();
    // The number of pages: one index entry each, loaded or not.
    int pageCount() const { return static_cast<int>(pageIndex.size()); }
    // The loaded page of that number, or null when it is not loaded; 2820 when there is none.
    int getPage(int pageNumber, page** out) const;

    // ---- ids and modification ----
    uint32_t newItemId() { return nextItemId++; }
    // Counts the changes of the design's pages (pageStore::noteChanged) and of its header.
    uint64_t changes = 0;
    void markModified(int timeFlag);
    int isModified() const { return headerModified || (stateBits & stateHeaderChanged) ? 1 : 0; }
    // The page index changed: on the root, changed since its netlist, now, header changed.
    void markIndexModified();
    // Whether the simulation data-collection choices name anything.
    int collectsSimulationData() const { return simDataCollection.empty() ? 0 : 1; }

    // ---- target attributes ----
    // Takes target attributes made while editing (a page's applied targets handed in) into the
    // pending list, which a save commits into the target list; an older pending value of the
    // same target and name is superseded.
    void addPendingTargets(const std::vector<attribute*>& made);
    // Takes a target attribute the design held out of its lists (a value replaced, superseded
    // or removed). A version of an item kept for undo may still hold it, so the root keeps it,
    // still marked as the design's, until it closes: the one way the design lets go of a target.
    void releaseTarget(attribute* a);
    // Whether the design let go of the target attribute (releaseTarget): it never comes back
    // into its lists, whatever page hands it in again.
    bool isReleasedTarget(const attribute* a) const;
    // Makes each target attribute that an item on a page shows, in turn, the design's value for
    // its target and name: one the design let go of comes back (an undo or redo brought back
    // the version that holds it), and any other value of that target and name is let go of.
    // Pins swapped on the board never come back this way: only a change-file run makes or
    // replaces them. An attribute not held by the design (targetflag::heldByDesign) is passed over.
    void keepTargetsCurrent(const std::vector<attribute*>& shown);

    // ---- hierarchy ----
    // The top of the instance chain (a schematic that is its own parent is a top).
    schematic* root();
    const schematic* root() const;
    // What the menus ask of the root's simulation results: recorded by the last simulation
    // (state 1); located or looked for (states 2 and 3) with the output file known but not
    // read in; older than the design's last change (state 4).
    bool hasBiasResults() const;
    bool hasUnloadedResults() const;
    bool resultsOutOfDate() const;
    // For an instance schematic the quoted file name and its instance path; null for a top one.
    const char* instanceLocation() const;
    messageLog* getMessageLog() { return &root()->log; }

    // ---- libraries ----
    // A symbol from the libraries of this schematic and of the documents above it, else from
    // the configured part libraries, else from the marker libraries.
    symdef* findSymbol(const char* name) const;
    // A package from the package libraries of the chain, preferring the ".plb" twin of the
    // symbol library the symbol came from.
    pkgdef* findPackage(const char* name, const symdef* fromSymbol = nullptr) const;
    void gatherPackageLibraries(liblist& out) const;
    // A new page item of the class that the symbol's type letter selects, or null.
    schitem* itemForSymbol(const char* symbolName, symdef* symbol) const;

    // ---- hierarchy (schematic_hierarchy.cpp) ----
    // Page by page, every part or block whose view for the text names a lower level (not a
    // '*' name); 0.
    int listBlockInstances(const char* viewText, std::vector<blockInstance>& out) const;
    // One entry per interface port on the pages: the port's name and its first pin's ERC letter.
    std::vector<pinEntry> listInterfacePorts() const;
    // The IMPL value when not empty, else null.
    const char* implementation() const;
    int isXilinxImplementation() const;

    // ---- bias-point results (schematic_bias.cpp) ----
    // The root's "SimDataSigDigits" as a number, else the SimulationDataSigDigits setting.
    int biasDigits() const;
    void setBiasDigits(int digits);
    // The file path with another extension; empty without a file.
    std::string companionFileName(const char* extension) const;
    // The root's cache of the ".1op" file next to it: built when there is none or when asked;
    // null when the file is missing or could not be read.
    biasPointCache* biasCache(bool rebuild);
    // The root's map of simulator names, made by the installed loader on first use (again
    // when asked); null without a loader or when the root has no map.
    const simNameMap* nameMap(bool reload = false);

    // ---- simulation files and results (capture_document, schematic_simulation.cpp) ----
    // The root's simulator output file (".out") and this design's subcircuit netlist (".sub").
    std::string outputFileName() const;
    // Finds the small-signal bias solution in the root's output file (or the given one) and
    // keeps its offset: 1 when the file was read (the offset 0 when no solution is in it),
    // 0 when it is missing, empty or unreadable (state 2, the record's result 2833).
    int findBiasSolution(const char* path);
    // A simulation has produced results (state 1, record result 2832) or they were located or
    // not (states 3 and 2).
    void markBiasResults();
    void setBiasResultState(int failed);
    // The root's bias-point results, read from its ".1op" file when forced or none are held.
    biasPointCache* loadBiasResults(int force);
    // Drops the root's results unless BiasBackAnnotateCache keeps them.
    void freeBiasResults();
    // Appends the default stimuli of every page's interface inputs to the stimulus file (this
    // design's ".stl" when no path is given), headed when the file is new; the names it defines
    // already are not written again. The last error.
    int writeStimulusFile(const char* path, std::vector<std::string>* stimulusNames, schitem* onlyPort);
    // The interface inputs without a stimulus (unlabeled, not defined in the stimulus file, or
    // without a STIMULUS value); reported (2908, warning 2931) when asked. Their number.
    int checkInterfaceStimuli(const char* path, int report);
    // 1 when the design's ".cnl" file exists; the lines of its "@dslfiles" section go to lines.
    int readDslFileList(std::vector<std::string>* lines) const;
    // The FPGA implementations of the design: its own when its IMPL names an FPGA library, else
    // those of the hierarchical blocks of its pages that carry an IMPL (the view the value names
    // giving the child's path). Each entry: implementation, file, instance text, hierarchy path.
    // Every page is searched, those not loaded scanned for the search. With apply, the child
    // schematic each entry names takes the implementation; the first failure is answered.
    int collectImplementations(std::vector<implEntry>& list, int apply = 0);
    // The root's implementations when it has a netlist record ('i') of the tool; else none.
    int implementationsForTool(const char* tool, std::vector<implEntry>& list);

    // ---- optimizer parameters (capture_simulation, schematic_optimizer.cpp) ----
    // The part takes the values of the root's ".opt" file (2905 for a second optimizer part of
    // one read, 2906 for one below the root; an unreadable file makes the file due).
    int readOptimizerFile(part& p);
    // The root's ".opt" file takes the part's parameters when it is due (2905, 2906 as above,
    // shown as messages).
    int writeOptimizerFile(part& p);

    // ---- attributes and translators ----
    const char* attributeValue(const char* name) const;
    void setAttributeValue(const char* name, const char* value);
    const char* translatorValue(const char* name) const;

    schematic* parent = nullptr;
    pageLocList pageIndex;         // the page index; each entry owns its loaded page
    std::vector<pageStore*> pages; // the pages, in page order (the entries' pages, as stores)
    uint32_t nextItemId = 1;
    nameCounters counters;
    curlibs symbolLibraries;
    pkgliblist packageLibraries;
    messageLog log;
    revList revisions;
    subcktParamMap subcircuitParams;
    hierPath hierarchy; // this instance's path from the root; empty for a root schematic
    std::unique_ptr<biasPointCache> bias;
    std::unique_ptr<simNameMap> simNames;
    bool simNamesRead = false;
    std::string filePath;
    std::string instancePath;                                     // empty for a root schematic
    std::vector<std::pair<std::string, std::string>> attributes;  // IMPL, FAMILY, ...
    std::vector<std::pair<std::string, std::string>> translators; // name, value
    list2p targets; // the design's target attributes (flag heldByDesign), owned
    std::string simDataCollection;
    int headerModified = 0;
    int changed = 0;
    int viewFilesStale = 0; // the view files no longer show the design
    int indexModified = 0;
    int instanceEdit = 0;          // the pages are edited as one instance
    int holdsParts = 0;            // a page read placed parts
    int holdsSubcircuitParams = 0; // a page read placed a "subparam" part
    int stateBits = 0;             // stateHeaderChanged, stateOptimizerChanged
    int optimizerDirty = 0;        // the optimizer files must be written again

    // ==== the design as a document (defined in capture_document) ====
    // -- its file: header and page index
    int load(const char* path);
    int openFile(const char* path, const char* mode);
    int writeHeader(int64_t* pageAreaStartOut, zfile* target, const list2p* extraTargets);
    char* readVersion(char* line);
    char* readLibraries(char* line);
    char* readTargets(char* line);
    char* readAttributes(char* line);
    char* readTranslators(char* line);
    char* readSetup(char* line);
    char* readIndex(char* line);
    char* readStatus(char* line);
    // The simulation and netlist state that the revision records of a root tell.
    void deriveRevisionState();
    // Checks the page area just read against the index and the version line's checksum, marks
    // the texts that cannot be read whole (pageLoc::textDamaged) or the whole area when only
    // the checksum tells (pageAreaStale), and reports what it found.
    void checkPageArea();
    // The checksum a save writes for an assembled area whose own checksum is `fresh`: that one,
    // unless the area holds a text copied as read that could not be read (then one that does
    // not match, so that the damage stays detectable); `suspect` says so.
    uint32_t checksumToWrite(uint32_t fresh, bool suspect) const;
    // True when a save copies the entry's text from the design's file although it could not be
    // read whole, or lies in an area whose checksum did not match and the page was not read
    // without problems since.
    bool textSuspect(const pageLoc& entry) const;
    int writeLibraries(zfile& out) const;
    int writeSetup(zfile& out) const;
    // -- saving and creating
    // Writes the design to path: its own file, or another name, used as typed except that a
    // name without any "." in its file part gets ".sch". The design then reads from and is
    // named by the file written (filePath).
    int save(const char* path);
    // The file a save under `typed` writes.
    static std::string savedFileName(const std::string& typed);
    // Writes every loaded page with unsaved changes to its parked page file; the first error
    // (2899 for a page that still shows missing symbols).
    int parkModifiedPages();
    // The deny-write lock of a design open for editing: 0, or 2610 when another holder has the
    // file. A save refuses a file that another holder has locked.
    int lockForEditing();
    void releaseEditLock();
    // True when the design's file no longer holds what the design read or last wrote: another
    // size or other bytes. The bytes are compared when the file's time or identity changed, and
    // always with withChecksum. A design that has no file read is never changed; a new one
    // whose path had no file is changed once a file stands there.
    bool fileChangedOnDisk(bool withChecksum);
    // Remembers the design's file as it now is (or that there is none), after reading or
    // writing it and when a new design is started at a path.
    void rememberDiskState();
    // The page area in a temporary file, every text in index order; `lengths` receives each
    // text's length as written (its "*page" line carries the entry's current number).
    int gatherPages(std::unique_ptr<zfile>& out, std::vector<int32_t>& lengths);
    // A design that has no file yet, at the path: 2803 when a file is there already (nothing
    // else changes), else as startAnew.
    int createNew(const char* path);
    // A new design at the path whatever stands there now (an empty file a designer opened):
    // nothing is written until the first save. 2804 when no file can be written there (an empty
    // path, a folder that is missing or read-only), the design set up all the same.
    int startAnew(const char* path);
    int writeCopy(const char* path, const char* xrefPath, const list2p* extraTargets,
                  const std::vector<xrfEntry>* extraXref);
    int writeViewFiles(const char* viewExtension, const char* xrefExtension, int force,
                       const list2p* extraTargets, const std::vector<xrfEntry>* extraXref);
    // -- design state
    void markHeaderChanged();
    int isDocumentModified() const;
    void setModifiedSinceNetlist(int flag);
    schematicStateRecord getStateRecord() const;
    void setStateRecord(const schematicStateRecord& record);
    int isNetlistCurrent(const char* tool) const;
    int isPackaged() const;
    void setAttribute(const char* name, const char* value);
    void setImplementation(const char* value);
    void storeNetlistSettings();
    int collectChildSchematicNames(std::vector<std::string>& out);
    // -- pages
    pageLoc* findPageEntry(int number) const;
    // True when the entry's text lies in the design's own file (not parked, not unwritten).
    bool textInDesignFile(const pageLoc& entry) const;
    // Reads the page when it is not loaded; with withResults a page so read shows the design's
    // bias-point results (unless BiasBackAnnotate is off).
    int loadPage(int number, page** out, int withResults);
    int loadPageChecked(int number, page** out, int withResults);
    int scanPage(int number, std::unique_ptr<page>& out);
    int unloadPage(int number);
    int parkPageText(int number, std::unique_ptr<zfile> text, int32_t length,
                     std::unique_ptr<pageLoc> newEntry, int bits);
    int rebuildPageIndex();
    std::vector<std::string> pageNames() const;
    page* insertPage(int number, const char* name);
    int insertLoadedPage(int number, std::unique_ptr<page> pg, const char* name);
    int copyPageFrom(schematic& other, int number, int newNumber);
    int deletePage(int number);
    int visitAllPages(const std::function<int(page&)>& visitor);
    int forEveryPart(const std::function<int(schitem&)>& operation, int scanOnly);
    int findItemById(uint32_t id, std::vector<pageHit>& hits);
    int convertOldPages();
    // Makes `pages` the loaded pages again, in page order.
    void refreshLoadedPages();
    // -- libraries
    int openListedLibraries();
    int reopenListedLibraries();
    void setLibraryLines(const std::vector<std::string>& texts);
    void copyLibraryLines(std::vector<std::string>& out) const;
    void addLibraryLine(const libraryRef& symbolLibrary, const libraryRef& packageLibrary);
    void addLibraryName(const char* name);
    int removeLibraryLine(const char* name);
    int addLibraries(const libraryRef& symbolLibrary, const libraryRef& packageLibrary);
    liblist& gatherSymbolLibraries(liblist& out) const;
    int setFamily(const char* family);
    // The family switch of an FPGA design: its libraries become the family's (setFamily), the
    // design is saved when asked and has a file, every page's parts bind to the new libraries,
    // and with a non-zero mode the blocks pass the family to their child schematics. -1 without
    // a family; else the last error, or 0.
    int applyFamily(const char* family, int mode, int saveAfter);
    // -- target attributes
    std::string instancePathText() const;
    void setInstancePath(const hierPath& path, const char* key);
    void setHierarchySeparator();
    int targetsMatching(const std::string& text, list2p& out) const;
    int rebuildTargetSubset(const list2p& from);
    int applyTargetsToPage(page& pg);
    int setInstanceEditMode(int on);
    int commitPendingTargets();
    int setTargetByKind(const char* target, int kind, const char* value);
    int setTargetByName(const char* target, const char* name, const char* value);
    int removePackagingTargets();
    // Undo Packaging's clean-up of the committed values (mode 1: all but those marked changed,
    // which back annotation and the designer set on an instance; 2: all; 0: none) and of the
    // superseded uncommitted ones; with a page, that page first lets go of the values its items
    // show.
    int removeTargets(int mode, pageStore* pg);
    void targetsClosing();
    // Moves the page numbers of the targets on pages firstPage..lastPage by delta.
    void movePageTargets(int firstPage, int lastPage, int delta);
    // Fills the defaults of a design about to be read or set up: its set-up flags from the
    // configuration, a root's default translators, its document data.
    void prepareDocumentDefaults();
    // -- back annotation: changes made on the board recorded as target attributes, with the
    // cross-reference file kept in step (schematic_back_annotation.cpp). Each answers 0, 2883
    // without a cross-reference file, 2884 for a name it does not hold, or its own code.
    int hasXref() const;
    int loadXref();
    int writeXref();
    int backAnnotateAttribute(const std::string& name, const std::string& value, const std::string& refdes,
                              const std::string& gate, bool defer);
    // Exchanges the numbers of two pins; one way, only the pin holding pin2's number takes pin1's
    // (a step of a rotation of three or more pins).
    int recordPinSwap(const std::string& pin1, const std::string& pin2, const std::string& refdes,
                      const std::string& gate, bool oneWay = false);
    int recordGateSwap(const std::string& pin1, const std::string& pin2, const std::string& refdes);
    // The instances are looked up under known1/known2 when given (a part renamed in the same
    // deferred batch is still known to the cross-reference by its old designator); the values
    // written are refdes1/refdes2.
    int swapRefdes(const std::string& refdes1, const std::string& gate1, const std::string& refdes2,
                   const std::string& gate2, bool defer, const std::string& known1 = {},
                   const std::string& known2 = {});
    int swapGatesBetweenParts(const std::string& refdes1, const std::string& pin1, const std::string& refdes2,
                              const std::string& pin2);
    int commitSwapRecords();
    int beginBackAnnotation();
    // -- packaging (defined in capture_packaging): gives every packaged part instance of the
    // design its reference designator and gate (mode 0 only unpackaged parts, 1 all except
    // user-assigned, 2 all) and stores them as target attributes. 0 without a translator; else
    // the numbering error (nothing stored), or the flattening's result (0 or 2453).
    int package(int mode, const translatorDef* layoutTranslator);

    std::unique_ptr<zfile> file;   // the open ".sch" file, or none
    uint32_t pageAreaChecksum = 0; // of the page area as last assembled
    uint32_t storedChecksum = 0;   // the version line's checksum as read (0: none)
    bool pageAreaStale = false;    // the area did not match the checksum it was read with
    int fileMajor = 0;             // version of the program that wrote the file read
    int fileMinor = 0;
    int filePatch = 0;
    int64_t pageAreaStart = 0;   // file offset of the first page section
    int netlistHierarchical = 0; // netlist settings: hierarchical or flat
    int paramsGlobal = 0;        // netlist settings: parameters made global
    std::string templateChoice = "template";
    int modifiedSinceNetlist = 1; // changed since its netlist was made
    int64_t modificationTime = 0; // of the last change
    int simResultState = simResultsNone;
    std::string simOutputFile;      // the output file whose bias solution was found
    int64_t biasSolutionOffset = 0; // where the bias solution starts in it
    int setupFlags = 0;             // setupflag bits
    int refCount = 0;               // references held through the list of open designs
    std::string instanceKey;        // names the instance from the root; empty for a root
    list2p ownTargets;              // an instance's own "@targets" lines (owned)
    list2p pendingTargets;          // made while editing, not yet committed (owned)
    std::unordered_map<const attribute*, std::unique_ptr<attribute>> releasedTargets; // root only
    // An instance's pending values that its root held when they were handed in: the root's
    // to free, not the instance's.
    std::vector<const attribute*> rootsPendingValues;
    std::optional<std::vector<std::string>> libraryLines; // the "@libraries" lines as read
    std::unique_ptr<schematicDocumentData> documentData;

    // ==== netlist runs (defined in capture_netlist_driver) ====
    // A netlist of the request's format: the status (0, 2453, 2402, 2431 or a message number);
    // the run is recorded in the root's revision list. -1 without a format.
    int writeNetlist(const netlistRequest& request);
    // The same, recorded nowhere (the create-netlist command).
    int writeNetlistUnrecorded(const translatorDef& def);
    // Flattens and checks without writing; recorded as revision 'e'.
    int checkElectricalRules(const translatorDef& def);
    // The root's revision record of the format's kind (and name), stamped with the time; null
    // when there is none. `letter` receives the kind's letter.
    revRecord* findNetlistRevision(const translatorDef& def, char* letter, int64_t time);
    // Stores the result in the record, or appends a new record; marks the header modified.
    void recordNetlistRevision(const translatorDef& def, revRecord* record, char letter, int64_t time,
                               int result, const std::vector<std::string>* pldList);
    // The hierarchical path of the simulator and logic netlisters.
    int writeHierarchicalNetlist(const translatorDef& def, int refdesMode, int64_t time, int allNodes,
                                 hierTree* tree);
    // What the simulator writers collect on a root schematic during a hierarchical run: lines
    // placed at the top level of the netlist, files the circuit file includes, and probe
    // markers. On any schematic but a root these do nothing.
    void addGlobalNetlistLine(const std::string& text);
    void addCircuitInclude(const std::string& fileName);
    void keepProbeMarkers(const std::vector<probeMarker>& markers);
    std::vector<std::string> globalNetlistLines;
    std::vector<std::string> circuitIncludes;
    std::vector<probeMarker> probeMarkers;
    // Gathers the SUBPARAM parts of every schematic of the hierarchy into the root's parameter
    // table, keyed by each schematic's path, before a simulator run; marks the root prepared.
    int gatherSubcircuitParameters();
    int subcircuitsPrepared = 0; // the root's parameter table was gathered by an earlier run
    // The netlist state pair: when set with the value 0, a later gathering leaves this
    // schematic's parameters as they are.
    int netlistStateSet = 0;
    int netlistStateValue = 0;

private:
    // The root's index of its two target lists: the one that stands for them now (built anew
    // when asked to), or null.
    targetListIndex* targetIndex(bool build);
    void addPendingTargetTo(attribute* a, targetListIndex* index);

    mutable std::string locationText_;
    std::unique_ptr<targetListIndex> targetIndex_;
    // The targets and the pending targets by the page they name (applyTargetsToPage).
    std::unique_ptr<targetPageGroups> targetPages_, pendingTargetPages_;
};

} // namespace capture
