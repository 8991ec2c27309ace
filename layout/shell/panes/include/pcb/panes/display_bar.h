#pragma once
// The display bar ("Display Manager"): what the design views show. Its "Layers" tab lists the
// layers (Show box, name, colour), its "Other" tab the colour assignments of every other class
// of objects; its toolbar adds and deletes assignments and loads and saves colour schemes; its
// menu shows or hides every row and conceals unused or non-PCB layers; under the tabs stand the
// board overview and the zoom slider with its two buttons. The bar lives as long as the main
// frame's window: it registers as the frame's display bar (refresh, overview, zoom) and as the
// receiver of the panes' broadcasts, and unregisters when destroyed. Every change of the design's
// colour assignments is one undoable edit.

#include "pcb/panes/zoom_slider.h"

#include "pcb/shell/scalable_view.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pcb {
class CMainFrame;
}

namespace pcb::panes {

namespace displaybar {
// Commands of the bar's toolbar (851), its menu (855) and its zoom buttons.
inline constexpr int AddColor = 33119, DeleteColor = 33120, LoadScheme = 33121, SaveScheme = 33122,
                     ListOptions = 33123, ShowAll = 33131, ShowNone = 33132, ConcealUnused = 33133,
                     ConcealNonPcb = 33134, ZoomIn = 2126, ZoomOut = 2127;
// The value the bar's layer-list notification carries as its sender.
inline constexpr long Sender = 1;
// Scroll codes of the slider that move the zoom.
inline constexpr int ThumbPosition = 4, ThumbTrack = 5;
} // namespace displaybar

// A command's text, as the string table gives it (also its tool tip); empty for none.
std::string displayBarCommandText(int command);

struct LayerGridRow {
    int layer = 0;
    std::string name;
    bool shown = true;
    uint32_t colour = 0; // red in bits 0..7, green 8..15, blue 16..23
};

struct ColourGridRow {
    int rule = 0; // the colour assignment's id
    std::string name;
    bool shown = true;
    uint32_t colour = 0;
};

// "Add Object Color": a class of objects, a layer (for per-layer classes) and a colour.
struct AddColourRuleDialog {
    struct Choice {
        std::string text;
        int objectClass = 0, subKind = 0;
        bool perLayer = true;
    };
    struct LayerChoice {
        std::string text;
        int layer = 0; // 255 for any layer
    };
    std::vector<Choice> kinds;
    std::vector<LayerChoice> layers;
    int kind = 0;  // index into kinds
    int layer = 0; // index into layers
    uint32_t colour = 0xFFFFFF;
    // What the dialog says above its lists.
    static constexpr const char* explanation =
        "Use Add Object Color to assign highlight colors and unique colors for objects. For example, "
        "set vias to a different color on the Top layer to distinguish them from pads. Choose the "
        "object and its corresponding Layer to create the color exception. Then assign a color for "
        "the object.";
    // The dialog's lists from the open design.
    void fill();
    // The message that refuses the choice (an assignment for the same objects on the same layer
    // already exists, among others); empty when it can be added.
    std::string refusal() const;
    // The assignment chosen, its colour not yet set; objects without layers on every layer.
    std::vector<uint8_t> record() const;
    // Whether the design has that assignment already.
    bool exists() const;
};

// Boxes of the overview in board units.
struct OverviewBox {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};
struct OverviewPicture {
    bool empty = true; // no design, or nothing on it
    // What the picture spans: the board outlines and height keep-ins, else the parts, else the
    // design's extents.
    OverviewBox world;
    std::optional<OverviewBox> view; // the active view's visible window
};
// The overview's miniature: the board as the design view draws it, row by row from the top
// (0x00BBGGRR pixels).
struct OverviewImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class DisplayBarHost {
public:
    virtual ~DisplayBarHost() = default;
    // "Add Object Color", modal; true when it ended with OK.
    virtual bool runAddColourRule(AddColourRuleDialog& dialog) = 0;
    // The colour dialog; nothing when cancelled.
    virtual std::optional<uint32_t> chooseColour(uint32_t colour) = 0;
    // The window follows the logic.
    virtual void gridsReloaded() {}
    virtual void overviewInvalidated() {}
    virtual void sliderMoved(int position) { (void)position; }
};

class CDisplayBar {
public:
    enum class Tab { Layers, Other };

    CDisplayBar(CMainFrame& frame, DisplayBarHost& host);
    ~CDisplayBar();
    CDisplayBar(const CDisplayBar&) = delete;
    CDisplayBar& operator=(const CDisplayBar&) = delete;

    // ---- what the shell calls ----
    // Reloads both grids and the overview from the design; with `notifyPanes` the layer lists
    // elsewhere are told first. Nothing without an active view.
    void refresh(bool notifyPanes);
    // The views changed what they show: with `discard` the overview's picture is dropped (only
    // while no edit level is open and no tool is active); then the overview is redrawn, with
    // `onlyIfStale` only when its picture was dropped.
    void refreshOverview(bool discard, bool onlyIfStale);
    // The active view's zoom (1.0 = 100 %): the slider follows, unless the user is dragging it.
    void showZoom(double zoom);
    // The overview's drag: the active view shows the area of this centre and size.
    void zoomViewTo(int32_t centreX, int32_t centreY, int32_t width, int32_t height);
    // A broadcast of the frame (UBroadcastToPanes).
    void onMessage(int message, int wParam, long lParam);

