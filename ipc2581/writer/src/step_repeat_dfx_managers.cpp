// Step repeats and DFX measurements of a step, and the checks made once the whole document is
// known: the references the schema does not check and the overlap of repeated steps.

#include "element_managers.h"
#include "geometry_writers.h"
#include "ipc2581/enum_texts.h"
#include "ipc2581/xform.h"

#include <algorithm>
#include <cmath>

namespace IPC2581ExportModule {

namespace {

// The angle as the schema's angle type holds it: within [0, 360), three digits at most, two of
// them after the point.
double schemaAngle(double degrees) {
    // fmod keeps the sign of its input, so negative angles need the turn added: -90 stays -90 and
    // becomes 270, while 450 becomes 90.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0)
        angle += 360.0;
    // The step shrinks with the size of the angle to keep three digits: 45.678 becomes 45.7 and
    // 123.4 becomes 123. The limits lie just under 10 and 100 because rounding could carry over:
    // 9.996 in steps of 0.01 would be 10.00, four digits.
    const double step = angle < 9.995 ? 0.01 : angle < 99.95 ? 0.1 : 1.0;
    angle = std::round(angle / step) * step;
    // Rounding can reach the full turn again: 359.7 rounds to 360 and is written as 0.
    return angle >= 360.0 ? 0.0 : angle;
}

const char* unitModeText(int mode) {
    static constexpr const char* names[] = {"DISTANCE", "AREA", "RESISTANCE", "CAPACITANCE",
                                            "IMPEDANCE", "PERCENTAGE", "SIZE"};
    // Modes count from 1, so 1 gives DISTANCE and 7 gives SIZE; 0 or 8 gives NONE. The upper limit
    // must follow the length of the table.
    return mode >= 1 && mode <= 7 ? names[mode - 1] : "NONE";
}

} // namespace

// ---- Step repeats ---------------------------------------------------------------------------------

bool CStepRepeatDataFlowManagerImpl::Run(IStepDataFlow* flow, const std::string& stepName) {
    // The context is the step that holds the repeats; AddStepRepeat uses it as the outer end of
    // the new edge.
    SetContext(stepName);
    return RunClientWrite<CStepRepeatSuspectErrExcpt>(Engine(), flow != nullptr,
                                                      [&] { flow->WriteStepRepeats(this); });
}

bool CStepRepeatDataFlowManagerImpl::AddStepRepeat(const S::StepRepeat& r) {
    std::string message;
    // The order of the tests matters. AddStepRepeatEdge comes last because it stores the edge when
    // it succeeds, and a repeat refused for another reason must leave no edge. The distances are
    // tested as !(dx >= 0) because a NaN fails every comparison and would slip through dx < 0.
    if (r.stepRef.empty())
        message = "Missing Step Ref";
    else if (!Engine().IsStepDefined(r.stepRef))
        message = r.stepRef + " - step with the name is not defined";
    else if (r.nx < 0 || r.ny < 0 || !(r.dx >= 0) || !(r.dy >= 0) || !std::isfinite(r.dx) || !std::isfinite(r.dy))
        message = r.stepRef + " - the counts and distances of a StepRepeat cannot be negative";
    else if (!std::isfinite(r.location.x) || !std::isfinite(r.location.y) || !std::isfinite(r.angle))
        message = r.stepRef + " - the position or angle is not a number";
    // A step that repeats itself, directly or through other steps, never ends when expanded.
    else if (!Engine().AddStepRepeatEdge(context_, r.stepRef))
        message = r.stepRef + " - the StepRepeat would repeat the step " + context_ + " inside itself";
    if (!message.empty()) {
        Engine().Raise(CStepRepeatExportErrExcpt(message));
        return false;
    }
    // Kept for CheckStepRepeatOverlaps, which runs over the stored repeats later. The copy has the
    // angle as given, not the rounded one written below.
    Engine().AddStepRepeat(context_, r);
    return GuardedWrite<CStepRepeatSuspectErrExcpt>(Handler(), Writer(), "StepRepeat export failure", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("StepRepeat");
        w.WriteAttribute("stepRef", r.stepRef);
        WritePointAttributes(Engine(), r.location, Engine().Units(), Engine().Units());
        // The casts keep the value because negative counts were refused above.
        w.WriteUnsignedAttribute("nx", static_cast<unsigned>(r.nx));
        w.WriteUnsignedAttribute("ny", static_cast<unsigned>(r.ny));
        w.WriteDoubleAttribute("dx", r.dx);
        w.WriteDoubleAttribute("dy", r.dy);
        w.WriteDoubleAttribute("angle", schemaAngle(r.angle));
        w.WriteBoolAttribute("mirror", r.mirror);
        w.EndTag("StepRepeat");
    });
}

