// The parsers of the board's outer part: Ecad with its header and data sections, specs, surface
// finishes, layers, the stackup, DFx measurement lists, steps and routes.

#include "creators.h"
#include "readers.h"

#include "ipc2581/enum_texts.h"

#include <cmath>
#include <utility>

namespace IPC2581ImportModule {

// The numbers are the case labels of the switches in CCADDataParser, so a tag and its case have to
// change together. A minus marks an element that can be the outermost one of its parser. The
// switches still see a positive number: Ecad is stored as -1 and handled under case 1. The table
// is built on the first call and shared by later calls.
const TagTable& CADDataTags() {
    static const TagTable table{{"Ecad", -1}, {"CadHeader", 2}, {"CadData", 3}};
    return table;
}
const TagTable& CADHeaderSpecTags() {
    static const TagTable table{{"Spec", -1}, {"Xform", 2}, {"Location", 3}, {"Modification", 4}};
    return table;
}
const TagTable& SurfaceFinishTags() {
    static const TagTable table{{"SurfaceFinish", -1}, {"FinishType", 2}, {"Color", 3}, {"ColorRef", 4}};
    return table;
}
// Two entries are negative because a Layer can stand alone or inside a LayerDesc. CLayerParser
// remembers which of the two it met, since the end of a Layer means something different in each.
const TagTable& LayerTags() {
    static const TagTable table{{"LayerDesc", -1}, {"Layer", -2}, {"Span", 3}, {"DrillTool", 4}};
    return table;
}
// Xform and Location count here as parts of a StackupImpedance: cases 5 and 6 of
// CLayerStackupParser store them in the impedance record, not in the group or the layer.
const TagTable& StackupTags() {
    static const TagTable table{{"Stackup", -1},         {"StackupGroup", 2}, {"StackupLayer", 3},
                                {"StackupImpedance", 4}, {"Xform", 5},        {"Location", 6},
                                {"LayerRef", 7}};
    return table;
}
const TagTable& DfxTags() {
    static const TagTable table{
        {"DfxMeasurementList", -1}, {"DfxMeasurement", 2}, {"FeatureDescription", 3}, {"Location", 4}};
    return table;
}
// StepList and Step can each be outermost. Numbers 5 to 10 have no case of their own in
// CStepParser and share its default branch, which reads the element as an attribute; a new tag of
// another kind therefore needs its own case there.
const TagTable& StepTags() {
    static const TagTable table{{"StepList", -1},
                                {"Step", -2},
                                {"Datum", 3},
                                {"StepRepeat", 4},
                                {"BooleanAttribute", 5},
                                {"IntegerAttribute", 6},
                                {"DoubleAttribute", 7},
                                {"TextAttribute", 8},
                                {"OptionAttribute", 9},
                                {"NonstandardAttribute", 10}};
    return table;
}
const TagTable& RouteTags() {
    static const TagTable table{{"Route", -1}};
    return table;
}

// Looks the name up at once, so whatever defines it must already have been added to the table. The
// pointer to member picks the table: &RunTables::layers searches the layer names, for instance. An
// unknown name is reported through the handler, and the false result lets the caller drop the item
// that refers to it.
bool CheckReference(const CIPC2581ElementParser& parser, RunTables::Names RunTables::*family,
                    const std::string& what, const std::string& name, const std::string& where) {
    if ((parser.Reader()->Tables().*family).Knows(name))
        return true;
    CIPC2581ParserErrorExcpt("Undefined " + what + " '" + name + "' - " + where).Handle(parser.Handler());
    return false;
}

// The counterpart of CheckReference for names that may be defined further on in the input. Nothing
// is looked up here: the table to search, the name and the message parts are queued, so a later
// check can build the same kind of report without this parser.
void DeferReference(const CIPC2581ElementParser& parser, RunTables::Names RunTables::*family,
                    const std::string& what, const std::string& name, const std::string& where) {
    parser.Reader()->Tables().pending.push_back(RunTables::Pending{family, what, name, where});
}

namespace {

// A null root or a client without a CAD flow both come out as null, which the create functions
// below turn into "no parser".
API::ICADDataFlow* cadFlowOf(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    return root ? root->GetCADDataFlow(reader) : nullptr;
}

// The aliases are tried before the general table, so a text found in both gets the alias code.
// "ROUT" gives 11 without a search. "OTHER" gives 40, which lies beyond the range 1 to 39 searched
// below and so can only come from the alias map. CLayerParser takes a result of 0 as a missing
// function.
int layerFunctionCode(const std::string& text) {
    static const std::map<std::string, int> aliases{
        {"SOLDER_MASK", 4}, {"SOLDER_PASTE", 6},  {"SILK_SCREEN", 5}, {"PASTE_MASK", 7},
        {"ROUT", 11},       {"BOARD_OUTLINE", 8}, {"OTHER", 40}};
    if (auto found = aliases.find(text); found != aliases.end())
        return found->second;
    return CodeOfText(&S::LayerFunctionText, 1, 39, text);
}

// The direct comparisons come first because the search covers codes 1 to 4 only. "CUSTOM" has code
// 5, so it has to be matched by hand; "METRIC" becomes 4 whatever the text table holds for that
// code.
int bitUnitCode(const std::string& text) {
    // The schema's names, and the older spellings of the first and the fourth.
    if (text == "FRACTION")
        return 1;
    if (text == "METRIC")
        return 4;
    if (text == "CUSTOM")
        return 5;
    return CodeOfText(&S::BitUnitText, 1, 4, text);
}

// Reports the Ecad element and its two sections to the client as Begin and End pairs. The contents
// of the sections belong to other parsers in this namespace; here only the name and the units are
// kept.
class CCADDataParser final : public CFlowParser<API::ICADDataFlow, KIND_CAD_DATA, CADDataTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        name_.clear();
        units_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        // Starts as true, so only an explicit false from the client counts as a refusal. A call
        // that ends without assigning it leaves the element accepted. The other parsers below use
        // the same pattern.
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            Required(a, tag, "name", name_);
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginEcad(Manager(), name_); });
            return answer;
        case 2: {
            std::string text;
            Required(a, tag, "units", text);
            // A result of 0 stands for units that could not be determined, and is reported before
            // anything is passed on.
            units_ = StringToUnits(text);
            if (units_ == 0)
                Raise(CIPC2581CADDataParserErrorExcpt("Measurement units are not specified"));
            // Stored in the root record before the client is called, so code that runs during or
            // after BeginCadHeader finds the units of this header already in place.
            Reader()->Root().currentUnits = units_;
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginCadHeader(Manager(), units_); });
            // A refused section does not end the parser: only this element is skipped, and true is
            // returned so that a following section and the end of Ecad are still handled. Refusing
            // Ecad itself, in case 1, returns false instead.
            if (!answer)
                ++skipDepth_;
            return true;
        }
        case 3:
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginCadData(Manager()); });
            if (!answer)
                ++skipDepth_;
            return true;
        default:
            return true;
        }
    }

    bool OnEndElement(const std::string& tag) override {
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(EndConvertingText(tag),
                                                             [&] { flow_->EndEcad(Manager(), name_); });
            return false;
        case 2:
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { answer = flow_->EndCadHeader(Manager()); });
            break;
        case 3:
            CallClient<CIPC2581CADDataConverterSuspectExcpt>(EndConvertingText(tag),
                                                             [&] { answer = flow_->EndCadData(Manager()); });
            break;
        default:
            break;
        }
        // At an end tag the element is already closed, so the extra level applies to what encloses
        // it: after a refusal from EndCadHeader or EndCadData the rest of Ecad is skipped.
        if (!answer)
            ++skipDepth_;
        return true;
    }

