#pragma once
// The electrical part: a placed symbol with pins. It keeps one pin instance per pin of its
// symbol, with the pin's page position, and the list of junctions that attach other items to
// its pins. Placed parts, blocks, ports and probe markers derive from it.

#include "capture/basepart.h"
#include "capture/page_item_list.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace capture {

struct pinPlacement;

class epart : public basepart {
public:
    epart(const char* name, symdef* sym);
    epart(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId);
    ~epart() override;

    using basepart::copyFrom;
    // Version copy: the basepart copy, then the pin instances and the live junctions.
    int copyFrom(pageStore* pg, const epart* other);
    // Builds the pin instances when missing and puts every pin at its page point.
    void updatePinPoints();
    pinPlacement placement() const;

    // ---- schitem slots ----
    void setId(uint32_t newId, nameCounters* counters) override;
    int moveBy(const zpoint& offset) override;
    int moveByInPage(pageStore* pg, const zpoint& offset, int flag) override;
    int rotate90(const zpoint* pivot) override;
    int mirror(const zpoint* pivot) override;
    attribute* findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit) override;
    int updateAttributeExtents() override;
    int clearAttributeValues() override;
    int showLayerAttributes(int layer, int show, int withPage, int transaction) override;
    int countLayerAttributes(int layer, int* state) override;
    int isNamedConnector() const override { return 0; }
    jnlist* getJunctions() override { return &junctions; }
    const jnlist* getJunctionsConst() const override { return &junctions; }
    int reinsertInPage(pageStore* pg, list2p* deleted) override = 0;
    int drawConnections(const zbox* clip) override;
    int eraseConnections(const zbox* clip) override;
    int connectAt(const zpoint& point, int dx, int dy, junction* j, int flag, pageStore* pg) override;
    int disconnectJunction(junction* j, int refresh, pageStore* pg) override;
    int addJunction(junction* j) override;
    int removeJunction(junction* oldJunction, junction* newJunction) override;
    int connectionCountAt(junction* j, const zpoint& p) override;
    int collectJunctions(list2p* out) override;
    void addSelfToList(list2p* list) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    int writeExtraLines(zfile* file, const jconnArray* entries) override;
    const char* getPinName(int i, int* flagOut) const override;
    const char* pinDisplayName(int i) const override;
    char* netlistName(char* buffer, int size, int* error) override;
    char* pinRange(int i, char* buffer, int size) override;
    int finalizeVersion() override;
    int detachNetItems(pageStore* pg, int flag) override;
    int syncPageAttributeIndex(pageStore* pg) override;
    int rejoinCopper(pageStore* pg, schitem* version) override;
    int validate(void* context) const override;
    pinInst* pinAt(int i) override;
    pinInst* findPin(const char* name) override;
    const pinInst* pinAtConst(int i) const override;
    const pinInst* findPinConst(const char* name) const override;
    // The attribute that still stands on the pin (a hidden simulation result), else null.
    attribute* pinRemoveAttribute(pinInst* pin, attribute* a, pageStore* pg, int flag) override;
    void pinMoveAttributeTo(pinInst* pin, attribute* a, int dx, int dy) override;
    int invalidateExtent() override;
    int attachSymbolAttributes(pageStore* pg, const char* name, symdef* sym, int keep,
                               nameCounters* counters) override;
    // ---- epart branch ----
    virtual int setRefdes(const char* textValue);
    // A designator the user typed: as setRefdes, but set on the instance (afChanged), so that
    // numbering other than "All" keeps it.
    virtual int typeRefdes(const char* textValue);
    virtual int connectPinsTo(schitem* other, pageStore* pg);
    virtual int meetWire(copper* c, pageStore* pg, list2p* deleted);
    virtual int meetBus(copper* c, pageStore* pg, list2p* deleted);
    virtual int pinPosition(int i, zpoint* out) const;
    virtual epart* findPinPartner(schitem** ref, pageStore* pg);
    virtual int resolvePartner(schitem** ref, pageStore* pg);

    // Rebuilds REFDES from PKGREF, GATE and IMPL; see the .cpp for the mask rule.
    int syncRefdesAndPkgRef(uint32_t mask);
    pinInst* pinAtPoint(const zpoint& p, int* indexOut) const;
    // The first pin of that name (case-insensitive): the junction joins the part's list and the
    // pin's index is answered; -1 when no pin has the name.
    int pinIndexByName(junction* j, const char* pinName);
    int attachJunction(junction* j);
    // 1 when a live junction at the point joins this part with an item of the other's id.
    int alreadyJoinedAt(const schitem* other, const zpoint& p) const;
    // Takes every junction of the part off the page; the items at their far ends let go.
    void detachAllJunctions(pageStore* pg);
    int hasPinAt(int32_t x, int32_t y) const;
    // The number of signals connected at pin i; at least 1.
    int pinWidth(int i) const;
    // The junctions of the list, in list order.
    std::vector<junction*> junctionList() const;
    // Places an attribute on pin i, and on the same pin of every ancestor that has it.
    void setPinAttribute(int i, const attribute& a);
    int pinCount() const { return static_cast<int>(pins.size()); }

    jnlist junctions;                           // not owned
    std::vector<std::unique_ptr<pinInst>> pins; // one per symbol pin, in pin order

protected:
    void destroyPins();
    void buildPins();
    // A copy of the attribute of that kind (a new one when there is none) takes its place with
    // the value, flagged annotated: what numbering and setRefdes give an item (typeRefdes flags
    // it changed in its place).
    attribute* setAnnotatedValue(int kind, const char* value);
    // The attribute to change in place of one the item holds, and who owns it: one the item
    // owns as it is; for any other a copy that replaces it. A plain attribute's copy is the
    // list's (attrList::replaceWithOwnCopy). A target attribute is held by the design or its
    // page: without a page the item takes a plain copy of its own.
    virtual attribute* attributeToChange(attribute* a);
    // Renumbers the attribute of that kind from a template through the counters: its own value
    // when it is inherited, else the symbol's REFDES. Nothing for a changed attribute.
    void renumber(int kind, nameCounters& counters);
};

} // namespace capture
