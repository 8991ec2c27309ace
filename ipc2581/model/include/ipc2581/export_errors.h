#pragma once
// The writer's error categories and exception classes.
//
// Each category has a name, a parent (or none) and its place in the order in which the export
// engine announces the categories to the client; each class names one category and takes its
// severity from its base. A class derives from the class of the same severity of its parent
// category where there is one, so a client catching a parent's class also catches its
// children's. Names are kept exactly as clients see them, misspellings included.

#include "ipc2581/error_handling.h"

#include <string>

namespace IPC2581ExportModule {

using IPC2581ErrorHandling::IErrorHandler;

// X(identifier, name, parent identifier), in the order of announcement.
#define IPC2581_EXPORT_CATEGORIES(X)                                                             \
    X(Memory, "Memory errors", None)                                                             \
    X(XmlCritical, "XML writer critical errors", None)                                           \
    X(Xml, "XML writer errors", None)                                                            \
    X(GeomValidation, "Geometry validation errors", None)                                        \
    X(FirmwareValidation, "Firmware validation errors", None)                                    \
    X(Exporter, "Exporer errors", None)                                                          \
    X(ExporterInit, "Exporer initializing errors", Exporter)                                     \
    X(Content, "Content export errors", None)                                                    \
    X(ColorDict, "DictionaryColor export errors", Content)                                       \
    X(FirmDict, "DictionaryFirmware export errors", Content)                                     \
    X(FontDict, "DictionaryFont export errors", Content)                                         \
    X(LineDescDict, "DictionaryLineDesc export errors", Content)                                 \
    X(StdDict, "DictionaryStandard export errors", Content)                                      \
    X(UserDict, "DictionaryUser export errors", Content)                                         \
    X(History, "HistoryRecord export errors", None)                                              \
    X(FileRevision, "FileRevision export errors", History)                                       \
    X(ChangeRec, "ChangeRec export errors", None)                                                \
    X(CadHeader, "CADHeader export errors", None)                                                \
    X(CadSpec, "CADHeader Spec export errors", CadHeader)                                        \
    X(CadSurfFinish, "CADHeader SurfaceFinish export errors", CadHeader)                         \
    X(Step, "Step export errors", None)                                                          \
    X(StepProfile, "Step Profile export errors", Step)                                           \
    X(StepRepeat, "StepRepeat export errors", Step)                                              \
    X(LogicalNet, "LogicalNet export errors", None)                                              \
    X(Avl, "Avl export errors", None)                                                            \
    X(AvlItem, "AvlItem export errors", Avl)                                                     \
    X(Vpl, "Vpl data export errors", None)                                                       \
    X(Bom, "BOM export errors", None)                                                            \
    X(BomItem, "BomItem export errors", Bom)                                                     \
    X(Component, "Component export errors", None)                                                \
    X(DfxList, "DfxMeasurementList export errors", None)                                         \
    X(Dfx, "DfxMeasurement export errors", None)                                                 \
    X(Logistic, "Logistic export errors", None)                                                  \
    X(Layer, "Layer export errors", None)                                                        \
    X(LayerStackUp, "Layer StackUp export errors", None)                                         \
    X(StackUpImpedance, "StackUp Impedance export errors", None)                                 \
    X(LayerFeature, "LayerFeature export errors", None)                                          \
    X(LayerFeaturePad, "LayerFeature Pad export errors", LayerFeature)                           \
    X(LayerFeatureHole, "LayerFeature Hole export errors", LayerFeature)                         \
    X(Route, "Route export errors", None)                                                        \
    X(LayerFeatureSlot, "LayerFeature Slot export errors", LayerFeature)                         \
    X(LayerFeatureFiducial, "LayerFeature Fiducial export errors", LayerFeature)                 \
    X(LayerFeatureGeom, "LayerFeature Features export errors", LayerFeature)                     \
    X(LayerFeatureColor, "LayerFeature ColorGroup export errors", LayerFeature)                  \
    X(LayerFeatureLineDesc, "LayerFeature LineDescGroup export errors", LayerFeature)            \
    X(NetPin, "LogicalNetPin export errors", LogicalNet)                                         \
    X(PhyNet, "PhyNet export errors", None)                                                      \
    X(PhyNetGroup, "PhyNetGroup export errors", PhyNet)                                          \
    X(PhyNetPoint, "PhyNetPoint export errors", PhyNet)                                          \
    X(Package, "Package export errors", None)                                                    \
    X(Pin, "Pin export errors", Package)                                                         \
    X(LandPattern, "LandPattern export errors", Package)                                         \
    X(LandPatternPad, "LandPattern Pad export errors", LandPattern)                              \
    X(LandPatternTarget, "LandPattern Target export errors", LandPattern)                        \
    X(SilkScreen, "SilkScreen export errors", Package)                                           \
    X(SilkScreenOutline, "SilkScreen Outline export errors", SilkScreen)                         \
    X(SilkScreenTarget, "SilkScreen  Target export errors", SilkScreen)                          \
    X(SilkScreenText, "SilkScreen Text export errors", SilkScreen)                               \
    X(SilkScreenMarking, "SilkScreen Marking export errors", SilkScreen)                         \
    X(AssemblyDrawing, "AssemblyDrawing export errors", Package)                                 \
    X(AssemblyDrawingOutline, "AssemblyDrawing Outline export errors", AssemblyDrawing)          \
    X(AssemblyDrawingTarget, "AssemblyDrawing Target export errors", AssemblyDrawing)            \
    X(AssemblyDrawingText, "AssemblyDrawing Text export errors", AssemblyDrawing)                \
    X(AssemblyDrawingMarking, "AssemblyDrawing Marking export errors", AssemblyDrawing)          \
    X(PadStack, "PadStack export errors", None)                                                  \
    X(PadStackHole, "PadStack LayerHole export errors", PadStack)                                \
    X(PadStackPad, "PadStack LayerPad export errors", PadStack)                                  \
    X(VplPackage, "VplPackage export errors", None)                                              \
    X(VplComponent, "VplComponent export errors", None)                                          \
    X(Attribute, "Attribute export errors", None)                                                \
    X(GeomWarnings, "Geometry export warnins", None)                                             \
    X(ContentWarnings, "Content export warnins", None)                                           \
    X(CadWarnings, "CADHeader export warnins", None)                                             \
    X(CadSpecWarnings, "CADHeader Spec export warnings", CadWarnings)                            \
    X(ChangeRecWarnings, "ChangeRec export warnings", None)                                      \
    X(AvlWarnings, "Avl export warnings", None)                                                  \
    X(AvlItemWarnings, "AvlItem export warnings", None)                                          \
    X(BomWarnings, "BOM export warnings", None)                                                  \
    X(BomItemWarnings, "BomItem export warnings", BomWarnings)                                   \
    X(ComponentWarnings, "Component export warnings", None)                                      \
    X(DfxWarnings, "DfxMeasurement export warnings", None)                                       \
    X(LayerWarnings, "Layer export warnings", None)                                              \
    X(StackUpWarnings, "StackUp export warnings", None)                                          \
    X(LayerFeatureWarnings, "LayerFeature export warnings", None)                                \
    X(LayerFeatureHoleWarnings, "LayerFeature Hole export warnings", LayerFeatureWarnings)       \
    X(PackageLandPatternWarnings, "Package LandPattern export warnings", None)                   \
    X(PadStackWarnings, "PadStack export warnings", None)                                        \
    X(PadStackHoleWarnings, "PadStack LayerHole export warnings", PadStackWarnings)

enum class ExportCategory {
    None = -1,
#define IPC2581_CATEGORY_ENUMERATOR(id, name, parent) id,
    IPC2581_EXPORT_CATEGORIES(IPC2581_CATEGORY_ENUMERATOR)
#undef IPC2581_CATEGORY_ENUMERATOR
        Count
};

// The category's name, and its parent's ("" for a top-level category).
IPCEXCHANGE_API std::string CategoryName(ExportCategory category);
IPCEXCHANGE_API std::string CategoryParentName(ExportCategory category);
// Declares one category to the handler (never null) and passes on its answer.
IPCEXCHANGE_API bool RegisterCategory(IErrorHandler* handler, ExportCategory category);
// "Runtime errors" and then every category of the table, each once, parents first. Nothing
// when the handler is null; the answers are ignored.
IPCEXCHANGE_API void RegisterExportCategories(IErrorHandler* handler);

#define IPC2581_EXPORT_EXCEPTION(ClassName, BaseName, categoryId)                                \
    class IPCEXCHANGE_API ClassName : public BaseName {                                          \
    public:                                                                                      \
        explicit ClassName(const std::string& description) : BaseName(description) {}           \
        std::string GetErrorName() const override { return CategoryName(ExportCategory::categoryId); } \
    };

using IpcExchangeErrorHandling::CIPC2581CriticalExcpt;
using IpcExchangeErrorHandling::CIPC2581ErrorExcpt;
using IpcExchangeErrorHandling::CIPC2581SuspectExcpt;
using IpcExchangeErrorHandling::CIPC2581WarningExcpt;

IPC2581_EXPORT_EXCEPTION(CXMLCriticalExcpt, CIPC2581CriticalExcpt, XmlCritical)
IPC2581_EXPORT_EXCEPTION(CXMLErrorExcpt, CIPC2581ErrorExcpt, Xml)
// Text the serialiser had to change (characters XML forbids, numbers XML cannot hold): a
// warning of the same category, reported and never stopping the run.
IPC2581_EXPORT_EXCEPTION(CXMLWarningExcpt, CIPC2581WarningExcpt, Xml)
IPC2581_EXPORT_EXCEPTION(CGeomValidationErrExcpt, CIPC2581ErrorExcpt, GeomValidation)

IPC2581_EXPORT_EXCEPTION(CExporterSuspectExcpt, CIPC2581SuspectExcpt, Exporter)
IPC2581_EXPORT_EXCEPTION(CExporterExportExcpt, CIPC2581ErrorExcpt, Exporter)
IPC2581_EXPORT_EXCEPTION(CInitSuspectErrExcpt, CExporterSuspectExcpt, ExporterInit)
IPC2581_EXPORT_EXCEPTION(CInitExportErrExcpt, CExporterExportExcpt, ExporterInit)

IPC2581_EXPORT_EXCEPTION(CContentSuspectErrExcpt, CIPC2581SuspectExcpt, Content)
IPC2581_EXPORT_EXCEPTION(CContentExportErrExcpt, CIPC2581ErrorExcpt, Content)
IPC2581_EXPORT_EXCEPTION(CColorDictSuspectErrExcpt, CContentSuspectErrExcpt, ColorDict)
IPC2581_EXPORT_EXCEPTION(CColorDictExportErrExcpt, CContentExportErrExcpt, ColorDict)
IPC2581_EXPORT_EXCEPTION(CFirmDictSuspectErrExcpt, CContentSuspectErrExcpt, FirmDict)
IPC2581_EXPORT_EXCEPTION(CFirmDictExportErrExcpt, CContentExportErrExcpt, FirmDict)
IPC2581_EXPORT_EXCEPTION(CFontDictSuspectErrExcpt, CContentSuspectErrExcpt, FontDict)
IPC2581_EXPORT_EXCEPTION(CFontDictExportErrExcpt, CContentExportErrExcpt, FontDict)
IPC2581_EXPORT_EXCEPTION(CLineDescDictSuspectErrExcpt, CContentSuspectErrExcpt, LineDescDict)
IPC2581_EXPORT_EXCEPTION(CLineDescDictExportErrExcpt, CContentExportErrExcpt, LineDescDict)
IPC2581_EXPORT_EXCEPTION(CStdDictSuspectErrExcpt, CContentSuspectErrExcpt, StdDict)
IPC2581_EXPORT_EXCEPTION(CStdDictExportErrExcpt, CContentExportErrExcpt, StdDict)
IPC2581_EXPORT_EXCEPTION(CUserDictSuspectErrExcpt, CContentSuspectErrExcpt, UserDict)
IPC2581_EXPORT_EXCEPTION(CUserDictExportErrExcpt, CContentExportErrExcpt, UserDict)

IPC2581_EXPORT_EXCEPTION(CHistorySuspectErrExcpt, CIPC2581SuspectExcpt, History)
IPC2581_EXPORT_EXCEPTION(CHistoryExportErrExcpt, CIPC2581ErrorExcpt, History)
IPC2581_EXPORT_EXCEPTION(CHistoryFileRevExportErrExcpt, CHistoryExportErrExcpt, FileRevision)
IPC2581_EXPORT_EXCEPTION(CChangeRecSuspectErrExcpt, CIPC2581SuspectExcpt, ChangeRec)
IPC2581_EXPORT_EXCEPTION(CChangeRecExportErrExcpt, CIPC2581ErrorExcpt, ChangeRec)

IPC2581_EXPORT_EXCEPTION(CCADSuspectErrExcpt, CIPC2581SuspectExcpt, CadHeader)
IPC2581_EXPORT_EXCEPTION(CCADExportErrExcpt, CIPC2581ErrorExcpt, CadHeader)
IPC2581_EXPORT_EXCEPTION(CCADSpecSuspectErrExcpt, CCADSuspectErrExcpt, CadSpec)
IPC2581_EXPORT_EXCEPTION(CCADSurfFinishSuspectErrExcpt, CCADSuspectErrExcpt, CadSurfFinish)
IPC2581_EXPORT_EXCEPTION(CCADSurfFinishExportErrExcpt, CCADExportErrExcpt, CadSurfFinish)

IPC2581_EXPORT_EXCEPTION(CStepSuspectErrExcpt, CIPC2581SuspectExcpt, Step)
IPC2581_EXPORT_EXCEPTION(CStepExportErrExcpt, CIPC2581ErrorExcpt, Step)
IPC2581_EXPORT_EXCEPTION(CStepProfileSuspectErrExcpt, CStepSuspectErrExcpt, StepProfile)
IPC2581_EXPORT_EXCEPTION(CStepProfileExportErrExcpt, CStepExportErrExcpt, StepProfile)
IPC2581_EXPORT_EXCEPTION(CStepRepeatSuspectErrExcpt, CStepSuspectErrExcpt, StepRepeat)
IPC2581_EXPORT_EXCEPTION(CStepRepeatExportErrExcpt, CStepExportErrExcpt, StepRepeat)
// Repeated copies that overlap: reported, the file is written as given.
IPC2581_EXPORT_EXCEPTION(CStepRepeatExportWrnExcpt, CIPC2581WarningExcpt, StepRepeat)

IPC2581_EXPORT_EXCEPTION(CNetSuspectErrExcpt, CIPC2581SuspectExcpt, LogicalNet)
IPC2581_EXPORT_EXCEPTION(CNetExportErrExcpt, CIPC2581ErrorExcpt, LogicalNet)
IPC2581_EXPORT_EXCEPTION(CAvlSuspectErrExcpt, CIPC2581SuspectExcpt, Avl)
IPC2581_EXPORT_EXCEPTION(CAvlExportErrExcpt, CIPC2581ErrorExcpt, Avl)
IPC2581_EXPORT_EXCEPTION(CAvlItemExportErrExcpt, CIPC2581ErrorExcpt, AvlItem)
IPC2581_EXPORT_EXCEPTION(CVplSuspectErrExcpt, CIPC2581SuspectExcpt, Vpl)
IPC2581_EXPORT_EXCEPTION(CBOMSuspectErrExcpt, CIPC2581SuspectExcpt, Bom)
IPC2581_EXPORT_EXCEPTION(CBOMExportErrExcpt, CIPC2581ErrorExcpt, Bom)
IPC2581_EXPORT_EXCEPTION(CBOMItemSuspectErrExcpt, CBOMSuspectErrExcpt, BomItem)
IPC2581_EXPORT_EXCEPTION(CBOMItemExportErrExcpt, CBOMExportErrExcpt, BomItem)
IPC2581_EXPORT_EXCEPTION(CComponentSuspectErrExcpt, CIPC2581SuspectExcpt, Component)
IPC2581_EXPORT_EXCEPTION(CComponentExportErrExcpt, CIPC2581ErrorExcpt, Component)
IPC2581_EXPORT_EXCEPTION(CDFXListSuspectErrExcpt, CIPC2581SuspectExcpt, DfxList)
IPC2581_EXPORT_EXCEPTION(CDFXListExportErrExcpt, CIPC2581ErrorExcpt, DfxList)
IPC2581_EXPORT_EXCEPTION(CDfxSuspectErrExcpt, CIPC2581SuspectExcpt, Dfx)
IPC2581_EXPORT_EXCEPTION(CDfxExportErrExcpt, CIPC2581ErrorExcpt, Dfx)
IPC2581_EXPORT_EXCEPTION(CLogisticSuspectErrExcpt, CIPC2581SuspectExcpt, Logistic)

IPC2581_EXPORT_EXCEPTION(CLayerSuspectErrExcpt, CIPC2581SuspectExcpt, Layer)
IPC2581_EXPORT_EXCEPTION(CLayerExportErrExcpt, CIPC2581ErrorExcpt, Layer)
IPC2581_EXPORT_EXCEPTION(CLayerStackUpSuspectErrExcpt, CIPC2581SuspectExcpt, LayerStackUp)
IPC2581_EXPORT_EXCEPTION(CLayerStackUpExportErrExcpt, CIPC2581ErrorExcpt, LayerStackUp)
IPC2581_EXPORT_EXCEPTION(CLayerStackUpImpedanceSuspectErrExcpt, CIPC2581SuspectExcpt, StackUpImpedance)
IPC2581_EXPORT_EXCEPTION(CLayerStackUpImpedanceExportErrExcpt, CIPC2581ErrorExcpt, StackUpImpedance)

IPC2581_EXPORT_EXCEPTION(CLayerFeatureSuspectErrExcpt, CIPC2581SuspectExcpt, LayerFeature)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureExportErrExcpt, CIPC2581ErrorExcpt, LayerFeature)
IPC2581_EXPORT_EXCEPTION(CLayerFeaturePadSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeaturePad)
IPC2581_EXPORT_EXCEPTION(CLayerFeaturePadExportErrExcpt, CLayerFeatureExportErrExcpt, LayerFeaturePad)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureHoleSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureHole)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureHoleExportErrExcpt, CLayerFeatureExportErrExcpt, LayerFeatureHole)
IPC2581_EXPORT_EXCEPTION(CRouteSuspectErrExcpt, CIPC2581SuspectExcpt, Route)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureSlotSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureSlot)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureSlotExportErrExcpt, CLayerFeatureExportErrExcpt, LayerFeatureSlot)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureFiducialSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureFiducial)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureFiducialExportErrExcpt, CLayerFeatureExportErrExcpt, LayerFeatureFiducial)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureGeomSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureGeom)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureGeomExportErrExcpt, CLayerFeatureExportErrExcpt, LayerFeatureGeom)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureColorSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureColor)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureLineDescSuspectErrExcpt, CLayerFeatureSuspectErrExcpt, LayerFeatureLineDesc)