private:
    std::string name_;
    int units_ = 0;
};

// Collects one Spec into a single record. BeginSpec sees only the attributes of the Spec tag; the
// transformation, location, modification data and outline are added as the children arrive, and
// the client gets the full record with EndSpec.
class CCADHeaderSpecParser final
    : public CFlowParser<API::ICADDataFlow, KIND_CAD_HEADER_SPEC, CADHeaderSpecTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        spec_ = S::CADHeaderSpec();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1: {
            bool answer = true;
            // The attributes are read inside the guarded call, together with BeginSpec. An
            // exception from a conversion such as tolPlus thus takes the same route as one from
            // the client, and the last callback is there to empty the half-filled record.
            CallClient<CIPC2581CADHeaderSpecConverterSuspectExcpt>(
                StartConvertingText(tag),
                [&] {
                    Required(a, tag, "name", spec_.name);
                    Required(a, tag, "value", spec_.value);
                    Required(a, tag, "tolPlus", spec_.tolPlus, StringToDouble);
                    Required(a, tag, "tolMinus", spec_.tolMinus, StringToDouble);
                    Required(a, tag, "global", spec_.global, StringToBool);
                    Optional(a, "instruction", spec_.instruction);
                    Optional(a, "comment", spec_.comment);
                    answer = flow_->BeginSpec(Manager(), spec_);
                },
                [&] { spec_ = S::CADHeaderSpec(); });
            return answer;
        }
        case 2:
            spec_.xform = ReadXform(a);
            break;
        case 3:
            spec_.location = ReadXYPoint(*this, tag, a);
            break;
        // The welds flag is written only if its attribute is present; otherwise the field keeps
        // the value the record was built with. In the expression the comparisons bind tighter than
        // the conditional operator, so "YES" makes the whole condition true and gives 1, not a
        // boolean.
        case 4:
            Optional(a, "repairInfo", spec_.repairInfo);
            // A boolean, as the writer and the schema have it: 1 true, 2 false.
            if (Optional(a, "weldsPermitted", text))
                spec_.weldsPermitted = StringToBool(text) || text == "YES" || text == "yes" ? 1 : 2;
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        if (GetElementId(tag) != 1)
            return true;
        CallClient<CIPC2581CADHeaderSpecConverterSuspectExcpt>(
            EndConvertingText(tag), [&] { flow_->EndSpec(Manager(), spec_); },
            [&] { spec_ = S::CADHeaderSpec(); });
        return false;
    }

    // Geometry is read by a separate parser, and its result is collected when that parser is done.
    // The shape moves out of the child, and release() hands ownership on to the record. A child
    // without a shape leaves the feature as it was.
    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() == KIND_GEOMETRY)
            if (std::unique_ptr<S::Shape> outline = TakeChildShape(child))
                spec_.feature = outline.release();
        return true;
    }

