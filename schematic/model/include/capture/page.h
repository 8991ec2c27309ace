#pragma once
// One schematic page: its typed item lists, its attributes, size and state, the per-instance
// attribute overrides addressed to its items, and its undo history. Nothing is ever copied to a
// separate undo store: edits leave the old versions of the items in the page lists, and the
// page's undo level decides which versions are live.
//
// The class is declared here, in the data model, because every item reaches its page: the items
// take `page*` and enter, leave and version themselves through its item store. Its members are
// defined in two libraries, one way only:
//   capture_model (schematic/model)       the item store: construction, lists, levels and
//                                         transactions, adding and removing items, merging wires
//                                         and buses, attributes, targets, ids, the page-wide
//                                         passes over the items and the validator;
//   capture_document (schematic/document) everything that reads or writes the page's text (its
//                                         section, the item lines, the junctions read and bound
//                                         after a read) and the page as part of a document:
//                                         sizes and geometry, placement, hit testing, rule
//                                         checks, drawing, simulation results.
// No member defined in capture_document is called from capture_model.

#include "capture/geometry.h"
#include "capture/indexed_list.h"
#include "capture/list2p.h"
#include "capture/page_item_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class biasPointCache;
struct pageHit;
class attrList;
struct hitRecord;
class pindef;
class pinInst;
class copper;
class genericLibList;
class hierPath;
class messageLog;
class pageLoc;
class rbBaseObj;
class schematic;
class segment;
class schitem;
class stringArray;
class symdef;
class zfile;
class zpath;
struct zbox;
struct zpoint;

// Bits of the page's state word.
namespace pageflag {
inline constexpr uint32_t fresh = 0x01;    // new, never written
inline constexpr uint32_t readIn = 0x02;   // read from its section (or skipped while edited as an instance)
inline constexpr uint32_t parked = 0x04;   // written to its own temporary page file
inline constexpr uint32_t modified = 0x08; // changed since it was read or written
inline constexpr uint32_t readProblems = 0x20; // its section could not be read completely
inline constexpr uint32_t redraw = 0x40;       // other views of the page must be refreshed
// A read that failed emptied the page: it no longer stands for the text of its section and is
// never written in its place.
inline constexpr uint32_t unread = 0x100;
} // namespace pageflag

// Message numbers of the page.
namespace pageerr {
inline constexpr int viewPointIgnored = 2736;  // "Viewpoint will be ignored.  It must be connected ..."
inline constexpr int invalidFormat = 2801;     // "Invalid format "
inline constexpr int cannotOpenFile = 2803;    // "Unable to open file"
inline constexpr int invalidConnection = 2809; // "Invalid connection(s) occured during readin. ..."
inline constexpr int cannotFindSymbol = 2814;  // "Cannot find symbol:"
inline constexpr int invalidPartFormat = 2815; // "Invalid part format"
inline constexpr int noTempPageFile = 2821;    // "Unable to open temporary page file"
inline constexpr int noUnknownSymbol = 2823;   // "Unable to find symbol for unknown symbols"
inline constexpr int symbolsMissing = 2839;    // "One or more symbols could not be found."
inline constexpr int markerIgnored = 2845;     // "Marker will be ignored.  It must be connected ..."
inline constexpr int currentMarkerIgnored = 2846;
inline constexpr int pinNotFound = 2852;      // "Pin not found: "
inline constexpr int reconnecting = 2853;     // "Reconnecting due to possible pin change(s): "
inline constexpr int badPinOffset = 2854;     // "Internal error - invalid pin offset"
inline constexpr int noSegments = 2859;       // "Wire or bus contains no segments - ignoring"
inline constexpr int notGlobalPort = 2875;    // "Symbol is not a global port: "
inline constexpr int notInterfacePort = 2876; // "Symbol is not an interface port: "
inline constexpr int pinMoved = 2877;         // "Pin has moved: "
inline constexpr int pinRenamed = 2878;       // "Pin name has changed:"
inline constexpr int deviceMarkerUnbound = 2895;
inline constexpr int unknownSymbols = 2899;     // "Page has unknown symbols.  Replace or delete them ..."
inline constexpr int pageFull = 2900;           // no text
inline constexpr int partNotFound = 2901;       // "Part not found "
inline constexpr int noViewForPart = 2924;      // "There is no view %s for part %s"
inline constexpr int symbolTypesChanged = 2941; // "Symbol type(s) have changed.  Fixup was done"
inline constexpr int invalidPageOffset = 2944;  // "Invalid Page Offset"
inline constexpr int invalidEndOfPage = 2945;   // "Invalid end of page"
inline constexpr int unreadPage = 2946;         // a page whose read failed is not written
inline constexpr int hiddenPinNoNet = 2937;     // "Part '%s' has a hidden pin '%s' that is not assigned to any net"
} // namespace pageerr

