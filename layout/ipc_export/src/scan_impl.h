#pragma once
// What DesignScan keeps between its preparation pass and the data flows' reading: caches of pad
// shapes and drill spans, the package registry, and compact indexes of the design by net (each
// net's pins, vias, connections, drawn obstacles), so that a set's features can be read again
// when the writer asks for it. Everything here grows with the design by a few bytes per pin or
// via at most.
#include "export_model.h"
#include "scan_geometry.h"

#include "boarddb/db_rec.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pcb::ipcexport {

using Severity = IPC2581ErrorHandling::IErrorHandler::ErrorSeverityType;

// Set kinds within one layer and net, in file order.
enum SetKind : int { PinPads = 0, ViaPads = 1, Geometry = 2, PourFill = 3 };

struct DesignScan::Impl {
    explicit Impl(ExportModel& model) : m(model) {}

    ExportModel& m;
    DbRec h{};
    std::function<void(const ScanReport&)> lateReport;

    void report(Severity s, const std::string& category, const std::string& text);
    std::function<XY(double, double)> onBoard() const;
    std::function<XY(double, double)> asOffset() const;

    // ---- pads, drills and spans (scan_pads.cpp)
    struct PadAnswer {
        bool ok = false;
        std::string name;
        double ox = 0, oy = 0, rotation = 0;
    };
    std::map<std::tuple<int32_t, int32_t, int32_t, bool, bool>, PadAnswer> padShapes;
    // The shape of a padstack's pad on a layer turned by `minutes` (entered in the dictionary),
    // its centre offset from the reference point (in base units) and the rotation left for the
    // pad's transform; not ok when the layer has no pad or one of an unknown shape. `thermal`: the
    // pad joins its plane through a thermal relief (a flooded pad becomes a small round pad).
    const PadAnswer& padShape(int32_t padstack, int32_t layer, int32_t minutes, bool via, bool thermal = false);

    // ---- thermal reliefs on the plane layers (scan_thermals.cpp), from the pour engine's tables
    std::set<std::tuple<int32_t, int32_t, int32_t>> thermalPins;          // (layer, component, pin)
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> thermalVias; // (layer, padstack, x, y)
    void prepareThermals();
    bool isPlaneLayer(int32_t layer) const;
    bool thermalPin(int32_t layer, int32_t comp, int32_t pin) const {
        return thermalPins.count({layer, comp, pin}) != 0;
    }
    bool thermalVia(int32_t layer, int32_t padstack, int32_t x, int32_t y) const {
        return thermalVias.count({layer, padstack, x, y}) != 0;
    }
    bool hasPad(int32_t padstack, int32_t layer);
    std::map<int32_t, int> spanOf; // padstack -> span key (from * 1000 + to positions), -1 none
    int span(int32_t padstack);
    int exposure(int32_t padstack);

    // ---- nets: names, their file order, and each pin's net
    std::vector<std::string> netNames; // by net id; 0 (no net) is ""
    std::vector<int32_t> rankOfNet;    // by net id: the place of its name in file order
    std::vector<std::string> rankNames;
    std::vector<std::vector<int16_t>> pinNet; // by component, pin - 1: the net a connection gives it
    int32_t netOfPin(int32_t comp, int32_t pin) const;
    int32_t rankOf(int32_t net) const;

    // ---- indexes by net rank, in the design's order
    struct PinRef {
        int16_t comp, pin;
    };
    struct ViaRef {
        int32_t conn;
        int16_t corner;
    };
    std::vector<std::vector<PinRef>> pinsOfRank;
    std::vector<std::vector<ViaRef>> viasOfRank;       // the first via at each place
    std::vector<std::vector<int32_t>> connsOfRank;     // connections with a trace on an exported layer
    std::vector<std::vector<int32_t>> obstaclesOfRank; // drawn obstacles on an exported layer
    std::vector<std::vector<int32_t>> textsOfPos;      // texts with strokes, by layer position
    // Which sets hold something: a bit per (layer position, rank, kind), in file order.
    std::vector<bool> present;
    void mark(int pos, int32_t rank, int kind) {
        present[(size_t(pos) * rankNames.size() + size_t(rank)) * 4 + size_t(kind)] = true;
    }
    std::vector<uint32_t> sets; // (position << 24 | rank << 2 | kind) of every set, in file order

    // ---- holes: the candidates (first vias at their places, then every pad of every component)
    // in the design's order; those that are the first at their place in their span are holes.
    std::vector<bool> viaFirst; // by via corner, in connection order
    std::vector<bool> holeNew;  // by hole candidate
    using HoleVisit = std::function<void(int32_t padstack, int32_t x, int32_t y, int plating)>;
    void forEachHoleCandidate(const HoleVisit& visit);
    std::map<int, std::string> spanNames;

