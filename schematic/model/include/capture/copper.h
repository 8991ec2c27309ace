#pragma once
// The common base of wires and buses: one electrically connected set of straight segments on a
// page, the junctions where it meets other items or itself, one attribute list for the whole
// net (its label, simulation values and user attributes), a bounding box and, for undo, the
// older coppers it superseded.
//
// The operations keep the set connected: adding, splitting, merging and removing segments keep
// the box, the junctions, the labeled segment and the attributes consistent, and a removal that
// disconnects the set splits the copper in two. Every walk over segments or junctions is a loop
// over a work list, never a recursion, so a long wire or a large net cannot exhaust the stack.
//
// Ownership: the copper owns the segments of its list that are not removed (0x100); removed
// segments and coppers belong to the list of deleted items of the running edit (which the
// page keeps) or are freed at once when there is none. Junctions belong to the page.

#include "capture/indexed_list.h"
#include "capture/list2p.h"
#include "capture/page_item_list.h"
#include "capture/schitem.h"
#include "capture/segment.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture {

class epart;

// The end kinds of a copper at a point (`endKindsAt`): what else meets a segment's end there.
namespace endkind {
inline constexpr int selfJunction = 0x01;   // a junction joins the copper with itself
inline constexpr int otherJunction = 0x02;  // a junction joins the copper with another item
inline constexpr int draggedPartner = 0x04; // ... with an item whose drag state is 1
inline constexpr int segmentEnd = 0x08;     // one other segment ends here
inline constexpr int draggedEnd = 0x10;     // one dragged segment ends here
inline constexpr int secondEnd = 0x20;      // a second undragged segment ends here
inline constexpr int secondDragged = 0x40;  // a second dragged segment ends here
inline constexpr int moreJunctions = 0x80;  // more than one junction here
inline constexpr int anyJunction = 0x07;
inline constexpr int foreignJunction = 0x06;
} // namespace endkind

class copper : public schitem {
public:
    copper();
    ~copper() override;

    // ---- segments ----
    int intersectsBox(const zbox& other) const;
    void addSegment(segment* s);
    // 0: the copper became empty; 1: at most one end touched the rest, or the copper split (the
    // new copper goes to newCopperOut); 2: both ends touched and the rest stayed connected.
    int removeSegment(pageStore* pg, segment* s, list2p* deleted, copper** newCopperOut);
    int removeSegmentFromList(segment* s);
    void recomputeBox();
    segment* segmentAt(const zpoint& p) const;
    segment* segmentById(uint32_t segmentId) const;
    segment* segmentThrough(const zpoint& p, const zpoint& q) const;
    segment* nearestSegment(const zpoint& p, int32_t tolerance, int32_t* distanceOut,
                            zpoint* nearestOut) const;
    // The live segments, in list order.
    std::vector<segment*> liveSegments() const;
    int liveSegmentCount() const;
    bool holdsLive(const segment* s) const;
    bool isEmpty() const { return liveSegmentCount() == 0; }

    // ---- junctions ----
    junction* junctionAt(const zpoint& p) const;
    int hasJunction(const junction* j) const;
    // 1 when a junction at the point joins this copper with an item of the item's id.
    int hasJunctionAt(const schitem* item, pageStore* pg, const zpoint& p) const;
    int junctionKindsAt(const zpoint& p) const;
    int endKindsAt(const segment* s, const zpoint& p) const;
    junction* addSelfJunction(const zpoint& p, pageStore* pg);
    junction* addJunctionWith(pageStore* pg, const zpoint& p, schitem* item);
    junction* addJunctionBetween(pageStore* pg, junction* existing, schitem* item);
    void reconnectJunctionsAt(pageStore* pg, const zpoint& p, copper* other);
    void dropAllJunctions(pageStore* pg);
    void updateJunctionVisibility(pageStore* pg);
    // The live junctions of the list, in list order.
    std::vector<junction*> junctionList() const;

