#pragma once
// The managers the sections build on their own stack and hand to one client call each. The
// client pushes records through their Add operations, which check a record and write its
// element at once.

#include "export_impl.h"
#include "manager_base.h"
#include "name_set.h"
#include "writer_guards.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace IPC2581ExportModule {

// Runs a client's Write call with a manager: a null flow answers true at once; a failure of
// the client is reported with "Unexpected dataflow error" as the family's suspect and answers
// false.
template <class Suspect, class Call>
bool RunClientWrite(CIPC2581ExportImpl& engine, bool hasFlow, Call&& call);

class CAttributeDataFlowManagerImpl final : public ManagerBase<CAttributeDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddAttribute(const S::IPC2581Attribute& attribute) override;
    bool RunStepAttributes(IStepDataFlow* flow, const std::string& stepName);
    bool RunLogicalNetAttributes(INetDataFlow* flow, const std::string& stepName, const std::string& netName);
};

class CLayerDataFlowManagerImpl final : public ManagerBase<CLayerDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddLayer(const S::Layer& layer) override;
    bool Run(ILayerDataFlow* flow);

private:
    NameSet written_;
};

class CLayerStackUpDataFlowManagerImpl final : public ManagerBase<CLayerStackUpDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddStackupGroup(const S::StackUpGroup& group) override;
    bool Run(ILayerDataFlow* flow, const S::StackUpHeader& header);

private:
    NameSet groups_;
};

// The impedance records of the stackup. The element holds one child: the first geometry that
// can be written, else the location.
class CLayerStackUpImpedanceDataFlowManagerImpl final : public ManagerBase<CLayerStackUpImpedanceDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddStackupImpedance(const S::StackUpImpedance& impedance) override;
    bool Run(ILayerDataFlow* flow, const S::StackUpHeader& header);
};

// Two hole positions are the same when neither lies after the other (within 1e-9 in x and y).
struct HolePositionOrder {
    bool operator()(const S::Point& a, const S::Point& b) const {
        constexpr double tolerance = 1e-9;
        if (b.x - a.x > tolerance)
            return true;
        if (a.x - b.x > tolerance)
            return false;
        return b.y - a.y > tolerance;
    }
};

// The padstacks of a step: hole names and positions are unique across all padstacks of one
// step; a hole or pad that fails its checks is left out and the rest of the padstack written.
class CPadStackDataFlowManagerImpl final : public ManagerBase<CPadStackDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddPadStack(const S::PadStack& padStack) override;
    bool Run(IPadStackDataFlow* flow, const std::string& stepName);

private:
    bool AcceptHole(const S::LayerHole& hole);
    bool AcceptPad(const S::LayerPad& pad);

    NameSet holeNames_;
    std::set<S::Point, HolePositionOrder> holePositions_;
};

// The routes of a step: a Route element per call, holding the layer features the client gives
// for it.
class CRouteDataFlowManagerImpl final : public ManagerBase<CRouteDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddRoute(const std::string& netName) override;
    bool Run(IRouteDataFlow* flow, const std::string& stepName);

private:
    IRouteDataFlow* flow_ = nullptr;
};

// The placed components of a step; reference designators are unique in the whole export.
class CComponentDataFlowManagerImpl final : public ManagerBase<CComponentDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddComponent(const S::Component& component) override;
    bool Run(IComponentDataFlow* flow, const std::string& stepName);
};

// ---- Header records: CAD specs and change records ----------------------------------------------

class CChangeRecDataFlowManagerImpl final : public ManagerBase<CChangeRecDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddChangeRec(const S::ChangeRec& record) override;
    bool RunHistory(IHistoryRecordDataFlow* flow);
    bool RunCad(ICADDataFlow* flow);
};

class CCADSpecDataFlowManagerImpl final : public ManagerBase<CCADSpecDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddSpec(const S::CADHeaderSpec& spec) override;
    bool Run(ICADDataFlow* flow);
};

// ---- BOM items and their reference designators --------------------------------------------------

// The items of one BOM. The Bom element and its header are written by `openBom` right before
// the first item, so that a BOM without items leaves nothing in the file.
class CBOMItemDataFlowManagerImpl final : public ManagerBase<CBOMItemDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    S::BOMHeader GetBOM() override { return bom_; }
    bool AddBomItem(const S::BOMItemHeader& item) override;
    bool Run(IBOMDataFlow* flow, const S::BOMHeader& bom, std::function<void()> openBom);
    bool Opened() const { return opened_; }

