// Run-time dialogs: building, laying out in dialog units, and the events of a running dialog.
#include "pcb/runtime_dialogs.h"

#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/lang.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>

namespace pcb {
namespace {

// Dialogs can nest, and each open one holds a slot until UDlgRun closes it; UDlgCreate refuses a
// sixth.
constexpr int kMaxDialogs = 5;
constexpr size_t kMaxControls = 100; // the dialog's own group and 99 controls
// Dialog units: a character counts as 4 wide and a line as 8 high. All sizes below are
// whole-number arithmetic on these.
constexpr int kCharWidth = 4, kLineHeight = 8;
constexpr int kKnownGoodBox = 63210, kKnownGoodKey = 63211;

// Owns the open dialogs; a null entry is a free slot.
std::array<std::unique_ptr<RuntimeDialog>, kMaxDialogs> slots;
std::vector<int> nesting; // slot indices, the current dialog last

// Misuse by the dialog's owner: reported, and the call refused.
int misuse(int code) {
    UMessageInfo("Dialog error " + std::to_string(code));
    return 0;
}

// Asks LangTest first and falls back to engineText when it does not return 1. Ids of zero or below
// go straight to the fallback.
std::string catalogueText(int id) {
    char buffer[512];
    if (id > 0 && LangTest(id, int32_t(sizeof buffer), buffer) == 1)
        return buffer;
    return engineText(id);
}

// The upper-cased character after the first ampersand, so "&File" gives F. No ampersand, or one at
// the very end, gives 0.
char acceleratorOf(const std::string& text) {
    const size_t amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size())
        return 0;
    return char(std::toupper(static_cast<unsigned char>(text[amp + 1])));
}

// Index 0 is the dialog's own group, so the search starts at 1 and -1 can mean not found.
int indexOf(const RuntimeDialog& d, int id) {
    for (size_t i = 1; i < d.controls.size(); ++i)
        if (d.controls[i].id == id && d.controls[i].type > 0)
            return int(i);
    return -1;
}

// The edit field, combo box or list box that follows control `id`.
DialogControl* fieldAfter(RuntimeDialog& d, int id) {
    const int at = indexOf(d, id);
    if (at < 0)
        return nullptr;
    // The search starts at the control itself, so a field's own id works as well as the id of its
    // label.
    for (size_t i = size_t(at); i < d.controls.size(); ++i) {
        const int t = d.controls[i].type;
        if (t == dlg::Edit || t == dlg::Combo || t == dlg::List)
            return &d.controls[i];
    }
    return nullptr;
}

// Common gate for new controls: returns 1 when the control was appended, 0 after reporting misuse.
// Appending can move the vector, so pointers to controls must not be held across a call.
int add(DialogControl c) {
    RuntimeDialog* d = currentDialog();
    if (!d)
        return misuse(31345);
    if (c.layout < 0 || c.layout > 32)
        return misuse(31107);
    if (d->controls.size() >= kMaxControls)
        return misuse(31181);
    // Id 0 is exempt, so spacers and untitled groups, which have no id, can be added repeatedly.
    if (c.type > 0 && c.id != 0 && indexOf(*d, c.id) >= 0)
        return misuse(31109);
    c.accelerator = acceleratorOf(c.text);
    d->controls.push_back(std::move(c));
    return 1;
}

// Ten characters give 4 * 11 * 7 / 8 + 4 = 42 wide (308 / 8 cut to 38) and 8 + 2 = 10 high.
void sizeLabel(DialogControl& c) {
    const int n = int(c.text.size());
    c.width = kCharWidth * (n + 1) * 7 / 8 + kCharWidth;
    c.height = kLineHeight + kLineHeight / 4;
}

// A push button with two characters is (2 + 2) * 4 = 16 wide and 12 high; a check box with the
// same text is 24 wide, to leave room for the mark, and 10 high. A frame gets no height and so
// adds none to its row.
void sizeButton(DialogControl& c) {
    c.width = (int(c.text.size()) + 2) * kCharWidth;
    c.height = kLineHeight + kLineHeight / 4;
    if (c.kind == dlg::CheckBox || c.kind == dlg::ThreeState || c.kind == dlg::Radio)
        c.width += 2 * kCharWidth;
    else if (c.kind == dlg::Frame)
        c.height = 0;
    else
        c.height += kLineHeight / 4;
}

bool titled(const DialogControl& g) {
    return g.type == dlg::Group && !g.text.empty();
}

// The layout: each group's direct children in rows; measured innermost first, placed
// outermost first.
struct Layout {
    RuntimeDialog& d;
    // Rows of child indices, keyed by the index of the group that holds them; measure fills this
    // and place reads it.
    std::map<int, std::vector<std::vector<int>>> rows;