private:
    S::CADHeaderSpec spec_;
};

// Gathers the finishes of one layer. The client sees the record twice: at the start with just the
// layer name, at the end with the finishes and their colours filled in.
class CCADHeaderSurfaceFinishParser final
    : public CFlowParser<API::ICADDataFlow, KIND_SURFACE_FINISH, SurfaceFinishTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        finish_.Clear();
        // Has to go together with Clear(): the pointer refers to an element of the list that has
        // just been emptied.
        current_ = nullptr;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1: {
            Required(a, tag, "layerRef", finish_.layerRef);
            // The header stands before the layers: checked at the end of the run.
            DeferReference(*this, &RunTables::layers, "layer", finish_.layerRef, "SurfaceFinish");
            return ClientAnswer<CIPC2581CADHeaderSurfaceFinishConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginSurfaceFinish(Manager(), finish_); });
        }
        case 2: {
            // Held by a unique_ptr while the attributes are read, so an exception from a
            // conversion frees it. Only a finish that has been read to the end enters the list.
            auto type = std::make_unique<S::FinishType>();
            Required(a, tag, "name", type->name);
            Required(a, tag, "material", type->material);
            Required(a, tag, "thickness", type->thickness, StringToDouble);
            ClampOptionalSize(*this, "FinishType " + type->name + " thickness", type->thickness);
            Optional(a, "id", type->id);
            // Remembered before ownership goes to the list, because the Color or ColorRef child
            // comes later and must find the finish it belongs to.
            current_ = type.get();
            finish_.finishes.push_back(type.release());
            break;
        }
        case 3:
            // A colour outside an open FinishType has nothing to attach to and is ignored. If one
            // finish holds both a Color and a ColorRef, the later one in the input wins.
            if (current_)
                current_->color = ReadColor(*this, a);
            break;
        case 4:
            if (current_)
                current_->color = ReadColorRef(*this, a);
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581CADHeaderSurfaceFinishConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndSurfaceFinish(Manager(), finish_); },
                [&] { finish_.Clear(); });
            return false;
        case 2:
            // Without this, a colour that follows the closed FinishType would overwrite the colour
            // of that finish.
            current_ = nullptr;
            break;
        default:
            break;
        }
        return true;
    }

private:
    S::CADHeaderSurfaceFinish finish_;
    S::FinishType* current_ = nullptr; // held by finish_
};

