/*
 * Runs the two dialogs that edit the look of selected graphics: one for lines, fills and
 * arrowheads, one for texts with their font and frame. The shared base holds the values common to
 * the selection, the values common to its layers, and two masks: fields to set and fields to
 * inherit from the layer again. onInitDialog fills the lists before showValues selects in them,
 * and Restore Defaults runs showValues again with the layer values. OK runs computeResult, which
 * reads the controls back into result_ and setMask_; getResult then hands these out with
 * inheritMask_. A field without a common value shows as no choice where possible, so that OK can
 * leave it alone.
 */
#include "capture/editor/properties_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

#include "dialog_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

const resString propertiesDialogStrings[] = {
    {kFontSizeOutOfRange, "Font size in inch must be between 0.01 and 22.75."},
    {kFontSizeUnreadable, "Invalid input for font size: "},
};

using K = controlKind;

// The look does more than choose how entries are drawn: onCommand recognises the colour lists by
// entryLook::color and gives them their custom colour step.
controlDef drawnList(int id, entryLook look, int x, int y, int w) {
    return dialogControl(id, K::dropList, "", x, y, w, 13).drawn(look);
}

// Built once, before any dialog runs, and shared by all of them. Controls with id -1 are fixed
// decoration that the code never addresses; the others are looked up by their propid.
const dialogTemplate graphicTemplate = [] {
    dialogTemplate t;
    t.name = "158";
    t.title = "Graphics Properties";
    t.width = 224;
    t.height = 167;
    t.controls = {
        dialogControl(-1, K::label, "Using defaults for layer", 7, 7, 90, 8),
        dialogControl(propid::layers, K::label, "<name here>", 100, 7, 117, 8),
        dialogControl(-1, K::label, "Color:", 7, 24, 30, 8),
        drawnList(propid::lineColor, entryLook::color, 40, 22, 70),
        dialogControl(-1, K::label, "Width:", 7, 42, 30, 8),
        drawnList(propid::lineWidth, entryLook::width, 40, 40, 70),
        dialogControl(-1, K::label, "Style:", 7, 60, 30, 8),
        drawnList(propid::lineStyle, entryLook::lineStyle, 40, 58, 70),
        dialogControl(-1, K::label, "Fill:", 7, 78, 30, 8),
        drawnList(propid::fill, entryLook::color, 40, 76, 70),
        dialogControl(-1, K::groupLabel, "Arrowhead", 7, 96, 60, 8),
        dialogControl(-1, K::separator, "", 70, 100, 147, 1),
        dialogControl(-1, K::label, "Style:", 7, 110, 30, 8),
        drawnList(propid::arrowPlacement, entryLook::arrowStyle, 40, 108, 50),
        dialogControl(-1, K::label, "Size:", 100, 110, 20, 8),
        drawnList(propid::arrowSize, entryLook::arrowSize, 122, 108, 50),
        dialogControl(-1, K::label, "Type:", 7, 128, 30, 8),
        drawnList(propid::arrowMode, entryLook::arrowType, 40, 126, 50),
        dialogControl(propid::ok, K::defaultButton, "OK", 167, 22, 50, 14),
        dialogControl(propid::cancel, K::button, "Cancel", 167, 40, 50, 14),
        dialogControl(propid::restoreDefaults, K::button, "&Restore Defaults", 7, 146, 80, 14),
    };
    return t;
}();

