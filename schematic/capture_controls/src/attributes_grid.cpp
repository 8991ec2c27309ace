/*
 * Turns a list of attributes into rows of display text that a dialog can edit, and turns the rows
 * back into attributes. Filling stores a full copy of each named attribute next to its row; edits
 * change only the row, and the way back lays the row over the copy, so settings without a column
 * are carried along. Row and copy are matched by name, not by index. A row holds its layer only as
 * the caption in the Type cell, so that caption has to translate back into a layer. Show and Type
 * together decide the two layers an attribute ends up with.
 */
#include "capture/capture_controls/attributes_grid.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/display_layer.h"
#include "capture/option_dialogs/code_tables.h"

#include <algorithm>

namespace capture {

namespace {

constexpr const char* columnTitles[] = {"Name", "Value", "Type", "Edit", "Orientation Relative", "Show"};
constexpr int columnWidths[] = {100, 100, 100, 32, 82, 150};

// The values index attrgrid::showTexts, so the order here and the order of those texts must stay
// the same.
enum showChoice { showValue, showName, showBoth, showBothIfDefined, showNone };

// Text that matches none of the five entries counts as showNone, so an unknown choice hides both
// name and value.
int showChoiceOf(const std::string& text) {
    for (int i = 0; i < 5; ++i)
        if (text == attrgrid::showTexts[i])
            return i;
    return showNone;
}

// LAYER_VALUEDEF in the name layer is a marker and is tested first, because the later tests only
// ask whether a layer is zero. For example, name layer 0 with a nonzero value layer gives
// showValue, and two zeros give showNone.
std::string showTextOf(int nameLayer, int valueLayer) {
    if (nameLayer == LAYER_VALUEDEF)
        return attrgrid::showTexts[showBothIfDefined];
    if (valueLayer != 0)
        return attrgrid::showTexts[nameLayer != 0 ? showBoth : showValue];
    return attrgrid::showTexts[nameLayer != 0 ? showName : showNone];
}

// These are the layers setCell lets a user choose for an attribute of their own without asking
// first.
bool isUserTextLayer(int layer) {
    return layer == LAYER_TEXT1 || layer == LAYER_TEXT2 || layer == LAYER_TEXT3 || layer == LAYER_TEXT4 ||
           layer == LAYER_ATTRIBUTES;
}

} // namespace

// The name "pin" is handled by hand beside the lookup: it counts as predefined even when
// lookupKind finds nothing. The out parameter may be null.
int properLayerOf(const std::string& name, bool* predefined) {
    const predefinedKind* kind = attribute::lookupKind(name);
    if (predefined)
        *predefined = kind != nullptr || name == "pin";
    if (kind)
        return kind->defaultLayer;
    return name == "pin" ? LAYER_PINNO : LAYER_ATTRIBUTES;
}

CAttributesGrid::CAttributesGrid() = default;
CAttributesGrid::~CAttributesGrid() = default;

std::string CAttributesGrid::columnTitle(int column) const {
    return column >= 0 && column < attrgrid::count ? columnTitles[column] : "";
}

int CAttributesGrid::columnWidth(int column) {
    return column >= 0 && column < attrgrid::count ? columnWidths[column] : 0;
}

// Starts over from the list, skipping null entries. The selection is looked up by name, and as the
// loop does not stop at a match, the last of several equal names wins. Without a match the first
// row is selected; an empty grid keeps -1.
void CAttributesGrid::fill(const attrList& list, const attribute* select) {
    copies_.clear();
    rows_.clear();
    selected_ = -1;
    for (attribute* a : list)
        if (a)
            addRow(*a);
    if (select && select->name())
        for (int r = 0; r < rowCount(); ++r)
            if (rows_[r].name == select->name())
                selected_ = r;
    if (selected_ < 0 && !rows_.empty())
        selected_ = 0;
}

// Adds a row and its copy together, or neither: an attribute with a null or empty name is refused
// with -1, since the name is what ties the two.
int CAttributesGrid::addRow(const attribute& a) {
    if (!a.name() || !*a.name())
        return -1;
    auto copy = std::make_unique<attribute>(&a);
    row r;
    r.name = a.name();
    r.value = a.value();
    int layer = a.valueLayer;
    // A value layer of 0 means the value is not shown, which leaves nothing for the Type cell to
    // name. The cell then gets the layer of the predefined kind, or the pin number or attribute
    // layer.
    if (layer == 0) {
        int32_t kindLayer = 0;
        if (copy->bindPredefined(nullptr, &kindLayer))
            layer = kindLayer;
        else
            layer = r.name == "pin" ? LAYER_PINNO : LAYER_ATTRIBUTES;
    }
    r.type = textLayerCaption(layer);
    for (int i = 0; i < textLayerPairCount(); ++i) {
        const int l = textLayerOfPair(i);
        // The row's own layer is offered even when it is not a standard choice, so the list can
        // show the current type. The search keeps a caption shared by two layers from appearing
        // twice.
        if (textLayerAlwaysOffered(i) || l == layer) {
            std::string caption = textLayerCaption(l);
            if (std::find(r.typeOptions.begin(), r.typeOptions.end(), caption) == r.typeOptions.end())
                r.typeOptions.push_back(caption);
        }
    }
    r.edit = (a.flags & afEditable) != 0;
    r.orientationRelative = (a.flags & afTurnsWithOwner) != 0;
    int32_t valueLayer = 0, nameLayer = 0;
    a.getStyle(&valueLayer, &nameLayer, nullptr, nullptr, nullptr, nullptr);
    r.show = showTextOf(nameLayer, valueLayer);
    copies_.push_back(std::move(copy));
    rows_.push_back(std::move(r));
    return rowCount() - 1;
}

void CAttributesGrid::enableRow(int r) {
    if (r >= 0 && r < rowCount())
        rows_[r].enabled = true;
}

void CAttributesGrid::enableAllRows() {
    for (row& r : rows_)
        r.enabled = true;
}

bool CAttributesGrid::cellEnabled(int r, int column) const {
    // The Edit switch stays open on rows that are not enabled; the name is never typed.
    if (r < 0 || r >= rowCount() || column == attrgrid::name)
        return false;
    return column == attrgrid::edit || rows_[r].enabled;
}

std::string CAttributesGrid::rowName(int r) const { return r >= 0 && r < rowCount() ? rows_[r].name : ""; }
std::string CAttributesGrid::rowValue(int r) const { return r >= 0 && r < rowCount() ? rows_[r].value : ""; }

// Reverses textLayerCaption by trying every pair; the first layer with the caption wins. A result
// of 0 means no match: rowToAttribute then uses LAYER_ATTRIBUTES, and setCell asks no question.
int CAttributesGrid::layerOfTypeText(const std::string& text) {
    for (int i = 0; i < textLayerPairCount(); ++i)
        if (textLayerCaption(textLayerOfPair(i)) == text)
            return textLayerOfPair(i);
    return 0;
}

// The grid keeps ownership of the result, which lives until fill or deleteSelectedRow drops that
// copy.
const attribute* CAttributesGrid::copyNamed(const std::string& name) const {
    for (const auto& c : copies_)
        if (c->name() && name == c->name())
            return c.get();
    return nullptr;
}

void CAttributesGrid::deleteSelectedRow() {
    if (selected_ < 0 || selected_ >= rowCount())
        return;
    // The name is taken by value because the row is erased before the copy is searched for.
    const std::string name = rows_[selected_].name;
    rows_.erase(rows_.begin() + selected_);
    auto it = std::find_if(copies_.begin(), copies_.end(),
                           [&](const auto& c) { return c->name() && name == c->name(); });
    if (it != copies_.end())
        copies_.erase(it);
    // The index stays, so the row that followed becomes selected. Deleting row 2 of three steps
    // back to row 1, and deleting the only row leaves -1.
    if (selected_ >= rowCount())
        selected_ = rowCount() - 1;
}

void CAttributesGrid::selectRowByName(const std::string& name) {
    for (int r = 0; r < rowCount(); ++r)
        if (rows_[r].name == name) {
            selected_ = r;
            return;
        }
}

// The copy goes in first and the row's cells are written over it; the other order would lose the
// edits. Each flag is set or cleared alone, leaving the other bits of the copy as they were.
bool CAttributesGrid::rowToAttribute(int r, attribute& out) const {
    if (r < 0 || r >= rowCount())
        return false;
    const row& src = rows_[r];
    if (const attribute* copy = copyNamed(src.name))
        out.copyFrom(copy, true);
    out.setString(src.name.c_str());
    out.setValue(src.value.c_str());
    out.flags = src.edit ? (out.flags | afEditable) : (out.flags & ~uint32_t(afEditable));
    out.flags = src.orientationRelative ? (out.flags | afTurnsWithOwner) : (out.flags & ~uint32_t(afTurnsWithOwner));
    int type = layerOfTypeText(src.type);
    if (type == 0)
        type = LAYER_ATTRIBUTES;
    // A part that is not shown gets layer 0. With Type on layer T, showName gives name T and value
    // 0, while showBothIfDefined puts the LAYER_VALUEDEF marker in the name layer and T in the
    // value layer.
    int nameLayer = 0, valueLayer = 0;
    switch (showChoiceOf(src.show)) {
    case showValue: valueLayer = type; break;
    case showName: nameLayer = type; break;
    case showBoth: nameLayer = valueLayer = type; break;
    case showBothIfDefined: nameLayer = LAYER_VALUEDEF; valueLayer = type; break;
    default: break;
    }
    out.setLayers(valueLayer, nameLayer);
    return true;
}

// Appends to the list without clearing it, in row order, and hands each new attribute over to it.
void CAttributesGrid::rowsToAttributes(attrList& out) const {
    for (int r = 0; r < rowCount(); ++r) {
        auto a = std::make_unique<attribute>(rows_[r].name.c_str(), "");
        rowToAttribute(r, *a);
        out.adopt(std::move(a));
    }
}

std::string CAttributesGrid::cellText(int r, int column) const {
    if (r < 0 || r >= rowCount())
        return "";
    const row& x = rows_[r];
    switch (column) {
    case attrgrid::name: return x.name;
    case attrgrid::value: return x.value;
    case attrgrid::type: return x.type;
    case attrgrid::edit: return x.edit ? "1" : "0";
    case attrgrid::orientationRelative: return x.orientationRelative ? "1" : "0";
    case attrgrid::show: return x.show;
    default: return "";
    }
}

void CAttributesGrid::setCheck(int r, int column, bool on) {
    // This also turns away row numbers out of range, so the indexing below relies on it.
    if (!cellEnabled(r, column))
        return;
    if (column == attrgrid::edit)
        rows_[r].edit = on;
    else if (column == attrgrid::orientationRelative)
        rows_[r].orientationRelative = on;
}

// Returns a message only when the caller still has to show it. An empty result therefore does not
// prove that the text was stored: a disabled cell or a message already shown here gives the same.
std::string CAttributesGrid::setCell(int r, int column, const std::string& text) {
    if (r < 0 || r >= rowCount() || !cellEnabled(r, column))
        return "";
    row& x = rows_[r];
    switch (column) {
    case attrgrid::value: {
        // A value that is too long or holds a line break is refused whole, and the row keeps its
        // old value.
        if (text.size() > attrgrid::longestValue || text.find_first_of("\r\n") != std::string::npos) {
            const std::string message = attrgrid::valueNotStored + text.substr(0, 40);
            if (showMessage)
                showMessage(message);
            return showMessage ? "" : message; // shown once: here or by the grid window
        }
        x.value = text;
        return "";
    }
    case attrgrid::type: {
        const int chosen = layerOfTypeText(text);
        bool predefined = false;
        const int proper = properLayerOf(x.name, &predefined);
        std::string question;
        // Only a known type that differs from the proper one can raise a question. An attribute
        // with a name of the user's own may move from LAYER_ATTRIBUTES to LAYER_TEXT1 unasked, but
        // a layer outside the user text layers needs a yes.
        if (chosen != 0 && chosen != proper) {
            if (predefined)
                question = attrgrid::overridePredefined;
            else if (!isUserTextLayer(chosen))
                question = attrgrid::systemLayer;
        }
        // Without an ask handler the answer is yes. No puts the proper layer's caption back, and
        // any other reply leaves the cell as it was.
        const int reply = question.empty() || !ask ? answer::yes : ask(question);
        if (reply == answer::yes)
            x.type = text;
        else if (reply == answer::no)
            x.type = textLayerCaption(proper);
        return "";
    }
    case attrgrid::show:
        // Going through the index means that only one of the known texts is ever stored.
        x.show = attrgrid::showTexts[showChoiceOf(text)];
        return "";
    case attrgrid::edit:
    case attrgrid::orientationRelative:
        setCheck(r, column, text == "1");
        return "";
    default:
        return "";
    }
}

} // namespace capture
