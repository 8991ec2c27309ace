/*
 * Shows the settings of display layers as a table, one row per layer, and writes the edited table
 * back. The rows are filled from the current settings; edits then change only cells, and the
 * layers stay untouched until applyToLayers runs. The kind of a column decides how its cells are
 * shown, which choices it offers and which input it accepts. An accepted edit is also copied to
 * the selected rows. A cell that is not enabled is neither edited nor written back, which is how
 * settings a layer lacks are left out.
 */
#include "capture/capture_controls/formatting_grid.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/capture_controls/layer_settings.h"

#include <algorithm>
#include <cstdio>

namespace capture {

namespace {

using K = fmtCellKind;

// Cells are addressed by the fmtcol constants and their kind is read at the same index, so the
// order must match those constants. A graphics grid takes just the first seven entries, which is
// why the font and frame columns come last.
const fmtColumn allColumns[] = {
    {"Show", 37, K::check},         {"Item", 120, K::text},        {"Color", 37, K::colour},
    {"Print", 37, K::check},        {"Width", 38, K::width},       {"Style", 37, K::style},
    {"Fill", 37, K::colour},        {"Font", 100, K::font},        {"Size", 37, K::size},
    {"Frame Color", 70, K::colour}, {"Frame Width", 70, K::width}, {"Frame Style", 70, K::style},
    {"Frame Fill", 70, K::colour},  {"Frame Round", 74, K::check},
};
constexpr int textColumns = 14, graphicsColumns = 7;

// These are suggestions for the list only; checkNumber also accepts sizes between them, such as
// 13.
constexpr int fontSizes[] = {10, 11, 12, 14, 16, 18, 21, 24, 27, 30, 34, 38, 42, 50, 70, 100};

// kNoColour is a marker for no colour and is accepted beside the 24-bit range.
bool colourValue(int64_t value) {
    return value == kNoColour || (value >= 0 && value <= 0xFFFFFF);
}

} // namespace

// The order of each list is the order of the rows. The lists are static, so the returned reference
// stays valid after the call.
const std::vector<int32_t>& formattingLayers(bool textKind) {
    static const std::vector<int32_t> graphics = {LAYER_JUNCTION, LAYER_SYMBOLS, LAYER_PORT,        LAYER_BUS,
                                                  LAYER_WIRE,     LAYER_PIN,     LAYER_ANN_GRAPHICS};
    static const std::vector<int32_t> text = {
        LAYER_PINNO,      LAYER_PINNAME,    LAYER_WIRELABEL,    LAYER_TEXT1,    LAYER_TEXT2,
        LAYER_TEXT3,      LAYER_TEXT4,      LAYER_REFDES,       LAYER_SYMNAMES, LAYER_ATTRIBUTES,
        LAYER_TITLEBLOCK, LAYER_HIDDENPINS, LAYER_PAGEBOUNDARY, LAYER_SYMTEXT};
    return textKind ? text : graphics;
}

// Does nothing once the columns exist, so both initRows and addLayerRow can call it.
void CFormattingOptionsGrid::initColumns() {
    if (!columns_.empty())
        return;
    const int count = isTextKind() ? textColumns : graphicsColumns;
    columns_.assign(allColumns, allColumns + count);
}

void CFormattingOptionsGrid::initRows() {
    // Existing rows are kept, so a second call does not overwrite edits that have not been
    // applied.
    if (!rows_.empty())
        return;
    initColumns();
    const std::vector<int32_t>& layers = formattingLayers(isTextKind());
    // Only the last layer asks for a redraw, so filling the grid does not count a new layout for
    // each row.
    for (size_t i = 0; i < layers.size(); ++i)
        addLayerRow(layers[i], i + 1 == layers.size());
}

// An invalid layer adds no row, so a row index should not be used as an index into
// formattingLayers; the row carries its own layer number.
void CFormattingOptionsGrid::addLayerRow(int32_t layer, bool redraw) {
    if (!isValidLayer(layer))
        return;
    initColumns();
    const displayLayer copy = layerAt(layer);
    const displayInfo& d = copy.info;
    // Width and style need a layer with line settings, and fill needs a line colour as well. On
    // other layers these cells still show a number but are disabled.
    const bool lines = hasLineSettings(layer);
    const bool fill = lines && hasLineColor(layer);
    gridRow r;
    r.layer = layer;
    r.cells.resize(columns_.size());
    // Replaces the whole cell, including its text, and ignores columns this grid does not have.
    auto put = [&](int column, int64_t number, bool enabled) {
        if (column < columnCount())
            r.cells[static_cast<size_t>(column)] = {number, {}, enabled};
    };
    put(fmtcol::show, copy.isShown() ? 1 : 0, true);
    // A layer without a name is listed under its key.
    r.cells[fmtcol::item].text = copy.name.empty() ? copy.key : copy.name;
    put(fmtcol::color, layerColor(layer), true);
    put(fmtcol::print, copy.print ? 1 : 0, true);
    put(fmtcol::width, d.LineWidth, lines);
    put(fmtcol::style, d.LineStyle, lines);
    put(fmtcol::fill, layerFillColor(layer), fill);
    if (isTextKind()) {
        r.cells[fmtcol::font] = {0, d.FontName, true};
        put(fmtcol::size, d.FontHeight, true);
        put(fmtcol::frameColor, layerFrameColor(layer), true);
        put(fmtcol::frameWidth, d.FrameWidth, true);
        put(fmtcol::frameStyle, d.FrameStyle, true);
        put(fmtcol::frameFill, layerFillColor(layer), true);
        put(fmtcol::frameRound, d.FrameRounded ? 1 : 0, true);
    }
    rows_.push_back(std::move(r));
    if (redraw)
        ++layouts;
}

std::vector<std::string> CFormattingOptionsGrid::choices(int column) const {
    std::vector<std::string> out;
    if (column < 0 || column >= columnCount())
        return out;
    switch (columns_[static_cast<size_t>(column)].kind) {
    case K::width:
        // The widths are read from the configuration at each call, so the list follows its current
        // values. Columns with no fixed choices return an empty list.
        for (const cfgint* item : {&cfg::VERYTHINLINESIZE, &cfg::THINLINESIZE, &cfg::MEDIUMLINESIZE,
                                   &cfg::THICKLINESIZE, &cfg::VERYTHICKLINESIZE})
            out.push_back(std::to_string(item->value));
        break;
    case K::style:
        out = {"0", "1", "2"};
        break;
    case K::size:
        for (int s : fontSizes)
            out.push_back(std::to_string(s));
        break;
    default:
        break;
    }
    return out;
}

std::string CFormattingOptionsGrid::cellText(int row, int column) const {
    if (!validColumn(row, column))
        return {};
    const fmtCell& c = cell(row, column);
    switch (columns_[static_cast<size_t>(column)].kind) {
    case K::text:
    case K::font:
        return c.text;
    case K::check:
        return c.number ? "1" : "0";
    case K::colour: {
        // The marker is tested before formatting because it is not a colour. Other numbers become
        // six hex digits: 255 gives "#0000FF".
        if (c.number == kNoColour)
            return kNoneColourText;
        char text[16];
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(c.number));
        return text;
    }
    default:
        return std::to_string(c.number);
    }
}

