#pragma once
// One electrical contact between exactly two items of a page: a pin of a part, block or marker,
// a port, a wire or a bus. A junction lies at one point; several may share a point, and where
// more than two connection points meet a dot is drawn. For bus connections each side keeps a
// list of entries {pin, member}; entry k of side 0 is joined to entry k of side 1.
//
// The page writes a junction as a "j" line and one group of "+" continuation lines per side,
// each written by the side's item (`writeExtraLines`):
//
//   j <x> <y>
//   + p <id> <pin>          a part pin (+ i for an implicit pin)
//   + P <id> <pin>          a bus pin, followed by one " <member>" line per entry
//   + s <id>                a port (+ S and member lines for a bus port)
//   + w <id>                a wire
//   + b <id>                a bus, followed by member lines when it has a name
//
// Items are matched by id, never by pointer: an item and its newer versions share an id.

#include "capture/jconn_array.h"
#include "capture/schitem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace capture {

// The side's item identifier of an "n" connection, which names no item.
inline constexpr uint32_t kNoJunctionItem = 0xffffffffu;

struct junctionSide {
    schitem* item = nullptr;             // not owned
    std::unique_ptr<jconnArray> members; // the resolved entries
    std::unique_ptr<jconnrArray> names;  // the name pairs read, until the page connects them
    uint32_t itemId = 0;                 // the identifier read from the file
    char kind = 0;                       // the connection letter read (p, i, P, s, S, w, b, n)

    const jconnArray* entries() const { return members.get(); }
    int entryCount() const { return members ? members->entryCount() : 0; }
};

// The question and the answer of `junction::findConnection`.
struct junctionPin {
    schitem* item = nullptr;
    int32_t pin = -1;
    int32_t member = -1;
};

class junction : public schitem {
public:
    junction();
    ~junction() override;

    // ---- schitem slots ----
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    schitem* clone() const override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    void getBounds(zbox* out) const override;
    int joinNets(pageStore* pg) override;
    int registerWithPage(pageStore*) override { return 0; }
    int validate(void* context) const override;

    // ---- connections ----
    // Copies items, entries and the dot state, then the item fields; 1 when other is null.
    int copyFrom(pageStore* pg, const junction* other);
    // Stores the item on the side and appends {pin, member}; 1 for a null item.
    int setConnection(int side, schitem* item, int32_t pin, int32_t member);
    // The item on the far side from an item of the given id, or null.
    schitem* otherItem(const schitem* item) const;
    // -1 ambiguous or out of range, 0 no side holds the query's item, 1 found (see the .cpp).
    int findConnection(const junctionPin& query, junctionPin& result) const;
    // 1 when the side holding this very item has that pin as its first entry's pin.
    int isAtPin(const schitem* item, int32_t pin, int* sideOut) const;
    int renumberPin(const schitem* block, int32_t oldPin, int32_t newPin);
    // Re-points the sides naming the old item's id at the new copper; 1 when a side changed.
    int replaceCopper(const schitem* oldItem, schitem* newCopper, int strict);
    // Same point, same two items (in either order) and equal entries side by side.
    int sameAs(const junction& other) const;
    // Hidden unless the two items count more than two connection points here.
    void updateDot();
    // Re-derives both sides' entries after the item of `replaced`'s id was replaced by it:
    // 0, 1 (widths did not agree) or 2 (two bus pins of the same name).
    int matchMembers(schitem* replaced);
    // Copies this junction onto a copper that split off a piece it lies on; 1 when memory ran out.
    int cloneOntoCopper(pageStore* pg, copper* onto);
    // The outline of the dot, when the JUNCTION layer is shown and the dot is.
    void drawBox() const;

    int hidden = 1;
    junctionSide conn[2];
    // The order in which the junction first joined its page; the page writes its junctions in
    // this order, so that undo, which parks and restores junctions, gives back the same lines.
    uint64_t pageOrder = 0;
    // The text of the last read failure, for the page to report.
    std::string readError;
};

// What undo and redo do with the junctions in an item's list: those on the page are parked in
// its list of removed junctions, the parked ones come back, and those the item shares with
// another version go over to that version (their sides holding the item point at it).
void parkJunctionsOf(pageStore& pg, const jnlist& list);
void unparkJunctionsOf(pageStore& pg, const jnlist& list);
void handSharedJunctions(const jnlist& mine, const schitem* holder, schitem* version);

} // namespace capture