// Bits of a target attribute's flag word that the page reads.
namespace targetflag {
inline constexpr uint32_t heldByDesign = 0x10;  // the design's target list holds (and frees) it
inline constexpr uint32_t resetPending = 0x400; // cleared when the page's undo history is reset
} // namespace targetflag

// One stretched piece of a drag as the page applies it when the drag is dropped: its two end
// points, the segment it stands for (none for a piece that does not exist yet), the segment it
// extends (none), the copper a new piece joins, whether it is a bus piece and its bus name, and
// whether it moved with the selection. A piece whose ends are equal has zero length.
struct pageRubberBand {
    zpoint start{};
    zpoint end{};
    segment* source = nullptr;
    segment* target = nullptr;
    copper* owner = nullptr;
    bool bus = false;
    std::string busName;
    bool active = false;

    bool zeroLength() const { return start == end; }
};

// What saveState keeps: the page's state word and the schematic's modification state.
struct pageStateRecord {
    uint32_t pageState = 0;
    int headerModified = 0;
    int changed = 0;
    int stateBits = 0;
    int viewFilesStale = 0;
};

class page {
public:
    // An empty page of the schematic at the entry (the entry takes it with pageLoc::adoptPage,
    // which owns it from then on).
    explicit page(schematic* sch = nullptr, pageLoc* loc = nullptr);
    virtual ~page();
    page(const page&) = delete;
    page& operator=(const page&) = delete;

    // The page's consistency check: every item list sound (the items' own checks get the
    // argument), no item id beyond the schematic's counter, and junctions that agree with the
    // objects meeting at each connection point. Repairs nothing; every finding goes to the
    // consistency-check report (`civReport`) and makes the answer 0. All checks run.
    virtual int validate(void* argument) const;
    // The same for a page that may be null ("page, invalid object").
    static int validatePage(const page* pg, void* argument);

    // ---- identity ----
    int attachTo(schematic* sch, pageLoc* loc);
    int pageNumber() const;
    // Empties the path and, with a schematic, sets it to the file of the schematic's root; the
    // path text, or null without a schematic.
    const char* schematicPath(zpath& path) const;
    // The page's schematic's instance path text, then the page number and ';'.
    char* instanceKey(char* buffer, int size) const;
    const char* translatorValue(const char* name) const;
    int isInstanceEdit() const;

    // ---- modification ----
    // State bits 0x08 and 0x40 and the schematic's view files stale; with a non-zero argument
    // the schematic is marked modified too.
    void markModified(int alsoSchematic);
    int saveState(pageStateRecord& record) const;
    int restoreState(const pageStateRecord& record);
    uint32_t newItemId();
    // The visible item with the id: parts, graphics, wires and their segments, buses and their
    // segments, ports, annotations, view points, markers.
    schitem* findItemById(uint32_t itemId) const;

