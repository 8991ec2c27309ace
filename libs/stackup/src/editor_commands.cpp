// The stackup editor's commands: what each button, box, menu and label of the dialog does to
// the component list, the layer table and the settings.
#include "stackup/layer_stack_editor.h"

#include "stackup/pictures.h"
#include "stackup/stackup_errors.h"
#include "stackup/stackup_host.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "gridcontrols/label.h"
#include "platform/message_box.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace stackup {
namespace {

using namespace boarddb;

// Any answer other than Yes counts as No.
bool askYesNo(const std::string& text, platform::MbIcon icon = platform::MbIcon::Question) {
    return platform::messageBox(
               {.text = text, .caption = "Layout", .buttons = platform::MbButtons::YesNo, .icon = icon}) ==
           platform::MbResult::Yes;
}

void tell(const std::string& text, platform::MbIcon icon = platform::MbIcon::Information) {
    platform::messageBox(
        {.text = text, .caption = "Layout", .buttons = platform::MbButtons::Ok, .icon = icon});
}

} // namespace

// Ignored until OnInitDialog has finished, because the set-up calls the same handlers as the
// user's clicks and would otherwise leave a freshly opened design marked as changed.
void CLayerStackEditor::markChanged() {
    if (initialised_)
        changed_ = true;
}

// The mask field is a plain number without a unit, but the paste oversize takes its step, unit
// text, width and precision from units_, so the units have to be known before this runs.
void CLayerStackEditor::InitSolderControls() {
    for (MaskGroup* g : {&controls_.maskTop, &controls_.maskBottom}) {
        g->enabled = false;
        g->material = MaterialDry;
        setUpNumberField(g->dielectric, g->spin, 0, 10000, 0.01, "", 4, 3, 1);
    }
    for (PasteGroup* g : {&controls_.pasteTop, &controls_.pasteBottom}) {
        g->enabled = false;
        setUpNumberField(g->oversize, g->spin, 0, UnboundedLength, units_.step, units_.text, units_.width,
                         units_.precision, 0);
    }
}

// window_ comes first: insert creates labels, and the mask and paste setters reach the controls,
// only when it is set. The handlers called after InitData bring the dielectric kinds, the plating
// button and the thickness in line with the settings, and initialised_ is set last so that none of
// this counts as an edit.
void CLayerStackEditor::OnInitDialog() {
    window_ = 1;
    LoadCompImages();
    InitData(1);
    OnTechnologyChanged();
    setThicknessText();
    OnCbTopfoil();
    OnCbBottomfoil();
    ShowHideControls();
    initialised_ = true;
}

void CLayerStackEditor::ShowHideControls() {
    const bool file = mode_ == 0;
    controls_.okVisible = !file;
    controls_.drawingLayerVisible = !file;
    controls_.viaProtectionEnabled = !file;
}

void CLayerStackEditor::OnHelp() {
    if (host_)
        host_->showHelp(6087);
}

// Reads the mask controls into component properties. Without a window the result is "Dry" and 1;
// with one, a field that yields no value still leaves thirdValue at 1.
_STACKCOMP_PROP CLayerStackEditor::GetSolderMaskData(bool top) const {
    _STACKCOMP_PROP p;
    p.material = "Dry";
    p.thirdValue = 1;
    if (window_) {
        MaskGroup& g = const_cast<MaskGroup&>(top ? controls_.maskTop : controls_.maskBottom);
        double v = 0;
        if (g.dielectric.getValue(v, true))
            p.thirdValue = float(v);
        p.material = g.material == MaterialWet ? "Wet" : "Dry";
    }
    return p;
}

// The reverse of GetSolderMaskData. A material text other than "Wet" selects dry.
void CLayerStackEditor::SetSolderMaskData(bool top, const _STACKCOMP_PROP& p) {
    if (!window_)
        return;
    MaskGroup& g = top ? controls_.maskTop : controls_.maskBottom;
    g.dielectric.setValue(p.thirdValue);
    g.dielectric.refreshText();
    g.material = p.material == "Wet" ? MaterialWet : MaterialDry;
}

_STACKCOMP_PROP CLayerStackEditor::GetSolderPasteData(bool top) const {
    _STACKCOMP_PROP p;
    if (window_) {
        PasteGroup& g = const_cast<PasteGroup&>(top ? controls_.pasteTop : controls_.pasteBottom);
        double v = 0;
        if (g.oversize.getValue(v, true)) {
            p.thirdValue = float(v);
            // A nonzero oversize is what sets changePadSize; if the field yields no value, both
            // properties keep their defaults.
            p.changePadSize = v != 0 ? 1 : 0;
        }
    }
    return p;
}

