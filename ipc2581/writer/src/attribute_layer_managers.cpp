// The attribute, layer and stackup group managers.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"

namespace IPC2581ExportModule {

bool CAttributeDataFlowManagerImpl::AddAttribute(const S::IPC2581Attribute& attribute) {
    if (attribute.name.empty()) {
        const std::string message = "Missing Attribute name";
        if (!parent_.empty())
            Engine().Raise(CNetExportErrExcpt(parent_ + " " + message));
        else
            Engine().Raise(CStepExportErrExcpt(context_ + " " + message));
        return false;
    }
    return Engine().WriteAttributeElement(attribute, false);
}

bool CAttributeDataFlowManagerImpl::RunStepAttributes(IStepDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CStepSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteStepAttributes(this); });
}

bool CAttributeDataFlowManagerImpl::RunLogicalNetAttributes(INetDataFlow* flow, const std::string& stepName,
                                                            const std::string& netName) {
    SetContext(stepName, netName);
    return RunClientWrite<CNetSuspectErrExcpt>(Engine(), flow != nullptr,
                                               [&] { flow->WriteLogicalNetAttributes(this, netName); });
}

bool CLayerDataFlowManagerImpl::AddLayer(const S::Layer& layer) {
    if (layer.name.empty()) {
        Engine().Raise(CLayerExportErrExcpt("Missing Name"));
        return false;
    }
    if (!Engine().IsLayerDefined(layer.name)) {
        CLayerExportWrnExcpt("Unexpected layer definition (the layerRef is not defined in Content): " + layer.name)
            .Handle(Handler());
        Engine().AddLayerName(layer.name);
    }
    if (!written_.insert(layer.name)) {
        CLayerExportWrnExcpt(layer.name + " - the layer is already defined").Handle(Handler());
        return false;
    }
    return GuardedWrite<CLayerSuspectErrExcpt>(Handler(), Writer(), "Layer export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("Layer");
        w.WriteAttribute("name", layer.name);
        // The layer context has no place in a revision A file.
        w.WriteAttribute("layerFunction", S::LayerFunctionText(layer.layerFunction));
        w.WriteAttribute("side", S::LayerSideText(layer.side));
        w.WriteAttribute("polarity", layer.polarity ? "NEGATIVE" : "POSITIVE");
        if (!layer.span.fromLayer.empty() || !layer.span.toLayer.empty()) {
            w.StartTag("Span");
            if (!layer.span.fromLayer.empty())
                w.WriteAttribute("fromLayer", layer.span.fromLayer);
            if (!layer.span.toLayer.empty())
                w.WriteAttribute("toLayer", layer.span.toLayer);
            w.EndTag("Span");
        }
        for (const S::DrillTool* tool : layer.drillTools) {
            if (!tool)
                continue;
            w.StartTag("DrillTool");
            w.WriteAttribute("id", tool->id);
            w.WriteAttribute("type", S::DrillToolTypeText(tool->type));
            w.WriteDoubleAttribute("tolPlus", tool->tolPlus);
            w.WriteDoubleAttribute("tolMinus", tool->tolMinus);
            if (tool->bitUnit != 0)
                w.WriteAttribute("bitUnit", S::BitUnitText(tool->bitUnit));
            w.WriteDoubleAttribute("finishSize", tool->finishSize);
            w.WriteDoubleAttribute("drillSize", tool->drillSize);
            w.EndTag("DrillTool");
        }
        w.EndTag("Layer");
    });
}

bool CLayerDataFlowManagerImpl::Run(ILayerDataFlow* flow) {
    return RunClientWrite<CLayerSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteLayers(this); });
}

bool CLayerStackUpDataFlowManagerImpl::AddStackupGroup(const S::StackUpGroup& group) {
    if (group.name.empty()) {
        Engine().Raise(CLayerStackUpExportErrExcpt("Missing Name"));
        return false;
    }
    Engine().AddLayerName(group.name);
    return GuardedWrite<CLayerStackUpSuspectErrExcpt>(Handler(), Writer(), "Layer StackUp export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("StackupGroup");
        w.WriteAttribute("name", group.name);
        w.WriteDoubleAttribute("thickness", group.thickness);
        w.WriteDoubleAttribute("tolPlus", group.tolPlus);
        w.WriteDoubleAttribute("tolMinus", group.tolMinus);
        for (const S::StackUpLayer* layer : group.layers) {
            if (!layer)
                continue;
            w.StartTag("StackupLayer");
            w.WriteAttribute("layerOrGroupRef", layer->layerOrGroupRef);
            w.WriteAttribute("materialType", layer->materialType);
            w.WriteDoubleAttribute("thickness", layer->thickness);
            if (layer->weight > 0)
                w.WriteDoubleAttribute("weight", layer->weight);
            if (!layer->coating.empty())
                w.WriteAttribute("coating", layer->coating);
            if (!layer->coating2.empty())
                w.WriteAttribute("coating2", layer->coating2);
            for (const S::IPC2581Attribute& attribute : layer->attributes)
                Engine().WriteAttributeElement(attribute, false);
            w.EndTag("StackupLayer");
        }
        w.EndTag("StackupGroup");
    });
}

bool CLayerStackUpDataFlowManagerImpl::Run(ILayerDataFlow* flow, const S::StackUpHeader& header) {
    return RunClientWrite<CLayerStackUpSuspectErrExcpt>(Engine(), flow != nullptr,
                                                        [&] { flow->WriteStackupGroups(this, header); });
}

} // namespace IPC2581ExportModule