    // ---- adding and removing items (the item classes call these) ----
    int addJunction(schitem* j);
    int removeJunction(schitem* j);
    int addPart(schitem* item, list2p* created, int noAppend);
    int removePart(schitem* item);
    int addBasepart(schitem* item, list2p* created, int noAppend);
    int removePort(schitem* item);
    schitem* addWire(schitem* item);
    schitem* removeWire(schitem* item);
    schitem* addBus(schitem* item);
    schitem* removeBus(schitem* item);
    int addGraphic(schitem* item);
    int removeGraphic(schitem* item);
    int addViewPoint(schitem* item, list2p* created, int noAppend);
    int removeViewPoint(schitem* item);
    int addAnnotation(schitem* item);
    int removeAnnotation(schitem* item);
    int addMarker(schitem* item, list2p* created, int noAppend);
    int removeMarker(schitem* item);
    // Frees every item and empties every list (the attribute list itself stays); the page
    // stays usable.
    void clearItems();

    // ---- wires and buses ----
    // Merges the wire with the page's wires it touches; the surviving wire, or null when
    // nothing touches it (or a touching wire has no version at this level).
    copper* mergeWire(copper* w, list2p* deleted);
    // Merges the bus with the page's buses it meets; the survivor when it is another bus.
    copper* mergeBus(copper* b, list2p* deleted);
    // 1 when a port other than the given item, a bus or a wire of the page carries the signal.
    int labelInUse(const schitem* except, const char* signal) const;
    // Hands every item of an edit's deleted list to the work list.
    void keepAllDeleted(list2p& deleted);

    // ---- drag support (capture_document) ----
    // Every visible bus hands its LABEL text to its segments as their bus name: with `all` to
    // every segment, else to those not dragged and to dragged ones joined to a named one.
    void applyBusLabels(int all);
    // Every visible bus takes the bus names back from its segments and settles which segment
    // carries the label.
    void settleBusLabels();
    // Every visible graphic, wire, bus, part, port, annotation, view point and marker adds its
    // rubber-band objects to the set.
    void makeRubberBands(rbBaseObj* set, int value);
    // Turns a piece without a source into a new segment of its copper's current version (taken
    // off the copper, numbered, kept by the edit and put in `result`; a bus piece gets its bus
    // name); a piece with a target moves the target's current version to its ends instead. A
    // zero-length piece is ignored. 0, or -1 when there is no copper to take the new segment or
    // no current version can be made.
    int materializeRubberBand(pageRubberBand& band, list2p* result);
    // Applies the pieces of a dropped drag in the running edit: a piece whose ends differ from
    // its source's takes the source's current version (selected) to its ends, a new piece
    // becomes a segment (selected) of its copper or of its target's copper; both go to `result`.
    // Zero-length new pieces are dropped; a zero-length piece of an inactive source takes that
    // segment off its wire. Sources of inactive pieces are deselected at the end. 1 when a piece
    // still meets its source at an end, else 0; -1 when a current version cannot be made
    // (nothing more is applied, the caller rolls the edit back). Nothing without a result list.
    int applyRubberBands(std::vector<pageRubberBand>& bands, list2p* result);

    // ---- page attributes ----
    // Sets the value of the predefined page attribute and gives it to the visible annotations
    // that show one of the kind: 1 when an annotation changed.
    int setAttributeValue(int kind, const char* value);
    int setNamedAttribute(const char* name, const char* value);
    attribute* findAttribute(const char* name, const char* value) const;
    int refreshPageNumbers();
    int isSimulationOnly() const;
    void setSimulationOnly(int on);

    // ---- target attributes ----
    int addTarget(attribute* a);
    int retireTarget(attribute* a);
    int addInstanceTarget(uint32_t itemId, attribute* a);
    int keepRetiredTarget(attribute* a);
    int releaseRetiredTarget(attribute* a);
    int keepReplacedTarget(attribute* a);
    int releaseReplacedTarget(attribute* a);
    int handTargetsToSchematic();
    int clearTargetLists();
    int dropInstanceTargets();