// Both size edits are marked as reporting changes because typing in one rewrites the other (see
// sizeTyped). The font name is an edit too, but onInitDialog disables it, so the face changes only
// through Browse or Restore Defaults.
const dialogTemplate textTemplate = [] {
    dialogTemplate t;
    t.name = "159";
    t.title = "Text Properties";
    t.width = 235;
    t.height = 194;
    t.controls = {
        dialogControl(-1, K::label, "Using defaults for layer", 7, 7, 90, 8),
        dialogControl(propid::layers, K::label, "<name here>", 100, 7, 128, 8),
        dialogControl(-1, K::group, "Font", 7, 20, 150, 70),
        dialogControl(-1, K::label, "Name:", 14, 34, 30, 8),
        dialogControl(propid::fontName, K::edit, "", 48, 32, 60, 12),
        dialogControl(propid::browseFont, K::button, "&Browse", 112, 31, 36, 14),
        dialogControl(-1, K::label, "Size:", 14, 52, 30, 8),
        dialogControl(propid::sizeInches, K::edit, "", 48, 50, 40, 12).reportingChanges(),
        dialogControl(-1, K::label, "in", 90, 52, 10, 8),
        dialogControl(propid::sizeMillimetres, K::edit, "", 102, 50, 40, 12).reportingChanges(),
        dialogControl(-1, K::label, "mm", 144, 52, 12, 8),
        dialogControl(-1, K::label, "Color:", 14, 70, 30, 8),
        drawnList(propid::textColor, entryLook::color, 48, 68, 100),
        dialogControl(-1, K::group, "Frame", 7, 94, 150, 92),
        dialogControl(-1, K::label, "Color:", 14, 108, 30, 8),
        drawnList(propid::frameColor, entryLook::color, 48, 106, 100),
        dialogControl(-1, K::label, "Width:", 14, 124, 30, 8),
        drawnList(propid::frameWidth, entryLook::width, 48, 122, 100),
        dialogControl(-1, K::label, "Style:", 14, 140, 30, 8),
        drawnList(propid::frameStyle, entryLook::lineStyle, 48, 138, 100),
        dialogControl(-1, K::label, "Fill:", 14, 156, 30, 8),
        drawnList(propid::textFill, entryLook::color, 48, 154, 100),
        dialogControl(propid::rounded, K::check, "R&ounded Corners", 14, 171, 90, 10),
        dialogControl(propid::ok, K::defaultButton, "OK", 178, 24, 50, 14),
        dialogControl(propid::cancel, K::button, "Cancel", 178, 42, 50, 14),
        dialogControl(propid::restoreDefaults, K::button, "&Restore Defaults", 165, 170, 65, 14),
    };
    return t;
}();

// Compares without regard to case; used for the "none" entry of the colour lists and for font
// faces.
bool sameText(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Lets a function-local static in the base constructor register the messages exactly once, when
// the first dialog is built.
struct stringsRegistered {
    stringsRegistered() { addResStrings(propertiesDialogStrings); }
};

// The pair the size list shows for the head, when the list has it.
bool isListedArrowSize(int32_t width, int32_t length) {
    // Both numbers have to match, in the order width, length; a head with a listed width but
    // another length counts as not listed.
    for (const auto& pair : arrowSizeTable())
        if (pair == std::pair<int32_t, int32_t>{width, length})
            return true;
    return false;
}

} // namespace

// ---- the shared part ----

propertiesDialogBase::propertiesDialogBase(const displayInfo& initial, uint32_t initialMask,
                                           const std::vector<displayInfo>& layers, std::string layerNames)
    : initial_(initial), initialMask_(initialMask), result_(initial), layerNames_(std::move(layerNames)) {
    // Has to happen before computeResult can report a size error, since the error texts are looked
    // up by their codes.
    static const stringsRegistered registered;
    // The mask tells which fields agree across the layers of the selection. With no layers nothing
    // is known, so the mask is forced to 0 and Restore Defaults shows no layer value as common.
    defaultsMask_ = commonDisplayInfo(layers, defaults_);
    if (layers.empty())
        defaultsMask_ = 0;
}

// Only copies what is stored. The values are computed when OK is pressed, so calling this earlier
// gives the initial values and an empty set mask. The return value is always 1.
int propertiesDialogBase::getResult(displayInfo& out, uint32_t& setMask, uint32_t& inheritMask) const {
    out = result_;
    setMask = setMask_;
    inheritMask = inheritMask_;
    return 1;
}

