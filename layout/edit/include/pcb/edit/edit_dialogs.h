#pragma once
// The modal dialogs of the editing tools as forms: fields (text, check box, choice), a check
// that OK runs (a refusal names its message and the field to go back to, and the dialog stays
// open) and the work OK does. A host shows them: the scripted host of tests and batch runs fills
// fields from a script and presses OK; the wx host (layout/edit/wx) builds a window.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

struct EditField {
    enum Kind { Text, Check, Choice, Button } kind = Text;
    int id = 0; // the control's number
    std::string label;
    std::string text;                 // Text: what is typed
    int checked = 0;                  // Check
    std::vector<std::string> choices; // Choice: the items and the one chosen; Text: names offered
    int chosen = -1;
};

struct EditForm {
    int dialogId = 0;
    std::string title;
    std::string note; // a line of help over the fields
    std::vector<EditField> fields;
    // Runs at OK: true accepts; false refuses with `error` shown and `focus` the field.
    std::function<bool(EditForm&)> accept;
    // Runs when a Button field is pressed (its id); the fields show what it leaves in them.
    std::function<void(EditForm&, int)> pressed;
    std::string error;
    int focus = 0;

    EditField* field(int id);
    const EditField* field(int id) const;
    // The field with that number; a form without it answers an empty field.
    EditField& at(int id);
};

class EditDialogHost {
public:
    virtual ~EditDialogHost() = default;
    // Shows the form until OK is accepted (true) or it is cancelled (false). A refusal that ends
    // the run leaves its message in `error` for the caller to show; a host that showed it already
    // (a window) clears it.
    virtual bool run(EditForm& form) = 0;
};

// Plays scripts: each run takes the next script (none: the form as it stands), then presses
// OK; a refused OK with no script left cancels. The titles of the forms run are kept.
class ScriptedEditDialogHost : public EditDialogHost {
public:
    bool run(EditForm& form) override;
    std::deque<std::function<void(EditForm&)>> scripts;
    std::vector<std::string> shown;
    std::vector<std::string> refusals;
    bool cancelAll = false;
};

EditDialogHost& editDialogHost();
// The host in use; nullptr returns to the scripted one.
void setEditDialogHost(EditDialogHost* host);
ScriptedEditDialogHost& scriptedEditDialogHost();

// The dialogs of the tools; each returns 1 for OK, 0 for Cancel.
// Text properties of the selected texts of the working set (the first one's values shown).
int textEditDialog();
// The program's text dialog over the held texts (1 OK, 0 Cancel): whether the tool places the
// texts itself (a new text follows the pointer) and whether the footprint editor is open.
struct TextDialogRequest {
    bool locationsFixed = false;
    bool footprintView = false;
};
using TextDialogRunner = int (*)(const TextDialogRequest&);
// nullptr returns to the form.
void setTextDialogRunner(TextDialogRunner run);
// The dimension settings (type, arrow, units, layer, line width, text height).
int dimSettingsDialog();
// What the shape property sheet is opened for: the designer's edit of the selection, or the net of
// a new copper pour whose outline has just closed.
enum class ShapeSheetUse { Edit, NetOfNewPour };
// The properties of the selected obstacles: the shape property sheet the program lends the tools,
// else a form of their width and layer. The net of a new pour is asked only through the sheet
// (a host without it answers 0 at once).
int obstaclePropertiesDialog(ShapeSheetUse use = ShapeSheetUse::Edit);
// The program's shape property sheet (1 OK, 0 Cancel); nullptr returns to the form.
using ShapeSheetRunner = int (*)(ShapeSheetUse use);
void setShapeSheetRunner(ShapeSheetRunner run);
// Dialog 10119: a coordinate, a reference designator or a pin; 1 when the target is set.
int findGotoDialog();

// Control numbers the forms use.
namespace editctl {
inline constexpr int TextString = 2101, TextHeight = 2102, TextWidth = 2103, TextRotation = 2104,
                     TextLayer = 2105;
inline constexpr int DimType = 2541, DimArrow = 2542, DimUnits = 2545, DimLayer = 2546, DimLineWidth = 2548,
                     DimTextHeight = 2550;
inline constexpr int ObsWidth = 2601, ObsLayer = 2602;
inline constexpr int FindItem = 2380;
} // namespace editctl

} // namespace pcb