    // ---- undo levels and edit transactions ----
    void stampUndoLevel(schitem* item) const;
    void nextUndoLevel();
    int resetUndoLevels();
    int discardRedo();
    int resetUndoHistory();
    int keepDeleted(schitem* item);
    int forgetDeleted(schitem* item);
    // The deleted-item twin of an item in the running edit, made and kept on first use.
    schitem* deletedTwinOf(schitem* item);
    // The editable copy of an item in the running edit, made and kept on first use.
    schitem* findDeletedTwin(schitem* item);
    // Deletes an item in the running edit: its twin stands in for it from the new level on.
    schitem* deleteItem(schitem* item);
    int purgeDeletedTwins();
    int reconnectKept(int reindex);
    int applyNetChange(schitem* item, schitem* receiver, int step);
    int keepDetachedJunction(schitem* j);
    int releaseDetachedJunction(schitem* j);
    void markInTransaction() { inTransaction = 1; }
    void endTransaction();
    int rollBack();
    int undo(list2p* markerList = nullptr);
    int redo(list2p* markerList = nullptr);

    // ---- page-wide passes: hierarchy, attribute places, interface nets (capture_model) ----
    // Every visible part whose view (or default view) names a schematic checks its pins
    // against the child's interface ports (2922, 2923, reported); the first non-zero answer.
    int checkBlockInterfaces(const char* view);
    // Every visible part's open-child operation gets the three values (a family choice carried
    // down the hierarchy); the first non-zero answer, -1 without a view or family.
    int passToPartChildren(const char* view, const char* family, void* argument);
    // Moves the attribute texts of every visible placed item to where its rotation and
    // mirroring put them; the number moved in movedOut, the page marked modified when any moved.
    int relocateAttributes(int* movedOut);
    // The interface ports and global nets of the page, each list optional: global net names
    // (global ports' labels and the nets of hidden pins of parts of type 'p'), copies of the
    // interface ports (one per label; one with a stimulus wins over one without), and the
    // interface port labels when no port list is asked for. Unlabeled interface ports are
    // taken only with includeUnlabeled and a port list. 0, or 2937 when a hidden pin names no
    // net (reported).
    int collectInterfaceNets(std::vector<std::string>* globals, std::vector<std::unique_ptr<schitem>>* ports,
                             std::vector<std::string>* portNames, int includeUnlabeled);

    // ---- the page section (capture_document) ----
    int write(zfile* file, int32_t* lengthOut);
    int load();
    int loadPartsAndPorts();
    char* readPartSection(zfile& file, char* line, int size, const char* keyword, int* error,
                          const char* secondKeyword, list2p* fixups);
    char* readConnSection(zfile& file, char* line, int size, int* error);
    char* readTextSection(zfile& file, char* line, int size, int* error);
    char* readGraphicsSection(zfile& file, char* line, int size, int* error);

    // ---- item lines (capture_document) ----
    // The first line of a placed item: "<keyword> <id> <symbol name> <x> <y> <orientation>".
    struct placedLine {
        unsigned long id = 0;
        char name[101] = {0};
        int x = 0;
        int y = 0;
        char orientation[101] = {0};
    };
    // Parses the first line of a placed item; false when a field is missing or a coordinate
    // lies beyond the drawable range.
    static bool parsePlacedLine(const char* line, placedLine& out);
    // The one reader of a placed item, which the page section reader uses too: builds the item
    // of the class the symbol's type calls for (null for a type with no class, status 2815),
    // reads the lines that belong to it (a part with the package libraries given), and enters
    // it in its list at the page's undo level. An annotation without an id gets a new one. An
    // item whose lines fail (status set) is not entered. Returns the first line that is not the
    // item's. Lines the item refuses go to the `refusedLines` the caller keeps in force.
    char* readPlacedLines(zfile& file, char* line, int size, const placedLine& p, symdef* sym,
                          genericLibList* packages, schitem** itemOut, int* status);
    // Reads a "part" or "port" keyword line and the lines that belong to the item, with the
    // symbol the schematic resolves (see readPlacedLines). Returns the first line that is not
    // the item's; null with the error set.
    char* readPlacedItem(zfile& file, char* line, int size, int* error);
    // Writes the live parts and annotations, twins left out; the first write error.
    int writePlacedItems(zfile& file) const;
    // Reads one "w" or "b" item with its segments into the wire or bus list.
    char* readCopperItem(zfile& file, char* line, int size, int* error);
    // Reads the lines of parts, ports, wires, buses and junctions up to the end of the file or
    // the first error, then connects them; the first error, else connectAfterLoad's result.
    int readItemLines(zfile& file, list2p* fixups);
    // Writes the live ports, wires and buses, then every live junction.
    int writeConnectivity(zfile& file) const;