void CLayerStackEditor::SetSolderPasteData(bool top, const _STACKCOMP_PROP& p) {
    if (!window_)
        return;
    PasteGroup& g = top ? controls_.pasteTop : controls_.pasteBottom;
    g.oversize.setValue(p.thirdValue);
    g.oversize.refreshText();
}

// Copies the controls into the mask component of that side, but not before loaded_ is set. With no
// such component there is nothing to copy to, and the change is marked all the same.
void CLayerStackEditor::maskFieldChanged(bool top) {
    if (!loaded_)
        return;
    if (PCB_StackComp* c = FindCompByName(top ? "SMT" : "SMB", top)) {
        const _STACKCOMP_PROP p = GetSolderMaskData(top);
        c->setMaterial(p.material);
        c->setThirdValue(p.thirdValue);
    }
    markChanged();
}

void CLayerStackEditor::pasteFieldChanged(bool top) {
    if (!loaded_)
        return;
    if (PCB_StackComp* c = FindCompByName(top ? "SPT" : "SPB", top)) {
        const _STACKCOMP_PROP p = GetSolderPasteData(top);
        c->setThirdValue(p.thirdValue);
        c->setChangePadSize(p.changePadSize);
    }
    markChanged();
}

// Copper and dielectrics alternate from the top copper down, so copper sits at positions of the
// same parity as TopLayerPos(). An index of the other parity goes up by one. With the top copper
// at 2, index 5 gives 4 and index 4 stays 4; index 1 gives 0, which is not copper, and SIZE_MAX
// tells the callers to do nothing.
size_t CLayerStackEditor::snapToCopper(size_t index) const {
    const size_t top = TopLayerPos();
    const size_t odd = (index + top) % 2;
    if (index < odd)
        return SIZE_MAX;
    const size_t m = index - odd;
    return m < comps_.size() && isCopper(comps_[m]->kind()) ? m : SIZE_MAX;
}

void CLayerStackEditor::insertLayer(int32_t kind) {
    const size_t m = snapToCopper(size_t(std::max(view_.selectedIndex, 0)));
    const int32_t bottom = lastIndexOf(KindBottomCopper);
    // Nothing goes below the bottom copper (nor below the last label).
    if (m == SIZE_MAX || size_t(view_.selectedIndex) + 1 >= comps_.size() || bottom < 0 ||
        m >= size_t(bottom))
        return;
    try {
        // The table entry is claimed before the list is touched, so an exception from allocate
        // leaves the components as they were.
        LogicalLayer& e = table_->allocate(comps_[m]->nickName());
        LogicalLayerTable::setKind(e, kind);
        // The new copper goes below the dielectric under m, and a dielectric of its own follows.
        // With copper at 2, a dielectric at 3 and the bottom copper at 4, selecting 2 puts the new
        // pair at 4 and 5 and moves the bottom copper to 6. This keeps the alternation that
        // snapToCopper relies on.
        addMetalLayer(m + 2, e, std::nullopt);
        addDielectric(m + 3, std::nullopt);
    } catch (const ALL_LAYERS_USED&) {
        tell(kind == KindPlane ? "No more planes can be added.\nAll routing/plane layers are in use."
                               : "No more layers can be added.\nAll routing/plane layers are in use.",
             platform::MbIcon::None);
        return;
    } catch (const NO_NICK_NAME&) {
        return;
    } catch (const NO_MACTHING_LAYER_IN_REPOS&) {
        return;
    }
    // addDielectric chose its kind from the dielectric above, so the next one down may now have
    // the same kind; this alternates the whole list again.
    if (controls_.technology.selectedCommand() == TechnologyCores)
        updateDielectric();
    updateScrollSize();
    setThicknessText();
    markChanged();
}

