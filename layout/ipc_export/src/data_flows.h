/*
 * Hands a board design to the IPC-2581 writer, which asks for it piece by piece through a tree of
 * data flow objects. The root builds the model and the scan in `FillContentInfo`, and the
 * sub-exporters read both back through a reference to it. Packages, nets and feature sets are
 * nested: the outer method sets `current_`, calls the manager's add method, and the inner methods
 * answer for that item. The tree must exist before its getters are used, and the model must be
 * filled before anything is written.
 */
#pragma once
// The data flows the writer pulls the design through: the root (`CIPC2581DBExporter`) and its
// sub-exporters, all reading the run's export model.
#include "export_model.h"

#include "ipc2581/export_api.h"
#include "pcb/ipc_export/ipc_export.h"

#include <memory>

namespace pcb::ipcexport {

namespace API = IPC2581ExportAPI;
namespace S = IPC2581Structures;

class CIPC2581DBExporter;

// The standard primitive of a pad shape (null for a kind without one).
S::Shape* PadPrimitive(const PadShape& s);

// Layer function, side and context of a layer class, as the writer numbers them.
struct LayerKind {
    // `layerKind` fills these by position, so {23, 1, 1} for top copper means function 23, side 1,
    // context 1. All three are ints, so a changed order would still compile and swap the values.
    int function, side, context;
};
// A class without a case of its own gets {35, 0, 8}. Drill spans do not pass through here:
// `WriteLayers` gives them function 10 directly.
LayerKind layerKind(int cls);

class CLayerDBExporter : public API::ILayerDataFlow {
public:
    explicit CLayerDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CLayerDBExporter() override = default;
    // Dielectrics go right after the layer at `topPos` and drill spans last: layers A, B with
    // `topPos` 0 and one dielectric D give A, D, B, then the spans. `FillContentInfo` lists its
    // layer references in the same order, so change both together.
    bool WriteLayers(API::CLayerDataFlowManager* mgr) override;
    // Without a stackup the header is left untouched and the answer is still true. One tolerance
    // serves as both plus and minus.
    bool GetStackupHeader(API::CDataFlowManager* mgr, S::StackUpHeader& header) override;
    // The group's thickness is the sum of its entries. A negative dielectric or conductivity means
    // none and adds no attribute, while zero is written. Whole conductivities get one decimal and
    // others three: 5 gives "5.0 mho/cm", 0.25 gives "0.250 mho/cm".
    bool WriteStackupGroups(API::CLayerStackUpDataFlowManager* mgr, const S::StackUpHeader& header) override;
    bool WriteStackupImpedances(API::CLayerStackUpImpedanceDataFlowManager*, const S::StackUpHeader&) override {
        return true;
    }

private:
    // Keep the reference and ask for the model on each call: `FillContentInfo` assigns a new
    // model, so anything remembered from the old one would be stale.
    CIPC2581DBExporter& root_;
};

class CPackageDBExporter : public API::IPackageDataFlow {
public:
    explicit CPackageDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CPackageDBExporter() override = default;
    bool WritePackages(API::CPackageDataFlowManager* mgr) override;
    // Appends the current package's outline as a polygon with a 0.001 stroke. The name and header
    // passed in are ignored; `current_` alone picks the package.
    bool GetPackageOutline(API::CDataFlowManager* mgr, const std::string& stepName, const S::PackageHeader& package,
                           S::ShapeSimple& outline) override;
    bool WritePackagePins(API::CPackagePinDataFlowManager* mgr) override;
    bool WriteLandPattern(API::CLandPatternDataFlowManager*) override { return true; }
    bool WriteSilkScreen(API::CSilkScreenDataFlowManager* mgr) override;
    // If the manager refuses the outline, no markings are sent and the result is false.
    bool WriteAssemblyDrawing(API::CAssemblyDrawingDataFlowManager* mgr) override;

private:
    CIPC2581DBExporter& root_;
    // Points into the model's package list, and is set only around `AddPackage`. The inner methods
    // return false when it is null.
    const PackageItem* current_ = nullptr;
};

class CComponentDBExporter : public API::IComponentDataFlow {
public:
    explicit CComponentDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CComponentDBExporter() override = default;
    // The mirror is added to the transform before the rotation, and a rotation of zero adds
    // nothing.
    bool WriteComponents(API::CComponentDataFlowManager* mgr) override;

private:
    CIPC2581DBExporter& root_;
};

class CNetDBExporter : public API::INetDataFlow {
public:
    explicit CNetDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CNetDBExporter() override = default;
    bool WriteLogicalNets(API::CLogicalNetDataFlowManager* mgr) override;
    bool WriteLogicalNetPins(API::CLogicalNetPinDataFlowManager* mgr) override;
    // Tests the sum of the limits, so one set limit writes both: minimum 0 and maximum 2.5 give
    // "0.000000" and "2.500000". When both are 0, nothing is written and the result is true.
    bool WriteLogicalNetAttributes(API::CAttributeDataFlowManager* mgr, const std::string&) override;
    bool WritePhyNetGroups(API::CPhyNetGroupDataFlowManager* mgr) override;
    // Nets without points are skipped. The add call stands before `&& ok`, so one failure does not
    // stop the later nets but still makes the result false.
    bool WritePhyNets(API::CPhyNetDataFlowManager* mgr) override;
    bool WritePhyNetPoints(API::CPhyNetPointDataFlowManager* mgr) override;

private:
    CIPC2581DBExporter& root_;
    // Points at the net handed to the scan's callback, so use it only during that callback. It is
    // cleared once the whole scan ends, not after each net.
    const NetItem* current_ = nullptr;
};

class CLayerFeatureDBExporter : public API::ILayerFeatureDataFlow {
public:
    explicit CLayerFeatureDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CLayerFeatureDBExporter() override = default;
    bool WriteLayerFeatures(API::CLayerFeatureDataFlowManager* mgr) override;
    // Runs the stored function with a new sink, so stage announcements start afresh for each set.
    // A straight stroke whose ends differ by less than 0.000001 on both axes becomes a circle at
    // least 0.00001 wide.
    bool WriteLayerFeatureSets(API::CLayerFeatureSetDataFlowManager* mgr) override;

private:
    CIPC2581DBExporter& root_;
    // The features of the set being written, handed to a sink, and whether it is a set of vias.
    const std::function<void(FeatureSink&)>* current_ = nullptr;
    // Set together with `current_` from a pad usage of 2, and read only after `current_` is found
    // non-null; it picks the stage text for pads.
    bool currentVias_ = false;
};

class CPadStackDBExporter : public API::IPadStackDataFlow {
public:
    explicit CPadStackDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CPadStackDBExporter() override = default;
    // Announces its stage but adds no padstacks.
    bool WritePadStacks(API::CPadStackDataFlowManager* mgr) override;

private:
    CIPC2581DBExporter& root_;
};

class CStepDBExporter : public API::IStepDataFlow {
public:
    explicit CStepDBExporter(CIPC2581DBExporter& root);
    ~CStepDBExporter() override = default;
    // The getters lend out members of this object, so the pointers last only as long as it does.
    // Kinds with no data flow here answer null.
    API::IPadStackDataFlow* GetPadStackDataFlow(API::CDataFlowManager*) override { return &padStacks_; }
    API::IRouteDataFlow* GetRouteDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::IPackageDataFlow* GetPackageDataFlow(API::CDataFlowManager*) override { return &packages_; }
    API::IComponentDataFlow* GetComponentDataFlow(API::CDataFlowManager*) override { return &components_; }
    API::IVplDataFlow* GetVplDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::INetDataFlow* GetNetDataFlow(API::CDataFlowManager*) override { return &nets_; }
    API::ILayerFeatureDataFlow* GetLayerFeatureDataFlow(API::CDataFlowManager*) override { return &features_; }
    API::IDfxMeasurementDataFlow* GetDfxMeasurementDataFlow(API::CDataFlowManager*) override { return nullptr; }
    bool BeginStep(API::CDataFlowManager*, const std::string& stepName) override {
        stepName_ = stepName;
        return true;
    }
    bool GetDatum(API::CDataFlowManager*, const std::string&, S::Point&) override { return true; }
    // A profile of fewer than three steps gives false and leaves the contour unset.
    bool GetProfile(API::CDataFlowManager* mgr, const std::string& stepName, S::Contour& profile) override;
    bool WriteStepAttributes(API::CAttributeDataFlowManager*) override { return true; }
    bool WriteStepRepeats(API::CStepRepeatDataFlowManager*) override { return true; }

private:
    CIPC2581DBExporter& root_;
    CPadStackDBExporter padStacks_;
    CPackageDBExporter packages_;
    CComponentDBExporter components_;
    CNetDBExporter nets_;
    CLayerFeatureDBExporter features_;
    std::string stepName_;
};

class CCADDBExporter : public API::ICADDataFlow {
public:
    explicit CCADDBExporter(CIPC2581DBExporter& root) : layers_(root), step_(root) {}
    ~CCADDBExporter() override = default;
    API::ILayerDataFlow* GetLayerDataFlow(API::CDataFlowManager*) override { return &layers_; }
    API::IStepDataFlow* GetStepDataFlow(API::CDataFlowManager*) override { return &step_; }
    // Coordinates and sizes are passed on unscaled, so the model must already hold inches. The
    // dictionary units below must agree with this.
    bool GetUnits(API::CDataFlowManager*, int* units) override {
        *units = S::UNITS_INCH;
        return true;
    }
    bool WriteSpecs(API::CCADSpecDataFlowManager*) override { return true; }
    bool WriteChangeRecs(API::CChangeRecDataFlowManager*) override { return false; }
    bool GetSurfaceFinish(API::CDataFlowManager*, S::CADHeaderSurfaceFinish&) override { return false; }

private:
    CLayerDBExporter layers_;
    CStepDBExporter step_;
};

class CHistoryRecordDBExporter : public API::IHistoryRecordDataFlow {
public:
    ~CHistoryRecordDBExporter() override = default;
    // Joins name and version as name, underscore, major, dot, minor, so version 1, 1 ends in
    // "_1.1".
    bool GetHistoryRecordHeader(API::CDataFlowManager* mgr, S::HistoryRecordHeader& header) override;
    bool GetFileRevision(API::CDataFlowManager* mgr, S::FileRevision& revision) override;
    bool WriteChangeRecs(API::CChangeRecDataFlowManager*) override { return true; }
};

class CBOMDBExporter : public API::IBOMDataFlow {
public:
    ~CBOMDBExporter() override = default;
    bool GetBOMHeader(API::CDataFlowManager*, S::BOMHeader&) override { return false; }
    bool WriteBomItems(API::CBOMItemDataFlowManager*) override { return true; }
    bool GetCharacteristics(API::CBOMItemDataFlowManager*, const S::BOMItemHeader&, S::Characteristics&) override {
        return true;
    }
    bool WriteBomItemRefDes(API::CBOMItemRefDesDataFlowManager*) override { return true; }
};

class CContentDBExporter : public API::IContentDataFlow {
public:
    explicit CContentDBExporter(CIPC2581DBExporter& root) : root_(root) {}
    ~CContentDBExporter() override = default;
    bool GetStandardDictionaryUnits(API::CStandardDictDataFlowManager*, int* units) override {
        *units = S::UNITS_INCH;
        return true;
    }
    // Each shape is created, named by its model key, added and then destroyed here, so the manager
    // must not need it after the call. Kinds without a primitive are skipped; a kind 7 shape with
    // no inner diameter becomes a plain circle.
    bool WriteStandardDictionary(API::CStandardDictDataFlowManager* mgr) override;
    bool GetUserDictionaryUnits(API::CUserDictDataFlowManager*, int* units) override {
        *units = S::UNITS_INCH;
        return true;
    }
    bool WriteUserDictionary(API::CUserDictDataFlowManager*) override { return true; }
    bool GetFontDictionaryUnits(API::CFontDictDataFlowManager*, int* units) override {
        *units = S::UNITS_INCH;
        return false;
    }
    bool WriteFontDictionary(API::CFontDictDataFlowManager*) override { return false; }
    bool GetLineDescDictionaryUnits(API::CLineDescDictDataFlowManager*, int* units) override {
        *units = S::UNITS_INCH;
        return true;
    }
    bool WriteLineDescDictionary(API::CLineDescDictDataFlowManager*) override { return true; }
    bool WriteColorDictionary(API::CColorDictDataFlowManager*) override { return false; }
    bool WriteFirmwareDictionary(API::CFirmwareDictDataFlowManager*) override { return false; }

private:
    CIPC2581DBExporter& root_;
};

// The root data flow of one run.
class CIPC2581DBExporter : public API::IIPC2581DataFlow {
public:
    // `progress` is not owned and may be null, but otherwise must outlive this object.
    CIPC2581DBExporter(IPC2581ExportClient::CIPC2581ExportProgressIndicator* progress, Ipc2581ExportOptions options)
        : progress_(progress), options_(std::move(options)) {}
    ~CIPC2581DBExporter() override = default;