bool CFormattingOptionsGrid::validColumn(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

// Returns the reason for a refusal, or an empty string if the value is accepted. The column must
// already be valid. Widths and styles are checked against 0 to 1000, not against the offered
// choices, and text and font columns refuse every number.
std::string CFormattingOptionsGrid::checkNumber(int column, int64_t value) const {
    switch (columns_[static_cast<size_t>(column)].kind) {
    case K::check:
        return value == 0 || value == 1 ? std::string() : "A check box is on or off.";
    case K::colour:
        return colourValue(value) ? std::string() : "That is not a colour.";
    case K::width:
    case K::style:
        return value >= 0 && value <= 1000 ? std::string() : "Choose a value from the list.";
    case K::size:
        return value >= 1 && value <= 1000 ? std::string() : "A font size is a whole number from 1 to 1000.";
    default:
        return "This cell holds a text.";
    }
}

std::string CFormattingOptionsGrid::setNumber(int row, int column, int64_t value) {
    if (!validColumn(row, column) || !cell(row, column).enabled)
        return "This cell cannot be changed for this item.";
    // Checked before anything is written, so a refused value changes no row at all.
    if (std::string refused = checkNumber(column, value); !refused.empty())
        return refused;
    rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].number = value;
    // The value spreads to the selected rows even if the edited row is not one of them. Rows whose
    // cell in this column is disabled are passed over without a message.
    for (int other : selected_)
        if (other != row && validColumn(other, column) && cell(other, column).enabled)
            rows_[static_cast<size_t>(other)].cells[static_cast<size_t>(column)].number = value;
    return {};
}