// Reads layers with their span and drill tools, either one by one or as a list inside LayerDesc.
// familyState_ holds the number of the element now open, and insideDesc_ the state that was
// current when the Layer began: 0 for a Layer on its own, 1 within a LayerDesc.
class CLayerParser final : public CFlowParser<API::ILayerDataFlow, KIND_LAYER, LayerTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        layer_.Clear(true);
        insideDesc_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1: {
            familyState_ = 1;
            Required(a, tag, "name", layer_.layerDesc);
            return ClientAnswer<CIPC2581LayerConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { return flow_->BeginLayerDesc(Manager(), layer_.layerDesc); },
                [&] { layer_.Clear(true); });
        }
        case 2: {
            // Must be saved before the next line overwrites the state. The end of the Layer uses
            // it both to restore the state and to decide whether the parser goes on.
            insideDesc_ = familyState_;
            familyState_ = 2;
            try {
                Required(a, tag, "name", layer_.name);
                if (layer_.name.empty())
                    Raise(CIPC2581LayerParserErrorExcpt("Missing Layer name"));
                if (Required(a, tag, "layerFunction", text))
                    layer_.layerFunction = layerFunctionCode(text);
                if (layer_.layerFunction == 0)
                    CIPC2581LayerParserWarningExcpt("Layer '" + layer_.name +
                                                    "' - Missing Layer function type")
                        .Handle(Handler());
                // "INNER" is mapped by hand to 4; other texts are searched among codes 1 to 6.
                if (Required(a, tag, "side", text))
                    layer_.side = text == "INNER" ? 4 : CodeOfText(&S::LayerSideText, 1, 6, text);
                // Only the exact text "NEGATIVE" sets the flag; another value, including a
                // misspelt one, counts as positive.
                if (Required(a, tag, "polarity", text))
                    layer_.polarity = text == "NEGATIVE";
                if (Optional(a, "context", text))
                    layer_.context = CodeOfText(&S::LayerContextText, 1, 8, text);
            } catch (...) {
                // A Layer whose attributes cannot be read is given up as a whole. The record is
                // emptied and the element skipped before the exception travels on, so its Span and
                // DrillTool children do not end up in a record without a valid name.
                layer_.Clear(true);
                ++skipDepth_;
                throw;
            }
            // Registered before the client is asked. A layer the client refuses is still a known
            // name, so references to it from measurements, surface finishes or impedances are not
            // reported as undefined.
            Reader()->Tables().layers.Add(layer_.name);
            bool answer = true;
            CallClient<CIPC2581LayerConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginLayer(Manager(), layer_); },
                [&] { layer_.Clear(true); });
            // Inside a LayerDesc a refusal concerns this one layer: it is skipped, the state goes
            // back to 1 and the next Layer can start with a fresh record. For a Layer on its own
            // the refusal is returned to the caller.
            if (!answer && insideDesc_) {
                ++skipDepth_;
                insideDesc_ = 0;
                familyState_ = 1;
                // Between layers of one list the record is cleared with false, elsewhere with
                // true. The description name in layerDesc is still needed after the last layer,
                // when EndLayerDesc passes it to the client.
                layer_.Clear(false);
                return true;
            }
            return answer;
        }
        case 3:
            familyState_ = 3;
            layer_.span = ReadLayerSpan(a);
            break;
        case 4: {
            familyState_ = 4;
            auto tool = std::unique_ptr<S::DrillTool>(S::DrillTool::Create());
            // "name" is tried only when "id" is absent, and either one fills the same field. If
            // both are missing, the report names "id".
            if (!Optional(a, "id", tool->id) && !Optional(a, "name", tool->id))
                ReportMissingAttribute("id", this, tag);
            if (Required(a, tag, "type", text))
                tool->type = CodeOfText(&S::DrillToolTypeText, 1, 5, text);
            Required(a, tag, "tolPlus", tool->tolPlus, StringToDouble);
            Required(a, tag, "tolMinus", tool->tolMinus, StringToDouble);
            if (Optional(a, "bitUnit", text))
                tool->bitUnit = bitUnitCode(text);
            Required(a, tag, "finishSize", tool->finishSize, StringToDouble);
            Required(a, tag, "drillSize", tool->drillSize, StringToDouble);
            ClampOptionalSize(*this, "DrillTool " + tool->id + " finishSize", tool->finishSize);
            ClampOptionalSize(*this, "DrillTool " + tool->id + " drillSize", tool->drillSize);
            // The tool joins the layer only after its attributes have been read; until then the
            // unique_ptr frees it on an exception. The client receives the tools with EndLayer,
            // not one at a time.
            layer_.drillTools.push_back(tool.release());
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581LayerConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndLayerDesc(Manager(), layer_.layerDesc); },
                [&] { layer_.Clear(true); });
            return false;
        case 2: {
            bool answer = true;
            CallClient<CIPC2581LayerConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { answer = flow_->EndLayer(Manager(), layer_); },
                [&] { layer_.Clear(true); });
            // Copied first, because the member is reset for the next Layer while the old value
            // still decides the state and the return value below.
            const int inside = insideDesc_;
            insideDesc_ = 0;
            // A refusal here returns false in both cases, so it also stops a LayerDesc with layers
            // still to come. This differs from a refusal of BeginLayer, which skips only the one
            // layer.
            if (!answer) {
                familyState_ = 0;
                return false;
            }
            // Gives back 1 inside a LayerDesc and 0 for a single Layer. In the same way the return
            // value keeps the parser going for the list and ends it for the single Layer.
            familyState_ = inside;
            if (inside)
                layer_.Clear(false);
            return inside != 0;
        }
        case 3:
        case 4:
            // Span and DrillTool sit directly in a Layer, so their end leads back to state 2.
            familyState_ = 2;
            break;
        default:
            break;
        }
        return true;
    }

private:
    S::Layer layer_;
    int insideDesc_ = 0;
};

