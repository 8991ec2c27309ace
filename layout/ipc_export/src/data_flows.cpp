// The data flows: each answers the writer from the run's export model.
#include "data_flows.h"

#include "ipc2581/geometry.h"
#include "ipc2581/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pcb::ipcexport {

namespace {

// The steps of a line or outline: plain steps and arcs about their centres.
void addSteps(S::VectorPointers<S::PolyStep>& out, const std::vector<DrawStep>& steps) {
    for (const DrawStep& st : steps) {
        if (st.arc)
            out.push_back(S::PolyStepArc::Create(
                S::Point(st.at.x, st.at.y), S::Point(st.centre.x, st.centre.y),
                std::hypot(st.at.x - st.centre.x, st.at.y - st.centre.y), st.clockwise));
        else
            out.push_back(S::PolyStep::Create(S::Point(st.at.x, st.at.y)));
    }
}

S::Polygon* polygonOf(const std::vector<DrawStep>& steps) {
    S::Polygon* p = S::Polygon::Create();
    addSteps(p->steps, steps);
    return p;
}

// Places closer than this on both axes are one place to the writer (the file's unit is the
// inch), which refuses a line between them.
constexpr double kPlaceTolerance = 0.000001;
// The least width a dot is written with, so that a stroke of no width still has one to draw.
constexpr double kLeastWidth = 0.00001;

// A dot of a round stroke: a circle of the stroke's width about its place.
S::LayerFeature dotFeature(const XY& at, double width) {
    S::LayerFeature feature;
    feature.locations.emplace_back(at.x, at.y);
    feature.feature = S::ShapeCircle::Create(std::max(width, kLeastWidth));
    return feature;
}

// Whether a straight stroke's ends are one place.
bool onePlace(const std::vector<DrawStep>& steps) {
    return steps.size() == 2 && !steps[1].arc && std::fabs(steps[1].at.x - steps[0].at.x) < kPlaceTolerance &&
           std::fabs(steps[1].at.y - steps[0].at.y) < kPlaceTolerance;
}

// A stroked line of the width: a Line for one straight step, else a Polyline (which the writer
// writes as an Arc when its one step is an arc).
S::ShapeSimple* strokedLine(const std::vector<DrawStep>& steps, double width) {
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    if (steps.size() == 2 && !steps[1].arc) {
        shape->geometries.push_back(S::SingleLine::Create(S::Point(steps[0].at.x, steps[0].at.y),
                                                          S::Point(steps[1].at.x, steps[1].at.y)));
    } else {
        S::Polyline* line = S::Polyline::Create();
        addSteps(line->steps, steps);
        shape->geometries.push_back(line);
    }
    shape->lineDesc = S::LineDescGroup(width, S::ROUND);
    return shape;
}

// A track or a stroke of a pour's fill: a line, or a dot where its two ends are one place (the
// fill's strokes through a corner of its outline can be as short as that).
S::LayerFeature traceFeature(const TraceItem& t) {
    if (onePlace(t.steps))
        return dotFeature(t.steps.front().at, t.width);
    S::LayerFeature feature;
    feature.feature = strokedLine(t.steps, t.width);
    return feature;
}

// A text: one line shape per stroke, together in one shape.
S::Shape* strokeShape(const TextItem& t) {
    S::ShapeComplex* shape = S::ShapeComplex::Create();
    for (const auto& [a, b] : t.strokes) {
        S::ShapeSimple* stroke = S::ShapeSimple::Create();
        stroke->geometries.push_back(S::SingleLine::Create(S::Point(a.x, a.y), S::Point(b.x, b.y)));
        stroke->lineDesc = S::LineDescGroup(t.width, S::ROUND);
        shape->shapes.push_back(stroke);
    }
    return shape;
}

S::Marking markingOf(S::Shape* shape) {
    S::Marking marking;
    marking.markingUsage = 5; // POLARITY_MARKING
    marking.feature = shape;
    return marking;
}

// A footprint line as a marking: one polyline stroked with its width.
S::Marking markingOf(const DrawingItem& d) {
    S::Polyline* line = S::Polyline::Create();
    addSteps(line->steps, d.steps);
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    shape->geometries.push_back(line);
    shape->lineDesc = S::LineDescGroup(d.width, S::ROUND);
    return markingOf(shape);
}

// A drawn obstacle: an outline when closed, a dot as a circle of the width at its place, else a
// line.
S::LayerFeature obstacleFeature(const ObstacleItem& o) {
    if (o.dot)
        return dotFeature(o.steps.front().at, o.width);
    S::LayerFeature feature;
    if (o.closed) {
        S::ShapeSimple* shape = S::ShapeSimple::Create();
        shape->geometries.push_back(polygonOf(o.steps));
        shape->lineDesc = S::LineDescGroup(o.width, S::ROUND);
        feature.feature = shape;
    } else {
        feature.feature = strokedLine(o.steps, o.width);
    }
    return feature;
}

// A non-standard attribute: any name, a text value.
S::IPC2581Attribute textAttribute(const std::string& name, const std::string& value) {
    S::IPC2581Attribute a;
    a.name = name;
    a.textValue = value;
    return a;
}

// A number with `digits` decimals.
std::string numberText(double v, int digits = 6) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

constexpr int kDielCore = 16;

} // namespace

