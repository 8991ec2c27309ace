#include "capture/capture_controls/layer_settings.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/display_layer.h"

#include <functional>

namespace capture {

namespace {

// Applies a change to a copy of the layer and stores the copy when it differs.
int changeLayer(int32_t index, const std::function<void(displayLayer&)>& change) {
    if (!isValidLayer(index))
        return 0;
    displayLayer copy = layerTable::instance().getLayer(index);
    change(copy);
    if (copy.equals(layerTable::instance().getLayer(index)))
        return 0;
    layerTable::instance().setLayer(index, copy);
    return 1;
}

int32_t colourOrNone(int32_t on, colorref colour) {
    return on ? static_cast<int32_t>(colour & 0xFFFFFFu) : kNoColour;
}

// The switch and the colour of a (switch, colour) pair from a colour or -1.
void setPair(int32_t& on, colorref& colour, int32_t value) {
    if (value == kNoColour) {
        on = 0;
        return;
    }
    on = 1;
    colour = static_cast<colorref>(value & 0xFFFFFF);
}

} // namespace

int32_t layerColor(int32_t layer) {
    if (!isValidLayer(layer))
        return kNoColour;
    const displayInfo& d = layerAt(layer).info;
    return colourOrNone(d.LineOn, d.LineColor);
}

int32_t layerFillColor(int32_t layer) {
    if (!isValidLayer(layer))
        return kNoColour;
    const displayInfo& d = layerAt(layer).info;
    return colourOrNone(d.Fill, d.FillColor);
}

int32_t layerFrameColor(int32_t layer) {
    if (!isValidLayer(layer))
        return kNoColour;
    const displayInfo& d = layerAt(layer).info;
    return colourOrNone(d.Frame, d.FrameColor);
}

int setLayerDisplayFlag(int32_t layer, int flag) {
    if (hasFixedDisplay(layer))
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.display = flag ? 1 : 0; });
}

int setLayerPrintFlag(int32_t layer, int flag) {
    if (hasFixedPrint(layer))
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.print = flag ? 1 : 0; });
}

int setLayerColor(int32_t layer, int32_t colour) {
    return changeLayer(layer, [&](displayLayer& l) { setPair(l.info.LineOn, l.info.LineColor, colour); });
}

int setLayerLineWidth(int32_t layer, int32_t width) {
    if (width < 0)
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.LineWidth = width; });
}

int setLayerLineStyle(int32_t layer, int32_t style) {
    if (style < 0)
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.LineStyle = style; });
}

int setLayerFill(int32_t layer, int32_t colour) {
    return changeLayer(layer, [&](displayLayer& l) { setPair(l.info.Fill, l.info.FillColor, colour); });
}

bool storableFontName(const std::string& name) {
    if (name.empty() || name.size() > 255)
        return false;
    return name.find_first_of(",:;\"\r\n") == std::string::npos;
}

int setLayerFontName(int32_t layer, const std::string& name) {
    if (!storableFontName(name))
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.FontName = name; });
}

int setLayerFontHeight(int32_t layer, int32_t height) {
    if (height < 1 || height > 1000)
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.FontHeight = height; });
}

int setLayerFrameColor(int32_t layer, int32_t colour) {
    return changeLayer(layer, [&](displayLayer& l) { setPair(l.info.Frame, l.info.FrameColor, colour); });
}

int setLayerFrameWidth(int32_t layer, int32_t width) {
    if (width < 0)
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.FrameWidth = width; });
}

int setLayerFrameStyle(int32_t layer, int32_t style) {
    if (style < 0)
        return 0;
    return changeLayer(layer, [&](displayLayer& l) { l.info.FrameStyle = style; });
}

int setLayerFrameFill(int32_t layer, int32_t colour) {
    return setLayerFill(layer, colour);
}

int setLayerFrameRounded(int32_t layer, int flag) {
    return changeLayer(layer, [&](displayLayer& l) { l.info.FrameRounded = flag ? 1 : 0; });
}

bool layerPrintsWhite(int32_t layer) {
    return isValidLayer(layer) && layerPrintsWhite(layer, layerAt(layer));
}

void copyHiddenPinsToPartEditor() {
    const displayLayer& hidden = layerAt(LAYER_HIDDENPINS);
    const int shown = hidden.isShown() ? 1 : 0, printed = hidden.print ? 1 : 0;
    if (cfg::SymedHiddenPinDisplay.value != shown)
        cfg::SymedHiddenPinDisplay.setValue(shown);
    if (cfg::SymedHiddenPinPrint.value != printed)
        cfg::SymedHiddenPinPrint.setValue(printed);
}

} // namespace capture