// Walks a Stackup with its groups and impedances. Layers are collected in the open group and reach
// the client with EndStackupGroup; an impedance likewise arrives complete with
// EndStackupImpedance. familyState_ names the open element and decides in ChildFinished where a
// finished child goes.
class CLayerStackupParser final : public CFlowParser<API::ILayerDataFlow, KIND_STACKUP, StackupTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear();
        group_.Clear();
        impedance_.Clear();
        layer_ = nullptr;
        previous_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        // Shortens the many numeric attributes: tag and attribute table are those of the current
        // element, and the target field is written in place.
        const auto number = [&](const char* name, double& target) {
            Required(a, tag, name, target, StringToDouble);
        };
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            enter(1);
            number("overallThickness", header_.overallThickness);
            number("tolPlus", header_.tolPlus);
            number("tolMinus", header_.tolMinus);
            if (Required(a, tag, "whereMeasured", text))
                header_.whereMeasured = CodeOfText(&S::WhereMeasuredText, 1, 3, text);
            CallClient<CIPC2581LayerStackupConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginStackup(Manager(), header_); },
                [&] { header_.Clear(); });
            return answer;
        case 2:
            // Two attribute names are accepted for the group name; the second is read only when
            // the first is absent.
            if (!Optional(a, "name", group_.name) && !Optional(a, "stackupGroupName", group_.name))
                ReportMissingAttribute("name", this, tag);
            number("thickness", group_.thickness);
            ClampOptionalSize(*this, "StackupGroup " + group_.name + " thickness", group_.thickness);
            number("tolPlus", group_.tolPlus);
            number("tolMinus", group_.tolMinus);
            CallClient<CIPC2581LayerStackupConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginStackupGroup(Manager(), group_); },
                [&] { group_.Clear(); });
            // The state changes only after the client has accepted the group. A refused group is
            // skipped while the state stays at the Stackup, so there is nothing to undo.
            if (answer)
                enter(2);
            else
                ++skipDepth_;
            return true;
        case 3: {
            enter(3);
            auto layer = std::unique_ptr<S::StackUpLayer>(S::StackUpLayer::Create());
            Required(a, tag, "layerOrGroupRef", layer->layerOrGroupRef);
            Required(a, tag, "materialType", layer->materialType);
            number("thickness", layer->thickness);
            ClampOptionalSize(*this, "StackupLayer " + layer->layerOrGroupRef + " thickness",
                              layer->thickness);
            Optional(a, "weight", layer->weight, StringToDouble);
            Optional(a, "coating", layer->coating);
            Optional(a, "coating2", layer->coating2);
            Optional(a, "comment", layer->comment);
            // Kept so that attributes finishing later can be added to this layer, which from the
            // next line on is owned by the group.
            layer_ = layer.get();
            group_.layers.push_back(layer.release());
            return true;
        }
        case 4:
            try {
                number("value", impedance_.value);
                if (Required(a, tag, "type", text))
                    impedance_.type = CodeOfText(&S::ImpedanceTypeText, 1, 10, text);
                number("tolPlus", impedance_.tolPlus);
                number("tolMinus", impedance_.tolMinus);
                Required(a, tag, "introduction", impedance_.introduction);
            } catch (...) {
                // As with a Layer, a failed attribute drops the whole impedance: the record is
                // emptied for the next one and the children are skipped before the exception goes
                // on.
                impedance_.Clear();
                ++skipDepth_;
                throw;
            }
            CallClient<CIPC2581LayerStackupConverterSuspectExcpt>(
                StartConvertingText(tag),
                [&] { answer = flow_->BeginStackupImpedance(Manager(), impedance_); },
                [&] { impedance_.Clear(); });
            if (answer)
                enter(4);
            else
                ++skipDepth_;
            return true;
        case 5:
            enter(5);
            // The transformation and the location are written straight into the impedance record,
            // so they reach the client with EndStackupImpedance and have no call of their own.
            impedance_.xform = ReadXform(a);
            return true;
        case 6:
            enter(6);
            impedance_.location = ReadXYPoint(*this, tag, a);
            return true;
        case 7:
            // The layers an impedance concerns have no place in the record; the name is checked.
            if (Required(a, tag, "name", text))
                CheckReference(*this, &RunTables::layers, "layer", text, "StackupImpedance");
            return true;
        default:
            return true;
        }
    }

    bool OnEndElement(const std::string& tag) override {
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581LayerStackupConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndStackup(Manager(), header_); },
                [&] { header_.Clear(); });
            return false;
        case 2:
        case 4: {
            // Groups and impedances close in the same way; this flag selects the record and the
            // client method.
            const bool group = GetElementId(tag) == 2;
            CallClient<CIPC2581LayerStackupConverterSuspectExcpt>(
                EndConvertingText(tag),
                [&] {
                    answer = group ? flow_->EndStackupGroup(Manager(), group_)
                                   : flow_->EndStackupImpedance(Manager(), impedance_);
                },
                [&] { group ? group_.Clear() : impedance_.Clear(); });
            if (answer) {
                familyState_ = previous_;
            } else {
                // The group or impedance is already closed, so the added level skips the rest of
                // the Stackup. The state becomes 0, and a child that finishes now matches neither
                // branch of ChildFinished.
                ++skipDepth_;
                familyState_ = 0;
            }
            previous_ = 0;
            // Done after success as well, since the next group or impedance reuses the same record
            // and would otherwise start with the layers or lines of this one.
            group ? group_.Clear() : impedance_.Clear();
            return true;
        }
        case 3:
            // Cleared while the group still exists, so the pointer does not outlive the layer it
            // refers to once the group is emptied.
            layer_ = nullptr;
            [[fallthrough]];
        case 5:
        case 6:
            // previous_ holds a single level, so the level below must be put back by hand.
            // Example: Stackup, group and layer take the state from 0 to 1, 2 and 3, with
            // previous_ at 0, 1 and 2. The end of the layer restores 2 and sets previous_ to 1, so
            // the end of the group then restores 1. The fixed 1 is right because these elements
            // lie exactly two levels below Stackup.
            familyState_ = previous_;
            previous_ = 1;
            return true;
        default:
            return true;
        }
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        // The state check makes sure that geometry is taken only directly inside an impedance.
        // Simple shapes become lines and contours go to their own list; a shape of another type is
        // destroyed with the unique_ptr at the end of the block.
        if (child->GetParserKind() == KIND_GEOMETRY && familyState_ == 4) {
            std::unique_ptr<S::Shape> shape = TakeChildShape(child);
            if (!shape)
                return true;
            if (shape->GetShapeType() == S::Shape::SHAPE_SIMPLE)
                impedance_.lines.push_back(shape.release());
            else if (shape->GetShapeType() == S::Shape::SHAPE_CONTOUR)
                impedance_.contours.push_back(shape.release());
        } else if (child->GetParserKind() == KIND_ATTRIBUTE && familyState_ == 3 && layer_) {
            layer_->attributes.push_back(ChildAttribute(child));
        }
        return true;
    }

