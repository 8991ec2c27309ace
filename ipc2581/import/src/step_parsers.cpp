// The parsers of what a step holds: layer features, nets, padstacks and the pad family,
// packages, components, pins and markings.

#include "creators.h"
#include "readers.h"

#include "ipc2581/enum_texts.h"

namespace IPC2581ImportModule {

// The tag tables give each element name the number that the parsers' switches work with. A
// negative entry marks an element that a parser opens on: the switches see it without the sign, so
// LayerFeature (-1) arrives as case 1, and OnEndElement answers false at its end. The numbers also
// serve as values of familyState_, so renumbering an entry means changing the cases and the state
// tests with it.
const TagTable& LayerFeatureTags() {
    static const TagTable table{{"LayerFeature", -1},
                                {"Set", 2},
                                {"BooleanAttribute", 3},
                                {"IntegerAttribute", 4},
                                {"DoubleAttribute", 5},
                                {"TextAttribute", 6},
                                {"OptionAttribute", 7},
                                {"NonstandardAttribute", 8},
                                {"Slot", 9},
                                {"Features", 10},
                                {"Color", 11},
                                {"ColorRef", 12},
                                {"LineDesc", 13},
                                {"LineDescRef", 14},
                                {"Xform", 15},
                                {"Location", 16},
                                {"StandardPrimitiveRef", 17},
                                {"UserPrimitiveRef", 18}};
    return table;
}
// Two entries are negative because one parser serves two separate elements: LogicalNet (1) and
// PhyNetGroup (4). The other numbers belong to what is nested in one or the other.
const TagTable& NetTags() {
    static const TagTable table{{"LogicalNet", -1},          {"LogicalNetPin", 2},    {"PinRef", 3},
                                {"PhyNetGroup", -4},         {"PhyNet", 5},           {"PhyNetPoint", 6},
                                {"StandardPrimitiveRef", 7}, {"BooleanAttribute", 8}, {"IntegerAttribute", 9},
                                {"DoubleAttribute", 10},     {"TextAttribute", 11},   {"OptionAttribute", 12},
                                {"NonstandardAttribute", 13}};
    return table;
}
// Only the element itself is listed: the layer pads and layer holes inside it are read by
// CPadParser and reach CPadStackParser through ChildFinished.
const TagTable& PadStackTags() {
    static const TagTable table{{"PadStack", -1}};
    return table;
}
// The order of the numbers matters. CPadParser tests for the range 1 to 7 to recognise an element
// that carries a shape, and it finds the fiducial type by indexing an array with the number minus
// 4, so 4 to 7 must stay together and in this order.
const TagTable& PadTags() {
    static const TagTable table{{"Pad", -1},
                                {"Target", -2},
                                {"LayerPad", -3},
                                {"BadBoardMark", -4},
                                {"GlobalFiducial", -5},
                                {"GoodPanelMark", -6},
                                {"LocalFiducial", -7},
                                {"Xform", 8},
                                {"Location", 9},
                                {"PinRef", 10},
                                {"StandardPrimitiveRef", 11},
                                {"UserPrimitiveRef", 12},
                                {"Hole", -13},
                                {"LayerHole", -14},
                                {"Span", 15}};
    return table;
}
// The numbers 1 to 4 are also indexes into the arrays of group names from which CPackageParser
// builds its messages.
const TagTable& PackageTags() {
    static const TagTable table{
        {"Package", -1}, {"LandPattern", 2}, {"SilkScreen", 3}, {"AssemblyDrawing", 4}};
    return table;
}
const TagTable& ComponentTags() {
    static const TagTable table{{"Component", -1}, {"Xform", 2}, {"Location", 3}};
    return table;
}
const TagTable& PinTags() {
    static const TagTable table{{"Pin", -1}, {"Xform", 2}, {"Location", 3}, {"StandardPrimitiveRef", 4}};
    return table;
}
const TagTable& MarkingTags() {
    static const TagTable table{
        {"Marking", -1}, {"Xform", 2}, {"Location", 3}, {"StandardPrimitiveRef", 4}, {"UserPrimitiveRef", 5}};
    return table;
}

// Slots and holes share these codes. The comparison is exact, so "PLATED" gives 1 while "plated"
// or an unknown word gives 0.
int ConvertPlatingStatus(const std::string& text) {
    return text == "PLATED" ? 1 : text == "NONPLATED" ? 2 : text == "VIA" ? 3 : 0;
}

namespace {

// The schema's pad usages and the older table's: a toe pad's usage is TERMINATION (older files
// wrote TOE); PLANE and MASK follow the older codes as 6 and 7, as the writer numbers them;
// NONE and any other text are 0.
int padUsageCode(const std::string& text) {
    // The names are compared exactly, so "VIA" gives 2 and "via" gives 0. Since NONE also ends as
    // 0, a caller cannot tell an unknown usage from none.
    static const std::pair<const char*, int> kUsages[] = {
        {"TERMINATION", 1},    {"TOE", 1},          {"VIA", 2},   {"GLOBAL_FIDUCIAL", 3},
        {"LOCAL_FIDUCIAL", 4}, {"TOOLING_HOLE", 5}, {"PLANE", 6}, {"MASK", 7}};
    for (const auto& [name, code] : kUsages)
        if (text == name)
            return code;
    return 0;
}

// A shape held by a record is released by the ownership rule (dictionary entries stay).
void releaseShape(std::unique_ptr<S::Shape>& shape) {
    // The raw pointer moves into a temporary holder, whose destruction at the end of this function
    // applies the rule. Leaving the shape to the unique_ptr would delete it whoever owns it.
    // Afterwards the caller's pointer is null.
    S::FeatureShape held(shape.release());
}

// Reads one LayerFeature and hands its content to the client piece by piece. familyState_ tells
// where the reading stands: 1 in the LayerFeature, 2 in an accepted Set, 9 in a Slot, 10 in
// Features, and for a short while the number of a smaller element. Child parsers deliver shapes,
// texts and pads through ChildFinished, which uses that state to decide where a result belongs. A
// client's refusal raises skipDepth_, which counts the open elements whose rest is passed over.
class CLayerFeatureParser final
    : public CFlowParser<API::ILayerFeatureDataFlow, KIND_LAYER_FEATURE, LayerFeatureTags> {
public:
    using CFlowParser::CFlowParser;
    // featureShapeSeen_ is not cleared here, because the start of a Features element sets it
    // before anything reads it.
    void Reset() override {
        CIPC2581ElementParser::Reset();
        header_.Clear(true);
        slot_.Clear();
        feature_.Clear();
        color_ = S::ColorGroup();
        lineDesc_ = S::LineDescGroup();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        // Starts as true, so a client call that ends without giving an answer counts as
        // acceptance.
        bool answer = true;
        switch (id) {
        case 1:
            familyState_ = 1;
            // A layer feature on an unknown layer ends here, before BeginLayerFeature, so the
            // client never hears of it.
            Required(a, tag, "layerRef", header_.layerRef);
            if (!CheckReference(*this, &RunTables::layers, "layer", header_.layerRef, "LayerFeature"))
                return false;
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginLayerFeature(Manager(), header_); },
                [&] { header_.Clear(true); });
            return answer;
        case 2:
            // A Set without a net is accepted; one that names an unknown net is passed over whole.
            // BeginSet is not called for it and familyState_ stays at 1, as between two sets.
            if (Optional(a, "net", header_.net) &&
                !CheckReference(*this, &RunTables::nets, "net", header_.net,
                                "Set of layer " + header_.layerRef)) {
                header_.Clear(false);
                ++skipDepth_;
                return true;
            }
            // An absent attribute leaves the header field as the last Clear left it. That is why
            // the header is cleared after a set: otherwise a polarity or tool of one set would
            // carry over to the next.
            if (Optional(a, "polarity", text))
                header_.polarity = text == "NEGATIVE" ? 1 : 0;
            if (Optional(a, "padUsage", text))
                header_.padUsage = padUsageCode(text);
            if (Optional(a, "testPoint", text))
                header_.testPoint = StringToBool(text) ? 1 : 0;
            Optional(a, "geometry", header_.geometry);
            if (Optional(a, "plate", text))
                header_.plate = StringToBool(text) ? 1 : 0;
            // The schema names the tool "toolIdRef"; older files wrote "toolRef".
            if (!Optional(a, "toolIdRef", header_.toolRef))
                Optional(a, "toolRef", header_.toolRef);
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginSet(Manager(), header_); },
                [&] { header_.Clear(true); });
            // The state moves to 2 only after the client has accepted the set. On a refusal it
            // stays at 1 and the one open element, this Set, is passed over.
            if (answer) {
                familyState_ = 2;
            } else {
                ++skipDepth_;
                header_.Clear(false);
            }
            return true;
        case 9:
            // State 9 lets ChildFinished put the outline that follows into slot_. The slot itself
            // goes to the client at its end tag, when its shapes have been collected.
            familyState_ = 9;
            Required(a, tag, "name", slot_.name);
            if (Required(a, tag, "platingStatus", text))
                slot_.platingStatus = ConvertPlatingStatus(text);
            Required(a, tag, "plusTol", slot_.plusTol, StringToDouble);
            Required(a, tag, "minusTol", slot_.minusTol, StringToDouble);
            return true;
        case 10:
            // Cleared for each Features element, so that a shape in an earlier one does not hide
            // that this one is empty.
            featureShapeSeen_ = false;
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->BeginFeatures(Manager()); });
            if (answer)
                familyState_ = 10;
            else
                ++skipDepth_;
            return true;
        case 11:
        case 12:
            familyState_ = id;
            // Only stored here; the client gets the colour at the end tag, where a refusal can be
            // answered with the same step as for a slot. The line description below works the same
            // way.
            color_ = id == 11 ? ReadColor(*this, a) : ReadColorRef(*this, a);
            return true;
        case 13:
        case 14:
            familyState_ = id;
            lineDesc_ = id == 13 ? ReadLineDesc(*this, a) : ReadLineDescRef(*this, a);
            return true;
        case 15:
            familyState_ = 15;
            // Kept in feature_ until the next shape arrives: addFeature then hands over transform,
            // locations and shape together and clears them.
            feature_.xform = ReadXform(a);
            return true;
        case 16:
            familyState_ = 16;
            // Locations add up until a shape follows. Two Location elements and then one circle
            // give a single AddFeature call with two locations.
            feature_.locations.push_back(ReadXYPoint(*this, tag, a));
            return true;
        case 17:
        case 18:
            familyState_ = id;
            // The reference may yield no shape. The test for that waits until the end tag, where
            // the state is set back to 10 in either case.
            feature_.feature = id == 17 ? ReadStandardPrimitiveRef(*this, a) : ReadUserPrimitiveRef(*this, a);
            return true;
        default: {
            const S::IPC2581Attribute attribute = ReadAttributeElement(*this, tag, a);
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->AddSetAttribute(Manager(), attribute); });
            // An attribute belongs to the open Set, so a refusal abandons the Set as well. Two
            // elements are open at this point, the attribute and its Set, hence the 2 added to
            // skipDepth_ and the return to state 1.
            if (answer) {
                familyState_ = id;
            } else {
                skipDepth_ += 2;
                familyState_ = 1;
                header_.Clear(false);
            }
            return true;
        }
        }
    }

    bool OnEndElement(const std::string& tag) override {
        const int id = GetElementId(tag);
        bool answer = true;
        switch (id) {
        case 1:
            // The client gets the header a second time here, after the sets have cleared it with
            // false. That form of Clear therefore has to leave the layer reference in place.
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndLayerFeature(Manager(), header_); },
                [&] { header_.Clear(true); });
            return false;
        case 2:
            // The state goes back to 1 before the client is asked, since the Set is closed
            // whatever the answer. A refusal now concerns the enclosing LayerFeature, whose rest
            // is passed over.
            familyState_ = 1;
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { answer = flow_->EndSet(Manager()); },
                [&] { header_.Clear(true); });
            if (!answer)
                ++skipDepth_;
            header_.Clear(false);
            return true;
        case 9:
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->AddSlot(Manager(), slot_); },
                [&] { slot_.Clear(); });
            // Cleared after the hand-over, so that the next slot does not start with the shapes
            // and tolerances of this one.
            slot_.Clear();
            return afterSetCall(answer);
        case 10:
            // An empty Features element draws a warning but is still closed with EndFeatures,
            // since BeginFeatures was called for it.
            if (!featureShapeSeen_)
                CIPC2581LayerFeatureParserWarningExcpt("Missing Feature geometry - ignored")
                    .Handle(Handler());
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { answer = flow_->EndFeatures(Manager()); });
            return afterSetCall(answer);
        case 11:
        case 12:
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->SetColor(Manager(), color_); },
                [&] { color_ = S::ColorGroup(); });
            color_ = S::ColorGroup();
            return afterSetCall(answer);
        case 13:
        case 14:
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->SetLineDesc(Manager(), lineDesc_); },
                [&] { lineDesc_ = S::LineDescGroup(); });
            lineDesc_ = S::LineDescGroup();
            return afterSetCall(answer);
        case 15:
        // Transform and location are children of Features, so the state falls back to 10. Without
        // this a shape that follows would not be taken as a feature.
        case 16:
            familyState_ = 10;
            return true;
        case 17:
        case 18:
            // Set before the test for a missing shape, so that a reference already reported by its
            // reader does not draw a second message at the end of Features.
            featureShapeSeen_ = true;
            if (!feature_.feature) {
                // An unresolved reference was reported by its reader: nothing to hand over.
                feature_.Clear();
                familyState_ = 10;
                return true;
            }
            // On a refusal the reference element is already closed and Features is the innermost
            // open element: one level of skipping covers the rest of it, and state 2 puts the
            // parser back in the Set.
            if (addFeature(tag)) {
                familyState_ = 10;
            } else {
                familyState_ = 2;
                ++skipDepth_;
            }
            return true;
        case 0:
            return true;
        default:
            familyState_ = 2;
            return true;
        }
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        switch (child->GetParserKind()) {
        case KIND_GEOMETRY:
        case KIND_COMPLEX_GEOMETRY: {
            // The shape is taken from the child before the state is looked at, so from here on
            // this method must store it, hand it on or release it.
            std::unique_ptr<S::Shape> shape = TakeAnyShape(child);
            // Noted even if the shape turns out to be null: the warning just below reports that
            // case, and the end of Features must not repeat it.
            if (familyState_ == 10)
                featureShapeSeen_ = true;
            if (!shape) {
                CIPC2581LayerFeatureParserWarningExcpt(
                    familyState_ == 9 ? "Missing Slot data - ignored" : "Missing Feature geometry - ignored")
                    .Handle(Handler());
                return true;
            }
            // Only a plain geometry is kept for a slot; a complex one goes on to the next test and
            // is released there. A plain geometry of another shape type draws a warning and is
            // kept all the same.
            if (familyState_ == 9 && child->GetParserKind() == KIND_GEOMETRY) {
                if (shape->GetShapeType() != S::Shape::SHAPE_SIMPLE)
                    CIPC2581LayerFeatureParserWarningExcpt("Incorrect Slot geometry type").Handle(Handler());
                slot_.shapes.push_back(shape.release());
                return true;
            }
            // A shape that comes outside Slot and Features has no record to go into, so it is
            // given up under the ownership rule.
            if (familyState_ != 10) {
                releaseShape(shape);
                return true;
            }
            feature_.feature = shape.release();
            if (!addFeature("Geometry"))
                familyState_ = 2;
            return true;
        }
        case KIND_TEXT: {
            if (familyState_ != 10)
                return true;
            featureShapeSeen_ = true;
            auto text = std::make_unique<S::ShapeText>(ChildText(child));
            // The text takes the units in force in the reader at this moment, so its size can be
            // understood apart from the place in the file where it stood.
            text->units = Reader()->Root().currentUnits;
            feature_.feature = text.release();
            if (!addFeature("Text"))
                familyState_ = 2;
            return true;
        }
        case KIND_PAD:
            return padChild(child);
        default:
            return true;
        }
    }