    // ---- the user's input ----
    void runCommand(int command);
    CommandState commandState(int command) const;
    // The slider sent a scroll code with its position.
    void sliderScrolled(int code, int position);
    void setActiveTab(Tab tab) { tab_ = tab; }
    Tab activeTab() const { return tab_; }
    // A row of the layer grid chosen: its layer becomes current and is shown; it is the whole
    // selection.
    void selectLayerRow(int row);
    // The layer grid's selection (Ctrl+clicks, Shift+clicks): its layers stay selected through
    // reloads; `current`'s layer becomes current and, with `showCurrent`, is shown.
    void selectLayerRows(const std::vector<int>& rows, int current, bool showCurrent = true);
    // The rows of the selected layers, as the grid lists them now.
    std::vector<int> selectedLayerRows() const;
    // A Show box clicked: the row and, when it is selected, every selected row are shown or
    // hidden in the views and in their layer rules (a layer without one gets it).
    void setLayerShown(int row, bool shown);
    // The Color cell clicked: the colour dialog, then the colour of the row's layer and, when
    // the row is selected, of every selected row's.
    void pickLayerColour(int row);
    void setColourRowsSelected(std::vector<int> rows) { selectedColours_ = std::move(rows); }
    const std::vector<int>& selectedColourRows() const { return selectedColours_; }
    void setColourShown(int row, bool shown);
    // A rule's name clicked: a hidden rule is shown, and its row becomes the selection.
    void colourNameClicked(int row);
    void pickRuleColour(int row);
    // Idle time: the layer grid's selection follows the engine's current layer (not while a cell
    // is being edited).
    void syncCurrentLayer(bool editing);

    // ---- what the window shows ----
    const std::vector<LayerGridRow>& layerRows() const { return layers_; }
    const std::vector<ColourGridRow>& colourRows() const { return colours_; }
    int selectedLayerRow() const { return selectedLayer_; }
    // The layer of the selected row; 0 when none.
    int selectedLayer() const;
    int sliderPosition() const { return sliderPos_; }
    bool sliderBusy() const { return sliderBusy_; }
    // The overview's picture, made again after it was dropped.
    const OverviewPicture& overview();
    // The board drawn by the layout engine's own painting into `width` x `height` pixels over the
    // picture's world (obstacles, pads, connections while fewer than 50); empty without one.
    OverviewImage miniature(int width, int height);
    bool overviewStale() const { return overviewStale_; }

    // Counts for tests and the window: reloads of the grids, overview invalidations.
    int refreshes = 0, overviewInvalidations = 0;

private:
    void reloadLayers();
    void reloadColours();
    void showAll(bool show);
    void deleteSelectedRules();
    void addRule();
    void loadScheme(bool save);
    void zoomStep(bool in);
    // Changes colour assignments as one undoable edit, then reloads the views' colours.
    template <class Edit> bool editRules(Edit&& edit);
    void coloursChanged();
    // Writes layers' colour rules, shown or hidden and in a colour, as one edit; a layer without
    // a rule gets one. True when a rule changed.
    struct LayerRuleWrite {
        int layer = 0;
        bool shown = true;
        uint32_t colour = 0;
    };
    bool writeLayerRules(const std::vector<LayerRuleWrite>& writes);
    // The rows an edit of `row` reaches: the selection when `row` is in it, else `row` alone.
    std::vector<int> rowsReached(int row) const;
    void showLayerRows(const std::vector<int>& rows, bool shown);
    // The rules an edit of colour row `row` reaches: the selected rows' when it is one of them.
    std::vector<int> colourRulesReached(int row) const;

    CMainFrame& frame_;
    DisplayBarHost& host_;
    Tab tab_ = Tab::Layers;
    std::vector<LayerGridRow> layers_;
    std::vector<ColourGridRow> colours_;
    std::vector<int> selectedColours_;
    int selectedLayer_ = -1;
    std::vector<int> chosenLayers_; // the selected rows' layers
    int sliderPos_ = ZoomToSliderPos(true, 1.0);
    bool sliderBusy_ = false;
    bool layerGridBusy_ = false;
    OverviewPicture picture_;
    bool pictureValid_ = false;
    bool overviewStale_ = false;
};

// The headless host: answers from what a test queued.
class ScriptedDisplayBarHost : public DisplayBarHost {
public:
    // Each call of runAddColourRule takes the next answer (none left, or nothing: Cancel).
    struct AddAnswer {
        int kind = 0, layer = 0;
        uint32_t colour = 0;
    };
    std::vector<std::optional<AddAnswer>> addAnswers;
    std::vector<std::optional<uint32_t>> colourAnswers;
    std::vector<AddColourRuleDialog> shownAdd;
    int reloads = 0, invalidations = 0, lastSlider = -1;
    bool runAddColourRule(AddColourRuleDialog& dialog) override;
    std::optional<uint32_t> chooseColour(uint32_t colour) override;
    void gridsReloaded() override { ++reloads; }
    void overviewInvalidated() override { ++invalidations; }
    void sliderMoved(int position) override { lastSlider = position; }
};

} // namespace pcb::panes