    // Sizes group g from its children and returns the index just past its EndGroup, which lets the
    // caller step over a whole nested group. Every group needs its EndGroup in the list for these
    // indices to line up.
    size_t measure(size_t g) {
        // The reference survives the recursive calls, because inserting into a std::map does not
        // move its other entries.
        auto& groupRows = rows[int(g)];
        int count = 0;
        size_t i = g + 1;
        while (i < d.controls.size() && d.controls[i].type != dlg::EndGroup) {
            const size_t child = i;
            i = d.controls[i].type == dlg::Group ? measure(i) : i + 1;
            const int code = d.controls[child].layout;
            // Code 1 always continues the current row; codes 2 to 4 continue it until it holds
            // that many controls; other codes start a new one. Three controls in a row with code 2
            // give a row of two, then a row of one.
            const bool sameRow = !groupRows.empty() && (code == 1 || (code >= 2 && code <= 4 && count < code));
            if (!sameRow) {
                groupRows.emplace_back();
                count = 0;
            }
            groupRows.back().push_back(int(child));
            ++count;
        }
        DialogControl& group = d.controls[g];
        int width = 0, height = 0;
        for (const auto& row : groupRows) {
            int w = 0, h = 0;
            for (int c : row) {
                const DialogControl& k = d.controls[size_t(c)];
                w += k.width + 2;
                // A nested group asks for half a line more than its own height.
                h = std::max(h, k.height + (k.type == dlg::Group ? kLineHeight / 2 : 0));
            }
            width = std::max(width, w);
            height += h;
        }
        const bool withTitle = g != 0 && titled(group);
        // The dialog's own title only sets a minimum width here; unlike a group title it adds no
        // margin and no extra lines.
        const int labelWidth = g == 0 ? kCharWidth * int(group.text.size())
                                      : withTitle ? kCharWidth * (int(group.text.size()) + 1) : 0;
        group.width = std::max(labelWidth, width) + (withTitle ? 2 * kCharWidth : 0);
        // Below or around the rows, a titled group adds 4 + 16 = 20 units of height and any other
        // group adds 2.
        group.height = height + (withTitle ? kLineHeight / 2 + 2 * kLineHeight : kLineHeight / 4);
        return i + 1;
    }

    // Needs the widths that measure stored, so it must run after the whole tree has been measured.
    void place(size_t g, int x, int y) {
        const DialogControl& group = d.controls[g];
        int top = y + (g != 0 && titled(group) ? kLineHeight : 0);
        for (const auto& row : rows[int(g)]) {
            int sum = 0, h = 0;
            for (int c : row) {
                sum += d.controls[size_t(c)].width;
                h = std::max(h, d.controls[size_t(c)].height);
            }
            // Spare width is shared equally before, between and after the controls: two controls
            // 20 wide in a group of 100 get gaps of 60 / 3 = 20 and start at x + 20 and x + 60.
            // The gap is never negative, since measure counted 2 extra units for each control.
            const int gap = (group.width - sum) / (int(row.size()) + 1);
            int cx = x + gap;
            for (int c : row) {
                DialogControl& k = d.controls[size_t(c)];
                k.x = cx;
                k.y = top;
                if (k.type == dlg::Group)
                    place(size_t(c), cx, top);
                cx += k.width + gap;
            }
            top += h;
        }
    }
};

// Keeps the controls with kKnownGoodKey in step with the check box: they are disabled while it is
// present and off, and enabled otherwise. Switching it off also clears the preference, but
// switching it on does not set it. The event handlers call this before the callback, so the
// callback sees the updated state.
void knownGoodRule(RuntimeDialog& d) {
    const int at = indexOf(d, kKnownGoodBox);
    const bool off = at >= 0 && d.controls[size_t(at)].value == 0;
    if (off)
        preferences().HIDE_KNOWN_GOOD_DRC = 0;
    for (DialogControl& c : d.controls)
        if (c.key == kKnownGoodKey)
            c.enabled = !off;
}

int callBack(RuntimeDialog& d, unsigned code) {
    // A dialog without a callback answers 1, which DialogPress takes as consent to close on OK.
    return d.callback ? d.callback(code) : 1;
}

// Always returns true, so a handler can pass it on as "the dialog has ended".
bool end(RuntimeDialog& d, int button) {
    d.result = button;
    d.running = false;
    return true;
}

} // namespace