private:
    // Hands the collected feature to the client and empties it for the next shape. The answer goes
    // back to the caller, which chooses the state to continue in.
    bool addFeature(const std::string& what) {
        // A feature without a Location still goes out with one location, a default point, so the
        // client does not get an empty list.
        if (feature_.locations.empty())
            feature_.locations.push_back(S::Point());
        bool answer = true;
        CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
            ConvertingText(what), [&] { answer = flow_->AddFeature(Manager(), feature_); });
        // Cleared whatever the answer was, so that the locations of this shape are not used again
        // for the next one.
        feature_.Clear();
        return answer;
    }

    // A refusal abandons the rest of the set.
    bool afterSetCall(bool answer) {
        // Called at the end of an element directly inside the Set. That element is already closed,
        // so one level of skipping covers the rest of the Set, where a refusal at the start of an
        // attribute needs two.
        if (answer) {
            familyState_ = 2;
        } else {
            familyState_ = 1;
            ++skipDepth_;
            header_.Clear(false);
        }
        return true;
    }

    // Takes what a pad parser collected, but only directly inside an accepted Set. It handles
    // kinds 1 (pad), 4 (fiducial) and 5 (hole); other kinds are ignored without a message. Kind 0
    // means that the pad parser dropped its element and that the reason has been reported already.
    bool padChild(CIPC2581ElementParser* child) {
        if (familyState_ != 2)
            return true;
        const int kind = ChildPadKind(child);
        bool answer = true;
        // The kind is set by the pad parser together with the object it creates, so it decides
        // which cast fits: kind 1 goes with a Pad, kind 4 with a Fiducial.
        if (kind == 1 || kind == 4) {
            std::unique_ptr<S::Target> target = TakeChildTarget(child);
            // The kind is known but the object is gone: its shape never came or yielded nothing.
            // The pad parser leaves it to this place to say so.
            if (!target) {
                CIPC2581LayerFeatureParserWarningExcpt(kind == 1 ? "Missing Pad geometry - ignored"
                                                                 : "Missing Fiducial geometry - ignored")
                    .Handle(Handler());
                return true;
            }
            if (kind == 1)
                CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(ConvertingText("Pad"), [&] {
                    answer = flow_->AddPad(Manager(), static_cast<const S::Pad&>(*target));
                });
            else
                CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(ConvertingText("Fiducial"), [&] {
                    answer = flow_->AddFiducial(Manager(), static_cast<const S::Fiducial&>(*target));
                });
        } else if (kind == 5) {
            std::unique_ptr<S::Hole> hole = TakeChildHole(child);
            if (!hole) {
                CIPC2581LayerFeatureParserWarningExcpt("Missing Hole data - ignored").Handle(Handler());
                return true;
            }
            // The hole is lent for the call only and is deleted when this block ends.
            CallClient<CIPC2581LayerFeatureConverterSuspectExcpt>(
                ConvertingText("Hole"), [&] { answer = flow_->AddHole(Manager(), *hole); });
        }
        // A refusal abandons the Set, as in the other calls, but it goes back to the caller as the
        // return value and does not change skipDepth_.
        if (!answer) {
            familyState_ = 1;
            header_.Clear(false);
            return false;
        }
        return true;
    }

    // Describes the open Set and also carries the layer reference of the whole LayerFeature, hence
    // the two ways of clearing it.
    S::LayerFeatureSetHeader header_;
    S::Slot slot_;
    // Collects transform, locations and shape of one feature across several elements, until
    // addFeature hands it over.
    S::LayerFeature feature_;
    S::ColorGroup color_;
    S::LineDescGroup lineDesc_;
    bool featureShapeSeen_ = false; // a shape (or its report) came within the open Features
};

