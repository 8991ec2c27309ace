#pragma once
// What a client of the writer sees: the data flows it implements, the managers the writer
// hands it, and the export manager that runs an export.
//
// The writer pulls the design: it walks the document section by section and asks the client's
// data flows for each piece. Scalar pieces come back through out-parameters; repeated pieces
// are pushed by the client through a manager the writer hands it, whose Add operations check a
// record and write its element at once. A manager is valid only during the call that received
// it. Every Get call receives the export object as a CDataFlowManager.

#include "ipc2581/cad_records.h"
#include "ipc2581/error_handling.h"
#include "ipc2581/output.h"

#include <string>

namespace IPC2581ExportAPI {

using IPC2581ErrorHandling::IErrorHandler;
namespace S = IPC2581Structures;

// ---- Managers (implemented by the writer) ---------------------------------------------------

class IPCEXCHANGE_API CDataFlowManager {
public:
    // Stops the running export: throws CIPC2581InterruptException out of the client's callback.
    virtual void Abort() = 0;
    // The handler the client gave when the writer was created.
    virtual IErrorHandler* GetErrorHandler() = 0;

protected:
    CDataFlowManager() = default;
    CDataFlowManager(const CDataFlowManager&) = default;
    CDataFlowManager& operator=(const CDataFlowManager&) = default;
    virtual ~CDataFlowManager() = default;
};

#define IPC2581_MANAGER(Name) class IPCEXCHANGE_API Name : public CDataFlowManager

IPC2581_MANAGER(CStandardDictDataFlowManager) {
public:
    virtual int GetUnits() = 0;
    virtual bool AddEntryStandard(S::Shape* shape) = 0;
};

IPC2581_MANAGER(CUserDictDataFlowManager) {
public:
    virtual int GetUnits() = 0;
    virtual bool AddEntryUser(S::Shape* shape) = 0;
};

IPC2581_MANAGER(CFontDictDataFlowManager) {
public:
    virtual int GetUnits() = 0;
    virtual bool AddEntryFont(S::Font& font) = 0;
};

IPC2581_MANAGER(CLineDescDictDataFlowManager) {
public:
    virtual int GetUnits() = 0;
    // units: those of lineWidth; 0 means the dictionary's.
    virtual bool AddEntryLineDesc(const std::string& id, double lineWidth, S::LineEndCap lineEnd, int units) = 0;
};

IPC2581_MANAGER(CColorDictDataFlowManager) {
public:
    // rgb: red in bits 0-7, green 8-15, blue 16-23.
    virtual bool AddEntryColor(const std::string& id, int rgb) = 0;
    virtual bool AddEntryColorGroup(const std::string& id, unsigned char r, unsigned char g, unsigned char b) = 0;
};

IPC2581_MANAGER(CFirmwareDictDataFlowManager) {
public:
    virtual bool AddEntryFirmware(const std::string& id, const std::string& hexEncodedBinary) = 0;
};

IPC2581_MANAGER(CBOMItemDataFlowManager) {
public:
    virtual S::BOMHeader GetBOM() = 0;
    virtual bool AddBomItem(const S::BOMItemHeader& item) = 0;
};

IPC2581_MANAGER(CBOMItemRefDesDataFlowManager) {
public:
    virtual S::BOMHeader GetBOM() = 0;
    virtual S::BOMItemHeader GetBOMItemHeader() = 0;
    virtual bool AddRefDes(const S::RefDes& refDes) = 0;
};

IPC2581_MANAGER(CChangeRecDataFlowManager) {
public:
    virtual bool AddChangeRec(const S::ChangeRec& record) = 0;
};

IPC2581_MANAGER(CCADSpecDataFlowManager) {
public:
    virtual bool AddSpec(const S::CADHeaderSpec& spec) = 0;
};

IPC2581_MANAGER(CAttributeDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddAttribute(const S::IPC2581Attribute& attribute) = 0;
};

IPC2581_MANAGER(CLayerStackUpDataFlowManager) {
public:
    virtual bool AddStackupGroup(const S::StackUpGroup& group) = 0;
};

IPC2581_MANAGER(CLayerDataFlowManager) {
public:
    virtual bool AddLayer(const S::Layer& layer) = 0;
};

IPC2581_MANAGER(CLayerStackUpImpedanceDataFlowManager) {
public:
    virtual bool AddStackupImpedance(const S::StackUpImpedance& impedance) = 0;
};

IPC2581_MANAGER(CStepRepeatDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddStepRepeat(const S::StepRepeat& repeat) = 0;
};

IPC2581_MANAGER(CDfxMeasurementDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddDfxMeasurement(const S::DfxMeasurement& measurement) = 0;
};

IPC2581_MANAGER(CDfxMListDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddDfxMeasurementList(const S::DfxMeasurementListHeader& header) = 0;
};

IPC2581_MANAGER(CLogicalNetDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddLogicalNet(const S::LogicalNetHeader& net) = 0;
};

IPC2581_MANAGER(CLogicalNetPinDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual const std::string& GetNetName() = 0;
    virtual bool AddLogicalNetPin(const S::PinRef& pin) = 0;
};

IPC2581_MANAGER(CPhyNetGroupDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddPhyNetGroup(const S::PhyNetHeader& group) = 0;
};

IPC2581_MANAGER(CPhyNetDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddPhyNet(const std::string& name) = 0;
};

IPC2581_MANAGER(CPhyNetPointDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddPhyNetPoint(const S::PhyNetPoint& point) = 0;
};

IPC2581_MANAGER(CLayerFeatureDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddLayerFeature(const S::LayerFeatureSetHeader& header) = 0;
};

IPC2581_MANAGER(CLayerFeatureSetDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual const std::string& GetLayerName() = 0;
    virtual bool WriteSetAttributes(const S::IPC2581Attribute& attribute) = 0;
    virtual bool AddPad(const S::Pad& pad) = 0;
    virtual bool AddHole(S::Hole& hole) = 0;
    virtual bool AddSlot(const S::Slot& slot) = 0;
    virtual bool AddFiducial(const S::Fiducial& fiducial) = 0;
    virtual bool AddFeatures(const S::LayerFeature& feature) = 0;
    virtual bool SetColor(const S::ColorGroup& color) = 0;
    virtual bool SetLineDesc(const S::LineDescGroup& lineDesc) = 0;
};

IPC2581_MANAGER(CPackageDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddPackage(const S::PackageHeader& package) = 0;
};

IPC2581_MANAGER(CPackagePinDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddPin(S::Pin& pin) = 0;
};

IPC2581_MANAGER(CLandPatternDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddLandPatternPad(const S::Pad& pad) = 0;
    virtual bool AddLandPatternTarget(const S::Target& target) = 0;
};

IPC2581_MANAGER(CSilkScreenDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddSilkScreenOutline(S::Shape* outline) = 0;
    virtual bool AddSilkScreenTarget(const S::Target& target) = 0;
    virtual bool AddSilkScreenText(const S::Text& text) = 0;
    virtual bool AddSilkScreenMarking(const S::Marking& marking) = 0;
};

IPC2581_MANAGER(CAssemblyDrawingDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual std::string GetParentName() = 0;
    virtual bool AddAssemblyOutline(S::Shape* outline) = 0;
    virtual bool AddAssemblyTarget(const S::Target& target) = 0;
    virtual bool AddAssemblyText(const S::Text& text) = 0;
    virtual bool AddAssemblyMarking(const S::Marking& marking) = 0;
};

IPC2581_MANAGER(CComponentDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddComponent(const S::Component& component) = 0;
};

IPC2581_MANAGER(CPadStackDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddPadStack(const S::PadStack& padStack) = 0;
};

IPC2581_MANAGER(CVplComponentDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddVplComponent(const S::VplComponent& component) = 0;
};

IPC2581_MANAGER(CVplPackageDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddVplPackage(const S::VplPackage& package) = 0;
};

IPC2581_MANAGER(CRouteDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddRoute(const std::string& netName) = 0;
};

IPC2581_MANAGER(CAvlItemDataFlowManager) {
public:
    virtual bool AddAvlItem(const std::string& oemDesignNumber) = 0;
};

IPC2581_MANAGER(CAvlVmpnDataFlowManager) {
public:
    virtual std::string GetContextName() = 0;
    virtual bool AddAvlVmpn(const S::AvlVmpn& vmpn) = 0;
};

#undef IPC2581_MANAGER

// ---- Data flows (implemented by the client) -------------------------------------------------
// A null sub-flow means that the design has nothing of that kind. The writer never deletes a
// data flow.

#define IPC2581_DATA_FLOW(Name)                                                                  \
    class IPCEXCHANGE_API Name {                                                                 \
    protected:                                                                                   \
        virtual ~Name() = default;                                                               \
                                                                                                 \
    public:

class IPCEXCHANGE_API IContentDataFlow {
protected:
    virtual ~IContentDataFlow() = default;

public:
    // false: the design has no such dictionary.
    virtual bool GetStandardDictionaryUnits(CStandardDictDataFlowManager* mgr, int* units) = 0;
    virtual bool WriteStandardDictionary(CStandardDictDataFlowManager* mgr) = 0;
    virtual bool GetUserDictionaryUnits(CUserDictDataFlowManager* mgr, int* units) = 0;
    virtual bool WriteUserDictionary(CUserDictDataFlowManager* mgr) = 0;
    virtual bool GetFontDictionaryUnits(CFontDictDataFlowManager* mgr, int* units) = 0;
    virtual bool WriteFontDictionary(CFontDictDataFlowManager* mgr) = 0;
    virtual bool GetLineDescDictionaryUnits(CLineDescDictDataFlowManager* mgr, int* units) = 0;
    virtual bool WriteLineDescDictionary(CLineDescDictDataFlowManager* mgr) = 0;
    virtual bool WriteColorDictionary(CColorDictDataFlowManager* mgr) = 0;
    virtual bool WriteFirmwareDictionary(CFirmwareDictDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(ILogisticDataFlow)
    // false empties the header.
    virtual bool GetLogisticHeader(CDataFlowManager* mgr, S::LogisticHeader& header) = 0;
};

IPC2581_DATA_FLOW(IHistoryRecordDataFlow)
    virtual bool GetHistoryRecordHeader(CDataFlowManager* mgr, S::HistoryRecordHeader& header) = 0;
    virtual bool GetFileRevision(CDataFlowManager* mgr, S::FileRevision& revision) = 0;
    virtual bool WriteChangeRecs(CChangeRecDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IBOMDataFlow)
    virtual bool GetBOMHeader(CDataFlowManager* mgr, S::BOMHeader& header) = 0;
    virtual bool WriteBomItems(CBOMItemDataFlowManager* mgr) = 0;
    virtual bool GetCharacteristics(CBOMItemDataFlowManager* mgr, const S::BOMItemHeader& item,
                                    S::Characteristics& characteristics) = 0;
    virtual bool WriteBomItemRefDes(CBOMItemRefDesDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(ILayerDataFlow)
    virtual bool WriteLayers(CLayerDataFlowManager* mgr) = 0;
    virtual bool GetStackupHeader(CDataFlowManager* mgr, S::StackUpHeader& header) = 0;
    virtual bool WriteStackupGroups(CLayerStackUpDataFlowManager* mgr, const S::StackUpHeader& header) = 0;
    virtual bool WriteStackupImpedances(CLayerStackUpImpedanceDataFlowManager* mgr, const S::StackUpHeader& header) = 0;
};

IPC2581_DATA_FLOW(IPadStackDataFlow)
    virtual bool WritePadStacks(CPadStackDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(ILayerFeatureDataFlow)
    virtual bool WriteLayerFeatures(CLayerFeatureDataFlowManager* mgr) = 0;
    virtual bool WriteLayerFeatureSets(CLayerFeatureSetDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IRouteDataFlow)
    // The features of the route being written (asked by AddRoute).
    virtual ILayerFeatureDataFlow* GetLayerFeatureDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool WriteRoutes(CRouteDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IPackageDataFlow)
    virtual bool WritePackages(CPackageDataFlowManager* mgr) = 0;
    virtual bool GetPackageOutline(CDataFlowManager* mgr, const std::string& stepName, const S::PackageHeader& package,
                                   S::ShapeSimple& outline) = 0;
    virtual bool WritePackagePins(CPackagePinDataFlowManager* mgr) = 0;
    virtual bool WriteLandPattern(CLandPatternDataFlowManager* mgr) = 0;
    virtual bool WriteSilkScreen(CSilkScreenDataFlowManager* mgr) = 0;
    virtual bool WriteAssemblyDrawing(CAssemblyDrawingDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IComponentDataFlow)
    virtual bool WriteComponents(CComponentDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IVplDataFlow)
    virtual bool WriteVplComponents(CVplComponentDataFlowManager* mgr) = 0;
    // Called before WriteVplComponents.
    virtual bool WriteVplPackages(CVplPackageDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(INetDataFlow)
    virtual bool WriteLogicalNets(CLogicalNetDataFlowManager* mgr) = 0;
    virtual bool WriteLogicalNetPins(CLogicalNetPinDataFlowManager* mgr) = 0;
    virtual bool WriteLogicalNetAttributes(CAttributeDataFlowManager* mgr, const std::string& netName) = 0;
    virtual bool WritePhyNetGroups(CPhyNetGroupDataFlowManager* mgr) = 0;
    virtual bool WritePhyNets(CPhyNetDataFlowManager* mgr) = 0;
    virtual bool WritePhyNetPoints(CPhyNetPointDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IDfxMeasurementDataFlow)
    virtual bool WriteDfxMeasurementLists(CDfxMListDataFlowManager* mgr) = 0;
    virtual bool WriteDfxMeasurements(CDfxMeasurementDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IStepDataFlow)
    virtual IPadStackDataFlow* GetPadStackDataFlow(CDataFlowManager* mgr) = 0;
    virtual IRouteDataFlow* GetRouteDataFlow(CDataFlowManager* mgr) = 0;
    virtual IPackageDataFlow* GetPackageDataFlow(CDataFlowManager* mgr) = 0;
    virtual IComponentDataFlow* GetComponentDataFlow(CDataFlowManager* mgr) = 0;
    virtual IVplDataFlow* GetVplDataFlow(CDataFlowManager* mgr) = 0;
    virtual INetDataFlow* GetNetDataFlow(CDataFlowManager* mgr) = 0;
    virtual ILayerFeatureDataFlow* GetLayerFeatureDataFlow(CDataFlowManager* mgr) = 0;
    virtual IDfxMeasurementDataFlow* GetDfxMeasurementDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool BeginStep(CDataFlowManager* mgr, const std::string& stepName) = 0;
    virtual bool GetDatum(CDataFlowManager* mgr, const std::string& stepName, S::Point& datum) = 0;
    virtual bool GetProfile(CDataFlowManager* mgr, const std::string& stepName, S::Contour& profile) = 0;
    virtual bool WriteStepAttributes(CAttributeDataFlowManager* mgr) = 0;
    virtual bool WriteStepRepeats(CStepRepeatDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(ICADDataFlow)
    virtual ILayerDataFlow* GetLayerDataFlow(CDataFlowManager* mgr) = 0;
    virtual IStepDataFlow* GetStepDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool GetUnits(CDataFlowManager* mgr, int* units) = 0;
    virtual bool WriteSpecs(CCADSpecDataFlowManager* mgr) = 0;
    virtual bool WriteChangeRecs(CChangeRecDataFlowManager* mgr) = 0;
    virtual bool GetSurfaceFinish(CDataFlowManager* mgr, S::CADHeaderSurfaceFinish& finish) = 0;
};

IPC2581_DATA_FLOW(IAvlDataFlow)
    virtual bool GetAvlHeader(CDataFlowManager* mgr, S::AvlHeader& header) = 0;
    virtual bool WriteAvlItems(CAvlItemDataFlowManager* mgr) = 0;
    virtual bool WriteAvlVmpns(CAvlVmpnDataFlowManager* mgr) = 0;
};

IPC2581_DATA_FLOW(IIPC2581DataFlow)
    virtual IContentDataFlow* GetContentDataFlow(CDataFlowManager* mgr) = 0;
    virtual ILogisticDataFlow* GetLogisticDataFlow(CDataFlowManager* mgr) = 0;
    virtual IHistoryRecordDataFlow* GetHistoryRecordDataFlow(CDataFlowManager* mgr) = 0;
    virtual IBOMDataFlow* GetBOMDataFlow(CDataFlowManager* mgr) = 0;
    virtual ICADDataFlow* GetCADDataFlow(CDataFlowManager* mgr) = 0;
    virtual IAvlDataFlow* GetAvlDataFlow(CDataFlowManager* mgr) = 0;
    // true: protect the output with the password. *zip: put it in a zip container (the file
    // gets ".zip", its entry ".xml"). Both are preset: false and empty.
    virtual bool GetOutputOptions(CDataFlowManager* mgr, bool* zip, std::string* password) = 0;
};

#undef IPC2581_DATA_FLOW

// ---- The export manager ------------------------------------------------------------------------

class IPCEXCHANGE_API CExportManager {
public:
    enum IPC2581FileFormat : int {
        FORMAT_1 = 1,
        FORMAT_2 = 2,
        FORMAT_REVISION_A = 3, // IPC-2581 revision A, what the layout editor writes
    };

    virtual ~CExportManager();
    // Writes the document to `output`, or to the file at `path` when output is null. true when
    // every section completed.
    virtual bool StartExport(const std::string& path, const std::string& name, IPC2581FileFormat format,
                             const S::ContentInfo& info, IIPC2581Output* output);
    virtual void AbortExport();

    // A new writer, or null (creation problems are reported to the handler). Neither argument
    // is owned; either may be null.
    static CExportManager* CreateInstance(IIPC2581DataFlow* flow, IErrorHandler* handler);
    // Destroys a writer made by CreateInstance; null is allowed. Nothing escapes.
    static void DeleteInstance(CExportManager* writer);

protected:
    CExportManager() = default;
    CExportManager(const CExportManager&) = default;
    CExportManager& operator=(const CExportManager&) = default;
};

} // namespace IPC2581ExportAPI