S::Shape* PadPrimitive(const PadShape& s) {
    switch (s.kind) {
    case 1: return S::ShapeCircle::Create(s.w);
    case 2:
    case 4: return S::ShapeRectCenter::Create(s.w, s.h);
    case 3:
    case 5: return S::ShapeOval::Create(s.w, s.h);
    case 6: return S::ShapeThermal::Create(S::Shape::ROUND, s.inner, s.w, 4, s.spoke, s.angle);
    case 7:
        if (s.inner <= 0)
            return S::ShapeCircle::Create(s.w);
        return S::ShapeDonut::Create(S::Shape::ROUND, s.inner, s.w);
    default: return nullptr;
    }
}

// Layer function, side and context of each class: CONDUCTOR 23, PLANE 24, SOLDERMASK 4,
// SILKSCREEN 5, SOLDERPASTE 6, DOCUMENT 9, ASSEMBLY 33, GRAPHIC 35; sides NONE 0, TOP 1,
// BOTTOM 2, INTERNAL 4; contexts BOARD 1, DOCUMENTATION 6, MISC 8. Drill drawings are
// DOCUMENT: the schema has no DRAWING function.
LayerKind layerKind(int cls) {
    switch (cls) {
    case TopCopper: return {23, 1, 1};
    case BottomCopper: return {23, 2, 1};
    case TopSilk: return {5, 1, 1};
    case TopPaste: return {6, 1, 1};
    case TopMask: return {4, 1, 1};
    case Plane: return {24, 4, 1};
    case InnerRouting: return {23, 4, 1};
    case BottomMask: return {4, 2, 1};
    case BottomPaste: return {6, 2, 1};
    case BottomSilk: return {5, 2, 1};
    case DrillLayer: return {35, 0, 1};
    case TopAssembly: return {33, 1, 1};
    case BottomAssembly: return {33, 2, 1};
    case FabDrawing:
    case DrillDrawing: return {9, 0, 6};
    case OtherDocument: return {35, 0, 6};
    default: return {35, 0, 8};
    }
}

// ---- Layers and stackup ------------------------------------------------------------------------