RuntimeDialog* currentDialog() {
    return nesting.empty() ? nullptr : slots[size_t(nesting.back())].get();
}

// An id names one control, while a key can be shared by a label and its field; a search by key
// therefore gives the first of them, usually the label.
DialogControl* DialogFind(RuntimeDialog& d, int id, bool byKey) {
    for (size_t i = 1; i < d.controls.size(); ++i)
        if (d.controls[i].type > 0 && (byKey ? d.controls[i].key : d.controls[i].id) == id)
            return &d.controls[i];
    return nullptr;
}

// Makes the new dialog the current one, so the UDlgAdd calls that follow go to it until UDlgRun
// closes it.
int UDlgCreate(DialogCallback callback, int titleId, const std::string& title) {
    size_t free = 0;
    while (free < slots.size() && slots[free])
        ++free;
    if (free == slots.size()) {
        UMessageInfo(engineText(31307));
        return 0;
    }
    auto d = std::make_unique<RuntimeDialog>();
    d->titleId = titleId;
    // A title given by the caller wins over the catalogue text.
    d->title = (title.empty() ? catalogueText(titleId) : title).substr(0, 255);
    d->callback = callback;
    DialogControl group;
    group.type = dlg::Group;
    group.text = d->title;
    group.width = kCharWidth * int(d->title.size());
    group.height = 2 * kLineHeight;
    // Entry 0 is the dialog's own group. It counts as open from the start, and UDlgRun appends its
    // end.
    d->controls.push_back(group);
    d->openGroups = 1;
    slots[free] = std::move(d);
    nesting.push_back(int(free));
    return 1;
}

int UDlgBeginGroup(int textId, int layout, int enabled) {
    DialogControl g;
    g.type = dlg::Group;
    g.layout = layout;
    g.text = textId ? catalogueText(textId) : std::string();
    // A group without text ignores the enabled argument and is always enabled.
    g.enabled = textId == 0 || enabled != 0;
    if (!add(g))
        return 0;
    if (RuntimeDialog* d = currentDialog())
        ++d->openGroups;
    return 1;
}

int UDlgEndGroup() {
    RuntimeDialog* d = currentDialog();
    // A count of 1 means only the dialog's own group is open, and that one may not be closed from
    // here.
    if (!d || d->openGroups <= 1)
        return misuse(32622);
    DialogControl e;
    e.type = dlg::EndGroup;
    e.layout = 1;
    add(e);
    --d->openGroups;
    return 1;
}

int UDlgAddLabel(int flags, int id, const std::string& text, int layout, int enabled) {
    if (!(flags & (0x80 | 0x100 | 0x40 | 0x200)))
        return misuse(32629);
    DialogControl c;
    c.type = dlg::Label;
    c.kind = flags;
    c.id = c.key = id;
    c.layout = layout;
    c.text = text.substr(0, 255);
    c.enabled = enabled != 0 && !(flags & dlg::Disabled);
    sizeLabel(c);
    // A negative value asks for a label of several lines: -3 gives 24 units of height, and the
    // label still counts as enabled.
    if (enabled < 0)
        c.height = kLineHeight * -enabled;
    return add(c);
}

int UDlgAddButton(int kind, int id, int layout, int checked, int enabled) {
    static const int kinds[] = {dlg::Push, dlg::DefaultPush, dlg::CheckBox, dlg::ThreeState, dlg::Radio, dlg::Frame};
    if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
        return misuse(32628);
    DialogControl c;
    c.type = dlg::Button;
    // A check box with enabled of 2 or more becomes a three-state box that starts in state 2,
    // whatever checked says.
    c.kind = kind == dlg::CheckBox && enabled >= 2 ? dlg::ThreeState : kind;
    c.id = c.key = id;
    c.layout = layout;
    c.enabled = enabled != 0;
    c.value = kind == dlg::CheckBox && enabled >= 2 ? 2 : c.enabled ? checked : 0;
    c.text = catalogueText(id);
    sizeButton(c);
    return add(c);
}