private:
    // Each call overwrites previous_, so it remembers one step only. A new element nested deeper
    // than StackupLayer would need more than this pair of fields.
    void enter(int state) {
        previous_ = familyState_;
        familyState_ = state;
    }

    S::StackUpHeader header_;
    S::StackUpGroup group_;
    S::StackUpImpedance impedance_;
    S::StackUpLayer* layer_ = nullptr; // held by group_
    int previous_ = 0;
};

// Reads a list of measurements under one header. The locations, shapes and feature descriptions of
// a measurement are gathered first, and the client gets them in one AddDfxMeasurement call when
// the measurement closes.
class CDfxMeasurementParser final : public CFlowParser<API::IDfxMeasurementDataFlow, KIND_DFX, DfxTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear();
        measurement_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        // The position gives the code: the loop in case 2 stores index plus one, so "DISTANCE" is
        // 1, "RESISTANCE" at index 2 is 3 and "SIZE" is 7. The order must not change, and the loop
        // bound of 7 has to follow the length of the list. A text not listed leaves the code
        // unchanged.
        static const char* const kUnitModes[] = {"DISTANCE",  "AREA",       "RESISTANCE", "CAPACITANCE",
                                                 "IMPEDANCE", "PERCENTAGE", "SIZE"};
        std::string text;
        switch (GetElementId(tag)) {
        case 1: {
            Required(a, tag, "name", header_.name);
            if (Required(a, tag, "category", text))
                header_.category = CodeOfText(&S::DfxCategoryText, 1, 5, text);
            Required(a, tag, "criteria", header_.criteria, StringToDouble);
            bool answer = true;
            CallClient<CIPC2581DfxConverterSuspectExcpt>(StartConvertingText(tag), [&] {
                answer = flow_->BeginDfxMeasurementList(Manager(), header_);
            });
            return answer;
        }
        case 2:
            Required(a, tag, "value", measurement_.value, StringToDouble);
            if (Required(a, tag, "unitMode", text))
                for (int i = 0; i < 7; ++i)
                    if (text == kUnitModes[i])
                        measurement_.unitMode = i + 1;
            break;
        case 3: {
            S::FeatureDescription description;
            // The schema has no feature reference (older files carry one).
            Optional(a, "featureRef", description.featureRef);
            Required(a, tag, "layerRef", description.layerRef);
            // A description whose layer is unknown is reported and left out, while the measurement
            // itself is kept. The lookup is immediate, so the layers have to be read before the
            // measurements.
            if (CheckReference(*this, &RunTables::layers, "layer", description.layerRef,
                               "FeatureDescription"))
                measurement_.featureDescriptions.push_back(description);
            break;
        }
        case 4:
            measurement_.locations.push_back(ReadXYPoint(*this, tag, a));
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581DfxConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndDfxMeasurementList(Manager(), header_); },
                [&] { header_.Clear(); });
            return false;
        case 2: {
            ClientAgrees<CIPC2581DfxConverterSuspectExcpt>(
                ConvertingText(tag), [&] { return flow_->AddDfxMeasurement(Manager(), measurement_); },
                [&] { measurement_.Clear(); });
            // Cleared whatever the client answered, so shapes and locations do not carry over into
            // the next measurement.
            measurement_.Clear();
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() != KIND_GEOMETRY)
            return true;
        // Ownership of the shape goes to the measurement. A missing shape is only reported: the
        // measurement is still delivered with what else it holds.
        if (std::unique_ptr<S::Shape> shape = TakeChildShape(child))
            measurement_.shapes.push_back(shape.release());
        else
            CIPC2581DfxParserErrorExcpt("Missing DfxMeasurement geometry - ignored").Handle(Handler());
        return true;
    }

private:
    S::DfxMeasurementListHeader header_;
    S::DfxMeasurement measurement_;
};

