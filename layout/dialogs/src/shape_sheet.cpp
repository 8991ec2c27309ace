// The shape property sheet: filling its three pages from the selected shapes, the enable rules
// by type, and the checks and writes of OK.
#include "pcb/dialogs/shape_sheet.h"

#include "field_text.h"
#include "part_attributes.h"
#include "shape_records.h"

#include "pcb/commands.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

// This entry is item 0 of the layer list and stands for layer 0.
constexpr const char* GlobalLayer = "Global Layer";
// Appended for display by initGeneral and cut off again by applyGeneral, which compares against
// this exact text.
constexpr const char* DimensionSuffix = " (Dimension Obstacle)";
constexpr uint16_t FlagIsolate = 0x20, FlagSeedOnly = 0x40, FlagDimension = 0x2000, FlagExtents = 0x4000;

// Kinds that may hold a net or a pin attachment. Kind 0 is among them but not in takesFill, so it
// can be on a net without having fill settings.
bool takesNet(int kind) {
    return kind == 0 || kind == 1 || kind == 18 || kind == 19;
}
bool takesFill(int kind) {
    return kind == 1 || kind == 18 || kind == 19;
}
// For these kinds the record's width field holds a group number, which applyGeneral limits to 1 to
// 100, and not a length.
bool groupKind(int kind) {
    return kind == 13 || kind == 14;
}
// For these kinds the width field holds a height, still a length, but shown in a control of its
// own.
bool heightKind(int kind) {
    return kind >= 8 && kind <= 10;
}

// The catalogue text with its one placeholder (%s or %d) filled.
std::string layerName(int layer) {
    uint8_t lev[LevRec::size] = {};
    LevGet(layer, lev);
    return NameStr(NameId(getField(lev, LevRec::name)));
}

std::string netName(int net) {
    uint8_t n[NetRec::size] = {};
    NetGet(net, n);
    return NameStr(NameId(getField(n, NetRec::name)));
}

// A net typed by name, also in upper case; 0 when none. `exact` tells whether it matched as typed.
int32_t findNet(const std::string& name, bool& exact) {
    exact = true;
    if (const int32_t n = NetFind(name.c_str()); n > 0)
        return n;
    // Set before the second search, so it is false for a failed search as well; look at the
    // returned net first.
    exact = false;
    const int32_t n = NetFind(upperCased(name).c_str());
    return n > 0 ? n : 0;
}

const std::vector<std::string>& fillTypeNames() {
    static const std::vector<std::string> names = {"Line", "Cross Hatching", "Solid"};
    return names;
}
// Fill style by list item, parallel to fillTypeNames: item 0 stores 1, item 1 stores 2 and item 2
// stores 4. initFill does the reverse mapping by hand, so a new entry has to go into all three
// places.
constexpr uint8_t fillTypeOfItem[] = {1, 2, 4};

} // namespace

// Gives the order of the type list. Kinds 2 and 6 are absent, which is why initGeneral shows them
// as kind 0.
const std::vector<int>& shapeSheetKinds() {
    static const std::vector<int> kinds = {0, 1, 18, 17, 4, 7, 10, 11, 8, 9, 13, 14, 5, 20, 3};
    return kinds;
}