    // ---- packages (scan_packages.cpp)
    std::set<std::string> usedPackages;
    std::map<std::pair<int32_t, bool>, std::string> packageOfFootprint; // (footprint, mirrored)
    int32_t unchangedSource(int32_t fp);
    std::string package(int32_t own, const uint8_t* comp);
    std::string uniquePackageName(const std::string& base);
    DrawingItem drawing(const uint8_t* o, int32_t n);
    double obstacleWidth(const uint8_t* o) const;
    TextItem strokes(uint8_t* t, bool board);
    // Which of a package's drawings a footprint item on `layer` belongs to: the silkscreen's,
    // the assembly drawing's, or none.
    template <class T>
    std::vector<T>* drawingList(int32_t layer, std::vector<T>& silk, std::vector<T>& assembly) const {
        const ExportLayer* l = m.layer(layer);
        const int cls = l ? l->cls : NotExported;
        if (cls == TopSilk || cls == BottomSilk)
            return &silk;
        if (cls == TopAssembly || cls == BottomAssembly)
            return &assembly;
        return nullptr;
    }
    std::vector<std::pair<std::string, std::string>> userAttributes(int32_t comp);

    // ---- what cannot be exported because its layer is not (by design layer)
    struct LeftOut {
        int tracks = 0, drawings = 0;
    };
    std::map<int32_t, LeftOut> leftOut;
    void reportLeftOut();

    // ---- the layer selection table from the design's films (scan_films.cpp)
    enum Route : int { RoutePins = 0, RouteVias = 1, RouteTraces = 2, RouteObstacles = 3, RouteTexts = 3 + 23 };
    static int obstacleRoute(int kind);
    static int textRoute(int kind);
    std::vector<std::vector<std::vector<int>>> outputsOf;     // design layer, route: output positions
    std::vector<std::vector<std::vector<int32_t>>> sourcesOf; // output position, route: design layers
    std::vector<bool> filmed;                                 // by position: shows what a film chose
    void prepareFilms();
    const std::vector<int>& outputs(int route, int32_t layer) const;
    const std::vector<int32_t>& sources(int route, int pos) const;
    bool routes(int route, int32_t layer, int pos) const;
    // Tracks go to copper layers, and to any other layer but the drill layer that a film gives them.
    bool traceOutput(int pos) const {
        const int cls = m.layers[size_t(pos)].cls;
        return cls != DrillLayer && (filmed[size_t(pos)] || isCopperClass(cls));
    }
    // Pads go to every exported layer but the drill layer and the drill drawing.
    bool padOutput(int pos) const {
        const int cls = m.layers[size_t(pos)].cls;
        return cls != DrillLayer && cls != DrillDrawing;
    }

    // ---- the preparation pass (scan_prepare.cpp)
    void prepare();
    void prepareNets();
    void prepareConnections();
    void prepareComponents();
    void prepareLogicalNets();
    void prepareObstacles();
    void preparePours();
    void prepareTexts();
    void prepareHoles();
    void markPads(int32_t padstack, int32_t minutes, bool via, int route, int32_t rank, int kind,
                  const std::function<bool(int32_t)>& thermal);
    // The drawn obstacle's net (a component's obstacle may name its pin p as the net -p).
    int32_t obstacleNet(const uint8_t* o) const;
    // A placed free trace or detail as the file writes it (into `item` when given); false when it
    // gives nothing (no corners, or a line of one step).
    bool drawnObstacleItem(const uint8_t* o, ObstacleItem* item = nullptr);
    // Every net's pins (component, pin), in the design's order; a net may have none.
    using NetPins = std::vector<std::pair<std::string, std::string>>;
    void forEachNetPins(const std::function<void(int32_t net, const NetPins& pins)>& visit);
    // Whether a text is written as a layer feature (of the board or a component), placed and
    // expanded into `t`; its output layers are those of its layer and kind but the drill layer.
    bool boardText(int32_t id, uint8_t* t);
    bool textOutput(int pos) const { return m.layers[size_t(pos)].id != m.drillLayer; }

    // ---- reading while the writer takes it (scan_stream.cpp)
    void pinPad(int32_t compId, const uint8_t* comp, int32_t pin, int pos, bool freeVia, FeatureSink& sink);
    void setFeatures(int pos, int32_t rank, int kind, FeatureSink& sink);
    void traces(int32_t conn, int pos, FeatureSink& sink);
    void drawnObstacle(int32_t id, int pos, int32_t rank, FeatureSink& sink);
    // The net rank a drawn obstacle's feature takes on an output layer (none on a drill drawing).
    int32_t obstacleRank(const uint8_t* o, int pos) const {
        return rankOf(m.layers[size_t(pos)].cls == DrillDrawing ? 0 : obstacleNet(o));
    }
    void pourFill(int pos, int32_t rank, FeatureSink& sink);
    void spanHoles(int key, FeatureSink& sink);
    void physicalPoints(int32_t net, NetItem& item);
};

} // namespace pcb::ipcexport
