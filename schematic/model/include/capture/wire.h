#pragma once
// A wire: a copper that carries one signal, made of wire segments.
//
// File lines: "w <id>", the wire's attribute lines, then one "s" line per segment (the segment
// that shows the net label first). A junction side on a wire is the line "+ w <id>".

#include "capture/copper_kind.h"
#include "capture/copper_twin.h"
#include "capture/display_layer.h"
#include "capture/segment.h"

namespace capture {

struct junctionPin;

class wireseg;

class wire : public copperOf<wire, wirePageList, true> {
public:
    using segmentType = wireseg;
    wire() = default;
    ~wire() override = default;

    // ---- schitem slots ----
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    int writeExtraLines(zfile* file, const jconnArray* entries) override;
    char* netlistName(char* buffer, int size, int* error) override;
    int nearestDevicePin(const zpoint& p, pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;

    // ---- copper branch ----
    copper* absorbWire(pageStore* pg, copper* other, list2p* deleted) override;
    copper* meetWire(copper* other, pageStore* pg, list2p* deleted) override;
    copper* meetBus(copper* other, pageStore* pg, list2p* deleted) override;
    copper* joinAtEnds(copper*, const std::vector<segment*>&, pageStore*, list2p*) override {
        return nullptr;
    }
    int connectTo(schitem* item, pageStore* pg, list2p* deleted) override;
    int memberIndexBase(int i) const override { return i - 1; }
    int applyNetName(const char* name, pageStore* pg) override;
    void mapBusMembers(pageStore* pg, junction* j, schitem* item, const char* pinName, const char* label,
                       int32_t pin) override;

    // The device pin joined to the wire nearest to the point (parts of symbol types other than
    // e, c, d, i, n, o and v); 1 when there is one.
    int nearestDevicePinTo(const zpoint& p, junctionPin& out) const;
};

class wireseg : public segment {
public:
    explicit wireseg(const zpoint* at = nullptr) : segment(at) {}
    ~wireseg() override = default;

    schitem* clone() const override;
    int drawDragImage(int dx, int dy) override { return drawDragLine(LAYER_WIRE, dx, dy); }
    int drawDragImageFor(int flag) override { return drawDragFor(LAYER_WIRE, flag); }
    int drawItem(const zbox* clip) override { return drawLine(LAYER_WIRE, clip); }
    int eraseItem(const zbox* clip) override { return eraseLine(LAYER_WIRE, clip); }
    char* netlistName(char* buffer, int size, int* error) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int validate(void* context) const override;
    int joinInPage(pageStore* pg, list2p* deleted) override;
    segment* cloneSegment() const override;
    int drawRubberBand(int dx, int dy, int flag) override {
        return drawRubberBandLine(LAYER_WIRE, dx, dy, flag);
    }
    segment* cloneForPage(pageStore* pg) override;
};

// The twin that records a wire's deletion.
class delWire : public copperTwin<wire, delWire, wirePageList> {};

} // namespace capture
