// The nets of a step: logical nets with their pins, and physical net groups, nets and points.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"

#include <cmath>

namespace IPC2581ExportModule {

namespace {

// Failure text shared by the guarded writes of logical nets, groups and points.
constexpr std::string_view NetFailure = "Net export failure";

} // namespace

// ---- Logical nets ---------------------------------------------------------------------------------

bool CLogicalNetDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& stepName) {
    // The step name and the flow are kept before the client is called, because AddLogicalNet,
    // which the client calls in turn, needs both to ask for the pins and attributes of each net.
    SetContext(stepName);
    flow_ = flow;
    return RunClientWrite<CNetSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteLogicalNets(this); });
}

bool CLogicalNetDataFlowManagerImpl::AddLogicalNet(const S::LogicalNetHeader& net) {
    if (net.name.empty()) {
        Engine().Raise(CNetExportErrExcpt("Missing Name"));
        return false;
    }
    // The name is taken here, ahead of the pins, so it stays taken even when the net is then
    // refused for having none.
    if (!names_.insert(net.name)) {
        Engine().Raise(CNetExportErrExcpt(net.name + " - LogicalNet with the name isw already defined"));
        return false;
    }
    // The schema asks a net for one pin at least, after its attributes: the pins are gathered
    // (and checked) first, and a net without any is not written.
    CLogicalNetPinDataFlowManagerImpl pins(Engine(), Writer());
    // The client answers through a separate manager that only collects. The number of pins
    // accepted, not the result of this call, decides whether the net is written.
    pins.Run(flow_, net, context_);
    if (pins.Pins().empty()) {
        Engine().Raise(CNetExportErrExcpt(net.name + ": Missing PinRef - the LogicalNet is not written"));
        return false;
    }
    return GuardedWrite<CNetSuspectErrExcpt>(Handler(), Writer(), NetFailure, [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("LogicalNet");
        w.WriteAttribute("name", net.name);
        // A class of 0 means none was given, and the attribute is left out.
        if (net.netClass != 0)
            w.WriteAttribute("netClass", S::NetClassText(net.netClass));
        // The attributes are requested from the client only now, with the LogicalNet tag open, so
        // they land inside it and before the pins.
        CAttributeDataFlowManagerImpl(Engine(), w).RunLogicalNetAttributes(flow_, context_, net.name);
        // The pin element has another name in revision A, so the revision is read once for the
        // whole list.
        const bool revisionA = Engine().RevisionA();
        for (const S::PinRef& pin : pins.Pins())
            WritePinRef(Engine(), pin, revisionA ? "PinRef" : "LogicalNetPin");
        w.EndTag("LogicalNet");
    });
}

bool CLogicalNetPinDataFlowManagerImpl::Run(INetDataFlow* flow, const S::LogicalNetHeader& net,
                                            const std::string& stepName) {
    SetContext(stepName);
    net_ = net;
    // Starts from an empty list, so that pins of an earlier run cannot slip into this net.
    pins_.clear();
    return RunClientWrite<CNetPinSuspectErrExcpt>(Engine(), flow != nullptr,
                                                  [&] { flow->WriteLogicalNetPins(this); });
}

// Writes nothing: an accepted pin joins the list that AddLogicalNet reads afterwards. The
// component must already be known to the engine, so components have to be defined before the nets
// that use them. A refused pin is reported and dropped, while the others stay.
bool CLogicalNetPinDataFlowManagerImpl::AddLogicalNetPin(const S::PinRef& pin) {
    std::string message;
    if (pin.componentRef.empty())
        message = "Missing RefDes value";
    else if (pin.pin.empty())
        message = "Missing Pin number";
    else if (!Engine().IsComponentDefined(pin.componentRef))
        message = pin.componentRef + ": Component with the RefDes is not defined";
    if (!message.empty()) {
        Engine().Raise(CNetPinExportErrExcpt(message));
        return false;
    }
    pins_.push_back(pin);
    return true;
}

// ---- Physical nets --------------------------------------------------------------------------------

bool CPhyNetGroupDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    flow_ = flow;
    return RunClientWrite<CPhyNetGroupSuspectErrExcpt>(Engine(), flow != nullptr,
                                                       [&] { flow->WritePhyNetGroups(this); });
}

// Groups, nets and points open their tags lazily, from the inside out. The client is asked for
// nets first, and the PhyNetGroup tag appears only when the first valid point of some net arrives.
// A group whose nets all turn out empty thus leaves no trace in the document.
bool CPhyNetGroupDataFlowManagerImpl::AddPhyNetGroup(const S::PhyNetHeader& group) {
    if (group.name.empty()) {
        Engine().Raise(CPhyNetGroupExportErrExcpt("Missing Name"));
        return false;
    }
    if (!names_.insert(group.name)) {
        Engine().Raise(CPhyNetGroupExportErrExcpt(group.name + " - PhyNetGroup with the name is already defined"));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    bool opened = false;
    CPhyNetDataFlowManagerImpl nets(Engine(), w);
    const bool result = GuardedWrite<CPhyNetGroupSuspectErrExcpt>(Handler(), w, NetFailure, [&] {
        // This callback travels down to AddPhyNet and runs at most once. It captures locals by
        // reference, which holds because nets.Run is over before they go.
        const bool answer = nets.Run(flow_, group.name, context_, [&] {
            w.StartTag("PhyNetGroup");
            w.WriteAttribute("name", group.name);
            // Three states: 0 leaves the attribute out, 1 writes true, and any other value writes
            // false.
            if (group.optimized != 0)
                w.WriteBoolAttribute("optimized", group.optimized == 1);
            opened = true;
        });
        // The end tag has to match a start tag that may never have been written, hence the flag.
        if (opened)
            w.EndTag("PhyNetGroup");
        return answer;
    });
    if (!opened) {
        Engine().Raise(CPhyNetGroupExportErrExcpt(group.name + ": Missing PhyNet - the PhyNetGroup is not written"));
        return false;
    }
    return result;
}

bool CPhyNetDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& groupName, const std::string& stepName,
                                     std::function<void()> openGroup) {
    SetContext(stepName, groupName);
    flow_ = flow;
    // Kept until the first net with a valid point uses it up.
    openGroup_ = std::move(openGroup);
    return RunClientWrite<CPhyNetSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WritePhyNets(this); });
}

