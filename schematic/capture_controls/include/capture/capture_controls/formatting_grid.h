#pragma once
// The formatting grid of the display layers without its window: one row per layer of its kind
// (the text kind: 14 columns over the text layers; the graphics kind: 7 columns over the graphic
// layers), every display attribute of the layer in a cell. Edits stay in the rows until
// `applyToLayers`, which writes each enabled cell through the layer operations (a value found
// unchanged is left alone); cancelling drops them. A change made with several rows selected is
// made in the same column of every selected row. On a dialog it is the model of a `hosted`
// control whose window is a "formattingGrid".

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

enum class fmtCellKind { check, text, colour, width, style, font, size };

struct fmtColumn {
    const char* title;
    int width;
    fmtCellKind kind;
};

namespace fmtcol {
inline constexpr int show = 0, item = 1, color = 2, print = 3, width = 4, style = 5, fill = 6, font = 7,
                     size = 8, frameColor = 9, frameWidth = 10, frameStyle = 11, frameFill = 12,
                     frameRound = 13;
} // namespace fmtcol

struct fmtCell {
    int64_t number = 0; // check state, colour (-1 none), width, style, size
    std::string text;   // item name, font name
    bool enabled = false;
};

class CFormattingOptionsGrid : public controlModel {
public:
    static constexpr int textKind = 0;
    // 0 makes the text kind; any other value the graphics kind.
    explicit CFormattingOptionsGrid(int kind) : kind_(kind) {}
    const char* windowKind() const override { return "formattingGrid"; }

    bool isTextKind() const { return kind_ == textKind; }
    // The columns of the kind, when there are none yet.
    void initColumns();
    // The rows of the kind from the layers' current values, when there are none yet.
    void initRows();
    void addLayerRow(int32_t layer, bool redraw);

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const fmtColumn& column(int index) const { return columns_[static_cast<size_t>(index)]; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int32_t rowLayer(int row) const { return rows_[static_cast<size_t>(row)].layer; }
    const fmtCell& cell(int row, int column) const {
        return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
    }
    // The texts a list cell of the column offers (widths, styles, sizes); empty for the others.
    std::vector<std::string> choices(int column) const;
    // A cell's value as the grid shows it ("None" for a switched-off colour).
    std::string cellText(int row, int column) const;

    // The rows selected in the window (a change is copied into the other selected rows).
    void setSelection(std::vector<int> rows) { selected_ = std::move(rows); }
    const std::vector<int>& selection() const { return selected_; }
    // A cell changed in the window. Empty when taken (with the same change in the other selected
    // rows whose cell in the column is enabled); else the message, and nothing changed.
    std::string setNumber(int row, int column, int64_t value);
    std::string setText(int row, int column, const std::string& value);

    // Writes every row into its layer; ORs 1 into `flags` for each layer that would now print a
    // white outline. Answers the number of layers changed.
    int applyToLayers(int& flags);
    // Counts how many times the window asked to be laid out again (the last row's redraw flag).
    int layouts = 0;

private:
    struct gridRow {
        int32_t layer = 0;
        std::vector<fmtCell> cells;
    };
    bool validColumn(int row, int column) const;
    std::string checkNumber(int column, int64_t value) const;

    int kind_;
    std::vector<fmtColumn> columns_;
    std::vector<gridRow> rows_;
    std::vector<int> selected_;
};

// The formatting grid's layers of a kind, in row order (the Display pane's pages show the same).
const std::vector<int32_t>& formattingLayers(bool textKind);
// The texts of the colour cells' automatic and custom buttons.
inline constexpr const char* kNoneColourText = "None";
inline constexpr const char* kMoreColoursText = "More colors...";

} // namespace capture