int propertiesDialogBase::onCommand(int id, int code) {
    // Restoring marks the fields of this dialog as inherited and shows the layers' common values;
    // the page itself is not touched here. restoreBits_ is filled by each derived constructor, as
    // the two dialogs cover different fields.
    if (id == propid::restoreDefaults) {
        inheritMask_ |= restoreBits_;
        showValues(defaults_, defaultsMask_);
        return 1;
    }
    // A control that changeBits knows is handled here; an answer of 0 passes the command on to
    // dlgMgr.
    if (const uint32_t bits = changeBits(id)) {
        // "Custom Color..." asks for the colour before the choice counts.
        if (code == notifycode::selectionChange && controls().has(id) &&
            controls().at(id).look == entryLook::color)
            COwnColorCbo(*this, id).onSelectionChange();
        // A choice made after Restore Defaults takes precedence: its bits leave the inherit mask,
        // while the other restored fields stay in it. Example: restore, then pick a line width,
        // and dbLineWidth is cleared but dbLineColor remains.
        inheritMask_ &= ~bits;
        afterChange(id);
        return 1;
    }
    return dlgMgr::onCommand(id, code);
}

// The list is emptied first, so a refill leaves no duplicates. Lists whose item must have a colour
// drop the "none" entry; extra adds the selection's own colour when the standard ones lack it, so
// that showColor has an entry to select.
void propertiesDialogBase::fillColorList(int id, bool withNone, std::optional<colorref> extra) {
    COwnColorCbo list(*this, id);
    listReset(id);
    list.fillStandard();
    if (!withNone)
        list.removeNone();
    if (extra)
        list.addColorIfMissing(*extra);
}

void propertiesDialogBase::fillWidthList(int id) {
    listReset(id);
    CWidthCombo(*this, id).fillLineWidths();
}

void propertiesDialogBase::fillStyleList(int id) {
    listReset(id);
    CLineStyleCombo(*this, id).fillLineStyles();
}

// A known colour wins over none. When neither is known, or the list has no "none" entry to select,
// the last call stands in for no choice.
void propertiesDialogBase::showColor(int id, std::optional<colorref> color, bool none) {
    COwnColorCbo list(*this, id);
    if (color)
        list.select(2, *color);
    else if (!none || !list.select(1, 0))
        list.select(0, 0);
}

// No value gives index -1, which clears the selection. A width is matched to the nearest listed
// one, whereas showStyle looks for its exact value.
void propertiesDialogBase::showWidth(int id, std::optional<int32_t> width) {
    listSelect(id, width ? CWidthCombo(*this, id).indexOfNearestValue(*width) : -1);
}

void propertiesDialogBase::showStyle(int id, std::optional<int32_t> style) {
    listSelect(id, style ? CLineStyleCombo(*this, id).indexOfValue(*style) : -1);
}

// Only a line of width 0 may have a style of its own. Any other chosen width forces style 0 and
// disables the style list; returning true tells showValues that the style is settled and must not
// be overwritten. With no width chosen the style list stays enabled. Going back to width 0 enables
// the list again but leaves style 0 selected.
bool propertiesDialogBase::applyStyleRule(int widthId, int styleId) {
    const listEntry* width = listEntryAt(widthId, listSelection(widthId));
    if (width && width->value != 0) {
        showStyle(styleId, 0);
        enableItem(styleId, false);
        return true;
    }
    enableItem(styleId, true);
    return false;
}

// Nothing is returned for a disabled list, so a field the selection does not allow is never taken,
// even if its list still has an entry selected.
std::optional<int32_t> propertiesDialogBase::chosenValue(int id) const {
    if (!isItemEnabled(id))
        return std::nullopt;
    const listEntry* e = listEntryAt(id, listSelection(id));
    return e ? std::optional<int32_t>(e->value) : std::nullopt;
}

