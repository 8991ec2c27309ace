#pragma once
// A part placed on a page from a symbol library: an electrical part that also knows its package
// definition, its page and the target attributes meant for items below it in the hierarchy.
// Its reference designator is built from its package reference and gate, and its pin numbers
// come from the package with the part's pin swaps applied.

#include "capture/epart.h"
#include "capture/item_twin.h"

#include <cstdint>
#include <memory>
#include <string>

namespace capture {

class hierPath;
class liblist;
class optParamList;
class zpath;

class part : public epart {
public:
    part(const char* name, symdef* sym);
    part(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
         pageStore* pg);
    ~part() override;

    using epart::copyFrom;
    // Version copy: package and page, the child targets (borrowed), then the epart copy.
    int copyFrom(pageStore* pg, const part* other);

    // ---- schitem slots ----
    void setId(uint32_t newId, nameCounters* counters) override;
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    schitem* clone() const override;
    attribute* removeAttribute(attribute* a, pageStore* pg, int flag) override;
    int editAttribute(attribute** ref, int* consumedOut, schematic* sch, pageStore* pg, int flag) override;
    // An optimizer part edits its parameters in their own dialog; any other its attributes.
    int editProperties(schematic* sch, pageStore* pg, int a, int b) override;
    int checkAttributeValue(attribute* a, pageStore* pg, int* out) override;
    int assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch) override;
    // A target attribute's copy is a target value of the part's page, which owns it, as it owns
    // a value typed for a target attribute (assignAttributes).
    attribute* attributeToChange(attribute* a) override;
    // Its pin numbers and designator from its package reference, gate and pin swaps; the pin
    // swaps are those the design holds for its instance now (retakeBoardPinSwaps).
    void refreshDerivedValues(pageStore* pg) override;
    // Pins swapped on the board are no edit of the page: the part lets go of the swaps the design
    // replaced since and takes those it made since for the part's instance on that page.
    void retakeBoardPinSwaps(pageStore* pg);
    int setAttribute(attribute* a) override;
    int removeTargetAttributes() override;
    int keepTargetAttributes() override;
    int listAllowedValues(const char* name, stringArray* values) override;
    int drawDragImageFor(int flag) override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int reinsertInPage(pageStore* pg, list2p* deleted) override;
    int writeLine(zfile* file) override;
    int hasPinNamed(const char* textValue) const override;
    const char* pinDisplayName(int i) const override;
    pkgdef* getPackage() const override { return package; }
    int getSignalType(char* buffer, int size, int* width, char* kind, int kindSize) override;
    const char* viewName(const char* name) const override;
    int hasDefaultView() const override;
    int descend(std::string& pathOut, schematic* sch, std::vector<attribute*>* targetsOut,
                std::string& viewOut) override;
    char* instancePath(pageStore* pg, char* buffer, int size) override;
    char* netlistName(char* buffer, int size, int* error) override;
    int bindSymbol(schematic* sch, pageStore* pg, int report) override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int registerWithPage(pageStore* pg) override;
    int detachNetItems(pageStore* pg, int flag) override;
    int syncPageAttributeIndex(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;
    int setRefdes(const char* textValue) override;
    int typeRefdes(const char* textValue) override;
    // ---- part branch ----
    virtual int getSymbolSection() { return 0; }
    virtual char* readLineWithSymbol(liblist* packageLibraries, zfile* file, char* line, int size,
                                     int* status);
    virtual int openChild(const char*, const char*, void*) { return 0; }

    // ---- hierarchy (part_hierarchy.cpp) ----
    // The child's file for a view text: looked up from the symbol library's folder, else the
    // folder of the page's schematic, else the working folder, then the library path, with
    // the default extension ".sch". When nothing is found, a relative view text names a file in
    // the folder of the part's design (else the view text itself). The design is the page's, else
    // `design`. The look-up's result (1 found).
    int childSchematicPath(const char* viewText, zpath& out, const schematic* design = nullptr) const;
    // The schematic's own path (when it is not the one given) with a level for the part's
    // REFDES; '/' as the last separator below an FPGA implementation.
    void childInstancePath(const schematic* sch, hierPath& path) const;
    // Opens (or shares) the child schematic of the view through the schematic list: 0 with the
    // child, 2876 when the view names no schematic file, or the list's error.
    int openChildSchematic(schematic* sch, const char* view, schematic** out);
    // Checks the symbol's pins against the child schematic's interface ports: 0, or the code
    // of the last kind of mismatch (2922 pin without port, 2923 port without pin, 2926 ERC).
    int checkHierarchyPorts(const char* view);

    // ---- symbol binding and packaging ----
    int rebind(liblist* packageLibraries, pageStore* pg, const char* name, symdef* sym, int keep,
               nameCounters* counters);
    int setGate(const char* textValue);
    pkgdef* findPackageDef(liblist* packageLibraries, const char* name) const;
    int bindPackage(liblist* packageLibraries, const char* packageType);
    // Recomputes every pin's number from the package (else the symbol) and the part's pin swaps.
    int applyPinSwaps(int redraw);
    // A swap attribute, or a pin that holds a number of its own (one an earlier swap gave it).
    bool holdsPinSwapsOrNumbers() const;
    // Draws the attributes of every pin.
    void drawPinAttributes(const zbox* clip);
    // Whether the pins' simulation values are drawn as obsolete: on a schematic whose results
    // are not waiting in the simulator's output file.
    bool showsObsoleteResults() const;
    // 1 for a programmable-logic part of that implementation: its IMPL without views, else the
    // chosen view (the page's ZUDUZI translator view, else the given one, else DEFAULT) names a
    // DSL file.
    int isPldPart(const char* implementation, const char* view) const;
    // Lets go of the part's own target attributes that the page displaced; used when the page
    // discards a version of the part.
    int dropPageTargets(pageStore* pgArg);
    // Sets an own attribute's value through assignAttributes; 1 when it changed.
    int setParamValue(const char* name, const char* value);
    // Optimizer parts (symbol type 'r') only, else 1: the parameters of the numbered attributes
    // name1.. up to the first number without a name.
    int collectOptimizerParams(optParamList& params) const;
    // Optimizer parts only, else 1: writes the parameters back into the numbered attributes and
    // empties the names (enabling them) of the numbers after the last one, up to 8.
    int applyOptimizerParams(const optParamList& params);

    pkgdef* package = nullptr; // not owned
    std::unique_ptr<attrList> childTargets;
    pageStore* pg = nullptr;
    uint32_t blockFlag = 0;

protected:
    // The display of a programmable-logic (layer 30) or stimulus (layer 31) part, else null.
    const displayInfo* ownLayerInfo();
    // The package look-up name: COMPONENT, else PART, followed by SOURCE.
    std::string packageLookupName() const;
    attribute* ensurePkgref();
    // The part's own PKGREF, holding the REFDES value: a copy of the inherited one given (which
    // stays with its symbol), or a new one.
    attribute* ownPkgrefFromRefdes(attribute* inherited);
    // Placing, removing or editing an optimizer part has the root schematic write its optimizer
    // file at the next save.
    void markOptimizerChanged(schematic* sch) const;
};

// The twin that records a part's deletion: a bare part with the deleted-twin flag.
class delPart : public itemTwin<part, delPart> {
public:
    delPart() : itemTwin(nullptr, nullptr) {}
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
};

} // namespace capture
