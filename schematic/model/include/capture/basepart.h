#pragma once
// The base of every page item that shows a symbol: annotations and the electrical parts. It
// adds the symbol's name and definition, the rotation and mirror flag and the page box of the
// placed symbol, binds the symbol's attributes into the item's own list (shared at the front),
// and writes and reads the item's file line.

#include "capture/schitem.h"

#include <cstdint>
#include <string>

namespace capture {

struct displayInfo;

// Rotation in tenths of a degree and mirror flag of an orientation letter: 'h' 0, 'v' 900,
// 'u' 1800, 'd' 2700; upper case means mirrored; any other letter reads as 0, unmirrored.
void parseOrientation(const char* textValue, int32_t& rotation, int& mirrored);
// The letter of a rotation (taken modulo 3600; any other value gives h), upper case when mirrored.
char orientationLetter(int32_t rotation, int mirrored);

class basepart : public schitem {
public:
    // The placing constructor: name, symbol, orientation text, position and id.
    basepart(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId);
    // The naming constructor: the symbol's attributes are merged in and PART takes the name.
    basepart(const char* name, symdef* sym);
    ~basepart() override;

    using schitem::copyFrom;
    // Field copy used by clones: rotation, mirror flag, name, position and box; own attributes
    // shared or copied from the other item.
    int copyFrom(const basepart* other);
    // Version copy: name, symbol, rotation, mirror flag and box, then the item base copy.
    int assignFrom(pageStore* pg, const basepart* other);

    // ---- schitem slots ----
    char* getLabel(char* buffer, int size) override;
    int moveBy(const zpoint& offset) override;
    int moveByInPage(pageStore* pg, const zpoint& offset, int flag) override;
    int rotateFits(const zpoint* pivot, const zpoint* offset) override;
    int mirrorFits(const zpoint* pivot, const zpoint* offset) override;
    int rotate90(const zpoint* pivot) override;
    int mirror(const zpoint* pivot) override;
    int getRotation() const override { return rotation; }
    int getMirror() const override { return mirrored; }
    schitem* isInsideBox(const zbox& other, int flag) override;
    schitem* hitTest(const zpoint& p, int tolerance, int* out, list2p* hits) override;
    void drawAttribute(attribute* a, const zbox* clip) override;
    void drawAttributeNow(attribute* a) override;
    attribute* privatizeAttribute(attribute* a, int dx, int dy) override;
    void attributeBox(const attribute* a, zpoint* anchorOut) override;
    attribute* removeAttribute(attribute* a, pageStore* pg, int flag) override;
    void drawAttributeInverted(const zpoint& offset, attribute* a) override;
    void drawMoving(int dx, int dy, int mode, int withAttributes) override;
    void drawMovingDefault(int dx, int dy, int mode) override;
    attribute* findAttributeAt(const zpoint& p, schitem** itemOut, pinInst** pinOut, hitRecord* hit) override;
    int drawDragImage(int dx, int dy) override;
    int drawDragImage2(int dx, int dy) override;
    int drawDragImageFor(int flag) override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int invalidateExtent() override;
    int invalidateAttributeBox(attribute* a, const zbox* clip) override;
    schitem* nearestPinPoint(zpoint* out, const pindef* pin) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    const char* getPinName(int, int*) const override { return nullptr; }
    symdef* getSymbol() const override { return symbol; }
    void getBounds(zbox* out) const override;
    int distanceTo(const zpoint& p) const override;
    void getExtent(zbox* out) const override;
    int hitTestPins(const zpoint& p, int tolerance, schitem** itemOut, pindef** pinOut, int flag,
                    int* distance, hitRecord* hit) override;
    int bindSymbol(schematic* sch, pageStore* pg, int report) override;
    int validate(void* context) const override;
    // ---- basepart branch ----
    virtual int attachSymbolAttributes(pageStore* pg, const char* name, symdef* sym, int keep,
                                       nameCounters* counters) = 0;
    virtual int rebindSymbol(symdef* sym, schematic* sch, pageStore* pg);

    // Keeps the first attribute read of each predefined kind and drops any later one.
    void dropRepeatedKinds();
    // The item line "%lu %s %d %d %c" and the attribute lines; the first write error.
    int writeItemLine(zfile& file) const;
    // Moves the attributes of a turned or mirrored item from the layout of files before 5.4.
    int relocateAttributes(int* count);
    bool boxIntersects(const zbox& other) const;
    bool boxContains(const zpoint& p) const;
    int drawWithDisplay(const displayInfo& info, const zbox* clip);
    int eraseWithDisplay(const displayInfo& info, const zbox* clip);
    // The REFDES value of the own list, and of the symbol; null when there is none.
    const char* getRefdes() const;
    const char* getSymbolRefdes() const;
    const zpoint* symbolOrigin() const;
    void updateBox();
    void setSymbolName(const char* name);

    char* symbolName = nullptr; // owned copy, or null
    symdef* symbol = nullptr;   // bound definition, not owned
    int32_t rotation = 0;
    int mirrored = 0;
    zbox box{};

protected:
    // A hit on the item: a record for the hit list (when there is one) and distance 0; the item.
    schitem* acceptHit(const zpoint& p, int* distanceOut, list2p* hits);
    // The symbol of the item's name from the schematic's libraries, else a global one of type
    // 'e', else the schematic's "UNKNOWN" (result 2814, reported when asked); null with 2823
    // when there is none of them.
    symdef* lookUpSymbol(schematic* sch, pageStore* pg, int report, int& result) const;
    // Drag images are boxes in monochrome mode (the environment's or the Monochrome Mode setting).
    static bool monochromeDrag();
    int dragImage(int dx, int dy, bool eraseBox);
    // Reports a binding message to the root schematic's log with the item's place.
    void reportBinding(int code, schematic* sch, pageStore* pg) const;
    // The PART value for a name: cut before the SOURCE value when the name ends with it.
    std::string partValueFor(const char* name) const;
    static void setPartValue(attrList* list, const char* value);
};

} // namespace capture