// Puts the label and its field in an untitled group, so the layout code moves them as one unit.
// The result is that of adding the field.
int UDlgAddEdit(int flags, int labelId, int layout, int width, const std::string& text, int number, int enabled) {
    if (!UDlgBeginGroup(0, layout, 1))
        return 0;
    UDlgAddLabel(0x40, labelId, catalogueText(labelId), 0, enabled != 0 && !(flags & dlg::Disabled));
    DialogControl c;
    c.type = dlg::Edit;
    // The label has labelId as both id and key; the field takes the next id but shares the key, so
    // UDlgEnable reaches both. The caller must leave labelId + 1 unused.
    c.id = labelId + 1;
    c.key = labelId;
    c.layout = 1;
    c.enabled = enabled != 0 && !(flags & dlg::Disabled);
    // Only an enabled value of exactly 1 fills in the text, with the number standing in for an
    // empty string.
    if (enabled == 1)
        c.text = text.empty() ? std::to_string(number) : text;
    c.value = number;
    c.width = (width + 1) * kCharWidth;
    c.height = kLineHeight + kLineHeight / 2;
    const int r = add(c);
    UDlgEndGroup();
    return r;
}

int UDlgAddCombo(int flags, int labelId, const std::string& label, int width, int rows, int layout, int enabled) {
    // Exactly one of the three styles must be given; none, or a mix that matches no single style,
    // is refused.
    const int kind = flags & (dlg::Simple | dlg::DropDown | dlg::DropList);
    if (kind != dlg::Simple && kind != dlg::DropDown && kind != dlg::DropList)
        return misuse(32625);
    if (!UDlgBeginGroup(0, layout, 1))
        return 0;
    UDlgAddLabel(0x40, labelId, label, 0, enabled);
    DialogControl c;
    c.type = dlg::Combo;
    c.kind = flags & ~dlg::Disabled;
    c.id = labelId + 1;
    c.key = labelId;
    c.layout = 1;
    c.enabled = enabled != 0 && !(flags & dlg::Disabled);
    c.rows = rows;
    c.width = width * kCharWidth;
    // A simple combo box reserves room for its list, so 5 rows take 40 units; the drop-down styles
    // take 12 whatever the row count.
    c.height = kind == dlg::Simple ? rows * kLineHeight : kLineHeight + kLineHeight / 2;
    const int r = add(c);
    UDlgEndGroup();
    return r;
}

int UDlgAddComboCat(int flags, int labelId, int width, int rows, int layout, int enabled) {
    return UDlgAddCombo(flags, labelId, catalogueText(labelId), width, rows, layout, enabled);
}

int UDlgAddScrollBar(int id, int layout, int width, int low, int high, int position) {
    DialogControl c;
    c.type = dlg::ScrollBar;
    c.id = c.key = id;
    c.layout = layout;
    c.scrollMin = low;
    c.scrollMax = high;
    // std::clamp needs an upper bound not below the lower one; if high is less than low, the
    // position becomes low.
    c.value = std::clamp(position, low, std::max(low, high));
    c.width = width * kCharWidth;
    c.height = kLineHeight;
    return add(c);
}

int UDlgAddSpacer(int layout) {
    DialogControl c;
    c.type = dlg::Spacer;
    c.layout = layout;
    c.width = kCharWidth / 2;
    c.height = kLineHeight / 4;
    return add(c);
}

int UDlgSetLabel(int id, const std::string& text, int key) {
    RuntimeDialog* d = currentDialog();
    if (!d)
        return misuse(32671);
    // Searches from the end, so the last control with this id is the one changed; the dialog's own
    // group at 0 is left out.
    for (size_t i = d->controls.size(); i-- > 1;)
        if (d->controls[i].id == id && d->controls[i].type > 0) {
            DialogControl& c = d->controls[i];
            c.text = text.substr(0, 255);
            // Later lookups by key must use this new key; the id stays as it was.
            c.key = key;
            c.accelerator = acceleratorOf(c.text);
            if (c.type == dlg::Button)
                sizeButton(c);
            else
                sizeLabel(c);
            return 1;
        }
    return misuse(32671);
}

