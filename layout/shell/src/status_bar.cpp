/*
 * Keeps the status bar as a list of elements for a host, and also words the active command and the
 * units. The constructor lays out the elements in order; the setters then look one up by id and,
 * when its look changes, hand it to changed, which counts the repaint and tells the host. A
 * combo's choice is held as an index into its items, but callers name it by the item's data.
 */
#include "pcb/shell/status_bar.h"

#include "pcb/commands.h"

#include <algorithm>

namespace pcb {

PcbStatusBar::PcbStatusBar() {
    using K = StatusKind;
    auto add = [this](StatusElement e) { elements_.push_back(std::move(e)); };
    auto combo = [](int id, std::vector<StatusItem> items) {
        StatusElement e{K::Combo, id};
        e.extended = true;
        e.items = std::move(items);
        return e;
    };
    add({K::Pane, 0, "Active Command:"});
    StatusElement command{K::Label, statusid::ActiveCommand};
    command.red = command.largerFont = true;
    add(command);
    add({K::Separator});
    add({K::Pane, statusid::Message});
    StatusElement pointer{K::Pane, statusid::Pointer};
    pointer.extended = true;
    add(pointer);
    add({K::Separator, 0, {}, true});
    StatusElement layerCaption{K::Pane, 0, "Active Layer:"};
    layerCaption.extended = true;
    add(layerCaption);
    add(combo(statusid::ActiveLayer, {}));
    add({K::Separator, 0, {}, true});
    add({K::Label, statusid::ErrorCount, {}, true});
    add({K::Separator, 0, {}, true});
    add({K::Pane, statusid::Units, {}, true});
    add({K::Separator, 0, {}, true});
    add({K::Button, statusid::SystemSettings, {}, true});
    add({K::Pane, statusid::Grid, {}, true});
    add({K::Separator, 0, {}, true});
    add(combo(statusid::DrcMode, {{114, "DRC Prevent Mode"}, {115, "DRC Warn Mode"}, {116, "DRC Off Mode"}}));
    add(combo(
        statusid::RoutingMode,
        {{483, "Add Follow"}, {484, "Add Shove"}, {485, "Heads Up no Vias"}, {486, "Heads Up with Vias"}}));
    add(combo(statusid::RouteCorners, {{120, "Route Orthogonal"},
                                       {121, "Route Diagonal"},
                                       {122, "Route Any Angle"},
                                       {123, "Route Curves"}}));
}

// Captions carry id 0 and separators are skipped, so neither can be reached through the setters.
// An unknown id gives null, which the setters take as nothing to do.
StatusElement* PcbStatusBar::find(int id) {
    for (StatusElement& e : elements_)
        if (e.id == id && e.kind != StatusKind::Separator && id != 0)
            return &e;
    return nullptr;
}

const StatusElement* PcbStatusBar::find(int id) const {
    return const_cast<PcbStatusBar*>(this)->find(id);
}

void PcbStatusBar::changed(const StatusElement& e, bool relayout) {
    ++repaints;
    if (relayout)
        ++relayouts;
    if (host_)
        host_->elementChanged(e, relayout);
}

void PcbStatusBar::setText(int id, const std::string& text) {
    StatusElement* e = find(id);
    if (!e || e->text == text)
        return;
    // A new length may need a new width: "Select Pin" to "Select Part" goes from 10 to 11
    // characters and asks for a relayout, while "Select Part" to "Select Gate" is a plain repaint.
    const bool relayout = e->text.size() != text.size();
    e->text = text;
    changed(*e, relayout);
}

void PcbStatusBar::setRed(int id, bool red) {
    StatusElement* e = find(id);
    if (!e || e->red == red)
        return;
    e->red = red;
    changed(*e, false);
}

void PcbStatusBar::setItems(int id, std::vector<StatusItem> items) {
    StatusElement* e = find(id);
    if (!e)
        return;
    // The choice is remembered by its data before the items are replaced, since its index may mean
    // another entry in the new list. If the data is gone, or was negative, the selection ends at
    // -1.
    const int kept = selectedData(id);
    e->items = std::move(items);
    e->selection = -1;
    // There is no early exit, so with duplicate data the last match wins.
    for (size_t i = 0; i < e->items.size(); ++i)
        if (kept >= 0 && e->items[i].data == kept)
            e->selection = int(i);
    changed(*e, true);
}

// An open list is left alone, so an update from the program does not move the choice under the
// user's hand. Data that no item has clears the selection to -1.
void PcbStatusBar::selectData(int id, int data) {
    StatusElement* e = find(id);
    if (!e || e->droppedDown)
        return;
    int selection = -1;
    for (size_t i = 0; i < e->items.size(); ++i)
        if (e->items[i].data == data)
            selection = int(i);
    if (selection == e->selection)
        return;
    e->selection = selection;
    changed(*e, false);
}

// Gives -1 for an unknown id, for no selection and for an index past the list, so -1 as item data
// could not be told from no choice.
int PcbStatusBar::selectedData(int id) const {
    const StatusElement* e = find(id);
    if (!e || e->selection < 0 || size_t(e->selection) >= e->items.size())
        return -1;
    return e->items[size_t(e->selection)].data;
}

void PcbStatusBar::setDroppedDown(int id, bool down) {
    if (StatusElement* e = find(id))
        e->droppedDown = down;
}

// Pairs a number with the text for the current tool. Cases that break out, such as Track with
// neither flag set, end in 503, "None".
ActiveCommandText activeCommandText(int tool, int kinds, bool autoRip, bool autoSeg, int shapeKind) {
    static const char* const shapes[] = {"Add/Edit Board Outline",
                                         "Add/Edit Copper Pour",
                                         "Add/Edit Copper",
                                         "Add/Edit Detail",
                                         "Add/Edit Part Keep In",
                                         "Add/Edit Part Keep Out",
                                         "Add/Edit Height Keep In",
                                         "Add/Edit Height Keep Out",
                                         "Add/Edit Trace Keep Out",
                                         "Add/Edit Via Keep Out",
                                         "Add/Edit Free Trace",
                                         "Add/Edit Copper Void",
                                         "Add/Edit Insertion Outline",
                                         "Add/Edit Place Outline"};
    switch (tool) {
    case tool::Component:
        if (kinds == 0)
            return {492, "Select Part"};
        // The bits are tested in the order 1, 4, 2, so kinds 6 gives "Select Jumper" and not
        // "Select Testpoint"; other bits alone end in "None".
        if (kinds & 1)
            return {496, "Select Free Via"};
        if (kinds & 4)
            return {495, "Select Jumper"};
        if (kinds & 2)
            return {498, "Select Testpoint"};
        break;
    case tool::ComponentFootprint:
        return {493, "Select Gate"};
    case tool::Component2:
        return {494, "Select Pin"};
    case tool::FootprintOrigin:
        return {828, "Move Datum"};
    case tool::Dimension:
        return {500, "Select Dimension"};
    case tool::Track:
        if (autoRip)
            return {831, "Follow Route"};
        if (autoSeg)
            return {832, "Edit Route"};
        break;
    case tool::DrillChart:
        return {854, "Move Drill Chart"};
    case tool::RowColumn:
        return {855, "Add/Edit Placement Matrix"};
    case tool::Route1:
        return {835, "Heads Up without Vias"};
    case tool::Route2:
        return {834, "Heads Up with Vias"};
    case tool::Route4:
        return {833, "Shove Route"};
    case tool::NetConnect:
        return {850, "Modify Net"};
    case tool::Text:
        return {499, "Select Text"};
    case tool::Obstacle:
        // Shape kinds 1 to 14 index the table from 1 and number 836 to 849: kind 3 gives 838,
        // "Add/Edit Copper". Kind 15 has a number of its own, as 850 is taken by "Modify Net".
        if (shapeKind >= 1 && shapeKind <= 14)
            return {835 + shapeKind, shapes[shapeKind - 1]};
        if (shapeKind == 15)
            return {863, "Select Line"};
        return {501, "Select Shape"};
    case tool::Error:
        return {502, "Select Error Marker"};
    case tool::Measure:
        return {830, "Select Measurement"};
    case tool::Block:
        return {829, "Select Area"};
    default:
        break;
    }
    return {503, "None"};
}

// Unit codes count from 1: code 4 reads names[3], "Millimeters"; 0 or 6 gives "Undefined".
std::string unitsText(int unitCode) {
    static const char* const names[] = {"Mils", "Inches", "Centimeters", "Millimeters", "Microns"};
    return std::string("Units: ") + (unitCode >= 1 && unitCode <= 5 ? names[unitCode - 1] : "Undefined");
}

} // namespace pcb
