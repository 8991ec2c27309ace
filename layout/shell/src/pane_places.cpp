/*
 * Holds the fixed table of dockable panes and the record of which are shown and which is in front
 * on the left and at the bottom. A pane's index is its row in the table, and the lookups turn an
 * id or a command into that index for PaneState. Changes made by the program are reported to the
 * observer, while those coming from the user are only recorded.
 */
#include "pcb/shell/pane_places.h"

#include "pcb/commands.h"

namespace pcb {

const std::vector<PanePlace>& panePlaces() {
    // Row order is the index, so moving a row changes what an index kept elsewhere refers to:
    // Footprint Libraries is 0 and Layers is 3.
    static const std::vector<PanePlace> places = {
        {paneid::FootprintLibraries, "Footprint Libraries", 2, false, ui::FootprintLibrariesPane},
        {paneid::Display, "Display", 0, false, ui::ViewDisplayPane},
        {paneid::Properties, "Properties", 1, false, ui::ViewPropertiesPane},
        {paneid::Layers, "Layers", 3, true, ui::ViewLayersPane},
        {paneid::Padstacks, "Padstacks", 11, true, ui::ViewPadstacksPane},
        {paneid::Footprints, "Footprints", 10, true, ui::ViewFootprintsPane},
        {paneid::Packages, "Packages", 4, true, ui::ViewPackagesPane},
        {paneid::Parts, "Parts", 9, true, ui::ViewPartsPane},
        {paneid::Shapes, "Shapes", 5, true, ui::ViewShapesPane},
        {paneid::Text, "Text", 6, true, ui::ViewTextPane},
        {paneid::Nets, "Nets", 7, true, ui::ViewNetsPane},
        {paneid::Errors, "Errors", 8, true, ui::ViewErrorsPane},
    };
    return places;
}

int paneIndexOfId(int id) {
    const auto& p = panePlaces();
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].id == id)
            return int(i);
    // PaneState ignores negative indexes, so a failed lookup can be passed to it without a test.
    return -1;
}

int paneIndexOfCommand(int command) {
    const auto& p = panePlaces();
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].showCommand == command)
            return int(i);
    return -1;
}

PaneState::PaneState() : shown_(panePlaces().size(), true) {}

void PaneState::show(int index) {
    if (index < 0 || size_t(index) >= shown_.size())
        return;
    shown_[size_t(index)] = true;
    (panePlaces()[size_t(index)].bottom ? frontBottom_ : frontLeft_) = index;
    // Reported even when the pane was already shown, since it may still have to come to the front.
    // Hiding a hidden pane reports nothing.
    if (observer_)
        observer_->paneShown(index, true, true);
}

void PaneState::hide(int index) {
    if (index < 0 || size_t(index) >= shown_.size() || !shown_[size_t(index)])
        return;
    shown_[size_t(index)] = false;
    if (observer_)
        observer_->paneShown(index, false, false);
}

void PaneState::userShown(int index, bool shown) {
    if (index >= 0 && size_t(index) < shown_.size())
        shown_[size_t(index)] = shown;
}

void PaneState::userFront(int index) {
    // Only the front pane of the group changes; whether the pane is shown is left to userShown.
    if (index >= 0 && size_t(index) < shown_.size())
        (panePlaces()[size_t(index)].bottom ? frontBottom_ : frontLeft_) = index;
}

} // namespace pcb
