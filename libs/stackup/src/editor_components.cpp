// The stackup editor's component list: where components go, their positions and labels, the
// dielectrics' kinds, the cross-section height and the board thickness.
#include "stackup/layer_stack_editor.h"

#include "stackup/pictures.h"
#include "stackup/stackup_errors.h"
#include "stackup/stackup_host.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <algorithm>
#include <strings.h>

namespace stackup {

// host may be null, in which case dialogs and redraws are skipped, and it is not deleted here.
// Technology starts at Cores, so dielectrics alternate until Build Up is chosen.
CLayerStackEditor::CLayerStackEditor(StackupEditorHost* host) : host_(host) {
    controls_.technology.setMenu(133, {{TechnologyCores, "Cores"}, {TechnologyBuildUp, "Build Up"}},
                                 TechnologyCores, true);
    controls_.viaProtection.setMenu(
        123, {{ViaNone, "None"}, {ViaTent, "Tent"}, {ViaFill, "Fill"}, {ViaPlug, "Plug"}, {ViaCap, "Cap"}},
        ViaNone, true);
    controls_.silkTop.setImage(132, true, true);
    controls_.silkBottom.setImage(132, true, true);
}

CLayerStackEditor::~CLayerStackEditor() {
    DestroyCompImages(pictures_);
    // DbClose takes no argument and works on the active database, so the editor's own one is made
    // active first. The earlier one is made active again afterwards, unless it is the one just
    // closed.
    if (mode_ == 0 && ownsDatabase_ && database_ != 0) {
        SetActiveDatabase(database_);
        DbClose();
        if (restoreDatabase_ != 0 && restoreDatabase_ != database_)
            SetActiveDatabase(restoreDatabase_);
    } else if (window_ && restoreDatabase_ != 0 && GetActiveDatabase() != restoreDatabase_) {
        SetActiveDatabase(restoreDatabase_);
    }
}

void CLayerStackEditor::LoadCompImages() {
    // Loaded once and kept until the destructor releases the pictures.
    if (pictures_.empty())
        pictures_ = stackup::LoadCompImages();
}

// A unit code that is not in the table leaves the defaults of Units. Code 4, for example, gives
// "mm" with width 5, precision 2 and step 0.1.
void CLayerStackEditor::setUnitsData() {
    DbRec h;
    DbGet(&h);
    struct Row {
        int code;
        const char *text, *name;
        int32_t width, precision;
        double step;
    };
    static const Row rows[] = {{2, "in", "Inches", 4, 3, 0.01},
                               {3, "cm", "Centimeters", 4, 3, 0.01},
                               {4, "mm", "Millimeters", 5, 2, 0.1},
                               {5, "u", "Microns", 8, 0, 100.0}};
    units_ = PCB_StackComp::Units{};
    for (const Row& r : rows)
        if (r.code == h.displayUnit)
            units_ = {r.text, r.name, r.width, r.precision, r.step};
}

UnitFormat CLayerStackEditor::unitFormat() const {
    return {units_.text, units_.width, units_.precision, units_.step};
}

// Without a top copper the result is the size of the list, which is a valid place to insert at but
// not an index to read from.
size_t CLayerStackEditor::TopLayerPos() const {
    const int32_t i = firstIndexOf(KindTopCopper);
    return i < 0 ? comps_.size() : size_t(i);
}

int32_t CLayerStackEditor::firstIndexOf(int32_t kind) const {
    for (size_t i = 0; i < comps_.size(); ++i)
        if (comps_[i]->kind() == kind)
            return int32_t(i);
    return -1;
}

int32_t CLayerStackEditor::lastIndexOf(int32_t kind) const {
    for (size_t i = comps_.size(); i-- > 0;)
        if (comps_[i]->kind() == kind)
            return int32_t(i);
    return -1;
}

int32_t CLayerStackEditor::dielectricCount() const {
    return int32_t(
        std::count_if(comps_.begin(), comps_.end(), [](const auto& c) { return isDielectric(c->kind()); }));
}

int32_t CLayerStackEditor::copperCount() const {
    return int32_t(
        std::count_if(comps_.begin(), comps_.end(), [](const auto& c) { return isCopper(c->kind()); }));
}

// updateScrollSize builds on this sum, so it has to be called after the list has been laid out
// again.
void CLayerStackEditor::updateCrossSectionHeight() {
    crossSectionHeight_ = 0;
    for (const auto& c : comps_)
        crossSectionHeight_ += pictureHeightOf(c->kind());
}

// Each component lies below the pictures of those above it; the top copper stays at the
// origin, and the bottom copper's picture takes no room from what lies below it.
void CLayerStackEditor::relayout() {
    int32_t y = originY();
    for (auto& c : comps_) {
        if (c->kind() == KindTopCopper)
            y = originY();
        c->setPos(originX(), y);
        if (c->kind() != KindBottomCopper)
            y += c->pictureHeight();
    }
    updateCrossSectionHeight();
    // Every label is redone, because an insertion or deletion shifts the index and position of the
    // components after it.
    for (size_t i = 0; i < labels_.size(); ++i)
        createLabelForComp(i);
}

// With a window, labels_ runs parallel to comps_. Dielectric names end at the picture's left edge
// and copper names stand to the right; a copper picture 40 high at y 100 gets its label at y 125.
// Other components get an empty, hidden label so that the indices still match.
void CLayerStackEditor::createLabelForComp(size_t index) {
    if (!window_ || index >= comps_.size() || index >= labels_.size())
        return;
    const PCB_StackComp& c = *comps_[index];
    StackLabel& l = labels_[index];
    l.label.setIndex(int32_t(index));
    l.text = c.name();
    const int32_t x = c.x(), y = c.y();
    if (isDielectric(c.kind())) {
        l.rect = {x - 80, y, 80, 15};
        l.rightAligned = true;
        l.visible = true;
    } else if (isCopper(c.kind())) {
        // Beside the foil, whose lower edge is the picture's.
        l.rect = {x + 372, y + c.pictureHeight() - 15, 80, 15};
        l.rightAligned = false;
        l.visible = true;
    } else {
        l.rect = {0, 0, 0, 0};
        l.visible = false;
    }
}

void CLayerStackEditor::updateScrollSize() {
    view_.scrollHeight = crossSectionHeight_ + 70;
    constexpr int32_t ScrollBarWidth = 16;
    // The scroll bar takes its 16 pixels as soon as the content fills the view. With a view 400
    // high, a cross-section of 330 gives 400 and narrows the width, while 329 does not.
    view_.scrollWidth = view_.viewWidth - (view_.scrollHeight >= view_.viewHeight ? ScrollBarWidth : 0);
    if (host_)
        host_->redraw();
}

// insert gives these flags to a new top copper or top mask, so one added after the paste or
// silkscreen carries them too. With a window the check boxes decide, otherwise the two stored
// members do.
uint16_t CLayerStackEditor::currentTopFlags() const {
    const bool paste = window_ ? controls_.pasteTop.checked : topPastePresent_;
    const bool silk = window_ ? controls_.silkTop.checked() : topSilkPresent_;
    return uint16_t((paste ? FlagTopPaste : 0) | (silk ? FlagTopSilk : 0));
}

// Changes one bit on the top copper and the top mask and keeps their other bits.
void CLayerStackEditor::setTopFlags(uint16_t bit, bool on) {
    for (auto& c : comps_)
        if (c->kind() == KindTopCopper || c->kind() == KindTopMask)
            c->setFlags(uint16_t(on ? c->flags() | bit : c->flags() & ~bit));
}

// The add methods below all put their component into the list here. An index past the end appends.
// The new label is inserted before relayout, which fills in its text and place, and the kind is
// read before std::move empties comp.
void CLayerStackEditor::insert(size_t index, std::unique_ptr<PCB_StackComp> comp) {
    index = std::min(index, comps_.size());
    comp->setUnits(units_);
    if (comp->kind() == KindTopCopper || comp->kind() == KindTopMask)
        comp->setFlags(currentTopFlags());
    comps_.insert(comps_.begin() + std::ptrdiff_t(index), std::move(comp));
    if (window_) {
        labels_.insert(labels_.begin() + std::ptrdiff_t(index), StackLabel{});
        labels_[index].label = gridcontrols::CLabel(int32_t(index));
    }
    relayout();
}

void CLayerStackEditor::addMetalLayer(size_t index, const LogicalLayer& layer,
                                      const std::optional<_STACKCOMP_PROP>& stored) {
    _STACKCOMP_PROP p = stored ? *stored : defaultCopper(layer.nickName, layer.kind);
    // The layer table says what the layer is; the stored text only its properties.
    p.kind = layer.kind;
    p.nickName = layer.nickName;
    insert(index, makeStackComp(p, layer.name));
}

// With Build Up a new dielectric is prepreg. With Cores it takes the opposite kind of the nearest
// dielectric above it, so prepreg follows a core, and it is a core when there is none above. A
// stored dielectric keeps its own kind.
void CLayerStackEditor::addDielectric(size_t index, const std::optional<_STACKCOMP_PROP>& stored) {
    const bool buildUp = controls_.technology.selectedCommand() == TechnologyBuildUp;
    int32_t kind = KindPrepreg;
    if (!buildUp) {
        kind = KindCore;
        for (size_t i = std::min(index, comps_.size()); i-- > 0;)
            if (isDielectric(comps_[i]->kind())) {
                kind = comps_[i]->kind() == KindCore ? KindPrepreg : KindCore;
                break;
            }
    }
    _STACKCOMP_PROP p = defaultDielectric(kind);
    if (stored) {
        p = *stored;
        // A text of another kind read in a dielectric's place keeps its values, as a dielectric.
        if (!isDielectric(p.kind))
            p.kind = kind;
    }
    insert(index, makeStackComp(p, ""));
}

void CLayerStackEditor::addSolderComp(int32_t kind, const std::optional<_STACKCOMP_PROP>& stored) {
    const bool top = kind == KindTopMask || kind == KindTopPaste;
    const bool mask = kind == KindTopMask || kind == KindBottomMask;
    _STACKCOMP_PROP p;
    if (stored) {
        // Stored properties are copied to the controls; without them, the values go the other way,
        // from the controls to the new component.
        p = *stored;
        if (mask)
            SetSolderMaskData(top, p);
        else
            SetSolderPasteData(top, p);
    } else {
        p = mask ? GetSolderMaskData(top) : GetSolderPasteData(top);
    }
    p.kind = kind;
    p.nickName = fixedNickName(kind);
    size_t index = comps_.size();
    // From the outside inwards the order is silkscreen, paste, mask, copper, mirrored on the
    // bottom side. In a list that starts silkscreen, mask, copper the top paste goes to index 1,
    // and without the silkscreen to index 0. The bottom paste searches from the end, so it meets
    // the mask before the copper and goes below it.
    switch (kind) {
    case KindTopMask:
        index = TopLayerPos();
        break;
    case KindTopPaste: {
        if (!comps_.empty() && comps_.front()->kind() == KindTopSilk) {
            index = 1;
            break;
        }
        index = TopLayerPos();
        for (size_t i = 0; i < comps_.size(); ++i)
            if (comps_[i]->kind() == KindTopMask || comps_[i]->kind() == KindTopCopper) {
                index = i;
                break;
            }
        break;
    }
    case KindBottomMask:
        index = lastIndexOf(KindBottomCopper) < 0 ? comps_.size() : size_t(lastIndexOf(KindBottomCopper)) + 1;
        break;
    case KindBottomPaste:
        for (size_t i = comps_.size(); i-- > 0;)
            if (comps_[i]->kind() == KindBottomMask || comps_[i]->kind() == KindBottomCopper) {
                index = i + 1;
                break;
            }
        break;
    default:
        break;
    }
    insert(index, makeStackComp(p, ""));
    if (kind == KindTopPaste)
        setTopFlags(FlagTopPaste, true);
    (mask ? (top ? controls_.maskTop.enabled : controls_.maskBottom.enabled)
          : (top ? controls_.pasteTop.enabled : controls_.pasteBottom.enabled)) = true;
}

void CLayerStackEditor::addSilkScreenComp(int32_t kind) {
    _STACKCOMP_PROP p;
    p.kind = kind;
    p.nickName = fixedNickName(kind);
    // Silkscreens are the outermost components, which is where OnCbSst and OnCbSsb look for them
    // when they are switched off.
    insert(kind == KindTopSilk ? 0 : comps_.size(), makeStackComp(p, ""));
    if (kind == KindTopSilk)
        setTopFlags(FlagTopSilk, true);
}

void CLayerStackEditor::deleteStackComp(size_t index) {
    if (index >= comps_.size())
        return;
    const PCB_StackComp& c = *comps_[index];
    // The table entry is released while c is still valid, since the erase below destroys the
    // component. A nickname that the table does not know does not stop the removal.
    if (isCopper(c.kind()) && table_) {
        try {
            table_->release(c.nickName());
        } catch (const NO_NICK_NAME&) {
        }
    }
    comps_.erase(comps_.begin() + std::ptrdiff_t(index));
    if (window_ && index < labels_.size()) {
        const bool wasSelected = labels_[index].label.selected() != 0;
        labels_.erase(labels_.begin() + std::ptrdiff_t(index));
        // The component that moved up into this place takes over the selection.
        if (wasSelected && index < labels_.size())
            labels_[index].label.setSelection(1);
    }
    relayout();
    // Without a removed dielectric two of the same kind could follow each other.
    if (controls_.technology.selectedCommand() == TechnologyCores)
        updateDielectric();
}

// Swaps the contents of two inner layers and leaves the objects where they are, so no new layout
// is needed and the dielectrics between them stay put. The top and bottom copper do not take part.
void CLayerStackEditor::shiftCompPos(size_t from, size_t to) {
    if (from >= comps_.size() || to >= comps_.size())
        return;
    PCB_StackComp& a = *comps_[from];
    PCB_StackComp& b = *comps_[to];
    const auto inner = [](int32_t k) { return k == KindInnerSignal || k == KindPlane; };
    if (!inner(a.kind()) || !inner(b.kind()))
        return;
    const _STACKCOMP_PROP pa = a.properties();
    const std::string na = a.name();
    a.setProperties(b.properties());
    a.setName(b.name());
    b.setProperties(pa);
    b.setName(na);
    if (window_ && from < labels_.size() && to < labels_.size()) {
        labels_[from].text = a.name();
        labels_[to].text = b.name();
        labels_[from].label.setSelection(0);
        labels_[to].label.setSelection(1);
    }
    view_.selectedIndex = int32_t(to);
    if (table_) {
        LogicalLayer* ea = table_->find(a.nickName());
        LogicalLayer* eb = table_->find(b.nickName());
        // The nicknames moved with the properties, so swapping newNumber keeps the numbers in
        // order of position: if the upper layer had 2 and the lower 3, the layer now on top has 2
        // again. Entries numbered 0 are left out.
        if (ea && eb && ea->newNumber != 0 && eb->newNumber != 0)
            std::swap(ea->newNumber, eb->newNumber);
    }
}

// Sets the kinds anew from the top down and replaces name and nickname with them. Three
// dielectrics become core, prepreg, core without a foil; prepreg, core, prepreg with a foil on
// either side; and all prepreg with Build Up.
void CLayerStackEditor::updateDielectric() {
    const bool buildUp = window_ && controls_.technology.selectedCommand() == TechnologyBuildUp;
    int32_t kind = buildUp || controls_.foilTop || controls_.foilBottom ? KindPrepreg : KindCore;
    for (size_t i = 0; i < comps_.size(); ++i) {
        PCB_StackComp& c = *comps_[i];
        if (!isDielectric(c.kind()))
            continue;
        c.setKind(kind);
        c.setName(kind == KindPrepreg ? PrepregName : CoreName);
        c.setNickName(kind == KindPrepreg ? PrepregName : CoreName);
        if (window_ && i < labels_.size())
            labels_[i].text = c.name();
        if (!buildUp)
            kind = kind == KindCore ? KindPrepreg : KindCore;
    }
}

void CLayerStackEditor::setThicknessText() {
    float total = 0;
    // The range test relies on the numeric order of the kinds from KindCore to KindPlane; a
    // component outside it adds nothing to the board thickness.
    for (const auto& c : comps_)
        if (c->kind() >= KindCore && c->kind() <= KindPlane)
            total += c->thickness();
    if (controls_.foilTop)
        total += topFoilThickness_;
    if (controls_.foilBottom)
        total += bottomFoilThickness_;
    boardThickness_ = total;
    if (host_)
        host_->redraw();
}

std::string CLayerStackEditor::thicknessText() const {
    char text[160];
    // In inches, with precision 3, a thickness of 0.062 reads "Board thickness: 0.062 ( Inches )".
    std::snprintf(text, sizeof text, "Board thickness: %.*f ( %s )", units_.precision,
                  double(boardThickness_), units_.name.c_str());
    return text;
}

void CLayerStackEditor::updateLayerName(const std::string& nick, const std::string& name) {
    if (table_)
        table_->setLayerName(nick, name);
}

// except is the component's own position, so that it is not reported as a duplicate of itself.
// Case is ignored.
bool CLayerStackEditor::IsDuplicateStackCompName(const std::string& name, size_t except) const {
    for (size_t i = 0; i < comps_.size(); ++i)
        if (i != except && strcasecmp(comps_[i]->name().c_str(), name.c_str()) == 0)
            return true;
    return false;
}

bool CLayerStackEditor::IsLayerNameDuplicate(const std::string& name) const {
    return table_ && table_->hasName(name);
}

// Searches outside the copper, above the top one or below the bottom one. Without a bottom copper
// the lower side finds nothing; without a top copper the whole list counts as the upper side.
PCB_StackComp* CLayerStackEditor::FindCompByName(const std::string& nick, bool topSide) const {
    const size_t top = TopLayerPos();
    const int32_t bottom = lastIndexOf(KindBottomCopper);
    for (size_t i = 0; i < comps_.size(); ++i) {
        const bool inSide = topSide ? i < top : bottom >= 0 && i > size_t(bottom);
        if (inSide && comps_[i]->nickName() == nick)
            return comps_[i].get();
    }
    return nullptr;
}

} // namespace stackup
