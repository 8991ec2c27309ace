#pragma once
// A table-driven client of the writer: one small board (two copper layers, step "pcbdesign"
// with a rectangular profile, dictionaries, a few features) whose every data flow can be
// switched off, made to throw, to abort, or to push bad records, so that tests can drive each
// section of the writer without the layout editor.

#include "ipc2581/export_api.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ipc2581_test {

namespace API = IPC2581ExportAPI;
namespace S = IPC2581Structures;

// What a client callback does besides its normal work, when the test names it.
enum class Fault {
    None,
    ThrowStd,     // throws std::runtime_error(faultText)
    ThrowForeign, // throws an int
    Abort,        // calls Abort on the manager it was given
};

struct TestBoardOptions {
    // Data flows handed out; false gives null.
    bool content = true;
    bool logistic = true;
    bool history = true;
    bool cad = true;
    bool layers = true;
    bool steps = true;
    bool features = true;
    bool stackup = true;
    // Dictionaries the content flow declares.
    bool lineDescDictionary = true;
    bool colorDictionary = true;
    bool firmwareDictionary = true;
    bool standardDictionary = true;
    int units = S::UNITS_INCH;
    bool unitsAnswer = true;
    bool datumAnswer = true;
    bool profileAnswer = true;
    bool profileOutline = true;
    double cutoutRadius = 0.25;
    std::string finishLayer = "TOP";
    int featureCount = 4; // Features elements on each copper layer
    // The full board: four copper layers with dielectrics between them, a stackup with an
    // impedance, every standard primitive, user primitives, a font, padstacks and a route.
    bool fullBoard = false;
    // A feature referring to this standard entry is added to each feature set ("" for none).
    std::string featureRef;
    // Output options.
    bool usePassword = false;
    bool zip = false;
    std::string password;
    // The callback (by its interface method name) that misbehaves, and how.
    std::string faultAt;
    Fault fault = Fault::None;
    std::string faultText = "disk";
    // Records pushed in addition to the board's own.
    std::vector<S::Layer> extraLayers;
    std::vector<S::IPC2581Attribute> stepAttributes;
    // The net and pad usage of the feature sets, and the history record's origination.
    std::string featureNet = "GND";
    int padUsage = 0;
    S::DateTime origination{2011, 3, 3, 9, 5, 7, 1};
    // What the attribute manager answered to GetContextName.
    std::string attributeContext;
    // The full board's assembly (packages, components on both sides, BOM, AVL, vendor data,
    // nets, DFX measurements, a panel step repeating the board): records added to its own.
    std::vector<S::Component> extraComponents;
    std::vector<std::pair<std::string, S::StepRepeat>> extraRepeats; // (the step holding it, the repeat)
    struct BomLine {
        S::BOMItemHeader item;
        std::vector<std::string> designators;
        bool inAvl = true; // the AVL lists the item, with one vendor part
    };
    std::vector<BomLine> extraBomLines;
};

// One of every standard primitive, named "STD_" + its shape type (the full board's dictionary);
// the caller destroys them.
std::vector<S::Shape*> everyStandardPrimitive();