// Reads either one LogicalNet or one PhyNetGroup. A logical net is collected in logical_ and goes
// to the client at its start and again, complete with pins and attributes, at its end. For a group
// the client gets the header first and then one AddPhyNet call for each net as it closes, each
// with its points.
class CNetParser final : public CFlowParser<API::INetDataFlow, KIND_NET, NetTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        logical_.Clear();
        holder_.Clear(true);
        point_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        // Set for every start tag, whichever it is; the end tags of nested elements then put back
        // the number of the element around them, for example 7 to 6 to 5 to 4.
        familyState_ = id;
        bool answer = true;
        switch (id) {
        case 1:
            Required(a, tag, "name", logical_.name);
            // Code 0 stands for a net class that was not given. A class that is given but not
            // recognised gets 1 from netClassCode.
            logical_.netClass = Optional(a, "netClass", text) ? netClassCode(text) : 0;
            // Entered before the client is asked, so that sets and padstacks can refer to the net
            // even if the client declines its details.
            Reader()->Tables().nets.Add(logical_.name);
            CallClient<CIPC2581NetConverterSuspectExcpt>(
                StartConvertingText(tag), [&] { answer = flow_->BeginLogicalNet(Manager(), logical_); },
                [&] { logical_.Clear(); });
            return answer;
        case 2:
        // Both forms of pin reference are read alike. The pin stays in a unique_ptr until the
        // component is found, so a pin that is left out is deleted on return.
        case 3: {
            auto pin = std::make_unique<S::PinRef>();
            Required(a, tag, "componentRef", pin->componentRef);
            Required(a, tag, "pin", pin->pin);
            Optional(a, "title", pin->title);
            // Components stand before the nets: a pin of an unknown one is left out.
            if (CheckReference(*this, &RunTables::components, "component", pin->componentRef,
                               "LogicalNet " + logical_.name))
                logical_.pins.push_back(pin.release());
            return true;
        }
        case 4:
            Required(a, tag, "name", holder_.name);
            // Three states: 1 for true, 2 for false, and the cleared value if the attribute is
            // absent, so a client can tell "no" from "not stated". The via, fiducial and test
            // flags of a point use the same 1 and 2.
            if (Optional(a, "optimized", text))
                holder_.optimized = StringToBool(text) ? 1 : 2;
            CallClient<CIPC2581NetConverterSuspectExcpt>(
                StartConvertingText(tag),
                [&] {
                    // holder_ is a whole PhyNet, but at the start and the end of the group only
                    // its header part is shown to the client.
                    answer = flow_->BeginPhyNetGroup(Manager(), static_cast<const S::PhyNetHeader&>(holder_));
                },
                [&] { holder_.Clear(true); });
            return answer;
        case 5:
            Required(a, tag, "name", holder_.netName);
            return true;
        case 6:
            readPoint(tag, a);
            return true;
        case 7:
            point_.feature = ReadStandardPrimitiveRef(*this, a);
            return true;
        default:
            logical_.attributes.push_back(ReadAttributeElement(*this, tag, a));
            return true;
        }
    }

    bool OnEndElement(const std::string& tag) override {
        bool answer = true;
        switch (GetElementId(tag)) {
        case 1:
            CallClient<CIPC2581NetConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { flow_->EndLogicalNet(Manager(), logical_); },
                [&] { logical_.Clear(); });
            return false;
        case 4:
            CallClient<CIPC2581NetConverterSuspectExcpt>(
                EndConvertingText(tag),
                [&] { flow_->EndPhyNetGroup(Manager(), static_cast<const S::PhyNetHeader&>(holder_)); },
                [&] { holder_.Clear(true); });
            return false;
        case 5:
            CallClient<CIPC2581NetConverterSuspectExcpt>(
                EndConvertingText(tag), [&] { answer = flow_->AddPhyNet(Manager(), holder_); },
                [&] { holder_.Clear(true); });
            // A refused net abandons the rest of the group. The net is closed by now, so the one
            // level added here belongs to the PhyNetGroup.
            if (answer) {
                familyState_ = 4;
            } else {
                ++skipDepth_;
                familyState_ = 0;
            }
            // Removes the net's own name and points but not the group's data, which later nets and
            // EndPhyNetGroup still need.
            holder_.Clear(false);
            return true;
        case 6:
            familyState_ = 5;
            // The point moves into the net with its shape; a point on an unknown layer is left out.
            if (!pointDangling_)
                holder_.points.push_back(std::move(point_));
            // Needed in both cases: after the move it brings the emptied record back to a known
            // state, and for a point that is left out it drops what was read.
            point_.Clear();
            return true;
        case 7:
            familyState_ = 6;
            return true;
        case 0:
            return true;
        default:
            familyState_ = 1;
            return true;
        }
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        // Only a plain geometry can be the shape of a net point. The shape counts only while a
        // PhyNetPoint is open (state 6); elsewhere it is released.
        if (child->GetParserKind() != KIND_GEOMETRY)
            return true;
        std::unique_ptr<S::Shape> shape = TakeChildShape(child);
        if (familyState_ != 6) {
            releaseShape(shape);
            return true;
        }
        if (shape)
            point_.feature = shape.release();
        else
            Raise(CIPC2581NetParserErrorExcpt("Missing NetPoint geometry"));
        return true;
    }

