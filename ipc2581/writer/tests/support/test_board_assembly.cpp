// The assembly of the full test board: two packages with land patterns, silkscreen, assembly
// drawing and pins; five components on both sides; a BOM whose items have alternate vendor part
// numbers in the AVL; vendor packages and components; logical and physical nets; a DFX
// measurement list; a CAD spec.

#include "test_board.h"

namespace ipc2581_test {

namespace {

// The ring has five steps, the last repeating the first corner so that the outline closes. With x0
// < x1 and y0 < y1 it runs along the y0 edge first: (x0,y0), (x1,y0), (x1,y1), (x0,y1), (x0,y0).
// The result is a raw pointer that callers push straight into a shape's geometries.
S::Polygon* assemblyRect(double x0, double y0, double x1, double y1) {
    S::Polygon* p = S::Polygon::Create();
    // The first pair fixes the element type of the list; the bare braces after it are converted to
    // that type.
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
        p->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
    return p;
}

// Takes half sizes, so the rectangle is centred on the origin: closedOutline(0.11, 0.09) spans
// -0.11 to 0.11 in x and -0.09 to 0.09 in y. The caller receives a raw pointer and must either
// destroy it once it has been added, as the silkscreen and assembly methods do, or store it in a
// structure, as WriteVplPackages does.
S::ShapeSimple* closedOutline(double halfX, double halfY) {
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    shape->geometries.push_back(assemblyRect(-halfX, -halfY, halfX, halfY));
    shape->lineDesc.refId = "LINE_8";
    return shape;
}

// The pin count does more than bound the loops: 2 selects the chip layout and outline, and 8
// selects the turned pads in WriteLandPattern. A package with another count needs those tests
// looked at.
struct PackageDef {
    const char* name;
    int type;
    int pins;
    double pitch;
};
// The order matters. SOIC8 must stay first because packageNamed falls back to entry 0 and
// WriteVplPackages takes its pin position from entry 0.
constexpr PackageDef boardPackages[] = {{"SOIC8", 34, 8, 0.05}, {"R0603", 8, 2, 0.06}};

// A pin's position: two rows for the SOIC, one row for the chip.
S::Point pinPosition(const PackageDef& p, int index) {
    // The two pins of a chip sit half a pitch either side of the origin: for R0603, P1 is at x =
    // -0.03 and P2 at x = 0.03.
    if (p.pins == 2)
        return S::Point(index == 0 ? -p.pitch / 2 : p.pitch / 2, 0);
    const int half = p.pins / 2;
    // The second row is counted backwards so that numbering runs round the body. With 8 pins,
    // index 3 is column 3 of the lower row, index 4 is column 8 - 1 - 4 = 3 of the upper row, and
    // index 7 is back at column 0.
    const int column = index < half ? index : p.pins - 1 - index;
    // The start of -0.075 centres exactly four columns at a pitch of 0.05, giving x = -0.075,
    // -0.025, 0.025 and 0.075. Another pitch or pin count would put the rows off centre.
    return S::Point(-0.075 + column * p.pitch, index < half ? -0.1 : 0.1);
}

// An unknown name is not an error: it gets the SOIC8 entry, so a misspelt package shows up as
// eight pins instead of as a failure.
const PackageDef& packageNamed(const std::string& name) {
    for (const PackageDef& p : boardPackages)
        if (name == p.name)
            return p;
    return boardPackages[0];
}

// The package field is a key into boardPackages and also decides the part number in
// WriteComponents, so a part has no part number of its own here.
struct PartDef {
    const char* refDes;
    const char* package;
    const char* layer;
    double x, y, rotation;
    bool mirror;
};
// Both parts on BOTTOM are mirrored and the three on TOP are not; keep layer and mirror in step
// when adding one. The designators are repeated in boardNets, WriteBomItemRefDes and
// WriteVplComponents, so renaming a part means changing those too.
constexpr PartDef boardParts[] = {{"U1", "SOIC8", "TOP", 1, 1, 0, false},
                                  {"U2", "SOIC8", "BOTTOM", 3, 1, 180, true},
                                  {"R1", "R0603", "TOP", 1, 2, 90, false},
                                  {"R2", "R0603", "TOP", 1.5, 2, 0, false},
                                  {"R3", "R0603", "BOTTOM", 3, 2, 0, true}};

// Each pair is a component designator and a pin name, in that order. The pin name must be one that
// WritePackagePins produces, P1 up to the pin count of the component's package.
struct NetDef {
    const char* name;
    std::vector<std::pair<const char*, const char*>> pins;
};
// No pin appears in two nets, and each resistor has both pins connected: R2, for example, joins
// OUT at P1 to SENSE at P2. The table is built on the first call and shared by WriteLogicalNets
// and WriteLogicalNetPins, so both see the same names.
const std::vector<NetDef>& boardNets() {
    static const std::vector<NetDef> nets = {
        {"GND", {{"U1", "P4"}, {"U2", "P4"}, {"R1", "P2"}, {"R3", "P2"}}},
        {"VCC", {{"U1", "P8"}, {"U2", "P8"}, {"R1", "P1"}}},
        {"OUT", {{"U1", "P3"}, {"R2", "P1"}, {"U2", "P1"}}},
        {"SENSE", {{"R2", "P2"}, {"R3", "P1"}}},
    };
    return nets;
}

struct AvlDef {
    const char* item;
    std::vector<const char*> mpns; // the first is chosen, the others are alternates
};
// The item names must equal the design numbers written by WriteBomItems, since they are what ties
// an approved part to its BOM line.
const std::vector<AvlDef>& boardAvl() {
    static const std::vector<AvlDef> avl = {{"IC-QUADNAND", {"MPN-QN-A", "MPN-QN-B"}},
                                            {"RES-10K", {"MPN-10K-A", "MPN-10K-B", "MPN-10K-C"}}};
    return avl;
}

// Sets only the name and the enterprise. Qualification, choice and rank keep their defaults,
// unlike the parts WriteAvlVmpns builds from the table.
S::AvlVmpn vendorPartOf(const std::string& mpn) {
    S::AvlVmpn vmpn;
    vmpn.mpnName = mpn;
    vmpn.enterpriseRef = "Company";
    return vmpn;
}

} // namespace

bool TestBoard::WriteSpecs(API::CCADSpecDataFlowManager* mgr) {
    at("WriteSpecs", mgr);
    // Without the full board no spec is added, and the method still returns true.
    if (!options_.fullBoard)
        return true;
    S::CADHeaderSpec spec;
    spec.name = "THICKNESS";
    // The nominal value is text while its tolerances are numbers; together they allow 0.057 to
    // 0.067.
    spec.value = "0.062";
    spec.tolPlus = 0.005;
    spec.tolMinus = 0.005;
    spec.global = true;
    spec.weldsPermitted = 2;
    answer("AddSpec", mgr->AddSpec(spec));
    return true;
}

// ---- BOM and AVL ------------------------------------------------------------------------------------

bool TestBoard::GetBOMHeader(API::CDataFlowManager* mgr, S::BOMHeader& header) {
    at("GetBOMHeader", mgr);
    header.assembly = "MAIN-ASSY";
    header.revision = "B";
    header.affecting = true;
    header.stepRef = "pcbdesign";
    return true;
}

// Runs for whichever BOM the manager reports, and only BOM1 gets the real parts list. The
// quantities there must agree with the designators WriteBomItemRefDes gives for the same item.
bool TestBoard::WriteBomItems(API::CBOMItemDataFlowManager* mgr) {
    at("WriteBomItems", mgr);
    if (mgr->GetBOM().name != "BOM1") {
        // Another BOM lists one item of its own: items are keyed across the BOMs of a file.
        S::BOMItemHeader own;
        // Deriving the name from the BOM keeps it distinct from BOM to BOM: one called BOM2 gets
        // BOM2-ITEM.
        own.OEMDesignNumberRef = mgr->GetBOM().name + "-ITEM";
        own.quantity = 1;
        own.category = 3;
        answer("AddBomItem", mgr->AddBomItem(own));
        // Leaving here also keeps the extra lines from the options out of the other BOMs.
        return true;
    }
    S::BOMItemHeader nand;
    nand.OEMDesignNumberRef = "IC-QUADNAND";
    // Two for U1 and U2; the resistor's quantity of 3 below covers R1 to R3 in the same way.
    nand.quantity = 2;
    nand.numberIO = 14;
    nand.category = 2; // PROGRAMMABLE: U1 carries firmware
    nand.description = "quad NAND gate";
    nand.packageRef = "SOIC8";
    answer("AddBomItem", mgr->AddBomItem(nand));
    S::BOMItemHeader resistor;
    resistor.OEMDesignNumberRef = "RES-10K";
    resistor.quantity = 3;
    resistor.numberIO = 2;
    resistor.category = 1;
    resistor.packageRef = "R0603";
    answer("AddBomItem", mgr->AddBomItem(resistor));
    for (const TestBoardOptions::BomLine& line : options_.extraBomLines)
        answer("AddBomItem", mgr->AddBomItem(line.item));
    return true;
}

bool TestBoard::GetCharacteristics(API::CBOMItemDataFlowManager* mgr, const S::BOMItemHeader& item,
                                   S::Characteristics& characteristics) {
    at("GetCharacteristics", mgr);
    // Other items leave the characteristics as they came in and still return true, which covers
    // the item with nothing to describe.
    if (item.OEMDesignNumberRef == "RES-10K") {
        S::Measured resistance;
        resistance.measuredCharacteristicName = "resistance";
        resistance.measuredCharacteristicValue = 10000;
        resistance.engineeringUnitOfMeasure = "OHM";
        // Both tolerances are in ohms, not percent: 10000 with 100 either way accepts 9900 to
        // 10100.
        resistance.engineeringNegativeTolerance = 100;
        resistance.engineeringPositiveTolerance = 100;
        characteristics.measured.push_back(resistance);
        S::Textual power;
        power.name = "power";
        power.value = 0.1;
        characteristics.textual.push_back(power);
    }
    return true;
}

// Looks up designators by the design number of the current item. An item that matches nothing,
// such as the single one in another BOM, gets an empty list and adds none.
bool TestBoard::WriteBomItemRefDes(API::CBOMItemRefDesDataFlowManager* mgr) {
    at("WriteBomItemRefDes", mgr);
    const std::string item = mgr->GetBOMItemHeader().OEMDesignNumberRef;
    std::vector<std::string> designators;
    if (item == "IC-QUADNAND")
        designators = {"U1", "U2"};
    else if (item == "RES-10K")
        designators = {"R1", "R2", "R3"};
    // Assigns instead of appending, so an extra line that reuses a built-in design number replaces
    // its designators, and the last of several matching lines wins.
    for (const TestBoardOptions::BomLine& line : options_.extraBomLines)
        if (line.item.OEMDesignNumberRef == item)
            designators = line.designators;
    for (const std::string& name : designators) {
        S::RefDes refDes;
        refDes.name = name;
        refDes.populate = true;
        // Only U1 carries firmware and a tuning, so one BOM item holds a designator with these
        // children and one without.
        if (name == "U1") {
            S::RefDesFirmware firmware;
            firmware.progName = "boot";
            firmware.progVersion = "v1";
            firmware.fileName = "boot.hex";
            firmware.crc = "1A2B";
            firmware.firmwareGroup.firmwareRef = "FW1";
            refDes.firmware.push_back(firmware);
            refDes.tunings.push_back({"T10", "trimmed at test"});
        }
        answer("AddRefDes", mgr->AddRefDes(refDes));
    }
    return true;
}

bool TestBoard::GetAvlHeader(API::CDataFlowManager* mgr, S::AvlHeader& header) {
    at("GetAvlHeader", mgr);
    header.title = "approved parts";
    header.source = "purchasing";
    header.author = "Designer";
    header.datetime = S::DateTime{2011, 3, 3, 0, 0, 0, 0}; // midnight is a valid stamp
    header.version = 2;
    header.modeRef = 4;
    return true;
}

bool TestBoard::WriteAvlItems(API::CAvlItemDataFlowManager* mgr) {
    at("WriteAvlItems", mgr);
    for (const AvlDef& item : boardAvl())
        answer("AddAvlItem", mgr->AddAvlItem(item.item));
    // Extra lines reach the AVL only when they ask for it, so a test can have a BOM item with no
    // approved part.
    for (const TestBoardOptions::BomLine& line : options_.extraBomLines)
        if (line.inAvl)
            answer("AddAvlItem", mgr->AddAvlItem(line.item.OEMDesignNumberRef));
    return true;
}

// The context name is the AVL item being filled. The two loops do not exclude each other: an extra
// line named RES-10K would get its own MPN-RES-10K and then the three parts from the table.
bool TestBoard::WriteAvlVmpns(API::CAvlVmpnDataFlowManager* mgr) {
    at("WriteAvlVmpns", mgr);
    for (const TestBoardOptions::BomLine& line : options_.extraBomLines) {
        if (mgr->GetContextName() == line.item.OEMDesignNumberRef)
            answer("AddAvlVmpn", mgr->AddAvlVmpn(vendorPartOf("MPN-" + line.item.OEMDesignNumberRef)));
    }
    for (const AvlDef& item : boardAvl()) {
        if (mgr->GetContextName() != item.item)
            continue;
        int rank = 1;
        for (const char* mpn : item.mpns) {
            S::AvlVmpn vmpn;
            vmpn.mpnName = mpn;
            vmpn.enterpriseRef = "Company";
            vmpn.qualified = 1;
            // Must be read before the next line increments the rank. For IC-QUADNAND this gives
            // MPN-QN-A chosen 1 and rank 1, then MPN-QN-B chosen 0 and rank 2. With the two lines
            // swapped, no part would be chosen.
            vmpn.chosen = rank == 1 ? 1 : 0;
            vmpn.rank = rank++;
            vmpn.moistureSensitivity = 3;
            answer("AddAvlVmpn", mgr->AddAvlVmpn(vmpn));
        }
    }
    return true;
}

// ---- Packages and components ----------------------------------------------------------------------

bool TestBoard::WritePackages(API::CPackageDataFlowManager* mgr) {
    at("WritePackages", mgr);
    for (const PackageDef& p : boardPackages) {
        S::PackageHeader header;
        header.name = p.name;
        header.type = p.type;
        // Must match a name from WritePackagePins, which starts numbering at P1.
        header.pinOne = "P1";
        header.height = 0.06;
        answer("AddPackage", mgr->AddPackage(header));
    }
    return true;
}

bool TestBoard::GetPackageOutline(API::CDataFlowManager* mgr, const std::string&, const S::PackageHeader& package,
                                  S::ShapeSimple& outline) {
    at("GetPackageOutline", mgr);
    // Goes by pin count through packageNamed, so an unknown package gets the larger SOIC
    // rectangle. That one stops at y = 0.08 while its pins lie at y = 0.1, outside the body.
    const bool chip = packageNamed(package.name).pins == 2;
    outline.geometries.push_back(chip ? assemblyRect(-0.06, -0.03, 0.06, 0.03) : assemblyRect(-0.1, -0.08, 0.1, 0.08));
    outline.lineDesc.refId = "LINE_8";
    return true;
}

// The parent name is the package being written. The pins come from the same table and positions as
// the pads in WriteLandPattern, so each pin lies on its pad.
bool TestBoard::WritePackagePins(API::CPackagePinDataFlowManager* mgr) {
    at("WritePackagePins", mgr);
    const PackageDef& p = packageNamed(mgr->GetParentName());
    for (int i = 0; i < p.pins; ++i) {
        S::Pin pin;
        // The loop counts from 0 and the names from 1, so index 7 becomes P8, the pin that
        // boardNets puts on VCC.
        pin.number = "P" + std::to_string(i + 1); // pin numbers are names in the schema
        pin.type = 3;
        pin.electricalType = 1;
        pin.mountType = 1;
        pin.location = pinPosition(p, i);
        pin.feature = S::ShapeReference::Create("ROUND_20");
        answer("AddPin", mgr->AddPin(pin));
    }
    return true;
}

bool TestBoard::WriteLandPattern(API::CLandPatternDataFlowManager* mgr) {
    at("WriteLandPattern", mgr);
    const PackageDef& p = packageNamed(mgr->GetParentName());
    // The target comes first here; the file puts it after the pads.
    S::Target target;
    target.location = S::Point(0, 0.15);
    target.feature = S::ShapeReference::Create("ROUND_20");
    answer("AddLandPatternTarget", mgr->AddLandPatternTarget(target));
    for (int i = 0; i < p.pins; ++i) {
        S::Pad pad;
        pad.location = pinPosition(p, i);
        pad.feature = S::ShapeReference::Create("RECT_60x30");
        // Only the eight-pin package has its pads turned a quarter; the chip's keep the
        // orientation of the shape.
        if (p.pins == 8)
            pad.xform.AddRotation(90);
        answer("AddLandPatternPad", mgr->AddLandPatternPad(pad));
    }
    return true;
}

// The package is not consulted, so each one gets the same mark and outline, sized for the SOIC.
bool TestBoard::WriteSilkScreen(API::CSilkScreenDataFlowManager* mgr) {
    at("WriteSilkScreen", mgr);
    // The pin one mark comes first here; the file puts markings after the outlines.
    S::Marking pinOne;
    pinOne.markingUsage = 7;
    // Just outside the SOIC's first pin, which is at (-0.075, -0.1).
    pinOne.location = S::Point(-0.09, -0.12);
    pinOne.feature = S::ShapeReference::Create("ROUND_20");
    answer("AddSilkScreenMarking", mgr->AddSilkScreenMarking(pinOne));
    // Larger by 0.01 on each side than the 0.1 by 0.08 outline in WriteAssemblyDrawing, so the two
    // do not coincide.
    S::ShapeSimple* outline = closedOutline(0.11, 0.09);
    answer("AddSilkScreenOutline", mgr->AddSilkScreenOutline(outline));
    // The outline still belongs to this method after the add call and has to be released here,
    // after its last use.
    S::Shape::Destroy(outline);
    return true;
}

bool TestBoard::WriteAssemblyDrawing(API::CAssemblyDrawingDataFlowManager* mgr) {
    at("WriteAssemblyDrawing", mgr);
    S::ShapeSimple* outline = closedOutline(0.1, 0.08);
    answer("AddAssemblyOutline", mgr->AddAssemblyOutline(outline));
    S::Shape::Destroy(outline);
    S::Marking reference;
    reference.markingUsage = 5;
    reference.feature = S::ShapeReference::Create("ROUND_20");
    answer("AddAssemblyMarking", mgr->AddAssemblyMarking(reference));
    return true;
}

bool TestBoard::WriteComponents(API::CComponentDataFlowManager* mgr) {
    at("WriteComponents", mgr);
    for (const PartDef& part : boardParts) {
        S::Component c;
        c.refDes = part.refDes;
        c.packageRef = part.package;
        c.layerRef = part.layer;
        // Wrapped in std::string so that the text is compared, not the addresses of two literals.
        // Any package other than SOIC8 is taken to be the resistor.
        c.part = std::string(part.package) == "SOIC8" ? "IC-QUADNAND" : "RES-10K";
        c.mountType = 1;
        c.height = 0.06;
        // The mirror goes into the transform before the rotation. U2 uses both, mirrored and then
        // turned by 180; R3 is mirrored with a rotation of 0.
        if (part.mirror)
            c.xform.AddMirror();
        c.xform.AddRotation(part.rotation);
        c.location = S::Point(part.x, part.y);
        answer("AddComponent", mgr->AddComponent(c));
    }
    // Passed on exactly as the test supplied them, after the five built-in parts, with no check
    // for a repeated designator.
    for (const S::Component& c : options_.extraComponents)
        answer("AddComponent", mgr->AddComponent(c));
    return true;
}

bool TestBoard::WriteVplPackages(API::CVplPackageDataFlowManager* mgr) {
    at("WriteVplPackages", mgr);
    S::VplPackage package;
    package.name = "VENDOR-SOIC8";
    package.type = 34;
    package.outline = closedOutline(0.1, 0.08);
    auto* pin = new S::Pin;
    pin->number = "P1";
    // Entry 0 is SOIC8, so this is its first pin, at (-0.075, -0.1). The vendor package lists this
    // pin alone, not all eight.
    pin->location = pinPosition(boardPackages[0], 0);
    pin->feature = S::ShapeReference::Create("ROUND_20");
    package.pins.push_back(pin);
    answer("AddVplPackage", mgr->AddVplPackage(package));
    return true;
}

bool TestBoard::WriteVplComponents(API::CVplComponentDataFlowManager* mgr) {
    at("WriteVplComponents", mgr);
    S::VplComponent component;
    component.componentRef = "U1";
    component.bomItemRef = "IC-QUADNAND";
    // Must be the name that WriteVplPackages gives its package; likewise U1 must exist in
    // boardParts and the design number in the BOM.
    component.vplPackageRef = "VENDOR-SOIC8";
    // The same two vendor parts as in boardAvl, in the same order. The last number is 1 for the
    // first and 0 for the second, matching which one is chosen in the AVL.
    component.cadVmpns.push_back({"MPN-QN-A", "Company", "", "", 1, 1});
    component.cadVmpns.push_back({"MPN-QN-B", "Company", "", "", 1, 0});
    answer("AddVplComponent", mgr->AddVplComponent(component));
    return true;
}

// ---- Nets and measurements ------------------------------------------------------------------------

bool TestBoard::WriteLogicalNets(API::CLogicalNetDataFlowManager* mgr) {
    at("WriteLogicalNets", mgr);
    for (const NetDef& net : boardNets()) {
        S::LogicalNetHeader header;
        header.name = net.name;
        // GND gets 4, VCC gets 6, and the two remaining nets, OUT and SENSE, get 5.
        header.netClass = std::string(net.name) == "GND" ? 4 : std::string(net.name) == "VCC" ? 6 : 5;
        answer("AddLogicalNet", mgr->AddLogicalNet(header));
    }
    return true;
}

// Adds the pins of the net the manager is currently on; GND gives four and SENSE two. A name not
// in the table adds none and still succeeds.
bool TestBoard::WriteLogicalNetPins(API::CLogicalNetPinDataFlowManager* mgr) {
    at("WriteLogicalNetPins", mgr);
    for (const NetDef& net : boardNets()) {
        if (mgr->GetNetName() != net.name)
            continue;
        for (const auto& [component, pin] : net.pins) {
            S::PinRef ref;
            ref.componentRef = component;
            ref.pin = pin;
            answer("AddLogicalNetPin", mgr->AddLogicalNetPin(ref));
        }
    }
    return true;
}

// The nets have no attributes, and returning true without adding any says so.
bool TestBoard::WriteLogicalNetAttributes(API::CAttributeDataFlowManager* mgr, const std::string&) {
    at("WriteLogicalNetAttributes", mgr);
    return true;
}

bool TestBoard::WritePhyNetGroups(API::CPhyNetGroupDataFlowManager* mgr) {
    at("WritePhyNetGroups", mgr);
    S::PhyNetHeader group;
    group.name = "PHYSICAL";
    group.optimized = 1;
    answer("AddPhyNetGroup", mgr->AddPhyNetGroup(group));
    return true;
}

bool TestBoard::WritePhyNets(API::CPhyNetDataFlowManager* mgr) {
    at("WritePhyNets", mgr);
    // Only GND has a physical net, although four logical nets exist.
    answer("AddPhyNet", mgr->AddPhyNet("GND"));
    return true;
}

bool TestBoard::WritePhyNetPoints(API::CPhyNetPointDataFlowManager* mgr) {
    at("WritePhyNetPoints", mgr);
    // One row per point, holding the values that differ. The TOP point has exposure 1 and so no
    // via; the BOTTOM point has exposure 4, which sets via to 1 below.
    for (const auto& [layer, x, exposure] : {std::tuple{"TOP", 1.0, 1}, std::tuple{"BOTTOM", 3.0, 4}}) {
        S::PhyNetPoint point;
        // The x values are those of U1 and U2. For U1, placed at (1, 1), y = 0.9 is also the line
        // of its lower pin row, 1 - 0.1.
        point.location = S::Point(x, 0.9);
        point.layerRef = layer;
        point.exposure = exposure;
        point.via = exposure == 4 ? 1 : 0;
        point.feature = S::ShapeReference::Create("ROUND_20");
        answer("AddPhyNetPoint", mgr->AddPhyNetPoint(point));
    }
    return true;
}

bool TestBoard::WriteDfxMeasurementLists(API::CDfxMListDataFlowManager* mgr) {
    at("WriteDfxMeasurementLists", mgr);
    S::DfxMeasurementListHeader list;
    list.name = "CLEARANCE";
    list.category = 2;
    list.criteria = 0.008;
    answer("AddDfxMeasurementList", mgr->AddDfxMeasurementList(list));
    return true;
}

bool TestBoard::WriteDfxMeasurements(API::CDfxMeasurementDataFlowManager* mgr) {
    at("WriteDfxMeasurements", mgr);
    S::DfxMeasurement measurement;
    // Agrees with the geometry below: the line and the two locations both run from x = 1 to x =
    // 1.01 at y = 1, a distance of 0.01. It lies above the list's criteria of 0.008.
    measurement.value = 0.01;
    measurement.unitMode = 1;
    auto* gap = S::ShapeSimple::Create();
    auto* line = S::Polyline::Create();
    // The middle step lies on the straight line between the ends, so the polyline has two segments
    // but no bend.
    for (double x : {1.0, 1.005, 1.01})
        line->steps.push_back(S::PolyStep::Create(S::Point(x, 1)));
    gap->geometries.push_back(line);
    gap->lineDesc.refId = "LINE_8";
    measurement.shapes.push_back(gap);
    measurement.featureDescriptions.push_back({"U1-4", "TOP"});
    measurement.locations = {S::Point(1, 1), S::Point(1.01, 1)};
    answer("AddDfxMeasurement", mgr->AddDfxMeasurement(measurement));
    return true;
}

} // namespace ipc2581_test
