/*
 * Runs dialogs against an in-memory store of control states, with a replaceable host that shows
 * and closes them. show() builds the store from the template once, then hands the dialog to the
 * host. The scripted host calls initDialog(), lets a queued script act as the user, and calls
 * destroyed() when a modal dialog is over. A button passes through command(), onCommandFirst(),
 * onCommand() and onButton(), and an early step can settle it before the later ones see it. The
 * control helpers work on one control by id and report changes through the store's touch(). The
 * installed host and the help viewer are shared by all dialogs.
 */
#include "capture/dialogs/dialog.h"

#include "capture/dialogs/app_env.h"
#include "capture/dialogs/help_and_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

scriptedDialogHost headlessHost;
dialogHost* installedHost = nullptr;
std::function<void(int)> helpViewer;

} // namespace

// ---- control store ----

void controlStore::build(const dialogTemplate& tmpl) {
    states_.clear();
    for (const controlDef& c : tmpl.controls) {
        controlState& s = states_[c.id];
        s.kind = c.kind;
        s.sorted = c.sorted;
        s.multiple = c.multiple;
        s.look = c.look;
        s.threeState = c.threeState;
        s.buddy = c.buddy;
        s.notify = c.notify;
        s.tabs = c.tabs;
        s.page = c.page;
        // Template text is dropped for edits, lists and tabs, which start empty until the dialog
        // fills them; for the other kinds it is the starting text.
        switch (c.kind) {
        case controlKind::edit:
        case controlKind::numberEdit:
        case controlKind::listBox:
        case controlKind::comboBox:
        case controlKind::dropList:
        case controlKind::virtualList:
        case controlKind::tabs:
            break;
        default:
            s.text = c.text;
        }
    }
}

// An unknown id yields a freshly reset scratch state, so callers may write without checking and
// the write is simply lost. The same happens to values set before the store is built. The scratch
// state is shared, so a reference to it is good only until the next unknown lookup.
controlState& controlStore::at(int id) {
    auto it = states_.find(id);
    if (it != states_.end())
        return it->second;
    scratch_ = controlState{};
    return scratch_;
}

const controlState* controlStore::find(int id) const {
    auto it = states_.find(id);
    return it == states_.end() ? nullptr : &it->second;
}

// ---- hosts ----

void scriptedDialogHost::runModal(dialog& dlg) {
    shown.push_back(dlg.title());
    dlg.initDialog(nextWindow_++);
    if (!scripts_.empty()) {
        // The script leaves the queue before it runs, so a dialog opened from inside it takes the
        // next script and not this one again.
        script s = std::move(scripts_.front());
        scripts_.erase(scripts_.begin());
        s(dlg);
    }
    // A dialog nobody answers is cancelled, as a batch run cannot answer it.
    if (!dlg.ended())
        dlg.command(dlgid::cancel);
    // Cancel may not have ended the dialog: a busy one only raises its notice, and
    // onCommandFirst() can take the command. This makes ended() true before destroyed() runs.
    if (!dlg.ended())
        dlg.endDialog();
    dlg.destroyed();
}

int scriptedDialogHost::runModeless(dialog& dlg) {
    shown.push_back(dlg.title());
    const int w = nextWindow_++;
    dlg.initDialog(w);
    return w;
}

void scriptedDialogHost::close(dialog& dlg) {
    dlg.destroyed();
}

void scriptedDialogHost::pumpMessages() {
    std::vector<std::function<void()>> waiting;
    // Input queued by a running callback lands in the emptied list and waits for the next pump, so
    // the loop below never walks a vector that is growing.
    waiting.swap(input_);
    for (auto& input : waiting)
        input();
}

int dialogHost::windowHeight(dialog& dlg) {
    return dlg.getTemplate().height;
}

int scriptedDialogHost::windowHeight(dialog& dlg) {
    auto it = heights_.find(&dlg);
    return it == heights_.end() ? dialogHost::windowHeight(dlg) : it->second;
}

void scriptedDialogHost::moveTo(dialog& dlg, int x, int y) {
    positions_[&dlg] = {x, y};
}

void scriptedDialogHost::centerOnMainWindow(dialog& dlg) {
    centred.push_back(dlg.title());
}

bool scriptedDialogHost::getPosition(dialog& dlg, int& x, int& y) {
    auto it = positions_.find(&dlg);
    if (it == positions_.end())
        return false;
    x = it->second.first;
    y = it->second.second;
    return true;
}