private:
    // Searches codes 2 to 6 for the text. A search without a match gives 0, which is turned into 1
    // here, because 0 already means that no class was given.
    static int netClassCode(const std::string& text) {
        const int code = CodeOfText(&S::NetClassText, 2, 6, text);
        return code ? code : 1;
    }

    void readPoint(const std::string& tag, const AttributeTable& a) {
        std::string text;
        Required(a, tag, "layerRef", point_.layerRef);
        // An unknown layer does not stop the reading of the point. The flag is kept until the end
        // tag, so the point's shape can still be taken in, and the whole record is dropped there.
        pointDangling_ =
            !CheckReference(*this, &RunTables::layers, "layer", point_.layerRef, "PhyNet " + holder_.netName);
        point_.location = ReadXYPoint(*this, tag, a);
        // END gives 1 and MIDDLE gives 2; any other text gives 0.
        if (Required(a, tag, "netNode", text))
            point_.netNode = text == "END" ? 1 : text == "MIDDLE" ? 2 : 0;
        if (Required(a, tag, "exposure", text))
            point_.exposure = CodeOfText(&S::ExposureText, 1, 4, text);
        Optional(a, "comment", point_.comment);
        for (auto [name, field] :
             {std::pair{"via", &point_.via}, {"fiducial", &point_.fiducial}, {"test", &point_.test}})
            if (Optional(a, name, text))
                *field = StringToBool(text) ? 1 : 2;
        // A stagger that is not given is none.
        point_.staggerX = Optional(a, "staggerX", text) ? StringToDouble(text) : 0;
        point_.staggerY = Optional(a, "staggerY", text) ? StringToDouble(text) : 0;
        Optional(a, "staggerRadius", point_.staggerRadius, StringToDouble);
    }

    S::LogicalNet logical_;
    // Holds the group's header and the open net at once: the header stays for the whole group, the
    // net part is renewed for each PhyNet.
    S::PhyNet holder_;
    S::PhyNetPoint point_;
    bool pointDangling_ = false; // the open point names an unknown layer
};

