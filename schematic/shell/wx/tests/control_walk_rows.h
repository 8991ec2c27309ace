#pragma once
// The rows of NimbCapture's control walk: where each control sits and what shows that a press
// of it arrived. The ribbon's and the backstage's rows are made from the program's own tables
// (ribbon.h), so that a button added there joins the walk; the panes' and the dialogs' controls
// are found in their windows as the walk opens them (control_walk_test.cpp), and the rows here
// only say what a few of them must show.
#include <string>
#include <vector>

namespace capture::controlwalk {

// What shows that a press arrived.
enum class shows {
    command,  // the frame was handed the control's command (or the toolkit's event of the control)
    dialog,   // a dialog of the row's title (any title when empty), cancelled again
    box,      // a message box of the row's text
    menu,     // a drop-down menu opened
    toggled,  // what the control sets changed (a check box turned, a value stepped)
    opened,   // a document handed to the desktop's opener
    disabled, // the control is disabled, and a click brings nothing
};

// Where a control sits.
enum class place {
    ribbonButton,   // the ribbon's category `page`, its button of command `id`
    ribbonMenuItem, // the drop-down of the button `id` of category `page`, its item `item`
    ribbonLauncher, // the panel launcher of command `id` of category `page`
    backstage,      // the File tab, the backstage's entry `item`
    backstageHelp,  // the File tab, the Help page, its button `id`
    paneButton,     // a button found in the pane `page` (its id); the walk holds its window
    paneTool,       // the tool `id` of a toolbar found in the pane `page`
    paneCheck,      // a check cell of a grid found in the pane `page`: its first row, column `item`
    paneBox,        // a check box found in the pane `page` (0: another window the walk names)
    paneSpin,       // the spin arrows `id` found there: the up arrow (`item` 1) or the down arrow
    viewMenuItem,   // the drawing's context menu on the empty page, its item `item`
};

struct row {
    std::string name;
    place where = place::ribbonButton;
    int page = 0, id = 0, item = 0;
    shows expected = shows::command;
    std::string what; // the dialog's title, the box's text
};

// The ribbon's rows of the categories `pages` (ribboncat numbers): each button, each item of each
// drop-down, each panel launcher. Whether a button is to show disabled is the frame's rule where
// the walk stands (the walk asks it before the press); the rows of `expectations` say it outright
// for the controls whose state the walk's design fixes.
std::vector<row> ribbonRows(const std::vector<int>& pages);
// The backstage's entries but Exit (it ends the program) and Close (the walk's last row, kept
// apart by `closeRow`), and the Help page's three buttons.
std::vector<row> backstageRows();
row closeRow();

// What a few controls must show on the walk's design (the preamp's first page, nothing selected),
// by the row's name: their dialog's title, or that they are disabled there.
std::vector<row> expectations();

// The controls that open the dialogs whose own controls the walk presses: Options, Find,
// Place Part, Package Design, Editor Configuration.
std::vector<row> dialogOpeners();

// Whether a row's command ends the walk's design or program (Exit, Close, New, Open Recent):
// such rows are named, not pressed, in the middle of a slice.
bool endsTheWalk(int command);

} // namespace capture::controlwalk