// Finishes the current dialog, lays it out, runs it and destroys it. Returns 1 for OK and 0 for
// Cancel or refusal; in each case where a dialog was open, it is closed, so the caller cannot
// retry with it.
int UDlgRun() {
    RuntimeDialog* d = currentDialog();
    if (!d)
        return misuse(31345);
    // Closes whichever dialog is last in the nesting, so one opened by a callback must have been
    // run to its end before control returns here. Afterwards d points to a destroyed object.
    auto close = [&] {
        slots[size_t(nesting.back())].reset();
        nesting.pop_back();
    };
    // Only the dialog's own group may still be open; a missing UDlgEndGroup would upset the layout
    // walk.
    if (d->openGroups != 1) {
        close();
        return misuse(31313);
    }
    UDlgAddSpacer(0);
    UDlgAddButton(dlg::DefaultPush, dlg::OkButton, 0, 0, 1);
    // Layout 1 puts Help and Cancel on the same row as OK.
    UDlgAddButton(dlg::Push, dlg::HelpButton, 1, 0, 1);
    UDlgAddButton(dlg::Push, dlg::CancelButton, 1, 0, 1);
    DialogControl e;
    e.type = dlg::EndGroup;
    // Appended directly rather than through add, so the control limit cannot refuse the end marker
    // that measure depends on.
    d->controls.push_back(e);
    d->openGroups = 0;
    Layout layout{*d, {}};
    layout.measure(0);
    layout.place(0, 0, 0);
    d->width = d->controls[0].width;
    d->height = d->controls[0].height + kLineHeight;
    for (const DialogControl& c : d->controls)
        if (c.type == dlg::Button && (c.kind == dlg::CheckBox || c.kind == dlg::ThreeState || c.kind == dlg::Radio) &&
            (c.value < 0 || c.value > 2)) {
            close();
            return misuse(3130701);
        }
    d->running = true;
    callBack(*d, dlg::Init);
    // If the Init callback has already cleared running, the host never shows the dialog.
    if (d->running)
        host().runDialog(*d);
    // Read before close, which destroys the dialog.
    const int result = d->result == dlg::OkButton ? 1 : 0;
    close();
    return result;
}

int UDlgGetCheck(int id) {
    RuntimeDialog* d = currentDialog();
    DialogControl* c = d ? DialogFind(*d, id) : nullptr;
    // An unknown id gives 2, the same answer as the third state of a three-state box.
    return c ? std::clamp(c->value, 0, 2) : 2;
}

std::string UDlgGetText(int id) {
    RuntimeDialog* d = currentDialog();
    DialogControl* c = d ? fieldAfter(*d, id) : nullptr;
    if (!c) {
        misuse(32617);
        return {};
    }
    // A disabled field reads as empty even if it holds text.
    return c->enabled ? c->text : std::string();
}

std::string UDlgGetTextUpper(int id) {
    std::string t = UDlgGetText(id);
    for (char& ch : t)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return t;
}

int UDlgSetText(int id, const std::string& text) {
    RuntimeDialog* d = currentDialog();
    DialogControl* c = d ? fieldAfter(*d, id) : nullptr;
    if (!c)
        return 0;
    if (c->type == dlg::Edit) {
        c->text = text;
        return 1;
    }
    // An exact item wins, then the first item that begins with the text: with items 10 and 100,
    // "100" selects the second and "1" the first. The text "-" is matched only exactly.
    auto exact = std::find(c->items.begin(), c->items.end(), text);
    if (exact == c->items.end() && text != "-")
        exact = std::find_if(c->items.begin(), c->items.end(),
                             [&](const std::string& item) { return item.rfind(text, 0) == 0; });
    if (exact != c->items.end()) {
        c->selected = int(exact - c->items.begin());
        c->text = *exact;
    } else if (c->kind & dlg::DropDown) {
        // Text that matches no item is kept as typed, and the selected index stays unchanged.
        c->text = text;
    }
    return 1;
}

// Changes every control that shares the key, such as a label and its field. Any state other than
// dlg::Disabled enables them.
void UDlgEnable(int key, int state) {
    if (RuntimeDialog* d = currentDialog())
        for (DialogControl& c : d->controls)
            if (c.type > 0 && c.key == key)
                c.enabled = state != dlg::Disabled;
}