std::string CFormattingOptionsGrid::setText(int row, int column, const std::string& value) {
    if (!validColumn(row, column) || !cell(row, column).enabled)
        return "This cell cannot be changed for this item.";
    if (columns_[static_cast<size_t>(column)].kind != K::font) {
        // A list or number cell typed in: its number.
        char* end = nullptr;
        const long long n = std::strtoll(value.c_str(), &end, 10);
        // The whole text has to be a decimal number: "12" passes, while "12pt" stops at the p and
        // is refused. An empty text is refused too. The range is then checked by setNumber, which
        // also spreads the value.
        if (value.empty() || end == value.c_str() || *end)
            return "Choose a value from the list.";
        return setNumber(row, column, n);
    }
    // Font names take the same path as numbers: checked once, then copied to the selected rows
    // with an enabled cell.
    if (!storableFontName(value))
        return "A font name must not be empty, longer than 255 characters, or hold , : ; or \".";
    rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text = value;
    for (int other : selected_)
        if (other != row && validColumn(other, column) && cell(other, column).enabled)
            rows_[static_cast<size_t>(other)].cells[static_cast<size_t>(column)].text = value;
    return {};
}

// Writes every enabled cell to its layer, changed or not, and leaves it to the setters to report a
// change. Their results are combined with OR rather than added, so if they return 0 or 1, a layer
// with three changed settings adds 1 to the total.
int CFormattingOptionsGrid::applyToLayers(int& flags) {
    int layersChanged = 0;
    for (const gridRow& r : rows_) {
        const int32_t layer = r.layer;
        int layerChanged = 0;
        // Also checks that the column exists. It has to be asked before n, which indexes the cells
        // without a check of its own.
        auto on = [&](int column) {
            return column < columnCount() && r.cells[static_cast<size_t>(column)].enabled;
        };
        auto n = [&](int column) {
            return static_cast<int32_t>(r.cells[static_cast<size_t>(column)].number);
        };
        if (on(fmtcol::show))
            layerChanged |= setLayerDisplayFlag(layer, n(fmtcol::show));
        if (on(fmtcol::color))
            layerChanged |= setLayerColor(layer, n(fmtcol::color));
        if (on(fmtcol::print))
            layerChanged |= setLayerPrintFlag(layer, n(fmtcol::print));
        if (on(fmtcol::width))
            layerChanged |= setLayerLineWidth(layer, n(fmtcol::width));
        if (on(fmtcol::style))
            layerChanged |= setLayerLineStyle(layer, n(fmtcol::style));
        if (on(fmtcol::fill))
            layerChanged |= setLayerFill(layer, n(fmtcol::fill));
        if (isTextKind()) {
            if (on(fmtcol::font))
                layerChanged |= setLayerFontName(layer, r.cells[fmtcol::font].text);
            if (on(fmtcol::size))
                layerChanged |= setLayerFontHeight(layer, n(fmtcol::size));
            if (on(fmtcol::frameColor))
                layerChanged |= setLayerFrameColor(layer, n(fmtcol::frameColor));
            if (on(fmtcol::frameWidth))
                layerChanged |= setLayerFrameWidth(layer, n(fmtcol::frameWidth));
            if (on(fmtcol::frameStyle))
                layerChanged |= setLayerFrameStyle(layer, n(fmtcol::frameStyle));
            if (on(fmtcol::frameFill))
                layerChanged |= setLayerFrameFill(layer, n(fmtcol::frameFill));
            if (on(fmtcol::frameRound))
                layerChanged |= setLayerFrameRounded(layer, n(fmtcol::frameRound));
        }
        // Asked after the setters, so the answer reflects the new settings. The bit is only ever
        // set here, never cleared, so the caller has to start with flags in a known state. Layers
        // without a change are tested as well.
        if (layerPrintsWhite(layer))
            flags |= 1;
        layersChanged += layerChanged;
    }
    return layersChanged;
}

} // namespace capture