// Walks the stored edges from the repeated step and refuses the new edge if it meets the outer
// one. With A repeating B and B repeating C, adding A inside C goes A, B, C and answers false. A
// step that repeats itself is caught at the first name taken.
bool CIPC2581ExportImpl::AddStepRepeatEdge(const std::string& step, const std::string& repeated) {
    // The graph holds no cycle; the new edge closes one when `step` is reachable from `repeated`.
    std::vector<std::string> pending{repeated};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        if (current == step)
            return false;
        // A step reached by two ways is expanded once, which keeps the walk short when many steps
        // share the same parts.
        if (!seen.insert(current).second)
            continue;
        if (auto it = repeatEdges_.find(current); it != repeatEdges_.end())
            pending.insert(pending.end(), it->second.begin(), it->second.end());
    }
    // Stored only after the walk found no way back, which is what keeps the graph free of cycles
    // for the next call.
    repeatEdges_[step].insert(repeated);
    return true;
}

namespace {

// x0 and y0 are the lower ends, x1 and y1 the upper ones; overlap relies on that order.
struct Box {
    double x0, y0, x1, y1;
};

// The box a copy of `extent` covers when placed at `origin`, rotated and mirrored.
Box placedBox(const S::Rectangle& extent, const S::Point& origin, double angle, bool mirror) {
    S::XForm t;
    // The mirror is added before the rotation. The two do not commute in general, so swapping them
    // would move the boxes of copies that are both mirrored and turned.
    if (mirror)
        t.AddMirror();
    t.AddRotation(angle);
    // Starts inside out, so that the first corner sets all four sides.
    Box box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // A turn can make any corner the outermost, so two opposite ones are not enough. An extent of
    // 10 by 4 covers 4 by 10 after a quarter turn, and a 10 by 10 square turned by 45 degrees gets
    // a box of about 14.14 by 14.14.
    for (const S::Point& corner : {S::Point(extent.lowerLeftX, extent.lowerLeftY), S::Point(extent.upperRightX, extent.lowerLeftY),
                                   S::Point(extent.upperRightX, extent.upperRightY), S::Point(extent.lowerLeftX, extent.upperRightY)}) {
        S::Point p = corner;
        t.ApplyToPoint(p);
        // The origin is added after the transform, so a copy turns about the origin of its own
        // step.
        box.x0 = std::min(box.x0, p.x + origin.x);
        box.y0 = std::min(box.y0, p.y + origin.y);
        box.x1 = std::max(box.x1, p.x + origin.x);
        box.y1 = std::max(box.y1, p.y + origin.y);
    }
    return box;
}

bool overlap(const Box& a, const Box& b) {
    constexpr double touching = 1e-9; // copies that only touch do not overlap
    // Both axes must overlap. Boxes from 0 to 10 and from 10 to 20 fail at 10 < 10 - 1e-9 and
    // count as apart.
    return a.x0 < b.x1 - touching && b.x0 < a.x1 - touching && a.y0 < b.y1 - touching && b.y0 < a.y1 - touching;
}

} // namespace

