#pragma once
// What a client of the reader sees: the data flows it implements, the progress and input
// interfaces, and the import manager that runs an import.
//
// The reader pushes the file: it parses the document as a stream and hands each element, as
// soon as it is complete, to the flow the client gave for its family. A getter answering null
// means the client does not want that element; it and everything inside it are skipped. Data
// objects handed over belong to the reader and are valid during the call only, unless the call
// says otherwise; a client copies what it keeps. Every call receives the reader itself as a
// CDataFlowManager.

#include "ipc2581/cad_records.h"
#include "ipc2581/error_handling.h"
#include "ipc2581/header_records.h"

#include <cstdint>
#include <string>

namespace IPC2581ImportAPI {

using IPC2581ErrorHandling::IErrorHandler;

// What a run does with the file. Any other value behaves as Analyze.
enum class ImportMode : int {
    Analyze = 1, // an element whose flow is null is skipped
    Import = 2,  // dictionaries are collected and references resolved, even without a flow
};

#define IPC2581_IMPORT_INTERFACE(Name)                                                                       \
public:                                                                                                      \
    Name() = default;                                                                                        \
    Name(const Name&) = default;                                                                             \
    Name& operator=(const Name&) = default;                                                                  \
                                                                                                             \
protected:                                                                                                   \
    ~Name() = default;                                                                                       \
                                                                                                             \
public:

class IPCEXCHANGE_API IProgressIndicator {
    IPC2581_IMPORT_INTERFACE(IProgressIndicator)
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int position) = 0;
    virtual void Step(int amount) = 0;
    virtual void SetText(const std::string& text) = 0;
};

// A source of the file's bytes. Positions and lengths are in bytes.
class IPCEXCHANGE_API IIPC2581Input {
    IPC2581_IMPORT_INTERFACE(IIPC2581Input)
    // Opens the file for reading, closing one opened before; binary for an enciphered file.
    virtual bool Open(const std::string& path, bool binary) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // Up to size bytes; the count read, 0 when not open or at the end.
    virtual int Read(char* buffer, int size) = 0;
    // True once a read reached the end.
    virtual bool IsEOF() = 0;
    // origin 0 begin, 1 current, 2 end (other values: begin); the position before the seek.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t GetLength() = 0;
};

// The reader, as every flow call sees it.
class IPCEXCHANGE_API CDataFlowManager {
    IPC2581_IMPORT_INTERFACE(CDataFlowManager)
    // Releases the run's parsers, tables and input. Called during a run it takes effect when
    // the run has unwound. A problem while releasing is swallowed when quiet.
    virtual void ReleaseRun(bool quiet) = 0;
    virtual ImportMode GetImportMode() = 0;
    virtual int GetImportCount() = 0;
    virtual IProgressIndicator* GetProgressIndicator() = 0;
    virtual IErrorHandler* GetErrorHandler() = 0;
};

// ---- Content and its dictionaries -------------------------------------------------------------