// Returns true only if the points ran well and at least one of them opened the net. Names are
// compared within this manager, and AddPhyNetGroup makes a new one per group, so two groups may
// hold nets of the same name.
bool CPhyNetDataFlowManagerImpl::AddPhyNet(const std::string& name) {
    if (name.empty()) {
        Engine().Raise(CPhyNetExportErrExcpt("Missing Name"));
        return false;
    }
    if (!names_.insert(name)) {
        Engine().Raise(CPhyNetExportErrExcpt(parent_ + "->" + name + " - PhyNet with the name is already defined"));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    CPhyNetPointDataFlowManagerImpl points(Engine(), w);
    // The group is opened with its first net, the net with its first point; the group's open
    // tag stands outside this net's mark, so a failure here never closes the group.
    const bool result = points.Run(flow_, name, context_, [&] {
        // Clearing the callback after use keeps a second net from opening the group again. The
        // order matters too: the group tag must precede the PhyNet tag to enclose it.
        if (openGroup_) {
            openGroup_();
            openGroup_ = nullptr;
        }
        w.StartTag("PhyNet");
        w.WriteAttribute("name", name);
    });
    // Opened() tells whether the PhyNet tag was written: if so it must be closed, whatever the
    // result of the run, and if not there is nothing to close and the net is reported.
    if (points.Opened())
        w.EndTag("PhyNet");
    else
        Engine().Raise(CPhyNetExportErrExcpt(parent_ + "->" + name + ": Missing PhyNetPoint - the PhyNet is not written"));
    return result && points.Opened();
}

bool CPhyNetPointDataFlowManagerImpl::Run(INetDataFlow* flow, const std::string& netName, const std::string& stepName,
                                          std::function<void()> openNet) {
    SetContext(stepName, netName);
    openNet_ = std::move(openNet);
    // Each run serves one net, so the flag starts out false.
    opened_ = false;
    return RunClientWrite<CPhyNetSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WritePhyNetPoints(this); });
}

bool CPhyNetPointDataFlowManagerImpl::AddPhyNetPoint(const S::PhyNetPoint& point) {
    std::string message;
    // The first fault found wins. The order also protects the last step, which dereferences the
    // feature and so must follow the null test. Exposures 1 to 4 are accepted, and a NaN or
    // infinite coordinate is refused. CheckStandardShape reports through message, which is why its
    // return value is not used.
    if (point.layerRef.empty())
        message = "Missing layer reference";
    else if (!Engine().IsLayerDefined(point.layerRef))
        message = point.layerRef + " - the layer is not defined";
    else if (!point.feature)
        message = "Missing geometry";
    else if (point.exposure < 1 || point.exposure > 4)
        message = "Undefined exposure " + std::to_string(point.exposure);
    else if (!std::isfinite(point.location.x) || !std::isfinite(point.location.y))
        message = "The position is not a number";
    else
        CheckStandardShape(*point.feature, Engine(), message, false);
    if (!message.empty()) {
        Engine().Raise(CPhyNetPointExportErrExcpt(parent_ + ": " + message));
        return false;
    }
    CIPC2581XmlWriter& w = Writer();
    // Reached only by a point that passed every check, so refused points never open a net. The
    // first good point writes the tags of the net and, if still due, of the group; later points
    // find opened_ set and go straight to their own element.
    if (!opened_) {
        if (openNet_)
            openNet_();
        opened_ = true;
    }
    return GuardedWrite<CPhyNetPointSuspectErrExcpt>(Handler(), w, NetFailure, [&] {
        w.StartTag("PhyNetPoint");
        w.WriteDoubleAttribute("x", point.location.x);
        w.WriteDoubleAttribute("y", point.location.y);
        w.WriteAttribute("layerRef", point.layerRef);
        w.WriteAttribute("netNode", S::NetNodeText(point.netNode));
        w.WriteAttribute("exposure", S::ExposureText(point.exposure));
        if (!point.layerIndex.empty())
            w.WriteAttribute("layerIndex", point.layerIndex);
        if (!point.comment.empty())
            w.WriteAttribute("comment", point.comment);
        // via, fiducial and test follow the same scheme as optimized on the group: 0 is left out,
        // 1 is true, anything else is false.
        if (point.via != 0)
            w.WriteBoolAttribute("via", point.via == 1);
        if (point.fiducial != 0)
            w.WriteBoolAttribute("fiducial", point.fiducial == 1);
        if (point.test != 0)
            w.WriteBoolAttribute("test", point.test == 1);
        // The two offsets may be negative and are left out only at 0, whereas the radius is
        // written only when positive.
        if (point.staggerX != 0)
            w.WriteDoubleAttribute("staggerX", point.staggerX);
        if (point.staggerY != 0)
            w.WriteDoubleAttribute("staggerY", point.staggerY);
        if (point.staggerRadius > 0)
            w.WriteDoubleAttribute("staggerRadius", point.staggerRadius);
        // The geometry is a child element, so it must follow the last attribute. The result is
        // held back until the PhyNetPoint tag is closed.
        const bool written = WriteShape(Engine(), *point.feature, Engine().Units(), false);
        w.EndTag("PhyNetPoint");
        return written;
    });
}

} // namespace IPC2581ExportModule