dialogHost& currentDialogHost() {
    return installedHost ? *installedHost : headlessHost;
}

// Null goes back to the headless host. The previous pointer is returned so that a caller can
// restore it; the host is not owned here and must outlive its time as the installed one.
dialogHost* setDialogHost(dialogHost* host) {
    dialogHost* old = installedHost;
    installedHost = host;
    return old;
}

void setHelpViewer(std::function<void(int)> viewer) {
    helpViewer = std::move(viewer);
}

bool showHelpTopic(int topic) {
    if (!helpViewer)
        return false;
    helpViewer(topic);
    return true;
}

// ---- dialog ----

dialog::~dialog() = default;

// A modeless dialog returns its window number at once, while a modal one returns whatever result
// holds after it closes. The store is built on the first show only, so control values survive from
// one show to the next.
int dialog::show() {
    if (!built_) {
        store_.build(getTemplate());
        // A title set before the first show wins over the template's title.
        if (title_.empty())
            title_ = getTemplate().title;
        built_ = true;
    }
    // Cleared on each show; otherwise a dialog shown a second time would look already answered to
    // the host.
    ended_ = false;
    if (modeless) {
        window = currentDialogHost().runModeless(*this);
        result = window;
    } else {
        currentDialogHost().runModal(*this);
    }
    return result;
}

int dialog::run() {
    show();
    return result;
}

int dialog::runOver(dialog*) {
    return run();
}

void dialog::endDialog() {
    ended_ = true;
}

void dialog::setTitle(const char* text) {
    if (!text)
        return;
    title_ = text;
    if (window)
        currentDialogHost().titleChanged(*this);
}

void dialog::moveTo(const int* x, const int* y) {
    if (x && y)
        currentDialogHost().moveTo(*this, *x, *y);
}

void dialog::getPosition(int* x, int* y) {
    if (!x || !y)
        return;
    int px = 0, py = 0;
    if (currentDialogHost().getPosition(*this, px, py)) {
        *x = px;
        *y = py;
    }
}

int dialog::windowHeight() {
    return currentDialogHost().windowHeight(*this);
}

void dialog::setWindowHeight(int height) {
    currentDialogHost().setWindowHeight(*this, height);
}

int dialog::initDialog(int windowNumber) {
    // Covers a dialog initialised without show(); built_ keeps a second build from wiping values
    // set in the meantime.
    if (!built_) {
        store_.build(getTemplate());
        if (title_.empty())
            title_ = getTemplate().title;
        built_ = true;
    }
    window = windowNumber;
    // This is the reverse of the test in command(), so Help starts out enabled only when there is
    // both a viewer and a topic to show.
    if ((!helpViewer || helpTopic == 0) && store_.has(dlgid::help))
        enableItem(dlgid::help, false);
    // Comes after window is set and before onInitDialog(), so the handler sees the restored
    // position and may still change it. A saved x of -30000 or less is ignored.
    if (savedPos* p = savedPosition(); p && p->x > -30000)
        moveTo(&p->x, &p->y);
    return onInitDialog();
}

int dialog::command(int id, int code) {
    if (id == dlgid::help && helpViewer && helpTopic != 0) {
        (void)helpFile(window, programHelpFile).showTopic(helpTopic);
        return 0;
    }
    // A return of -1 means "not handled" and lets the command go on to onCommand(); any other
    // value is the final answer.
    if (const int r = onCommandFirst(id); r != -1)
        return r;
    return onCommand(id, code);
}

// OK closes the dialog unless its handler returns 0, and Cancel closes it without asking a
// handler. Any other button closes it only when its handler returns -1, and then result and the
// saved position keep their values. A busy dialog accepts none of these, Cancel included.
int dialog::onCommand(int id, int) {
    if (busy) {
        onButton(dlgid::busyNotice);
        return 0;
    }
    if (id == dlgid::ok) {
        if (onButton(dlgid::ok) == 0)
            return 0;
    } else if (id != dlgid::cancel) {
        const int r = onButton(id);
        if (r != -1)
            return r;
        endDialog();
        return 1;
    }
    result = id;
    // The position is read before the dialog ends, while the host still has it open.
    if (savedPos* p = savedPosition())
        getPosition(&p->x, &p->y);
    endDialog();
    return 1;
}

void dialog::destroyed() {
    window = 0;
    onDestroy();
}

// ---- control helpers ----