bool CLayerDBExporter::WriteLayers(API::CLayerDataFlowManager* mgr) {
    const ExportModel& m = root_.Model();
    for (size_t p = 0; p < m.layers.size(); ++p) {
        const ExportLayer& l = m.layers[p];
        const LayerKind k = layerKind(l.cls);
        S::Layer layer;
        layer.name = l.name;
        layer.layerFunction = k.function;
        layer.side = k.side;
        layer.context = k.context;
        layer.polarity = l.negative;
        mgr->AddLayer(layer);
        // The dielectric layers of the stack follow the top copper layer.
        if (int(p) == m.topPos)
            for (const std::string& name : m.dielectrics) {
                S::Layer d;
                d.name = name;
                d.layerFunction = kDielCore;
                d.side = 4;
                d.context = 1;
                mgr->AddLayer(d);
            }
    }
    for (const auto& [key, span] : m.spans) {
        S::Layer layer;
        layer.name = span.name;
        layer.layerFunction = 10;
        layer.side = 0;
        layer.context = 1;
        layer.span.fromLayer = m.layer(span.from)->name;
        layer.span.toLayer = m.layer(span.to)->name;
        mgr->AddLayer(layer);
    }
    return true;
}

bool CLayerDBExporter::GetStackupHeader(API::CDataFlowManager*, S::StackUpHeader& header) {
    const ExportModel& m = root_.Model();
    if (m.hasStackup) {
        header.overallThickness = m.boardThickness;
        header.tolPlus = header.tolMinus = m.thicknessTolerance;
    }
    return true;
}

bool CLayerDBExporter::WriteStackupGroups(API::CLayerStackUpDataFlowManager* mgr, const S::StackUpHeader&) {
    const ExportModel& m = root_.Model();
    S::StackUpGroup group;
    group.name = "pcbdesign";
    for (const ExportModel::StackEntry& e : m.stack) {
        group.thickness += e.thickness;
        auto* layer = S::StackUpLayer::Create();
        layer->layerOrGroupRef = e.name;
        layer->materialType = e.material;
        layer->thickness = e.thickness;
        if (e.dielectric >= 0) {
            S::IPC2581Attribute a;
            a.name = "layer_dielectric";
            a.type = S::IPC2581Attribute::DOUBLE_ATTRIBUTE;
            a.doubleValue = e.dielectric;
            layer->attributes.push_back(a);
        }
        if (e.conductivity >= 0)
            layer->attributes.push_back(textAttribute(
                "electrical_conductivity",
                numberText(e.conductivity, e.conductivity == std::floor(e.conductivity) ? 1 : 3) + " mho/cm"));
        group.layers.push_back(layer);
    }
    return mgr->AddStackupGroup(group);
}

// ---- Padstacks, packages, components, nets -----------------------------------------------------

bool CPadStackDBExporter::WritePadStacks(API::CPadStackDataFlowManager*) {
    root_.Stage("Export PadStacks");
    return true;
}

bool CPackageDBExporter::WritePackages(API::CPackageDataFlowManager* mgr) {
    root_.Stage("Export Packages");
    for (const PackageItem& p : root_.Model().packages) {
        S::PackageHeader header;
        header.name = p.name;
        header.type = 0;
        if (!p.pins.empty())
            header.pinOne = p.pins.front().number;
        current_ = &p;
        mgr->AddPackage(header);
        current_ = nullptr;
        root_.Step();
    }
    return true;
}

bool CPackageDBExporter::GetPackageOutline(API::CDataFlowManager*, const std::string&, const S::PackageHeader&,
                                           S::ShapeSimple& outline) {
    if (!current_)
        return false;
    outline.geometries.push_back(polygonOf(current_->outline));
    outline.lineDesc = S::LineDescGroup(0.001, S::ROUND);
    return true;
}

bool CPackageDBExporter::WritePackagePins(API::CPackagePinDataFlowManager* mgr) {
    if (!current_)
        return false;
    for (const PinItem& p : current_->pins) {
        S::Pin pin;
        pin.number = p.number;
        pin.type = p.type;
        pin.electricalType = 1;
        pin.mountType = p.mountType;
        pin.location = S::Point(p.at.x, p.at.y);
        pin.feature = S::ShapeReference::Create(p.shape);
        mgr->AddPin(pin);
    }
    return true;
}

