#pragma once
// A hierarchical block: a rectangle on a page that stands for a lower-level schematic (or an
// FPGA netlist). Its pins are the child's interface. A block comes from no library: it owns a
// symbol definition of its own, named "blocksym<id>", with the outline rectangle (0, 0)-(width,
// height) and the block's pins, each on an edge of the outline. Blocks are placed parts in every
// other respect (designators, pin instances, junctions, views).
//
// File record: the part's item line under the keyword "block", its attribute lines, the
// symbol's record, and a closing line:
//   block <id> <name> <x> <y> <orientation>
//   a ...
//   *symbol blocksym<id>
//   ... the symbol record ...
//   *end blocksym

#include "capture/part.h"
#include "capture/pin_entry.h"
#include "capture/zpath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class rbBaseObj;
class zrect;

// What the block set-up dialog fills: the child file, the folder of the schematic being
// edited, the FPGA family and the implementation.
struct blockSetup {
    std::string fileName;
    zpath folder;
    std::string family;
    std::string implementation;
};

// The dialogs and services of the editor that blocks use. The dialog subsystem and the shell
// install them; until then every dialog answers Cancel and nothing is listed.
struct blockServices {
    // The set-up dialog: 1 OK (the record filled), 501 the views button, anything else Cancel.
    int (*setUp)(blockSetup& record, const std::vector<std::string>& fpgaSettings) = nullptr;
    // The view editor of the block's symbol: 0 when the views were changed.
    int (*editViews)(symdef& symbol, const char* label) = nullptr;
    // The pin dialog: 1 OK, 501 the attributes button, anything else Cancel.
    int (*editPin)(pindef& pin, symdef& symbol) = nullptr;
    // The attribute list dialog on copies of a pin's attributes: 1 OK.
    int (*editAttributes)(attrList& copies) = nullptr;
    // The pins of an FPGA netlist file.
    std::vector<pinEntry> (*readFpgaPins)(const std::string& file) = nullptr;
    // The FPGA settings entries offered in the set-up dialog.
    std::vector<std::string> (*fpgaSettings)() = nullptr;
    // The application's tree of open schematics: the block's entries are rebuilt.
    void (*refreshHierarchy)(pageStore* pg, schitem* block) = nullptr;
};
blockServices& installedBlockServices();

inline constexpr int kDialogViewsButton = 501;

// Copies of the pin's attributes edited in the attribute list dialog (the installed
// `editAttributes`); on OK they replace the pin's attributes. True on OK.
bool editPinAttributes(pindef& pin);

class block : public part {
public:
    // The reader's block: no symbol from a library, an empty one of its own.
    block(const char* name, const char* orientation, int32_t x, int32_t y, uint32_t itemId, pageStore* pg);
    // A new block of the placing command: outline (0, 0)-(40, 100), REFDES and PKGREF "HB?".
    block();
    // A copy with its own copy of the other's symbol.
    explicit block(const block& other);
    ~block() override;
    block& operator=(const block&) = delete;

    using part::copyFrom;
    // Version copy: the part copy, then the symbol's copy; the block keeps its own symbol.
    int copyFrom(pageStore* pg, const block* other);

    // ---- schitem slots ----
    char* getLabel(char* buffer, int size) override;
    void setId(uint32_t newId, nameCounters* counters) override;
    schitem* clone() const override;
    int hasGraphic() const override { return 1; }
    gprim* cloneGraphic() const override;
    int resizeBlock(const zpoint& point, const gprim* outlineGraphic) override;
    int setBlockBox(const gprim* rectangle, pageStore* pg) override;
    schitem* hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p* hits) override;
    schitem* nearestPinPoint(zpoint* out, const pindef* pin) override;
    int writeLine(zfile* file) override;
    int distanceTo(const zpoint& p) const override { return distanceToEdge(p); }
    int isBlock() const override { return 1; }
    int editViews(int flag) override;
    int descend(std::string& pathOut, schematic* sch, std::vector<attribute*>* targetsOut,
                std::string& viewOut) override;
    int hasDefaultView() const override { return 1; }
    int hitTestPins(const zpoint& p, int tolerance, schitem** itemOut, pindef** pinOut, int insideFlag,
                    int* distance, hitRecord* hit) override;
    int editPin(pindef* pin, int* flagOut) override;
    int addBlockPinAt(int x, int y) override;
    int removeBlockPin(pindef* pin, pageStore* pg) override;
    int buildSymbol(std::unique_ptr<symdef>& out) override;
    int bindSymbol(schematic*, pageStore*, int) override { return 0; }
    schitem* makeUndoCopy(pageStore* pg) override;
    int makeRubberBand(rbBaseObj* moveContext, int unused) override;
    // ---- part slots ----
    int getSymbolSection() override { return outline() ? 1 : 0; }
    char* readLineWithSymbol(liblist* packageLibraries, zfile* file, char* line, int size,
                             int* status) override;
    int openChild(const char* view, const char* family, void* argument) override;
    // ---- joins through junctions (block_junctions.cpp) ----
    int connectPinsTo(schitem* other, pageStore* pg) override;
    int meetWire(copper* c, pageStore* pg, list2p* deleted) override;
    int meetBus(copper* c, pageStore* pg, list2p* deleted) override;
    epart* findPinPartner(schitem** ref, pageStore* pg) override;
    int resolvePartner(schitem** ref, pageStore* pg) override;
    // Two pins tied by one segment that lies along the outline: warning 2942; 2912 when any.
    int reconcilePinConnections(messageLog* log, pageStore* pg) override;

    // ---- the block's own ----
    // The outline rectangle of the symbol (its first graphic), or null.
    zrect* outline() const;
    symdef* ownSymbol() const { return ownSymbol_.get(); }
    // A pin at a point of the outline in the symbol frame, and its instance; 0.
    int addPinAtEdge(int32_t x, int32_t y, const char* pinName, char kind);
    // Pins for a block that has none, inputs on the left, outputs and bidirectional pins on the
    // right, and the outline sized to them; 0.
    int layoutPins(std::vector<pinEntry> entries);
    // The block takes the rectangle as its outline, the pins kept on its edges; 0.
    int resizeTo(const zbox& rect, pageStore* pg);
    // The position, width and height of an outline rectangle for the block's rotation and mirror.
    void outlineToSymbolFrame(const zbox& rect, zpoint& pos, int32_t& w, int32_t& h) const;
    // The rubber-band objects of a drag: the block, and each pin (flagged when it lies on a line
    // through the stretched point).
    void makeRubberBands(rbBaseObj& set, const zpoint* point);
    // A page point in the symbol's frame.
    zpoint toSymbolFrame(const zpoint& p) const;
    void refreshHierarchyView();
    // Junctions between the block's pins and the other part's pins at the same points, where
    // none joins them yet; 1 when any was made.
    int joinPinsAt(epart* other, pageStore* pg);

private:
    void renameSymbol();
    void placePins();
    // The connection a junction holds for pin i: member 0 for a pin that names several signals.
    int32_t junctionMemberOf(int i) const;
    // Moves the junctions of the pins after `removed` one pin down (the pin is still there).
    void renumberJunctionsAfter(int removed, pageStore* pg);
    void dropJunctionsOfPin(int removed, pageStore* pg);

    std::unique_ptr<symdef> ownSymbol_;
};

} // namespace capture
