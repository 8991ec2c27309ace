#pragma once
// The page's item store: the part of a schematic page that its items reach. The items take
// `pageStore*` and enter, leave and version themselves through it: the typed item lists, the
// page attributes and state, the per-instance attribute overrides addressed to its items, ids,
// and the undo history. Nothing is ever copied to a separate undo store: edits leave the old
// versions of the items in the page lists, and the page's undo level decides which versions are
// live. The page-wide passes over the items and the validator are here too.
//
// The page itself, `page` (schematic/document, `capture/page.h`), is built on the store and adds
// everything that reads or writes the page's text and the page as part of a document. Only the
// page constructs a store, so every store is a page.

#include "capture/indexed_list.h"
#include "capture/list2p.h"
#include "capture/page_item_list.h"
#include "capture/schematic_state_record.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class attrList;
class copper;
class pageLoc;
class schematic;
class segment;
class schitem;
class zpath;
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
// The section's text itself is damaged: lines cut short or refused, no end where one belongs.
inline constexpr uint32_t damagedText = 0x200;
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
inline constexpr int hiddenPinNoNet =
    2937; // "Part '%s' has a hidden pin '%s' that is not assigned to any net"

// Whether a page that loadPageChecked read can be shown and used: read whole, read with its
// missing symbols shown by the placeholder, read with the junctions that no longer fit dropped
// and their items joined again by where they stand (2809, each reported to the design's log), or
// read again after its damaged index was mended (2944, reported to the design's log).
inline bool readPageUsable(int rc) {
    return rc == 0 || rc == symbolsMissing || rc == invalidConnection || rc == invalidPageOffset;
}
} // namespace pageerr

// Bits of a target attribute's flag word that the page reads.
namespace targetflag {
// heldByDesign is the bit of afFromSymbol: an item's list shares such a value as it shares a
// symbol's attribute. A reader that means "the symbol's" tests isTargetAttr() first.
inline constexpr uint32_t heldByDesign = 0x10;  // the design's target list holds (and frees) it
inline constexpr uint32_t resetPending = 0x400; // cleared when the page's undo history is reset
} // namespace targetflag

// What saveState keeps: the page's state word and the schematic's modification state.
struct pageStateRecord {
    uint32_t pageState = 0;
    int headerModified = 0;
    int changed = 0;
    schematicStateRecord design; // netlist currency, state bits, view files, modification time
};

class pageStore {
public:
    virtual ~pageStore();
    pageStore(const pageStore&) = delete;
    pageStore& operator=(const pageStore&) = delete;

    // The page's consistency check: every item list sound (the items' own checks get the
    // argument), no item id beyond the schematic's counter, and junctions that agree with the
    // objects meeting at each connection point. Repairs nothing; every finding goes to the
    // consistency-check report (`civReport`) and makes the answer 0. All checks run.
    virtual int validate(void* argument) const;
    // The same for a page that may be null ("page, invalid object").
    static int validatePage(const pageStore* pg, void* argument);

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
    int keepRetiredTarget(attribute* a);
    int releaseRetiredTarget(attribute* a);
    // Hands the applied target attributes to the design, and makes the values the
    // page's items show the design's (schematic::keepTargetsCurrent).
    int handTargetsToSchematic();
    int clearTargetLists();
    int dropInstanceTargets();
    // The target path of an item of this page in the design's instance (at most 1024 characters
    // of the instance's path, then the page and the item).
    std::string instanceTargetOf(uint32_t itemId) const;

    // ---- undo levels and edit transactions ----
    void stampUndoLevel(schitem* item) const;
    void nextUndoLevel();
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
    // Counts every change of the page's contents (an edit marked, a transaction's end, an
    // undo, a redo, a roll back), the design's count with it: what shows the page compares
    // the count it drew with.
    void noteChanged();
    uint64_t changes = 0;
    void endTransaction();
    int rollBack();
    int undo(list2p* markerList = nullptr);
    int redo(list2p* markerList = nullptr);
    // The versions an undo or redo brought back (its work list) show their values as they are now.
    void refreshKeptVersions();

    // ---- page-wide passes: hierarchy, attribute places, interface nets ----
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

    // ---- connection targets (used by the validator) ----
    struct connectionHit {
        schitem* item = nullptr;
        int pin = -1; // the pin index, 0 for wires and buses
        int distance = 0;
    };
    // Kinds: 1 part and port pins, 8 marker and view point pins, 2 wires, 4 buses (walked in
    // the order 1, 8, 2, 4). 1 when a nearest hit exists and no other is as near.
    int findConnectionTargetAt(const zpoint& point, int tolerance, int kinds, schitem** itemOut, int* pinOut,
                               std::vector<connectionHit>* all = nullptr);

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
    int version[3] = {0, 0, 0}; // major, minor, build: a page read from a file keeps 0.0.0
    // Target attributes: applied to the page's items (an instance edit's values among them),
    // and taken back from their items. The page owns the applied ones that no design target
    // list holds (ownsAppliedTarget).
    list2p appliedTargets;
    list2p retiredTargets;
    int32_t undoLevel = 1;    // L: the newest level in force
    int32_t highestLevel = 1; // M: levels L+1..M can be redone
    indexedList kept;         // W: the work list of the running edit, undo or redo
    jnlist detachedJunctions; // junctions taken off the page and kept for undo and redo
    int inTransaction = 0;
    int checkpointed = 0;
    uint64_t nextJunctionOrder = 1; // the next junction::pageOrder

    // Whether the page frees an applied target attribute: one no design target list holds.
    static bool ownsAppliedTarget(const attribute* a);

protected:
    // An empty page of the schematic at the entry (the entry takes it with pageLoc::adoptPage,
    // which owns it from then on).
    explicit pageStore(schematic* sch, pageLoc* loc);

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

    explicit pageTransaction(pageStore* pg);
    ~pageTransaction();
    pageTransaction(const pageTransaction&) = delete;
    pageTransaction& operator=(const pageTransaction&) = delete;

    void checkpoint();
    int finish();
    int finishOnce();
    void setCommit() { flags |= commit; }

    pageStore* pg = nullptr;
    int flags = 0;
};

} // namespace capture