// Tells three outcomes apart: a colour, an explicit "none", and no usable choice. Callers must
// keep the last two separate, because "none" switches a fill or frame off while no choice changes
// nothing.
std::optional<propertiesDialogBase::colorPick> propertiesDialogBase::chosenColor(int id) const {
    if (!isItemEnabled(id))
        return std::nullopt;
    const listEntry* e = listEntryAt(id, listSelection(id));
    if (!e)
        return std::nullopt;
    // This flag marks entries whose value is a real colour. It is tested before the name, so the
    // text comparison only concerns the special entries.
    if (e->flags & 1)
        return colorPick{false, static_cast<colorref>(e->value)};
    if (sameText(e->name, noneText()))
        return colorPick{true, 0};
    return std::nullopt; // "Custom Color..." left chosen: no colour
}

void propertiesDialogBase::takeSwitchedColor(int id, int32_t initialOn, colorref initialColor, uint32_t onBit,
                                             uint32_t colorBit, int32_t& on, colorref& color) {
    // One list stands for two fields, the switch and the colour. Picking "none" offers only 0 for
    // the switch and leaves the stored colour alone; picking a colour offers that colour and 1 for
    // the switch, so an unfilled shape gets its fill turned on along with the colour.
    const std::optional<colorPick> pick = chosenColor(id);
    if (!pick)
        return;
    if (pick->none) {
        take<int32_t>(0, initialOn, onBit, on);
        return;
    }
    take<colorref>(pick->color, initialColor, colorBit, color);
    take<int32_t>(1, initialOn, onBit, on);
}

// ---- Graphics Properties ----

mgrGraphicProperties::mgrGraphicProperties(const displayInfo& initial, uint32_t initialMask,
                                           const std::vector<displayInfo>& layers, std::string layerNames,
                                           bool fillAllowed, bool arrowsAllowed)
    : propertiesDialogBase(initial, initialMask, layers, std::move(layerNames)), fillAllowed_(fillAllowed),
      arrowsAllowed_(arrowsAllowed) {
    // Bits that Restore Defaults hands back to the layer; they match the controls of this dialog
    // only.
    restoreBits_ = dbLineColor | dbLineWidth | dbLineStyle | dbArrowHead | dbFill | dbFillColor;
}

const dialogTemplate& mgrGraphicProperties::getTemplate() const {
    return graphicTemplate;
}

int mgrGraphicProperties::onInitDialog() {
    setItemText(propid::layers, layerNames_);
    fillColorList(propid::lineColor, false, initial_.LineColor);
    fillWidthList(propid::lineWidth);
    fillStyleList(propid::lineStyle);
    // The current fill colour is added only when the whole selection is known to be filled with
    // one colour; otherwise FillColor is no common value and must not appear as an entry. Shapes
    // that cannot all be filled get a disabled list that is neither filled nor read later.
    if (fillAllowed_)
        fillColorList(propid::fill, true,
                      (initialMask_ & dbFill) && (initialMask_ & dbFillColor) && initial_.Fill
                          ? std::optional<colorref>(initial_.FillColor)
                          : std::nullopt);
    else
        enableItem(propid::fill, false);
    CArrowHeadStyleCbo(*this, propid::arrowPlacement).fill();
    CArrowHeadTypeCbo(*this, propid::arrowMode).fill();
    CArrowHeadSizeCbo(*this, propid::arrowSize).fill();
    // The arrow lists are filled in either case but can be used only when the caller found that
    // every selected graphic is a polyline.
    for (int id : {propid::arrowPlacement, propid::arrowMode, propid::arrowSize})
        enableItem(id, arrowsAllowed_);
    // Has to come last: selecting a value needs the entries filled above.
    showValues(initial_, initialMask_);
    return 0;
}