// Needs the repeats and the profile extents to be complete, because a step whose extent is not yet
// stored is passed over. Findings are warnings only.
void CIPC2581ExportImpl::CheckStepRepeatOverlaps() {
    // Copies are compared by the boxes of their steps' profiles; a step without a profile is
    // not compared. Each step's repeats are checked together, with a bound on the copies.
    constexpr std::size_t maxCopies = 20000;
    // Keyed by the step that holds the repeats; each box carries the name of the repeated step for
    // the message.
    std::map<std::string, std::vector<std::pair<Box, std::string>>> copies;
    for (const PlacedRepeat& placed : repeats_) {
        auto extent = extents_.find(placed.repeat.stepRef);
        if (extent == extents_.end())
            continue;
        auto& boxes = copies[placed.step];
        const S::StepRepeat& r = placed.repeat;
        // A repeat at x = 5 with nx = 3 and dx = 20 gives copies at 5, 25 and 45; a count of zero
        // gives none. The limit holds for the outer step as a whole and is tested in both loops,
        // so it can stop within a column.
        for (int i = 0; i < r.nx && boxes.size() < maxCopies; ++i)
            for (int j = 0; j < r.ny && boxes.size() < maxCopies; ++j)
                boxes.emplace_back(placedBox(extent->second, S::Point(r.location.x + i * r.dx, r.location.y + j * r.dy),
                                             r.angle, r.mirror),
                                   r.stepRef);
    }
    for (auto& [step, boxes] : copies) {
        // The inner loop below depends on this order: once a box starts at or beyond the right
        // side of box i, so do the later ones. If box i runs from 0 to 10 and others start at 8
        // and 20, only the one at 8 is compared.
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first.x0 < b.first.x0; });
        // Ends both loops after the first hit, so a step gets one warning and not one per pair of
        // copies.
        bool reported = false;
        for (std::size_t i = 0; i < boxes.size() && !reported; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && boxes[j].first.x0 < boxes[i].first.x1 && !reported; ++j)
                if (overlap(boxes[i].first, boxes[j].first)) {
                    CStepRepeatExportWrnExcpt(step + ": copies of " + boxes[i].second + " and " + boxes[j].second +
                                              " repeated in the step overlap")
                        .Handle(handler_);
                    reported = true;
                }
    }
}

// Names are looked up here and not when they are used, so an element may refer to something that
// is added later. It has to run after the last of them is registered.
void CIPC2581ExportImpl::CheckReferences() {
    for (const Reference& r : references_) {
        switch (r.kind) {
        case ReferenceKind::Person:
            if (!isIn(persons_, r.name))
                Raise(CChangeRecExportErrExcpt(r.where + ": Undefined Person: " + r.name));
            break;
        case ReferenceKind::Enterprise:
            if (!isIn(enterprises_, r.name))
                Raise(CAvlExportErrExcpt(r.where + ": Undefined Enterprise: " + r.name));
            break;
        case ReferenceKind::AvlItem:
            // Items of a BOM name AVL items only when the file has an AVL.
            if (avlWritten_ && !isIn(avlItems_, r.name))
                Raise(CBOMItemExportErrExcpt(r.where + " " + r.name + ": no AvlItem with the OEMDesignNumber"));
            break;
        case ReferenceKind::BomItem:
            if (!isIn(bomItems_, r.name))
                Raise(CVplComponentExportErrExcpt(r.where + ": no BomItem with the OEMDesignNumberRef " + r.name));
            break;
        case ReferenceKind::Component:
            if (!isIn(components_, r.name))
                Raise(CBOMItemExportErrExcpt(r.where + ": " + r.name + ": Component with the RefDes is not defined"));
            break;
        }
    }
    // Emptied so that a second call does not report the same references again.
    references_.clear();
}

// ---- DFX measurements -----------------------------------------------------------------------------

bool CDfxMListDataFlowManagerImpl::Run(IDfxMeasurementDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    // AddDfxMeasurementList passes this flow on for the measurements of each list, so it is set
    // before the client is called.
    flow_ = flow;
    return RunClientWrite<CDFXListSuspectErrExcpt>(Engine(), flow != nullptr,
                                                   [&] { flow->WriteDfxMeasurementLists(this); });
}