std::string shapeKindText(int kind) {
    std::string text = LangStr(ObsKindName(kind));
    // Trailing blanks are cut so that the text matches the list entries, which initGeneral
    // searches by text.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

CEditObstacleDlg::CEditObstacleDlg(LayoutDialogHost& host, ShapeSheetRequest request)
    : LayoutDialog(host), request_(request) {
    // The selection is taken once, when the dialog is made. shapes_ and ids_ stay parallel:
    // shapes_[i] is the position in the working set, which shapeIsNew needs, and ids_[i] the
    // obstacle's id.
    for (const int32_t position : selectedShapeEntries()) {
        AltView v{};
        GetAltView(position, &v);
        shapes_.push_back(position);
        ids_.push_back(v.id);
    }
}

int CEditObstacleDlg::firstPage() const {
    return request_.firstPage >= 0 && request_.firstPage <= ShapePageAttachment ? request_.firstPage : 0;
}

// True when the field still holds the text that was put there. OK then keeps the stored length,
// since converting the rounded display text back could change it slightly. A field without
// remembered text counts as touched.
bool CEditObstacleDlg::untouched(int id) const {
    const auto it = shownLengths_.find(id);
    return it != shownLengths_.end() && it->second == controls.text(id);
}

bool CEditObstacleDlg::refuse(int control, int message, const std::string& argument) {
    (void)control;
    // Message 0 refuses without a word, for the case where the user has just answered no to a
    // question.
    if (message)
        host().information(textWith(message, argument));
    return false;
}

// Compares the clearance with the layers' own and asks the user once, naming every layer whose
// value is larger. Layer 0 stands for all routing layers; a single layer is checked whatever its
// type.
bool CEditObstacleDlg::clearanceAccepted(int32_t clearance, int layer) {
    const DbRec h = designHeader();
    std::string below;
    for (int l = layer == 0 ? 1 : layer; l <= (layer == 0 ? int(h.layerCount) : layer); ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        if (layer == 0 && !(getField(lev, LevRec::flags) & LevFlagRouting))
            continue;
        if (clearance < getField(lev, LevRec::length(2)))
            below += (below.empty() ? "" : ", ") + layerName(l);
    }
    return below.empty() || host().askYesNo(textWith(62576, below));
}

void CEditObstacleDlg::OnInitDialog() {
    initGeneral();
    initFill();
    initAttachment();
    // OnPageChanged does nothing until this is set, because its page rules depend on the state the
    // three init methods leave behind.
    initialised_ = true;
    enableFill(fillApplies_);
    if (request_.confirmAtOnce)
        confirmAtOnce = true;
}

// ---- General ----

void CEditObstacleDlg::initGeneral() {
    const DbRec h = designHeader();
    // The first selected shape supplies the kind and the switches shown for the whole selection;
    // most other fields stay blank when there are several.
    const ShapeRecord first = loadShape(ids_.empty() ? 0 : ids_[0]);
    const uint8_t* o = first.data();
    const bool one = ids_.size() == 1, full = (request_.propertyMask & shapemask::All) == shapemask::All;
    int kind = getField(o, ObsRec::obsKind);
    // The type list has no entry for these two kinds, so a search for their own text would select
    // nothing.
    if (kind == 2 || kind == 6)
        kind = 0;
    const uint16_t flags = uint16_t(getField(o, ObsRec::flags));
    const int16_t net = getField(o, ObsRec::net);

    // Name.
    std::string name = one ? NameStr(NameId(getField(o, ObsRec::name))) : textWith(54362, std::to_string(ids_.size()));
    if (one && (flags & FlagDimension))
        name += DimensionSuffix;
    controls.setText(ShName, name);
    // A name belongs to one obstacle, so it can be edited for a single shape with all properties
    // open; applyGeneral reads it under the same condition.
    controls.enable(ShName, one && full);

    // Type: the list, the shape's kind for one shape with the type bit.
    DialogControl& type = controls[ShType];
    type.items.clear();
    // Leaving out the board outline shifts the items behind it, so a list index is not an index
    // into shapeSheetKinds. chosenKind goes by the text for that reason.
    for (const int k : shapeSheetKinds())
        if (!(request_.footprintView && k == ObsKindBoardOutline))
            type.items.push_back(shapeKindText(k));
    type.selected = -1;
    if (one && (request_.propertyMask & shapemask::Type)) {
        const auto it = std::find(type.items.begin(), type.items.end(), shapeKindText(kind));
        if (it != type.items.end())
            type.selected = int(it - type.items.begin());
    }
    type.enabled = (request_.propertyMask & shapemask::Type) != 0;

    // The size field that the kind uses; the other two are disabled.
    const bool sizeBit = (request_.propertyMask & shapemask::Size) != 0;
    const int32_t width = getField(o, ObsRec::width);
    for (const int id : {ShGroup, ShHeight, ShWidth})
        controls.setText(id, "");
    // One record field feeds three controls; the kind decides which of them shows it.
    const int size = groupKind(kind) ? ShGroup : heightKind(kind) ? ShHeight : ShWidth;
    // A stored line width of 0 is shown as 0.010 inch in base units, which is 1000 if a base unit
    // is 0.00001 inch.
    if (one) {
        if (size == ShGroup)
            controls.setText(size, std::to_string(width));
        else if (size == ShHeight)
            controls.setText(size, lengthText(width));
        else
            controls.setText(size, lengthText(width == 0 ? int32_t(std::lround(0.010 / h.inchesPerBase)) : width));
        // A stored 0 is not remembered as shown, so OK treats the substitute width as typed and
        // writes it. The group number is left out because it is not a rounded length.
        if (size != ShGroup && width != 0)
            shownLengths_[size] = controls.text(size);
    }
    for (const int id : {ShGroup, ShHeight, ShWidth}) {
        controls.enable(id, sizeBit && id == size);
        controls.enable(id == ShGroup ? ShGroupLabel : id == ShHeight ? ShHeightLabel : ShWidthLabel,
                        sizeBit && id == size);
    }

    // Layer: "Global Layer" and every layer.
    DialogControl& layer = controls[ShLayer];
    layer.items = {GlobalLayer};
    // Parallel to the list items: item i stands for layerOfItem_[i], with layer 0 in front.
    layerOfItem_ = {0};
    for (int l = 1; l <= h.layerCount; ++l) {
        layer.items.push_back(layerName(l));
        layerOfItem_.push_back(l);
    }
    layer.selected = -1;
    if (one && (request_.propertyMask & shapemask::Layer)) {
        const int l = getField(o, ObsRec::layer);
        if (l >= 0 && l <= h.layerCount)
            layer.selected = l;
    }
    layer.enabled = (request_.propertyMask & shapemask::Layer) != 0;

    // Copper pour rules.
    controls.setText(ShClearance, kind == ObsKindCopperPour ? lengthText(getField(o, ObsRec::clearance)) : "");
    shownLengths_[ShClearance] = controls.text(ShClearance);
    controls.setText(ShZOrder, kind == ObsKindCopperPour || kind == ObsKindCopperVoid
                                   ? std::to_string(getField(o, ObsRec::setting44))
                                   : "");
    // The three states as shown are kept so that applyGeneral can tell a box the user changed from
    // one that merely shows the first shape.
    shownIsolate_ = kind == ObsKindCopperPour && (flags & FlagIsolate);
    shownSeedOnly_ = kind == ObsKindCopperPour && (flags & FlagSeedOnly);
    shownExtents_ = takesFill(kind) && (flags & FlagExtents);
    controls.check(ShIsolate, shownIsolate_);
    controls.check(ShSeedOnly, shownSeedOnly_);
    controls.check(ShExtents, shownExtents_);

    // Net: "-" and every net.
    DialogControl& nets = controls[ShNet];
    nets.items = {"-"};
    for (int n = 1; n <= h.netCount; ++n)
        nets.items.push_back(netName(n));
    // A negative net field is a pin attachment and shows as "-". That is why applyGeneral does not
    // take "-" as an order to remove the pin.
    nets.text = net >= 1 && net <= h.netCount ? netName(net) : "-";
    nets.enabled = !request_.footprintView && full && one;

    // Must come after the type is selected and one size field is enabled, since it finds the kind
    // and the current size field from those controls.
    typeChanged();
    // The copper and pour switches follow the shape's own kind until the type is changed.
    controls.enable(ShExtents, takesFill(kind));
    fillApplies_ = takesFill(kind);
    attachApplies_ = full;

    // A new shape of a preset kind.
    const int preset = request_.presetKind;
    if (preset != ObsKindOther) {
        const auto it = std::find(type.items.begin(), type.items.end(), shapeKindText(preset));
        if (it != type.items.end()) {
            // Selecting the preset here bypasses OnCommand, so typeChanged is called by hand to
            // move the size text and switch the fields.
            type.selected = int(it - type.items.begin());
            typeChanged();
            // These kinds may not stay on the global layer, as applyGeneral refuses that, so they
            // start on the current one. Its number serves as list index because item 0 is the
            // global layer.
            if ((preset == 0 || preset == 1 || preset == 18) && layer.items.size() >= 2 &&
                request_.currentLayer >= 1 && request_.currentLayer <= h.layerCount)
                layer.selected = request_.currentLayer;
            // Replaces the length text that typeChanged carried over, which would not do as a
            // group number.
            if (groupKind(preset))
                controls.setText(ShGroup, "1");
        }
    }
}

int CEditObstacleDlg::chosenKind() const {
    const DialogControl& type = controls.at(ShType);
    // Nothing chosen reads as ObsKindOther, which the callers take as "keep the kind each shape
    // has".
    if (type.selected < 0 || size_t(type.selected) >= type.items.size())
        return ObsKindOther;
    return ObsKindFromNameString(type.items[size_t(type.selected)].c_str());
}

// The one enabled size control is the record of which meaning the field has now; the other two are
// kept disabled. With none enabled the answer falls back to the group field.
int CEditObstacleDlg::sizeField() const {
    for (const int id : {ShGroup, ShHeight, ShWidth})
        if (controls.enabled(id))
            return id;
    return ShGroup;
}

// Adjusts the General page to the kind in the type list, or to the first shape's stored kind when
// nothing is chosen. It touches controls and no records, so the type can be switched back and
// forth before OK.
void CEditObstacleDlg::typeChanged() {
    int kind = chosenKind();
    if (kind == ObsKindOther)
        kind = ids_.empty() ? ObsKindOther : int(getField(loadShape(ids_[0]).data(), ObsRec::obsKind));
    const bool pour = kind == ObsKindCopperPour, voidOrPour = pour || kind == ObsKindCopperVoid;
    for (const int id : {ShClearance, ShClearanceLabel, ShIsolate, ShSeedOnly})
        controls.enable(id, pour);
    controls.enable(ShZOrder, voidOrPour);
    controls.enable(ShZOrderLabel, voidOrPour);
    controls.enable(ShExtents, takesFill(kind));
    // Without the size bit all three size controls are disabled, and sizeField could not tell
    // which one is in use.
    if (!(request_.propertyMask & shapemask::Size))
        return;
    const int from = sizeField();
    const int to = groupKind(kind) ? ShGroup : heightKind(kind) ? ShHeight : ShWidth;
    // The typed text moves along: "0.25" entered as a width reappears as the height when the kind
    // changes to 8. The new field has no remembered text, so OK takes it as typed.
    if (from != to) {
        controls.setText(to, controls.text(from));
        controls.setText(from, "");
    }
    for (const auto& [field, label] : {std::pair{ShGroup, ShGroupLabel}, {ShHeight, ShHeightLabel}, {ShWidth, ShWidthLabel}}) {
        controls.enable(field, field == to);
        controls.enable(label, field == to);
    }
}

// ---- Fill Properties ----

bool CEditObstacleDlg::fillKindChosen() const {
    // Asks the list before the record, because a type changed on the General page is not stored
    // until OK.
    int kind = chosenKind();
    if (kind == ObsKindOther && !ids_.empty())
        kind = getField(loadShape(ids_[0]).data(), ObsRec::obsKind);
    return takesFill(kind);
}

void CEditObstacleDlg::initFill() {
    const DbRec h = designHeader();
    const ShapeRecord first = loadShape(ids_.empty() ? 0 : ids_[0]);
    const uint8_t* o = first.data();
    int fill = getField(o, ObsRec::fillStyle);
    // Copper without a fill style is presented as solid.
    if (fill == 0 && getField(o, ObsRec::obsKind) == ObsKindCopper)
        fill = 4;
    int32_t clearance = getField(o, ObsRec::hatchSpacing);
    // A hatch style without spacing would show 0, so the header's gridDiv is offered instead. It
    // is not remembered as shown, and so applyFill stores it if the page was visited.
    const bool substituted = (fill == 1 || fill == 2) && clearance <= 0;
    if (substituted)
        clearance = h.gridDiv;
    DialogControl& type = controls[ShFillType];
    type.items = fillTypeNames();
    // A style outside the three leaves the list without a selection, which applyFill reads as "do
    // not change".
    type.selected = fill == 1 ? 0 : fill == 2 ? 1 : fill == 4 ? 2 : -1;
    const bool one = ids_.size() == 1;
    controls.setText(ShFillClearance, one ? lengthText(clearance) : "");
    if (!substituted)
        shownLengths_[ShFillClearance] = controls.text(ShFillClearance);
    controls.setText(ShHatchAngle, one ? std::to_string(getField(o, ObsRec::setting35)) : "");
}

void CEditObstacleDlg::enableFill(bool on) {
    for (const int id : {ShFillType, ShFillTypeLabel, ShFillClearance, ShFillClearanceLabel, ShHatchAngle,
                         ShHatchAngleLabel})
        controls.enable(id, on);
}

// ---- Part Attachment ----

void CEditObstacleDlg::initAttachment() {
    const ShapeRecord first = loadShape(ids_.empty() ? 0 : ids_[0]);
    const uint8_t* o = first.data();
    component_ = owningComponent(o);
    const bool one = ids_.size() == 1;
    const int16_t net = getField(o, ObsRec::net);
    // The net field has three meanings: above 0 a net number, noNet for none, and another negative
    // value the pad number with its sign turned, so -3 is pad 3 of the owning component.
    const bool pinAttached = net < 0 && net != ObsRec::noNet;
    std::string ref = "-";
    if (component_ > 0)
        ref = componentName(component_);
    // A blank box for several shapes is told apart from "-" in applyAttachment: blank leaves their
    // owners alone, "-" gives them to the board.
    controls.setText(ShRefDes, request_.footprintView ? "" : one ? ref : "");
    controls.check(ShAttachNone, !pinAttached);
    controls.check(ShAttachPin, pinAttached);
    std::string pin = "-";
    if (pinAttached && component_ > 0)
        pin = componentPinName(component_, -net);
    controls.setText(ShPinName, one ? pin : "");
}

void CEditObstacleDlg::OnPageChanged(int index) {
    if (!initialised_)
        return;
    if (index == ShapePageFill) {
        // Worked out again at each visit, since the type may have been changed on the General page
        // in between.
        fillApplies_ = fillKindChosen();
        if (!fillApplies_)
            host().information(dialogText(57692));
        enableFill(fillApplies_);
        // OnOK applies this page only after a visit, so values the user has not seen are not
        // written to the shapes.
        fillVisited_ = true;
    } else if (index == ShapePageAttachment) {
        attachApplies_ = true;
        const bool refOn = !request_.footprintView;
        controls.enable(ShRefDes, refOn);
        controls.enable(ShRefDesLabel, refOn);
        for (const int id : {ShAttachNone, ShAttachPin, ShPinName, ShPinNameLabel, ShPinGroup})
            controls.enable(id, true);
        attachVisited_ = true;
    }
}

void CEditObstacleDlg::OnCommand(int id) {
    if (id == ShType)
        typeChanged();
}

// ---- OK ----

bool CEditObstacleDlg::OnOK() {
    if (ids_.empty())
        return true;
    // Every page writes into one level: a page that refuses leaves no page's changes behind.
    AltPush();
    // The General page goes first because the other two load the shapes again from the working set
    // and must see the kind it wrote. Evaluation stops at the first page that refuses.
    const bool accepted = applyGeneral() && (!fillVisited_ || !fillApplies_ || applyFill()) &&
                          (!attachVisited_ || !attachApplies_ || applyAttachment());
    // Dropping the outer level also drops what earlier pages had already passed into it from their
    // own levels.
    AltPop(accepted ? 1 : 0);
    return accepted;
}

// Checks the fields that do not depend on a single shape first, then opens a level and changes the
// shapes one after the other. An optional left empty means that the shape keeps its own value,
// which matters when several different shapes are selected.
bool CEditObstacleDlg::applyGeneral() {
    const DbRec h = designHeader();
    const int mask = request_.propertyMask;
    const bool one = ids_.size() == 1, full = (mask & shapemask::All) == shapemask::All;

    // 1. The kind.
    const int chosen = (mask & shapemask::Type) ? chosenKind() : ObsKindOther;
    // Repeats the rule of the type list, so that a board outline cannot enter a footprint by
    // another way.
    if (chosen == ObsKindBoardOutline && request_.footprintView)
        return refuse(ShType, 57678);
    // Decides how the texts are read before the loop: the chosen kind, or else the first shape's.
    // The checks inside the loop use each shape's own kind.
    const int testKind = chosen != ObsKindOther ? chosen : int(getField(loadShape(ids_[0]).data(), ObsRec::obsKind));

    // 2. The size field.
    std::optional<int32_t> width;
    if (mask & shapemask::Size) {
        const int field = sizeField();
        const std::string text = trimmed(controls.text(field));
        // An empty or unchanged field leaves width unset, and no shape's width is written.
        if (!text.empty() && !untouched(field)) {
            if (groupKind(testKind)) {
                int group = 0;
                if (!wholeNumber(text, group))
                    return refuse(field, 57621);
                if (group < 1 || group > 100)
                    return refuse(field, 57663);
                width = group;
            } else {
                width = lengthOf(text);
                if (!width)
                    return refuse(field, heightKind(testKind) ? 57637 : 57694);
                // A width of 0 is refused for free traces and details; for other kinds it passes.
                if (*width == 0 && testKind == ObsKindFreeTrace)
                    return refuse(field, 57642);
                if (*width == 0 && testKind == ObsKindDetail)
                    return refuse(field, 57643);
            }
        }
    }

    // 3. The layer.
    std::optional<int> layer;
    if (mask & shapemask::Layer) {
        const int item = controls.at(ShLayer).selected;
        // No selected item, as with several shapes, leaves each shape on its layer.
        if (item >= 0 && size_t(item) < layerOfItem_.size()) {
            layer = layerOfItem_[size_t(item)];
            if (*layer < 0 || *layer > h.layerCount)
                return refuse(ShLayer, 57696);
        }
    }

    // 4. and 5. The pour clearance and the z order.
    std::optional<int32_t> clearance, zOrder;
    if (controls.enabled(ShClearance)) {
        const std::string text = trimmed(controls.text(ShClearance));
        // A dash asks for clearance 0, while an empty field asks for no change.
        if (text == "-")
            clearance = 0;
        else if (!text.empty() && !untouched(ShClearance) && !(clearance = lengthOf(text)))
            return refuse(ShClearance, 57609);
        const int pourLayer = layer ? *layer : int(getField(loadShape(ids_[0]).data(), ObsRec::layer));
        // The user has already answered the question, so no further message follows.
        if (clearance && !clearanceAccepted(*clearance, pourLayer))
            return false;
    }
    if (controls.enabled(ShZOrder)) {
        const std::string text = trimmed(controls.text(ShZOrder));
        int z = 0;
        if (!text.empty()) {
            // The limits keep the value within the 16-bit field it is stored in.
            if (!wholeNumber(text, z) || z < -32767 || z > 32767)
                return refuse(ShZOrder, 62547);
            zOrder = z;
        }
    }

    // The name, for one shape with every property open. The dimension note shown after the name
    // is not part of it.
    std::string name;
    // With several shapes the name control shows a count text, which must not end up as a name.
    if (one && full) {
        name = controls.text(ShName);
        if (name.size() > std::string(DimensionSuffix).size() &&
            name.compare(name.size() - std::string(DimensionSuffix).size(), std::string::npos, DimensionSuffix) == 0)
            name.erase(name.size() - std::string(DimensionSuffix).size());
        // Names are stored in upper case, so "pour1" and "POUR1" are the same name in the search
        // for duplicates below.
        name = upperCased(trimmed(name));
        if (name.size() > MaxShapeNameLength)
            return refuse(ShName, 57697);
    }

    // The net, outside the footprint view, when the field is open.
    bool netGiven = false, netNone = false;
    int32_t net = 0;
    if (!request_.footprintView && controls.enabled(ShNet)) {
        const std::string text = trimmed(controls.text(ShNet));
        // An empty field means the same as "-": no net.
        if (text == "-" || text.empty()) {
            netGiven = netNone = true;
        } else {
            bool exact = true;
            net = findNet(text, exact);
            if (net == 0)
                return refuse(ShNet, 57699);
            if (!exact && !takesNet(testKind))
                return refuse(ShNet, 57602);
            netGiven = true;
        }
    }

    // 7. Each shape in turn.
    AltPush();
    // Drops the loop's level before the message appears, so shapes already changed in this loop
    // are undone too.
    auto fail = [this](int control, int message, const std::string& argument = {}) {
        AltPop(0);
        return refuse(control, message, argument);
    };
    for (size_t i = 0; i < ids_.size(); ++i) {
        const int16_t id = ids_[i];
        ShapeRecord rec = loadShape(id);
        uint8_t* o = rec.data();
        const int before = getField(o, ObsRec::obsKind);
        if (!name.empty()) {
            // Finding the shape itself is fine; the name is refused if another obstacle has it.
            const int32_t other = ObsFind(name.c_str());
            if (other > 0 && other != id)
                return fail(ShName, 57697);
            // The old name id is read before the field is overwritten, because logRename keeps it.
            const NameId old = NameId(getField(o, ObsRec::name));
            if (name != NameStr(old)) {
                setField(o, ObsRec::name, int32_t(NameCreate(name.c_str())));
                // A shape still being added has no earlier name to report, so its naming is not
                // logged.
                if (!shapeIsNew(shapes_[i]))
                    logRename(DbKind::Obs, id, getField(o, ObsRec::uid), int32_t(old));
            }
        }
        if (chosen != ObsKindOther && chosen != before) {
            // True when just one side is a placement matrix: a change into or out of that kind is
            // refused.
            if ((before == ObsKindPlacementMatrix) != (chosen == ObsKindPlacementMatrix))
                return fail(ShType, 57634);
            // The new kind has to be in the buffer before closeOutline, which asks ObsIsClosed
            // about that buffer.
            setField(o, ObsRec::obsKind, uint8_t(chosen));
            closeOutline(o);
        }
        const int kind = getField(o, ObsRec::obsKind);
        const int16_t field = getField(o, ObsRec::net);
        const bool pinAttached = field < 0 && field != ObsRec::noNet;
        if (netGiven && !netNone) {
            // A net would replace the pin attachment, so the user is asked first; on no, message 0
            // refuses without another text.
            if (pinAttached && !host().askYesNo(dialogText(57604)))
                return fail(ShNet, 0);
            setField(o, ObsRec::net, int16_t(net));
        } else if (netGiven && netNone && !pinAttached) {
            setField(o, ObsRec::net, ObsRec::noNet);
        }
        // Checks what the field holds after all changes. A shape on a net that becomes kind 17 is
        // stopped here, with one message for a pin and another for a net.
        const int16_t now = getField(o, ObsRec::net);
        if (now != ObsRec::noNet && now != 0 && !takesNet(kind))
            return now < 0 ? fail(ShNet, 57680) : fail(ShNet, 57681, shapeKindText(kind));
        if (width)
            setField(o, ObsRec::width, *width);
        // A part's place outline gives the part its height.
        if (kind == ObsKindComponentOutline && getField(o, ObsRec::owner) < 0)
            putPartHeight(int16_t(-getField(o, ObsRec::owner)), getField(o, ObsRec::width));
        // The selection may mix kinds, so pour values go just to the shapes whose final kind uses
        // them.
        if (clearance && kind == ObsKindCopperPour)
            setField(o, ObsRec::clearance, *clearance);
        if (zOrder && (kind == ObsKindCopperPour || kind == ObsKindCopperVoid))
            setField(o, ObsRec::setting44, int16_t(*zOrder));
        // Uses the stored layer when none was chosen, so a change of kind alone can also be
        // refused for a shape on the global layer.
        const int finalLayer = layer ? *layer : int(getField(o, ObsRec::layer));
        if (finalLayer == 0 && takesNet(kind))
            return fail(ShLayer, 57605, shapeKindText(kind));
        // A pour needs a fill style; one that has none becomes solid. applyFill runs later and can
        // replace this.
        if (kind == ObsKindCopperPour && getField(o, ObsRec::fillStyle) == 0)
            setField(o, ObsRec::fillStyle, uint8_t(4));
        if (layer)
            setField(o, ObsRec::layer, uint8_t(*layer));
        // A check box changes the shapes only when the designer changed it.
        uint16_t flags = uint16_t(getField(o, ObsRec::flags));
        const struct {
            int box;
            bool shown;
            uint16_t bit;
        } boxes[] = {{ShIsolate, shownIsolate_, FlagIsolate},
                     {ShSeedOnly, shownSeedOnly_, FlagSeedOnly},
                     {ShExtents, shownExtents_, FlagExtents}};
        // With the isolate box shown clear and now ticked, 0x20 is added to each shape; a box left
        // as shown leaves differing flags in the selection as they are.
        for (const auto& b : boxes)
            if (controls.enabled(b.box) && controls.checked(b.box) != b.shown)
                flags = controls.checked(b.box) ? uint16_t(flags | b.bit) : uint16_t(flags & ~b.bit);
        setField(o, ObsRec::flags, int16_t(flags));
        // The corners may have been extended and the width changed, so the extents are refreshed
        // before the record is stored.
        ObsCalcMinMax(o);
        AltPut(DbKind::Obs, id, 0, o);
    }
    // Hands the changes to the level OnOK opened, which still decides whether they stay.
    AltPop(1);
    return true;
}

bool CEditObstacleDlg::applyFill() {
    const int item = controls.at(ShFillType).selected;
    // No entry chosen leaves the fill type as it is (a pour keeps the solid fill OK gave it).
    const int fill = item >= 0 && item < 3 ? fillTypeOfItem[item] : 0;
    std::optional<int32_t> clearance;
    const std::string c = trimmed(controls.text(ShFillClearance));
    // The conversion happens inside the condition: an empty or unchanged text leaves clearance
    // unset, and a failed conversion refuses.
    if (!c.empty() && !untouched(ShFillClearance) && !(clearance = lengthOf(c)))
        return refuse(ShFillClearance, 57682);
    std::optional<int> angle;
    const std::string a = trimmed(controls.text(ShHatchAngle));
    int value = 0;
    if (!a.empty()) {
        // The range also fits the single byte in which the angle is stored.
        if (!wholeNumber(a, value) || value < 0 || value > 180)
            return refuse(ShHatchAngle, 57683);
        angle = value;
    }
    AltPush();
    // Loads the records anew, so they contain what the General page has just written to the
    // working set.
    for (const int16_t id : ids_) {
        ShapeRecord rec = loadShape(id);
        uint8_t* o = rec.data();
        if (fill)
            setField(o, ObsRec::fillStyle, uint8_t(fill));
        if (clearance)
            setField(o, ObsRec::hatchSpacing, *clearance);
        if (angle)
            setField(o, ObsRec::setting35, uint8_t(*angle));
        AltPut(DbKind::Obs, id, 0, o);
    }
    AltPop(1);
    return true;
}

bool CEditObstacleDlg::applyAttachment() {
    const bool one = ids_.size() == 1;
    const bool fpView = request_.footprintView;
    // The component: given, none (-1), or the owners left as they are (0).
    int16_t component = 0;
    bool ownerChange = false;
    if (!fpView) {
        const std::string ref = trimmed(controls.text(ShRefDes));
        // A text that starts with a dash counts as no component, so "-" and "--" mean the same.
        if (!ref.empty() && ref[0] != '-') {
            int32_t c = CompFind(ref.c_str());
            if (c <= 0)
                c = CompFind(upperCased(ref).c_str());
            if (c <= 0)
                return refuse(ShRefDes, 57685);
            component = int16_t(c);
            ownerChange = true;
        } else {
            // component stays 0 both for "give to the board" and for "leave alone"; ownerChange
            // tells them apart. An empty box means the board for one shape, but leaves the owners
            // alone for several.
            ownerChange = !ref.empty() || one;
        }
    } else {
        // In the footprint view component 1 serves to look up the pin; the owner is not changed,
        // as the test before moveToOwner shows.
        component = 1;
    }
    const bool attach = controls.checked(ShAttachPin);
    const std::string pinName = trimmed(controls.text(ShPinName));
    int32_t pin = 0;
    if (attach) {
        // A pin number has no meaning without the component it belongs to, so attaching needs one
        // that was found by name.
        if (component <= 0)
            return refuse(ShRefDes, 57686);
        if (pinName.empty() || pinName == "-")
            return refuse(ShPinName, 57687);
        pin = findComponentPin(component, pinName, fpView);
        if (pin <= 0)
            return refuse(ShPinName, 57688);
    }
    AltPush();
    // Runs from the last shape to the first; the decrement in the condition lets the unsigned
    // index end at 0 without wrapping inside the loop.
    for (size_t i = ids_.size(); i-- > 0;) {
        const int16_t id = ids_[i];
        ShapeRecord rec = loadShape(id);
        uint8_t* o = rec.data();
        const int16_t field = getField(o, ObsRec::net);
        const bool hasNet = field > 0;
        if (attach) {
            // The kind is tested shape by shape, and one that cannot take a net undoes the shapes
            // already attached.
            if (!takesNet(getField(o, ObsRec::obsKind))) {
                AltPop(0);
                return refuse(ShAttachPin, 57680);
            }
            if (hasNet && !host().askYesNo(dialogText(57689))) {
                AltPop(0);
                return false;
            }
            // Stored with the sign turned, so pad 3 becomes -3 and cannot be confused with net 3.
            setField(o, ObsRec::net, int16_t(-pin));
        } else if (field < 0 && field != ObsRec::noNet) {
            // "None" takes a pin attachment away; a shape on a net keeps its net.
            setField(o, ObsRec::net, ObsRec::noNet);
        }
        // Corners and owner change together, since a part's shapes are stored in the part's own
        // frame.
        if (ownerChange && !fpView)
            moveToOwner(id, o, component);
        AltPut(DbKind::Obs, id, 0, o);
    }
    AltPop(1);
    return true;
}

int RunShapePropertySheet(LayoutDialogHost& host, const ShapeSheetRequest& request) {
    if (!designOpen())
        return ResultCancel;
    CEditObstacleDlg dialog(host, request);
    // With nothing selected the sheet does not open and the answer is a cancel.
    if (dialog.shapes().empty())
        return ResultCancel;
    const int answer = host.runModal(dialog);
    // The panes are told to redraw after an accepted edit; a cancelled sheet has nothing new to
    // show.
    if (answer == ResultOk)
        UNotifyPanes(cmd::Refresh);
    return answer;
}

} // namespace pcb::dialogs
