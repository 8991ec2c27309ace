#pragma once
// The main frame's status bar: the active command with its prompt on the left; on the right the
// pointer coordinates, the sheet selector with previous and next buttons, the grid and snap
// controls, the wire (rubber band) settings and the zoom controls. The bar is a list of
// elements in groups; a host shows them (a toolkit status bar, or nothing without a display)
// and hands the user's choices back. The frame answers what the bar asks of the active view.

#include <string>
#include <vector>

namespace capture {

// The prompt a save of the design leaves, true only while the design stays as saved.
inline constexpr const char* kSchematicSavedPrompt = "Schematic saved.";

class schView;

namespace statusid {
inline constexpr int modeLabel = 4094;
inline constexpr int gridPane = 33137;
inline constexpr int zoomPane = 33141;
inline constexpr int zoomSlider = 33142;
} // namespace statusid

enum class statusKind { pane, label, combo, button, slider, separator };

struct statusEntry {
    std::string text;
    int data = 0;
};

struct statusElement {
    statusKind kind = statusKind::pane;
    int id = 0; // the command id (0 for plain panes)
    std::string text;
    bool isStatic = true;
    bool highlight = false; // red text, larger font (the mode label)
    int width = 0;          // combos and the slider; 0: the default
    int image = -1;         // buttons: the picture of the bar's strip
    std::vector<statusEntry> entries;
    int selection = -1;
    bool droppedDown = false;
    int lastChosen = -1; // the entry last chosen from the list, or -1
    int position = 0, rangeMin = 0, rangeMax = 0;
};

struct statusGroup {
    std::string name;
    bool extended = true; // on the right
    std::vector<statusElement> elements;
};

// Shows the bar's elements.
class statusBarHost {
public:
    virtual ~statusBarHost() = default;
    // The groups were built.
    virtual void built() {}
    // An element changed; relayout when its text length changed.
    virtual void elementChanged(const statusElement& element, bool relayout) = 0;
};

// What the bar asks of the main frame.
class statusBarFrame {
public:
    virtual ~statusBarFrame() = default;
    // The active schematic view, or null.
    virtual schView* activeView() = 0;
    // The active view's zoom level (10 to 1000), and zooming it to a level.
    virtual int activeViewZoomLevel() = 0;
    virtual void zoomActiveView(int level) = 0;
};

class schedStatusBar {
public:
    explicit schedStatusBar(statusBarFrame* frame = nullptr);

    void setHost(statusBarHost* host) { host_ = host; }
    // Builds the groups and their elements; 1.
    int createElements();
    const std::vector<statusGroup>& groups() const { return groups_; }
    // An element by command id (the mode label, combos, panes with ids), or null.
    statusElement* element(int id);
    statusElement* coordinatesElement();

    void setPrompt(const char* text);
    // The prompt that says the design is saved goes once the design shown is changed again.
    void followSavedState(bool designModified);
    void setModeText(const std::string& text);
    void refreshPrompt();
    void setElementText(statusElement* element, const std::string& text);
    // Pointer position in hundredths; negative values show as 0.
    void showCursorPosition(int x, int y);
    void showGrid();
    int showZoomLevel();
    void applyZoomSlider();
    // The active view's pages as "%2d %s" entries (item data: the page number).
    void fillPageList();
    // Selects the entry of the view's page, or none for null; not while the list is down.
    void selectPage(const schView* view);
    int chosenPage() const;
    void selectSnapMode(int value, int enabled);
    void selectStretchMode(int value, int enabled);
    void selectAngleMode(int value, int enabled);
    int chosenSnapMode() const;
    int chosenStretchMode() const;
    int chosenAngleMode() const;

    // ---- what the host reports of the user ----
    void listDropped(int id, bool down);
    void entryChosen(int id, int index);
    void sliderMoved(int position);

    const std::string& cursorText() const { return cursorText_; }
    const std::string& prompt() const { return prompt_; }
    const std::string& modeText() const { return modeText_; }

private:
    void selectByData(int id, int value, int enabled);
    int chosenData(int id) const;
    void changed(statusElement& element, bool relayout);

    statusBarFrame* frame_;
    statusBarHost* host_ = nullptr;
    std::vector<statusGroup> groups_;
    std::string cursorText_;
    std::string prompt_;
    std::string modeText_;
    std::string combineFormat_;
    bool applyingSlider_ = false;
};

} // namespace capture