bool CPackageDBExporter::WriteSilkScreen(API::CSilkScreenDataFlowManager* mgr) {
    if (!current_)
        return false;
    for (const DrawingItem& d : current_->silk)
        mgr->AddSilkScreenMarking(markingOf(d));
    for (const TextItem& t : current_->silkTexts)
        mgr->AddSilkScreenMarking(markingOf(strokeShape(t)));
    return true;
}

// The package outline, then the footprint's assembly lines as markings; the outline's result
// is the answer.
bool CPackageDBExporter::WriteAssemblyDrawing(API::CAssemblyDrawingDataFlowManager* mgr) {
    if (!current_)
        return false;
    S::ShapeSimple* outline = S::ShapeSimple::Create();
    outline->geometries.push_back(polygonOf(current_->outline));
    outline->lineDesc = S::LineDescGroup(0.001, S::ROUND);
    const bool ok = mgr->AddAssemblyOutline(outline);
    S::Shape::Destroy(outline);
    if (ok) {
        for (const DrawingItem& d : current_->assembly)
            mgr->AddAssemblyMarking(markingOf(d));
        for (const TextItem& t : current_->assemblyTexts)
            mgr->AddAssemblyMarking(markingOf(strokeShape(t)));
    }
    return ok;
}

bool CComponentDBExporter::WriteComponents(API::CComponentDataFlowManager* mgr) {
    root_.Stage("Export Components");
    root_.Scan().ForEachComponent([&](const ComponentItem& c) {
        S::Component out;
        out.refDes = c.refDes;
        out.packageRef = c.package;
        out.layerRef = c.layer;
        out.part = c.part;
        out.mountType = c.mountType;
        // The schema's text attribute names hold none of these: they go as non-standard ones.
        for (const auto& [name, value] : c.attributes)
            out.attributes.push_back(textAttribute(name, value));
        out.location = S::Point(c.at.x, c.at.y);
        if (c.mirror)
            out.xform.AddMirror();
        if (c.rotation != 0)
            out.xform.AddRotation(c.rotation);
        mgr->AddComponent(out);
        root_.Step();
    });
    return true;
}

// The net's routed length limits. The schema's double attribute names do not include them, so
// they are non-standard attributes holding the number in inches.
bool CNetDBExporter::WriteLogicalNetAttributes(API::CAttributeDataFlowManager* mgr, const std::string&) {
    if (!current_)
        return false;
    if (current_->lengthMin + current_->lengthMax <= 0)
        return true;
    bool ok = true;
    for (const auto& [name, value] : {std::pair{"net_length_min", current_->lengthMin},
                                      std::pair{"net_length_max", current_->lengthMax}})
        ok = mgr->AddAttribute(textAttribute(name, numberText(value))) && ok;
    return ok;
}

bool CNetDBExporter::WriteLogicalNets(API::CLogicalNetDataFlowManager* mgr) {
    root_.Stage("Export Nets");
    root_.Scan().ForEachNet(false, [&](const NetItem& n) {
        S::LogicalNetHeader header;
        header.name = n.name;
        current_ = &n;
        mgr->AddLogicalNet(header);
        root_.Step();
    });
    current_ = nullptr;
    return true;
}

bool CNetDBExporter::WriteLogicalNetPins(API::CLogicalNetPinDataFlowManager* mgr) {
    if (!current_)
        return false;
    for (const auto& [component, pin] : current_->pins) {
        S::PinRef ref;
        ref.componentRef = component;
        ref.pin = pin;
        mgr->AddLogicalNetPin(ref);
    }
    return true;
}

bool CNetDBExporter::WritePhyNetGroups(API::CPhyNetGroupDataFlowManager* mgr) {
    if (root_.Model().netCount == 0)
        return true;
    S::PhyNetHeader group;
    group.name = "AllPhyNets";
    return mgr->AddPhyNetGroup(group);
}