// Serves both the opening values and the layer defaults; m tells which fields of v are common and
// may be shown.
void mgrGraphicProperties::showValues(const displayInfo& v, uint32_t m) {
    if (m & dbLineColor)
        showColor(propid::lineColor, v.LineColor, false);
    showWidth(propid::lineWidth, (m & dbLineWidth) ? std::optional<int32_t>(v.LineWidth) : std::nullopt);
    if (!applyStyleRule(propid::lineWidth, propid::lineStyle))
        showStyle(propid::lineStyle, (m & dbLineStyle) ? std::optional<int32_t>(v.LineStyle) : std::nullopt);
    if (fillAllowed_) {
        // Three states: filled with a known colour selects it, known as unfilled selects "none",
        // anything else shows no choice. A mask without dbFill therefore never shows "none", even
        // if v.Fill happens to be 0.
        const bool known = (m & dbFill) != 0;
        showColor(propid::fill,
                  known && v.Fill && (m & dbFillColor) ? std::optional<colorref>(v.FillColor) : std::nullopt,
                  known && !v.Fill);
    }
    const bool arrows = arrowsAllowed_;
    if (arrows && (m & dbArrowPlacement))
        CArrowHeadStyleCbo(*this, propid::arrowPlacement).selectStyle(v.ArrowHead.kind);
    else
        listSelect(propid::arrowPlacement, -1);
    if (arrows && (m & dbArrowMode))
        CArrowHeadTypeCbo(*this, propid::arrowMode).selectType(v.ArrowHead.style);
    else
        listSelect(propid::arrowMode, -1);
    // A head size the list does not offer shows as no choice, so that OK keeps it.
    if (arrows && (m & dbArrowSize) && isListedArrowSize(v.ArrowHead.width, v.ArrowHead.length))
        CArrowHeadSizeCbo(*this, propid::arrowSize).selectSize(v.ArrowHead.width, v.ArrowHead.length);
    else
        listSelect(propid::arrowSize, -1);
}

uint32_t mgrGraphicProperties::changeBits(int id) const {
    switch (id) {
    case propid::lineColor:
        return dbLineColor;
    case propid::lineWidth:
        return dbLineWidth;
    case propid::lineStyle:
        return dbLineStyle;
    case propid::fill:
        // Two bits, since this one list decides both whether there is a fill and its colour.
        return dbFill | dbFillColor;
    case propid::arrowPlacement:
        return dbArrowPlacement;
    case propid::arrowMode:
        return dbArrowMode;
    case propid::arrowSize:
        return dbArrowSize;
    default:
        return 0;
    }
}

// Changing the width can lock or free the style list, so the rule is applied again at once.
void mgrGraphicProperties::afterChange(int id) {
    if (id == propid::lineWidth)
        applyStyleRule(propid::lineWidth, propid::lineStyle);
}

int mgrGraphicProperties::onButton(int id) {
    if (id == propid::ok)
        computeResult();
    return 1;
}

// Starts again from the initial values, so fields that are not taken keep them and their bits stay
// clear in setMask_.
void mgrGraphicProperties::computeResult() {
    setMask_ = 0;
    result_ = initial_;
    if (const auto pick = chosenColor(propid::lineColor); pick && !pick->none)
        take<colorref>(pick->color, initial_.LineColor, dbLineColor, result_.LineColor);
    take(chosenValue(propid::lineWidth), initial_.LineWidth, dbLineWidth, result_.LineWidth);
    // The style the width forced counts although its list is disabled.
    const listEntry* style = listEntryAt(propid::lineStyle, listSelection(propid::lineStyle));
    take(style ? std::optional<int32_t>(style->value) : std::nullopt, initial_.LineStyle, dbLineStyle,
         result_.LineStyle);
    if (fillAllowed_)
        takeSwitchedColor(propid::fill, initial_.Fill, initial_.FillColor, dbFill, dbFillColor, result_.Fill,
                          result_.FillColor);
    if (arrowsAllowed_) {
        take(chosenValue(propid::arrowPlacement), initial_.ArrowHead.kind, dbArrowPlacement,
             result_.ArrowHead.kind);
        take(chosenValue(propid::arrowMode), initial_.ArrowHead.style, dbArrowMode, result_.ArrowHead.style);
        // Width and length are one choice under one bit, so they are taken as a pair. Starting
        // size at the initial pair keeps both numbers unchanged if nothing is taken. An unlisted
        // size was shown as no selection and skips this block.
        if (CArrowHeadSizeCbo sizes(*this, propid::arrowSize);
            sizes.hasSelection() && isItemEnabled(propid::arrowSize)) {
            const std::pair<int32_t, int32_t> initialSize{initial_.ArrowHead.width,
                                                          initial_.ArrowHead.length};
            std::pair<int32_t, int32_t> size = initialSize;
            take(std::optional(sizes.getSelection()), initialSize, dbArrowSize, size);
            result_.ArrowHead.width = size.first;
            result_.ArrowHead.length = size.second;
        }
    }
}