    // ---- junctions and connecting after a load (capture_document) ----
    // Reads the "j" lines that follow; a bad junction is reported and ends the section (null).
    char* readJunctionSection(zfile& file, char* line, int size, int* error);
    // Binds the junctions read to their items; 0, or 2809 when one was dropped.
    int connectAfterLoad(list2p* fixups);
    void applyMarkerColours();

    // ---- size and geometry (capture_document) ----
    static int checkSizeCode(int code, int* error);
    static int paperSizeInfo(int code, char* nameOut, int* widthOut, int* heightOut);
    void getSize(int* widthOut, int* heightOut, int* codeOut, int* unitOut) const;
    // The page's outer frame in drawing units of the current drawing environment: the page
    // area and the border's strips around it (what a print or an export of the page covers).
    zbox outerFrame() const;
    void setSize(int newWidth, int newHeight, int code, int unitLetter);
    int getItemExtent(int* left, int* top, int* right, int* bottom) const;
    int updateTextExtents();
    schitem* findTitleBlock() const;
    const char* pageName() const;
    void setPageName(const char* name);
    int initPageAttributes();

    // ---- placement, hierarchy and drawing (capture_document) ----
    int placePart(schitem* item, zpoint& position, int gapX, int gapY);
    int placeAtPin(schitem* item, const char* labelText, const char* refdes, const char* pinName);
    // One interface port per pin of a block's symbol, on a new page for its child: 0, or the
    // code shown when a port symbol is missing or of the wrong kind (the ports placed stay).
    int addInterfacePorts(symdef* symbol);
    schitem* findMarkerByLabelNode(const char* label, const char* node) const;
    // The child files of the page's hierarchical parts for a view, each once (any case), with
    // the parts' instance paths and hierarchy paths when asked; 0 or the last error (2803, 2924).
    int collectBlockChildren(const char* viewName, std::vector<std::string>* files, messageLog* errorLog,
                             int useDefault, std::vector<std::string>* instancePaths,
                             std::vector<hierPath>* hierarchyPaths, int all);
    int clearPartAndWireValues();
    int applyTargetAttributes(const list2p& targets);
    void applySizeToDisplay() const;
    int draw(const zbox* clip);