IPC2581_EXPORT_EXCEPTION(CNetPinSuspectErrExcpt, CNetSuspectErrExcpt, NetPin)
IPC2581_EXPORT_EXCEPTION(CNetPinExportErrExcpt, CNetExportErrExcpt, NetPin)
IPC2581_EXPORT_EXCEPTION(CPhyNetSuspectErrExcpt, CIPC2581SuspectExcpt, PhyNet)
IPC2581_EXPORT_EXCEPTION(CPhyNetExportErrExcpt, CIPC2581ErrorExcpt, PhyNet)
IPC2581_EXPORT_EXCEPTION(CPhyNetGroupSuspectErrExcpt, CPhyNetSuspectErrExcpt, PhyNetGroup)
IPC2581_EXPORT_EXCEPTION(CPhyNetGroupExportErrExcpt, CPhyNetExportErrExcpt, PhyNetGroup)
IPC2581_EXPORT_EXCEPTION(CPhyNetPointSuspectErrExcpt, CPhyNetSuspectErrExcpt, PhyNetPoint)
IPC2581_EXPORT_EXCEPTION(CPhyNetPointExportErrExcpt, CPhyNetExportErrExcpt, PhyNetPoint)

IPC2581_EXPORT_EXCEPTION(CPackageSuspectErrExcpt, CIPC2581SuspectExcpt, Package)
IPC2581_EXPORT_EXCEPTION(CPackageOutlineSuspectErrExcpt, CPackageSuspectErrExcpt, Package)
IPC2581_EXPORT_EXCEPTION(CPackageExportErrExcpt, CIPC2581ErrorExcpt, Package)
IPC2581_EXPORT_EXCEPTION(CPackageOutlineExportErrExcpt, CPackageExportErrExcpt, Package)
IPC2581_EXPORT_EXCEPTION(CPackagePinSuspectErrExcpt, CPackageSuspectErrExcpt, Pin)
IPC2581_EXPORT_EXCEPTION(CPackagePinExportErrExcpt, CPackageExportErrExcpt, Pin)
IPC2581_EXPORT_EXCEPTION(CLandPatternSuspectErrExcpt, CPackageSuspectErrExcpt, LandPattern)
IPC2581_EXPORT_EXCEPTION(CLandPatternExportErrExcpt, CPackageExportErrExcpt, LandPattern)
IPC2581_EXPORT_EXCEPTION(CLandPatternPadSuspectErrExcpt, CLandPatternSuspectErrExcpt, LandPatternPad)
IPC2581_EXPORT_EXCEPTION(CLandPatternPadExportErrExcpt, CLandPatternExportErrExcpt, LandPatternPad)
IPC2581_EXPORT_EXCEPTION(CLandPatternTargetSuspectErrExcpt, CLandPatternSuspectErrExcpt, LandPatternTarget)
IPC2581_EXPORT_EXCEPTION(CLandPatternTargetExportErrExcpt, CLandPatternExportErrExcpt, LandPatternTarget)
IPC2581_EXPORT_EXCEPTION(CSilkScreenSuspectErrExcpt, CPackageSuspectErrExcpt, SilkScreen)
IPC2581_EXPORT_EXCEPTION(CSilkScreenExportErrExcpt, CPackageExportErrExcpt, SilkScreen)
IPC2581_EXPORT_EXCEPTION(CSilkScreenOutlineExportErrExcpt, CSilkScreenExportErrExcpt, SilkScreenOutline)
IPC2581_EXPORT_EXCEPTION(CSilkScreenTargetSuspectErrExcpt, CSilkScreenSuspectErrExcpt, SilkScreenTarget)
IPC2581_EXPORT_EXCEPTION(CSilkScreenTargetExportErrExcpt, CSilkScreenExportErrExcpt, SilkScreenTarget)
IPC2581_EXPORT_EXCEPTION(CSilkScreenTextSuspectErrExcpt, CSilkScreenSuspectErrExcpt, SilkScreenText)
IPC2581_EXPORT_EXCEPTION(CSilkScreenTextExportErrExcpt, CSilkScreenExportErrExcpt, SilkScreenText)
IPC2581_EXPORT_EXCEPTION(CSilkScreenMarkingSuspectErrExcpt, CSilkScreenSuspectErrExcpt, SilkScreenMarking)
IPC2581_EXPORT_EXCEPTION(CSilkScreenMarkingExportErrExcpt, CSilkScreenExportErrExcpt, SilkScreenMarking)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingSuspectErrExcpt, CPackageSuspectErrExcpt, AssemblyDrawing)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingExportErrExcpt, CPackageExportErrExcpt, AssemblyDrawing)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingOutlineSuspectErrExcpt, CAssemblyDrawingSuspectErrExcpt, AssemblyDrawingOutline)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingOutlineExportErrExcpt, CAssemblyDrawingExportErrExcpt, AssemblyDrawingOutline)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingTargetSuspectErrExcpt, CAssemblyDrawingSuspectErrExcpt, AssemblyDrawingTarget)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingTargetExportErrExcpt, CAssemblyDrawingExportErrExcpt, AssemblyDrawingTarget)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingTextSuspectErrExcpt, CAssemblyDrawingSuspectErrExcpt, AssemblyDrawingText)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingTextExportErrExcpt, CAssemblyDrawingExportErrExcpt, AssemblyDrawingText)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingMarkingSuspectErrExcpt, CAssemblyDrawingSuspectErrExcpt, AssemblyDrawingMarking)
IPC2581_EXPORT_EXCEPTION(CAssemblyDrawingMarkingExportErrExcpt, CAssemblyDrawingExportErrExcpt, AssemblyDrawingMarking)

