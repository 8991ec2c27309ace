/*
 * Fills a read-only dialog from a record of the current position in the design: the schematic's
 * path, the hierarchy path and the names of the levels entered. The layout is a constant built
 * once at start-up and handed out by reference, and the record is copied into the controls when
 * the dialog opens.
 */
#include "capture/editor/where_dialog.h"

#include "dialog_controls.h"

namespace capture {

namespace {

const dialogTemplate whereTemplate = [] {
    using K = controlKind;
    using namespace whereid;
    dialogTemplate t;
    t.name = "DLGWHERE";
    t.title = "Where";
    t.width = 260;
    t.height = 150;
    // Labels share the id -1 because no code addresses them; the other controls are reached by
    // their ids.
    t.controls = {
        dialogControl(-1, K::label, "Current Schematic:", 7, 7, 190, 8),
        dialogControl(currentSchematic, K::edit, "", 7, 18, 190, 12),
        dialogControl(-1, K::label, "Hierarchy Path:", 7, 36, 190, 8),
        dialogControl(hierarchyPath, K::edit, "", 7, 47, 190, 12),
        dialogControl(-1, K::label, "Levels Pushed Into:", 7, 65, 190, 8),
        dialogControl(levels, K::listBox, "", 7, 76, 190, 66),
        dialogControl(dlgid::ok, K::defaultButton, "OK", 203, 7, 50, 14),
    };
    return t;
}();

} // namespace

const dialogTemplate& mgrWhere::getTemplate() const {
    return whereTemplate;
}

int mgrWhere::onInitDialog() {
    using namespace whereid;
    setItemText(currentSchematic, record_.schematicPath);
    setItemText(hierarchyPath, record_.hierarchyPath);
    // Shown, not edited.
    enableItem(currentSchematic, false);
    enableItem(hierarchyPath, false);
    // Emptied first, so that initializing again does not list the levels twice.
    listReset(levels);
    for (const std::string& name : record_.levelNames)
        listAdd(levels, name);
    return 1;
}

} // namespace capture
