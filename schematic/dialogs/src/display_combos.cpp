/*
 * Fills and reads the drop-down lists for colours, line styles, line widths and arrow heads. Each
 * class is a thin layer over a dialog and a control id: rows live in the dialog's control store as
 * list entries with a value, a name and flags. The properties colour list mixes colours with text
 * rows and opens the colour chooser from one of them. The arrow lists tie row numbers to values,
 * so their fill order and their select methods must change together. Arrow sizes come from one
 * table shared by the run.
 */
#include "capture/dialogs/display_combos.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/choosers.h"
#include "capture/string_table.h"
#include "graphics/color_table.h"

#include <strings.h>

#include <algorithm>

namespace capture {

namespace {

const resString comboStrings[] = {
    {noneTextId, "None"},
    {customColorTextId, "Custom Color..."},
};

// The strings are registered on first use, through a static that is initialised once, so no caller
// has to set them up beforehand.
const char* comboText(int id) {
    static const bool registered = [] {
        addResStrings(comboStrings);
        return true;
    }();
    (void)registered;
    return resText(id);
}

// The red component is in the low byte: 0x0000ff is red and 0xff0000 is blue.
constexpr uint32_t standardColors[16] = {
    0x000000, 0x000080, 0x0000ff, 0x00ffff, 0x00ff00, 0x008000, 0x008080, 0x800000,
    0xff0000, 0xffff00, 0xff00ff, 0x800080, 0x808000, 0x808080, 0xc0c0c0, 0xffffff,
};

bool sameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

const char* noneText() {
    return comboText(noneTextId);
}

const char* customColorText() {
    return comboText(customColorTextId);
}

// ---- colour-combo family ----

int CColorCombo::addEntry(int32_t value, const std::string& name, int flags) {
    return dlg_.listInsertEntry(id_, -1, listEntry{value, name, flags});
}

int CColorCombo::insertEntry(int index, int32_t value, const std::string& name, int flags) {
    return dlg_.listInsertEntry(id_, index, listEntry{value, name, flags});
}

int CColorCombo::deleteEntry(int index) {
    // Returns the number of rows left, or -1 when there was no such row.
    if (!dlg_.listDeleteEntry(id_, index))
        return -1;
    return count();
}

void CColorCombo::clearEntries() {
    dlg_.listReset(id_);
}

int CColorCombo::getSelection(int32_t& value, std::string* name) const {
    const int index = dlg_.listSelection(id_);
    const listEntry* e = entry(index);
    // With nothing selected, value and name keep what the caller put there.
    if (!e)
        return -1;
    value = e->value;
    if (name)
        *name = e->name;
    return index;
}

int CColorCombo::indexOfValue(int32_t value) const {
    for (int i = 0; i < count(); ++i)
        if (const listEntry* e = entry(i); e && e->value == value)
            return i;
    return -1;
}

// Prefers an exact match, then the smallest difference between the values read as unsigned
// numbers. On a tie the earlier row stays: among 1, 3 and 5, a request for 4 picks 3. An empty
// list gives -1.
int CColorCombo::indexOfNearestValue(int32_t value) const {
    const int exact = indexOfValue(value);
    if (exact >= 0 || count() == 0)
        return exact;
    int best = -1;
    uint64_t bestDistance = 0;
    for (int i = 0; i < count(); ++i) {
        const listEntry* e = entry(i);
        if (!e)
            continue;
        const int64_t d = static_cast<int64_t>(static_cast<uint32_t>(e->value)) -
                          static_cast<int64_t>(static_cast<uint32_t>(value));
        const uint64_t distance = static_cast<uint64_t>(d * d);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CColorCombo::fillStandardColors() {
    for (uint32_t c : standardColors)
        addEntry(static_cast<int32_t>(c), "", 1);
}

void CColorCombo::fillDefaultColors() {
    // Unlike the other fill methods of this class, this one replaces the rows already there.
    clearEntries();
    const std::pair<uint32_t, const char*> colors[] = {
        {0x000000, "Black"}, {0x0000ff, "Red"}, {0x00ff00, "Green"}, {0xff0000, "Blue"}, {0xffffff, "White"}};
    for (const auto& [value, name] : colors)
        addEntry(static_cast<int32_t>(value), name, 3);
    select(0);
}

void CColorCombo::fillLineStyles() {
    for (int32_t style : {0, 1, 2})
        addEntry(style, "", 1);
}

void CColorCombo::fillLineWidths() {
    for (const int32_t width :
         {cfg::VERYTHINLINESIZE.value, cfg::THINLINESIZE.value, cfg::MEDIUMLINESIZE.value,
          cfg::THICKLINESIZE.value, cfg::VERYTHICKLINESIZE.value})
        addEntry(width, "", 1);
}

// ---- the trace colours ----

namespace {

CUlvicColorCombo::markerColorer& installedMarkerColorer() {
    static CUlvicColorCombo::markerColorer colorer;
    return colorer;
}

constexpr const char* traceSection = "ULVIC DISPLAY COLORS";
constexpr const char* traceDefaults[12] = {"BRIGHTGREEN",   "BRIGHTRED",  "BRIGHTBLUE", "BRIGHTYELLOW",
                                           "BRIGHTMAGENTA", "BRIGHTCYAN", "MUSTARD",    "PINK",
                                           "LIGHTGREEN",    "DARKPINK",   "LIGHTBLUE",  "PURPLE"};

} // namespace

void CUlvicColorCombo::setMarkerColorer(markerColorer colorer) {
    installedMarkerColorer() = std::move(colorer);
}

void CUlvicColorCombo::fillDefaultColors() {
    // The upper bound is the length of traceDefaults; a larger configured count would read past
    // it.
    const int traces = std::clamp(cfg::NUMTRACECOLORS.value, 0, 12);
    addEntry(0xffffff, noneText(), 2);
    for (int i = 1; i <= traces; ++i) {
        char buffer[101] = {};
        // Keys count from 1 and the defaults from 0, so trace_1 falls back to traceDefaults[0],
        // BRIGHTGREEN, when the lookup returns null.
        const std::string key = "trace_" + std::to_string(i);
        const char* text = cfgRegistry::global().readKey(traceSection, key.c_str(), buffer, sizeof buffer, 0);
        const std::string name = text ? text : traceDefaults[i - 1];
        // A text that is no colour is black (not the colour of whatever entry comes first).
        std::string canonical;
        // Reset for each row, so a name that cannot be resolved does not inherit the previous
        // row's colour.
        colorref value = 0;
        colorTable::resolve(name, canonical, value);
        addEntry(static_cast<int32_t>(value), name, 1);
    }
    select(0);
}

// Passes the chosen name, cut to 100 characters, and its colour to the installed callback. Returns
// false when nothing is selected or no callback is installed.
bool CUlvicColorCombo::onSelEndOk() {
    int32_t value = 0xffffff;
    std::string name;
    if (getSelection(value, &name) < 0)
        return false;
    if (name.size() > 100)
        name.resize(100);
    const markerColorer& colorer = installedMarkerColorer();
    if (!colorer)
        return false;
    colorer(name, static_cast<uint32_t>(value));
    return true;
}

// ---- the properties dialogs' colour list ----

bool COwnColorCbo::isText(int index) const {
    // Flag value 2 marks a text row, such as None, and a missing row counts as no text.
    const listEntry* e = dlg_.listEntryAt(id_, index);
    return e && e->flags == 2;
}

// Started on an empty list, this gives 18 rows: None, sixteen colours and the custom colour row at
// the end.
void COwnColorCbo::fillStandard() {
    addText(noneText());
    for (uint32_t c : standardColors)
        addColor(c);
    addText(customColorText());
}

void COwnColorCbo::addText(const std::string& text) {
    dlg_.listInsertEntry(id_, -1, listEntry{0, text, 2});
}

int COwnColorCbo::addColor(uint32_t color) {
    return dlg_.listInsertEntry(id_, -1, listEntry{static_cast<int32_t>(color), "", 1});
}

int COwnColorCbo::insertColor(int position, uint32_t color) {
    return dlg_.listInsertEntry(id_, position, listEntry{static_cast<int32_t>(color), "", 1});
}

void COwnColorCbo::addColorIfMissing(uint32_t color) {
    if (indexOfColor(color) < 0)
        addColor(color);
}

int COwnColorCbo::indexOfColor(uint32_t color) const {
    // Text rows must be skipped because they carry value 0, which would otherwise match black.
    for (int i = 0; i < dlg_.listCount(id_); ++i)
        if (!isText(i) && static_cast<uint32_t>(dlg_.listEntryAt(id_, i)->value) == color)
            return i;
    return -1;
}

int COwnColorCbo::removeNone() {
    for (int i = 0; i < dlg_.listCount(id_); ++i)
        if (isText(i) && sameText(dlg_.listEntryAt(id_, i)->name, noneText())) {
            dlg_.listDeleteEntry(id_, i);
            break;
        }
    // The result is 1 whether or not a None row was found.
    return 1;
}

// State 0 clears the selection and state 2 selects the given colour; any other state selects the
// None row. The result is 0 only when None is wanted but absent, as after removeNone().
int COwnColorCbo::select(int state, uint32_t color) {
    if (state == 0) {
        dlg_.listSelect(id_, -1);
        return 1;
    }
    if (state == 2) {
        // A colour not yet listed is appended, which puts it below the custom colour row.
        int index = indexOfColor(color);
        if (index < 0)
            index = addColor(color);
        dlg_.listSelect(id_, index);
        return 1;
    }
    for (int i = 0; i < dlg_.listCount(id_); ++i)
        if (isText(i) && sameText(dlg_.listEntryAt(id_, i)->name, noneText())) {
            dlg_.listSelect(id_, i);
            return 1;
        }
    return 0;
}

// Reacts only to the custom colour row; choosing another row returns at once.
void COwnColorCbo::onSelectionChange() {
    const int index = dlg_.listSelection(id_);
    if (!isText(index) || !sameText(dlg_.listEntryAt(id_, index)->name, customColorText()))
        return;
    uint32_t chosen = 0;
    if (chooseColor(chosen)) {
        // The new colour goes in at row 0, so later picks stack above earlier ones and the rest
        // move down.
        dlg_.listSelect(id_, insertColor(0, chosen));
        return;
    }
    // The custom colour row is a command and not a value, so after a declined choice the selection
    // moves to the first row.
    dlg_.listSelect(id_, 0);
}

// ---- arrow heads ----

void CArrowHeadStyleCbo::fill() {
    // Style 4 comes first and styles 1 to 3 then sit at the row of their own number; selectStyle()
    // depends on this order.
    for (int32_t style : {4, 1, 2, 3})
        dlg_.listInsertEntry(id_, -1, listEntry{style, "", 1});
    dlg_.listSelect(id_, 0);
}

void CArrowHeadStyleCbo::selectStyle(int32_t style) {
    // Style 4 maps to row 0 and style 2 to row 2, while an unknown style such as 7 clears the
    // selection.
    dlg_.listSelect(id_, style == 4 ? 0 : (style >= 1 && style <= 3 ? style : -1));
}

int32_t CArrowHeadStyleCbo::getSelection() const {
    const listEntry* e = dlg_.listEntryAt(id_, dlg_.listSelection(id_));
    return e ? e->value : -1;
}

void CArrowHeadTypeCbo::fill() {
    for (int32_t type : {1, 2, 3, 4})
        dlg_.listInsertEntry(id_, -1, listEntry{type, "", 1});
    dlg_.listSelect(id_, 0);
}

void CArrowHeadTypeCbo::selectType(int32_t type) {
    // Types 1 to 4 sit in rows 0 to 3. A type outside that range gives an index that listSelect()
    // turns into no selection.
    dlg_.listSelect(id_, type - 1);
}

int32_t CArrowHeadTypeCbo::getSelection() const {
    // With nothing selected, -1 + 1 gives 0, which is none of the listed types.
    return dlg_.listSelection(id_) + 1;
}

const std::pair<int32_t, int32_t> (&arrowSizeTable())[9] {
    // Built by the first size list and never again, as the lists of one run share it.
    static const auto table = [] {
        struct sizes {
            std::pair<int32_t, int32_t> pairs[9];
        } out;
        const int32_t widths[3] = {cfg::SMALL_ARROW_WIDTH.value, cfg::MEDIUM_ARROW_WIDTH.value,
                                   cfg::LARGE_ARROW_WIDTH.value};
        const int32_t lengths[3] = {cfg::SMALL_ARROW_LENGTH.value, cfg::MEDIUM_ARROW_LENGTH.value,
                                    cfg::LARGE_ARROW_LENGTH.value};
        // The width picks the group and the length the place within it: medium width (1) with
        // large length (2) is row 1 * 3 + 2 = 5.
        for (int w = 0; w < 3; ++w)
            for (int l = 0; l < 3; ++l)
                out.pairs[w * 3 + l] = {widths[w], lengths[l]};
        return out;
    }();
    return table.pairs;
}

// Building the table here fixes the configured sizes when the first list is created, so the
// configuration must be loaded by then; later changes do not reach the table.
CArrowHeadSizeCbo::CArrowHeadSizeCbo(dialog& dlg, int id) : dlg_(dlg), id_(id) {
    arrowSizeTable();
}

void CArrowHeadSizeCbo::fill() {
    // The sample's proportions against the large sizes; a zero large size draws a full head.
    const double largeLength = cfg::LARGE_ARROW_LENGTH.value;
    const double largeWidth = cfg::LARGE_ARROW_WIDTH.value;
    // Samples are added in table order, so on an empty list the row number is also the table index
    // that getSelection() uses.
    for (const auto& [width, length] : arrowSizeTable())
        addSample({largeLength > 0 ? width / largeLength : 1.0, largeWidth > 0 ? length / largeWidth : 1.0});
    dlg_.listSelect(id_, 0);
}

int CArrowHeadSizeCbo::addSample(const arrowSample& sample) {
    const int index = dlg_.listCount(id_);
    listEntry e{index, "", 1};
    e.extent = sample.extent;
    e.breadth = sample.breadth;
    return dlg_.listInsertEntry(id_, -1, e);
}

// Selects the first row whose width and length both match; a pair not in the table falls back to
// row 0.
void CArrowHeadSizeCbo::selectSize(int32_t width, int32_t length) {
    int index = 0;
    for (int i = 0; i < 9; ++i)
        if (arrowSizeTable()[i] == std::pair<int32_t, int32_t>{width, length}) {
            index = i;
            break;
        }
    dlg_.listSelect(id_, index);
}

std::pair<int32_t, int32_t> CArrowHeadSizeCbo::getSelection() const {
    const int index = dlg_.listSelection(id_);
    // No selection, or a row beyond the nine table sizes, yields the small width and small length.
    return index >= 0 && index < 9 ? arrowSizeTable()[index] : arrowSizeTable()[0];
}

} // namespace capture