// ---- Text Properties ----

mgrTextProperties::mgrTextProperties(const displayInfo& initial, uint32_t initialMask,
                                     const std::vector<displayInfo>& layers, std::string layerNames)
    : propertiesDialogBase(initial, initialMask, layers, std::move(layerNames)) {
    restoreBits_ = dbLineColor | dbFill | dbFillColor | dbFrameColor | dbFrameWidth | dbFrameStyle |
                   dbFrameRounded | dbFontName | dbFontHeight;
}

const dialogTemplate& mgrTextProperties::getTemplate() const {
    return textTemplate;
}

int mgrTextProperties::onInitDialog() {
    setItemText(propid::layers, layerNames_);
    enableItem(propid::fontName, false);
    fillColorList(propid::textColor, false, initial_.LineColor);
    fillColorList(propid::frameColor, true,
                  (initialMask_ & dbFrame) && (initialMask_ & dbFrameColor) && initial_.Frame
                      ? std::optional<colorref>(initial_.FrameColor)
                      : std::nullopt);
    fillWidthList(propid::frameWidth);
    fillStyleList(propid::frameStyle);
    fillColorList(propid::textFill, true,
                  (initialMask_ & dbFill) && (initialMask_ & dbFillColor) && initial_.Fill
                      ? std::optional<colorref>(initial_.FillColor)
                      : std::nullopt);
    showValues(initial_, initialMask_);
    return 0;
}

// Height is in hundredths of an inch; 0 or less empties both edits, which is how an unknown size
// is shown. While updating_ is set, sizeTyped ignores the changes caused by filling the edits,
// which would otherwise write back into each other.
void mgrTextProperties::showSize(int32_t height) {
    if (updating_)
        return;
    updating_ = true;
    setItemText(propid::sizeInches, height >= 1 ? inchesText(height) : std::string());
    setItemText(propid::sizeMillimetres, height >= 1 ? millimetresText(height) : std::string());
    updating_ = false;
}

void mgrTextProperties::showValues(const displayInfo& v, uint32_t m) {
    setItemText(propid::fontName, (m & dbFontName) ? v.FontName : std::string());
    showSize((m & dbFontHeight) ? v.FontHeight : 0);
    if (m & dbLineColor)
        showColor(propid::textColor, v.LineColor, false);
    const bool frameKnown = (m & dbFrame) != 0;
    showColor(propid::frameColor,
              frameKnown && v.Frame && (m & dbFrameColor) ? std::optional<colorref>(v.FrameColor)
                                                          : std::nullopt,
              frameKnown && !v.Frame);
    showWidth(propid::frameWidth, (m & dbFrameWidth) ? std::optional<int32_t>(v.FrameWidth) : std::nullopt);
    if (!applyStyleRule(propid::frameWidth, propid::frameStyle))
        showStyle(propid::frameStyle,
                  (m & dbFrameStyle) ? std::optional<int32_t>(v.FrameStyle) : std::nullopt);
    const bool fillKnown = (m & dbFill) != 0;
    showColor(propid::textFill,
              fillKnown && v.Fill && (m & dbFillColor) ? std::optional<colorref>(v.FillColor) : std::nullopt,
              fillKnown && !v.Fill);
    if (m & dbFrameRounded)
        checkButton(propid::rounded, v.FrameRounded ? 1 : 0);
}