// Reads any member of the pad family into one object and keeps it until the parent parser collects
// it. It has no client flow of its own: the parent asks for Kind() and then calls TakeTarget() or
// TakeHole(). If the kind is set but the object is null, the parent may report it missing; with
// kind 0 the parent stays silent.
class CPadParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_PAD; }
    int GetElementId(const std::string& tag) const override { return GetTagId(PadTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        target_.reset();
        hole_.reset();
        padKind_ = 0;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        switch (id) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7: {
            // Set only by the element that opened the parser. Nested tags leave it alone, so later
            // tests on familyState_ ask which member of the family is being read.
            familyState_ = id;
            std::unique_ptr<S::Pad> pad;
            if (id == 1) {
                padKind_ = 1;
                pad.reset(S::Pad::Create());
            } else if (id == 3) {
                padKind_ = 3;
                auto layerPad = std::unique_ptr<S::LayerPad>(S::LayerPad::Create());
                Required(a, tag, "layerRef", layerPad->layerRef);
                // With the kind back at 0 and no object stored, the padstack ignores this pad and
                // does not report it a second time.
                if (!CheckReference(*this, &RunTables::layers, "layer", layerPad->layerRef, "LayerPad")) {
                    padKind_ = 0;
                    ++skipDepth_;
                    return true;
                }
                pad = std::move(layerPad);
            } else {
                padKind_ = 4;
                auto fiducial = std::unique_ptr<S::Fiducial>(S::Fiducial::Create());
                // The array follows the tag numbers 4 to 7: BadBoardMark gives 4, GlobalFiducial
                // 2, GoodPanelMark 3 and LocalFiducial 1. For example, LocalFiducial has number 7,
                // so entry 7 - 4 = 3 is used, which is 1.
                static constexpr int kTypes[] = {4, 2, 3, 1};
                fiducial->fiducialType = kTypes[id - 4];
                pad = std::move(fiducial);
            }
            Optional(a, "pin", pad->pinRef.pin);
            target_ = std::move(pad);
            return true;
        }
        case 2:
            familyState_ = 2;
            padKind_ = 2;
            // A plain target is not a Pad, so the code for pins must not touch it; the state test
            // at PinRef sees to that.
            target_.reset(S::Target::Create());
            return true;
        case 8:
            // There is no target while a hole is being read or after the target was dropped, and
            // the element is then ignored.
            if (target_)
                target_->xform = ReadXform(a);
            return true;
        case 9:
            if (target_)
                target_->location = ReadXYPoint(*this, tag, a);
            return true;
        case 10:
            // States 1 and 3 are Pad and LayerPad, for which the cast holds. A fiducial's PinRef
            // element is ignored, although its "pin" attribute was read.
            if (target_ && (familyState_ == 1 || familyState_ == 3)) {
                S::PinRef& pin = static_cast<S::Pad&>(*target_).pinRef;
                // The component is optional: a pad can name a pin alone. The field is then
                // emptied, so no earlier name stays in it.
                if (!Optional(a, "componentRef", pin.componentRef))
                    pin.componentRef.clear();
                Required(a, tag, "pin", pin.pin);
                Optional(a, "title", pin.title);
            }
            return true;
        case 11:
        case 12:
            if (target_) {
                S::Shape* shape =
                    id == 11 ? ReadStandardPrimitiveRef(*this, a) : ReadUserPrimitiveRef(*this, a);
                // An unresolved reference drops the whole pad. Setting skipDepth_ to the number of
                // open tags passes over the reference and all elements around it that this parser
                // has open, and kind 0 keeps the parent from reporting it again.
                if (!shape) {
                    target_.reset();
                    padKind_ = 0;
                    skipDepth_ = static_cast<int>(openTags_.size());
                    return true;
                }
                target_->feature = shape;
            }
            return true;
        case 13:
        case 14: {
            familyState_ = id;
            padKind_ = id == 13 ? 5 : 6;
            // A LayerHole is held as a plain Hole. Kind 6 records what it really is, and the casts
            // to LayerHole for the span and in the padstack rely on that.
            hole_.reset(id == 13 ? S::Hole::Create() : S::LayerHole::Create());
            Required(a, tag, "name", hole_->name);
            Required(a, tag, "diameter", hole_->diameter, StringToDouble);
            if (Required(a, tag, "platingStatus", text))
                hole_->platingStatus = ConvertPlatingStatus(text);
            Required(a, tag, "plusTol", hole_->plusTol, StringToDouble);
            Required(a, tag, "minusTol", hole_->minusTol, StringToDouble);
            // A hole has its position in its own attributes, not in a nested Location element.
            hole_->location = ReadXYPoint(*this, tag, a);
            // A hole without a positive diameter is no hole: it is not handed over.
            if (!CheckSize(*this, tag + " " + hole_->name + " diameter", hole_->diameter, true)) {
                hole_.reset();
                padKind_ = 0;
                skipDepth_ = static_cast<int>(openTags_.size());
                return true;
            }
            // The tolerances are treated more mildly than the diameter: they are put through a
            // clamp and the hole is kept.
            ClampOptionalSize(*this, tag + " " + hole_->name + " plusTol", hole_->plusTol);
            ClampOptionalSize(*this, tag + " " + hole_->name + " minusTol", hole_->minusTol);
            return true;
        }
        case 15:
            // Only a layer hole has a span; inside a plain Hole the element is ignored.
            if (hole_ && padKind_ == 6)
                static_cast<S::LayerHole&>(*hole_).span = ReadLayerSpan(a);
            return true;
        default:
            return true;
        }
    }

    bool OnEndElement(const std::string& tag) override {
        const int id = GetElementId(tag);
        // A pad or mark whose shape never came (the schema requires one) is not handed on: its
        // parent reports it missing, as for a shape that could not be read.
        if (id >= 1 && id <= 7 && target_ && !target_->feature)
            target_.reset();
        // False for the nine elements that can open this parser, true for the nested ones, after
        // which reading goes on.
        return !((id >= 1 && id <= 7) || id == 13 || id == 14);
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        const int kind = child->GetParserKind();
        // Shapes count only for the numbers 1 to 7. Inside a hole, or after the target was
        // dropped, the child's shape is not even taken from it.
        if ((kind != KIND_GEOMETRY && kind != KIND_COMPLEX_GEOMETRY) || !target_ || familyState_ < 1 ||
            familyState_ > 7)
            return true;
        std::unique_ptr<S::Shape> shape = TakeAnyShape(child);
        // A shape that yields nothing leaves the pad out; its parent hears of it at the pad's end
        // and reports it, as for a pad without a shape.
        if (!shape) {
            target_.reset();
            return true;
        }
        // A later shape replaces the earlier one, which is released.
        target_->feature = shape.release();
        return true;
    }

    // 1 Pad, 2 Target, 3 LayerPad, 4 one of the four marks or fiducials, 5 Hole, 6 LayerHole, 0
    // nothing to collect.
    int Kind() const { return padKind_; }
    // Ownership moves to the caller, so a second call gives null. The same holds for TakeHole.
    std::unique_ptr<S::Target> TakeTarget() { return std::move(target_); }
    std::unique_ptr<S::Hole> TakeHole() { return std::move(hole_); }

private:
    std::unique_ptr<S::Target> target_;
    std::unique_ptr<S::Hole> hole_;
    int padKind_ = 0;
};