    // ---- meeting other items ----
    // The first pair of live segments where an end of one lies on the other; collinear
    // tells whether the two overlap or touch on one line.
    segment* touchingSegments(const copper* other, segment** otherOut, int* collinearOut) const;
    void mergeCollinear(segment* keep, segment* drop, const zpoint& p, list2p* deleted);
    // Bit 1: a junction was made; bit 2: a segment was split.
    int connectPartPins(epart* part, pageStore* pg, list2p* deleted);
    copper* connectBlockEdge(epart* block, pageStore* pg);
    void setSegmentBusNames(int all);
    void clearSegmentBusNames();
    void adoptSegmentAttributes(const attrList* list);
    void dropSegmentLabels(const attrList* list);
    copper* ancestorWithJunction(const junction* j, uint32_t otherId) const;
    int allSegmentsSelected() const;
    // Makes this copper a page-level copy of another: cloned segments, the item fields, the
    // other's junctions. 0, or 1 when an argument is missing or a clone fails.
    int copyFrom(pageStore* pg, const copper* other);
    // Every live segment lying wholly in the box gets drag state 1 and goes into the list.
    void collectInsideBox(const zbox& area, list2p* list);
    // A new segment of this copper's class from the record's first point to its second, for a
    // drag's rubber band: numbered, kept by the edit and put in the list.
    segment* moveWithRecord(const segment::moveRecord& record, pageStore* pg, list2p* list);
    // The version of this copper that the page's edit works on: a live copper of the list with
    // this id, else a new current version; this copper itself when it is not older.
    copper* currentOnPage(pageStore* pg, pageItemList& list);

    // ---- merging (absorbCopper and connectSegmentEnds) ----
    void absorbCopper(pageStore* pg, copper* other, list2p* changed);
    void connectSegmentEnds(copper* other, segment* s, const zpoint& p, const zpoint& q, list2p* changed,
                            pageStore* pg);

    // ---- attributes and labels ----
    void adoptAttributes(const attrList* list);
    // The copper's LABEL becomes a fresh attribute with the text; the segment's copy of it (the
    // caller's to place), or null for an empty text.
    attribute* addLabel(segment* s, const char* textValue);
    void setSimValue(const attribute* a, int add);
    int takeFromAncestors(attribute* a);
    void collectLabelConflicts(std::vector<attribute*>& firstValues,
                               std::vector<attribute*>& conflicts) const;
    int mergeAttributesFrom(const std::vector<copper*>& merged, const std::vector<attribute*>& conflicts,
                            const std::vector<attribute*>& firstValues, schematic* sch, pageStore* pg);
    void setPage(pageStore* p) { lastPage = p; }
    int showsObsoleteResults() const;
    const char* labelValue() const;