class TestBoard : public API::IIPC2581DataFlow,
                  public API::IContentDataFlow,
                  public API::ILogisticDataFlow,
                  public API::IHistoryRecordDataFlow,
                  public API::ICADDataFlow,
                  public API::ILayerDataFlow,
                  public API::IStepDataFlow,
                  public API::ILayerFeatureDataFlow,
                  public API::IPadStackDataFlow,
                  public API::IRouteDataFlow,
                  public API::IBOMDataFlow,
                  public API::IAvlDataFlow,
                  public API::IPackageDataFlow,
                  public API::IComponentDataFlow,
                  public API::IVplDataFlow,
                  public API::INetDataFlow,
                  public API::IDfxMeasurementDataFlow {
public:
    explicit TestBoard(TestBoardOptions options = {}) : options_(std::move(options)) {}
    ~TestBoard() override = default;

    TestBoardOptions& options() { return options_; }
    // The content description of the board: two layers, one step.
    S::ContentInfo contentInfo() const;
    // Which callbacks ran, in order.
    const std::vector<std::string>& calls() const { return calls_; }
    // Answers each manager's Add gave, by operation name.
    std::map<std::string, std::vector<bool>> answers;

    // IIPC2581DataFlow
    API::IContentDataFlow* GetContentDataFlow(API::CDataFlowManager* mgr) override;
    API::ILogisticDataFlow* GetLogisticDataFlow(API::CDataFlowManager* mgr) override;
    API::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(API::CDataFlowManager* mgr) override;
    API::IBOMDataFlow* GetBOMDataFlow(API::CDataFlowManager* mgr) override;
    API::ICADDataFlow* GetCADDataFlow(API::CDataFlowManager* mgr) override;
    API::IAvlDataFlow* GetAvlDataFlow(API::CDataFlowManager* mgr) override;
    bool GetOutputOptions(API::CDataFlowManager* mgr, bool* zip, std::string* password) override;

    // IContentDataFlow
    bool GetStandardDictionaryUnits(API::CStandardDictDataFlowManager* mgr, int* units) override;
    bool WriteStandardDictionary(API::CStandardDictDataFlowManager* mgr) override;
    bool GetUserDictionaryUnits(API::CUserDictDataFlowManager* mgr, int* units) override;
    bool WriteUserDictionary(API::CUserDictDataFlowManager* mgr) override;
    bool GetFontDictionaryUnits(API::CFontDictDataFlowManager* mgr, int* units) override;
    bool WriteFontDictionary(API::CFontDictDataFlowManager* mgr) override;
    bool GetLineDescDictionaryUnits(API::CLineDescDictDataFlowManager* mgr, int* units) override;
    bool WriteLineDescDictionary(API::CLineDescDictDataFlowManager* mgr) override;
    bool WriteColorDictionary(API::CColorDictDataFlowManager* mgr) override;
    bool WriteFirmwareDictionary(API::CFirmwareDictDataFlowManager* mgr) override;

    // ILogisticDataFlow
    bool GetLogisticHeader(API::CDataFlowManager* mgr, S::LogisticHeader& header) override;

    // IHistoryRecordDataFlow
    bool GetHistoryRecordHeader(API::CDataFlowManager* mgr, S::HistoryRecordHeader& header) override;
    bool GetFileRevision(API::CDataFlowManager* mgr, S::FileRevision& revision) override;
    bool WriteChangeRecs(API::CChangeRecDataFlowManager* mgr) override;

    // ICADDataFlow
    API::ILayerDataFlow* GetLayerDataFlow(API::CDataFlowManager* mgr) override;
    API::IStepDataFlow* GetStepDataFlow(API::CDataFlowManager* mgr) override;
    bool GetUnits(API::CDataFlowManager* mgr, int* units) override;
    bool WriteSpecs(API::CCADSpecDataFlowManager* mgr) override;
    bool GetSurfaceFinish(API::CDataFlowManager* mgr, S::CADHeaderSurfaceFinish& finish) override;

    // ILayerDataFlow
    bool WriteLayers(API::CLayerDataFlowManager* mgr) override;
    bool GetStackupHeader(API::CDataFlowManager* mgr, S::StackUpHeader& header) override;
    bool WriteStackupGroups(API::CLayerStackUpDataFlowManager* mgr, const S::StackUpHeader& header) override;
    bool WriteStackupImpedances(API::CLayerStackUpImpedanceDataFlowManager* mgr,
                                const S::StackUpHeader& header) override;

    // IStepDataFlow
    API::IPadStackDataFlow* GetPadStackDataFlow(API::CDataFlowManager* mgr) override;
    API::IRouteDataFlow* GetRouteDataFlow(API::CDataFlowManager* mgr) override;
    API::IPackageDataFlow* GetPackageDataFlow(API::CDataFlowManager* mgr) override;
    API::IComponentDataFlow* GetComponentDataFlow(API::CDataFlowManager* mgr) override;
    API::IVplDataFlow* GetVplDataFlow(API::CDataFlowManager* mgr) override;
    API::INetDataFlow* GetNetDataFlow(API::CDataFlowManager* mgr) override;
    API::ILayerFeatureDataFlow* GetLayerFeatureDataFlow(API::CDataFlowManager* mgr) override;
    API::IDfxMeasurementDataFlow* GetDfxMeasurementDataFlow(API::CDataFlowManager* mgr) override;
    bool BeginStep(API::CDataFlowManager* mgr, const std::string& stepName) override;
    bool GetDatum(API::CDataFlowManager* mgr, const std::string& stepName, S::Point& datum) override;
    bool GetProfile(API::CDataFlowManager* mgr, const std::string& stepName, S::Contour& profile) override;
    bool WriteStepAttributes(API::CAttributeDataFlowManager* mgr) override;
    bool WriteStepRepeats(API::CStepRepeatDataFlowManager* mgr) override;

    // ILayerFeatureDataFlow
    bool WriteLayerFeatures(API::CLayerFeatureDataFlowManager* mgr) override;
    bool WriteLayerFeatureSets(API::CLayerFeatureSetDataFlowManager* mgr) override;

    // IPadStackDataFlow
    bool WritePadStacks(API::CPadStackDataFlowManager* mgr) override;

    // IRouteDataFlow
    bool WriteRoutes(API::CRouteDataFlowManager* mgr) override;

    // The assembly of the full board (test_board_assembly.cpp).
    bool GetBOMHeader(API::CDataFlowManager* mgr, S::BOMHeader& header) override;
    bool WriteBomItems(API::CBOMItemDataFlowManager* mgr) override;
    bool GetCharacteristics(API::CBOMItemDataFlowManager* mgr, const S::BOMItemHeader& item,
                            S::Characteristics& characteristics) override;
    bool WriteBomItemRefDes(API::CBOMItemRefDesDataFlowManager* mgr) override;
    bool GetAvlHeader(API::CDataFlowManager* mgr, S::AvlHeader& header) override;
    bool WriteAvlItems(API::CAvlItemDataFlowManager* mgr) override;
    bool WriteAvlVmpns(API::CAvlVmpnDataFlowManager* mgr) override;
    bool WritePackages(API::CPackageDataFlowManager* mgr) override;
    bool GetPackageOutline(API::CDataFlowManager* mgr, const std::string& stepName, const S::PackageHeader& package,
                           S::ShapeSimple& outline) override;
    bool WritePackagePins(API::CPackagePinDataFlowManager* mgr) override;
    bool WriteLandPattern(API::CLandPatternDataFlowManager* mgr) override;
    bool WriteSilkScreen(API::CSilkScreenDataFlowManager* mgr) override;
    bool WriteAssemblyDrawing(API::CAssemblyDrawingDataFlowManager* mgr) override;
    bool WriteComponents(API::CComponentDataFlowManager* mgr) override;
    bool WriteVplComponents(API::CVplComponentDataFlowManager* mgr) override;
    bool WriteVplPackages(API::CVplPackageDataFlowManager* mgr) override;
    bool WriteLogicalNets(API::CLogicalNetDataFlowManager* mgr) override;
    bool WriteLogicalNetPins(API::CLogicalNetPinDataFlowManager* mgr) override;
    bool WriteLogicalNetAttributes(API::CAttributeDataFlowManager* mgr, const std::string& netName) override;
    bool WritePhyNetGroups(API::CPhyNetGroupDataFlowManager* mgr) override;
    bool WritePhyNets(API::CPhyNetDataFlowManager* mgr) override;
    bool WritePhyNetPoints(API::CPhyNetPointDataFlowManager* mgr) override;
    bool WriteDfxMeasurementLists(API::CDfxMListDataFlowManager* mgr) override;
    bool WriteDfxMeasurements(API::CDfxMeasurementDataFlowManager* mgr) override;

private:
    // Records the call and does what the options ask of it.
    void at(const char* callback, API::CDataFlowManager* mgr);
    void answer(const char* operation, bool result) { answers[operation].push_back(result); }

    // The step BeginStep named last: "panel" holds only the repeats of the board.
    bool inPanel() const { return currentStep_ == "panel"; }
    bool assembly() const { return options_.fullBoard && !inPanel(); }

    TestBoardOptions options_;
    std::vector<std::string> calls_;
    std::string currentStep_;
};

} // namespace ipc2581_test
