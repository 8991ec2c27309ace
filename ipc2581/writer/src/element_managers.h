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

// ---- Families whose elements this writer does not write yet ------------------------------------
// Their runs hand the manager to the client as the document order asks; each Add reports, as an
// error of the family, that the element is not written, and answers false.

#define IPC2581_PENDING_MANAGER(Name, Interface)                                                 \
    class Name final : public ManagerBase<Interface> {                                           \
    public:                                                                                      \
        using ManagerBase::ManagerBase;

IPC2581_PENDING_MANAGER(CChangeRecDataFlowManagerImpl, CChangeRecDataFlowManager)
    bool AddChangeRec(const S::ChangeRec& record) override;
    bool RunHistory(IHistoryRecordDataFlow* flow);
    bool RunCad(ICADDataFlow* flow);
};

IPC2581_PENDING_MANAGER(CCADSpecDataFlowManagerImpl, CCADSpecDataFlowManager)
    bool AddSpec(const S::CADHeaderSpec& spec) override;
    bool Run(ICADDataFlow* flow);
};

IPC2581_PENDING_MANAGER(CBOMItemDataFlowManagerImpl, CBOMItemDataFlowManager)
    S::BOMHeader GetBOM() override { return bom_; }
    bool AddBomItem(const S::BOMItemHeader& item) override;
    bool Run(IBOMDataFlow* flow, const S::BOMHeader& bom);

private:
    S::BOMHeader bom_;
};

IPC2581_PENDING_MANAGER(CAvlItemDataFlowManagerImpl, CAvlItemDataFlowManager)
    bool AddAvlItem(const std::string& oemDesignNumber) override;
    bool Run(IAvlDataFlow* flow);
};

IPC2581_PENDING_MANAGER(CStepRepeatDataFlowManagerImpl, CStepRepeatDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddStepRepeat(const S::StepRepeat& repeat) override;
    bool Run(IStepDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CPackageDataFlowManagerImpl, CPackageDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddPackage(const S::PackageHeader& package) override;
    bool Run(IPackageDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CVplPackageDataFlowManagerImpl, CVplPackageDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddVplPackage(const S::VplPackage& package) override;
    bool Run(IVplDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CVplComponentDataFlowManagerImpl, CVplComponentDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddVplComponent(const S::VplComponent& component) override;
    bool Run(IVplDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CLogicalNetDataFlowManagerImpl, CLogicalNetDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddLogicalNet(const S::LogicalNetHeader& net) override;
    bool Run(INetDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CPhyNetGroupDataFlowManagerImpl, CPhyNetGroupDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddPhyNetGroup(const S::PhyNetHeader& group) override;
    bool Run(INetDataFlow* flow, const std::string& stepName);
};

IPC2581_PENDING_MANAGER(CDfxMListDataFlowManagerImpl, CDfxMListDataFlowManager)
    std::string GetContextName() override { return context_; }
    bool AddDfxMeasurementList(const S::DfxMeasurementListHeader& header) override;
    bool Run(IDfxMeasurementDataFlow* flow, const std::string& stepName);
};

#undef IPC2581_PENDING_MANAGER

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