// True means that the layer must stay, because it carries routing or the user declined a question;
// false lets OnDeleteLayer go on. A layer without a table entry has no number to look up in the
// database, so it passes without a question.
bool CLayerStackEditor::LayerHasEtch(size_t index) {
    const PCB_StackComp& c = *comps_[index];
    const LogicalLayer* layer = table_ ? table_->find(c.nickName()) : nullptr;
    if (!layer)
        return false;
    // The connections and attributes are searched by oldNumber; moving layers in the editor swaps
    // newNumber and leaves this one alone.
    const int32_t lev = layer->oldNumber;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> conn(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        const int32_t n =
            std::clamp<int32_t>(getField(conn.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        // A connection of n corners has n - 1 segments, and the layer is read from the corner that
        // starts each segment, so the last corner is not tested.
        for (int32_t k = 0; k + 1 < n; ++k)
            if (getField(element(conn.data(), ConnRec::corners, k), ConnCorner::layer) == lev) {
                tell("Layer already has routing on it.\n Cannot delete it.", platform::MbIcon::None);
                return true;
            }
    }
    bool planeConnectionRemoved = false;
    if (c.kind() == KindPlane) {
        // The matches are collected before one is written back, so AttrPut does not change
        // attributes while AttrNext is still walking through them.
        std::vector<std::array<uint8_t, AttrRec::size>> planeNets;
        AttrSearch(AttrKeyNetLayer12, DbKind::Net, 0, lev);
        std::array<uint8_t, AttrRec::size> a{};
        while (AttrNext(a.data()) == 1)
            if (getField(a.data(), AttrRec::minorId) == lev)
                planeNets.push_back(a);
        for (auto& attr : planeNets) {
            uint8_t net[NetRec::size];
            NetGet(getField(attr.data(), AttrRec::majorId), net);
            char text[400];
            std::snprintf(text, sizeof text,
                          "This layer is being used as a plane layer by net \"%s\".\nIf you continue, this "
                          "connection will be removed.",
                          NameStr(NameId(getField(net, NetRec::name))));
            if (!askYesNo(text))
                return true;
            setField(attr.data(), AttrRec::text, 0);
            setField(attr.data(), AttrRec::number, 0);
            AttrPut(attr.data());
            planeConnectionRemoved = true;
        }
    }
    // Agreeing to drop a plane connection has already confirmed the deletion, so the general
    // question is left for the case where none was dropped.
    if (!planeConnectionRemoved && !askYesNo("Are you sure you want to delete this layer?"))
        return true;
    return false;
}

void CLayerStackEditor::OnDeleteLayer() {
    const size_t m = snapToCopper(size_t(std::max(view_.selectedIndex, 0)));
    if (m == SIZE_MAX || comps_[m]->kind() == KindTopCopper || comps_[m]->kind() == KindBottomCopper)
        return;
    if (LayerHasEtch(m))
        return;
    // Two deletions at the same index: once the copper is gone, the dielectric below it has moved
    // up to m. With copper at 4 and its dielectric at 5, both go and the copper from 6 ends at 4.
    deleteStackComp(m);
    deleteStackComp(m);
    updateScrollSize();
    setThicknessText();
    markChanged();
}

void CLayerStackEditor::OnMoveup() {
    const size_t m = snapToCopper(size_t(std::max(view_.selectedIndex, 0)));
    const int32_t bottom = lastIndexOf(KindBottomCopper);
    // The target m - 2 has to be an inner layer too, so the first inner layer cannot move up. The
    // test m < 2 comes first because m - 2 would wrap around in size_t.
    if (m == SIZE_MAX || m < 2 || m - 2 <= TopLayerPos() || bottom < 0 || m >= size_t(bottom))
        return;
    shiftCompPos(m, m - 2);
    if (host_)
        host_->redraw();
    markChanged();
}

void CLayerStackEditor::OnMovedn() {
    const size_t m = snapToCopper(size_t(std::max(view_.selectedIndex, 0)));
    const int32_t bottom = lastIndexOf(KindBottomCopper);
    // The mirror of the test in OnMoveup: the last inner layer stays above the bottom copper.
    if (m == SIZE_MAX || m <= TopLayerPos() || bottom < 0 || m + 2 >= size_t(bottom))
        return;
    shiftCompPos(m, m + 2);
    if (host_)
        host_->redraw();
    markChanged();
}

// Moves a layer by swapping neighbouring copper layers, so those it passes shift by one place each
// instead of the two ends trading places. From 4 to 8 the swaps are 4 with 6 and 6 with 8, and the
// layers that were at 6 and 8 end at 4 and 6. An inner layer dropped on the bottom copper stops
// just above it, because shiftCompPos refuses outer layers.
void CLayerStackEditor::OnShiftLayerPos(int32_t from, int32_t to) {
    const size_t a = snapToCopper(size_t(std::max(from, 0))), b = snapToCopper(size_t(std::max(to, 0)));
    if (a == SIZE_MAX || b == SIZE_MAX || a == b)
        return;
    if (a < b)
        for (size_t i = a; i + 2 <= b; i += 2)
            shiftCompPos(i, i + 2);
    else
        for (size_t i = a; i >= b + 2; i -= 2)
            shiftCompPos(i, i - 2);
    if (host_)
        host_->redraw();
    markChanged();
}

void CLayerStackEditor::runProperties(size_t index) {
    if (comps_.empty() || !host_)
        return;
    index = std::min(index, comps_.size() - 1);
    PCB_StackComp& c = *comps_[index];
    const std::string oldName = c.name(), oldNick = c.nickName();
    if (c.editProp(*host_, *this))
        markChanged();
    // The dialog has already written to the component, so a clashing name is taken back
    // afterwards. Case is ignored, and a change of case alone passes without a search. A
    // dielectric gets its nickname back as well.
    if (strcasecmp(oldName.c_str(), c.name().c_str()) != 0 && IsDuplicateStackCompName(c.name(), index)) {
        tell("Layer name already exists.\n Use different layer name.");
        c.setName(oldName);
        if (isDielectric(c.kind()))
            c.setNickName(oldNick.c_str());
    }
    // Comes after the duplicate check, so that the layer table receives the name that was kept and
    // not the rejected one.
    if (isCopper(c.kind()))
        updateLayerName(c.nickName(), c.name());
    if (window_ && index < labels_.size())
        labels_[index].text = c.name();
    if (c.kind() == KindTopMask || c.kind() == KindBottomMask)
        SetSolderMaskData(c.kind() == KindTopMask, c.properties());
    if (c.kind() == KindTopPaste || c.kind() == KindBottomPaste)
        SetSolderPasteData(c.kind() == KindTopPaste, c.properties());
    setThicknessText();
}

void CLayerStackEditor::OnClickProperties() {
    runProperties(size_t(std::max(view_.selectedIndex, 0)));
}

void CLayerStackEditor::AdjustDielectricWidth(float& desired, float& current) {
    const float diff = current - desired;
    const int32_t n = dielectricCount();
    if (diff != 0 && n > 0) {
        // The difference is shared equally: going from 1.6 to 1.5 with two dielectrics takes 0.05
        // from each, and a negative difference thickens them. The loop below tests all dielectrics
        // before one is changed, so a refusal leaves the thicknesses and current untouched.
        const float step = diff / float(n);
        for (const auto& c : comps_)
            if (isDielectric(c->kind()) && !(c->thickness() - step > 0)) {
                tell("The dielectrics cannot be made thin enough for that board thickness.",
                     platform::MbIcon::Warning);
                return;
            }
        for (const auto& c : comps_)
            if (isDielectric(c->kind()))
                c->setThickness(c->thickness() - step);
        markChanged();
    }
    float total = 0;
    for (const auto& c : comps_)
        total += c->thickness();
    if (controls_.foilTop)
        total += topFoilThickness_;
    if (controls_.foilBottom)
        total += bottomFoilThickness_;
    current = total;
    setThicknessText();
}

void CLayerStackEditor::OnClickAdvanced() {
    // Refreshes boardThickness_, which the dialog starts from.
    setThicknessText();
    CAdvOption d(unitFormat());
    d.desiredThickness = d.currentThickness = d.shownCurrentThickness = boardThickness_;
    d.tolerance = tolerance_;
    d.desiredImpedance = desiredImpedance_;
    // Lets the dialog change the dielectrics while it is still open; the thickness reached comes
    // back through current.
    d.adjust = [this](float& desired, float& current) { AdjustDielectricWidth(desired, current); };
    if (!host_ || !host_->runAdvanced(d))
        return;
    const bool differs = boardThickness_ != d.currentThickness || tolerance_ != d.tolerance ||
                         desiredImpedance_ != d.desiredImpedance;
    boardThickness_ = d.currentThickness;
    tolerance_ = d.tolerance;
    desiredImpedance_ = d.desiredImpedance;
    if (differs)
        markChanged();
}

void CLayerStackEditor::OnTechnologyChanged() {
    updateDielectric();
    if (host_)
        host_->redraw();
    markChanged();
}

void CLayerStackEditor::OnViaProtectionChanged() {
    markChanged();
}

void CLayerStackEditor::OnDrawingLayerSelChange() {
    markChanged();
}

// Serves both foil boxes, since it reads the two of them. Plating properties are available when
// either is on, and updateDielectric has to run because a foil changes the kind that the first
// dielectric gets.
void CLayerStackEditor::OnCbTopfoil() {
    controls_.platingEnabled = controls_.foilTop || controls_.foilBottom;
    updateDielectric();
    setThicknessText();
    markChanged();
}

void CLayerStackEditor::OnCbBottomfoil() {
    OnCbTopfoil();
}

void CLayerStackEditor::OnBotFoilProp() {
    CFoilProp d(unitFormat());
    d.thickness = controls_.foilTop ? topFoilThickness_ : bottomFoilThickness_;
    d.weight = controls_.foilTop ? topFoilWeight_ : bottomFoilWeight_;
    if (host_ && host_->runPlating(d)) {
        // One dialog serves both foils and its result goes to both. Each side is compared, so
        // accepting the values as shown still counts as an edit if the sides differed: with the
        // top foil on, top 0.5 and bottom 0.7 both become 0.5.
        const bool differs = d.thickness != topFoilThickness_ || d.weight != topFoilWeight_ ||
                             d.thickness != bottomFoilThickness_ || d.weight != bottomFoilWeight_;
        topFoilThickness_ = bottomFoilThickness_ = d.thickness;
        topFoilWeight_ = bottomFoilWeight_ = d.weight;
        if (differs)
            markChanged();
    }
    setThicknessText();
}

void CLayerStackEditor::removeFirst(int32_t kind, bool fromTop) {
    const int32_t i = fromTop ? firstIndexOf(kind) : lastIndexOf(kind);
    if (i >= 0)
        deleteStackComp(size_t(i));
}

// The mask is looked for right beside the outer copper, where addSolderComp puts it. addSolderComp
// also enables the group that is disabled here when the mask goes. Slots 0 and 1 of switches_ are
// handed to analyze_ in OnOK.
void CLayerStackEditor::maskSwitched(bool top) {
    MaskGroup& g = top ? controls_.maskTop : controls_.maskBottom;
    if (g.checked) {
        addSolderComp(top ? KindTopMask : KindBottomMask, std::nullopt);
    } else {
        const size_t t = TopLayerPos();
        const int32_t b = lastIndexOf(KindBottomCopper);
        if (top && t > 0 && comps_[t - 1]->kind() == KindTopMask)
            deleteStackComp(t - 1);
        else if (!top && b >= 0 && size_t(b) + 1 < comps_.size() &&
                 comps_[size_t(b) + 1]->kind() == KindBottomMask)
            deleteStackComp(size_t(b) + 1);
        g.enabled = false;
    }
    switches_[top ? 0 : 1] = g.checked ? 1 : 0;
    updateScrollSize();
    markChanged();
}

void CLayerStackEditor::pasteSwitched(bool top) {
    PasteGroup& g = top ? controls_.pasteTop : controls_.pasteBottom;
    if (g.checked) {
        addSolderComp(top ? KindTopPaste : KindBottomPaste, std::nullopt);
    } else {
        removeFirst(top ? KindTopPaste : KindBottomPaste, top);
        // addSolderComp set this flag on the top copper and top mask, so it has to go when the
        // paste does.
        if (top)
            setTopFlags(FlagTopPaste, false);
        g.enabled = false;
    }
    updateScrollSize();
    markChanged();
}

void CLayerStackEditor::OnCbSst() {
    if (controls_.silkTop.checked()) {
        addSilkScreenComp(KindTopSilk);
        // The silkscreen enters at position 0 and pushes the others down by one, so the selection
        // moves along to stay on the same component.
        ++view_.selectedIndex;
    } else {
        setTopFlags(FlagTopSilk, false);
        if (!comps_.empty() && comps_.front()->kind() == KindTopSilk) {
            deleteStackComp(0);
            view_.selectedIndex = std::max(view_.selectedIndex - 1, 0);
        }
    }
    switches_[2] = controls_.silkTop.checked() ? 1 : 0;
    updateScrollSize();
    markChanged();
}

void CLayerStackEditor::OnCbSsb() {
    if (controls_.silkBottom.checked())
        addSilkScreenComp(KindBottomSilk);
    else if (!comps_.empty() && comps_.back()->kind() == KindBottomSilk)
        deleteStackComp(comps_.size() - 1);
    switches_[3] = controls_.silkBottom.checked() ? 1 : 0;
    updateScrollSize();
    markChanged();
}

// Looks for reports whose output name, up to the first dot, equals the silkscreen's nickname. One
// enabled match is enough to skip the question; otherwise the last match is the one that gets
// enabled. The result is true on every path, so a No does not hold back the save.
bool CLayerStackEditor::checkSilkScreen(int32_t kind) {
    const bool on = kind == KindTopSilk ? controls_.silkTop.checked() : controls_.silkBottom.checked();
    if (!on)
        return true;
    const std::string nick = fixedNickName(kind);
    std::vector<uint8_t> report(ReportRec::size);
    int32_t last = 0;
    for (int32_t id = 1, n = GetReportMax(); id <= n; ++id) {
        DbReportGet(id, report.data());
        const std::string name = NameStr(NameId(getField(report.data(), ReportRec::output)));
        if (name.substr(0, name.find('.')) != nick)
            continue;
        if (getField(report.data(), ReportRec::flags) & ReportFlagEnabled)
            return true;
        last = id;
    }
    const std::string question =
        std::string(kind == KindTopSilk ? "Silkscreen Top" : "Silkscreen Bottom") +
        " layer is not enabled in Post Processor settings.\nDo you want to enable the layer?";
    // Without an entry of that name there is nothing to enable.
    if (askYesNo(question) && last != 0) {
        // The buffer holds whichever report the loop read last, so the chosen one is read again
        // before its flags are written.
        DbReportGet(last, report.data());
        setField(report.data(), ReportRec::flags,
                 int16_t(getField(report.data(), ReportRec::flags) | ReportFlagEnabled));
        DbReportPut(last, report.data());
    }
    return true;
}

void CLayerStackEditor::OnOK() {
    // A nonzero result returns before the save and clears changed_, so the next OnOK goes past the
    // analysis unless something was edited in between.
    if (analyze_ && changed_) {
        if (analyze_(copperCount(), switches_[0], switches_[1], switches_[2], switches_[3]) != 0) {
            changed_ = false;
            return;
        }
    }
    checkSilkScreen(KindTopSilk);
    checkSilkScreen(KindBottomSilk);
    OnStackUpSave();
}

void CLayerStackEditor::labelMessage(int32_t message, int32_t index) {
    if (index < 0 || size_t(index) >= comps_.size())
        return;
    // A button release leaves the selection alone, because the release case below needs the old
    // one as the start of the drag.
    if (message != gridcontrols::LabelLeftUp) {
        view_.selectedIndex = index;
        for (size_t i = 0; i < labels_.size(); ++i)
            labels_[i].label.setSelection(int32_t(i) == index ? 1 : 0);
    }
    switch (message) {
    case gridcontrols::LabelLeftDown: {
        view_.dragArmed = true;
        // Picks the component whose name is shown during the drag. An odd distance from the top
        // copper is evened out towards it: with the top copper at 2, index 5 gives 4 and index 1
        // gives 2.
        const int32_t d = index - int32_t(TopLayerPos());
        size_t s = size_t(d >= 0 ? index - d % 2 : index + (-d) % 2);
        s = std::min(s, comps_.size() - 1);
        view_.dragText = comps_[s]->name();
        break;
    }
    case gridcontrols::LabelDoubleClick:
        runProperties(size_t(index));
        break;
    case gridcontrols::LabelLeftUp:
        // OnShiftLayerPos snaps both positions to copper, so a drop on a dielectric counts for the
        // copper above it.
        if (view_.dragArmed && index != view_.selectedIndex)
            OnShiftLayerPos(view_.selectedIndex, index);
        view_.dragArmed = false;
        view_.tipShown = false;
        break;
    default:
        break;
    }
}

void CLayerStackEditor::contextCommand(int32_t command) {
    switch (command) {
    case 3:
        OnClickAddLayer();
        break;
    case 4:
        OnAddPlane();
        break;
    case 5:
        OnDeleteLayer();
        break;
    case 6:
        OnMoveup();
        break;
    case 7:
        OnMovedn();
        break;
    case 8:
        OnClickProperties();
        break;
    default:
        break;
    }
}

} // namespace stackup