private:
    S::BOMHeader bom_;
    IBOMDataFlow* flow_ = nullptr;
    std::function<void()> openBom_;
    bool opened_ = false;
    NameSet designators_; // of this BOM, for the duplicate warning
};

class CBOMItemRefDesDataFlowManagerImpl final : public ManagerBase<CBOMItemRefDesDataFlowManager> {
public:
    CBOMItemRefDesDataFlowManagerImpl(CIPC2581ExportImpl& engine, CIPC2581XmlWriter& writer, NameSet& designators)
        : ManagerBase(engine, writer), designators_(designators) {}
    S::BOMHeader GetBOM() override { return bom_; }
    S::BOMItemHeader GetBOMItemHeader() override { return item_; }
    bool AddRefDes(const S::RefDes& refDes) override;
    bool Run(IBOMDataFlow* flow, const S::BOMItemHeader& item, const S::BOMHeader& bom);

private:
    S::BOMHeader bom_;
    S::BOMItemHeader item_;
    NameSet& designators_;
    bool written_ = false;
};

// ---- AVL items and their vendor part numbers ----------------------------------------------------

class CAvlItemDataFlowManagerImpl final : public ManagerBase<CAvlItemDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    bool AddAvlItem(const std::string& oemDesignNumber) override;
    bool Run(IAvlDataFlow* flow);

private:
    IAvlDataFlow* flow_ = nullptr;
    bool written_ = false;
    NameSet items_;
};

// Writes the vendor part numbers of one item; the AvlItem element is opened by the first one.
class CAvlVmpnDataFlowManagerImpl final : public ManagerBase<CAvlVmpnDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddAvlVmpn(const S::AvlVmpn& vmpn) override;
    bool Run(IAvlDataFlow* flow, const std::string& oemDesignNumber);
    // Called once, right before the first vendor part number is written.
    void SetOpener(std::function<void()> opener) { opener_ = std::move(opener); }
    bool Opened() const { return opened_; }

private:
    std::function<void()> opener_;
    bool opened_ = false;
};

// ---- Step repeats and DFX measurements ----------------------------------------------------------

class CStepRepeatDataFlowManagerImpl final : public ManagerBase<CStepRepeatDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddStepRepeat(const S::StepRepeat& repeat) override;
    bool Run(IStepDataFlow* flow, const std::string& stepName);
};

class CDfxMListDataFlowManagerImpl final : public ManagerBase<CDfxMListDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddDfxMeasurementList(const S::DfxMeasurementListHeader& header) override;
    bool Run(IDfxMeasurementDataFlow* flow, const std::string& stepName);

private:
    IDfxMeasurementDataFlow* flow_ = nullptr;
};

class CDfxMeasurementDataFlowManagerImpl final : public ManagerBase<CDfxMeasurementDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddDfxMeasurement(const S::DfxMeasurement& measurement) override;
    bool Run(IDfxMeasurementDataFlow* flow, const std::string& stepName);
};

// ---- Nets ---------------------------------------------------------------------------------------

class CLogicalNetDataFlowManagerImpl final : public ManagerBase<CLogicalNetDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddLogicalNet(const S::LogicalNetHeader& net) override;
    bool Run(INetDataFlow* flow, const std::string& stepName);

private:
    INetDataFlow* flow_ = nullptr;
    NameSet names_;
};

// Gathers the checked pins of one net; the net writes them after its attributes.
class CLogicalNetPinDataFlowManagerImpl final : public ManagerBase<CLogicalNetPinDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    const std::string& GetNetName() override { return net_.name; }
    bool AddLogicalNetPin(const S::PinRef& pin) override;
    bool Run(INetDataFlow* flow, const S::LogicalNetHeader& net, const std::string& stepName);
    const std::vector<S::PinRef>& Pins() const { return pins_; }

private:
    S::LogicalNetHeader net_;
    std::vector<S::PinRef> pins_;
};

// Groups, nets and points: each element is opened by the first point written inside it, so
// that none stands empty.
class CPhyNetGroupDataFlowManagerImpl final : public ManagerBase<CPhyNetGroupDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddPhyNetGroup(const S::PhyNetHeader& group) override;
    bool Run(INetDataFlow* flow, const std::string& stepName);

private:
    INetDataFlow* flow_ = nullptr;
    NameSet names_;
};

class CPhyNetDataFlowManagerImpl final : public ManagerBase<CPhyNetDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddPhyNet(const std::string& name) override;
    bool Run(INetDataFlow* flow, const std::string& groupName, const std::string& stepName,
             std::function<void()> openGroup);

private:
    INetDataFlow* flow_ = nullptr;
    std::function<void()> openGroup_;
    NameSet names_;
};

