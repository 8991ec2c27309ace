// The attribute, layer, stackup group and stackup impedance managers.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"

#include <algorithm>
#include <cmath>

namespace IPC2581ExportModule {

// A nameless attribute is refused before anything is written. The error is a net error led by
// parent_ when parent_ is set, otherwise a step error led by context_.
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

// The context is set before the client runs, because the client receives this manager and its
// AddAttribute calls put the context into their messages. The lambda dereferences flow, so it may
// run only when the flag passed beside it is true.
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

namespace {

// A revision A file takes the schema's names: the outline and rout layers are spelled as the
// schema spells them, a power or ground layer is a plane, and the functions the schema does not
// know are OTHER.
std::string layerFunctionText(const CIPC2581ExportImpl& engine, int layerFunction) {
    // Only the listed functions differ in revision A; the others leave the switch and share the
    // common text. Function 8, for example, gives BOARD_OUTLINE here, while another revision takes
    // whatever S::LayerFunctionText(8) returns.
    if (engine.RevisionA()) {
        switch (layerFunction) {
        case 2:
            return "PLANE";
        case 8:
            return "BOARD_OUTLINE";
        case 11:
            return "ROUT";
        case 32:
        case 36:
            return "OTHER";
        default:
            break;
        }
    }
    return S::LayerFunctionText(layerFunction);
}

// The schema has no "not applicable" side: such a layer is on none.
std::string layerSideText(const CIPC2581ExportImpl& engine, int side) {
    return engine.RevisionA() && side == 6 ? "NONE" : S::LayerSideText(side);
}

} // namespace

// Checks run from fatal to harmless: a missing name is an error, an unlisted layer only a warning,
// and a repeated name a warning that still refuses the layer.
bool CLayerDataFlowManagerImpl::AddLayer(const S::Layer& layer) {
    if (layer.name.empty()) {
        Engine().Raise(CLayerExportErrExcpt("Missing Name"));
        return false;
    }
    // A layer absent from Content is still exported. Its name is added to the engine's layer names
    // first, so the engine knows the layer from here on.
    if (!Engine().IsLayerDefined(layer.name)) {
        CLayerExportWrnExcpt("Unexpected layer definition (the layerRef is not defined in Content): " + layer.name)
            .Handle(Handler());
        Engine().AddLayerName(layer.name);
    }
    // The name is recorded before the element is written, so a layer whose write then fails still
    // counts as defined and a second attempt is refused as a duplicate.
    if (!written_.insert(layer.name)) {
        CLayerExportWrnExcpt(layer.name + " - the layer is already defined").Handle(Handler());
        return false;
    }
    return GuardedWrite<CLayerSuspectErrExcpt>(Handler(), Writer(), "Layer export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("Layer");
        // Attributes belong to the start tag while it is open, so the four of Layer must precede
        // the first Span or DrillTool child.
        w.WriteAttribute("name", layer.name);
        // The layer context has no place in a revision A file.
        w.WriteAttribute("layerFunction", layerFunctionText(Engine(), layer.layerFunction));
        w.WriteAttribute("side", layerSideText(Engine(), layer.side));
        w.WriteAttribute("polarity", layer.polarity ? "NEGATIVE" : "POSITIVE");
        // One named end is enough for a Span; the unnamed end is left out rather than written
        // empty. With neither end named there is no Span at all.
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
            // Tolerances and sizes go out as the client gave them, with no unit conversion here.
            w.WriteDoubleAttribute("tolPlus", tool->tolPlus);
            w.WriteDoubleAttribute("tolMinus", tool->tolMinus);
            // Zero means no bit unit was given, and the attribute is then omitted.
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

namespace {

// The schema's stackImpedanceType: it has neither MICROSTRIP nor UNDEFINED, so both are NONE.
std::string impedanceTypeText(int type) {
    // Types outside 2 to 10, unknown numbers included, become NONE: 1 and 11 both do, while 2 and
    // 10 keep their own text.
    if (type >= 2 && type <= 10)
        return S::ImpedanceTypeText(type);
    return "NONE";
}

// Whether the layers' thicknesses add up to the group's, within a relative 1e-6.
bool thicknessesAddUp(const S::StackUpGroup& group) {
    double sum = 0;
    // Tells a group without layers, which passes whatever its thickness, from one whose layers sum
    // to zero. Null entries do not count as layers.
    bool any = false;
    for (const S::StackUpLayer* layer : group.layers) {
        if (layer) {
            sum += layer->thickness;
            any = true;
        }
    }
    // The tolerance scales with the group's thickness but never drops below 1e-6, so thin groups
    // are compared absolutely. A group of 1.6 allows a difference of 0.0000016, so layers summing
    // to 1.59 fail; a group of 0.5 allows 0.000001.
    return !any || std::fabs(sum - group.thickness) <= 1e-6 * std::max(1.0, std::fabs(group.thickness));
}

// The first geometry of a line shape as a Polyline; a polyline needs three points, so a
// single line, a single arc and a two-point run cannot stand here. "" when written.
std::string writeImpedanceLine(CIPC2581ExportImpl& engine, S::Shape& shape) {
    std::string message;
    // This is the only check of the shape's kind ahead of the cast to ShapeSimple below. Every
    // refusal comes before StartTag, so a refused shape leaves nothing in the output and the
    // caller can try the next one.
    if (!RequireSimpleUserShape(shape, message, engine))
        return message;
    // The default is stored in the client's own shape and stays there after the call.
    if (shape.units == S::UNITS_NONE)
        shape.units = engine.Units();
    // Only the front geometry is considered; a polyline further back in the list is not looked
    // for.
    const S::Geometry* geometry = shape.geometries.empty() ? nullptr : shape.geometries.front();
    if (!geometry || geometry->GetGeomType() != S::Geometry::GEOM_POLYLINE)
        return "Unsupported geometry type";
    const auto& steps = static_cast<const S::Polyline&>(*geometry).steps;
    if (steps.size() < 3)
        return "Missing PolyStep geometry";
    CIPC2581XmlWriter& w = engine.Writer();
    w.StartTag("Polyline");
    WritePolySteps(engine, steps, shape.units, engine.Units());
    WriteLineDesc(engine, static_cast<const S::ShapeSimple&>(shape).lineDesc, shape.units, engine.Units());
    w.EndTag("Polyline");
    return std::string();
}

} // namespace

// Writes one group with its layers. The result is false for a refused group, for a failed write,
// and also for a group that was written but whose thicknesses disagree.
bool CLayerStackUpDataFlowManagerImpl::AddStackupGroup(const S::StackUpGroup& group) {
    if (group.name.empty()) {
        Engine().Raise(CLayerStackUpExportErrExcpt("Missing StackUpGroup name"));
        return false;
    }
    if (groups_.count(group.name)) {
        CLayerStackUpExportWrnExcpt(group.name + " - group with the name is already defined").Handle(Handler());
        return false;
    }
    // Recorded before the write, so a group that fails part-way still occupies its name and cannot
    // be added again.
    groups_.insert(group.name);
    bool consistent = true;
    if (!thicknessesAddUp(group)) {
        CLayerStackUpExportWrnExcpt(group.name + " - the thicknesses of the layers do not add up to the group's thickness")
            .Handle(Handler());
        // A mismatch does not stop the export: the group is still written below, and only the
        // return value carries the disagreement.
        consistent = false;
    }
    const bool written = GuardedWrite<CLayerStackUpSuspectErrExcpt>(Handler(), Writer(), "Layer StackUp export failure", [&] {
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
            // A zero or negative weight counts as not given and is left out.
            if (layer->weight > 0)
                w.WriteDoubleAttribute("weight", layer->weight);
            if (!layer->coating.empty())
                w.WriteAttribute("coating", layer->coating);
            // The schema has no second coating; it goes into the layer's comment.
            if (!layer->coating2.empty())
                w.WriteAttribute("comment", layer->coating2);
            // Nameless attributes are skipped silently here, unlike in AddAttribute, which raises
            // an error for them.
            for (const S::IPC2581Attribute& attribute : layer->attributes)
                if (!attribute.name.empty())
                    Engine().WriteAttributeElement(attribute, false);
            w.EndTag("StackupLayer");
        }
        w.EndTag("StackupGroup");
    });
    return written && consistent;
}

bool CLayerStackUpDataFlowManagerImpl::Run(ILayerDataFlow* flow, const S::StackUpHeader& header) {
    return RunClientWrite<CLayerStackUpSuspectErrExcpt>(Engine(), flow != nullptr,
                                                        [&] { flow->WriteStackupGroups(this, header); });
}

// Fills the element's single child slot by priority: lines first, then contours, and the location
// only when no shape was written. With two good polylines and a good contour, the first polyline
// is written and the other two shapes are refused.
bool CLayerStackUpImpedanceDataFlowManagerImpl::AddStackupImpedance(const S::StackUpImpedance& impedance) {
    return GuardedWrite<CLayerStackUpImpedanceSuspectErrExcpt>(Handler(), Writer(), "Layer StackUp export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("StackupImpedance");
        w.WriteDoubleAttribute("value", impedance.value);
        w.WriteAttribute("type", impedanceTypeText(impedance.type));
        w.WriteDoubleAttribute("tolPlus", impedance.tolPlus);
        w.WriteDoubleAttribute("tolMinus", impedance.tolMinus);
        w.WriteAttribute("introduction", impedance.introduction);
        // The schema lets the element hold one child: the first geometry that can be written;
        // the others are reported.
        bool written = false;
        const auto refuse = [&](const std::string& text) {
            Engine().Raise(CLayerStackUpImpedanceExportErrExcpt(text));
        };
        for (S::Shape* shape : impedance.lines) {
            if (!shape)
                continue;
            // Once a line is written, later lines are refused without being examined, so their own
            // defects are not reported.
            if (written) {
                refuse("StackupImpedance holds one geometry; a further Polyline is not written");
                continue;
            }
            const std::string message = writeImpedanceLine(Engine(), *shape);
            // An empty message means the polyline was written and the slot is taken. Any other
            // message leaves it free for the next shape.
            if (message.empty())
                written = true;
            else
                refuse(message);
        }
        for (S::Shape* shape : impedance.contours) {
            if (!shape)
                continue;
            std::string message;
            // Contours are checked before the slot is, so an unsuitable contour is reported for
            // its own defect even when a geometry has already been written.
            if (shape->GetShapeType() != S::Shape::SHAPE_CONTOUR) {
                refuse("Unsupported geometry type");
            } else if (!CheckStandardShape(*shape, Engine(), message, false)) {
                refuse(message);
            } else if (written) {
                refuse("StackupImpedance holds one geometry; a further Contour is not written");
            } else {
                // As with lines, the engine's units are stored into the client's shape, and this
                // must happen before WriteShape reads it.
                if (shape->units == S::UNITS_NONE)
                    shape->units = Engine().Units();
                // The slot is taken only if WriteShape succeeds; after a false result the next
                // contour still gets its chance.
                written = WriteShape(Engine(), *shape, Engine().Units(), false);
            }
        }
        // The engine's units are passed for both unit arguments, so the location is taken to be in
        // those units already.
        if (!written)
            WriteLocation(Engine(), impedance.location, Engine().Units(), Engine().Units());
        w.EndTag("StackupImpedance");
    });
}

bool CLayerStackUpImpedanceDataFlowManagerImpl::Run(ILayerDataFlow* flow, const S::StackUpHeader& header) {
    return RunClientWrite<CLayerStackUpImpedanceSuspectErrExcpt>(
        Engine(), flow != nullptr, [&] { flow->WriteStackupImpedances(this, header); });
}

} // namespace IPC2581ExportModule