    // Until this runs the content, history, BOM and CAD getters return null. It can precede
    // `FillContentInfo`, since the sub-exporters only store the reference. A second call replaces
    // them and invalidates pointers already handed out.
    bool CreateSubExporters();
    // Reads the design; false when no layer is exported. Problems found go to `handler`.
    bool FillContentInfo(S::ContentInfo& info, std::string& designName, API::IErrorHandler* handler);

    API::IContentDataFlow* GetContentDataFlow(API::CDataFlowManager*) override { return content_.get(); }
    API::ILogisticDataFlow* GetLogisticDataFlow(API::CDataFlowManager*) override { return nullptr; }
    API::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(API::CDataFlowManager*) override { return history_.get(); }
    API::IBOMDataFlow* GetBOMDataFlow(API::CDataFlowManager*) override { return bom_.get(); }
    API::ICADDataFlow* GetCADDataFlow(API::CDataFlowManager*) override { return cad_.get(); }
    API::IAvlDataFlow* GetAvlDataFlow(API::CDataFlowManager*) override { return nullptr; }
    // Both outputs are filled whatever the result, which tells only whether a password is set.
    bool GetOutputOptions(API::CDataFlowManager*, bool* zip, std::string* password) override {
        *zip = options_.zip;
        *password = options_.password;
        return !options_.password.empty();
    }

