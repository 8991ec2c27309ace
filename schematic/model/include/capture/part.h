#pragma once
// A part placed on a page from a symbol library: an electrical part that also knows its package
// definition, its page and the target attributes meant for items below it in the hierarchy.
// Its reference designator is built from its package reference and gate, and its pin numbers
// come from the package with the part's pin swaps applied.

#include "capture/epart.h"

#include <cstdint>
#include <string>

namespace capture {

class liblist;

class part : public epart {
public:
    part(const char* name, symdef* sym);
    part(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
         page* pg);
    ~part() override;

    using epart::copyFrom;
    // Version copy: package and page, the child targets (borrowed), then the epart copy.
    int copyFrom(page* pg, const part* other);

    // ---- schitem slots ----
    void setId(uint32_t newId, nameCounters* counters) override;
    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
    schitem* clone() const override;
    attribute* removeAttribute(attribute* a, page* pg, int flag) override;
    int editAttribute(attribute** ref, int* consumedOut, schematic* sch, page* pg, int flag) override;
    int checkAttributeValue(attribute* a, schitem* item, int* out) override;
    int assignAttributes(attrList* list, attribute* a, page* pg, schematic* sch) override;
    int setAttribute(attribute* a) override;
    int removeTargetAttributes() override;
    int keepTargetAttributes() override;
    int listAllowedValues(const char* name, stringArray* values) override;
    int reinsertInPage(page* pg, list2p* deleted) override;
    int writeLine(zfile* file) override;
    int hasPinNamed(const char* textValue) const override;
    const char* pinDisplayName(int i) const override;
    pkgdef* getPackage() const override { return package; }
    int getSignalType(char* buffer, int size, int* width, char* kind, int kindSize) override;
    const char* viewName(const char* name) const override;
    int hasDefaultView() const override;
    char* instancePath(page* pg, char* buffer, int size) override;
    char* netlistName(char* buffer, int size, int* error) override;
    int bindSymbol(schematic* sch, page* pg, int report) override;
    schitem* makeUndoCopy(page* pg) override;
    schitem* makeDeletedTwin(page* pg) override;
    int registerWithPage(page* pg) override;
    int detachNetItems(page* pg, int flag) override;
    int syncPageAttributeIndex(page* pg) override;
    int revertVersion(page* pg) override;
    int setRefdes(const char* textValue) override;
    // ---- part branch ----
    virtual int getSymbolSection() { return 0; }
    virtual char* readLineWithSymbol(liblist* packageLibraries, zfile* file, char* line, int size,
                                     int* status);
    virtual int openChild(const char*, const char*, void*) { return 0; }

    // ---- symbol binding and packaging ----
    int rebind(liblist* packageLibraries, page* pg, const char* name, symdef* sym, int keep,
               nameCounters* counters);
    int setGate(const char* textValue);
    pkgdef* findPackageDef(liblist* packageLibraries, const char* name) const;
    int bindPackage(liblist* packageLibraries, const char* packageType);
    // Recomputes every pin's number from the package and the part's pin swaps.
    int applyPinSwaps(int redraw);
    // Sets an own attribute's value through assignAttributes; 1 when it changed.
    int setParamValue(const char* name, const char* value);

    pkgdef* package = nullptr; // not owned
    attrList* childTargets = nullptr;
    page* pg = nullptr;
    uint32_t blockFlag = 0;

protected:
    // The package look-up name: COMPONENT, else PART, followed by SOURCE.
    std::string packageLookupName() const;
    attribute* ensurePkgref();
};

// The twin that records a part's deletion: a bare part with the deleted-twin flag.
class delPart : public part {
public:
    delPart();
    int initFrom(page* pg, const schitem* item);

    char* getLabel(char*, int) override { return nullptr; }
    int moveBy(const zpoint&) override { return 0; }
    int moveByInPage(page*, const zpoint&, int) override { return 0; }
    int rotate90(const zpoint*) override { return 0; }
    int mirror(const zpoint*) override { return 0; }
    schitem* isInsideBox(const zbox&, int) override { return nullptr; }
    schitem* hitTest(const zpoint&, int, int*, list2p*) override { return nullptr; }
    attribute* removeAttribute(attribute*, page*, int) override { return nullptr; }
    attribute* findAttributeAt(const zpoint&, schitem**, pinInst**, hitRecord*) override { return nullptr; }
    int editProperties(schematic*, page*, int, int) override { return 0; }
    int drawDragImage(int, int) override { return 0; }
    int drawDragImage2(int, int) override { return 0; }
    int drawDragImageFor(int) override { return 0; }
    int drawItem(const zbox*) override { return 0; }
    int eraseItem(const zbox*) override { return 0; }
    int invalidateExtent() override { return 0; }
    char* readLine(zfile*, char*, int, int*) override { return nullptr; }
    int writeLine(zfile*) override { return 0; }
    const char* getPinName(int, int*) const override { return nullptr; }
    int hitTestPins(const zpoint&, int, schitem**, pindef**, int, int*, hitRecord*) override { return 0; }
    void drawAttribute(attribute*, const zbox*) override {}
    void drawAttributeNow(attribute*) override {}
    attribute* privatizeAttribute(attribute*, int, int) override { return nullptr; }
    void attributeBox(const attribute*, zpoint*) override {}
    void drawAttributeInverted(const zpoint&, attribute*) override {}
    void drawMoving(int, int, int, int) override {}
    void drawMovingDefault(int, int, int) override {}
    schitem* nearestPinPoint(zpoint*, const pindef*) override { return nullptr; }
    void getBounds(zbox*) const override {}
    void getExtent(zbox*) const override {}
    int disconnectJunction(junction*, int, page*) override { return 0; }
    void addSelfToList(list2p*) override {}

    schitem* clone() const override;
    schitem* makeUndoCopy(page* pg) override;
    int registerWithPage(page* pg) override;
    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
};

} // namespace capture
