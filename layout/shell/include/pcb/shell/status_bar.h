#pragma once
// The main frame's status bar: on the left the active command (red, a larger font) and the
// engine's messages; on the right the pointer's coordinates, the active layer, the error count,
// the units, the grid with the System Settings button, and the DRC, routing and corner modes.
// The bar is a list of elements; a host shows them (a toolkit status bar, or nothing without a
// display) and hands the user's choices back as commands of the frame. The frame writes the
// texts and fills the lists (CMainFrame::updateStatusBar).

#include <string>
#include <vector>

namespace pcb {

namespace statusid {
inline constexpr int Pointer = 1; // the pointer's coordinates (no command)
inline constexpr int Message = 2; // the engine's messages (no command)
inline constexpr int DrcMode = 32984;
inline constexpr int RoutingMode = 32986;
inline constexpr int RouteCorners = 32987;
inline constexpr int ActiveLayer = 32988;
inline constexpr int ActiveCommand = 32989;
inline constexpr int ErrorCount = 32990;
inline constexpr int Units = 32991;
inline constexpr int Grid = 32992;
inline constexpr int SystemSettings = 32788;
} // namespace statusid

enum class StatusKind { Pane, Label, Combo, Button, Separator };

struct StatusItem {
    int data = 0;
    std::string text;
};

struct StatusElement {
    StatusKind kind = StatusKind::Pane;
    int id = 0; // 0 for plain captions and separators
    std::string text;
    bool extended = false;         // right-aligned
    bool red = false;              // drawn in red (the active command; the error count while not 0)
    bool largerFont = false;       // the active command's font
    std::vector<StatusItem> items; // combos
    int selection = -1;            // index of the selected item, -1 none
    bool droppedDown = false;      // the list is open: updates leave the selection alone
};

// Shows the bar's elements.
class StatusBarHost {
public:
    virtual ~StatusBarHost() = default;
    // An element changed; `relayout` when its text changed length (the bar lays its elements out
    // again and is redrawn), else only the element repaints.
    virtual void elementChanged(const StatusElement& element, bool relayout) = 0;
};

class PcbStatusBar {
public:
    PcbStatusBar();
    void setHost(StatusBarHost* host) { host_ = host; }

    const std::vector<StatusElement>& elements() const { return elements_; }
    StatusElement* find(int id);
    const StatusElement* find(int id) const;
    StatusElement& message() { return *find(statusid::Message); }

    // The one way to change an element's text after creation: `relayout` reports whether the
    // length changed. Nothing happens for a missing element.
    void setText(int id, const std::string& text);
    void setRed(int id, bool red);
    // Replaces a combo's items, keeping the selected item's data when it is still listed.
    void setItems(int id, std::vector<StatusItem> items);
    // Selects the item with that data (none when no item has it); leaves an open list alone.
    void selectData(int id, int data);
    // The data of the selected item, -1 none.
    int selectedData(int id) const;
    void setDroppedDown(int id, bool down);
    // What the layout does: how many relayouts and element repaints the bar asked for.
    int relayouts = 0, repaints = 0;

private:
    void changed(const StatusElement& e, bool relayout);
    std::vector<StatusElement> elements_;
    StatusBarHost* host_ = nullptr;
};

// The text of the Active Command element for a tool (its string number too, which also names
// the tool's cursor): kinds are the component tool's selection kinds; `autoRip` and `autoSeg`
// the track tool's switches; `shapeKind` the frame's shape kind.
struct ActiveCommandText {
    int stringId;
    std::string text;
};
ActiveCommandText activeCommandText(int tool, int kinds, bool autoRip, bool autoSeg, int shapeKind);
// "Units: Mils" and its kin for a display-unit code.
std::string unitsText(int unitCode);

} // namespace pcb