// Returns the index at which the item was inserted; in a sorted box, later insertions can shift
// it.
int UDlgComboAdd(int key, const std::string& text, int data) {
    RuntimeDialog* d = currentDialog();
    DialogControl* c = d ? DialogFind(*d, key, true) : nullptr;
    while (c && c->type != dlg::Combo && c->type != dlg::List) {
        // The label carries the same key: the box is the control after it.
        const size_t at = size_t(c - d->controls.data()) + 1;
        c = at < d->controls.size() && d->controls[at].key == key ? &d->controls[at] : nullptr;
    }
    if (!c)
        return misuse(32637);
    size_t at = c->items.size();
    // upper_bound places an equal text after those already there, so duplicates keep the order in
    // which they were added.
    if (c->kind & dlg::Sorted)
        at = size_t(std::upper_bound(c->items.begin(), c->items.end(), text) - c->items.begin());
    c->items.insert(c->items.begin() + long(at), text);
    // items and data run in parallel, so both must be inserted at the same index or
    // UDlgComboGetData returns another item's value.
    c->data.insert(c->data.begin() + long(at), data);
    // Keeps the same item selected: with item 2 selected, an insertion at 1 moves the selection to
    // 3. A selection of -1 is never shifted.
    if (c->selected >= int(at))
        ++c->selected;
    return int(at);
}

namespace {
// Passes over a label with the same key and reports the caller's own error code when there is no
// box.
DialogControl* boxWithKey(int key, int code) {
    RuntimeDialog* d = currentDialog();
    if (d)
        for (DialogControl& c : d->controls)
            if (c.key == key && (c.type == dlg::Combo || c.type == dlg::List))
                return &c;
    misuse(code);
    return nullptr;
}
} // namespace

int UDlgComboGetData(int key) {
    DialogControl* c = boxWithKey(key, 32668);
    if (!c)
        return dlg::NoSelection;
    // Having no selection gives the same value as a missing box, but without a message.
    if (c->selected < 0)
        return dlg::NoSelection;
    return c->data[size_t(c->selected)];
}

std::string UDlgComboGetText(int key) {
    DialogControl* c = boxWithKey(key, 32666);
    if (!c || !c->enabled)
        return {};
    return c->text.substr(0, 254);
}

void UDlgSetFocus(int id) {
    RuntimeDialog* d = currentDialog();
    if (!d)
        return;
    // Fields are looked up by key first, so giving a label's id puts the focus on its field; only
    // then is the id itself tried. The focus is stored as an index into controls.
    for (size_t i = 1; i < d->controls.size(); ++i) {
        const DialogControl& c = d->controls[i];
        if (c.key == id && (c.type == dlg::Edit || c.type == dlg::Combo || c.type == dlg::List)) {
            d->focus = int(i);
            return;
        }
    }
    if (const int at = indexOf(*d, id); at >= 0)
        d->focus = at;
    else
        misuse(31301);
}

std::string UDlgGetSlot() {
    RuntimeDialog* d = currentDialog();
    if (!d) {
        misuse(31344);
        return {};
    }
    return d->slot;
}

void UDlgSetSlot(const std::string& text) {
    if (RuntimeDialog* d = currentDialog())
        d->slot = text.substr(0, 255);
    else
        misuse(31345);
}

// Returns true once the dialog has ended, as the other event handlers do, so the host knows when
// to stop sending events.
bool DialogPress(RuntimeDialog& d, int button) {
    knownGoodRule(d);
    if (button == dlg::OkButton) {
        // While the OK callback runs, DialogType changes text without calling back, so a callback
        // that corrects a field does not re-enter itself.
        d.callingOk = true;
        const int r = callBack(d, dlg::Ok);
        d.callingOk = false;
        // Any answer but 1 keeps the dialog open, which lets the callback reject the input.
        return r == 1 ? end(d, dlg::OkButton) : false;
    }
    if (button == dlg::CancelButton) {
        // The answer is ignored: a callback can refuse OK but not Cancel.
        callBack(d, dlg::Cancel);
        return end(d, dlg::CancelButton);
    }
    if (button == dlg::HelpButton)
        return false;
    // The callback can end the dialog by clearing running, so the flag is read only after the
    // call.
    callBack(d, unsigned(button));
    return !d.running;
}