bool CNetDBExporter::WritePhyNets(API::CPhyNetDataFlowManager* mgr) {
    bool ok = true;
    root_.Scan().ForEachNet(true, [&](const NetItem& n) {
        if (n.points.empty())
            return; // a physical net needs a point
        current_ = &n;
        ok = mgr->AddPhyNet(n.name) && ok;
    });
    current_ = nullptr;
    return ok;
}

bool CNetDBExporter::WritePhyNetPoints(API::CPhyNetPointDataFlowManager* mgr) {
    if (!current_)
        return false;
    bool ok = true;
    for (const NetPoint& p : current_->points) {
        S::PhyNetPoint point;
        point.location = S::Point(p.at.x, p.at.y);
        point.layerRef = p.layer;
        point.netNode = p.middle ? 2 : 1;
        point.exposure = p.exposure;
        point.via = p.via ? 1 : 2;
        point.feature = S::ShapeReference::Create(p.shape);
        ok = mgr->AddPhyNetPoint(point) && ok;
    }
    return ok;
}

// ---- Layer features ----------------------------------------------------------------------------

bool CLayerFeatureDBExporter::WriteLayerFeatures(API::CLayerFeatureDataFlowManager* mgr) {
    root_.Stage("Export Layer Features");
    root_.Scan().ForEachSet([&](const SetHeader& set, const std::function<void(FeatureSink&)>& features) {
        S::LayerFeatureSetHeader header;
        header.layerRef = set.layer;
        header.net = set.net;
        header.padUsage = set.padUsage;
        header.plate = set.drills ? 1 : 0;
        if (set.pour)
            header.geometry = "COPPER_POUR";
        current_ = &features;
        currentVias_ = set.padUsage == 2;
        mgr->AddLayerFeature(header);
        root_.Step();
    });
    current_ = nullptr;
    return true;
}

namespace {

// Hands a set's features to the writer as they are read, announcing each kind of feature to
// the progress sink when the first of its kind comes.
class WriterSink : public FeatureSink {
public:
    WriterSink(API::CLayerFeatureSetDataFlowManager* mgr, CIPC2581DBExporter& root, bool vias)
        : mgr_(mgr), root_(root), vias_(vias) {}
    void pad(const PadItem& p) override {
        stage(vias_ ? "Export Vias" : "Export Pads");
        S::Pad pad;
        pad.location = S::Point(p.at.x, p.at.y);
        if (p.rotation != 0)
            pad.xform.AddRotation(p.rotation);
        pad.feature = S::ShapeReference::Create(p.shape);
        pad.pinRef.componentRef = p.component;
        pad.pinRef.pin = p.pin;
        mgr_->AddPad(pad);
    }
    void trace(const TraceItem& t) override {
        stage("Export Traces");
        mgr_->AddFeatures(traceFeature(t));
    }
    void obstacle(const ObstacleItem& o) override {
        stage("Export Geometry");
        mgr_->AddFeatures(obstacleFeature(o));
    }
    void text(const TextItem& t) override {
        stage("Export Texts");
        S::LayerFeature feature;
        feature.feature = strokeShape(t);
        mgr_->AddFeatures(feature);
    }
    void hole(const HoleItem& h) override {
        stage("Export Holes");
        S::Hole hole;
        hole.name = h.name;
        hole.diameter = h.diameter;
        hole.platingStatus = h.plating;
        hole.location = S::Point(h.at.x, h.at.y);
        mgr_->AddHole(hole);
    }

private:
    void stage(const char* text) {
        if (text != last_)
            root_.Stage(last_ = text);
    }
    API::CLayerFeatureSetDataFlowManager* mgr_;
    CIPC2581DBExporter& root_;
    bool vias_;
    const char* last_ = nullptr;
};

} // namespace

bool CLayerFeatureDBExporter::WriteLayerFeatureSets(API::CLayerFeatureSetDataFlowManager* mgr) {
    if (!current_)
        return false;
    WriterSink sink(mgr, root_, currentVias_);
    (*current_)(sink);
    return true;
}

