#pragma once
// One schematic page: its item lists, its undo levels and the work list of the running edit.
// Nothing is ever copied to a separate undo store: edits leave the old versions of the items
// in the page lists, and the page's undo level decides which versions are live.

#include "capture/list2p.h"
#include "capture/page_item_list.h"

#include <cstdint>

namespace capture {

class attribute;
class attrList;
class zfile;
class schematic;
class schitem;

// Bits of the page's state word.
namespace pageflag {
inline constexpr uint32_t modified = 0x08;
inline constexpr uint32_t redraw = 0x40;
} // namespace pageflag

class page {
public:
    explicit page(schematic* owner = nullptr, int number = 0);
    ~page();
    page(const page&) = delete;
    page& operator=(const page&) = delete;

    // ---- undo levels and the work list ----
    void stampUndoLevel(schitem* item) const;
    void nextUndoLevel();
    int discardRedo();
    int resetUndoLevels();
    int resetUndoHistory();
    // The editable copy of an item in the running edit, made and kept on first use.
    schitem* findDeletedTwin(schitem* item);
    // The deleted-item twin of an item in the running edit, made and kept on first use.
    schitem* deletedTwinOf(schitem* item);
    // Deletes an item in the running edit: its twin stands in for it from the new level on.
    schitem* deleteItem(schitem* item);
    int keepDeleted(schitem* item);
    int forgetDeleted(schitem* item);
    int purgeDeletedTwins();
    int rollBack();
    void endTransaction();
    int undo();
    int redo();

    // ---- modification ----
    void markModified(int withSchematic);
    uint32_t newItemId();

    // ---- item lists ----
    int addPart(schitem* item, list2p* deleted, int reconnect);
    int removePart(schitem* item);
    int addBasepart(schitem* item, list2p* deleted, int reinsert);
    int removePort(schitem* item);
    int addMarker(schitem* item, list2p* deleted, int reinsert);
    int removeMarker(schitem* item);
    int addViewPoint(schitem* item, list2p* deleted, int reinsert);
    int removeViewPoint(schitem* item);
    int addAnnotation(schitem* item);
    int removeAnnotation(schitem* item);
    int addGraphic(schitem* item);
    int removeGraphic(schitem* item);
    schitem* addWire(schitem* item);
    schitem* removeWire(schitem* item);
    schitem* addBus(schitem* item);
    schitem* removeBus(schitem* item);
    schitem* findItemById(uint32_t itemId) const;

    // ---- junctions taken off the page and kept for undo ----
    int parkJunction(schitem* j);
    int unparkJunction(schitem* j);
    int removeJunction(schitem* j);
    int addJunction(schitem* j);

    // ---- target attributes ----
    void displaceTarget(attribute* a);
    void addTarget(attribute* a);
    void keepDisplaced(attribute* a);
    int undisplaceTarget(attribute* a);

    // ---- identity ----
    int pageNumber() const { return number; }
    // The schematic's instance path followed by "<page number>;"; empty without a schematic.
    char* instancePathText(char* buffer, int size) const;
    const char* translatorValue(const char* name) const;

    // ---- file lines ----
    // Reads a "part" keyword line (id, symbol name, x, y, orientation) and the lines that belong
    // to the item, builds the item of the class its symbol selects and enters it in its list.
    // Returns the first line that is not the item's; null with the error set on failure.
    char* readPlacedItem(zfile& file, char* line, int size, int* error);
    // Writes the live parts, annotations, view points and markers, twins left out; the first
    // write error.
    int writePlacedItems(zfile& file) const;

    // True when every item of every list checks out (validate) and no live id repeats.
    bool validateLists() const;

    // The lists in the order the undo walks visit them.
    static constexpr int kListCount = 8;
    pageItemList* listAt(int i);
    const pageItemList* listAt(int i) const;

    int32_t undoLevel = 1;    // L: the newest level in force
    int32_t highestLevel = 1; // M: levels L+1..M can be redone
    list2p kept;              // work list of the running edit, undo or redo
    int inTransaction = 0;
    int checkpointed = 0;
    uint32_t stateFlags = 0;

    pageItemList parts{this};
    pageItemList ports{this};
    pageItemList wires{this};
    pageItemList graphics{this};
    pageItemList buses{this};
    pageItemList viewPoints{this};
    pageItemList annotations{this};
    pageItemList markers{this};
    jnlist junctions{this};
    list2p removedJunctions;
    list2p activeTargets;
    list2p displacedTargets;
    attrList* pageAttrs = nullptr; // PAGESIZE, PAGETITLE, PAGENO, PAGECOUNT ...

    schematic* owner = nullptr;
    int number = 0;

private:
    // Every item list's add: the item is appended (unless `append` is false: it is already
    // there), stamped with the undo level and the page marked modified (markModified's
    // argument); 1 without an item.
    int enterItem(pageItemList& list, schitem* item, bool append, int modifiedWith);
    // Every item list's remove: 1 when the list did not hold the item; the page is marked
    // modified when asked.
    int leaveItem(pageItemList& list, schitem* item, bool markChange);
    void freeFromTail(pageItemList& list, bool (*drop)(const schitem*, int32_t));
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
