/*
 * Builds a status bar as groups of plain data elements and keeps their text, selections and slider
 * position up to date. An optional host is told when the bar has been built and when an element
 * changes, while an optional frame supplies the active view and its zoom. createElements must run
 * before the update methods can show anything, because they look elements up in the shared groups_
 * and return quietly when the lookup fails. User input comes back through listDropped, entryChosen
 * and sliderMoved, and the chosen... methods then report what was picked.
 */
#include "capture/shell/status_bar.h"

#include "capture/cfg_keys.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cstdio>

namespace capture {

namespace {

// The last three entries are keyed by the ids of the elements they describe; the others have
// numeric ids that this code passes to resText or leaves in the table.
const resString statusBarStrings[] = {
    {574, "Active Command:"},
    {575, "Sheet:"},
    {576, "Grid: %.2f X %.2f"},
    {577, "Snap On"},
    {578, "Snap Off"},
    {579, "Stretch Wires On"},
    {580, "Stretch Wires Off"},
    {581, "Wire Orthogonal"},
    {582, "Wire Any Angle"},
    {61447, "%s (%s)"},
    {61464, "Active Command"},
    {61465, "Coordinates Group"},
    {61466, "Sheet Group"},
    {61467, " Grid Group"},
    {61468, " Rubber Band Group"},
    {61469, "Zoom Group"},
    {cmd::snapCombo, "Set Snap to Grid mode\nSnap to Grid"},
    {statusid::zoomPane, "Click to open Zoom dialog box\nZoom level"},
    {statusid::zoomSlider, "Slide to zoom view\nZoom View"},
};

// The function-local static makes registration happen once per process, however many status bars
// are constructed.
void registerStatusStrings() {
    static const bool done = (addResStrings(statusBarStrings), true);
    (void)done;
}

std::string formatCursor(double x, double y) {
    char text[96];
    std::snprintf(text, sizeof text, "X: %.3f  Y: %.3f", x, y);
    return text;
}

statusElement pane(int id, const std::string& text, bool isStatic = true) {
    statusElement e;
    e.kind = statusKind::pane;
    e.id = id;
    e.text = text;
    e.isStatic = isStatic;
    return e;
}

statusElement button(int id, int image) {
    statusElement e;
    e.kind = statusKind::button;
    e.id = id;
    e.image = image;
    return e;
}

statusElement combo(int id, int width, std::vector<statusEntry> entries) {
    statusElement e;
    e.kind = statusKind::combo;
    e.id = id;
    e.width = width;
    e.entries = std::move(entries);
    return e;
}

// A separator is a group of its own, so it takes up an index in groups_.
statusGroup separator() {
    statusGroup g;
    statusElement e;
    e.kind = statusKind::separator;
    g.elements.push_back(e);
    return g;
}

} // namespace

// Registration has to precede the resText call below, which looks up one of the registered
// strings. No elements exist yet after construction.
schedStatusBar::schedStatusBar(statusBarFrame* frame) : frame_(frame) {
    registerStatusStrings();
    cursorText_ = formatCursor(0, 0);
    combineFormat_ = resText(61447);
}

// Rebuilds the bar from scratch, so pointers previously returned by element() become invalid.
// Panes for the mode, coordinates, grid and zoom start empty and are filled by later calls to the
// update methods.
int schedStatusBar::createElements() {
    groups_.clear();
    statusElement mode = pane(statusid::modeLabel, "");
    mode.kind = statusKind::label;
    mode.highlight = true;
    groups_.push_back({resText(61464), false, {pane(0, resText(574)), mode}});
    // This group must stay at index 1: its pane has id 0, which element() refuses to look up, so
    // coordinatesElement finds it by position.
    groups_.push_back({resText(61465), true, {pane(0, "")}});
    groups_.push_back(separator());
    statusElement sheet = combo(cmd::sheetCombo, 0, {});
    groups_.push_back(
        {resText(61466),
         true,
         {pane(0, resText(575)), sheet, button(cmd::previousPage, 4), button(cmd::nextPage, 5)}});
    groups_.push_back(separator());
    // The number beside each combo text is its data value, 1 for on and 0 for off. selectByData
    // and chosenData work with that value, not with the list index.
    groups_.push_back(
        {resText(61467),
         true,
         {button(cmd::displayOptions, 0), button(cmd::displayGrid, 6), pane(statusid::gridPane, ""),
          combo(cmd::snapCombo, 70, {{resText(577), 1}, {resText(578), 0}})}});
    groups_.push_back(separator());
    groups_.push_back({resText(61468),
                       true,
                       {combo(cmd::stretchCombo, 130, {{resText(579), 1}, {resText(580), 0}}),
                        combo(cmd::angleCombo, 93, {{resText(581), 1}, {resText(582), 0}})}});
    groups_.push_back(separator());
    statusElement slider;
    slider.kind = statusKind::slider;
    slider.id = statusid::zoomSlider;
    slider.width = 100;
    slider.rangeMin = 10;
    slider.rangeMax = 1000;
    slider.position = 100;
    groups_.push_back({resText(61469),
                       true,
                       {pane(statusid::zoomPane, "", false), button(cmd::zoomOutAtOnce, 1), slider,
                        button(cmd::zoomInAtOnce, 2), button(cmd::zoomEntirePage, 3)}});
    if (host_)
        host_->built();
    return 1;
}

// Id 0 marks elements that are never addressed individually, and several share it, so it is
// rejected instead of returning the first of them.
statusElement* schedStatusBar::element(int id) {
    if (id == 0)
        return nullptr;
    for (statusGroup& g : groups_)
        for (statusElement& e : g.elements)
            if (e.id == id)
                return &e;
    return nullptr;
}

statusElement* schedStatusBar::coordinatesElement() {
    return groups_.size() > 1 && !groups_[1].elements.empty() ? &groups_[1].elements[0] : nullptr;
}

void schedStatusBar::changed(statusElement& e, bool relayout) {
    if (host_)
        host_->elementChanged(e, relayout);
}

void schedStatusBar::setPrompt(const char* text) {
    prompt_ = text ? text : "";
    refreshPrompt();
}

// Clears the saved message once the design is modified again, but only if it is still the current
// prompt, so a newer prompt is left alone.
void schedStatusBar::followSavedState(bool designModified) {
    if (designModified && prompt_ == kSchematicSavedPrompt)
        setPrompt("");
}

void schedStatusBar::setModeText(const std::string& text) {
    modeText_ = text;
    refreshPrompt();
}

// Shows whichever of the two texts is set, or both combined. Mode "Wire" with prompt "Pick start"
// gives "Wire (Pick start)".
void schedStatusBar::refreshPrompt() {
    statusElement* label = element(statusid::modeLabel);
    if (!label)
        return;
    std::string text;
    if (modeText_.empty()) {
        text = prompt_;
    } else if (prompt_.empty()) {
        text = modeText_;
    } else {
        // The format is "%s (%s)": the mode text, then the prompt in parentheses.
        text = combineFormat_;
        // Each pass replaces the first remaining "%s", so the order of this list decides which
        // text goes where. A format with fewer placeholders ends the loop early.
        for (const std::string* part : {&modeText_, &prompt_}) {
            const size_t at = text.find("%s");
            if (at == std::string::npos)
                break;
            text.replace(at, 2, *part);
        }
    }
    setElementText(label, text);
}

// Accepts null so callers can pass a lookup result directly. A new layout is requested only when
// the text length changes, as from "95%" to "100%".
void schedStatusBar::setElementText(statusElement* e, const std::string& text) {
    if (!e)
        return;
    const bool relayout = e->text.size() != text.size();
    e->text = text;
    changed(*e, relayout);
}

// Coordinates arrive in hundredths and negative ones are shown as zero: x = 250, y = -5 gives "X:
// 2.500  Y: 0.000".
void schedStatusBar::showCursorPosition(int x, int y) {
    cursorText_ = formatCursor(std::max(x, 0) / 100.0, std::max(y, 0) / 100.0);
    setElementText(coordinatesElement(), cursorText_);
}

void schedStatusBar::showGrid() {
    statusElement* grid = element(statusid::gridPane);
    if (!grid)
        return;
    const double g = static_cast<double>(cfg::GRIDSIZE.value) / 100.0;
    char text[96];
    std::snprintf(text, sizeof text, "Grid: %.2f X %.2f", g, g);
    setElementText(grid, text);
}

// Returns the unclamped level, or 100 without a frame. The pane shows the real level while the
// slider is held to its range, so level 5 reads "5%" with the slider at 10.
int schedStatusBar::showZoomLevel() {
    const int level = frame_ ? frame_->activeViewZoomLevel() : 100;
    if (statusElement* zoom = element(statusid::zoomPane))
        setElementText(zoom, std::to_string(level) + "%");
    // While a slider move is being applied, the slider keeps the user's position instead of being
    // moved by the resulting zoom level.
    if (!applyingSlider_)
        if (statusElement* slider = element(statusid::zoomSlider)) {
            slider->position = std::clamp(level, slider->rangeMin, slider->rangeMax);
            changed(*slider, false);
        }
    return level;
}

// The flag also blocks re-entry, should zooming the view lead back here before the call returns.
void schedStatusBar::applyZoomSlider() {
    statusElement* slider = element(statusid::zoomSlider);
    if (applyingSlider_ || !slider || !frame_)
        return;
    applyingSlider_ = true;
    frame_->zoomActiveView(slider->position);
    applyingSlider_ = false;
}

// Without a sheet combo or an active design the old list stays as it is. Pages count from 1 and
// each entry carries its page number as data; page 3 named "Power" becomes " 3 Power", and a page
// with no location shows just its number.
void schedStatusBar::fillPageList() {
    statusElement* sheet = element(cmd::sheetCombo);
    schView* view = frame_ ? frame_->activeView() : nullptr;
    schematic* design = view ? view->document().getSchematic() : nullptr;
    if (!sheet || !design)
        return;
    sheet->entries.clear();
    sheet->selection = -1;
    for (int i = 1; i <= design->pageCount(); ++i) {
        const pageLoc* loc = findPageLoc(design->pageIndex, i);
        char text[48];
        std::snprintf(text, sizeof text, "%2d ", i);
        sheet->entries.push_back({text + std::string(loc ? loc->getName() : ""), i});
    }
    changed(*sheet, true);
}

// Leaves an open list untouched so the selection does not jump while the user is choosing. A null
// view or an unlisted page leaves nothing selected.
void schedStatusBar::selectPage(const schView* view) {
    statusElement* sheet = element(cmd::sheetCombo);
    if (!sheet || sheet->droppedDown)
        return;
    sheet->selection = -1;
    if (view)
        for (size_t i = 0; i < sheet->entries.size(); ++i)
            if (sheet->entries[i].data == view->currentPageNumber())
                sheet->selection = static_cast<int>(i);
    changed(*sheet, false);
}

// Reads lastChosen, which only entryChosen sets here, so selections made by the program do not
// count as choices. The bounds check covers a list that has shrunk since the choice. Zero means no
// valid choice, but it is also the data of the "off" entries.
int schedStatusBar::chosenData(int id) const {
    for (const statusGroup& g : groups_)
        for (const statusElement& e : g.elements)
            if (e.id == id)
                return e.lastChosen >= 0 && e.lastChosen < static_cast<int>(e.entries.size())
                           ? e.entries[static_cast<size_t>(e.lastChosen)].data
                           : 0;
    return 0;
}

int schedStatusBar::chosenPage() const {
    return chosenData(cmd::sheetCombo);
}

// A zero enabled flag blanks the combo by leaving the selection at -1. lastChosen is not touched.
void schedStatusBar::selectByData(int id, int value, int enabled) {
    statusElement* c = element(id);
    if (!c || c->droppedDown)
        return;
    c->selection = -1;
    if (enabled)
        for (size_t i = 0; i < c->entries.size(); ++i)
            if (c->entries[i].data == value)
                c->selection = static_cast<int>(i);
    changed(*c, false);
}

void schedStatusBar::selectSnapMode(int value, int enabled) {
    selectByData(cmd::snapCombo, value, enabled);
}

void schedStatusBar::selectStretchMode(int value, int enabled) {
    selectByData(cmd::stretchCombo, value, enabled);
}

void schedStatusBar::selectAngleMode(int value, int enabled) {
    selectByData(cmd::angleCombo, value, enabled);
}

int schedStatusBar::chosenSnapMode() const {
    return chosenData(cmd::snapCombo);
}

int schedStatusBar::chosenStretchMode() const {
    return chosenData(cmd::stretchCombo);
}

int schedStatusBar::chosenAngleMode() const {
    return chosenData(cmd::angleCombo);
}

void schedStatusBar::listDropped(int id, bool down) {
    if (statusElement* c = element(id))
        c->droppedDown = down;
}

// Records the user's pick in both fields without notifying the host. An index outside the list is
// ignored and the earlier choice is kept.
void schedStatusBar::entryChosen(int id, int index) {
    statusElement* c = element(id);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size()))
        return;
    c->lastChosen = index;
    c->selection = index;
}

// Stores the clamped position first, because applyZoomSlider reads it from the element.
void schedStatusBar::sliderMoved(int position) {
    statusElement* slider = element(statusid::zoomSlider);
    if (!slider)
        return;
    slider->position = std::clamp(position, slider->rangeMin, slider->rangeMax);
    applyZoomSlider();
}

} // namespace capture
