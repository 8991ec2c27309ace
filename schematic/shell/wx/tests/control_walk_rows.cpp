#include "control_walk_rows.h"

#include "capture/shell/ribbon.h"

#include <set>

namespace capture::controlwalk {

namespace {

std::string textOf(const std::string& stored) {
    return splitRibbonLabel(stored).text;
}

} // namespace

std::vector<row> ribbonRows(const std::vector<int>& pages) {
    std::vector<row> rows;
    for (int page : pages) {
        const ribbonCategory& category = ribbonCategories()[size_t(page)];
        const std::string prefix = textOf(category.label) + ": ";
        for (const ribbonPanel& panel : category.panels) {
            for (const ribbonElement& e : panel.elements) {
                const std::string name = prefix + textOf(panel.label) + " / " + textOf(e.label);
                const bool opensMenu = e.kind == ribbonKind::menu || e.kind == ribbonKind::combo ||
                                       e.kind == ribbonKind::recentParts;
                rows.push_back(
                    {name, place::ribbonButton, page, e.id, 0, opensMenu ? shows::menu : shows::command});
                // A split button and the Add Pin palette open their drop-down from the arrow: its
                // items are the row's own.
                for (size_t i = 0; i < e.menu.size(); ++i)
                    if (e.menu[i].id != 0)
                        rows.push_back(
                            {name + " > " + e.menu[i].text, place::ribbonMenuItem, page, e.id, int(i)});
            }
            if (panel.launcher)
                rows.push_back({prefix + textOf(panel.label) + " / (launcher)", place::ribbonLauncher, page,
                                panel.launcher});
        }
    }
    return rows;
}

std::vector<row> backstageRows() {
    std::vector<row> rows;
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == 57665 || entries[i].id == 57602)
            continue; // Exit is not pressed; Close is the slice's last row
        // The maintenance entries show only with their switch: the frame built them, hidden.
        rows.push_back({"Backstage: " + textOf(entries[i].label), place::backstage, 0, entries[i].id, int(i),
                        entries[i].id == 0 ? shows::toggled : shows::command});
    }
    for (const backstageHelpLine& line : backstageHelpLines())
        rows.push_back(
            {"Backstage: Help / " + line.title, place::backstageHelp, 0, line.button, 0, shows::command});
    return rows;
}

row closeRow() {
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == 57602)
            return {"Backstage: Close", place::backstage, 0, 57602, int(i), shows::command};
    return {};
}

std::vector<row> expectations() {
    return {
        // The first page: there is no page before it.
        {"Sheet: Sheet / Previous Sheet", place::ribbonButton, 0, 0, 0, shows::disabled},
        {"Sheet: Sheet / Next Sheet", place::ribbonButton, 0, 0, 0, shows::command},
        // Nothing selected: nothing to cut, copy, rotate or flip.
        {"Home: Clipboard / Cut", place::ribbonButton, 0, 0, 0, shows::disabled},
        {"Home: Clipboard / Copy", place::ribbonButton, 0, 0, 0, shows::disabled},
        {"Home: Transform / Rotate", place::ribbonButton, 0, 0, 0, shows::disabled},
        {"Home: Transform / Flip", place::ribbonButton, 0, 0, 0, shows::disabled},
        // A flat design: nothing to push into, pop up from or edit an instance of.
        {"Design: Heirarchy / Edit Instance", place::ribbonButton, 0, 0, 0, shows::disabled},
        {"Design: Heirarchy / Edit Definition", place::ribbonButton, 0, 0, 0, shows::command},
        // The dialogs a few buttons open, by title.
        {"Tools: Parameters / User Options", place::ribbonButton, 0, 0, 0, shows::dialog},
        {"Sheet: Sheet / Print", place::ribbonButton, 0, 0, 0, shows::dialog, "Print"},
        {"Backstage: Page Setup", place::backstage, 0, 0, 0, shows::dialog, "Page Setup"},
        {"Backstage: Open", place::backstage, 0, 0, 0, shows::dialog},
        {"Backstage: Save As", place::backstage, 0, 0, 0, shows::dialog},
    };
}

std::vector<row> dialogOpeners() {
    const auto itemOf = [](int page, int button, int command) {
        for (const ribbonPanel& p : ribbonCategories()[size_t(page)].panels)
            for (const ribbonElement& e : p.elements)
                for (size_t i = 0; i < e.menu.size(); ++i)
                    if (e.id == button && e.menu[i].id == command)
                        return row{e.menu[i].text, place::ribbonMenuItem, page, button, int(i)};
        return row{};
    };
    return {
        {"Pan & Zoom", place::ribbonLauncher, ribboncat::home, 5388},
        itemOf(ribboncat::home, 33081, 57636), // Find > Find Objects
        {"Place Part", place::ribbonButton, ribboncat::design, 4610},
        {"Package Design", place::ribbonButton, ribboncat::tools, 32849},
        itemOf(ribboncat::design, cmd::moreOptions, 5384), // Editor Configuration...
    };
}

bool endsTheWalk(int command) {
    static const std::set<int> ends = {57665, 57602};
    return ends.count(command) > 0;
}

} // namespace capture::controlwalk
