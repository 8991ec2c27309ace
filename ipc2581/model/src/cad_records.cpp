/*
 * Gives the CAD records of the data model their life cycle: reset, allocation, copying and
 * release, plus the check of a date stamp. A Clear either assigns a freshly built default object
 * or empties the members one after another, and several composite records clear their header part
 * first and then their own containers. Records made by Create or Clone belong to the caller, who
 * hands them back to a matching Destroy.
 */
#include "ipc2581/cad_records.h"

#include "nothrow_new.h"

#include <utility>

namespace IPC2581Structures {

CADHeaderSpecHeader::~CADHeaderSpecHeader() = default;
// The assignment goes through the header type, so only header fields return to their defaults.
// Called on a derived record, it leaves the fields that record adds untouched, which is why such
// records need a Clear of their own.
void CADHeaderSpecHeader::Clear() { static_cast<CADHeaderSpecHeader&>(*this) = CADHeaderSpecHeader(); }
void CADHeaderSpec::Clear() { *this = CADHeaderSpec(); }

ChangeRecHeader::~ChangeRecHeader() = default;
void ChangeRecHeader::Clear() { static_cast<ChangeRecHeader&>(*this) = ChangeRecHeader(); }
void ChangeRec::Clear() { *this = ChangeRec(); }

void CADHeaderSurfaceFinish::Clear() {
    layerRef.clear();
    finishes.DeleteAll();
}

DrillTool* DrillTool::Create() { return NewOrNull<DrillTool>(); }
// Deleting a null pointer does nothing, so the result of a failed allocation may be passed here
// too.
void DrillTool::Destroy(DrillTool* tool) { delete tool; }

LayerHeader::~LayerHeader() = default;
void LayerHeader::Clear(bool all) {
    // The description must be moved out before the reset wipes it. With a layerDesc of "Top",
    // Clear(false) ends with "Top" again, while Clear(true) puts back an empty string.
    std::string keptDesc = all ? std::string() : std::move(layerDesc);
    static_cast<LayerHeader&>(*this) = LayerHeader();
    layerDesc = std::move(keptDesc);
}
LayerHeader* LayerHeader::Create() { return NewOrNull<LayerHeader>(); }
void LayerHeader::Destroy(LayerHeader* layer) { delete layer; }

void Layer::Clear(bool all) {
    // The flag only reaches the header; the span and the drill tools go in both cases.
    LayerHeader::Clear(all);
    span.Clear();
    drillTools.DeleteAll();
}
Layer* Layer::Create() { return NewOrNull<Layer>(); }

StackUpHeader* StackUpHeader::Create() { return NewOrNull<StackUpHeader>(); }
void StackUpHeader::Destroy(StackUpHeader* header) { delete header; }

StackUpLayer* StackUpLayer::Create() { return NewOrNull<StackUpLayer>(); }
void StackUpLayer::Destroy(StackUpLayer* layer) { delete layer; }

StackUpGroupHeader::~StackUpGroupHeader() = default;
void StackUpGroupHeader::Clear() { static_cast<StackUpGroupHeader&>(*this) = StackUpGroupHeader(); }
StackUpGroupHeader* StackUpGroupHeader::Create() { return NewOrNull<StackUpGroupHeader>(); }
void StackUpGroupHeader::Destroy(StackUpGroupHeader* header) { delete header; }
void StackUpGroup::Clear() {
    StackUpGroupHeader::Clear();
    layers.DeleteAll();
}
StackUpGroup* StackUpGroup::Create() { return NewOrNull<StackUpGroup>(); }

StackUpImpedanceHeader::~StackUpImpedanceHeader() = default;
void StackUpImpedanceHeader::Clear() { static_cast<StackUpImpedanceHeader&>(*this) = StackUpImpedanceHeader(); }
StackUpImpedanceHeader* StackUpImpedanceHeader::Create() { return NewOrNull<StackUpImpedanceHeader>(); }
void StackUpImpedanceHeader::Destroy(StackUpImpedanceHeader* header) { delete header; }
void StackUpImpedance::Clear() { *this = StackUpImpedance(); }
StackUpImpedance* StackUpImpedance::Create() { return NewOrNull<StackUpImpedance>(); }

Target::~Target() = default;
// Plain new reports exhaustion with std::bad_alloc. Each class copies its own type, so a further
// derived class needs its own Clone to keep its added fields.
Target* Target::Clone() const { return new Target(*this); }
Target* Target::Create() { return NewOrNull<Target>(); }
void Target::Destroy(Target* target) { delete target; }
Pad* Pad::Clone() const { return new Pad(*this); }
Pad* Pad::Create() { return NewOrNull<Pad>(); }
Fiducial* Fiducial::Clone() const { return new Fiducial(*this); }
Fiducial* Fiducial::Create() { return NewOrNull<Fiducial>(); }
LayerPad* LayerPad::Clone() const { return new LayerPad(*this); }
LayerPad* LayerPad::Create() { return NewOrNull<LayerPad>(); }

Hole::~Hole() = default;
Hole* Hole::Clone() const { return new Hole(*this); }
Hole* Hole::Create() { return NewOrNull<Hole>(); }
void Hole::Destroy(Hole* hole) { delete hole; }
LayerHole* LayerHole::Clone() const { return new LayerHole(*this); }
LayerHole* LayerHole::Create() { return NewOrNull<LayerHole>(); }

void PadStack::Clear() {
    net.clear();
    hole.reset();
    layerPads.DeleteAll();
}
PadStack* PadStack::Create() { return NewOrNull<PadStack>(); }
void PadStack::Destroy(PadStack* padStack) { delete padStack; }

void PackageHeader::Clear() { static_cast<PackageHeader&>(*this) = PackageHeader(); }
void PackageLandPattern::Clear() {
    pads.DeleteAll();
    targets.DeleteAll();
}
void Pin::Clear() { *this = Pin(); }
void Marking::Clear() { *this = Marking(); }
void Silkscreen::Clear() {
    outlines.DeleteAll();
    texts.DeleteAll();
    targets.DeleteAll();
    markings.DeleteAll();
}
void AssemblyDrawings::Clear() {
    outline.reset();
    texts.DeleteAll();
    targets.DeleteAll();
    markings.DeleteAll();
}
void Component::Clear() { *this = Component(); }
void LogicalNetHeader::Clear() { static_cast<LogicalNetHeader&>(*this) = LogicalNetHeader(); }
void LogicalNet::Clear() {
    LogicalNetHeader::Clear();
    pins.DeleteAll();
    attributes.clear();
}
void PhyNetHeader::Clear() { static_cast<PhyNetHeader&>(*this) = PhyNetHeader(); }
void PhyNetPoint::Clear() { *this = PhyNetPoint(); }
void PhyNet::Clear(bool all) {
    // Clear(false) skips the header reset, yet the net name and the points are dropped either way.
    if (all)
        PhyNetHeader::Clear();
    netName.clear();
    points.clear();
}
void LayerFeatureSetHeader::Clear(bool all) {
    // Same order as in LayerHeader::Clear: save, reset, put back. Clear(false) therefore keeps the
    // set tied to its layer.
    std::string keptLayer = all ? std::string() : std::move(layerRef);
    *this = LayerFeatureSetHeader();
    layerRef = std::move(keptLayer);
}
void LayerFeature::Clear() { *this = LayerFeature(); }
void Slot::Clear() { *this = Slot(); }
void VplPackage::Clear() {
    PackageHeader::Clear();
    outline.reset();
    pins.DeleteAll();
}
void VplComponentHeader::Clear() { static_cast<VplComponentHeader&>(*this) = VplComponentHeader(); }
void VplComponent::Clear() { *this = VplComponent(); }
void StepRepeat::Clear() { *this = StepRepeat(); }

bool DateTime::IsValid() const {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked first because it later indexes kDays. The seconds test is written as a
    // negated range so that NaN, which fails each comparison, is rejected as well.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || !(second >= 0 && second < 60))
        return false;
    // Gregorian rule: 2000 divides by 400 and is leap, 1900 divides by 100 only and is not, so 29
    // February passes for 2000 and fails for 1900.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    // Both parts carry the sign, so they simply add up: -3 hours and -30 minutes give -210. The
    // limit is 840 minutes, so 14:00 passes and 14:01 fails.
    const int offsetMinutes = timeZone * 60 + timeZoneMinute;
    return day <= days && offsetMinutes >= -14 * 60 && offsetMinutes <= 14 * 60;
}

} // namespace IPC2581Structures
