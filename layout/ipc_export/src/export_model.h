#pragma once
// What one export run reads from the active design, in file units (inches from the datum) and
// file names (already passed through the schema name mapping): the ordered layers and drill
// spans, the pad shapes of the standard dictionary, packages, components, nets and the
// features of every layer. Built once per run by ScanDesign; the data flows only push it.
#include "ipc2581/error_handling.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pcb::ipcexport {

// The export's classification of a design layer.
enum LayerClass : int {
    NotExported = 0,
    TopCopper = 1,
    BottomCopper = 2,
    TopSilk = 3,
    TopPaste = 4,
    TopMask = 5,
    Plane = 6,
    InnerRouting = 8,
    BottomMask = 9,
    BottomPaste = 10,
    BottomSilk = 11,
    DrillLayer = 12,
    TopAssembly = 13,
    BottomAssembly = 14,
    FabDrawing = 15,
    DrillDrawing = 16,
    OtherDocument = 17,
};

inline bool isCopperClass(int c) {
    return c == TopCopper || c == BottomCopper || c == Plane || c == InnerRouting;
}

struct XY {
    double x = 0, y = 0;
};

struct ExportLayer {
    int32_t id = 0;
    std::string name; // file name
    int cls = 0;
    bool negative = false;
};

struct DrillSpan {
    int32_t from = 0, to = 0; // design layer ids
    std::string name;
};

// A primitive of the standard dictionary.
struct PadShape {
    int kind = 0;      // 1 round, 2 square, 3/5 oval, 4 rectangle, 6 thermal, 7 donut
    double w = 0, h = 0;
    double inner = 0;  // donut and thermal inner diameter
    double spoke = 0;  // thermal spoke width
    double angle = 0;  // thermal spoke start angle
};

struct PadItem {
    std::string shape;    // dictionary id
    XY at;                // pad centre
    double rotation = 0;  // degrees; 0 when the primitive already has the pad's orientation
    std::string component, pin; // file names, empty for vias
};

struct HoleItem {
    std::string name;
    double diameter = 0;
    int plating = 1; // 1 PLATED, 2 NONPLATED, 3 VIA
    XY at;
};

// A step of a line or outline: a straight step to `at`, or an arc to `at` about `centre`.
struct DrawStep {
    XY at;
    bool arc = false;
    XY centre;
    bool clockwise = false;
};

// A routed run of one width on one layer (arcs included), or a stroke of a pour's fill.
struct TraceItem {
    std::vector<DrawStep> steps;
    double width = 0;
};

// A drawn obstacle of the board or of a component (free trace, detail) in board coordinates: a
// line, an outline when its last corner is its first, or a dot (one corner, or two on one
// place) of the line's width about its first step.
struct ObstacleItem {
    std::vector<DrawStep> steps;
    double width = 0;
    bool closed = false;
    bool dot = false;
};

// A design text as its font strokes, each a line (x1, y1, x2, y2) of the text's stroke width.
struct TextItem {
    std::vector<std::pair<XY, XY>> strokes;
    double width = 0;
};

// The header of one Set of a layer's features.
struct SetHeader {
    std::string layer;
    std::string net;
    int padUsage = 0;    // 1 termination, 2 via
    bool pour = false;   // the fill of a copper pour or area
    bool drills = false; // the holes of a drill span
};

// What a set holds, handed over one feature at a time, in the order they are written.
class FeatureSink {
public:
    virtual ~FeatureSink() = default;
    virtual void pad(const PadItem& item) = 0;
    virtual void trace(const TraceItem& item) = 0;
    virtual void obstacle(const ObstacleItem& item) = 0;
    virtual void text(const TextItem& item) = 0;
    virtual void hole(const HoleItem& item) = 0;
};

// A set with its features gathered (for callers that want them all at once).
struct FeatureSet : SetHeader {
    std::vector<PadItem> pads;
    std::vector<TraceItem> traces;
    std::vector<ObstacleItem> obstacles;
    std::vector<HoleItem> holes;
    std::vector<TextItem> texts;
};

struct PinItem {
    std::string number;
    std::string shape; // dictionary id of the pin's outer pad
    XY at;
    int type = 0;      // 1 THRU, 3 SURFACE
    int mountType = 0; // 3 THROUGH_HOLE_PIN, 1 SURFACE_MOUNT_PIN
};

// A drawn line of a footprint: its corners about the package origin, arcs as steps around a
// centre, stroked with the width.
struct DrawingItem {
    std::vector<DrawStep> steps;
    double width = 0;
};

struct PackageItem {
    std::string name;
    std::vector<DrawStep> outline; // closed outline about the package origin, in its top-side view
    std::vector<PinItem> pins;
    std::vector<DrawingItem> silk, assembly; // the footprint's lines on silkscreen / assembly layers
    std::vector<TextItem> silkTexts, assemblyTexts; // and its texts
};

