#pragma once
// A port: a placed symbol with one pin that names a net instead of standing for a device. Its
// net name is its LABEL (which may be a bus name). The kind is its symbol's type letter:
//   'h' interface port: carries a signal across a hierarchy level;
//   'g' global port: its LABEL names a design-wide net;
//   'o' off-page port: its net name comes from what it is connected to, else from its LABEL.
//
// File lines: the electrical part's record under the keyword "port ". A junction side on a port
// is "+ s <id>", or "+ S <id>" and one member line per entry for a bus port.

#include "capture/epart.h"
#include "capture/item_twin.h"

#include <cstdint>

namespace capture {

class port : public epart {
public:
    port(const char* name, symdef* sym);
    // The page reader's constructor: placed at (x, y) with the orientation letter, read into pg.
    port(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
         pageStore* pg);
    ~port() override = default;

    // ---- schitem slots ----
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    schitem* clone() const override;
    int checkAttributeValue(attribute* a, pageStore* pg, int* out) override;
    int assignAttributes(attrList* list, attribute* a, pageStore* pg, schematic* sch) override;
    int isNamedConnector() const override { return 1; }
    int setNetLabel(const char* label, pageStore* pg, list2p* deleted, int flag, int code) override;
    int editProperties(schematic* sch, pageStore* pg, int flag, int segmentFlag) override;
    int matchAttributes(attrList* patterns, list2p* result) override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int reinsertInPage(pageStore* pg, list2p* deleted) override;
    int writeExtraLines(zfile* file, const jconnArray* entries) override;
    int writeLine(zfile* file) override;
    const char* getPinName(int index, int* flagOut) const override;
    int getSignalType(char* buffer, int size, int* width, char* kind, int kindSize) override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int registerWithPage(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;

    // ---- kinds, names and labels ----
    int isInterfacePort() const;
    int isGlobalPort() const;
    // The codes of the label checks, in the order they are tested (0 when the label is fine).
    int checkLabel(const char* label, pageStore* pg) const;
    // Sets the LABEL (with a text) or runs the attribute dialog (without); the label attribute,
    // or null after Cancel. The check codes go to the outs and are shown; the label is assigned
    // even when a check failed.
    attribute* labelPort(schematic* sch, pageStore* pg, const char* textValue, int* accepted, int* code);
    // The port's name as a stimulus name: no brackets, symbols spelled out, ':' and ".." as '-',
    // ',' as '_'.
    char* stimulusName(char* buffer, int size, int* width);
    int setStimulus(const char* name, schematic* sch, pageStore* pg);

    pageStore* ownerPage = nullptr; // the page the port was last added to or read into
};

// The twin that records a port's deletion.
class delPort : public itemTwin<port, delPort> {
public:
    delPort() : itemTwin(nullptr, nullptr) {}
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    int registerWithPage(pageStore* pg) override;
};

} // namespace capture