// Reads steps, alone or inside a StepList. Unlike a layer, a step is not collected into one
// record: datum, repeats, attributes and profile go to the client one by one between BeginStep and
// EndStep.
class CStepParser final : public CFlowParser<API::IStepDataFlow, KIND_STEP, StepTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        name_.clear();
        listMode_ = false;
        datum_ = S::Point();
        repeat_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        switch (id) {
        case 1:
            // Set only when the input has a StepList. It decides later whether the end or the
            // refusal of a Step ends the parser or leads on to the next step.
            listMode_ = true;
            return true;
        case 2: {
            RunGuarded<CIPC2581StepParserSuspectExcpt>(Handler(), StartParsingText(tag), [&] {
                Required(a, tag, "name", name_);
                if (name_.empty())
                    Raise(CIPC2581StepParserErrorExcpt("Missing Step name"));
            });
            // Added before the client answers, so a StepRepeat that refers to a refused step still
            // finds its name when the deferred references are checked.
            Reader()->Tables().steps.Add(name_);
            bool answer = true;
            CallClient<CIPC2581StepConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginStep(Manager(), name_); });
            if (answer)
                return true;
            // In a list only the refused step is skipped and the next one gets its turn; a step on
            // its own returns the refusal.
            if (listMode_) {
                ++skipDepth_;
                return true;
            }
            return false;
        }
        case 3:
            datum_ = ReadXYPoint(*this, tag, a);
            return true;
        case 4: {
            // A missing attribute is reported by Required and read as 0, so the checks below work
            // on a defined value.
            const auto number = [&](const char* name) {
                return Required(a, tag, name, text) ? StringToDouble(text) : 0.0;
            };
            Required(a, tag, "stepRef", repeat_.stepRef);
            repeat_.location = ReadXYPoint(*this, tag, a);
            repeat_.dx = number("dx");
            repeat_.dy = number("dy");
            repeat_.nx = Required(a, tag, "nx", text) ? StringToInt(text) : 0;
            repeat_.ny = Required(a, tag, "ny", text) ? StringToInt(text) : 0;
            repeat_.angle = number("angle");
            repeat_.mirror = Required(a, tag, "mirror", text) && StringToBool(text);
            // Counts and distances of copies cannot be negative, nor the position or angle other
            // than numbers; such a repeat is not handed over.
            const std::string what = "StepRepeat " + repeat_.stepRef;
            // The checks are joined with &&, so the first failure stops the rest and one bad
            // repeat is not reported several times. The counts nx and ny pass the same check as
            // the distances.
            bool valid = CheckSize(*this, what + " dx", repeat_.dx, false) &&
                         CheckSize(*this, what + " dy", repeat_.dy, false) &&
                         CheckSize(*this, what + " nx", repeat_.nx, false) &&
                         CheckSize(*this, what + " ny", repeat_.ny, false);
            // Infinity and NaN are caught here for the values that may well be negative. The
            // message is given only in import mode, but the repeat is refused in either mode.
            if (valid && !(std::isfinite(repeat_.angle) && std::isfinite(repeat_.location.x) &&
                           std::isfinite(repeat_.location.y))) {
                if (IsImportMode())
                    CIPC2581ParserErrorExcpt("Incorrect " + what + " position or angle").Handle(Handler());
                valid = false;
            }
            if (!valid) {
                // The element is still open, so the refusal is noted for its end tag, where
                // AddStepRepeat would be called. Returning before DeferReference also means that a
                // refused repeat leaves no reference to check.
                repeatRefused_ = true;
                return true;
            }
            // A repeated step may follow the one that repeats it.
            DeferReference(*this, &RunTables::steps, "step", repeat_.stepRef, "StepRepeat of step " + name_);
            return true;
        }
        default: {
            // Shared by the six attribute tags, numbers 5 to 10. The attribute is complete with
            // its start tag and is handed over at once.
            const S::IPC2581Attribute attribute = ReadAttributeElement(*this, tag, a);
            bool answer = true;
            CallClient<CIPC2581StepConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->AddStepAttribute(Manager(), attribute); });
            if (!answer)
                skipDepth_ += 2;
            return true;
        }
        }
    }

    bool OnEndElement(const std::string& tag) override {
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            return false;
        case 2:
            CallClient<CIPC2581StepConverterSuspectExcpt>(ConvertingText(tag),
                                                          [&] { flow_->EndStep(Manager(), name_); });
            // Name and datum go back to their initial values, so the next step of a list does not
            // inherit them. The return value continues a list and ends the parser after a single
            // step.
            name_.clear();
            datum_ = S::Point();
            return listMode_;
        case 3:
            CallClient<CIPC2581StepConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->SetDatum(Manager(), datum_); });
            break;
        case 4:
            // Reads the flag and clears it in one go, so a refusal affects this repeat only and
            // the next one is judged afresh.
            if (!std::exchange(repeatRefused_, false))
                CallClient<CIPC2581StepConverterSuspectExcpt>(
                    ConvertingText(tag), [&] { answer = flow_->AddStepRepeat(Manager(), repeat_); });
            // Runs for refused repeats too, so no value of this one is left for the next.
            repeat_.Clear();
            break;
        default:
            break;
        }
        if (!answer)
            ++skipDepth_;
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() != KIND_GEOMETRY)
            return true;
        std::unique_ptr<S::Shape> profile = TakeChildShape(child);
        // Without a shape there is nothing to pass on; the problem is raised and SetProfile is not
        // called.
        if (!profile) {
            Raise(CIPC2581StepParserErrorExcpt("Missing Step Profile geometry - ignored"));
            return true;
        }
        bool answer = true;
        // The client gets a plain pointer while the unique_ptr keeps ownership. The shape is
        // destroyed when this method returns, so the pointer is valid only during the call.
        CallClient<CIPC2581StepConverterSuspectExcpt>(
            ConvertingText("Geometry"), [&] { answer = flow_->SetProfile(Manager(), profile.get()); });
        return answer;
    }

