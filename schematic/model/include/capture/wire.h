#pragma once
// A wire: a copper that carries one signal, made of wire segments.
//
// File lines: "w <id>", the wire's attribute lines, then one "s" line per segment (the segment
// that shows the net label first). A junction side on a wire is the line "+ w <id>".

#include "capture/copper.h"
#include "capture/display_layer.h"
#include "capture/item_twin.h"
#include "capture/segment.h"

namespace capture {

struct junctionPin;

class wire : public copper {
public:
    wire() = default;
    ~wire() override = default;

    // ---- schitem slots ----
    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
    int registerWithPage(page* pg) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    int writeExtraLines(zfile* file, const jconnArray* entries) override;
    char* netlistName(char* buffer, int size, int* error) override;
    int nearestDevicePin(const zpoint& p, page* pg) override;
    schitem* makeUndoCopy(page* pg) override;
    schitem* makeDeletedTwin(page* pg) override;
    int revertVersion(page* pg) override;
    int validate(void* context) const override;

    // ---- copper branch ----
    segment* newSegment(const zpoint& at) override;
    copper* newCopper() override;
    copper* absorbWire(page* pg, copper* other, list2p* deleted) override;
    copper* meetWire(copper* other, page* pg, list2p* deleted) override;
    copper* meetBus(copper* other, page* pg, list2p* deleted) override;
    copper* joinAtEnds(copper*, const std::vector<segment*>&, page*, list2p*) override { return nullptr; }
    int connectTo(schitem* item, page* pg, list2p* deleted) override;
    int memberIndexBase(int i) const override { return i - 1; }
    int applyNetName(const char* name, page* pg) override;
    void mapBusMembers(page* pg, junction* j, schitem* item, const char* pinName, const char* label,
                       int32_t pin) override;

    // The device pin joined to the wire nearest to the point (parts of symbol types other than
    // e, c, d, i, n, o and v); 1 when there is one.
    int nearestDevicePinTo(const zpoint& p, junctionPin& out) const;
    // A new segment from the record's first point to its second, for a drag's rubber band.
    segment* moveWithRecord(const segment::moveRecord& record, page* pg, list2p* list);
};

class wireseg : public segment {
public:
    explicit wireseg(const zpoint* at = nullptr) : segment(at) {}
    ~wireseg() override = default;

    int addToPage(page* pg, list2p* deleted) override;
    schitem* clone() const override;
    int drawDragImage(int dx, int dy) override { return drawDragLine(LAYER_WIRE, dx, dy); }
    int drawDragImageFor(int flag) override { return drawDragFor(LAYER_WIRE, flag); }
    int drawItem(const zbox* clip) override { return drawLine(LAYER_WIRE, clip); }
    int eraseItem(const zbox* clip) override { return eraseLine(LAYER_WIRE, clip); }
    char* netlistName(char* buffer, int size, int* error) override;
    schitem* makeDeletedTwin(page* pg) override;
    schitem* currentVersion(page* pg) override;
    int registerWithPage(page* pg) override;
    int validate(void* context) const override;
    int joinInPage(page* pg, list2p* deleted) override;
    segment* cloneSegment() const override;
    int drawRubberBand(int dx, int dy, int flag) override {
        return drawRubberBandLine(LAYER_WIRE, dx, dy, flag);
    }
    segment* cloneForPage(page* pg) override;
};

// The twin that records a wire's deletion.
class delWire : public itemTwin<wire, delWire> {
public:
    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
    int registerWithPage(page* pg) override;
    int setAncestor(schitem* item) override;
    segment* newSegment(const zpoint&) override { return nullptr; }
    copper* newCopper() override { return nullptr; }
    copper* absorbWire(page*, copper*, list2p*) override { return nullptr; }
    copper* absorbBus(page*, copper*, list2p*) override { return nullptr; }
    copper* meetWire(copper*, page*, list2p*) override { return nullptr; }
    copper* meetBus(copper*, page*, list2p*) override { return nullptr; }
    int memberIndexBase(int) const override { return 0; }
    void mapBusMembers(page*, junction*, schitem*, const char*, const char*, int32_t) override {}
};

} // namespace capture