IPC2581_EXPORT_EXCEPTION(CPadStackSuspectErrExcpt, CIPC2581SuspectExcpt, PadStack)
IPC2581_EXPORT_EXCEPTION(CPadStackExportErrExcpt, CIPC2581ErrorExcpt, PadStack)
IPC2581_EXPORT_EXCEPTION(CPadStackHoleExportErrExcpt, CPadStackExportErrExcpt, PadStackHole)
IPC2581_EXPORT_EXCEPTION(CPadStackPadExportErrExcpt, CPadStackExportErrExcpt, PadStackPad)
IPC2581_EXPORT_EXCEPTION(CVplPackageSuspectErrExcpt, CIPC2581SuspectExcpt, VplPackage)
IPC2581_EXPORT_EXCEPTION(CVplPackageExportErrExcpt, CIPC2581ErrorExcpt, VplPackage)
IPC2581_EXPORT_EXCEPTION(CVplComponentSuspectErrExcpt, CIPC2581SuspectExcpt, VplComponent)
IPC2581_EXPORT_EXCEPTION(CVplComponentExportErrExcpt, CIPC2581ErrorExcpt, VplComponent)
IPC2581_EXPORT_EXCEPTION(CAttrExportErrExcpt, CIPC2581ErrorExcpt, Attribute)

