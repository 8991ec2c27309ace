// The layer feature and feature set managers: LayerFeature elements per layer, Set elements per
// header and kind of feature, and the pads, holes, slots, fiducials and features of a set.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"
#include "units.h"

#include <cmath>
#include <functional>
#include <vector>

namespace IPC2581ExportModule {

namespace {

// Attribute is our own: set attributes open the set like a colour does.
enum class FeatureKind {
    // The state before the first feature of a client call. BeginFeature starts a new Set whenever
    // it finds this value.
    None = 0,
    Pad = 2,
    Hole = 3,
    Slot = 4,
    Fiducial = 5,
    Features = 6,
    // Color, LineDesc and Attribute describe the set as a whole, so a feature of another kind may
    // follow them in the same Set.
    Color = 7,
    LineDesc = 8,
    Attribute = 9
};

// The schema's padUsageType: a toe pad is a TERMINATION; fiducial pads have no value of their
// own there (fiducials are elements of their own) and are NONE. "TOE", "GLOBAL_FIDUCIAL" and
// "LOCAL_FIDUCIAL" made the file invalid. PLANE (6) and MASK (7) are the schema's values beyond
// the older table, numbered as the reader numbers them.
std::string padUsageText(int usage) {
    switch (usage) {
    case 1:
        return "TERMINATION";
    case 2:
        return "VIA";
    case 5:
        return "TOOLING_HOLE";
    case 6:
        return "PLANE";
    case 7:
        return "MASK";
    // Values without a case of their own, such as 3 and 4, end here. Zero does not arrive from
    // BeginFeature, which omits the attribute for it.
    default:
        return "NONE";
    }
}

const char* fiducialElement(int kind) {
    switch (kind) {
    case S::Fiducial::LOCAL_FIDUCIAL:
        return "LocalFiducial";
    case S::Fiducial::GLOBAL_FIDUCIAL:
        return "GlobalFiducial";
    case S::Fiducial::GOOD_PANEL_MARK:
        return "GoodPanelMark";
    case S::Fiducial::BAD_BOARD_MARK:
        return "BadBoardMark";
    default:
        // AddFiducial takes null to mean that no element exists for the kind; it then raises an
        // error instead of starting a tag.
        return nullptr;
    }
}

std::string positionText(const S::Point& p) { return "(" + StreamNumber(p.x) + ", " + StreamNumber(p.y) + ")"; }

// One object serves one AddLayerFeature call. It takes over the open state of LayerFeature and Set
// from the layer manager, changes it as the client adds features, and hands it back through
// LayerOpen and SetOpen. Tags are started by BeginFeature and not by Run, so a header for which
// the client adds nothing leaves no element behind.
class CLayerFeatureSetDataFlowManagerImpl final : public ManagerBase<CLayerFeatureSetDataFlowManager> {
public:
    // The opener is taken by reference: when BeginFeature clears it, the layer manager's own copy
    // is cleared too, and later sets do not run it again.
    CLayerFeatureSetDataFlowManagerImpl(CIPC2581ExportImpl& engine, CIPC2581XmlWriter& writer, bool layerOpen,
                                        bool setOpen, std::function<void()>& opener)
        : ManagerBase(engine, writer), layerOpen_(layerOpen), setOpen_(setOpen), opener_(opener) {}

    std::string GetContextName() override { return context_; }
    const std::string& GetLayerName() override { return header_.layerRef; }
    // The attribute goes into this call's set, never into one an earlier call left open.
    bool WriteSetAttributes(const S::IPC2581Attribute& attribute) override {
        // An attribute without a name goes on without BeginFeature, so it does not cause a Set to
        // be started.
        if (attribute.name.empty())
            return Engine().WriteAttributeElement(attribute, true);
        BeginFeature(FeatureKind::Attribute);
        return Engine().WriteAttributeElement(attribute, true);
    }
    bool AddPad(const S::Pad& pad) override;
    bool AddHole(S::Hole& hole) override;
    bool AddSlot(const S::Slot& slot) override;
    bool AddFiducial(const S::Fiducial& fiducial) override;
    bool AddFeatures(const S::LayerFeature& feature) override;
    bool SetColor(const S::ColorGroup& color) override;
    bool SetLineDesc(const S::LineDescGroup& lineDesc) override;

