/*
 * Defines the dockable panes in one fixed table of groups and answers lookups by name or command
 * from it. The table's order also sets the order in which nextPane moves the focus between the
 * document area and the shown panes.
 */
#include "capture/shell/pane_layout.h"

#include "capture/commands.h"

#include <algorithm>

namespace capture {

const std::vector<paneGroupSpec>& paneGroups() {
    // Built once and kept until the program ends, so the pointers that paneNamed and paneOfCommand
    // return into it stay valid.
    static const std::vector<paneGroupSpec> groups = {
        {"panes",
         false,
         230,
         {{paneid::parts, "parts", "Parts", cmd::partsPane, true},
          {paneid::navigation, "navigation", "Navigation", cmd::navigationPane, true},
          {paneid::properties, "properties", "Properties", cmd::properties, false},
          {paneid::display, "display", "Display", cmd::displayPane, true}}},
        {"output",
         true,
         160,
         {{paneid::messages, "messages", "Messages", cmd::messagesPane, false},
          {paneid::messageLog, "messagelog", "Message Log", cmd::messageLogPane, false}}}};
    return groups;
}

const paneSpec* paneNamed(const std::string& name) {
    for (const paneGroupSpec& g : paneGroups())
        for (const paneSpec& p : g.panes)
            if (name == p.name)
                return &p;
    return nullptr;
}

const paneSpec* paneOfCommand(int command) {
    for (const paneGroupSpec& g : paneGroups())
        for (const paneSpec& p : g.panes)
            if (p.command == command)
                return &p;
    return nullptr;
}

std::vector<int> paneOrder() {
    std::vector<int> out;
    for (const paneGroupSpec& g : paneGroups())
        for (const paneSpec& p : g.panes)
            out.push_back(p.id);
    return out;
}

int nextPane(int current, bool forward, const std::vector<int>& shownPanes) {
    // The ring: the document area, then the shown panes in the groups' order.
    std::vector<int> ring{0};
    // Walking paneOrder instead of shownPanes makes the order of the caller's list irrelevant and
    // drops ids that are not in the table.
    for (int id : paneOrder())
        if (std::find(shownPanes.begin(), shownPanes.end(), id) != shownPanes.end())
            ring.push_back(id);
    auto at = std::find(ring.begin(), ring.end(), current);
    // A current pane that is hidden or unknown counts as the document area.
    const size_t index = at == ring.end() ? 0 : size_t(at - ring.begin());
    const size_t n = ring.size();
    // Adding n - 1 steps back without going below zero in unsigned arithmetic: from index 0 of 3
    // it gives 2, the last pane. With no pane shown the result is 0.
    return ring[forward ? (index + 1) % n : (index + n - 1) % n];
}

} // namespace capture