// Collects one padstack from the pads and holes that CPadParser delivers. The client sees the
// record twice: at the start with just the net, at the end with the layer pads and the hole.
class CPadStackParser final : public CFlowParser<API::IPadStackDataFlow, KIND_PADSTACK, PadStackTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        padStack_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        // The logical nets follow the padstacks in the step.
        if (Optional(a, "net", padStack_.net))
            DeferReference(*this, &RunTables::nets, "net", padStack_.net, "PadStack");
        return ClientAnswer<CIPC2581PadStackConverterSuspectExcpt>(
            StartConvertingText(tag), [&] { return flow_->BeginPadStack(Manager(), padStack_); });
    }

    bool OnEndElement(const std::string& tag) override {
        CallClient<CIPC2581PadStackConverterSuspectExcpt>(
            EndConvertingText(tag), [&] { flow_->EndPadStack(Manager(), padStack_); },
            [&] { padStack_.Clear(); });
        return false;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() != KIND_PAD)
            return true;
        const int kind = ChildPadKind(child);
        // Only kinds 3 and 6, layer pad and layer hole, belong in a padstack. A layer pad that
        // lost its shape is reported here, while one on an unknown layer arrives as kind 0 and is
        // passed over.
        if (kind == 3) {
            if (std::unique_ptr<S::Target> pad = TakeChildTarget(child))
                padStack_.layerPads.push_back(static_cast<S::LayerPad*>(pad.release()));
            else
                ReportMissingElement("geometry", this, "LayerPad", "the layer pad is left out");
        } else if (kind == 6) {
            if (std::unique_ptr<S::Hole> hole = TakeChildHole(child))
                padStack_.hole = static_cast<S::LayerHole*>(hole.release());
        }
        return true;
    }

private:
    S::PadStack padStack_;
};

// Reads one package pin and keeps it for CPackageParser, which takes it with TakeChildPin. A null
// pin tells the package that the pin was dropped.
class CPinParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_PIN; }
    int GetElementId(const std::string& tag) const override { return GetTagId(PinTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        pin_.reset();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1:
            pin_ = std::make_unique<S::Pin>();
            // The schema makes the name optional: a pin without one is named by its number.
            Optional(a, "name", pin_->name);
            Required(a, tag, "number", pin_->number);
            if (pin_->name.empty())
                pin_->name = pin_->number;
            // THRU gives 1, BLIND 2 and SURFACE 3; any other text gives 0. In the next attribute
            // ELECTRICAL gives 1 and MECHANICAL 2.
            if (Required(a, tag, "type", text))
                pin_->type = text == "THRU" ? 1 : text == "BLIND" ? 2 : text == "SURFACE" ? 3 : 0;
            if (Optional(a, "electricalType", text))
                pin_->electricalType = text == "ELECTRICAL" ? 1 : text == "MECHANICAL" ? 2 : 0;
            if (Optional(a, "mountType", text))
                pin_->mountType = CodeOfText(&S::PinMountTypeText, 1, 7, text);
            break;
        case 2:
            // The pin may be gone already if an earlier shape yielded nothing; the elements after
            // it are then read without effect.
            if (pin_)
                pin_->xform = ReadXform(a);
            break;
        case 3:
            if (pin_)
                pin_->location = ReadXYPoint(*this, tag, a);
            break;
        case 4:
            if (pin_)
                pin_->feature = ReadStandardPrimitiveRef(*this, a);
            break;
        default:
            break;
        }
        return true;
    }

    // Only the end of the Pin itself answers false. A pin that had no shape element at all is
    // still there to be taken.
    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) != 1; }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        const int kind = child->GetParserKind();
        if (!pin_ || (kind != KIND_GEOMETRY && kind != KIND_COMPLEX_GEOMETRY))
            return true;
        std::unique_ptr<S::Shape> shape = TakeAnyShape(child);
        // A pin whose shape yields nothing is left out; the package hears of it at the pin's end
        // and reports it, so that no pin goes missing unannounced.
        if (!shape)
            pin_.reset();
        else
            pin_->feature = shape.release();
        return true;
    }

    std::unique_ptr<S::Pin> TakePin() { return std::move(pin_); }

private:
    std::unique_ptr<S::Pin> pin_;
};

// Reads one marking for the silkscreen or the assembly drawing and keeps it until CPackageParser
// takes it with TakeChildMarking.
class CMarkingParser final : public CIPC2581ElementParser {
public:
    using CIPC2581ElementParser::CIPC2581ElementParser;

    int GetParserKind() const override { return KIND_MARKING; }
    int GetElementId(const std::string& tag) const override { return GetTagId(MarkingTags(), tag); }
    void Reset() override {
        CIPC2581ElementParser::Reset();
        marking_.reset();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        if (id == 1) {
            marking_ = std::make_unique<S::Marking>();
            if (Optional(a, "markingUsage", text))
                marking_->markingUsage = CodeOfText(&S::MarkingUsageText, 1, 7, text);
        } else if (marking_) {
            if (id == 2)
                marking_->xform = ReadXform(a);
            else if (id == 3)
                marking_->location = ReadXYPoint(*this, tag, a);
            else if (id == 4)
                marking_->feature = ReadStandardPrimitiveRef(*this, a);
            else if (id == 5)
                marking_->feature = ReadUserPrimitiveRef(*this, a);
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override { return GetElementId(tag) != 1; }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        const int kind = child->GetParserKind();
        // A shape that yields nothing leaves the marking as it is, whereas a pin in the same case
        // is dropped.
        if (marking_ && (kind == KIND_GEOMETRY || kind == KIND_COMPLEX_GEOMETRY))
            if (std::unique_ptr<S::Shape> shape = TakeAnyShape(child))
                marking_->feature = shape.release();
        return true;
    }

    std::unique_ptr<S::Marking> TakeMarking() { return std::move(marking_); }

private:
    std::unique_ptr<S::Marking> marking_;
};

// Reads one package. Its land pattern, silkscreen and assembly drawing are each filled from child
// parsers between their start and end tags and go to the client whole at the end tag; pins and the
// package outline go out as they arrive. familyState_ is 1 in the package itself and 2, 3 or 4 in
// those three groups, and it decides where a child's result belongs.
class CPackageParser final : public CFlowParser<API::IPackageDataFlow, KIND_PACKAGE, PackageTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        name_.clear();
        landPattern_.Clear();
        silkscreen_.Clear();
        drawing_.Clear();
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        const int id = GetElementId(tag);
        bool answer = true;
        if (id == 1) {
            familyState_ = 1;
            S::PackageHeader header;
            Required(a, tag, "name", header.name);
            // Kept beyond this call because the later client calls name the package they belong
            // to, while the header is only needed here.
            name_ = header.name;
            if (Required(a, tag, "type", text))
                header.type = CodeOfText(&S::PackageTypeText, 1, 48, text);
            Optional(a, "pinOne", header.pinOne);
            if (Optional(a, "height", text)) {
                header.height = StringToDouble(text);
                ClampOptionalSize(*this, "Package " + header.name + " height", header.height);
            }
            // Entered before the client is asked, so that components can refer to the package
            // whatever the client answers.
            Reader()->Tables().packages.Add(name_);
            CallClient<CIPC2581PackageConverterSuspectExcpt>(
                ConvertingText(tag), [&] { answer = flow_->BeginPackage(Manager(), header); });
            return answer;
        }
        CallClient<CIPC2581PackageConverterSuspectExcpt>(StartConvertingText(tag), [&] {
            answer = id == 2   ? flow_->BeginLandPattern(Manager(), name_)
                     : id == 3 ? flow_->BeginSilkScreen(Manager(), name_)
                               : flow_->BeginAssemblyDrawing(Manager(), name_);
        });
        // The state changes only for a group the client wants. After a refusal it stays at 1 and
        // the group is passed over.
        if (answer)
            familyState_ = id;
        else
            ++skipDepth_;
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        const int id = GetElementId(tag);
        if (id == 1) {
            CallClient<CIPC2581PackageConverterSuspectExcpt>(EndConvertingText(tag),
                                                             [&] { flow_->EndPackage(Manager(), name_); });
            return false;
        }
        if (id == 0)
            return true;
        // Back in the package before the client is asked; a refusal below therefore passes over
        // the rest of the Package.
        familyState_ = 1;
        bool answer = true;
        CallClient<CIPC2581PackageConverterSuspectExcpt>(EndConvertingText(tag), [&] {
            answer = id == 2   ? flow_->SetLandPattern(Manager(), name_, landPattern_)
                     : id == 3 ? flow_->SetSilkScreen(Manager(), name_, silkscreen_)
                               : flow_->SetAssemblyDrawing(Manager(), name_, drawing_);
        });
        // All three are emptied, although just one was filled, so that a later group of the same
        // kind starts from nothing.
        landPattern_.Clear();
        silkscreen_.Clear();
        drawing_.Clear();
        if (!answer)
            ++skipDepth_;
        return true;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        switch (child->GetParserKind()) {
        case KIND_GEOMETRY:
            return geometryChild(TakeChildShape(child));
        case KIND_TEXT:
            if (familyState_ == 3)
                silkscreen_.texts.push_back(new S::Text(ChildText(child)));
            else if (familyState_ == 4)
                drawing_.texts.push_back(new S::Text(ChildText(child)));
            return true;
        case KIND_MARKING:
            // The silkscreen keeps its markings as the assembly drawing does: the writer puts a
            // footprint's silkscreen lines and texts there.
            if (familyState_ == 3 || familyState_ == 4) {
                if (std::unique_ptr<S::Marking> marking = TakeChildMarking(child))
                    (familyState_ == 3 ? silkscreen_.markings : drawing_.markings)
                        .push_back(marking.release());
                else
                    CIPC2581PackageParserWarningExcpt("Empty Marking data - ignored").Handle(Handler());
            }
            return true;
        case KIND_PIN: {
            // A pin is accepted whatever the state. The client gets a pointer that is valid for
            // this call only: the pin is deleted when this block ends.
            std::unique_ptr<S::Pin> pin = TakeChildPin(child);
            if (!pin) {
                Raise(CIPC2581PackageParserErrorExcpt("Missing Package Pin data - ignored"));
                return true;
            }
            bool answer = true;
            CallClient<CIPC2581PackageConverterSuspectExcpt>(
                ConvertingText("Pin"), [&] { answer = flow_->AddPackagePin(Manager(), name_, pin.get()); });
            return answer;
        }
        case KIND_PAD:
            padChild(child);
            return true;
        default:
            return true;
        }
    }