    // ---- hit testing, selection and search (capture_document) ----
    // Walks run over the visible items in a fixed order of lists, which decides ties (the
    // earlier item wins) and which match comes next. Pick tolerances come from GRIDSIZE: half
    // of it for parts and the other placed items, the smaller of a quarter and 3 for wires and
    // buses.
    static int itemTolerance();
    static int copperTolerance();
    // The best item (or segment) under the point: graphics, wires, buses, parts, ports,
    // annotations, view points, markers; the winning hit in `hit`.
    schitem* findItemAt(const zpoint& point, hitRecord* hit = nullptr);
    // The attribute text under the point and its item (and pin), graphics not asked.
    attribute* findAttributeAt(const zpoint& point, schitem** itemOut, pinInst** pinOut, hitRecord* hit = nullptr);
    // The first part whose pin lies within the tolerance of the point.
    schitem* findPinAt(const zpoint& point, int tolerance, int selector, pindef** pinOut);
    struct connectionHit {
        schitem* item = nullptr;
        int pin = -1; // the pin index, 0 for wires and buses
        int distance = 0;
    };
    // Kinds: 1 part and port pins, 8 marker and view point pins, 2 wires, 4 buses (walked in
    // the order 1, 8, 2, 4). 1 when a nearest hit exists and no other is as near. Defined in
    // capture_model (page_validate.cpp), since the page's validator uses it.
    int findConnectionTargetAt(const zpoint& point, int tolerance, int kinds, schitem** itemOut, int* pinOut,
                               std::vector<connectionHit>* all = nullptr);
    // Selects every item wholly inside the box (segments for wires and buses); 1 when the list
    // holds anything.
    int selectInBox(const zbox& box, list2p& selected);
    // Selects everything but title blocks and borders; the list's count.
    int selectAll(list2p& selected);
    // The nearest wire or bus segment within GRIDSIZE/2, with its nearest point.
    schitem* nearestSegmentAt(const zpoint& point, zpoint* nearestOut);
    // Items matching the criteria (their matchAttributes): in count mode the number of matches
    // with everything matched in the result; otherwise the first match after the cursor (the
    // first at all without one), the cursor moved to it, its matches in the result and its
    // count as the answer, 0 when none follows.
    int findMatching(attrList* criteria, list2p* result, schitem** cursor, int countMode);
    // The wire or bus joined to the pin (by its shown pin text) of the part with that PKGREF.
    schitem* findCopperAtPin(const char* packageReference, const char* pinText);

    // ---- simulation results on the page (capture_document) ----
    // Bias-point results shown on the page: wires get their node's values (layer 33; a wire on
    // ground shows "V" = "0V"), part pins their currents (layer 32), through the root's map of
    // simulator names. Shown values are emptied first. 0.
    int applyBiasValues(const biasPointCache& results);
    // View points show their values: each is emptied, then shown. 0.
    int applyViewPointValues(const biasPointCache* results);
    // One view point's value from the results (from the root's ".1op" file when none are
    // given): 0 when handled, 1 when there is no map of names, no symbol, or no file to read.
    int showViewPointValue(schitem* viewPoint, const biasPointCache* results);
    void clearViewPointValues();
    int hasViewPoints() const;

    // ---- net search (capture_document) ----
    // Items of the net whose simulator name (through the root's map) is the name: wires and
    // buses give their segments, ports themselves, parts the pins on the net (hits with their
    // pin). Count mode: the number found, every hit in the result. Next mode: the first match
    // after the cursor item (the first at all without one), the cursor moved to it, its hits in
    // the result and its count as the answer; 0 when none follows.
    int findNet(const char* netName, std::vector<pageHit>* result, schitem** cursor, int countMode);
    // The same search (count mode) in the child schematic of every visible part that opens
    // one, and their children; the count found in countOut. The first error of the children.
    int findNetInChildren(const char* netName, std::vector<pageHit>* result, int* countOut);
    // findMatching's count in the child schematics of the visible parts; the count in countOut.
    int findInChildren(attrList* criteria, list2p* result, int* countOut);

    // ---- symbol replacement and rebinding (capture_document) ----
    // Gives the matching items the new symbol: with the selection flag the selected ones,
    // else those whose symbol name is the old name (a pattern with '?' or '*' goes to
    // replaceSymbolByPattern). Only the list of the new symbol's kind is visited (blocks and
    // markers never change). keep keeps the items' own attribute values; otherwise a part
    // binds its package anew. Works on the items' current versions, so that a transaction can
    // undo it. 0, or 3220 when the new symbol does not exist; changedOut counts the matches.
    int replaceSymbol(int* changedOut, const char* oldName, const char* newName, int keep, int partFlag,
                      int selected);
    // The same with a pattern: each item's new name is substituted from its old one (1405 or
    // 3220 for one item is shown and leaves that item as it was).
    int replaceSymbolByPattern(int* changedOut, const char* oldPattern, const char* newPattern, int keep,
                               int partFlag, int selected);
    // Every item binds to its symbol in the current libraries; the first non-zero answer. Items
    // replaced by one of another class go to `replaced` (the caller frees them).
    int rebindSymbols(list2p* replaced, int flag);

