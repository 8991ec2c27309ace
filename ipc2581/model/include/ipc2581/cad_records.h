#pragma once
// The records that describe the board itself: CAD specifications and change records, surface
// finishes, layers and drill tools, the stackup, padstacks, packages, components, nets, layer
// features, the vendor part list and step repetitions.
//
// A `feature` is a shape held under the ownership rule (owning_list.h); copies of records are
// deep, so a copy never shares what its source releases.

#include "ipc2581/header_records.h"

#include <string>
#include <vector>

namespace IPC2581Structures {

struct IPCEXCHANGE_API CADHeaderSpecHeader {
    virtual ~CADHeaderSpecHeader();
    void Clear();
    std::string name;
    std::string value;
    std::string instruction;
    double tolPlus = 0;
    double tolMinus = 0;
    bool global = false;
    std::string comment;
};

struct IPCEXCHANGE_API CADHeaderSpec : CADHeaderSpecHeader {
    void Clear();
    XForm xform;
    Point location;
    FeatureShape feature;
    std::string repairInfo;
    int weldsPermitted = 0; // written as a boolean, true when 1
};

struct IPCEXCHANGE_API Approval {
    DateTime datetime;
    std::string personRef;
};

struct IPCEXCHANGE_API ChangeRecHeader {
    virtual ~ChangeRecHeader();
    void Clear();
    DateTime datetime;
    std::string personRef;
    std::string application;
    std::string change;
};

struct IPCEXCHANGE_API ChangeRec : ChangeRecHeader {
    void Clear();
    std::vector<Approval> approvals;
};

struct IPCEXCHANGE_API FinishType {
    std::string name;
    std::string material;
    double thickness = 0;
    std::string id; // written only when not empty
    ColorGroup color;
};

struct IPCEXCHANGE_API CADHeaderSurfaceFinish {
    void Clear();
    std::string layerRef;
    VectorPointers<FinishType> finishes;
};

struct IPCEXCHANGE_API LayerSpan {
    void Clear() { *this = LayerSpan(); }
    std::string fromLayer;
    std::string toLayer;
};

struct IPCEXCHANGE_API DrillTool {
    void Clear() { *this = DrillTool(); }
    static DrillTool* Create();
    static void Destroy(DrillTool* tool);
    std::string id;
    int type = 0;
    double tolPlus = 0;
    double tolMinus = 0;
    int bitUnit = 0;
    double finishSize = 0;
    double drillSize = 0;
};

struct IPCEXCHANGE_API LayerHeader {
    virtual ~LayerHeader();
    // Empties layerDesc only when `all` is set.
    void Clear(bool all);
    static LayerHeader* Create();
    static void Destroy(LayerHeader* layer);
    std::string layerDesc; // the LayerDesc group of the older file formats
    std::string name;
    int layerFunction = 0;
    int side = 0;
    bool polarity = false; // true NEGATIVE
    int context = 0;       // written only when not 0
};

struct IPCEXCHANGE_API Layer : LayerHeader {
    void Clear(bool all);
    static Layer* Create();
    LayerSpan span;
    VectorPointers<DrillTool> drillTools;
};

struct IPCEXCHANGE_API StackUpHeader {
    void Clear() { *this = StackUpHeader(); }
    static StackUpHeader* Create();
    static void Destroy(StackUpHeader* header);
    double overallThickness = 0;
    double tolPlus = 0;
    double tolMinus = 0;
    int whereMeasured = 0;
};

struct IPCEXCHANGE_API StackUpLayer {
    static StackUpLayer* Create();
    static void Destroy(StackUpLayer* layer);
    std::string layerOrGroupRef;
    std::string materialType;
    double thickness = 0;
    double weight = 0; // written only when above 0
    std::string coating;
    std::string coating2;
    std::string comment;
    std::vector<IPC2581Attribute> attributes;
};

struct IPCEXCHANGE_API StackUpGroupHeader {
    virtual ~StackUpGroupHeader();
    void Clear();
    static StackUpGroupHeader* Create();
    static void Destroy(StackUpGroupHeader* header);
    std::string name;
    double thickness = 0;
    double tolPlus = 0;
    double tolMinus = 0;
};

struct IPCEXCHANGE_API StackUpGroup : StackUpGroupHeader {
    void Clear();
    static StackUpGroup* Create();
    VectorPointers<StackUpLayer> layers;
};

struct IPCEXCHANGE_API StackUpImpedanceHeader {
    virtual ~StackUpImpedanceHeader();
    void Clear();
    static StackUpImpedanceHeader* Create();
    static void Destroy(StackUpImpedanceHeader* header);
    double value = 0;
    int type = 0;
    double tolPlus = 0;
    double tolMinus = 0;
    std::string introduction;
};

struct IPCEXCHANGE_API StackUpImpedance : StackUpImpedanceHeader {
    void Clear();
    static StackUpImpedance* Create();
    XForm xform;
    Point location;
    VectorShapes lines;    // user shapes holding one line, arc or polyline each
    VectorShapes contours; // contour shapes
};

struct IPCEXCHANGE_API PinRef {
    void Clear() { *this = PinRef(); }
    std::string componentRef;
    std::string pin;
    std::string title;
};

struct IPCEXCHANGE_API Target {
    virtual ~Target();
    virtual Target* Clone() const;
    static Target* Create();
    static void Destroy(Target* target);
    XForm xform;
    Point location;
    FeatureShape feature;
};

struct IPCEXCHANGE_API Pad : Target {
    Pad* Clone() const override;
    static Pad* Create();
    PinRef pinRef;
};

struct IPCEXCHANGE_API Fiducial : Pad {
    enum FiducialType : int {
        LOCAL_FIDUCIAL = 1,
        GLOBAL_FIDUCIAL = 2,
        GOOD_PANEL_MARK = 3,
        BAD_BOARD_MARK = 4,
    };
    Fiducial* Clone() const override;
    static Fiducial* Create();
    int fiducialType = 0;
};

struct IPCEXCHANGE_API LayerPad : Pad {
    LayerPad* Clone() const override;
    static LayerPad* Create();
    std::string layerRef;
};

struct IPCEXCHANGE_API Hole {
    virtual ~Hole();
    virtual Hole* Clone() const;
    static Hole* Create();
    static void Destroy(Hole* hole);
    std::string name;
    double diameter = 0;
    int platingStatus = 0; // 1 PLATED, 3 VIA, any other NONPLATED
    double plusTol = 0;
    double minusTol = 0;
    Point location;
};

struct IPCEXCHANGE_API LayerHole : Hole {
    LayerHole* Clone() const override;
    static LayerHole* Create();
    LayerSpan span;
};

struct IPCEXCHANGE_API PadStack {
    void Clear();
    static PadStack* Create();
    static void Destroy(PadStack* padStack);
    std::string net;
    OwnedPtr<LayerHole> hole; // may be null
    VectorPointers<LayerPad> layerPads;
};

struct IPCEXCHANGE_API PackageHeader {
    void Clear();
    std::string name;
    int type = 0;       // package type code; 36 is SOPIC
    std::string pinOne; // written when not empty
    double height = 0;  // written when above 0
};

struct IPCEXCHANGE_API PackageLandPattern {
    void Clear();
    VectorPointers<Pad> pads;
    VectorPointers<Target> targets;
};

struct IPCEXCHANGE_API Pin {
    void Clear();
    std::string number;
    std::string name;
    int type = 0;           // 1 THRU, 2 BLIND, other SURFACE
    int electricalType = 0; // 2 MECHANICAL, other ELECTRICAL
    int mountType = 0;
    XForm xform;
    Point location;
    FeatureShape feature; // the pin outline
};

struct IPCEXCHANGE_API Marking {
    void Clear();
    int markingUsage = 0;
    XForm xform;
    Point location;
    FeatureShape feature;
};

struct IPCEXCHANGE_API Silkscreen {
    void Clear();
    VectorShapes outlines;
    VectorPointers<Text> texts;
    VectorPointers<Target> targets;
    VectorPointers<Marking> markings; // read back from the SilkScreen's Marking elements
};

struct IPCEXCHANGE_API AssemblyDrawings {
    void Clear();
    FeatureShape outline;
    VectorPointers<Text> texts;
    VectorPointers<Target> targets;
    VectorPointers<Marking> markings;
};

struct IPCEXCHANGE_API Component {
    void Clear();
    std::string refDes;
    std::string layerRef;
    std::string packageRef;
    std::string part;
    int mountType = 0; // 1 SMT, 2 THMT, other OTHER
    double weight = 0;  // each of these three written only when above 0
    double height = 0;
    double standoff = 0;
    XForm xform; // written only when not the identity
    Point location;
    std::vector<IPC2581Attribute> attributes;
};

struct IPCEXCHANGE_API LogicalNetHeader {
    void Clear();
    std::string name;
    int netClass = 0;
};

struct IPCEXCHANGE_API LogicalNet : LogicalNetHeader {
    void Clear();
    VectorPointers<PinRef> pins;
    std::vector<IPC2581Attribute> attributes;
};

struct IPCEXCHANGE_API PhyNetHeader {
    void Clear();
    std::string name;
    int optimized = 0; // written as a boolean, true when 1
};

struct IPCEXCHANGE_API PhyNetPoint {
    void Clear();
    Point location;
    std::string layerRef;
    int netNode = 0;  // 2 MIDDLE, other END
    int exposure = 0;
    std::string layerIndex;
    std::string comment;
    int via = 0; // these three written as booleans, true when 1
    int fiducial = 0;
    int test = 0;
    double staggerX = 0;
    double staggerY = 0;
    double staggerRadius = 0;
    FeatureShape feature;
};

struct IPCEXCHANGE_API PhyNet : PhyNetHeader {
    // Resets the group's fields only when `all` is set.
    void Clear(bool all);
    std::string netName;
    std::vector<PhyNetPoint> points;
};

struct IPCEXCHANGE_API LayerFeatureSetHeader {
    // Empties layerRef only when `all` is set.
    void Clear(bool all);
    std::string layerRef;
    std::string net;
    int polarity = 0; // not 0: NEGATIVE
    int padUsage = 0;
    int testPoint = 0;
    std::string geometry;
    int plate = 0;
    std::string toolRef;
};

struct IPCEXCHANGE_API LayerFeature {
    void Clear();
    XForm xform;
    std::vector<Point> locations;
    FeatureShape feature;
};

struct IPCEXCHANGE_API Slot {
    void Clear();
    std::string name;
    int platingStatus = 0;
    double plusTol = 0;
    double minusTol = 0;
    VectorShapes shapes;
};

struct IPCEXCHANGE_API VplPackage : PackageHeader {
    void Clear();
    FeatureShape outline;
    VectorPointers<Pin> pins;
};

struct IPCEXCHANGE_API VplComponentHeader {
    void Clear();
    std::string componentRef;
    std::string bomItemRef;
    std::string vplPackageRef;
};

struct IPCEXCHANGE_API CadVmpn {
    std::string cadMpn;
    std::string cadAvlVendor;
    std::string cadVplMpn;
    std::string cadVplVendor;
    int qualify = 0; // written as booleans, true when 1
    int chosen = 0;
};

struct IPCEXCHANGE_API VplComponent : VplComponentHeader {
    void Clear();
    std::vector<CadVmpn> cadVmpns;
};

struct IPCEXCHANGE_API StepRepeat {
    void Clear();
    std::string stepRef;
    Point location; // the first step's origin
    double dx = 0;
    double dy = 0;
    int nx = 0;
    int ny = 0;
    double angle = 0;
    bool mirror = false;
};

} // namespace IPC2581Structures
