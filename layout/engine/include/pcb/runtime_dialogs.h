#pragma once
// Dialogs the engine and its tools build at run time: a titled box of labels, edit fields,
// buttons, check boxes, radio buttons, combo and list boxes and scroll bars in rows and groups,
// laid out in dialog units, with OK, Help and Cancel added at the bottom. The owner gets every
// event through one call-back; the host shows and runs the dialog (Host::runDialog). Up to
// five dialogs nest. A call that names a control the dialog lacks, an unclosed group or too
// many controls is refused with a message ("Dialog error N").

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

// Call-back codes besides a control's number or key.
namespace dlg {
inline constexpr unsigned Ok = 1, Cancel = 2, Init = 4;
inline constexpr int OkButton = 31340, CancelButton = 31342, HelpButton = 31344;
// Control types.
inline constexpr int Group = -3, EndGroup = -2, Spacer = -1, Label = 1, Button = 2, Edit = 3, ScrollBar = 4,
                     Combo = 6, List = 7;
// Button kinds.
inline constexpr int Push = 1, DefaultPush = 2, CheckBox = 4, ThreeState = 0x10, Radio = 8, Frame = 0x20;
// Combo kinds and the disabled flag of the add calls.
inline constexpr int Simple = 0x1000, DropDown = 0x4000, DropList = 0x10000, Sorted = 0x10000000;
inline constexpr int Disabled = 0x20000000;
// No item selected (UDlgComboGetData).
inline constexpr int NoSelection = -32011;
} // namespace dlg

using DialogCallback = int (*)(unsigned code);

struct DialogControl {
    int type = 0;
    int kind = 0;      // button kind, combo kind or label flags
    int id = 0;        // unique within the dialog
    int key = 0;       // what the owner refers to it by
    int layout = 0;    // 0 new row, 1 same row, 2..4 that many in a row
    int value = -1;    // check state or an edit field's number (-1 none)
    bool enabled = true;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    int row = 0;                             // row within its group
    char accelerator = 0;                    // upper-cased letter after '&', 0 none
    // Combo and list boxes: items, their data and the selected index (-1 none).
    std::vector<std::string> items;
    std::vector<int> data;
    int selected = -1;
    int rows = 0;
    // Scroll bars: range and position.
    int scrollMin = 0, scrollMax = 0;
};

struct RuntimeDialog {
    std::string title;
    int titleId = 0;
    std::string slot; // shared between the owner and its call-back
    DialogCallback callback = nullptr;
    std::vector<DialogControl> controls; // element 0 is the dialog's outermost group
    int openGroups = 0;
    std::vector<int> rowCount; // controls in the current row, per group depth
    int focus = 0;
    int width = 0, height = 0; // dialog units, after the layout
    bool running = false;
    bool callingOk = false;
    int result = 0; // the button that ended it
};

// The innermost open dialog, nullptr when none.
RuntimeDialog* currentDialog();

int UDlgCreate(DialogCallback callback, int titleId, const std::string& title);
int UDlgBeginGroup(int textId, int layout, int enabled);
int UDlgEndGroup();
int UDlgAddLabel(int flags, int id, const std::string& text, int layout, int enabled);
int UDlgAddButton(int kind, int id, int layout, int checked, int enabled);
int UDlgAddEdit(int flags, int labelId, int layout, int width, const std::string& text, int number, int enabled);
int UDlgAddCombo(int flags, int labelId, const std::string& label, int width, int rows, int layout, int enabled);
int UDlgAddComboCat(int flags, int labelId, int width, int rows, int layout, int enabled);
int UDlgAddScrollBar(int id, int layout, int width, int low, int high, int position);
int UDlgAddSpacer(int layout);
int UDlgSetLabel(int id, const std::string& text, int key);
// Adds the buttons, lays out, runs through the host and frees; 1 when OK closed it.
int UDlgRun();

int UDlgGetCheck(int id);
std::string UDlgGetText(int id);
std::string UDlgGetTextUpper(int id);
int UDlgSetText(int id, const std::string& text);
void UDlgEnable(int key, int state);
int UDlgComboAdd(int key, const std::string& text, int data);
int UDlgComboGetData(int key);
std::string UDlgComboGetText(int key);
void UDlgSetFocus(int id);
std::string UDlgGetSlot();
void UDlgSetSlot(const std::string& text);

// What a host does with a running dialog: each is one event of the dialog's procedure.
// Typing into the edit field after control `id` and leaving it; setting a check box or radio
// button and clicking it; choosing a combo item; pressing a button (OK, Cancel, Help or the
// owner's); a scroll bar step (+-1 line, +-10 page). Each answers whether the dialog ended.
bool DialogType(RuntimeDialog& d, int id, const std::string& text);
bool DialogCheck(RuntimeDialog& d, int id, int state);
bool DialogChoose(RuntimeDialog& d, int key, int item);
bool DialogPress(RuntimeDialog& d, int button);
bool DialogScroll(RuntimeDialog& d, int id, int step);
// The control with that number (or, when byKey, key); nullptr when absent.
DialogControl* DialogFind(RuntimeDialog& d, int id, bool byKey = false);

} // namespace pcb