class CPhyNetPointDataFlowManagerImpl final : public ManagerBase<CPhyNetPointDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddPhyNetPoint(const S::PhyNetPoint& point) override;
    bool Run(INetDataFlow* flow, const std::string& netName, const std::string& stepName,
             std::function<void()> openNet);
    bool Opened() const { return opened_; }

private:
    std::function<void()> openNet_;
    bool opened_ = false;
};

// ---- Packages -----------------------------------------------------------------------------------

class CPackageDataFlowManagerImpl final : public ManagerBase<CPackageDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddPackage(const S::PackageHeader& package) override;
    bool Run(IPackageDataFlow* flow, const std::string& stepName);

private:
    IPackageDataFlow* flow_ = nullptr;
};

class CPackagePinDataFlowManagerImpl final : public ManagerBase<CPackagePinDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddPin(S::Pin& pin) override;
    bool Run(IPackageDataFlow* flow, const std::string& packageName, const std::string& stepName);

private:
    NameSet numbers_;
};

// Pads are written as they come; targets are kept and written after the last pad, as the
// schema orders a land pattern, and only when a pad was written.
class CLandPatternDataFlowManagerImpl final : public ManagerBase<CLandPatternDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddLandPatternPad(const S::Pad& pad) override;
    bool AddLandPatternTarget(const S::Target& target) override;
    bool Run(IPackageDataFlow* flow, const std::string& packageName, const std::string& stepName);

private:
    bool opened_ = false;
    std::vector<S::OwnedPtr<S::Target>> targets_;
};

// Outlines are written as they come; markings are kept and written after the last outline, as
// the schema orders a silkscreen.
class CSilkScreenDataFlowManagerImpl final : public ManagerBase<CSilkScreenDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddSilkScreenOutline(S::Shape* outline) override;
    bool AddSilkScreenTarget(const S::Target& target) override;
    bool AddSilkScreenText(const S::Text& text) override;
    bool AddSilkScreenMarking(const S::Marking& marking) override;
    bool Run(IPackageDataFlow* flow, const std::string& packageName, const std::string& stepName);

private:
    bool opened_ = false;
    std::vector<S::Marking> markings_;
};

class CAssemblyDrawingDataFlowManagerImpl final : public ManagerBase<CAssemblyDrawingDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    std::string GetParentName() override { return parent_; }
    bool AddAssemblyOutline(S::Shape* outline) override;
    bool AddAssemblyTarget(const S::Target& target) override;
    bool AddAssemblyText(const S::Text& text) override;
    bool AddAssemblyMarking(const S::Marking& marking) override;
    bool Run(IPackageDataFlow* flow, const std::string& packageName, const std::string& stepName);

private:
    bool outlineWritten_ = false;
    bool opened_ = false;
};

class CVplPackageDataFlowManagerImpl final : public ManagerBase<CVplPackageDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddVplPackage(const S::VplPackage& package) override;
    bool Run(IVplDataFlow* flow, const std::string& stepName);
};

class CVplComponentDataFlowManagerImpl final : public ManagerBase<CVplComponentDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddVplComponent(const S::VplComponent& component) override;
    bool Run(IVplDataFlow* flow, const std::string& stepName);
};

// The layer features of a step (or of a route): a LayerFeature element per layer, a Set per
// client header, and the features of the set.
class CLayerFeatureDataFlowManagerImpl final : public ManagerBase<CLayerFeatureDataFlowManager> {
public:
    using ManagerBase::ManagerBase;
    std::string GetContextName() override { return context_; }
    bool AddLayerFeature(const S::LayerFeatureSetHeader& header) override;
    bool Run(ILayerFeatureDataFlow* flow, const std::string& context);
    // Called once, right before the first LayerFeature element is started (a route opens its
    // own element there, so that it never stands empty).
    void SetParentOpener(std::function<void()> opener) { opener_ = std::move(opener); }

private:
    std::function<void()> opener_;
    ILayerFeatureDataFlow* flow_ = nullptr;
    bool layerOpen_ = false; // a LayerFeature element is open for the next set
    bool setOpen_ = false;   // a Set element is open inside it
    std::string lastLayer_;  // the layer of the last call that wrote a feature
};

template <class Suspect, class Call>
bool RunClientWrite(CIPC2581ExportImpl& engine, bool hasFlow, Call&& call) {
    if (!hasFlow)
        return true;
    return GuardedCall<Suspect>(engine.Handler(), DataflowErrorPrefix, std::forward<Call>(call));
}

} // namespace IPC2581ExportModule
