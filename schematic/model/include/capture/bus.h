#pragma once
// A bus: a copper that carries a group of signals named by its label in the bus-name notation
// (D[0-7], A,B,C). Its segments are bus segments, which may carry a bus name of their own while
// they have no LABEL (the name is not written; it is rebuilt from labels).
//
// File lines: "b <id>", the bus's attribute lines, then one "s" line per segment (the labeled
// segment first). A junction side on a bus is "+ b <id>", followed by one " <member>" line per
// entry when the bus has a name and every entry names a member.

#include "capture/copper_kind.h"
#include "capture/copper_twin.h"
#include "capture/display_layer.h"
#include "capture/segment.h"

#include <string>

namespace capture {

class busseg;

// A bus does not remember the page it was added to.
class bus : public copperOf<bus, busPageList, false> {
public:
    using segmentType = busseg;
    bus() = default;
    ~bus() override = default;

    // ---- schitem slots ----
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int writeLine(zfile* file) override;
    int writeExtraLines(zfile* file, const jconnArray* entries) override;
    schitem* makeDeletedTwin(pageStore* pg) override;

    // ---- copper branch ----
    copper* absorbBus(pageStore* pg, copper* other, list2p* deleted) override;
    copper* meetWire(copper* other, pageStore* pg, list2p* deleted) override;
    copper* meetBus(copper* other, pageStore* pg, list2p* deleted) override;
    copper* joinAtEnds(copper* other, const std::vector<segment*>& otherSegments, pageStore* pg,
                       list2p* deleted) override;
    int connectTo(schitem* item, pageStore* pg, list2p* deleted) override;
    int memberIndexBase(int) const override { return 0; }
    int applyNetName(const char* name, pageStore* pg) override;
    void mapBusMembers(pageStore* pg, junction* j, schitem* item, const char* pinName, const char* label,
                       int32_t pin) override;
    segment* splitSegmentAt(pageStore* pg, segment* s, const zpoint& p, list2p* changed) override;
    copper* relabelSegment(pageStore* pg, segment* s, const char* textValue, schematic* sch) override;
    copper* rebuildInPage(pageStore* pg, list2p* deleted) override;

    // Drops every junction and meets the page's items again.
    void rejoinPageItems(pageStore* pg, list2p* deleted);
};

class busseg : public segment {
public:
    explicit busseg(const zpoint* at = nullptr) : segment(at) {}
    ~busseg() override = default;

    schitem* clone() const override;
    int drawDragImage(int dx, int dy) override { return drawDragLine(LAYER_BUS, dx, dy); }
    int drawDragImageFor(int flag) override { return drawDragFor(LAYER_BUS, flag); }
    int drawItem(const zbox* clip) override { return drawLine(LAYER_BUS, clip); }
    int eraseItem(const zbox* clip) override { return eraseLine(LAYER_BUS, clip); }
    schitem* makeDeletedTwin(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;
    int validate(void* context) const override;
    int joinInPage(pageStore* pg, list2p* deleted) override;
    segment* cloneSegment() const override;
    int drawRubberBand(int dx, int dy, int flag) override {
        return drawRubberBandLine(LAYER_BUS, dx, dy, flag);
    }
    int hasLabel() const override;
    segment* cloneForPage(pageStore* pg) override;
    void setBusName(const char* name) override { busName = name ? name : ""; }
    const char* getBusName() const override { return busName.empty() ? nullptr : busName.c_str(); }

    // This segment takes the item copy of another and, when that one has a bus, its bus name.
    int copyFromSegment(pageStore* pg, busseg* other);

    std::string busName;
};

// The twin that records a bus's deletion.
class delBus : public copperTwin<bus, delBus, busPageList> {};

} // namespace capture
