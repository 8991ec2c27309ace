// The padstack, route and component managers of a step.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"
#include "units.h"

namespace IPC2581ExportModule {

// Checks and writes the padstacks, routes and components of one step as the client hands them
// over. Run stores the step name and calls the client's flow, which calls back the Add method once
// per record. A component that fails its checks is refused whole, while a padstack only loses the
// hole or pad that fails. CheckPadRecord must pass before WritePadBody, which dereferences the
// pad's feature. The routes keep their flow in flow_, because AddRoute asks it for the layer
// features.
std::string CheckPadRecord(CIPC2581ExportImpl& engine, const S::Pad& pad) {
    if (!pad.feature)
        return "Missing geometry";
    std::string message;
    if (!CheckStandardShape(*pad.feature, engine, message, false))
        return message;
    // Only revision A writes the pin as a PinRef, which needs a component. That component must
    // already be registered, so components come before the pads that name them.
    if (engine.RevisionA() && !pad.pinRef.pin.empty()) {
        if (pad.pinRef.componentRef.empty())
            return "Missing RefDes value";
        if (!engine.IsComponentDefined(pad.pinRef.componentRef))
            return pad.pinRef.componentRef + ": Component with the RefDes is not defined";
    }
    return std::string();
}

// A pad's transform, location, shape and pin, in the order the schema gives a pad's children.
void WritePadBody(CIPC2581ExportImpl& engine, const S::Pad& pad) {
    CIPC2581XmlWriter& w = engine.Writer();
    const bool revisionA = engine.RevisionA();
    // This is an attribute of the element the caller has just opened, so it comes before the
    // children. Component U1 with pin 3 gives "U1.3", and without a component just "3".
    if (!pad.pinRef.pin.empty() && !revisionA)
        w.WriteAttribute("pin", pad.pinRef.componentRef.empty() ? pad.pinRef.pin
                                                                : pad.pinRef.componentRef + "." + pad.pinRef.pin);
    if (!pad.xform.IsIdentityMatrix())
        WriteXform(engine, pad.xform);
    WriteLocation(engine, pad.location, engine.Units(), engine.Units());
    // The check is off because CheckPadRecord has made it.
    WriteShape(engine, *pad.feature, engine.Units(), false);
    if (!pad.pinRef.pin.empty() && revisionA)
        WritePinRef(engine, pad.pinRef);
}

// ---- Padstacks ----------------------------------------------------------------------------------

bool CPadStackDataFlowManagerImpl::AcceptHole(const S::LayerHole& hole) {
    std::string message;
    // An empty layer name is not an error: either end of the span may be left open.
    const auto undefined = [&](const std::string& layer) { return !layer.empty() && !Engine().IsLayerDefined(layer); };
    // The first failing test gives the message. Positions are compared by location alone, so a
    // second hole at the same point is refused even when its span differs.
    if (hole.name.empty())
        message = "Missing Name";
    else if (holeNames_.count(hole.name))
        message = hole.name + " - hole with the name is already defined";
    else if (undefined(hole.span.fromLayer) || undefined(hole.span.toLayer))
        message = "Layer Span is not defined";
    else if (holePositions_.count(hole.location))
        message = hole.name + ": another hole at the position is already defined LayerSpan = (" + hole.span.fromLayer +
                  " - " + hole.span.toLayer + "), Pos = (" + StreamNumber(hole.location.x) + ", " +
                  StreamNumber(hole.location.y) + ")";
    else if (hole.diameter <= 0)
        message = "Hole diameter is equal to zero";
    if (!message.empty()) {
        Engine().Raise(CPadStackHoleExportErrExcpt(message));
        return false;
    }
    // Recorded only after the tests pass, so a refused hole does not block a later one with the
    // same name or position.
    holeNames_.insert(hole.name);
    holePositions_.insert(hole.location);
    return true;
}

bool CPadStackDataFlowManagerImpl::AcceptPad(const S::LayerPad& pad) {
    std::string message;
    if (pad.layerRef.empty())
        message = "Missing layer reference";
    else if (!Engine().IsLayerDefined(pad.layerRef))
        message = pad.layerRef + " - the layer is not defined";
    else
        message = CheckPadRecord(Engine(), pad);
    if (message.empty())
        return true;
    Engine().Raise(CPadStackPadExportErrExcpt(message));
    return false;
}

bool CPadStackDataFlowManagerImpl::AddPadStack(const S::PadStack& padStack) {
    return GuardedWrite<CPadStackSuspectErrExcpt>(Handler(), Writer(), "PadStack export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("PadStack");
        if (!padStack.net.empty())
            w.WriteAttribute("net", padStack.net);
        // A refused hole is left out, and the padstack goes on to its pads.
        if (S::LayerHole* hole = padStack.hole.get(); hole && AcceptHole(*hole)) {
            // The status is replaced before WriteHoleAttributes reads it. The change is made in
            // the client's own hole record and remains after the call.
            if (hole->platingStatus == 0) {
                CPadStackHoleExportWrnExcpt("Undefined plating status").Handle(Handler());
                hole->platingStatus = 1;
            }
            w.StartTag("LayerHole");
            WriteHoleAttributes(Engine(), *hole);
            // The schema asks for the span even when neither end is named.
            w.StartTag("Span");
            if (!hole->span.fromLayer.empty())
                w.WriteAttribute("fromLayer", hole->span.fromLayer);
            if (!hole->span.toLayer.empty())
                w.WriteAttribute("toLayer", hole->span.toLayer);
            w.EndTag("Span");
            w.EndTag("LayerHole");
        }
        for (S::LayerPad* pad : padStack.layerPads) {
            // The test comes before LayerPad is opened, so a refused pad leaves no empty element
            // behind.
            if (!pad || !AcceptPad(*pad))
                continue;
            w.StartTag("LayerPad");
            w.WriteAttribute("layerRef", pad->layerRef);
            // AcceptPad has made sure that the feature exists. Its coordinates are taken to be in
            // the document's units when it names none.
            if (pad->feature->units == S::UNITS_NONE)
                pad->feature->units = Engine().Units();
            WritePadBody(Engine(), *pad);
            w.EndTag("LayerPad");
        }
        w.EndTag("PadStack");
    });
}

