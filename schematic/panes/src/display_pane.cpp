/*
 * Answers for the two display pages and their colour pickers by reading and writing the layer
 * settings, keeping no copy here. A page and row, or a picker's control id, is first turned into a
 * layer number, with -1 for no such layer, which is tested before any layer is touched. Edits end
 * in afterChange when the setter reports a change.
 */
#include "capture/panes/display_pane.h"

#include "capture/app_options/options_dialog.h"
#include "capture/display_layer.h"
#include "capture/capture_controls/formatting_grid.h"
#include "capture/capture_controls/layer_settings.h"

namespace capture {

const char* displayPaneModel::pageCaption(int page) {
    return page == displaypage::text ? "Text Display" : "Graphics Display";
}

const char* displayPaneModel::columnTitle(int column) {
    static const char* const titles[displaycol::count] = {"Show", "Item", "Color", "Print"};
    return column >= 0 && column < displaycol::count ? titles[column] : "";
}

const char* displayPaneModel::formattingButtonText(int page) {
    return page == displaypage::text ? "Text Formatting" : "Graphics Formatting";
}

const std::vector<int32_t>& displayPaneModel::pageLayers(int page) {
    return formattingLayers(page == displaypage::text);
}

int32_t displayPaneModel::pickerLayer(int control) {
    switch (control) {
    case displayctl::selection:
        return LAYER_SELECTION;
    case displayctl::background:
        return LAYER_BACKGROUND;
    case displayctl::dotGrid:
        return LAYER_GRID;
    default:
        return -1;
    }
}

// Rows count from 0: with five layers on the page, 4 is the last row, and 5 or -1 gives -1.
int32_t displayPaneModel::layerAtRow(int page, int index) const {
    const std::vector<int32_t>& layers = pageLayers(page);
    return index >= 0 && index < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(index)] : -1;
}

// For a row out of range the result has a negative layer and its other fields at their defaults,
// so test the layer first.
displayRow displayPaneModel::row(int page, int index) const {
    displayRow r;
    r.layer = layerAtRow(page, index);
    if (r.layer < 0)
        return r;
    const displayLayer& l = layerAt(r.layer);
    r.shown = l.isShown();
    // A layer without a display name is listed under its key.
    r.name = l.name.empty() ? l.key : l.name;
    r.colour = layerColor(r.layer);
    r.print = l.print != 0;
    return r;
}

std::vector<displayRow> displayPaneModel::rows(int page) const {
    std::vector<displayRow> out;
    for (int i = 0; i < rowCount(page); ++i)
        out.push_back(row(page, i));
    return out;
}

int32_t displayPaneModel::pickerColour(int control) const {
    const int32_t layer = pickerLayer(control);
    return layer < 0 ? kNoColour : layerColor(layer);
}

// Call this after the setting is stored. The copy to the part editor runs for every change,
// whichever layer it was and whether or not a warning was shown.
void displayPaneModel::afterChange(bool whiteWarning) {
    if (whiteWarning)
        host_.warn(monochromeWarningText());
    copyHiddenPinsToPartEditor();
}

int displayPaneModel::cellChanged(int page, int index, int column, int32_t value) {
    const int32_t layer = layerAtRow(page, index);
    if (layer < 0)
        return 0;
    int changed = 0;
    switch (column) {
    case displaycol::show:
        changed = setLayerDisplayFlag(layer, value != 0);
        break;
    case displaycol::print:
        changed = setLayerPrintFlag(layer, value != 0);
        break;
    case displaycol::color:
        changed = setLayerColor(layer, value);
        break;
    default:
        return 0;
    }
    if (!changed)
        return 0;
    // Asked after the write, so the answer reflects the new setting; a Show or Print change can
    // warn as well as a colour.
    afterChange(layerPrintsWhite(layer));
    return 1;
}

// Clicking a name can show a hidden layer but not hide a shown one; that takes the Show column.
int displayPaneModel::nameClicked(int page, int index) {
    const int32_t layer = layerAtRow(page, index);
    if (layer < 0 || layerAt(layer).isShown())
        return 0;
    return cellChanged(page, index, displaycol::show, 1);
}

int displayPaneModel::pickerChosen(int control, int32_t colour) {
    const int32_t layer = pickerLayer(control);
    // The order matters: the setter is not reached with layer -1.
    if (layer < 0 || !setLayerColor(layer, colour))
        return 0;
    // Only the selection's picker warns, and only about white itself.
    afterChange(control == displayctl::selection && colour == kWhite);
    return 1;
}

void displayPaneModel::formattingPressed(int page) {
    host_.openFormatting(page == displaypage::text ? displaypage::text : displaypage::graphics);
}

} // namespace capture