bool CDfxMListDataFlowManagerImpl::AddDfxMeasurementList(const S::DfxMeasurementListHeader& h) {
    std::string message;
    // The name is tested first because the later messages begin with it.
    if (h.name.empty())
        message = "Missing Name";
    else if (h.category < 1 || h.category > 5)
        message = h.name + ": Undefined DFX category " + std::to_string(h.category);
    else if (!std::isfinite(h.criteria))
        message = h.name + ": The criteria is not a number";
    if (!message.empty()) {
        Engine().Raise(CDFXListExportErrExcpt(message));
        return false;
    }
    return GuardedWrite<CDFXListSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        w.StartTag("DfxMeasurementList");
        w.WriteAttribute("name", h.name);
        w.WriteAttribute("category", S::DfxCategoryText(h.category));
        w.WriteDoubleAttribute("criteria", h.criteria);
        CDfxMeasurementDataFlowManagerImpl measurements(Engine(), w);
        // The same client flow is called again, now for the measurements, while the list element
        // is open. The result is held until the tag is closed.
        const bool result = measurements.Run(flow_, context_);
        w.EndTag("DfxMeasurementList");
        return result;
    });
}

bool CDfxMeasurementDataFlowManagerImpl::Run(IDfxMeasurementDataFlow* flow, const std::string& stepName) {
    SetContext(stepName);
    return RunClientWrite<CDfxSuspectErrExcpt>(Engine(), flow != nullptr, [&] { flow->WriteDfxMeasurements(this); });
}

bool CDfxMeasurementDataFlowManagerImpl::AddDfxMeasurement(const S::DfxMeasurement& d) {
    // The schema gives a measurement one or two feature descriptions, each holding the
    // locations, and inline Simple shapes only.
    std::string message;
    // The locations are written inside the descriptions, so a measurement needs at least one of
    // both.
    if (d.featureDescriptions.empty())
        message = "Missing FeatureDescription";
    else if (d.locations.empty())
        message = "Missing Location";
    else if (!std::isfinite(d.value))
        message = "The value is not a number";
    if (!message.empty()) {
        Engine().Raise(CDfxExportErrExcpt(message));
        return false;
    }
    // Too many descriptions do not refuse the measurement: the first two are written and the rest
    // dropped.
    if (d.featureDescriptions.size() > 2)
        CDfxExportWrnExcpt("Invalid number of FeatureDescriptions - redundant descriptions are ignored")
            .Handle(Handler());
    return GuardedWrite<CDfxSuspectErrExcpt>(Handler(), Writer(), "", [&] {
        CIPC2581XmlWriter& w = Writer();
        const int units = Engine().Units();
        w.StartTag("DfxMeasurement");
        w.WriteDoubleAttribute("value", d.value);
        w.WriteAttribute("unitMode", unitModeText(d.unitMode));
        for (S::Shape* shape : d.shapes) {
            if (!shape)
                continue;
            std::string problem;
            // WriteShape turns a shape with a name into a reference, so a named one has to be
            // stopped here.
            if (!shape->name.empty())
                problem = shape->name + ": a measurement's geometry is written inline, not as a reference";
            else
                RequireSimpleUserShape(*shape, problem, Engine());
            // Only this shape is left out; the measurement is still written with the others.
            if (!problem.empty()) {
                Engine().Raise(CDfxExportErrExcpt(problem));
                continue;
            }
            WriteShape(Engine(), *shape, units, false);
        }
        // Three descriptions give a count of 2. The template argument is needed because size() and
        // the literal 2 differ in type.
        const std::size_t count = std::min<std::size_t>(d.featureDescriptions.size(), 2);
        for (std::size_t i = 0; i < count; ++i) {
            w.StartTag("FeatureDescription");
            w.WriteAttribute("layerRef", d.featureDescriptions[i].layerRef);
            // The full list of locations is repeated under each description: two descriptions and
            // three locations make six writes.
            for (const S::Point& location : d.locations)
                WriteLocation(Engine(), location, units, units);
            w.EndTag("FeatureDescription");
        }
        w.EndTag("DfxMeasurement");
    });
}

} // namespace IPC2581ExportModule