bool CPadStackDataFlowManagerImpl::Run(IPadStackDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CPadStackSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WritePadStacks(this); });
}

// ---- Routes -------------------------------------------------------------------------------------

bool CRouteDataFlowManagerImpl::AddRoute(const std::string& netName) {
    if (!flow_)
        return false;
    // The schema asks a route for at least one LayerFeature, so the Route element is opened
    // only right before the first LayerFeature of its features.
    CIPC2581XmlWriter& w = Writer();
    // Lives outside the guarded block, so that it can still be read after a failure in there.
    bool opened = false;
    const bool answer = GuardedWrite<CRouteSuspectErrExcpt>(Handler(), w, "", [&] {
        ILayerFeatureDataFlow* features = nullptr;
        // features stays null when the client supplies none; the route then counts as not opened
        // and is reported below.
        ReportedCall<CRouteSuspectErrExcpt>(Handler(), std::string(DataflowErrorPrefix),
                                            [&] { features = flow_->GetLayerFeatureDataFlow(Engine().Face()); });
        if (!features)
            return true;
        // With depth 3 here, the opener makes it 4, and 4 > 3 later means that Route still has to
        // be closed. Back at 3, another EndTag would close the parent instead.
        const std::size_t depth = w.Depth();
        CLayerFeatureDataFlowManagerImpl layers(Engine(), w);
        layers.SetParentOpener([&] {
            w.StartTag("Route");
            if (!netName.empty())
                w.WriteAttribute("net", netName);
            opened = true;
        });
        const bool result = layers.Run(features, context_);
        // A failure inside the features has closed the route already.
        if (opened && w.Depth() > depth)
            w.EndTag("Route");
        return result;
    });
    // The true returned above for missing features does not reach the caller: a route that was not
    // opened is always answered with false.
    if (!opened) {
        CRouteSuspectErrExcpt((netName.empty() ? std::string("Route") : netName) +
                              " - the route has no layer features and is not written")
            .Handle(Handler());
        return false;
    }
    return answer;
}

bool CRouteDataFlowManagerImpl::Run(IRouteDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    // Set before the client is called, since AddRoute needs it during WriteRoutes.
    flow_ = flow;
    return RunClientWrite<CRouteSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteRoutes(this); });
}

// ---- Components ---------------------------------------------------------------------------------

bool CComponentDataFlowManagerImpl::AddComponent(const S::Component& c) {
    // The package and the layer must be defined before the component. Unlike the ends of a hole's
    // span, an empty reference is looked up too and gets no exemption.
    std::string message;
    if (c.refDes.empty())
        message = "Missing RefDes value";
    else if (Engine().IsComponentDefined(c.refDes))
        message = c.refDes + ": Component with the RefDes is already defined";
    else if (!Engine().IsPackageDefined(c.packageRef))
        message = c.packageRef + " - the package is not defined; Component: " + c.refDes;
    else if (!Engine().IsLayerDefined(c.layerRef))
        message = c.layerRef + " - the component layer is not defined; Component: " + c.refDes;
    if (!message.empty()) {
        Engine().Raise(CComponentExportErrExcpt(message));
        return false;
    }
    // Registered before the write, so the RefDes counts as taken even if the export below fails.
    Engine().AddComponentName(c.refDes);
    return GuardedWrite<CComponentSuspectErrExcpt>(Handler(), Writer(), "Component export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("Component");
        w.WriteAttribute("refDes", c.refDes);
        w.WriteAttribute("packageRef", c.packageRef);
        w.WriteAttribute("part", c.part);
        w.WriteAttribute("layerRef", c.layerRef);
        w.WriteAttribute("mountType", S::ComponentMountTypeText(c.mountType));
        // Weight, height and standoff are optional: zero or less means no attribute.
        if (c.weight > 0)
            w.WriteDoubleAttribute("weight", c.weight);
        if (c.height > 0)
            w.WriteDoubleAttribute("height", c.height);
        if (c.standoff > 0)
            w.WriteDoubleAttribute("standoff", c.standoff);
        for (const S::IPC2581Attribute& attribute : c.attributes) {
            // Only the nameless attribute is dropped; the component and its other attributes are
            // still written.
            if (attribute.name.empty()) {
                CComponentExportWrnExcpt(c.refDes + ": Missing Attribute name").Handle(Handler());
                continue;
            }
            Engine().WriteAttributeElement(attribute, false);
        }
        if (!c.xform.IsIdentityMatrix())
            WriteXform(Engine(), c.xform);
        WriteLocation(Engine(), c.location, Engine().Units(), Engine().Units());
        w.EndTag("Component");
    });
}

bool CComponentDataFlowManagerImpl::Run(IComponentDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CComponentSuspectErrExcpt>(Engine(), flow != nullptr,
                                                     [&] { flow->WriteComponents(this); });
}

} // namespace IPC2581ExportModule