struct ComponentItem {
    std::string refDes, package, layer, part;
    // Text attributes (name, value): the user attributes named by the design's query
    // attributes, then "VALUE" from the value field when no user attribute is named so.
    std::vector<std::pair<std::string, std::string>> attributes;
    int mountType = 0;
    XY at;
    double rotation = 0; // degrees in [0, 360)
    bool mirror = false;
};

struct NetPoint {
    XY at;
    std::string layer, shape;
    bool middle = false; // a via (MIDDLE); pins are ends
    int exposure = 4;    // 1 EXPOSED, 2 COVERED_PRIMARY, 3 COVERED_SECONDARY, 4 COVERED
    bool via = false;
};

struct NetItem {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pins; // (component, pin)
    std::vector<NetPoint> points;                          // the physical net's points
    double lengthMin = 0, lengthMax = 0;                   // routed length limits, inches; both 0: none
};

// A problem found while reading the design, reported through the run's handler.
struct ScanReport {
    std::string category;
    IPC2581ErrorHandling::IErrorHandler::ErrorSeverityType severity;
    std::string text;
};

// What the designer is told when the design has no board to export: no outline, and nothing on it
// whose extents could stand in for one (a technology file, or File > New before anything is drawn).
inline constexpr const char* kNoBoardText =
    "the design has no board outline and nothing placed on it, so there is no board to export: draw the "
    "board outline (Add/Edit Board Outline) or place the parts, then export again";

struct ExportModel {
    double scale = 0; // inches per base unit
    int32_t datumX = 0, datumY = 0;

    std::vector<ExportLayer> layers; // file order
    int topPos = -1, bottomPos = -1;
    int32_t drillLayer = 0, topCopper = 0, bottomCopper = 0, topMask = 0, bottomMask = 0;
    std::map<std::pair<int, int>, DrillSpan> spans; // by (from position, to position)
    std::vector<std::string> dielectrics;           // names of the dielectric layers, top to bottom

    // The stackup, top to bottom, from the design's stackup records (or copper and placeholder
    // dielectrics when it has none); lengths in inches.
    struct StackEntry {
        std::string name;
        std::string material;
        double thickness = 0;
        double dielectric = -1;   // dielectric constant of a dielectric layer; below 0: none
        double conductivity = -1; // of a copper layer, mho/cm; below 0: none
    };
    std::vector<StackEntry> stack;
    double boardThickness = 0, thicknessTolerance = 0;
    bool hasStackup = false;

    std::map<std::string, PadShape> shapes;
    std::vector<PackageItem> packages;
    std::vector<DrawStep> profile; // closed; empty when the design has neither outline nor extents
    // What the data flows will hand the writer one by one (DesignScan), counted for the progress.
    int componentCount = 0, netCount = 0, setCount = 0;

    std::vector<ScanReport> reports;

    int position(int32_t layer) const;
    const ExportLayer* layer(int32_t id) const;
    double length(int32_t v) const { return v * scale; }
    XY point(int32_t x, int32_t y) const { return {(x - datumX) * scale, (y - datumY) * scale}; }
};

// Builds the layer tables; false when no layer is exported.
bool BuildLayerTables(ExportModel& m);
// The stackup of the design (after BuildLayerTables).
void BuildStackup(ExportModel& m);
// Inches per unit of a stackup's unit text ("mils", "in", "cm", "mm", "u").
double StackupUnitInches(const std::string& unit);
// The dictionary id of a pad shape.
std::string PadShapeName(const PadShape& s);

// The design as the data flows hand it to the writer. The preparation pass (the constructor)
// fills what the file needs before its features (the dictionary of pad shapes, drill spans,
// packages, the profile, the counts and the problems found) and small indexes of the design;
// components, nets and the features of every set are then read from the design while the writer
// takes them, one at a time, so that what the export holds does not grow with the file.
class DesignScan {
public:
    explicit DesignScan(ExportModel& m);
    ~DesignScan();
    DesignScan(const DesignScan&) = delete;
    DesignScan& operator=(const DesignScan&) = delete;

    void ForEachComponent(const std::function<void(const ComponentItem&)>& visit);
    // Nets with pins, in the design's order; their physical points only when asked.
    void ForEachNet(bool withPoints, const std::function<void(const NetItem&)>& visit);
    // Every set of the layer features in file order: its header, and a function that hands its
    // features to a sink (a pour's set may turn out to hold none).
    using SetVisitor = std::function<void(const SetHeader&, const std::function<void(FeatureSink&)>&)>;
    void ForEachSet(const SetVisitor& visit);
    // Where problems found while the features are read go (a pour that cannot be filled).
    void SetLateReports(std::function<void(const ScanReport&)> report);

    struct Impl; // scan_impl.h

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pcb::ipcexport
