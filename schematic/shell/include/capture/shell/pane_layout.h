#pragma once
// The docking panes of NimbCapture's main frame: their ids, captions and default places, the
// commands that bring each back, and the order in which Next Pane (F6) and Previous Pane
// (Shift+F6) go round the panes that show. The default places leave the drawing the room: the
// Parts, Navigation, Properties and Display panes are tabs of one group along the left edge,
// the Messages pane and the Message Log tabs of one group along the bottom; the Properties
// pane, the Messages pane and the Message Log are closed until asked for (their commands, a
// double-click's properties, an error that arrives).

#include <string>
#include <vector>

namespace capture {

namespace paneid {
inline constexpr int messages = 1000, display = 1001, parts = 1349, navigation = 1570, properties = 1386,
                     messageLog = 1571;
} // namespace paneid

struct paneSpec {
    int id = 0;
    const char* name = "";    // the name the program docks it by
    const char* caption = ""; // its tab's text
    int command = 0;          // the command that shows it
    bool shownByDefault = true;
};

struct paneGroupSpec {
    const char* name = "";
    bool bottom = false; // along the bottom edge, else the left
    int size = 0;        // its default width (left) or height (bottom) in pixels
    std::vector<paneSpec> panes;
};

const std::vector<paneGroupSpec>& paneGroups();
// The pane a name or a command stands for; null for none.
const paneSpec* paneNamed(const std::string& name);
const paneSpec* paneOfCommand(int command);

// Next Pane and Previous Pane: from `current` (0: the document area) to the next shown pane in
// the order of the groups, then back to the document area. `shown` answers for a pane id.
int nextPane(int current, bool forward, const std::vector<int>& shownPanes);
// The shown panes in the order Next Pane visits them.
std::vector<int> paneOrder();

} // namespace capture