uint32_t mgrTextProperties::changeBits(int id) const {
    switch (id) {
    case propid::textColor:
        return dbLineColor;
    case propid::frameColor:
        return dbFrameColor;
    case propid::frameWidth:
        return dbFrameWidth;
    case propid::frameStyle:
        return dbFrameStyle;
    case propid::textFill:
        return dbFill | dbFillColor;
    case propid::rounded:
        return dbFrameRounded;
    default:
        return 0;
    }
}

int mgrTextProperties::onCommand(int id, int code) {
    if (id == propid::browseFont) {
        browseFont();
        return 1;
    }
    if ((id == propid::sizeInches || id == propid::sizeMillimetres) && code == notifycode::change) {
        sizeTyped(id);
        return 1;
    }
    // Remembered because the state of the box alone cannot tell an untouched box from one clicked
    // back to its first state. The command still goes on to the base, which clears the inherit
    // bit.
    if (id == propid::rounded)
        roundedClicked_ = true;
    return propertiesDialogBase::onCommand(id, code);
}

// Keeps the two size edits in step by rewriting the one not being typed in. Nothing is checked or
// stored here; computeResult reads the inches edit on OK.
void mgrTextProperties::sizeTyped(int id) {
    if (updating_)
        return;
    double v = 0;
    const std::string text = getItemText(id);
    const int read = std::sscanf(text.c_str(), "%lf", &v);
    // Text that is not a number yet, such as a lone minus sign, leaves the other edit as it is,
    // and so do the infinities and NaN that %lf accepts. Empty text reads as EOF and counts as 0.
    if ((read != 1 && read != EOF) || (read == 1 && !std::isfinite(v)))
        return;
    if (read == EOF)
        v = 0;
    // The size of a hundredth of an inch in the unit typed. Example: 10 mm / 0.254 is 39.37, cut
    // to 39 hundredths for the inches edit. The clamp keeps the cast within int32_t however large
    // the number typed.
    const double unit = id == propid::sizeInches ? 0.01 : 0.254;
    const auto height = static_cast<int32_t>(std::clamp(v / unit, -1e9, 1e9));
    updating_ = true;
    if (id == propid::sizeInches)
        setItemText(propid::sizeMillimetres, millimetresText(height));
    else
        setItemText(propid::sizeInches, inchesText(height));
    updating_ = false;
}

void mgrTextProperties::browseFont() {
    fontChoice choice;
    choice.face = getItemText(propid::fontName).substr(0, 31);
    // Hundredths of an inch to tenths of a point (one point is 1/72 inch).
    const double inches = std::strtod(getItemText(propid::sizeInches).c_str(), nullptr);
    // One inch is 72 points, so 720 tenths. A missing, negative or huge size passes 0, and the
    // upper bound also keeps the cast in range.
    choice.tenthsOfPoint = inches > 0 && inches < 1000 ? static_cast<int32_t>(inches * 720 + 0.5) : 0;
    if (!chooseFont(choice))
        return;
    // Reached only after the chooser was accepted, so cancelling leaves the restored defaults and
    // both edits as they were.
    inheritMask_ &= ~(dbFontName | dbFontHeight);
    setItemText(propid::fontName, choice.face);
    // Back to hundredths of an inch: a tenth of a point is 100/720, about 0.138889. Example: 12
    // points are 120 tenths, 16.67 rounded to 17. Without a size from the chooser the edits keep
    // theirs.
    if (choice.tenthsOfPoint > 0)
        showSize(static_cast<int32_t>(choice.tenthsOfPoint * 0.138889 + 0.5));
}