    bool Run(ILayerFeatureDataFlow* flow, const S::LayerFeatureSetHeader& header, const std::string& context,
             bool newLayer) {
        // These fields must be set before the client is called, because it calls back into the Add
        // and Set methods, which read them.
        header_ = header;
        context_ = context;
        newLayer_ = newLayer;
        return RunClientWrite<CLayerFeatureSuspectErrExcpt>(Engine(), flow != nullptr,
                                                            [&] { flow->WriteLayerFeatureSets(this); });
    }
    bool LayerOpen() const { return layerOpen_; }
    bool SetOpen() const { return setOpen_; }
    bool FeatureWritten() const { return featureWritten_; }

private:
    void BeginFeature(FeatureKind kind);
    std::string Location() const {
        std::string text = "Layer = " + header_.layerRef;
        if (!header_.net.empty())
            text += ", Net = " + header_.net;
        return text;
    }
    // The shape of a feature in the document units, or a message why it cannot be written.
    bool CheckFeatureShape(S::Shape& shape, std::string& message);

    S::LayerFeatureSetHeader header_;
    bool layerOpen_;
    bool setOpen_;
    // A pending request for a new LayerFeature. The first BeginFeature carries it out and clears
    // it, so it takes effect once per object at most.
    bool newLayer_ = false;
    // Starts as None in each object, so the first feature of each AddLayerFeature call gets a Set
    // of its own, even when the layer is unchanged.
    FeatureKind lastKind_ = FeatureKind::None;
    bool featureWritten_ = false;
    // The names and positions live as long as this object, so duplicates are looked for within one
    // AddLayerFeature call, not across the layer.
    NameSet holeNames_;
    // HolePositionOrder decides which points count as the same position: two points match when
    // neither sorts before the other.
    std::set<S::Point, HolePositionOrder> holePositions_;
    NameSet slotNames_;
    std::function<void()>& opener_;
};

// Brings the document to the point where an element of the given kind can be written. Callers that
// validate their input do so first, because this call may already close and start elements.
void CLayerFeatureSetDataFlowManagerImpl::BeginFeature(FeatureKind kind) {
    CIPC2581XmlWriter& w = Writer();
    if (newLayer_) {
        // Set lies inside LayerFeature, so it has to be closed first. Both may have been left open
        // by an earlier call for another layer.
        if (setOpen_)
            w.EndTag("Set");
        setOpen_ = false;
        if (layerOpen_)
            w.EndTag("LayerFeature");
        if (opener_) {
            // The opener is moved out and the member reset before the call, so it cannot run
            // twice, even if it leads back here. The explicit reset is needed because a moved-from
            // std::function need not be empty.
            const std::function<void()> open = std::move(opener_);
            opener_ = nullptr;
            open();
        }
        w.StartTag("LayerFeature");
        w.WriteAttribute("layerRef", header_.layerRef);
        layerOpen_ = true;
        newLayer_ = false;
    }
    const bool setLevel = lastKind_ == FeatureKind::Color || lastKind_ == FeatureKind::LineDesc ||
                          lastKind_ == FeatureKind::Attribute;
    // Pad, Pad, Hole gives two Sets, the first with both pads. Color, Pad, Pad gives one, since
    // the pad may follow the colour. Pad, Color gives two, because a colour must not reach back to
    // pads already written. After a new LayerFeature this is true as well, since lastKind_ is
    // still None then.
    const bool newSet = lastKind_ == FeatureKind::None || (lastKind_ != kind && !setLevel);
    if (newSet) {
        // The open Set may come from the previous AddLayerFeature call on the same layer, not just
        // from this object.
        if (setOpen_)
            w.EndTag("Set");
        w.StartTag("Set");
        setOpen_ = true;
        // The header's values are repeated on each Set this object starts, so all Sets split from
        // one header carry the same net, polarity and so on. Zero or empty values are left out.
        if (!header_.net.empty())
            w.WriteAttribute("net", header_.net);
        // Zero is the unwritten default; any other value is written as NEGATIVE.
        if (header_.polarity != 0)
            w.WriteAttribute("polarity", "NEGATIVE");
        if (header_.padUsage != 0)
            w.WriteAttribute("padUsage", padUsageText(header_.padUsage));
        if (header_.testPoint != 0)
            w.WriteBoolAttribute("testPoint", true);
        if (!header_.geometry.empty())
            w.WriteAttribute("geometry", header_.geometry);
        if (header_.plate != 0)
            w.WriteBoolAttribute("plate", true);
        if (!header_.toolRef.empty())
            w.WriteAttribute("toolIdRef", header_.toolRef);
    }
    lastKind_ = kind;
    // Set when the feature begins, not when its body is complete: from here on the open
    // LayerFeature belongs to this header's layer, which is what AddLayerFeature has to know.
    featureWritten_ = true;
}

bool CLayerFeatureSetDataFlowManagerImpl::AddPad(const S::Pad& pad) {
    // The check comes before BeginFeature, so a refused pad neither closes the current Set nor
    // starts a new one.
    const std::string message = CheckPadRecord(Engine(), pad);
    if (!message.empty()) {
        Engine().Raise(CLayerFeaturePadExportErrExcpt(Location() + ", Pad pos = " + positionText(pad.location) +
                                                      ": " + message));
        return false;
    }
    BeginFeature(FeatureKind::Pad);
    return GuardedWrite<CLayerFeaturePadSuspectErrExcpt>(Handler(), Writer(), "LayerFeature Pad export failure", [&] {
        Writer().StartTag("Pad");
        // The pad is const but its shape is reached through a pointer, so the default units are
        // stored in the shape object itself and remain there after the call.
        if (pad.feature->units == S::UNITS_NONE)
            pad.feature->units = Engine().Units();
        WritePadBody(Engine(), pad);
        Writer().EndTag("Pad");
    });
}

bool CLayerFeatureSetDataFlowManagerImpl::AddHole(S::Hole& hole) {
    const std::string where = " - Layer = " + header_.layerRef + ", Pos = " + positionText(hole.location);
    std::string message;
    // The first check that fails supplies the message. A hole with no name and a zero diameter is
    // reported for the name alone.
    if (hole.name.empty())
        message = "Missing Name" + where;
    else if (hole.diameter <= 0)
        message = hole.name + " Hole diameter is equal to zero" + where;
    else if (holeNames_.count(hole.name))
        message = hole.name + " - hole with the name is already defined" + where;
    else if (holePositions_.count(hole.location))
        message = hole.name + " : another hole at the position is already defined" + where;
    if (!message.empty()) {
        Engine().Raise(CLayerFeatureHoleExportErrExcpt(message));
        return false;
    }
    // Recorded only after all checks have passed, so a refused hole does not block its name or
    // position for a later one.
    holeNames_.insert(hole.name);
    holePositions_.insert(hole.location);
    BeginFeature(FeatureKind::Hole);
    // The hole is a non-const reference, so the caller's object is changed as well. The
    // replacement has to come before WriteHoleAttributes, which receives the hole.
    if (hole.platingStatus == 0) {
        CLayerFeatureHoleExportWrnExcpt(hole.name + " Undefined plating status" + where).Handle(Handler());
        hole.platingStatus = 1;
    }
    return GuardedWrite<CLayerFeatureHoleSuspectErrExcpt>(Handler(), Writer(), "LayerFeature Hole export failure",
                                                          [&] {
                                                              Writer().StartTag("Hole");
                                                              WriteHoleAttributes(Engine(), hole);
                                                              Writer().EndTag("Hole");
                                                          });
}

bool CLayerFeatureSetDataFlowManagerImpl::AddSlot(const S::Slot& slot) {
    if (slot.name.empty() || slotNames_.count(slot.name)) {
        Engine().Raise(CLayerFeatureSlotExportErrExcpt(
            slot.name.empty() ? "Missing Name" : slot.name + " - hole with the name is already defined"));
        return false;
    }
    // A shape the slot cannot hold is reported and left out; the slot keeps the others.
    bool allShapes = true;
    // Shapes are sorted out before the Slot is started, so only accepted ones reach the writing
    // step. Null entries are skipped without a message and do not affect the result.
    std::vector<S::Shape*> shapes;
    for (S::Shape* shape : slot.shapes) {
        if (!shape)
            continue;
        if (shape->units == S::UNITS_NONE)
            shape->units = Engine().Units();
        std::string reason;
        if (RequireSimpleUserShape(*shape, reason, Engine())) {
            shapes.push_back(shape);
        } else {
            allShapes = false;
            Engine().Raise(CLayerFeatureSlotExportErrExcpt(slot.name + ": " + reason));
        }
    }
    slotNames_.insert(slot.name);
    BeginFeature(FeatureKind::Slot);
    const bool written =
        GuardedWrite<CLayerFeatureSlotSuspectErrExcpt>(Handler(), Writer(), "LayerFeature Slot export failure", [&] {
            CIPC2581XmlWriter& w = Writer();
            w.StartTag("Slot");
            w.WriteAttribute("name", slot.name);
            w.WriteAttribute("platingStatus", S::PlatingStatusText(slot.platingStatus));
            w.WriteDoubleAttribute("plusTol", slot.plusTol);
            w.WriteDoubleAttribute("minusTol", slot.minusTol);
            for (S::Shape* shape : shapes)
                WriteShape(Engine(), *shape, Engine().Units(), false);
            w.EndTag("Slot");
        });
    // False can also mean that the slot was written but incomplete: with three shapes of which the
    // second is refused, the first and third are in the file and the answer is still false.
    return written && allShapes;
}

bool CLayerFeatureSetDataFlowManagerImpl::AddFiducial(const S::Fiducial& fiducial) {
    const auto raise = [&](const std::string& text) {
        Engine().Raise(CLayerFeatureFiducialExportErrExcpt(Location() + ", Pos = " + positionText(fiducial.location) +
                                                           ": " + text));
    };
    std::string message;
    // The return value of CheckStandardShape is not used here; a non-empty message is what marks
    // the shape as refused.
    if (!fiducial.feature)
        message = "Missing geometry";
    else
        CheckStandardShape(*fiducial.feature, Engine(), message, false);
    if (!message.empty()) {
        raise(message);
        return false;
    }
    BeginFeature(FeatureKind::Fiducial);
    // Needed because the lambda can return early for an unknown type without the write itself
    // failing. It turns true only after the end tag.
    bool written = false;
    GuardedWrite<CLayerFeatureFiducialSuspectErrExcpt>(Handler(), Writer(), "LayerFeature Fiducial export failure", [&] {
        const char* element = fiducialElement(fiducial.fiducialType);
        if (!element) {
            raise("Fiducial type is not defined");
            return;
        }
        CIPC2581XmlWriter& w = Writer();
        w.StartTag(element);
        // The pin is written as an attribute only for formats that come before FORMAT_REVISION_A.
        if (!fiducial.pinRef.pin.empty() && Engine().Format() < CExportManager::FORMAT_REVISION_A)
            w.WriteAttribute("pin", fiducial.pinRef.pin);
        if (!fiducial.xform.IsIdentityMatrix())
            WriteXform(Engine(), fiducial.xform);
        WriteLocation(Engine(), fiducial.location, Engine().Units(), Engine().Units());
        WriteShape(Engine(), *fiducial.feature, Engine().Units(), false);
        w.EndTag(element);
        written = true;
    });
    return written;
}

// Chooses the check by the kind of shape: standard shapes, user primitives, and an error message
// for the rest. Missing units are set in the shape itself before either check runs.
bool CLayerFeatureSetDataFlowManagerImpl::CheckFeatureShape(S::Shape& shape, std::string& message) {
    if (shape.units == S::UNITS_NONE)
        shape.units = Engine().Units();
    const int kind = shape.GetShapeType();
    // The range test relies on the constants from SHAPE_BUTTERFLY to SHAPE_TRIANGLE being the
    // standard shapes; a constant added between them is treated as one. A reference counts as
    // standard only if its name is in the standard dictionary, otherwise it goes on to the user
    // primitive test.
    const bool standard = (kind >= S::Shape::SHAPE_BUTTERFLY && kind <= S::Shape::SHAPE_TRIANGLE) ||
                          (kind == S::Shape::SHAPE_REFERENCE &&
                           IsDictionaryEntryDefined(Engine().StandardDictionary().State(), shape.name));
    if (standard)
        return CheckStandardShape(shape, Engine(), message, false);
    if (IsUserPrimitive(shape, Engine()))
        return ValidateUserShape(shape, message, Engine(), false);
    message = "Unsupported geometry type";
    return false;
}

bool CLayerFeatureSetDataFlowManagerImpl::AddFeatures(const S::LayerFeature& feature) {
    std::string message;
    if (!feature.feature)
        message = "Missing geometry";
    else
        CheckFeatureShape(*feature.feature, message);
    // The message decides, not the return value of CheckFeatureShape, so a check that refuses a
    // shape has to fill it in.
    if (!message.empty()) {
        Engine().Raise(CLayerFeatureGeomExportErrExcpt(Location() + ": " + message));
        return false;
    }
    BeginFeature(FeatureKind::Features);
    return GuardedWrite<CLayerFeatureGeomSuspectErrExcpt>(Handler(), Writer(), "LayerFeature Features export failure",
                                                          [&] {
                                                              CIPC2581XmlWriter& w = Writer();
                                                              const int units = Engine().Units();
                                                              w.StartTag("Features");
                                                              if (!feature.xform.IsIdentityMatrix())
                                                                  WriteXform(Engine(), feature.xform);
                                                              // Without locations one default point is written, so
                                                              // the element has at least one Location. With three
                                                              // locations there are three Location elements,
                                                              // followed by the shape once.
                                                              if (feature.locations.empty())
                                                                  WriteLocation(Engine(), S::Point(), units, units);
                                                              for (const S::Point& p : feature.locations)
                                                                  WriteLocation(Engine(), p, units, units);
                                                              WriteShape(Engine(), *feature.feature, units, false);
                                                              w.EndTag("Features");
                                                          });
}

bool CLayerFeatureSetDataFlowManagerImpl::SetColor(const S::ColorGroup& color) {
    // No check comes first, so a colour always makes sure a Set is open. After a pad it starts a
    // new Set, and the features that follow join it.
    BeginFeature(FeatureKind::Color);
    return GuardedWrite<CLayerFeatureColorSuspectErrExcpt>(Handler(), Writer(), "LayerFeature ColorGroup export failure",
                                                           [&] { return WriteColor(Engine(), color); });
}

bool CLayerFeatureSetDataFlowManagerImpl::SetLineDesc(const S::LineDescGroup& lineDesc) {
    // Works like SetColor: a line description right after a colour shares its Set, since both are
    // set level.
    BeginFeature(FeatureKind::LineDesc);
    return GuardedWrite<CLayerFeatureLineDescSuspectErrExcpt>(
        Handler(), Writer(), "LayerFeature LineDescGroup export failure",
        [&] { return WriteLineDesc(Engine(), lineDesc, Engine().Units(), Engine().Units()); });
}

} // namespace

// Called by the client from inside WriteLayerFeatures. A header with a missing or undefined layer
// is refused before any element is touched, so the LayerFeature left open stays usable for the
// next call.
bool CLayerFeatureDataFlowManagerImpl::AddLayerFeature(const S::LayerFeatureSetHeader& header) {
    if (header.layerRef.empty()) {
        Engine().Raise(CLayerFeatureExportErrExcpt("Missing layer reference"));
        return false;
    }
    if (!Engine().IsLayerDefined(header.layerRef)) {
        Engine().Raise(CLayerFeatureExportErrExcpt(header.layerRef + " - the layer is not defined"));
        return false;
    }
    // Headers for TOP, TOP, BOTTOM, each with features, give true, false, true: the second call
    // adds its Sets to the LayerFeature the first one left open.
    const bool newLayer = !layerOpen_ || header.layerRef != lastLayer_;
    CLayerFeatureSetDataFlowManagerImpl set(Engine(), Writer(), layerOpen_, setOpen_, opener_);
    const bool answer = set.Run(flow_, header, context_, newLayer);
    // The layer is remembered only if a feature was begun. If TOP is written, BOTTOM adds nothing
    // and TOP comes again, the third call continues the TOP element that is still open.
    if (set.FeatureWritten())
        lastLayer_ = header.layerRef;
    // Taken back whatever the answer was, because the elements are open in the writer even when
    // the client's run failed. Losing this state would leave later end tags unmatched.
    layerOpen_ = set.LayerOpen();
    setOpen_ = set.SetOpen();
    return answer;
}

bool CLayerFeatureDataFlowManagerImpl::Run(ILayerFeatureDataFlow* flow, const std::string& context) {
    SetContext(context);
    flow_ = flow;
    // lastLayer_ needs no reset: with layerOpen_ false, the first header counts as a new layer in
    // any case.
    layerOpen_ = setOpen_ = false;
    if (!flow)
        return true;
    return GuardedWrite<CLayerFeatureSuspectErrExcpt>(Handler(), Writer(), "LayerFeature export failure", [&] {
        flow->WriteLayerFeatures(this);
        // Each Set and LayerFeature is normally closed by the feature that follows it, so the last
        // pair has to be closed here, the inner element first.
        if (setOpen_)
            Writer().EndTag("Set");
        if (layerOpen_)
            Writer().EndTag("LayerFeature");
        setOpen_ = layerOpen_ = false;
    });
}

} // namespace IPC2581ExportModule
