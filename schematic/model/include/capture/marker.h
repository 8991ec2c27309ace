#pragma once
// Probe markers: small placed symbols that ask the simulation tools to show a voltage or a
// current: of a node, into a device pin, between two nodes (a pair of markers with one LABEL
// and the NODE signs + and -), of a whole device, or a bias-point view (view points, the
// setviewpt class). A marker turns what it touches into the simulator's name for the quantity
// (the probe name) and keeps it, with its colour, in its PROBEVAR attribute.
//
// Markers have no file line of their own: they are written as parts ("part" and the item line)
// whose attribute lines carry MARKERTYPE, PROBEVAR, COLOR, LABEL, NODE, FUNCTION and TOOL; the
// page reader makes a marker of a symbol of type 'e' and a view point of type 'j' or 'v'.

#include "capture/display_info.h"
#include "capture/epart.h"
#include "capture/item_twin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

class hierPath;

namespace probeerr {
inline constexpr int viewpointIgnored = 2736;
inline constexpr int notConnected = 2845;
inline constexpr int currentIgnored = 2846;
inline constexpr int notLabelled = 2847;
inline constexpr int pairMissing = 2848;
} // namespace probeerr

// The MARKERTYPE numbers.
enum markerType : int { mtNode = 0, mtCurrent = 1, mtVoltageDiff = 2, mtViewPoint = 3, mtDevice = 4 };
// The MARKERTYPE name of a number, or null.
const char* markerTypeName(int type);

// What a marker's connections lead to: the item at the far side of one of its junctions and the
// pin (or bus member) joined there. The walks default to the junction code's
// (`junctionFarSides`, `wireNearestDevicePin`); tests may install others.
struct probeLink {
    schitem* item = nullptr;
    int32_t pin = -1;
    zpoint at{}; // where the junction stands
};
struct probeLinkWalks {
    // The far sides of the item's live junctions, in junction order.
    std::vector<probeLink> (*farSides)(schitem& item) = nullptr;
    // From a wire reached at a junction, the device pin on it nearest to that junction.
    probeLink (*nearestDevicePin)(const probeLink& reached) = nullptr;
};
probeLinkWalks& installedProbeLinkWalks();
// The junction code's walks (junction_probe_walks.cpp): the far side of each live junction of
// the item, and the nearest device pin of a wire (an empty link for anything else).
std::vector<probeLink> junctionFarSides(schitem& item);
probeLink wireNearestDevicePin(const probeLink& reached);

// The item base's form of the probe name, for any item with junctions (parts, ports, view
// points, wires): the item's own name (a port's, a labelled wire's) wins, a view point on an
// unnamed wire is no error, and current names take two-terminal parts by more template letters.
// -1 for an item without a junction list.
int buildCurrentProbeName(schitem& item, int kind, const hierPath* path, std::string& out, int mode);

// '<' "lt", '=' "eq", '>' "gt", a doubled backslash "bar", a single backslash dropped.
std::string spellOutNameSymbols(const std::string& name);

class marker : public epart {
public:
    static constexpr colorref kNoColor = 0xffffff;

    marker(const char* name, int type, symdef* sym);
    // The page reader's marker (and the bare marker of the twins): nothing is added.
    marker(const char* symbolName, symdef* sym, const char* orientation, int32_t x, int32_t y,
           uint32_t itemId);
    marker(const char* name, symdef* sym);
    marker(const char* name, symdef* sym, const char* colorText, colorref colorValue);

    using epart::copyFrom;
    // The two state words and the colour, then the epart copy; 1 when an argument is missing.
    int copyFrom(pageStore* pg, const marker* other);

    // ---- schitem slots ----
    int addToPage(pageStore* pg, list2p* deleted) override;
    int reinsertInPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    int registerWithPage(pageStore* pg) override;
    schitem* clone() const override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;
    int makeRubberBand(rbBaseObj* moveContext, int unused) override;
    int validate(void* context) const override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    char* readLine(zfile* file, char* line, int size, int* status) override;
    int setNetLabel(const char* label, pageStore* pg, list2p* deleted, int flag, int code) override;
    schitem* markerNetOf(pageStore* pg) override;
    int setMarkerNode(const char* node) override;
    int updateProbeVar(pageStore* pg, int flag) override;

    // ---- the marker's own ----
    int getMarkerType() const;
    void setColorAttr(colorref value, const char* colorText);
    void clearColorAttr();
    // The label the marker gets: the text, or a fresh unique one from its LABEL (or "MARKER?");
    // null when the LABEL was set on the instance. firstOut becomes 1, secondOut 0.
    attribute* setLabelText(pageStore* pg, const char* text, int* firstOut, int* secondOut);
    // The simulator's name of what the marker touches, behind the path's text: 0, or 2845,
    // 2846, 2847 (2736 for view points) when it cannot be named.
    int buildProbeName(int type, const hierPath* path, std::string& out, int flag);
    // The probe text: the name with FUNCTION and bus braces, or the V(+,-) of a pair.
    int makeProbeText(pageStore* pg, const hierPath* path, std::string& out, int flag);
    // PROBEVAR takes the probe text (";;" and the colour after it when there is a COLOR): the
    // result of the text's building.
    int updateProbeVar(pageStore* pg, const hierPath* path);
    struct probeInformation {
        uint32_t id = 0;
        int type = 0;
        const char* label = nullptr;
        std::string text;
        int result = 0;
    };
    // Nothing (no label) for a marker of a tool or a schematic without a file yet.
    probeInformation markerProbeInfo(pageStore* pg, const hierPath* path);

    int state = 1;
    int secondState = 0;
    colorref color = kNoColor;

protected:
    void addHiddenIfMissing(int kind, const char* value);
    // The page's add and remove for the item's own list, and that list.
    virtual int enterPage(pageStore& pg, list2p* deleted, int reinsert);
    virtual void leavePage(pageStore& pg);
    virtual pageItemList& pageList(pageStore& pg);
    template <class Kind> schitem* cloneAs() const;
    template <class Kind> schitem* undoCopyAs(pageStore* pg);
    void replaceValue(int kind, const char* value, int32_t newLayer, uint32_t clearFlags);
};

// The twin that records a marker's deletion.
class delMarker : public itemTwin<marker, delMarker> {
public:
    delMarker() : itemTwin(nullptr, nullptr, "h", 0, 0, 0u) {}
};

// A view point: a marker that shows a bias-point value.
class setviewpt : public marker {
public:
    using marker::marker;
    schitem* clone() const override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    // The shown value (BIASVALUE): 1 when it changed, 0 when it was the same (letter case
    // aside; a null value is always set). An inherited value gets an own copy first.
    virtual int setViewValue(const char* value);
    // The node the view point sits on (NODE), always an own copy: 1.
    int setNode(const char* node);
    // A view point gives the waveform viewer nothing: no node, no probe variable.
    int setMarkerNode(const char*) override { return 0; }
    int updateProbeVar(pageStore*, int) override { return 0; }

protected:
    int enterPage(pageStore& pg, list2p* deleted, int reinsert) override;
    void leavePage(pageStore& pg) override;
    pageItemList& pageList(pageStore& pg) override;
};

class delSetViewPt : public itemTwin<setviewpt, delSetViewPt> {
public:
    delSetViewPt() : itemTwin(nullptr, nullptr, "h", 0, 0, 0u) {}
    int setViewValue(const char*) override { return 0; }
};

// The live marker of the page whose LABEL and NODE equal the texts (ignoring case), or null.
marker* findMarkerPair(pageStore& pg, const char* label, const char* node);

} // namespace capture