// Shapes handed to Add*Entry belong to the library; a pointer kept is not valid after the call
// (after the run in Import mode).
class IPCEXCHANGE_API IStandardDictionaryDataFlow {
    IPC2581_IMPORT_INTERFACE(IStandardDictionaryDataFlow)
    virtual bool BeginDictionaryStandard(CDataFlowManager* mgr, int units) = 0;
    virtual bool AddEntryStandard(CDataFlowManager* mgr, IPC2581Structures::Shape* shape) = 0;
    virtual void EndDictionaryStandard(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API IUserDictionaryDataFlow {
    IPC2581_IMPORT_INTERFACE(IUserDictionaryDataFlow)
    virtual bool BeginDictionaryUser(CDataFlowManager* mgr, int units) = 0;
    virtual bool AddEntryUser(CDataFlowManager* mgr, IPC2581Structures::Shape* shape) = 0;
    virtual void EndDictionaryUser(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API IFontDictionaryDataFlow {
    IPC2581_IMPORT_INTERFACE(IFontDictionaryDataFlow)
    virtual bool BeginDictionaryFont(CDataFlowManager* mgr, const int& units) = 0;
    virtual bool AddEntryFont(CDataFlowManager* mgr, IPC2581Structures::Font* font) = 0;
    virtual void EndDictionaryFont(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API IColorDictionaryDataFlow {
    IPC2581_IMPORT_INTERFACE(IColorDictionaryDataFlow)
    virtual bool BeginDictionaryColor(CDataFlowManager* mgr) = 0;
    virtual bool AddEntryColor(CDataFlowManager* mgr, const IPC2581Structures::ColorGroup& color) = 0;
    virtual void EndDictionaryColor(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API ILineDescDictionaryDataFlow {
    IPC2581_IMPORT_INTERFACE(ILineDescDictionaryDataFlow)
    virtual bool BeginDictionaryLineDesc(CDataFlowManager* mgr, int units) = 0;
    virtual bool AddEntryLineDesc(CDataFlowManager* mgr,
                                  const IPC2581Structures::LineDescGroup& lineDesc) = 0;
    virtual void EndDictionaryLineDesc(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API IContentDataFlow {
    IPC2581_IMPORT_INTERFACE(IContentDataFlow)
    virtual IStandardDictionaryDataFlow* GetStandardDictionaryDataFlow(CDataFlowManager* mgr) = 0;
    virtual IUserDictionaryDataFlow* GetUserDictionaryDataFlow(CDataFlowManager* mgr) = 0;
    virtual IFontDictionaryDataFlow* GetFontDictionaryDataFlow(CDataFlowManager* mgr) = 0;
    virtual IColorDictionaryDataFlow* GetColorDictionaryDataFlow(CDataFlowManager* mgr) = 0;
    virtual ILineDescDictionaryDataFlow* GetLineDescDictionaryDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool BeginContent(CDataFlowManager* mgr) = 0;
    // The content description read so far: at the first dictionary, or at the end of Content.
    virtual bool SetContentInfo(CDataFlowManager* mgr, IPC2581Structures::ContentInfo& info) = 0;
    virtual bool BeginDictionaryFirmware(CDataFlowManager* mgr) = 0;
    virtual bool EndDictionaryFirmware(CDataFlowManager* mgr, IPC2581Structures::DictFirmware& firmware) = 0;
    virtual void EndContent(CDataFlowManager* mgr) = 0;
};

// ---- Document sections --------------------------------------------------------------------------

class IPCEXCHANGE_API ILogisticDataFlow {
    IPC2581_IMPORT_INTERFACE(ILogisticDataFlow)
    virtual bool BeginLogisticHeader(CDataFlowManager* mgr) = 0;
    virtual void EndLogisticHeader(CDataFlowManager* mgr,
                                   const IPC2581Structures::LogisticHeader& header) = 0;
};

class IPCEXCHANGE_API IHistoryRecordDataFlow {
    IPC2581_IMPORT_INTERFACE(IHistoryRecordDataFlow)
    virtual bool BeginHistoryRecord(CDataFlowManager* mgr,
                                    const IPC2581Structures::HistoryRecordHeader& header) = 0;
    virtual bool AddFileRevision(CDataFlowManager* mgr, const IPC2581Structures::FileRevision& revision) = 0;
    virtual bool BeginChangeRec(CDataFlowManager* mgr, const IPC2581Structures::ChangeRec& change) = 0;
    virtual void EndChangeRec(CDataFlowManager* mgr, const IPC2581Structures::ChangeRec& change) = 0;
    virtual void EndHistoryRecord(CDataFlowManager* mgr) = 0;
};

class IPCEXCHANGE_API IBOMDataFlow {
    IPC2581_IMPORT_INTERFACE(IBOMDataFlow)
    virtual bool BeginBOM(CDataFlowManager* mgr, const IPC2581Structures::BOMHeader& header) = 0;
    virtual void BeginBomItem(CDataFlowManager* mgr, const IPC2581Structures::BOMItemHeader& item) = 0;
    virtual bool AddRefDes(CDataFlowManager* mgr, const IPC2581Structures::RefDes& refDes) = 0;
    virtual bool AddCharacteristics(CDataFlowManager* mgr, const IPC2581Structures::Characteristics& c) = 0;
    virtual bool EndBomItem(CDataFlowManager* mgr, const IPC2581Structures::BOMItemHeader& item) = 0;
    virtual void EndBOM(CDataFlowManager* mgr, const IPC2581Structures::BOMHeader& header) = 0;
};

class IPCEXCHANGE_API IAvlDataFlow {
    IPC2581_IMPORT_INTERFACE(IAvlDataFlow)
    virtual bool BeginAvl(CDataFlowManager* mgr, const IPC2581Structures::AvlItem& avl) = 0;
    virtual bool AddAvlItem(CDataFlowManager* mgr, const IPC2581Structures::AvlItem& item) = 0;
    virtual void EndAvl(CDataFlowManager* mgr, const IPC2581Structures::AvlItem& avl) = 0;
};

class IPCEXCHANGE_API IVplDataFlow {
    IPC2581_IMPORT_INTERFACE(IVplDataFlow)
    virtual bool BeginVplPackage(CDataFlowManager* mgr, const IPC2581Structures::VplPackage& package) = 0;
    virtual void EndVplPackage(CDataFlowManager* mgr, const IPC2581Structures::VplPackage& package) = 0;
    virtual bool BeginVplComponent(CDataFlowManager* mgr,
                                   const IPC2581Structures::VplComponent& component) = 0;
    virtual void EndVplComponent(CDataFlowManager* mgr, const IPC2581Structures::VplComponent& component) = 0;
};

// ---- The board side: Ecad and everything in it ----------------------------------------------

class IPCEXCHANGE_API ILayerFeatureDataFlow {
    IPC2581_IMPORT_INTERFACE(ILayerFeatureDataFlow)
    virtual bool BeginLayerFeature(CDataFlowManager* mgr,
                                   const IPC2581Structures::LayerFeatureSetHeader& header) = 0;
    virtual bool BeginSet(CDataFlowManager* mgr, const IPC2581Structures::LayerFeatureSetHeader& header) = 0;
    virtual bool AddSetAttribute(CDataFlowManager* mgr,
                                 const IPC2581Structures::IPC2581Attribute& attribute) = 0;
    virtual bool AddPad(CDataFlowManager* mgr, const IPC2581Structures::Pad& pad) = 0;
    virtual bool AddFiducial(CDataFlowManager* mgr, const IPC2581Structures::Fiducial& fiducial) = 0;
    virtual bool AddHole(CDataFlowManager* mgr, const IPC2581Structures::Hole& hole) = 0;
    virtual bool AddSlot(CDataFlowManager* mgr, const IPC2581Structures::Slot& slot) = 0;
    virtual bool BeginFeatures(CDataFlowManager* mgr) = 0;
    virtual bool AddFeature(CDataFlowManager* mgr, const IPC2581Structures::LayerFeature& feature) = 0;
    virtual bool EndFeatures(CDataFlowManager* mgr) = 0;
    virtual bool SetColor(CDataFlowManager* mgr, const IPC2581Structures::ColorGroup& color) = 0;
    virtual bool SetLineDesc(CDataFlowManager* mgr, const IPC2581Structures::LineDescGroup& lineDesc) = 0;
    virtual bool EndSet(CDataFlowManager* mgr) = 0;
    virtual void EndLayerFeature(CDataFlowManager* mgr,
                                 const IPC2581Structures::LayerFeatureSetHeader& header) = 0;
};

class IPCEXCHANGE_API IRouteDataFlow {
    IPC2581_IMPORT_INTERFACE(IRouteDataFlow)
    virtual ILayerFeatureDataFlow* GetLayerFeatureDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool BeginRoute(CDataFlowManager* mgr, const std::string& net) = 0;
    virtual void EndRoute(CDataFlowManager* mgr, const std::string& net) = 0;
};

// A padstack and the objects handed over are the reader's; valid during the call only.
class IPCEXCHANGE_API IPadStackDataFlow {
    IPC2581_IMPORT_INTERFACE(IPadStackDataFlow)
    virtual bool BeginPadStack(CDataFlowManager* mgr, const IPC2581Structures::PadStack& padStack) = 0;
    virtual void EndPadStack(CDataFlowManager* mgr, const IPC2581Structures::PadStack& padStack) = 0;
};

// Every package-level call names the package.
class IPCEXCHANGE_API IPackageDataFlow {
    IPC2581_IMPORT_INTERFACE(IPackageDataFlow)
    virtual bool BeginPackage(CDataFlowManager* mgr, const IPC2581Structures::PackageHeader& header) = 0;
    virtual bool SetPackageOutline(CDataFlowManager* mgr, const std::string& name,
                                   IPC2581Structures::Shape* outline) = 0;
    virtual bool BeginLandPattern(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool SetLandPattern(CDataFlowManager* mgr, const std::string& name,
                                const IPC2581Structures::PackageLandPattern& landPattern) = 0;
    virtual bool AddPackagePin(CDataFlowManager* mgr, const std::string& name,
                               IPC2581Structures::Pin* pin) = 0;
    virtual bool BeginSilkScreen(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool SetSilkScreen(CDataFlowManager* mgr, const std::string& name,
                               const IPC2581Structures::Silkscreen& silkscreen) = 0;
    virtual bool BeginAssemblyDrawing(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool SetAssemblyDrawing(CDataFlowManager* mgr, const std::string& name,
                                    const IPC2581Structures::AssemblyDrawings& drawing) = 0;
    virtual void EndPackage(CDataFlowManager* mgr, const std::string& name) = 0;
};

class IPCEXCHANGE_API IComponentDataFlow {
    IPC2581_IMPORT_INTERFACE(IComponentDataFlow)
    virtual void AddComponent(CDataFlowManager* mgr, const IPC2581Structures::Component& component) = 0;
};

class IPCEXCHANGE_API INetDataFlow {
    IPC2581_IMPORT_INTERFACE(INetDataFlow)
    virtual bool BeginLogicalNet(CDataFlowManager* mgr, const IPC2581Structures::LogicalNet& net) = 0;
    virtual void EndLogicalNet(CDataFlowManager* mgr, const IPC2581Structures::LogicalNet& net) = 0;
    virtual bool BeginPhyNetGroup(CDataFlowManager* mgr, const IPC2581Structures::PhyNetHeader& group) = 0;
    virtual bool AddPhyNet(CDataFlowManager* mgr, const IPC2581Structures::PhyNet& net) = 0;
    virtual void EndPhyNetGroup(CDataFlowManager* mgr, const IPC2581Structures::PhyNetHeader& group) = 0;
};

// The step and the flows of what it holds. A getter answering null skips those elements.
class IPCEXCHANGE_API IStepDataFlow {
    IPC2581_IMPORT_INTERFACE(IStepDataFlow)
    virtual IPadStackDataFlow* GetPadStackDataFlow(CDataFlowManager* mgr) = 0;
    virtual IRouteDataFlow* GetRouteDataFlow(CDataFlowManager* mgr) = 0;
    virtual IPackageDataFlow* GetPackageDataFlow(CDataFlowManager* mgr) = 0;
    virtual IComponentDataFlow* GetComponentDataFlow(CDataFlowManager* mgr) = 0;
    virtual IVplDataFlow* GetVplDataFlow(CDataFlowManager* mgr) = 0;
    virtual INetDataFlow* GetNetDataFlow(CDataFlowManager* mgr) = 0;
    virtual ILayerFeatureDataFlow* GetLayerFeatureDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool BeginStep(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool AddStepAttribute(CDataFlowManager* mgr,
                                  const IPC2581Structures::IPC2581Attribute& attribute) = 0;
    virtual bool SetDatum(CDataFlowManager* mgr, const IPC2581Structures::Point& datum) = 0;
    // The profile stays the reader's.
    virtual bool SetProfile(CDataFlowManager* mgr, IPC2581Structures::Shape* profile) = 0;
    virtual bool AddStepRepeat(CDataFlowManager* mgr, const IPC2581Structures::StepRepeat& repeat) = 0;
    virtual void EndStep(CDataFlowManager* mgr, const std::string& name) = 0;
};

class IPCEXCHANGE_API ILayerDataFlow {
    IPC2581_IMPORT_INTERFACE(ILayerDataFlow)
    virtual bool BeginLayerDesc(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool BeginLayer(CDataFlowManager* mgr, const IPC2581Structures::Layer& layer) = 0;
    virtual bool EndLayer(CDataFlowManager* mgr, const IPC2581Structures::Layer& layer) = 0;
    virtual bool BeginStackup(CDataFlowManager* mgr, const IPC2581Structures::StackUpHeader& header) = 0;
    virtual bool BeginStackupGroup(CDataFlowManager* mgr, const IPC2581Structures::StackUpGroup& group) = 0;
    virtual bool EndStackupGroup(CDataFlowManager* mgr, const IPC2581Structures::StackUpGroup& group) = 0;
    virtual bool BeginStackupImpedance(CDataFlowManager* mgr,
                                       const IPC2581Structures::StackUpImpedance& imp) = 0;
    virtual bool EndStackupImpedance(CDataFlowManager* mgr,
                                     const IPC2581Structures::StackUpImpedance& imp) = 0;
    virtual void EndStackup(CDataFlowManager* mgr, const IPC2581Structures::StackUpHeader& header) = 0;
    virtual void EndLayerDesc(CDataFlowManager* mgr, const std::string& name) = 0;
};

class IPCEXCHANGE_API IDfxMeasurementDataFlow {
    IPC2581_IMPORT_INTERFACE(IDfxMeasurementDataFlow)
    virtual bool BeginDfxMeasurementList(CDataFlowManager* mgr,
                                         const IPC2581Structures::DfxMeasurementListHeader& header) = 0;
    virtual bool AddDfxMeasurement(CDataFlowManager* mgr,
                                   const IPC2581Structures::DfxMeasurement& measurement) = 0;
    virtual void EndDfxMeasurementList(CDataFlowManager* mgr,
                                       const IPC2581Structures::DfxMeasurementListHeader& header) = 0;
};

// Ecad-level calls come in document order: BeginEcad, BeginCadHeader, the header's specs,
// surface finishes and change records, EndCadHeader, BeginCadData, the data section, EndCadData,
// EndEcad.
class IPCEXCHANGE_API ICADDataFlow {
    IPC2581_IMPORT_INTERFACE(ICADDataFlow)
    virtual ILayerDataFlow* GetLayerDataFlow(CDataFlowManager* mgr) = 0;
    virtual IStepDataFlow* GetStepDataFlow(CDataFlowManager* mgr) = 0;
    virtual IDfxMeasurementDataFlow* GetDfxMeasurementDataFlow(CDataFlowManager* mgr) = 0;
    virtual bool BeginEcad(CDataFlowManager* mgr, const std::string& name) = 0;
    virtual bool BeginCadHeader(CDataFlowManager* mgr, const int& units) = 0;
    virtual bool BeginSpec(CDataFlowManager* mgr, IPC2581Structures::CADHeaderSpec& spec) = 0;
    virtual void EndSpec(CDataFlowManager* mgr, IPC2581Structures::CADHeaderSpec& spec) = 0;
    virtual bool BeginSurfaceFinish(CDataFlowManager* mgr,
                                    IPC2581Structures::CADHeaderSurfaceFinish& finish) = 0;
    virtual void EndSurfaceFinish(CDataFlowManager* mgr,
                                  IPC2581Structures::CADHeaderSurfaceFinish& finish) = 0;
    virtual bool BeginChangeRec(CDataFlowManager* mgr, const IPC2581Structures::ChangeRec& change) = 0;
    virtual void EndChangeRec(CDataFlowManager* mgr, const IPC2581Structures::ChangeRec& change) = 0;
    virtual bool EndCadHeader(CDataFlowManager* mgr) = 0;
    virtual bool BeginCadData(CDataFlowManager* mgr) = 0;
    virtual bool EndCadData(CDataFlowManager* mgr) = 0;
    virtual void EndEcad(CDataFlowManager* mgr, const std::string& name) = 0;
};

// ---- The root flow and the manager ------------------------------------------------------------

class IPCEXCHANGE_API IIPC2581DataFlow {
    IPC2581_IMPORT_INTERFACE(IIPC2581DataFlow)
    virtual IContentDataFlow* GetContentDataFlow(CDataFlowManager* mgr) = 0;
    virtual ILogisticDataFlow* GetLogisticDataFlow(CDataFlowManager* mgr) = 0;
    virtual IHistoryRecordDataFlow* GetHistoryRecordDataFlow(CDataFlowManager* mgr) = 0;
    virtual IBOMDataFlow* GetBOMDataFlow(CDataFlowManager* mgr) = 0;
    virtual ICADDataFlow* GetCADDataFlow(CDataFlowManager* mgr) = 0;
    virtual IAvlDataFlow* GetAvlDataFlow(CDataFlowManager* mgr) = 0;
    // revision: 0 none given, 1 "A", 3 any other. false ends the run with the interrupt.
    virtual bool BeginImport(CDataFlowManager* mgr, int revision) = 0;
    // Once per run, before the first byte, for an enciphered or password-protected zipped file.
    virtual bool GetPassword(CDataFlowManager* mgr, std::string* password) = 0;
    virtual void EndImport(CDataFlowManager* mgr) = 0;
};

#undef IPC2581_IMPORT_INTERFACE

class IPCEXCHANGE_API CImportManager {
public:
    CImportManager(const CImportManager&) = default;
    virtual ~CImportManager();

    // One import of the file at path. input may be null: the reader then reads the file itself.
    // True when the whole file was read and parsed; problems the parsers reported and went on
    // from do not make it false. A reader serves one run.
    virtual bool StartImport(const std::string& path, ImportMode mode, IIPC2581Input* input);
    // Ends the running import: CIPC2581InterruptException leaves StartImport.
    virtual void AbortImport();

    // null on failure; flow must not be null for a run, progress and handler may be.
    static CImportManager* CreateInstance(IIPC2581DataFlow* flow, IProgressIndicator* progress,
                                          IErrorHandler* handler);
    // Whether the file's first element is "IPC-2581". Reads at most 32768 bytes, reports nothing.
    static bool Detect(const std::string& path);
    static void DeleteInstance(CImportManager* manager);

protected:
    CImportManager() = default;
};

} // namespace IPC2581ImportAPI
