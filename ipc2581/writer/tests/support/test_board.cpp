/*
 * Answers the writer's callbacks with a small fixed board, shaped by the options. Each callback
 * first passes through at, which logs its name and may inject a fault; it then hands out this
 * object or null as a data flow, fills in a header, or pushes records into the manager it was
 * given and stores the results in answers. BeginStep sets currentStep_, on which the panel and
 * assembly decisions of later callbacks depend. Names such as ROUND_20, LINE_8 and COPPER tie
 * dictionary entries to the records that refer to them, so they must be changed together.
 */
#include "test_board.h"

#include <stdexcept>

namespace ipc2581_test {

namespace {

// The first corner is repeated at the end to close the outline: (0, 0, 4, 3) gives (0,0), (4,0),
// (4,3), (0,3), (0,0). The caller gets a raw pointer and attaches it to a contour.
S::Polygon* rectangle(double x0, double y0, double x1, double y1) {
    S::Polygon* p = S::Polygon::Create();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
        p->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
    return p;
}

S::Layer copperLayer(const std::string& name, int side) {
    S::Layer layer;
    layer.name = name;
    layer.layerFunction = 1; // SIGNAL
    layer.side = side;
    return layer;
}

// The stackup of the full board, top to bottom: name, thickness, copper.
struct StackLayer {
    const char* name;
    double thickness;
    bool copper;
};
// Layers, stackup group and via pads are all built from this table, which keeps their layer names
// in agreement. contentInfo repeats the names by hand and must follow any change here.
constexpr StackLayer fullStack[] = {{"TOP", 0.0014, true},  {"DIEL1", 0.02, false},   {"IN1", 0.0014, true},
                                    {"DIEL2", 0.0152, false}, {"IN2", 0.0014, true}, {"DIEL3", 0.02, false},
                                    {"BOTTOM", 0.0014, true}};

S::Polyline* polyline(std::initializer_list<std::pair<double, double>> points) {
    S::Polyline* line = S::Polyline::Create();
    for (auto [x, y] : points)
        line->steps.push_back(S::PolyStep::Create(S::Point(x, y)));
    return line;
}

// An open path drawn with LINE_8, the entry WriteLineDescDictionary adds. The caller either
// destroys the shape or attaches it to a record.
S::ShapeSimple* simpleLine(std::initializer_list<std::pair<double, double>> points) {
    S::ShapeSimple* shape = S::ShapeSimple::Create();
    shape->geometries.push_back(polyline(points));
    shape->lineDesc.refId = "LINE_8";
    return shape;
}

} // namespace

// One of every standard primitive, named after its kind.
std::vector<S::Shape*> everyStandardPrimitive() {
    std::vector<S::Shape*> shapes = {
        S::ShapeButterfly::Create(S::Shape::ROUND, 0.05),
        S::ShapeCircle::Create(0.04),
        S::ShapeContour::Create(),
        S::ShapeDiamond::Create(0.05, 0.04),
        S::ShapeDonut::Create(S::Shape::ROUND, 0.02, 0.05),
        S::ShapeEllipse::Create(0.06, 0.03),
        S::ShapeHexagon::Create(0.04),
        S::ShapeMoire::Create(0.1, 0.005, 0.01, 3, 0.004, 0.12, 0),
        S::ShapeOctagon::Create(0.04),
        S::ShapeOval::Create(0.06, 0.03),
        S::ShapeRectCenter::Create(0.05, 0.03),
        S::ShapeRectCham::Create(0.05, 0.03, 0.005, true, false, true, false),
        S::ShapeRectCorner::Create(S::Point(-0.02, -0.01), S::Point(0.03, 0.02)),
        S::ShapeRectRound::Create(0.05, 0.03, 0.005, true, true, true, true),
        S::ShapeThermal::Create(S::Shape::ROUND, 0.03, 0.05, 4, 0.008, 45),
        S::ShapeTriangle::Create(0.04, 0.03),
    };
    auto* contour = S::Contour::Create();
    contour->polygon = rectangle(-0.02, -0.02, 0.02, 0.02);
    // Index 2 is the ShapeContour in the list above, the one shape that needs its outline attached
    // separately. A shape inserted before it would shift the index.
    shapes[2]->geometries.push_back(contour);
    // The name comes from the numeric shape type, not from the position in the list, so reordering
    // the list keeps names such as STD_4 valid.
    for (S::Shape* shape : shapes)
        shape->name = "STD_" + std::to_string(static_cast<int>(shape->GetShapeType()));
    return shapes;
}

S::ContentInfo TestBoard::contentInfo() const {
    S::ContentInfo info;
    // Matches the id of the role that GetLogisticHeader adds.
    info.roleRef = "Owner";
    info.functionMode.mode = 1;
    info.functionMode.level = 1;
    info.stepRefs = {"pcbdesign"};
    info.layerRefs = {"TOP", "BOTTOM", "DRILL_TOP_BOTTOM"};
    // The full board replaces the two lists rather than extending them, and names its layers from
    // top to bottom with the drill layer last.
    if (options_.fullBoard) {
        info.layerRefs = {"TOP", "DIEL1", "IN1", "DIEL2", "IN2", "DIEL3", "BOTTOM", "DRILL_TOP_BOTTOM"};
        info.stepRefs = {"pcbdesign", "panel"};
        info.bomRefs = {"BOM1"};
        info.avlRef = "AVL1";
    }
    return info;
}

void TestBoard::at(const char* callback, API::CDataFlowManager* mgr) {
    // Logged before the fault, so when a callback throws, its name is the last entry in calls_.
    calls_.emplace_back(callback);
    // The comparison is by content, and the empty default matches no callback. The fault strikes
    // on every run of the named callback, not just the first.
    if (options_.faultAt != callback)
        return;
    switch (options_.fault) {
    case Fault::None:
        break;
    case Fault::ThrowStd:
        throw std::runtime_error(options_.faultText);
    case Fault::ThrowForeign:
        // An int is not a std::exception, so a handler for that type does not catch it.
        throw 7;
    case Fault::Abort:
        // Unlike the throwing faults, this one lets the callback go on with its normal work and
        // answer as usual.
        mgr->Abort();
        break;
    }
}

API::IContentDataFlow* TestBoard::GetContentDataFlow(API::CDataFlowManager* mgr) {
    at("GetContentDataFlow", mgr);
    // One object implements all the flows, so handing one out is just a conversion to the right
    // base, and the pointer is valid as long as the board.
    return options_.content ? this : nullptr;
}
API::ILogisticDataFlow* TestBoard::GetLogisticDataFlow(API::CDataFlowManager* mgr) {
    at("GetLogisticDataFlow", mgr);
    return options_.logistic ? this : nullptr;
}
API::IHistoryRecordDataFlow* TestBoard::GetHistoryRecordDataFlow(API::CDataFlowManager* mgr) {
    at("GetHistoryRecordDataFlow", mgr);
    return options_.history ? this : nullptr;
}
API::IBOMDataFlow* TestBoard::GetBOMDataFlow(API::CDataFlowManager* mgr) {
    at("GetBOMDataFlow", mgr);
    return options_.fullBoard ? this : nullptr;
}
API::ICADDataFlow* TestBoard::GetCADDataFlow(API::CDataFlowManager* mgr) {
    at("GetCADDataFlow", mgr);
    return options_.cad ? this : nullptr;
}
API::IAvlDataFlow* TestBoard::GetAvlDataFlow(API::CDataFlowManager* mgr) {
    at("GetAvlDataFlow", mgr);
    return options_.fullBoard ? this : nullptr;
}
// zip and password are filled in whatever the answer is; the return value reports usePassword
// alone, so zip can be set while the answer is false.
bool TestBoard::GetOutputOptions(API::CDataFlowManager* mgr, bool* zip, std::string* password) {
    at("GetOutputOptions", mgr);
    *zip = options_.zip;
    *password = options_.password;
    return options_.usePassword;
}

// The units are set even when the answer declines the dictionary. The user, font and line
// description callbacks follow the same pattern.
bool TestBoard::GetStandardDictionaryUnits(API::CStandardDictDataFlowManager* mgr, int* units) {
    at("GetStandardDictionaryUnits", mgr);
    *units = options_.units;
    return options_.standardDictionary;
}
bool TestBoard::WriteStandardDictionary(API::CStandardDictDataFlowManager* mgr) {
    at("WriteStandardDictionary", mgr);
    // These two shapes live on the stack, so the pointers given to the manager are valid only
    // until this function returns.
    S::ShapeCircle round(0.02);
    round.name = "ROUND_20";
    answer("AddEntryStandard", mgr->AddEntryStandard(&round));
    S::ShapeRectCenter rect(0.06, 0.03);
    rect.name = "RECT_60x30";
    answer("AddEntryStandard", mgr->AddEntryStandard(&rect));
    if (options_.fullBoard) {
        // Each shape is destroyed right after it is added. WritePadStacks builds the list again
        // when it needs the names.
        for (S::Shape* shape : everyStandardPrimitive()) {
            answer("AddEntryStandard", mgr->AddEntryStandard(shape));
            S::Shape::Destroy(shape);
        }
    }
    return true;
}
bool TestBoard::GetUserDictionaryUnits(API::CUserDictDataFlowManager* mgr, int* units) {
    at("GetUserDictionaryUnits", mgr);
    *units = options_.units;
    return options_.fullBoard;
}
bool TestBoard::WriteUserDictionary(API::CUserDictDataFlowManager* mgr) {
    at("WriteUserDictionary", mgr);
    S::ShapeSimple* zigzag = simpleLine({{0, 0}, {0.05, 0.02}, {0.1, 0}});
    zigzag->name = "USER_ZIGZAG";
    answer("AddEntryUser", mgr->AddEntryUser(zigzag));
    // simpleLine hands over ownership, and adding the entry is treated as not taking it, so the
    // shape is destroyed here.
    S::Shape::Destroy(zigzag);
    S::ShapeSimple* corner = simpleLine({{0, 0}, {0, 0.04}, {0.04, 0.04}});
    corner->name = "USER_CORNER";
    answer("AddEntryUser", mgr->AddEntryUser(corner));
    S::Shape::Destroy(corner);
    return true;
}
bool TestBoard::GetFontDictionaryUnits(API::CFontDictDataFlowManager* mgr, int* units) {
    at("GetFontDictionaryUnits", mgr);
    *units = options_.units;
    return options_.fullBoard;
}
bool TestBoard::WriteFontDictionary(API::CFontDictDataFlowManager* mgr) {
    at("WriteFontDictionary", mgr);
    S::Font font;
    font.kind = S::Font::FONT_EMBEDDED;
    font.id = "STANDARD";
    font.name = "Stroke";
    font.lineDesc.refId = "LINE_8";
    auto* glyph = new S::FontGlyph;
    glyph->charCode = 'A';
    glyph->upperRightX = 0.06;
    glyph->upperRightY = 0.1;
    S::ShapeSimple* strokes = simpleLine({{0, 0}, {0.03, 0.1}, {0.06, 0}});
    // Drops the LINE_8 reference set by simpleLine, so that the glyph's stroke carries its own
    // width instead of pointing into the line dictionary.
    strokes->lineDesc = S::LineDescGroup();
    strokes->lineDesc.lineWidth = 0.008;
    glyph->shapes.push_back(strokes);
    font.glyphs.push_back(glyph);
    answer("AddEntryFont", mgr->AddEntryFont(font));
    return true;
}
bool TestBoard::GetLineDescDictionaryUnits(API::CLineDescDictDataFlowManager* mgr, int* units) {
    at("GetLineDescDictionaryUnits", mgr);
    *units = options_.units;
    return options_.lineDescDictionary;
}
bool TestBoard::WriteLineDescDictionary(API::CLineDescDictDataFlowManager* mgr) {
    at("WriteLineDescDictionary", mgr);
    answer("AddEntryLineDesc", mgr->AddEntryLineDesc("LINE_8", 0.008, S::ROUND, 0));
    // This entry names millimetres itself, whatever options_.units says, so a board in inches
    // still has one entry in another unit.
    answer("AddEntryLineDesc", mgr->AddEntryLineDesc("LINE_MM", 0.2, S::SQUARE, S::UNITS_MILLIMETER));
    return true;
}
bool TestBoard::WriteColorDictionary(API::CColorDictDataFlowManager* mgr) {
    at("WriteColorDictionary", mgr);
    // Colours have no units callback through which to decline, so switching them off means adding
    // nothing and still answering true. Firmware works the same way.
    if (!options_.colorDictionary)
        return true;
    // One entry passes its colour as a single number, the other as three components, so both ways
    // of adding a colour are used.
    answer("AddEntryColor", mgr->AddEntryColor("COPPER", 0x3373B8));
    answer("AddEntryColor", mgr->AddEntryColorGroup("MASK", 0, 128, 0));
    return true;
}
bool TestBoard::WriteFirmwareDictionary(API::CFirmwareDictDataFlowManager* mgr) {
    at("WriteFirmwareDictionary", mgr);
    if (!options_.firmwareDictionary)
        return true;
    answer("AddEntryFirmware", mgr->AddEntryFirmware("FW1", "0A1B2C3D"));
    return true;
}

bool TestBoard::GetLogisticHeader(API::CDataFlowManager* mgr, S::LogisticHeader& header) {
    at("GetLogisticHeader", mgr);
    S::Role owner;
    owner.id = "Owner";
    owner.roleFunction = 2;
    header.roles.push_back(owner);
    S::Enterprise company;
    company.id = "Company";
    // The ampersand must be escaped in XML, so this name also exercises the escaping of text.
    company.name = "Board & Co";
    company.code = "0000";
    company.codeType = 2;
    header.enterprises.push_back(company);
    S::Enterprise supplier; // the default code type
    supplier.id = "Supplier";
    supplier.code = "123456789";
    header.enterprises.push_back(supplier);
    S::Person designer;
    designer.name = "Designer";
    // Must equal the id of the first enterprise above.
    designer.enterpriseRef = "Company";
    header.persons.push_back(designer);
    return true;
}

bool TestBoard::GetHistoryRecordHeader(API::CDataFlowManager* mgr, S::HistoryRecordHeader& header) {
    at("GetHistoryRecordHeader", mgr);
    header.number = "3";
    header.origination = options_.origination;
    return true;
}
bool TestBoard::GetFileRevision(API::CDataFlowManager* mgr, S::FileRevision& revision) {
    at("GetFileRevision", mgr);
    revision.fileRevisionId = "B";
    revision.comment = "test board";
    S::Certification certification;
    certification.certificationStatus = 2;
    certification.certificationCategory = 7;
    revision.softwarePackage.certifications.push_back(certification);
    // push_back stored a copy, so the same object can be altered and pushed again. The revision
    // ends up with three certifications of equal status and categories 7, 30 and 20.
    certification.certificationCategory = 30; // no such category: written without one
    revision.softwarePackage.certifications.push_back(certification);
    certification.certificationCategory = 20; // in the schema's spelling
    revision.softwarePackage.certifications.push_back(certification);
    return true;
}
bool TestBoard::WriteChangeRecs(API::CChangeRecDataFlowManager* mgr) {
    at("WriteChangeRecs", mgr);
    if (!options_.fullBoard)
        return true;
    S::ChangeRec change;
    change.datetime = S::DateTime{2011, 3, 4, 0, 0, 0, 1}; // midnight is a valid stamp
    // Refers by name to the person added in GetLogisticHeader, as the approval below does.
    change.personRef = "Designer";
    change.application = "NimbPCB";
    change.change = "U2 placed";
    change.approvals.push_back({S::DateTime{2011, 3, 5, 12, 0, 0, 1}, "Designer"});
    answer("AddChangeRec", mgr->AddChangeRec(change));
    return true;
}

API::ILayerDataFlow* TestBoard::GetLayerDataFlow(API::CDataFlowManager* mgr) {
    at("GetLayerDataFlow", mgr);
    return options_.layers ? this : nullptr;
}
API::IStepDataFlow* TestBoard::GetStepDataFlow(API::CDataFlowManager* mgr) {
    at("GetStepDataFlow", mgr);
    return options_.steps ? this : nullptr;
}
bool TestBoard::GetUnits(API::CDataFlowManager* mgr, int* units) {
    // unitsAnswer is independent of the value: a test can have the units filled in and the
    // callback still answer false.
    at("GetUnits", mgr);
    *units = options_.units;
    return options_.unitsAnswer;
}
bool TestBoard::GetSurfaceFinish(API::CDataFlowManager* mgr, S::CADHeaderSurfaceFinish& finish) {
    at("GetSurfaceFinish", mgr);
    finish.layerRef = options_.finishLayer;
    auto* gold = new S::FinishType;
    gold->name = "ENIG";
    gold->material = "Gold";
    gold->thickness = 0.0001;
    // Refers to the COPPER entry of the colour dictionary, which is added only while
    // colorDictionary is on.
    gold->color = S::ColorGroup("COPPER", -1);
    finish.finishes.push_back(gold);
    return true;
}

bool TestBoard::WriteLayers(API::CLayerDataFlowManager* mgr) {
    at("WriteLayers", mgr);
    // TOP is added first and BOTTOM after the inner layers, so the full board comes out in stackup
    // order: TOP, DIEL1, IN1, DIEL2, IN2, DIEL3, BOTTOM, then the drill layer.
    answer("AddLayer", mgr->AddLayer(copperLayer("TOP", 1)));
    if (options_.fullBoard) {
        for (const StackLayer& layer : fullStack) {
            // The outer layers are added outside this loop; without the name tests they would be
            // added twice.
            if (layer.copper && std::string(layer.name) != "TOP" && std::string(layer.name) != "BOTTOM")
                answer("AddLayer", mgr->AddLayer(copperLayer(layer.name, 4)));
            if (!layer.copper) {
                // Starts as a copper layer for the name and side; the next line then replaces the
                // function.
                S::Layer dielectric = copperLayer(layer.name, 4);
                dielectric.layerFunction = 16; // DIELCORE
                answer("AddLayer", mgr->AddLayer(dielectric));
            }
        }
    }
    answer("AddLayer", mgr->AddLayer(copperLayer("BOTTOM", 2)));
    S::Layer drill;
    drill.name = "DRILL_TOP_BOTTOM";
    drill.layerFunction = 10; // DRILL
    drill.side = 5;           // ALL
    drill.span.fromLayer = "TOP";
    drill.span.toLayer = "BOTTOM";
    auto* tool = S::DrillTool::Create();
    tool->id = "T1";
    tool->type = 1;
    tool->tolPlus = 0.5;
    tool->bitUnit = 1;
    tool->finishSize = 10;
    tool->drillSize = 0.012;
    drill.drillTools.push_back(tool);
    answer("AddLayer", mgr->AddLayer(drill));
    // Extra layers come last, so one that reuses a board layer's name arrives after the original.
    for (const S::Layer& extra : options_.extraLayers)
        answer("AddLayer", mgr->AddLayer(extra));
    return true;
}
bool TestBoard::GetStackupHeader(API::CDataFlowManager* mgr, S::StackUpHeader& header) {
    at("GetStackupHeader", mgr);
    // The header is filled in even when the stackup is switched off; only the answer changes.
    header.overallThickness = 0.062;
    header.whereMeasured = 2;
    return options_.stackup;
}
bool TestBoard::WriteStackupGroups(API::CLayerStackUpDataFlowManager* mgr, const S::StackUpHeader&) {
    at("WriteStackupGroups", mgr);
    S::StackUpGroup group;
    group.name = "GROUP_1";
    // The plain board's group holds two copper layers of 0.0014 each.
    group.thickness = 0.0028;
    if (options_.fullBoard) {
        // The full board sums the table instead: four coppers of 0.0014 and dielectrics of 0.02,
        // 0.0152 and 0.02 make 0.0608. The reset matters, as the loop would otherwise add to
        // 0.0028.
        group.thickness = 0;
        for (const StackLayer& stack : fullStack) {
            auto* layer = S::StackUpLayer::Create();
            layer->layerOrGroupRef = stack.name;
            layer->materialType = stack.copper ? "Copper" : "FR4";
            layer->thickness = stack.thickness;
            if (stack.copper)
                layer->weight = 1;
            group.layers.push_back(layer);
            group.thickness += stack.thickness;
        }
    } else {
        for (const char* layerName : {"TOP", "BOTTOM"}) {
            auto* layer = S::StackUpLayer::Create();
            layer->layerOrGroupRef = layerName;
            layer->materialType = "Copper";
            layer->thickness = 0.0014;
            group.layers.push_back(layer);
        }
    }
    answer("AddStackupGroup", mgr->AddStackupGroup(group));
    return true;
}
bool TestBoard::WriteStackupImpedances(API::CLayerStackUpImpedanceDataFlowManager* mgr, const S::StackUpHeader&) {
    at("WriteStackupImpedances", mgr);
    if (!options_.fullBoard)
        return true;
    S::StackUpImpedance impedance;
    impedance.value = 50;
    impedance.type = 2; // DIFFERENTIAL_PAIR
    impedance.tolPlus = 5;
    impedance.tolMinus = 5;
    impedance.introduction = "IN1 pair";
    impedance.lines.push_back(simpleLine({{1, 1}, {2, 1}, {2, 2}}));
    answer("AddStackupImpedance", mgr->AddStackupImpedance(impedance));
    return true;
}

API::IPadStackDataFlow* TestBoard::GetPadStackDataFlow(API::CDataFlowManager* mgr) {
    at("GetPadStackDataFlow", mgr);
    // Null both on the plain board and in the panel step, whose content is just repeats of the
    // board. The other flows that test assembly() follow the same rule.
    return assembly() ? this : nullptr;
}
API::IRouteDataFlow* TestBoard::GetRouteDataFlow(API::CDataFlowManager* mgr) {
    at("GetRouteDataFlow", mgr);
    return assembly() ? this : nullptr;
}
API::IPackageDataFlow* TestBoard::GetPackageDataFlow(API::CDataFlowManager* mgr) {
    at("GetPackageDataFlow", mgr);
    return assembly() ? this : nullptr;
}
API::IComponentDataFlow* TestBoard::GetComponentDataFlow(API::CDataFlowManager* mgr) {
    at("GetComponentDataFlow", mgr);
    return assembly() ? this : nullptr;
}
API::IVplDataFlow* TestBoard::GetVplDataFlow(API::CDataFlowManager* mgr) {
    at("GetVplDataFlow", mgr);
    return assembly() ? this : nullptr;
}
API::INetDataFlow* TestBoard::GetNetDataFlow(API::CDataFlowManager* mgr) {
    at("GetNetDataFlow", mgr);
    return assembly() ? this : nullptr;
}
API::ILayerFeatureDataFlow* TestBoard::GetLayerFeatureDataFlow(API::CDataFlowManager* mgr) {
    at("GetLayerFeatureDataFlow", mgr);
    // Features need no full board, so this tests the option and the panel rather than assembly().
    return options_.features && !inPanel() ? this : nullptr;
}
API::IDfxMeasurementDataFlow* TestBoard::GetDfxMeasurementDataFlow(API::CDataFlowManager* mgr) {
    at("GetDfxMeasurementDataFlow", mgr);
    return assembly() ? this : nullptr;
}
bool TestBoard::BeginStep(API::CDataFlowManager* mgr, const std::string& stepName) {
    at("BeginStep", mgr);
    // Must be set before the step's other callbacks run, since they ask inPanel() about it. Until
    // then the name is empty, which counts as not being in the panel. A throw from at leaves the
    // previous name in place.
    currentStep_ = stepName;
    return true;
}
bool TestBoard::GetDatum(API::CDataFlowManager* mgr, const std::string&, S::Point& datum) {
    at("GetDatum", mgr);
    datum = S::Point(0.5, 0.25);
    return options_.datumAnswer;
}
bool TestBoard::GetProfile(API::CDataFlowManager* mgr, const std::string&, S::Contour& profile) {
    at("GetProfile", mgr);
    if (options_.profileOutline && inPanel()) {
        // Sized for the grid in WriteStepRepeats: 0.5 + 4 + 0.5 + 4 + 0.5 = 9.5 wide and 0.5 + 3 +
        // 0.5 + 3 + 0.5 = 7.5 high.
        profile.polygon = rectangle(0, 0, 9.5, 7.5);
    } else if (options_.profileOutline) {
        profile.polygon = rectangle(0, 0, 4, 3);
        // The round cutout sits at the centre of the 4 by 3 board. With profileOutline off the
        // profile is left as it came in, and profileAnswer still decides the return value
        // separately.
        profile.cutouts.push_back(S::FilledCircle::Create(S::Point(2, 1.5), options_.cutoutRadius));
    }
    return options_.profileAnswer;
}
bool TestBoard::WriteStepAttributes(API::CAttributeDataFlowManager* mgr) {
    at("WriteStepAttributes", mgr);
    // Written back into the options, where a test can read it through options() after the export.
    options_.attributeContext = mgr->GetContextName();
    for (const S::IPC2581Attribute& attribute : options_.stepAttributes)
        answer("AddAttribute", mgr->AddAttribute(attribute));
    return true;
}
bool TestBoard::WriteStepRepeats(API::CStepRepeatDataFlowManager* mgr) {
    at("WriteStepRepeats", mgr);
    // Handles repeats held by steps other than the panel, for instance a board step that repeats
    // itself. The inPanel() test keeps the panel's own extras for the loop after the grid; without
    // it they would be added twice.
    for (const auto& [step, repeat] : options_.extraRepeats)
        if (step == currentStep_ && !inPanel())
            answer("AddStepRepeat", mgr->AddStepRepeat(repeat));
    if (!inPanel())
        return true;
    // The panel: the board twice in each direction, 0.5 apart.
    S::StepRepeat grid;
    // The pitch is the board size plus the gap, 4 + 0.5 and 3 + 0.5, so the columns start at x =
    // 0.5 and 5 and the rows at y = 0.5 and 4. A change to the board's outline has to be carried
    // over to here and to the panel profile.
    grid.stepRef = "pcbdesign";
    grid.location = S::Point(0.5, 0.5);
    grid.nx = 2;
    grid.ny = 2;
    grid.dx = 4.5;
    grid.dy = 3.5;
    answer("AddStepRepeat", mgr->AddStepRepeat(grid));
    for (const auto& [step, repeat] : options_.extraRepeats)
        if (step == currentStep_)
            answer("AddStepRepeat", mgr->AddStepRepeat(repeat));
    return true;
}

bool TestBoard::WriteLayerFeatures(API::CLayerFeatureDataFlowManager* mgr) {
    at("WriteLayerFeatures", mgr);
    // Only the outer layers get features, on the full board as well; the inner coppers are reached
    // by the via pads in WritePadStacks.
    for (const char* layer : {"TOP", "BOTTOM"}) {
        S::LayerFeatureSetHeader header;
        header.layerRef = layer;
        header.net = options_.featureNet;
        header.padUsage = options_.padUsage;
        answer("AddLayerFeature", mgr->AddLayerFeature(header));
    }
    return true;
}

bool TestBoard::WriteLayerFeatureSets(API::CLayerFeatureSetDataFlowManager* mgr) {
    at("WriteLayerFeatureSets", mgr);
    answer("SetColor", mgr->SetColor(S::ColorGroup("COPPER", -1)));
    S::Pad pad;
    pad.location = S::Point(1, 1);
    // Names an entry from WriteStandardDictionary, which exists on the plain board too.
    pad.feature = S::ShapeReference::Create("ROUND_20");
    answer("AddPad", mgr->AddPad(pad));
    for (int i = 0; i < options_.featureCount; ++i) {
        S::LayerFeature feature;
        // Spreads the features over rows of 1000 so that no two share a place: i = 1234 has column
        // 234 and row 1, giving (0.334, 0.201).
        feature.locations.push_back(S::Point(0.1 + 0.001 * (i % 1000), 0.2 + 0.001 * (i / 1000)));
        // Even features carry their own circle and odd ones refer to the dictionary, while every
        // third is rotated. The default count of four already covers all combinations: 0 is a
        // rotated circle, 1 a plain reference, 2 a plain circle, 3 a rotated reference.
        if (i % 2 == 0)
            feature.feature = S::ShapeCircle::Create(0.01);
        else
            feature.feature = S::ShapeReference::Create("RECT_60x30");
        if (i % 3 == 0)
            feature.xform.AddRotation(90);
        answer("AddFeatures", mgr->AddFeatures(feature));
    }
    // The name is passed on unchecked, so a test can refer to an entry that no dictionary holds.
    // This feature is given no location.
    if (!options_.featureRef.empty()) {
        S::LayerFeature feature;
        feature.feature = S::ShapeReference::Create(options_.featureRef);
        answer("AddFeatures", mgr->AddFeatures(feature));
    }
    if (options_.fullBoard) {
        S::Hole hole;
        // The layer name is part of the hole name, which keeps the holes of the TOP and BOTTOM
        // sets apart.
        hole.name = "H" + mgr->GetLayerName();
        hole.diameter = 0.012;
        hole.platingStatus = 1;
        hole.location = S::Point(3, 2);
        answer("AddHole", mgr->AddHole(hole));
        S::Slot slot;
        slot.name = "SLOT1";
        slot.shapes.push_back(simpleLine({{3.2, 2}, {3.3, 2}, {3.3, 2.1}}));
        answer("AddSlot", mgr->AddSlot(slot));
        S::Fiducial fiducial;
        fiducial.fiducialType = S::Fiducial::GLOBAL_FIDUCIAL;
        fiducial.location = S::Point(0.2, 2.8);
        // One of the names made by everyStandardPrimitive, so it depends on the numeric value of
        // that shape type and on the full board's dictionary.
        fiducial.feature = S::ShapeReference::Create("STD_4");
        answer("AddFiducial", mgr->AddFiducial(fiducial));
        S::LayerFeature user;
        user.locations.push_back(S::Point(2.5, 0.5));
        // This name comes from the user dictionary, so the set refers to both kinds of dictionary.
        user.feature = S::ShapeReference::Create("USER_ZIGZAG");
        answer("AddFeatures", mgr->AddFeatures(user));
    }
    return true;
}

bool TestBoard::WritePadStacks(API::CPadStackDataFlowManager* mgr) {
    at("WritePadStacks", mgr);
    // A through via on every copper layer, then one padstack per standard primitive.
    S::PadStack via;
    // Fixed to GND, unlike the feature sets and the route, which follow options_.featureNet.
    via.net = "GND";
    via.hole = S::LayerHole::Create();
    via.hole->name = "VIA1";
    via.hole->diameter = 0.012;
    via.hole->platingStatus = 3;
    via.hole->location = S::Point(1.5, 1.5);
    via.hole->span.fromLayer = "TOP";
    via.hole->span.toLayer = "BOTTOM";
    // Gives the via one pad each on TOP, IN1, IN2 and BOTTOM, all centred on the hole.
    for (const StackLayer& layer : fullStack) {
        if (!layer.copper)
            continue;
        auto* pad = S::LayerPad::Create();
        pad->layerRef = layer.name;
        pad->location = S::Point(1.5, 1.5);
        pad->feature = S::ShapeReference::Create("ROUND_20");
        via.layerPads.push_back(pad);
    }
    answer("AddPadStack", mgr->AddPadStack(via));
    int i = 0;
    // The shapes are made only for their names; the pads refer to the dictionary entries that
    // WriteStandardDictionary added under the same names.
    for (S::Shape* shape : everyStandardPrimitive()) {
        S::PadStack stack;
        auto* pad = S::LayerPad::Create();
        // Layers alternate, pads step 0.1 to the right, and every third is rotated. For i = 3 the
        // pad is on BOTTOM at (0.8, 2.5), turned by 45.
        pad->layerRef = i % 2 ? "BOTTOM" : "TOP";
        pad->location = S::Point(0.5 + 0.1 * i, 2.5);
        pad->feature = S::ShapeReference::Create(shape->name);
        if (i % 3 == 0)
            pad->xform.AddRotation(45);
        stack.layerPads.push_back(pad);
        // Must stay after the line that reads shape->name.
        S::Shape::Destroy(shape);
        answer("AddPadStack", mgr->AddPadStack(stack));
        ++i;
    }
    return true;
}

bool TestBoard::WriteRoutes(API::CRouteDataFlowManager* mgr) {
    at("WriteRoutes", mgr);
    // Shares its net with the feature sets, so changing featureNet moves both.
    answer("AddRoute", mgr->AddRoute(options_.featureNet));
    return true;
}

} // namespace ipc2581_test