private:
    std::string name_;
    bool listMode_ = false;
    S::Point datum_;
    S::StepRepeat repeat_;
    bool repeatRefused_ = false; // the open StepRepeat failed its checks
};

// Brackets a route between BeginRoute and EndRoute. The net name is all that is kept, because both
// calls need it.
class CRouteParser final : public CFlowParser<API::IRouteDataFlow, KIND_ROUTE, RouteTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        net_.clear();
    }

    // The tag is not examined: Route is the only entry in the table of this parser. If RouteTags
    // gains an entry, this method and OnEndElement need a switch like the other parsers have.
    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        // A route names its net.
        Required(a, tag, "net", net_);
        // The logical nets follow the routes in the step.
        DeferReference(*this, &RunTables::nets, "net", net_, "Route");
        return ClientAnswer<CIPC2581RouteConverterSuspectExcpt>(
            StartConvertingText(tag), [&] { return flow_->BeginRoute(Manager(), net_); });
    }

    bool OnEndElement(const std::string& tag) override {
        CallClient<CIPC2581RouteConverterSuspectExcpt>(EndConvertingText(tag),
                                                       [&] { flow_->EndRoute(Manager(), net_); });
        return false;
    }

private:
    std::string net_;
};

// The create functions share one rule: a client that offers no flow for a part gets no parser for
// it, and nullptr is returned. Otherwise the caller receives a new parser built on the reader and
// the flow.
CIPC2581ElementParser* createCADDataParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* flow = cadFlowOf(reader, root);
    return flow ? new CCADDataParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createSpecParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* flow = cadFlowOf(reader, root);
    return flow ? new CCADHeaderSpecParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createSurfaceFinishParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* flow = cadFlowOf(reader, root);
    return flow ? new CCADHeaderSurfaceFinishParser(reader, flow) : nullptr;
}
// Layers and the stackup report to the same client flow, so both create functions go through here.
API::ILayerDataFlow* layerFlowOf(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* cad = cadFlowOf(reader, root);
    return cad ? cad->GetLayerDataFlow(reader) : nullptr;
}
CIPC2581ElementParser* createLayerParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ILayerDataFlow* flow = layerFlowOf(reader, root);
    return flow ? new CLayerParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createStackupParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ILayerDataFlow* flow = layerFlowOf(reader, root);
    return flow ? new CLayerStackupParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createDfxParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* cad = cadFlowOf(reader, root);
    API::IDfxMeasurementDataFlow* flow = cad ? cad->GetDfxMeasurementDataFlow(reader) : nullptr;
    return flow ? new CDfxMeasurementParser(reader, flow) : nullptr;
}
CIPC2581ElementParser* createStepParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* cad = cadFlowOf(reader, root);
    API::IStepDataFlow* flow = cad ? cad->GetStepDataFlow(reader) : nullptr;
    // Without a layer flow createLayerParser makes no parser, and CLayerParser adds no names to
    // the table. The test passed to Probe tells the table whether the client takes layers at all,
    // which matters when references are checked against it. It is done only if the steps will be
    // read.
    if (flow) // the layers stand before the steps
        reader->Tables().layers.Probe([&] { return cad->GetLayerDataFlow(reader) != nullptr; });
    return flow ? new CStepParser(reader, flow) : nullptr;
}
// The route flow hangs below the step flow, so a client has to offer the CAD, step and route flows
// in turn; a null at one level ends the chain.
CIPC2581ElementParser* createRouteParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* cad = cadFlowOf(reader, root);
    API::IStepDataFlow* step = cad ? cad->GetStepDataFlow(reader) : nullptr;
    API::IRouteDataFlow* flow = step ? step->GetRouteDataFlow(reader) : nullptr;
    return flow ? new CRouteParser(reader, flow) : nullptr;
}

} // namespace

// The create functions are local to this translation unit, so these objects are the way to reach
// them from elsewhere. A const object at namespace scope has internal linkage by default and needs
// an earlier extern declaration to be visible in other translation units; a new creator needs one
// too.
const CElementParserCreator kCADDataParserCreator(&createCADDataParser);
const CElementParserCreator kCADHeaderSpecParserCreator(&createSpecParser);
const CElementParserCreator kSurfaceFinishParserCreator(&createSurfaceFinishParser);
const CElementParserCreator kLayerParserCreator(&createLayerParser);
const CElementParserCreator kStackupParserCreator(&createStackupParser);
const CElementParserCreator kDfxParserCreator(&createDfxParser);
const CElementParserCreator kStepParserCreator(&createStepParser);
const CElementParserCreator kRouteParserCreator(&createRouteParser);

} // namespace IPC2581ImportModule
