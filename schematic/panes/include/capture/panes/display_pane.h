#pragma once
// The Display pane without its window: two pages ("Graphics Display", "Text Display"), each a
// grid with one row per display layer (Show, Item, Color, Print), and on the graphics page the
// colour pickers of the selection, the background and the dot grid. The pane keeps no settings
// of its own: every row is read from the layer table, and every change goes through the layer
// operations (`layer_settings.h`), takes effect in the current editing window at once and is
// written to the settings file with the other layers.

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// What the pane asks of the program.
class displayPaneHost {
public:
    virtual ~displayPaneHost() = default;
    // The OK box of a warning.
    virtual void warn(const std::string& text) = 0;
    // The full display attributes of a page's layers (the formatting grid of the page's kind).
    virtual void openFormatting(int page) = 0;
};

namespace displaypage {
inline constexpr int graphics = 0, text = 1;
} // namespace displaypage

namespace displaycol {
inline constexpr int show = 0, item = 1, color = 2, print = 3, count = 4;
} // namespace displaycol

// Controls of the graphics page.
namespace displayctl {
inline constexpr int formatting = 1113, selection = 1115, background = 1116, dotGrid = 1117;
} // namespace displayctl

struct displayRow {
    int32_t layer = 0;
    bool shown = false;
    std::string name; // the layer's name for users, else its key
    int32_t colour = -1;
    bool print = false;
    bool operator==(const displayRow&) const = default;
};

class displayPaneModel {
public:
    explicit displayPaneModel(displayPaneHost& host) : host_(host) {}

    static const char* pageCaption(int page);
    static const char* columnTitle(int column);
    static const char* formattingButtonText(int page);
    // The layers of a page in row order.
    static const std::vector<int32_t>& pageLayers(int page);
    // The layer a picker of the graphics page stands for, or -1.
    static int32_t pickerLayer(int control);

    int rowCount(int page) const { return static_cast<int>(pageLayers(page).size()); }
    displayRow row(int page, int index) const;
    std::vector<displayRow> rows(int page) const;
    int32_t pickerColour(int control) const;

    // A cell of a grid changed: Show and Print take 0 or 1, Color a colour or -1; the name
    // column changes nothing. 1 when the layer changed (the window is then redrawn).
    int cellChanged(int page, int index, int column, int32_t value);
    // A click on a layer's name turns the layer on.
    int nameClicked(int page, int index);
    // A colour chosen in a picker of the graphics page.
    int pickerChosen(int control, int32_t colour);
    // The page's formatting button.
    void formattingPressed(int page);

private:
    int32_t layerAtRow(int page, int index) const;
    void afterChange(bool whiteWarning);

    displayPaneHost& host_;
};

} // namespace capture
