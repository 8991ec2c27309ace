#pragma once
// The root of every item that lies on a schematic page. It holds what every item has (id,
// position, attribute lists, state flags, the link to the previous version and the undo level
// of this version) and declares the virtual operations through which pages, the editor, the
// netlist writers and the file reader and writer handle items without knowing their class.
//
// The order of the virtual operations is fixed: every item class keeps it, and new classes
// only add operations after the last one of their base. Add new operations at the end; never
// rename or reorder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/geometry.h"

namespace capture {

struct hitRecord;
class attribute;
class attrList;
class copper;
class gprim;
class handleSet;
class hierPath;
class jconnArray;
class jnlist;
class junction;
class list2p;
class messageLog;
class nameCounters;
class pageStore;
class pindef;
class pinInst;
class pkgdef;
class rbBaseObj;
class schematic;
class stringArray;
class symdef;
class zfile;

// Flag bits of the item's flags word. Only the twelve low bits are the item's state.
namespace itemflag {
inline constexpr uint32_t dragMask = 0x00f; // signed 4-bit drag state
inline constexpr uint32_t moving = 0x010;
inline constexpr uint32_t superseded = 0x040;
inline constexpr uint32_t deletedTwin = 0x080;
inline constexpr uint32_t removed = 0x100;
inline constexpr uint32_t reused = 0x200;
inline constexpr uint32_t reverted = 0x800;
inline constexpr uint32_t stateBits = 0xfff;
} // namespace itemflag

// Drag state values kept in the low nibble.
namespace dragstate {
inline constexpr int none = 0;
inline constexpr int selected = 1;
inline constexpr int secondEndStretched = 2;
inline constexpr int firstEndStretched = 3;
} // namespace dragstate

// Status of `descend` on an item that has no lower level.
inline constexpr int kNoLowerLevel = 2871;

class schitem {
public:
    schitem() = default;
    schitem(const schitem&) = delete;
    schitem& operator=(const schitem&) = delete;