void dialog::setItemText(int id, const std::string& text) {
    controlState& s = store_.at(id);
    // A limit of 0 or less means no limit. With a limit of 4, "abcdef" is stored as "abcd".
    s.text = s.limit > 0 && static_cast<int>(text.size()) > s.limit
                 ? text.substr(0, static_cast<size_t>(s.limit))
                 : text;
    // The old selection may point past the new text, so it goes back to the start.
    s.selStart = s.selEnd = 0;
    store_.touch(id);
}

std::string dialog::getItemText(int id) const {
    const controlState* s = store_.find(id);
    return s ? s->text : std::string();
}

void dialog::setItemInt(int id, int value) {
    setItemText(id, std::to_string(value));
}

// Accepts a decimal number with optional blanks after it: "12 " gives 12, while "12a" and an empty
// text fail. On failure value is left untouched, so a caller can preset a default.
bool dialog::getItemInt(int id, int& value) const {
    const std::string text = getItemText(id);
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // The explicit range test is needed where long is wider than int: 3000000000 converts without
    // an error there but does not fit.
    if (errno != 0 || !end || *end != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

void dialog::checkButton(int id, int state) {
    store_.at(id).checked = state;
    store_.touch(id);
}

int dialog::isButtonChecked(int id) const {
    const controlState* s = store_.find(id);
    return s ? s->checked : 0;
}

void dialog::enableItem(int id, bool enable) {
    store_.at(id).enabled = enable;
    store_.touch(id);
}

bool dialog::isItemEnabled(int id) const {
    const controlState* s = store_.find(id);
    return s && s->enabled;
}

void dialog::showItem(int id, bool show) {
    store_.at(id).visible = show;
    store_.touch(id);
}

bool dialog::isItemVisible(int id) const {
    const controlState* s = store_.find(id);
    return s && s->visible;
}

void dialog::limitText(int id, int characters) {
    controlState& s = store_.at(id);
    s.limit = characters;
    // Text already present is cut as well. The stored selection is not adjusted here, which is why
    // editSelection() clamps what it reads.
    if (characters > 0 && static_cast<int>(s.text.size()) > characters)
        s.text.resize(static_cast<size_t>(characters));
    store_.touch(id);
}

void dialog::focusItem(int id, bool selectAll) {
    if (!store_.has(id))
        return;
    store_.focusId = id;
    store_.focusSelectsAll = selectAll;
    if (store_.focusRequested)
        store_.focusRequested(id, selectAll);
}

std::pair<size_t, size_t> dialog::editSelection(int id) const {
    const controlState* s = store_.find(id);
    if (!s)
        return {0, 0};
    // Clamped on reading: a stored 3 to 9 in a text of 5 characters comes back as 3 to 5.
    const size_t from = std::min(s->selStart, s->text.size());
    return {from, std::clamp(s->selEnd, from, s->text.size())};
}

void dialog::setEditSelection(int id, size_t from, size_t to) {
    controlState& s = store_.at(id);
    s.selStart = std::min(from, s.text.size());
    // The end never precedes the start, so a request for 4 to 2 becomes an empty selection at 4,
    // given a text that long.
    s.selEnd = std::clamp(to, s.selStart, s.text.size());
    store_.touch(id);
}

void dialog::listReset(int id) {
    controlState& s = store_.at(id);
    s.items.clear();
    s.entries.clear();
    s.selection = -1;
    s.selections.clear();
    store_.touch(id);
}

int dialog::listAdd(int id, const std::string& text) {
    controlState& s = store_.at(id);
    auto at = s.items.end();
    // The order ignores case, and equal texts go after those already there: "b" added to "A", "B",
    // "C" gets index 2.
    if (s.sorted)
        at = std::upper_bound(
            s.items.begin(), s.items.end(), text,
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    const int index = static_cast<int>(at - s.items.begin());
    s.items.insert(at, text);
    if (s.kind == controlKind::dropList)
        s.entries.insert(s.entries.begin() + index, listEntry{0, text, 2});
    // Rows at or after the insertion point have moved down, so stored selections follow them:
    // inserting at 1 turns a selected 2 into 3. No selection, -1, is below any index and stays as
    // it is.
    for (int& sel : s.selections)
        if (sel >= index)
            ++sel;
    if (s.selection >= index)
        ++s.selection;
    store_.touch(id);
    return index;
}

int dialog::listCount(int id) const {
    const controlState* s = store_.find(id);
    return s ? static_cast<int>(s->items.size()) : 0;
}

std::string dialog::listText(int id, int index) const {
    const controlState* s = store_.find(id);
    if (!s || index < 0 || index >= static_cast<int>(s->items.size()))
        return {};
    return s->items[static_cast<size_t>(index)];
}

void dialog::listSelect(int id, int index) {
    controlState& s = store_.at(id);
    // An index outside the list clears the selection instead of failing.
    s.selection = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
    // A combo box keeps its text when the selection is cleared, since it need not match an item;
    // drop lists and tabs below lose theirs.
    if (s.kind == controlKind::comboBox && s.selection >= 0)
        s.text = s.items[static_cast<size_t>(s.selection)];
    if (s.kind == controlKind::dropList || s.kind == controlKind::tabs)
        s.text = s.selection >= 0 ? s.items[static_cast<size_t>(s.selection)] : std::string();
    store_.touch(id);
}

void dialog::listSetSelected(int id, int index, bool selected) {
    controlState& s = store_.at(id);
    if (index < 0 || index >= static_cast<int>(s.items.size()))
        return;
    // The list of selected rows is kept ascending and free of duplicates. The binary search relies
    // on that order and also gives the place to insert.
    auto it = std::lower_bound(s.selections.begin(), s.selections.end(), index);
    const bool present = it != s.selections.end() && *it == index;
    if (selected && !present)
        s.selections.insert(it, index);
    else if (!selected && present)
        s.selections.erase(it);
    store_.touch(id);
}

std::vector<int> dialog::listSelectedItems(int id) const {
    const controlState* s = store_.find(id);
    if (!s)
        return {};
    // Multiple-choice lists use selections and the others use selection, so the control's kind of
    // choice decides which field counts.
    if (s->multiple)
        return s->selections;
    return s->selection >= 0 ? std::vector<int>{s->selection} : std::vector<int>{};
}

int dialog::listSelection(int id) const {
    const controlState* s = store_.find(id);
    return s ? s->selection : -1;
}

// Selects the first item that begins with the text, ignoring case: "bl" finds "Black". An empty
// text matches the first item. Without a match the selection stays and -1 is returned.
int dialog::selectListString(int id, const std::string& text) {
    const controlState* s = store_.find(id);
    if (!s)
        return -1;
    for (size_t i = 0; i < s->items.size(); ++i)
        if (strncasecmp(s->items[i].c_str(), text.c_str(), text.size()) == 0) {
            listSelect(id, static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}

// A negative position appends, and one past the end is refused with -1. The sorted flag plays no
// part here. The result is the index of the new row.
int dialog::listInsertEntry(int id, int position, const listEntry& entry) {
    controlState& s = store_.at(id);
    const int count = static_cast<int>(s.items.size());
    if (position > count)
        return -1;
    const int at = position < 0 ? count : position;
    // Items and entries stay in step: entry i describes item i.
    s.entries.resize(s.items.size());
    s.items.insert(s.items.begin() + at, entry.name);
    s.entries.insert(s.entries.begin() + at, entry);
    if (s.selection >= at)
        ++s.selection;
    store_.touch(id);
    return at;
}

bool dialog::listDeleteEntry(int id, int position) {
    controlState& s = store_.at(id);
    if (position < 0 || position >= static_cast<int>(s.items.size()))
        return false;
    s.items.erase(s.items.begin() + position);
    if (position < static_cast<int>(s.entries.size()))
        s.entries.erase(s.entries.begin() + position);
    // Deleting the selected row leaves nothing selected and clears the text; deleting one above it
    // only moves the index, so the same row stays selected.
    if (s.selection == position) {
        s.selection = -1;
        s.text.clear();
    } else if (s.selection > position) {
        --s.selection;
    }
    store_.touch(id);
    return true;
}

// The pointer leads into the entry vector, so inserting or deleting rows can make it stale. Null
// means there is no such control or entry.
const listEntry* dialog::listEntryAt(int id, int index) const {
    const controlState* s = store_.find(id);
    if (!s || index < 0 || index >= static_cast<int>(s->entries.size()))
        return nullptr;
    return &s->entries[static_cast<size_t>(index)];
}

void dialog::attachModel(int id, controlModel* model) {
    if (!store_.has(id))
        return;
    store_.at(id).model = model;
    // The model is not owned. Its callback holds this dialog's address, so it must not fire once
    // the dialog is gone.
    if (model)
        model->changed = [this, id] { store_.touch(id); };
    store_.touch(id);
}

controlModel* dialog::modelOf(int id) const {
    const controlState* s = store_.find(id);
    return s ? s->model : nullptr;
}

} // namespace capture