    // ---- schitem slots ----
    schitem* clone() const override { return nullptr; }
    schitem* isInsideBox(const zbox& area, int flag) override;
    schitem* hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p* hits) override;
    attribute* removeAttribute(attribute* a, pageStore* pg, int flag) override;
    int editAttributes(schematic* sch, pageStore* pg, int flag) override;
    int changeAttributeValue(attribute* a, int unusedFirst, int unusedSecond) override;
    int checkAttributeValue(attribute* a, pageStore* pg, int* out) override;
    int assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch) override;
    attribute* findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit) override;
    int updateAttributeExtents() override;
    int clearAttributeValues() override;
    int matchAttributes(attrList* patterns, list2p* result) override;
    int drawDragImage(int dx, int dy) override;
    int drawDragImage2(int dx, int dy) override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int invalidateExtent() override;
    int drawConnections(const zbox* clip) override;
    int eraseConnections(const zbox* clip) override;
    jnlist* getJunctions() override { return &junctions; }
    const jnlist* getJunctionsConst() const override { return &junctions; }
    int connectAt(const zpoint& point, int dx, int dy, junction* j, int flag, pageStore* pg) override;
    int disconnectJunction(junction* j, int refresh, pageStore* pg) override;
    int addJunction(junction* j) override;
    int removeJunction(junction* oldJunction, junction* newJunction) override;
    int connectionCountAt(junction* j, const zpoint& p) override;
    int collectJunctions(list2p* out) override;
    void addSelfToList(list2p* list) override;
    copper* getCopper() override { return this; }
    const copper* getCopperConst() const override { return this; }
    const char* getPinName(int index, int* flagOut) const override;
    void getBounds(zbox* out) const override;
    void getExtent(zbox* out) const override;
    int joinNets(pageStore* pg) override;
    int separateNets(pageStore* pg) override;
    int setAncestor(schitem* item) override;
    int finalizeVersion() override;
    int detachNetItems(pageStore* pg, int flag) override;
    int syncPageAttributeIndex(pageStore* pg) override;
    int rejoinCopper(pageStore* pg, schitem* version) override;
    int makeRubberBand(rbBaseObj* moveContext, int unused) override;
    int validate(void* context) const override;

    // ---- copper branch ----
    virtual segment* newSegment(const zpoint& at) = 0;
    virtual copper* newCopper() = 0;
    virtual copper* absorbWire(pageStore*, copper*, list2p*) { return nullptr; }
    virtual copper* absorbBus(pageStore*, copper*, list2p*) { return nullptr; }
    virtual copper* meetWire(copper* other, pageStore* pg, list2p* deleted) = 0;
    virtual copper* meetBus(copper* other, pageStore* pg, list2p* deleted) = 0;
    // Makes the ends of another copper's segments and this copper's meet at junctions; this
    // copper when it split a segment, else null.
    virtual copper* joinAtEnds(copper* other, const std::vector<segment*>& otherSegments, pageStore* pg,
                               list2p* deleted) = 0;
    virtual int connectTo(schitem* item, pageStore* pg, list2p* deleted) = 0;
    virtual int memberIndexBase(int i) const = 0;
    virtual int applyNetName(const char* name, pageStore* pg) = 0;
    virtual void mapBusMembers(pageStore* pg, junction* j, schitem* item, const char* pinName,
                               const char* label, int32_t pin) = 0;
    // Splits a segment at a point inside it; the new piece (from the point to the old end).
    virtual segment* splitSegmentAt(pageStore* pg, segment* s, const zpoint& p, list2p* changed);
    virtual copper* relabelSegment(pageStore*, segment*, const char*, schematic*) { return nullptr; }
    virtual copper* rebuildInPage(pageStore*, list2p*) { return nullptr; }
    // registerWithPage for a copper no list of the page holds yet (one just read): it enters
    // its list without the search for itself there.
    virtual int registerNewWithPage(pageStore* pg) { return registerWithPage(pg); }

    jnlist junctions;                  // not owned
    indexedList segments;              // owned unless removed
    segment* labeledSegment = nullptr; // the segment that shows the net label
    zbox box{-1, -1, 0, 0};
    std::unique_ptr<culist> ancestors; // older coppers this one superseded; the list only
    pageStore* lastPage = nullptr;     // the page the wire was last added to

protected:
    // The revert of a wire or bus: retires this copper and revives its ancestors.
    int retireVersion(pageStore* pg, pageItemList& list);
    // The work of connectTo: the item meets this copper (a part through its pins, a copper as a
    // wire or a bus meets); when it answers 3 the copper's version on the page merges with the
    // coppers of its kind it touches and the coppers of the other kind meet it; 1 then.
    int connectItem(schitem* item, pageStore* pg, list2p* deleted, bool asBus);
    // The bus name of the first segment that carries one, or null.
    const char* firstSegmentBusName() const;
    // The split of removeSegment: the segments reached from `from` move to a new copper.
    copper* splitOff(pageStore* pg, segment* removed, std::vector<segment*>& reached, list2p* deleted);
    // The one-end case of removeSegment.
    void tidyFreeEnd(pageStore* pg, segment* removed, const zpoint& touching, const zpoint& freeEnd,
                     list2p* deleted);
};

// Helpers the copper code shares.
// True when the item was made at an earlier undo level of the page (1 up to, not including,
// the page's level): its edits go to its current version.
bool isOlderVersion(const schitem* item, const pageStore* pg);
// Takes a junction off the page; when it was never stamped it is forgotten and freed.
void dropPageJunction(pageStore* pg, junction* j);
// Retires a segment or copper: flag 0x100, into the deleted list and the page's work list;
// freed at once when there is neither.
void retireItem(pageStore* pg, list2p* deleted, schitem* item);

} // namespace capture