// ---- Step, CAD header, history, content --------------------------------------------------------

CStepDBExporter::CStepDBExporter(CIPC2581DBExporter& root)
    : root_(root), padStacks_(root), packages_(root), components_(root), nets_(root), features_(root) {}

bool CStepDBExporter::GetProfile(API::CDataFlowManager*, const std::string&, S::Contour& profile) {
    const ExportModel& m = root_.Model();
    if (m.profile.size() < 3)
        return false;
    profile.polygon = polygonOf(m.profile);
    return true;
}

// The program's product name and version ("NimbPCB", 1.1) and its maker, until the version
// resource exists.
namespace {
constexpr const char* kProductName = "NimbPCB";
constexpr int kVersionMajor = 1, kVersionMinor = 1;
constexpr const char* kCompanyName = "Tessarine";
} // namespace

bool CHistoryRecordDBExporter::GetHistoryRecordHeader(API::CDataFlowManager*, S::HistoryRecordHeader& header) {
    header.software =
        std::string(kProductName) + "_" + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
    return true;
}

bool CHistoryRecordDBExporter::GetFileRevision(API::CDataFlowManager*, S::FileRevision& revision) {
    revision.softwarePackage.name = "TessarinePCB";
    revision.softwarePackage.vendor = kCompanyName;
    S::Certification certification;
    certification.certificationStatus = 3;
    revision.softwarePackage.certifications.push_back(certification);
    return true;
}

bool CContentDBExporter::WriteStandardDictionary(API::CStandardDictDataFlowManager* mgr) {
    root_.Stage("Export Standard Dictionary");
    for (const auto& [name, s] : root_.Model().shapes) {
        S::Shape* shape = PadPrimitive(s);
        if (!shape)
            continue;
        shape->name = name;
        mgr->AddEntryStandard(shape);
        S::Shape::Destroy(shape);
        root_.Step();
    }
    return true;
}

// ---- The root ----------------------------------------------------------------------------------

bool CIPC2581DBExporter::CreateSubExporters() {
    content_ = std::make_unique<CContentDBExporter>(*this);
    history_ = std::make_unique<CHistoryRecordDBExporter>();
    bom_ = std::make_unique<CBOMDBExporter>();
    cad_ = std::make_unique<CCADDBExporter>(*this);
    return true;
}

bool CIPC2581DBExporter::FillContentInfo(S::ContentInfo& info, std::string& designName, API::IErrorHandler* handler) {
    info.stepRefs.clear();
    info.layerRefs.clear();
    info.bomRefs.clear();
    info.stepRefs.push_back("pcbdesign");
    designName = "pcbdesign";
    info.functionMode.mode = 1;
    info.functionMode.level = 1;
    scan_.reset();
    model_ = ExportModel();
    if (!BuildLayerTables(model_))
        return false;
    BuildStackup(model_);
    scan_ = std::make_unique<DesignScan>(model_);
    if (handler)
        scan_->SetLateReports(
            [handler](const ScanReport& r) { handler->HandleError(r.category, r.severity, r.text); });
    for (size_t p = 0; p < model_.layers.size(); ++p) {
        info.layerRefs.push_back(model_.layers[p].name);
        if (int(p) == model_.topPos)
            info.layerRefs.insert(info.layerRefs.end(), model_.dielectrics.begin(), model_.dielectrics.end());
    }
    for (const auto& [key, span] : model_.spans)
        info.layerRefs.push_back(span.name);
    if (handler)
        for (const ScanReport& r : model_.reports)
            handler->HandleError(r.category, r.severity, r.text);
    if (progress_) {
        const int total = int(model_.shapes.size() + model_.packages.size()) + model_.componentCount +
                          model_.netCount + model_.setCount;
        progress_->SetRange(0, total > 0 ? total : 1);
    }
    return true;
}

} // namespace pcb::ipcexport