void mgrTextProperties::afterChange(int id) {
    if (id == propid::frameWidth)
        applyStyleRule(propid::frameWidth, propid::frameStyle);
}

// Gives 0 only when OK was pressed and the size was refused; the error has been shown by then.
int mgrTextProperties::onButton(int id) {
    if (id == propid::ok)
        return computeResult() ? 1 : 0;
    return 1;
}

// The size is checked before anything else is taken, so a refused OK leaves result_ at the initial
// values and setMask_ empty. The next OK starts afresh.
bool mgrTextProperties::computeResult() {
    setMask_ = 0;
    result_ = initial_;
    // The size: one number and nothing after it, within 0.01 to 22.75 inches. Empty edits over
    // texts of different sizes leave each its own.
    const std::string inches = getItemText(propid::sizeInches);
    // An empty size is accepted only if the selection had no common height to begin with;
    // otherwise it falls through to the check below and is reported as unreadable.
    const bool sizesDiffered = !(initialMask_ & dbFontHeight);
    if (!(sizesDiffered && inches.find_first_not_of(" \t") == std::string::npos)) {
        double v = 0;
        char rest[2];
        // The second conversion catches anything after the number: "0.5" reads one item and
        // passes, "0.5 in" reads two and is refused, empty text reads none. Trailing blanks do no
        // harm.
        if (std::sscanf(inches.c_str(), "%lf %1s", &v, rest) != 1) {
            errorReporter::showError(kFontSizeUnreadable, 0, inches.c_str());
            return false;
        }
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(v >= 0.01 && v <= 22.75)) {
            errorReporter::showError(kFontSizeOutOfRange);
            return false;
        }
        // Cut, not rounded, to whole hundredths: 0.125 inch becomes 12.
        take<int32_t>(static_cast<int32_t>(v / 0.01), initial_.FontHeight, dbFontHeight, result_.FontHeight);
    }
    // The face: taken when one is shown and it differs from the common one.
    const std::string face = getItemText(propid::fontName);
    // An empty face means the texts had different ones, and each keeps its own. If there was no
    // common face, any face shown is taken without comparing.
    if (!face.empty() && (!(initialMask_ & dbFontName) || !sameText(face, initial_.FontName))) {
        setMask_ |= dbFontName;
        result_.FontName = face;
    }
    if (const auto pick = chosenColor(propid::textColor); pick && !pick->none)
        take<colorref>(pick->color, initial_.LineColor, dbLineColor, result_.LineColor);
    takeSwitchedColor(propid::frameColor, initial_.Frame, initial_.FrameColor, dbFrame, dbFrameColor,
                      result_.Frame, result_.FrameColor);
    // A frame width or style that is chosen is applied, also unchanged.
    if (const auto w = chosenValue(propid::frameWidth)) {
        setMask_ |= dbFrameWidth;
        result_.FrameWidth = *w;
    }
    // Read straight from the list, not through chosenValue: a frame width other than 0 disables
    // this list, and the style 0 it forced still has to be applied.
    if (const listEntry* s = listEntryAt(propid::frameStyle, listSelection(propid::frameStyle))) {
        setMask_ |= dbFrameStyle;
        result_.FrameStyle = s->value;
    }
    takeSwitchedColor(propid::textFill, initial_.Fill, initial_.FillColor, dbFill, dbFillColor, result_.Fill,
                      result_.FillColor);
    const int rounded = isButtonChecked(propid::rounded);
    // A click counts even if the box ends where it began, since texts that differed may all have
    // to take that state. Without a click, only a difference from the initial value counts, as
    // after Restore Defaults.
    if (roundedClicked_ || rounded != initial_.FrameRounded) {
        setMask_ |= dbFrameRounded;
        result_.FrameRounded = rounded;
    }
    return true;
}

} // namespace capture