private:
    // Takes ownership of an outline and sends it where the state says: released in a land pattern,
    // stored for silkscreen and assembly drawing, shown to the client at once for the package
    // itself.
    bool geometryChild(std::unique_ptr<S::Shape> shape) {
        static const char* const kGroup[] = {"", "Package", "LandPattern", "SilkScreen", "AssemblyDrawing"};
        // A state outside 1 to 4 gives the empty name, so the array is never read past its end.
        // State 3 gives, for example, "Missing SilkScreen Outline geometry - ignored".
        const char* group = kGroup[familyState_ >= 1 && familyState_ <= 4 ? familyState_ : 0];
        if (familyState_ == 2) {
            releaseShape(shape);
            return true;
        }
        if (!shape) {
            const std::string text = std::string("Missing ") + group + " Outline geometry - ignored";
            // A missing outline of the package itself is a warning; in the silkscreen or the
            // assembly drawing it is raised as an error.
            if (familyState_ == 1)
                CIPC2581PackageParserWarningExcpt(text).Handle(Handler());
            else
                Raise(CIPC2581PackageParserErrorExcpt(text));
            return true;
        }
        // A warning only: an outline of another shape type is still used.
        if (shape->GetShapeType() != S::Shape::SHAPE_SIMPLE)
            CIPC2581PackageParserWarningExcpt(std::string("Incorrect ") + group + " Outline geometry type")
                .Handle(Handler());
        if (familyState_ == 3) {
            silkscreen_.outlines.push_back(shape.release());
            return true;
        }
        if (familyState_ == 4) {
            drawing_.outline = shape.release();
            return true;
        }
        bool answer = true;
        CallClient<CIPC2581PackageConverterSuspectExcpt>(ConvertingText("Geometry"), [&] {
            // The client borrows the outline for the duration of the call. It is released right
            // afterwards, so a client that needs it longer has to copy it.
            answer = flow_->SetPackageOutline(Manager(), name_, shape.get());
        });
        releaseShape(shape);
        return answer;
    }

    void padChild(CIPC2581ElementParser* child) {
        const int kind = ChildPadKind(child);
        // Targets are taken in all three groups, pads only in the land pattern. A Pad in the
        // silkscreen (kind 1, state 3) is ignored without a message, while a Target there is
        // stored.
        if (familyState_ < 2 || (kind != 1 && kind != 2) || (kind == 1 && familyState_ != 2))
            return;
        static const char* const kGroup[] = {"", "", "LandPattern", "SilkScreen", "AssemblyDrawing"};
        std::unique_ptr<S::Target> target = TakeChildTarget(child);
        if (!target) {
            Raise(CIPC2581PackageParserErrorExcpt(std::string("Missing ") + kGroup[familyState_] +
                                                  (kind == 1 ? " Pad" : " Target") + " data - ignored"));
            return;
        }
        if (kind == 1)
            landPattern_.pads.push_back(static_cast<S::Pad*>(target.release()));
        else if (familyState_ == 2)
            landPattern_.targets.push_back(target.release());
        else if (familyState_ == 3)
            silkscreen_.targets.push_back(target.release());
        else
            drawing_.targets.push_back(target.release());
    }

    std::string name_;
    S::PackageLandPattern landPattern_;
    S::Silkscreen silkscreen_;
    S::AssemblyDrawings drawing_;
};

// Collects one component with its position and attributes and hands it over in a single call at
// the end tag. dangling_ and located_ carry what was found on the way to that point.
class CComponentParser final : public CFlowParser<API::IComponentDataFlow, KIND_COMPONENT, ComponentTags> {
public:
    using CFlowParser::CFlowParser;
    void Reset() override {
        CIPC2581ElementParser::Reset();
        component_.Clear();
        dangling_ = false;
        located_ = false;
    }