    const ExportModel& Model() const { return model_; }
    // The design as the data flows read it (after FillContentInfo).
    DesignScan& Scan() { return *scan_; }
    void Stage(const std::string& text) {
        if (progress_)
            progress_->SetStageText(text);
    }
    // Counts one item against the range set in `FillContentInfo`: shapes, packages, components,
    // nets and feature sets added up, or 1 when that sum is 0.
    void Step() {
        if (progress_)
            progress_->Step(1);
    }

private:
    IPC2581ExportClient::CIPC2581ExportProgressIndicator* progress_;
    Ipc2581ExportOptions options_;
    // Declared before `scan_`, which is built from it, so the scan is destroyed first.
    // `FillContentInfo` keeps the same order, dropping the old scan before it replaces the model.
    ExportModel model_;
    // Null until `FillContentInfo` has read the layer tables, and null again if that fails, so
    // `Scan()` may be called only after it succeeds. The scan's late reports capture the error
    // handler, which must live as long as they can come.
    std::unique_ptr<DesignScan> scan_;
    std::unique_ptr<CContentDBExporter> content_;
    std::unique_ptr<CHistoryRecordDBExporter> history_;
    std::unique_ptr<CBOMDBExporter> bom_;
    // Like `content_`, it refers back to this root, so the root must stay at one address while
    // they exist.
    std::unique_ptr<CCADDBExporter> cad_;
};

} // namespace pcb::ipcexport