    // ---- electrical rule checks (capture_document) ----
    // The bus, port, part and wire checks in this order, each finding reported to the
    // schematic's message log: 2911 when any check found an error, else the first non-zero
    // result (2912 for warnings, or a part's own pin check code), else 0. Nothing changes.
    int checkElectricalRules();
    int checkBuses();
    int checkPorts();
    int checkParts();
    int checkWires();

    // True when every item of every list checks out (validate) and no live id repeats.
    bool validateLists() const;

    // The item lists in the order the undo walks visit them.
    static constexpr int kListCount = 8;
    pageItemList* listAt(int i);
    const pageItemList* listAt(int i) const;

    jnlist junctions{this};
    partlist parts{this};
    portlist ports{this};
    culist wires{this};
    graphlst graphics{this};
    culist buses{this};
    simlist viewPoints{this};
    annlist annotations{this};
    markerlist markers{this};
    std::unique_ptr<attrList> pageAttrs; // PAGETITLE, PAGENO, PAGESIZE, PAGECOUNT, named ones
    uint32_t stateFlags = pageflag::fresh;
    pageLoc* location = nullptr; // not owned: the entry owns the page
    schematic* owner = nullptr;
    int headerNumber = 0; // the second number of the section's header line, kept as read
    int width = 0;
    int height = 0;
    int sizeCode = 'B';
    int unit = 'i';
    int version[3] = {0, 0, 0}; // major, minor, build: a page read from a file keeps 0.0.0
    // Target attributes: applied to the page's items, made on the page while it is edited as
    // an instance, taken back from their items, and replaced by newer ones. The page owns the
    // created ones and the applied ones that no design target list holds (ownsAppliedTarget).
    list2p appliedTargets;
    list2p createdTargets;
    list2p retiredTargets;
    list2p replacedTargets;
    int32_t undoLevel = 1;    // L: the newest level in force
    int32_t highestLevel = 1; // M: levels L+1..M can be redone
    indexedList kept;         // W: the work list of the running edit, undo or redo
    jnlist detachedJunctions; // junctions taken off the page and kept for undo and redo
    int inTransaction = 0;
    int checkpointed = 0;
    uint64_t nextJunctionOrder = 1; // the next junction::pageOrder

    // Whether the page frees an applied target attribute: one no design target list holds.
    static bool ownsAppliedTarget(const attribute* a);

private:
    // True when someone other than the work list frees the item: a page list holds it, or it
    // is a live segment of a copper.
    bool heldElsewhere(const schitem* item) const;
    // Every list's add and remove: see page_items.cpp.
    int enterItem(pageItemList& list, schitem* item, bool append, int modifiedWith, bool stamp);
    int leaveItem(pageItemList& list, schitem* item, bool markChange);
    // Offers a new item to the items on the page in the given order of lists; appends it to
    // `home` after that list's walk unless told not to. The connections made, by kind.
    struct connectResult {
        bool toPart = false;
        bool toViewPoint = false;
        bool toPort = false;
        bool toMarker = false;
        bool toCopper = false;
    };
    connectResult connectNewItem(schitem* item, list2p* created, pageItemList* const* order, int count,
                                 pageItemList* home, bool append);
    void freeFromTail(pageItemList& list);
    void freeItem(schitem* item);
};

// A command's hold on a page for one edit: commit when flag 1 is set, else roll back.
class pageTransaction {
public:
    static constexpr int commit = 1;
    static constexpr int finished = 2;

    explicit pageTransaction(page* pg);
    ~pageTransaction();
    pageTransaction(const pageTransaction&) = delete;
    pageTransaction& operator=(const pageTransaction&) = delete;

    void checkpoint();
    int finish();
    int finishOnce();
    void setCommit() { flags |= commit; }

    page* pg = nullptr;
    int flags = 0;
};

} // namespace capture