    bool OnStartElement(const std::string& tag, const AttributeTable& a) override {
        std::string text;
        switch (GetElementId(tag)) {
        case 1:
            Required(a, tag, "layerRef", component_.layerRef);
            Required(a, tag, "refDes", component_.refDes);
            Required(a, tag, "part", component_.part);
            if (Required(a, tag, "mountType", text))
                component_.mountType = text == "SMT" ? 1 : text == "THMT" ? 2 : 0;
            Required(a, tag, "packageRef", component_.packageRef);
            for (auto [name, field] : {std::pair{"weight", &component_.weight},
                                       {"height", &component_.height},
                                       {"standoff", &component_.standoff}})
                if (Optional(a, name, *field, StringToDouble))
                    ClampOptionalSize(*this, "Component " + component_.refDes + " " + name, *field);
            // A component on an unknown layer or of an unknown package is not handed over.
            dangling_ = !CheckReference(*this, &RunTables::layers, "layer", component_.layerRef,
                                        "Component " + component_.refDes) ||
                        !CheckReference(*this, &RunTables::packages, "package", component_.packageRef,
                                        "Component " + component_.refDes);
            // Only a component that will be handed over is entered. The pins of a logical net that
            // name a dropped one are then left out as well, so the client gets no pin of a
            // component it has not seen.
            if (!dangling_)
                Reader()->Tables().components.Add(component_.refDes);
            break;
        case 2:
            component_.xform = ReadXform(a);
            break;
        case 3:
            component_.location = ReadXYPoint(*this, tag, a);
            located_ = true;
            break;
        default:
            break;
        }
        return true;
    }

    bool OnEndElement(const std::string& tag) override {
        if (GetElementId(tag) != 1)
            return true;
        // A missing Location is reported but does not stop the component. For one that is dropped
        // anyway the message would add nothing.
        if (!located_ && !dangling_)
            ReportMissingElement("Location", this, tag + " " + component_.refDes, "placed at (0, 0)");
        if (!dangling_)
            CallClient<CIPC2581ComponentConverterSuspectExcpt>(
                ConvertingText(tag), [&] { flow_->AddComponent(Manager(), component_); },
                [&] { component_.Clear(); });
        return false;
    }

    bool ChildFinished(CIPC2581ElementParser* child) override {
        if (child->GetParserKind() == KIND_ATTRIBUTE)
            component_.attributes.push_back(ChildAttribute(child));
        return true;
    }

private:
    S::Component component_;
    bool dangling_ = false;
    bool located_ = false;
};

// Walks from the root flow to the step flow. A client may decline at any stage: a null root or CAD
// flow gives null here, and the creators below then make no parser.
API::IStepDataFlow* stepFlowOf(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::ICADDataFlow* cad = root ? root->GetCADDataFlow(reader) : nullptr;
    return cad ? cad->GetStepDataFlow(reader) : nullptr;
}

// No flow means no parser: the null result says that the client does not want this kind of
// element.
template <class Parser, class Flow>
CIPC2581ElementParser* createWith(CIPC2581ImportImpl* reader, Flow* flow) {
    return flow ? new Parser(reader, flow) : nullptr;
}

CIPC2581ElementParser* createStepLayerFeatureParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    return createWith<CLayerFeatureParser>(reader, step ? step->GetLayerFeatureDataFlow(reader) : nullptr);
}
// The same parser class serves layer features in a step and in a route; only the flow that
// receives them differs.
CIPC2581ElementParser* createRouteLayerFeatureParser(CIPC2581ImportImpl* reader,
                                                     API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    API::IRouteDataFlow* route = step ? step->GetRouteDataFlow(reader) : nullptr;
    return createWith<CLayerFeatureParser>(reader, route ? route->GetLayerFeatureDataFlow(reader) : nullptr);
}
CIPC2581ElementParser* createNetParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    // If the client offers no component flow, no component parser is made and nothing fills the
    // component table. The probe lets the table find out whether that flow exists, so that an
    // empty table can be told from unknown components.
    if (step) // the components stand before the nets
        reader->Tables().components.Probe([&] { return step->GetComponentDataFlow(reader) != nullptr; });
    return createWith<CNetParser>(reader, step ? step->GetNetDataFlow(reader) : nullptr);
}
CIPC2581ElementParser* createPadStackParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    return createWith<CPadStackParser>(reader, step ? step->GetPadStackDataFlow(reader) : nullptr);
}
CIPC2581ElementParser* createPackageParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    return createWith<CPackageParser>(reader, step ? step->GetPackageDataFlow(reader) : nullptr);
}
CIPC2581ElementParser* createComponentParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow* root) {
    API::IStepDataFlow* step = stepFlowOf(reader, root);
    // The same arrangement as for nets: without a package flow no package parser fills the table
    // that the components are checked against.
    if (step) // the packages stand before the components
        reader->Tables().packages.Probe([&] { return step->GetPackageDataFlow(reader) != nullptr; });
    return createWith<CComponentParser>(reader, step ? step->GetComponentDataFlow(reader) : nullptr);
}
// Pads, pins and markings need no client flow, so their parsers are always made and the root flow
// is not used. What they read goes to the parent parser, which decides whether to pass it on.
CIPC2581ElementParser* createPadParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CPadParser(reader);
}
CIPC2581ElementParser* createPinParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CPinParser(reader);
}
CIPC2581ElementParser* createMarkingParser(CIPC2581ImportImpl* reader, API::IIPC2581DataFlow*) {
    return new CMarkingParser(reader);
}

} // namespace

// The parser classes and their create functions are local to this source; these objects are the
// way to reach them from elsewhere. Being const at namespace scope, they are visible to other
// sources only through an earlier extern declaration.
const CElementParserCreator kStepLayerFeatureParserCreator(&createStepLayerFeatureParser);
const CElementParserCreator kRouteLayerFeatureParserCreator(&createRouteLayerFeatureParser);
const CElementParserCreator kNetParserCreator(&createNetParser);
const CElementParserCreator kPadStackParserCreator(&createPadStackParser);
const CElementParserCreator kPadParserCreator(&createPadParser);
const CElementParserCreator kPackageParserCreator(&createPackageParser);
const CElementParserCreator kComponentParserCreator(&createComponentParser);
const CElementParserCreator kPinParserCreator(&createPinParser);
const CElementParserCreator kMarkingParserCreator(&createMarkingParser);

// This and the functions below let other parsers collect results without knowing the classes. The
// parser kind is tested before the cast, because static_cast checks nothing at run time; a null
// child or one of another kind gives 0 or null.
int ChildPadKind(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_PAD ? static_cast<CPadParser*>(child)->Kind() : 0;
}
// Moves the object out of the child, so it can be collected once. The result does not tell a Pad
// from a Fiducial or a LayerPad: ask ChildPadKind before casting it.
std::unique_ptr<S::Target> TakeChildTarget(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_PAD ? static_cast<CPadParser*>(child)->TakeTarget()
                                                       : nullptr;
}
std::unique_ptr<S::Hole> TakeChildHole(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_PAD ? static_cast<CPadParser*>(child)->TakeHole()
                                                       : nullptr;
}
std::unique_ptr<S::Pin> TakeChildPin(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_PIN ? static_cast<CPinParser*>(child)->TakePin() : nullptr;
}
std::unique_ptr<S::Marking> TakeChildMarking(CIPC2581ElementParser* child) {
    return child && child->GetParserKind() == KIND_MARKING
               ? static_cast<CMarkingParser*>(child)->TakeMarking()
               : nullptr;
}

} // namespace IPC2581ImportModule
