#pragma once
// One schematic page: its item store (`pageStore`, schematic/model), which the items reach, and
// everything that reads or writes the page's text and the page as part of a document: its
// section, the item lines and the junctions bound after a read, sizes and geometry, placement,
// hit testing, rule checks, drawing, drags, simulation results, net search and symbol
// replacement. The page is declared here and its members are defined in this library
// (src/page_*.cpp); the store's members are the model's.

#include "capture/page_store.h"
#include "graphics/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class targetAttr;
class targetPageGroups;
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
class symdef;
class zfile;
struct zbox;
struct zpoint;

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

class page final : public pageStore {
public:
    // An empty page of the schematic at the entry (the entry takes it with pageLoc::adoptPage,
    // which owns it from then on).
    explicit page(schematic* sch = nullptr, pageLoc* loc = nullptr);

    // ---- drag support ----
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

    // ---- the page section ----
    int write(zfile* file, int32_t* lengthOut);
    int load();
    int loadPartsAndPorts();
    char* readPartSection(zfile& file, char* line, int size, const char* keyword, int* error,
                          const char* secondKeyword, list2p* fixups);
    char* readConnSection(zfile& file, char* line, int size, int* error);
    char* readTextSection(zfile& file, char* line, int size, int* error);
    char* readGraphicsSection(zfile& file, char* line, int size, int* error);

    // ---- item lines ----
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
    // Reads one "w" or "b" item with its segments into the wire or bus list.
    char* readCopperItem(zfile& file, char* line, int size, int* error);

    // ---- junctions and connecting after a load ----
    // Reads the "j" lines that follow; a bad junction is reported and ends the section (null).
    char* readJunctionSection(zfile& file, char* line, int size, int* error);
    // Binds the junctions read to their items; 0, or 2809 when one was dropped.
    int connectAfterLoad(list2p* fixups);
    void applyMarkerColours();

    // ---- size and geometry ----
    static int checkSizeCode(int code, int* error);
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

    // ---- placement, hierarchy and drawing ----
    int placePart(schitem* item, zpoint& position, int gapX, int gapY);
    int placeAtPin(schitem* item, const char* labelText, const char* refdes, const char* pinName);
    // One interface port per pin of a block's symbol, on a new page for its child: 0, or the
    // code shown when a port symbol is missing or of the wrong kind (the ports placed stay).
    int addInterfacePorts(symdef* symbol);
    int clearPartAndWireValues();
    // Gives each target of the list that names an item of this page to that item. With groups
    // (the list's targets by page, kept by the design), only this page's are looked at.
    int applyTargetAttributes(const list2p& targets, targetPageGroups* groups = nullptr);
    // Applies those of the targets (in order) that name an item of this page, with the
    // instance's prefix; how often it moved their cursors from the start.
    uint64_t applyTargets(const std::vector<targetAttr*>& targets, const std::string& prefix);
    void applySizeToDisplay() const;
    // The border's margins in drawing units (x: the side strips' width, y: the top and bottom
    // strips' height) while the page boundary layer shows and the page's size has a zoned
    // border; false, and both 0, otherwise. The scroll limit, the scroll bars and Entire Page
    // count them.
    bool borderMargins(int* x, int* y) const;
    int draw(const zbox* clip);

    // ---- hit testing, selection and search ----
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
    attribute* findAttributeAt(const zpoint& point, schitem** itemOut, pinInst** pinOut,
                               hitRecord* hit = nullptr);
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

    // ---- simulation results on the page ----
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

    // ---- net search ----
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

    // ---- symbol replacement and rebinding ----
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

    // ---- electrical rule checks ----
    // The bus, port, part and wire checks in this order, each finding reported to the
    // schematic's message log: 2911 when any check found an error, else the first non-zero
    // result (2912 for warnings, or a part's own pin check code), else 0. Nothing changes.
    int checkElectricalRules();
    int checkBuses();
    int checkPorts();
    int checkParts();
    int checkWires();

    // ---- the section header's second number and the page's size ----
    int headerNumber = 0; // the second number of the section's header line, kept as read
    int width = 0;
    int height = 0;
    int sizeCode = 'B';
    int unit = 'i';
};

} // namespace capture