bool DialogType(RuntimeDialog& d, int id, const std::string& text) {
    DialogControl* c = fieldAfter(d, id);
    // Events for a missing or disabled control are dropped without a callback.
    if (!c || !c->enabled)
        return false;
    c->text = text;
    knownGoodRule(d);
    if (!d.callingOk)
        callBack(d, unsigned(c->key));
    return !d.running;
}

bool DialogCheck(RuntimeDialog& d, int id, int state) {
    DialogControl* c = DialogFind(d, id);
    if (!c || !c->enabled)
        return false;
    c->value = state;
    if (c->kind == dlg::Radio && state == 1) {
        // The other radio buttons of its group go off.
        const size_t at = size_t(c - d.controls.data());
        // A radio group is an unbroken run of radio buttons in the list, so any other control
        // between two of them separates the groups. With radio buttons at 3, 4 and 5, checking 4
        // clears 3 and 5. The walk down stops before index 0.
        for (size_t i = at; i-- > 1 && d.controls[i].type == dlg::Button && d.controls[i].kind == dlg::Radio;)
            d.controls[i].value = 0;
        for (size_t i = at + 1; i < d.controls.size() && d.controls[i].type == dlg::Button && d.controls[i].kind == dlg::Radio; ++i)
            d.controls[i].value = 0;
    }
    knownGoodRule(d);
    callBack(d, unsigned(id));
    return !d.running;
}

bool DialogChoose(RuntimeDialog& d, int key, int item) {
    DialogControl* c = nullptr;
    for (DialogControl& k : d.controls)
        if (k.key == key && (k.type == dlg::Combo || k.type == dlg::List))
            c = &k;
    // The range check keeps selected a valid index into items, and so into data.
    if (!c || !c->enabled || item < 0 || item >= int(c->items.size()))
        return false;
    c->selected = item;
    c->text = c->items[size_t(item)];
    knownGoodRule(d);
    callBack(d, unsigned(key));
    return !d.running;
}

bool DialogScroll(RuntimeDialog& d, int id, int step) {
    DialogControl* c = DialogFind(d, id);
    if (!c || c->type != dlg::ScrollBar)
        return false;
    // The step is relative: at 8 in a range of 0 to 10, a step of 5 stops at 10.
    c->value = std::clamp(c->value + step, c->scrollMin, std::max(c->scrollMin, c->scrollMax));
    const size_t at = size_t(c - d.controls.data());
    // The first edit field after the bar shows its position. The text is set directly, so
    // scrolling calls no callback and never ends the dialog.
    for (size_t i = at + 1; i < d.controls.size(); ++i)
        if (d.controls[i].type == dlg::Edit) {
            d.controls[i].text = std::to_string(c->value);
            return false;
        }
    misuse(31352);
    return false;
}

// Without a user, OK is tried first; if the callback refuses it, Cancel ends the dialog, so this
// cannot hang.
void Host::runDialog(RuntimeDialog& dialog) {
    if (!DialogPress(dialog, dlg::OkButton))
        DialogPress(dialog, dlg::CancelButton);
}

void HeadlessHost::runDialog(RuntimeDialog& dialog) {
    dialogTitles.push_back(dialog.title);
    while (!dialogSteps.empty()) {
        // Copied and removed before it runs: pop_front destroys the original, and a dialog that a
        // callback opens must continue with the next step, not repeat this one.
        const DialogStep step = dialogSteps.front();
        dialogSteps.pop_front();
        bool ended = false;
        switch (step.kind) {
        case DialogStep::Type: ended = DialogType(dialog, step.id, step.text); break;
        case DialogStep::Check: ended = DialogCheck(dialog, step.id, step.value); break;
        case DialogStep::Choose: ended = DialogChoose(dialog, step.id, step.value); break;
        case DialogStep::Press: ended = DialogPress(dialog, step.id); break;
        case DialogStep::Scroll: ended = DialogScroll(dialog, step.id, step.value); break;
        }
        // Steps left over when the dialog ends stay queued for the next dialog.
        if (ended)
            return;
    }
    // When the steps run out with the dialog still open, it ends by the default OK, then Cancel.
    Host::runDialog(dialog);
}

} // namespace pcb