IPC2581_EXPORT_EXCEPTION(CGeomExportWrnExcpt, CIPC2581WarningExcpt, GeomWarnings)
IPC2581_EXPORT_EXCEPTION(CCADExportWrnExcpt, CIPC2581WarningExcpt, CadWarnings)
IPC2581_EXPORT_EXCEPTION(CCADSpecExportWrnExcpt, CCADExportWrnExcpt, CadSpecWarnings)
IPC2581_EXPORT_EXCEPTION(CChangeRecExportWrnExcpt, CIPC2581WarningExcpt, ChangeRecWarnings)
IPC2581_EXPORT_EXCEPTION(CAvlExportWrnExcpt, CIPC2581WarningExcpt, AvlWarnings)
IPC2581_EXPORT_EXCEPTION(CAvlItemExportWrnExcpt, CIPC2581WarningExcpt, AvlItemWarnings)
IPC2581_EXPORT_EXCEPTION(CBOMExportWrnExcpt, CIPC2581WarningExcpt, BomWarnings)
IPC2581_EXPORT_EXCEPTION(CBOMItemExportWrnExcpt, CBOMExportWrnExcpt, BomItemWarnings)
IPC2581_EXPORT_EXCEPTION(CComponentExportWrnExcpt, CIPC2581WarningExcpt, ComponentWarnings)
IPC2581_EXPORT_EXCEPTION(CDfxExportWrnExcpt, CIPC2581WarningExcpt, DfxWarnings)
IPC2581_EXPORT_EXCEPTION(CLayerExportWrnExcpt, CIPC2581WarningExcpt, LayerWarnings)
IPC2581_EXPORT_EXCEPTION(CLayerStackUpExportWrnExcpt, CIPC2581WarningExcpt, StackUpWarnings)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureExportWrnExcpt, CIPC2581WarningExcpt, LayerFeatureWarnings)
IPC2581_EXPORT_EXCEPTION(CLayerFeatureHoleExportWrnExcpt, CLayerFeatureExportWrnExcpt, LayerFeatureHoleWarnings)
IPC2581_EXPORT_EXCEPTION(CPackageLandPatternExportWrnExcpt, CIPC2581WarningExcpt, PackageLandPatternWarnings)
IPC2581_EXPORT_EXCEPTION(CPadStackExportWrnExcpt, CIPC2581WarningExcpt, PadStackWarnings)
IPC2581_EXPORT_EXCEPTION(CPadStackHoleExportWrnExcpt, CPadStackExportWrnExcpt, PadStackHoleWarnings)

} // namespace IPC2581ExportModule

#undef IPC2581_EXPORT_EXCEPTION