    // ---- virtual operations, in slot order ----
    virtual ~schitem();
    virtual zpoint* getPos() { return &position; }
    virtual void setPos(const zpoint& p) { position = p; }
    virtual char* getLabel(char* buffer, int size);
    virtual void setId(uint32_t newId, nameCounters* counters);
    virtual int addToPage(pageStore* pg, list2p* deleted) = 0;
    virtual int removeFromPage(pageStore* pg, list2p* deleted) = 0;
    virtual schitem* clone() const = 0;
    virtual int hasGraphic() const { return 0; }
    virtual gprim* cloneGraphic() const { return nullptr; }
    virtual gprim* getGraphic() const { return nullptr; }
    // A block: 1 when its outline may be dragged to the point (the dragged outline given).
    virtual int resizeBlock(const zpoint& /*point*/, const gprim* /*outline*/) { return 0; }
    // A block takes the rectangle as its outline; a graphic item takes the graphic.
    virtual int setBlockBox(const gprim* /*graphic*/, pageStore* /*pg*/) { return 0; }
    virtual int moveBy(const zpoint& offset);
    virtual int moveByInPage(pageStore* pg, const zpoint& offset, int flag);
    virtual int graphicCanRotate() const { return 1; }
    virtual int graphicCanMirror() const { return 1; }
    virtual int rotateFits(const zpoint* pivot, const zpoint* offset);
    virtual int mirrorFits(const zpoint* pivot, const zpoint* offset);
    virtual int rotate90(const zpoint* /*pivot*/) { return 0; }
    virtual int mirror(const zpoint* /*pivot*/) { return 0; }
    virtual int getRotation() const { return 0; }
    virtual int getMirror() const { return 0; }
    virtual schitem* isInsideBox(const zbox& /*box*/, int /*flag*/) { return nullptr; }
    virtual schitem* hitTest(const zpoint& /*point*/, int /*tolerance*/, int* /*partOut*/, list2p* /*hits*/) {
        return nullptr;
    }
    virtual void drawAttribute(attribute* a, const zbox* clip);
    virtual void drawAttributeNow(attribute* a);
    virtual attribute* privatizeAttribute(attribute* a, int dx, int dy);
    virtual void attributeBox(const attribute* a, zpoint* anchorOut);
    virtual attribute* removeAttribute(attribute* a, pageStore* pg, int flag);
    virtual void drawAttributeInverted(const zpoint& offset, attribute* a);
    virtual void drawAttributeInverted2(const zpoint& offset, attribute* a);
    virtual void drawMoving(int /*dx*/, int /*dy*/, int /*mode*/, int /*withAttributes*/) {}
    virtual void drawMovingDefault(int dx, int dy, int mode);
    virtual int editAttributes(schematic* sch, pageStore* pg, int flag);
    virtual int editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pg, int flag);
    // Edit Attributes on one of the item's pin's attributes: the page file cannot keep an edit of
    // it, so it is refused with "Attribute value cannot be changed: " and the attribute's name;
    // always 0 (nothing changed).
    int editPinAttribute(pinInst* pin, attribute* a, schematic* sch, pageStore* pg);
    virtual int changeAttributeValue(attribute* a, int unusedFirst, int unusedSecond);
    // Checks a value the item is about to take: an error code (the value is refused) or 0, with a
    // warning code in `out` (0 when none). `pg` is the page the item stands on; null lets an item
    // that remembers its page use that one.
    virtual int checkAttributeValue(attribute* a, pageStore* pg, int* out);
    virtual int assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch);
    virtual attribute* findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit);
    virtual int updateAttributeExtents();
    virtual int clearAttributeValues();
    virtual int showLayerAttributes(int layer, int show, int withPage, int transaction);
    virtual int countLayerAttributes(int layer, int* state);
    // The items whose attributes on the display layer stand for this one when it is picked (a
    // show or hide of the layer changes those): itself when it has any, appended once.
    virtual void layerAttributeHolders(int layer, std::vector<schitem*>& out);
    virtual int isNamedConnector() const { return 0; }
    virtual int setNetLabel(const char* /*label*/, pageStore* /*pg*/, list2p* /*deleted*/, int /*flag*/,
                            int /*code*/) {
        return 0;
    }
    virtual int editProperties(schematic* sch, pageStore* pg, int flag, int segment);
    virtual int matchAttributes(attrList* patterns, list2p* result);
    virtual int setAttribute(attribute* a);
    virtual int removeTargetAttributes();
    virtual int removeTargetAttributesInto(pageStore* collector);
    virtual int keepTargetAttributes();
    // Reserved slots keep the order of the table; every class answers 0.
    virtual int reservedAttributeSlot(void* /*unused*/) { return 0; }
    virtual int listAllowedValues(const char* /*attributeName*/, stringArray* /*values*/) { return 0; }
    virtual int drawDragImage(int /*dx*/, int /*dy*/) { return 0; }
    virtual int drawDragImage2(int dx, int dy) { return drawDragImage(dx, dy); }
    virtual int drawDragImageFor(int flag);
    virtual int drawItem(const zbox* /*clip*/) { return 0; }
    virtual int eraseItem(const zbox* /*clip*/) { return 0; }
    virtual int invalidateExtent() { return 0; }
    virtual int invalidateAttributeBox(attribute* a, const zbox* clip);
    virtual int drawBlockSymbolGraphics(const zbox* /*clip*/, int /*flag*/) { return 0; }
    virtual int drawConnections(const zbox* /*clip*/) { return 0; }
    virtual int eraseConnections(const zbox* /*clip*/) { return 0; }
    virtual int isAtPoint(const zpoint& /*point*/) const { return 0; }
    virtual jnlist* getJunctions() { return nullptr; }
    virtual const jnlist* getJunctionsConst() const { return nullptr; }
    virtual int reinsertInPage(pageStore* /*pg*/, list2p* /*deleted*/) { return 0; }
    virtual int connectAt(const zpoint& /*point*/, int /*pin*/, int /*member*/, junction* /*j*/, int /*flag*/,
                          pageStore* /*pg*/) {
        return 0;
    }
    virtual int disconnectJunction(junction* /*j*/, int /*refresh*/, pageStore* /*pg*/) { return 0; }
    virtual int addJunction(junction* /*j*/) { return 0; }
    virtual int removeJunction(junction* /*oldJunction*/, junction* /*newJunction*/) { return 0; }
    virtual int connectionCountAt(junction* /*j*/, const zpoint& /*point*/) { return 0; }
    virtual int collectJunctions(list2p* /*out*/) { return 0; }
    virtual void addSelfToList(list2p* /*list*/) {}
    virtual int writeExtraLines(zfile* /*file*/, const jconnArray* /*entries*/) { return 0; }
    virtual schitem* nearestPinPoint(zpoint* /*out*/, const pindef* /*pin*/) { return nullptr; }
    virtual copper* getCopper() { return nullptr; }
    virtual const copper* getCopperConst() const { return nullptr; }
    virtual int reconcilePinConnections(messageLog* /*log*/, pageStore* /*pg*/) { return 0; }
    virtual char* readLine(zfile* file, char* line, int size, int* status) = 0;
    virtual int writeLine(zfile* file) = 0;
    virtual const char* getPinName(int /*index*/, int* /*flagOut*/) const { return nullptr; }
    virtual int hasPinNamed(const char* /*name*/) const { return 0; }
    virtual const char* pinDisplayName(int /*index*/) const { return nullptr; }
    virtual symdef* getSymbol() const { return nullptr; }
    virtual pkgdef* getPackage() const { return nullptr; }
    virtual void getBounds(zbox* /*out*/) const {}
    virtual int distanceToCenter(const zpoint& p) const;
    virtual int distanceToEdge(const zpoint& p) const;
    virtual int distanceTo(const zpoint& p) const { return distanceToEdge(p); }
    virtual void fillHitInfo(hitRecord* record, const zpoint& p) const;
    virtual int compareHits(const hitRecord* a, const hitRecord* b) const;
    virtual void getExtent(zbox* box) const { getBounds(box); }
    virtual int getSignalType(char* buffer, int size, int* width, char* kind, int kindSize);
    virtual int isBlock() const { return 0; }
    virtual int editViews(int /*flag*/) { return 0; }
    virtual const char* viewName(const char* /*name*/) const { return nullptr; }
    // The file of the item's lower level into pathOut, the chosen view's name into viewOut,
    // and, when a list is given, the target attributes addressed below the item.
    virtual int descend(std::string& /*pathOut*/, schematic* /*sch*/, std::vector<attribute*>* /*targetsOut*/,
                        std::string& /*viewOut*/) {
        return kNoLowerLevel;
    }
    virtual int hasDefaultView() const { return 0; }
    virtual int hitTestPins(const zpoint& /*point*/, int /*tolerance*/, schitem** /*itemOut*/,
                            pindef** /*pinOut*/, int /*flag*/, int* /*distance*/, hitRecord* /*hit*/) {
        return 0;
    }
    // A block's pin edited in the pin dialog: 1 when it changed, 0 on Cancel.
    virtual int editPin(pindef* /*pin*/, int* /*flagOut*/) { return 0; }
    virtual int addBlockPinAt(int /*x*/, int /*y*/) { return 0; }
    virtual int removeBlockPin(pindef* /*pin*/, pageStore* /*pg*/) { return 0; }
    virtual int reservedBlockPinSlot(void* /*unused*/) { return 0; }
    // The drawing of one pin definition of a block: drawn, its shape drawn, its name box drawn
    // inverted at an offset, its name box erased.
    virtual int drawPinDefA(pindef* /*pin*/) { return 0; }
    virtual int drawPinDefB(pindef* /*pin*/) { return 0; }
    virtual int drawPinDefC(pindef* /*pin*/, int /*offset*/) { return 0; }
    virtual int drawPinDefD(pindef* /*pin*/, int /*offset*/) { return 0; }
    virtual int editPinErc() { return 0; }
    virtual int reservedPinSlot(void* /*unused*/, void* /*unusedToo*/) { return 0; }
    // A part symbol made from a block: 1 with the symbol.
    virtual int buildSymbol(std::unique_ptr<symdef>& /*out*/) { return 0; }
    virtual char* instancePath(pageStore* /*pg*/, char* /*buffer*/, int /*size*/) { return nullptr; }
    virtual char* netlistName(char* /*buffer*/, int /*size*/, int* /*error*/) { return nullptr; }
    virtual int probeInfo(int /*kind*/, hierPath* /*path*/, char* /*name*/, int /*nameSize*/, char* /*node*/,
                          int /*nodeSize*/, int /*flag*/, int* /*error*/) {
        return 0;
    }
    virtual schitem* markerNetOf(pageStore* /*pg*/) { return nullptr; }
    virtual int setMarkerNode(const char* /*node*/) { return 0; }
    virtual int updateProbeVar(pageStore* /*pg*/, int /*flag*/) { return 0; }
    // A version that undo or redo brings back onto the page shows what its values give now: a
    // change-file run changes a part's package reference, gate and pin swaps outside the history.
    virtual void refreshDerivedValues(pageStore* /*pg*/) {}
    virtual int nearestDevicePin(const zpoint& /*point*/, pageStore* /*pg*/) { return 0; }
    virtual char* pinRange(int /*index*/, char* /*buffer*/, int /*size*/) { return nullptr; }
    virtual int bindSymbol(schematic* /*sch*/, pageStore* /*pg*/, int /*report*/) { return 0; }
    virtual int joinNets(pageStore* /*pg*/) { return 0; }
    virtual int separateNets(pageStore* /*pg*/) { return 0; }
    virtual int setAncestor(schitem* item);
    virtual int hasAncestor() const { return ancestor != nullptr; }
    virtual schitem* getAncestor() const { return ancestor; }
    virtual schitem* makeUndoCopy(pageStore* /*pg*/) { return nullptr; }
    virtual schitem* makeDeletedTwin(pageStore* /*pg*/) { return nullptr; }
    virtual schitem* currentVersion(pageStore* pg);
    virtual attribute* getNetLabel() const { return nullptr; }
    virtual int finalizeVersion();
    virtual int registerWithPage(pageStore* pg) = 0;
    virtual int detachNetItems(pageStore* /*pg*/, int /*flag*/) { return 0; }
    virtual int syncPageAttributeIndex(pageStore* /*pg*/) { return 0; }
    virtual int rejoinCopper(pageStore* /*pg*/, schitem* /*version*/) { return 0; }
    virtual int revertVersion(pageStore* pg);
    virtual int makeRubberBand(rbBaseObj* moveContext, int unused);
    virtual int touches(const schitem* /*other*/) const { return 0; }
    virtual int reattachToCopper(pageStore* /*pg*/) { return 0; }
    virtual void refreshJunctions();
    virtual int validate(void* context) const;
    virtual pinInst* pinAt(int /*index*/) { return nullptr; }
    virtual pinInst* findPin(const char* /*name*/) { return nullptr; }
    virtual const pinInst* pinAtConst(int /*index*/) const { return nullptr; }
    virtual const pinInst* findPinConst(const char* /*name*/) const { return nullptr; }
    virtual attribute* pinRemoveAttribute(pinInst* /*pin*/, attribute* /*a*/, pageStore* /*pg*/,
                                          int /*flag*/) {
        return nullptr;
    }
    virtual void pinMoveAttributeTo(pinInst* /*pin*/, attribute* /*a*/, int /*dx*/, int /*dy*/) {}
    virtual void pinDrawAttributes(pinInst* /*pin*/, const zbox* /*clip*/, int /*flag*/, int /*mode*/) {}
    virtual void pinDrawAttributesAlt(pinInst* /*pin*/, const zbox* /*clip*/, int /*flag*/, int /*mode*/) {}
    // ---- end of the schitem slots ----

    // Version copy used by the classes' undo-copy makers: id, position and flags are copied and
    // the source's attributes are borrowed (shared, not owned). 1 when the source is missing.
    int copyFrom(pageStore* pg, const schitem* source);

    attribute* findOwnAttribute(const char* name) const;
    attribute* findAttribute(int kind) const;
    // The attribute the item may change: a shared one is first replaced by a clone of the item's
    // own (notWritten and fromSymbol cleared) at the end of the own list; the shared one stays
    // with its owner.
    attribute* ownCopyOf(attribute* a);
    // Frees the saved list and the originals in it that the item owns.
    void freeSavedAttributes();
    // Creates the own and the saved attribute lists where they are missing.
    void ensureAttributeLists();
    // Puts an original that a target attribute had replaced back into the own list: a shared
    // one (fixed or borrowed) at the front, one the item owns (`own`, as its saved list said)
    // at the end, so that the list frees what the item owns.
    void restoreOriginal(attribute* original, bool own);
    // 0 when the old attribute was replaced in the own list, 1 when it is not there.
    int replaceAttribute(attribute* oldAttr, attribute* newAttr);

    // The electrical type letter of the first pin of the item's symbol; 'x' without one.
    char firstPinErcType() const;
    // Asks the current drawing environment to repaint the item's extent grown by the margin.
    int invalidateExtentGrown(int32_t margin) const;
    // Version finishing: each attribute of the own list's shared front group that the item
    // would own and that `takeFromOlder` takes out of the older versions holding it moves to
    // the end of the own list, the item's own from now on.
    void claimSharedAttributes(const std::function<bool(attribute*)>& takeFromOlder);

    int dragState() const;
    void setDragState(int state);
    int isAtPosition(const zpoint& p) const { return position.x == p.x && position.y == p.y; }

    bool hasFlag(uint32_t bit) const { return (flags & bit) != 0; }
    void setFlag(uint32_t bit) { flags |= bit; }
    void clearFlag(uint32_t bit) { flags &= ~bit; }

    // True when all four corners of the inner box lie in the outer one (taken in any order).
    static bool boxHoldsCorners(const zbox& outer, const zbox& inner);
    // Inserts a hit record before the first one whose ranking distance is not smaller.
    static void insertHit(list2p* hits, hitRecord* record);

    uint32_t id = 0;
    zpoint position{};
    std::unique_ptr<attrList> attrs;      // own attributes; shared front group up to lastShared
    std::unique_ptr<attrList> savedAttrs; // originals replaced by target attributes
    uint32_t flags = 0;
    schitem* ancestor = nullptr; // previous version, or the deleted item for a twin
    int32_t stamp = 0;           // undo level at which this version was made; 0 = not stamped
};

// The version-copy makers of the item classes share this: a bare item of the class, filled by
// the class's version copy (fill answers 0 on success); null, with the bare item freed, when
// the fill fails.
template <class Item, class Fill> schitem* fillVersionCopy(std::unique_ptr<Item> copy, Fill&& fill) {
    return fill(*copy) == 0 ? copy.release() : nullptr;
}

} // namespace capture
