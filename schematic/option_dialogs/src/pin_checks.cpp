/*
 * Shows pins that do not match a schematic's ports, and edits the ERC letter of each pin of a
 * symbol. The mismatch dialog only displays four name lists. The ERC dialog copies the pins into
 * rows, lets the user alter the rows, and changes pins only when the caller passes them to applyTo
 * after OK. Rows are matched to pins by position, so the array must keep its order and its null
 * entries between construction and applyTo.
 */
#include "capture/option_dialogs/pin_checks.h"

#include "option_controls.h"
#include <algorithm>

namespace capture {

namespace {

using namespace optctl;

const dialogTemplate mismatchTemplate{"DLGCHKSCH",
                                      "Pin/port mismatch:",
                                      330,
                                      170,
                                      {
                                          ctl(-1, K::label, "Pins in symbol, ", 7, 5, 150, 8),
                                          ctl(-1, K::label, "but no ports in schematic", 7, 14, 150, 8),
                                          ctl(-1, K::label, "Visible", 7, 26, 70, 8),
                                          ctl(mgrChkSch::visiblePins, K::listBox, "", 7, 36, 72, 104),
                                          ctl(-1, K::label, "Hidden", 84, 26, 70, 8),
                                          ctl(mgrChkSch::hiddenPins, K::listBox, "", 84, 36, 72, 104),
                                          ctl(-1, K::label, "Ports in schematic", 170, 5, 150, 8),
                                          ctl(-1, K::label, "but no pins on symbol", 170, 14, 150, 8),
                                          ctl(-1, K::label, "Interface", 170, 26, 70, 8),
                                          ctl(mgrChkSch::interfacePorts, K::listBox, "", 170, 36, 72, 104),
                                          ctl(-1, K::label, "Global", 247, 26, 70, 8),
                                          ctl(mgrChkSch::globalPorts, K::listBox, "", 247, 36, 72, 104),
                                          ctl(dlgid::ok, K::defaultButton, "OK", 270, 150, 50, 14),
                                      }};

const dialogTemplate ercTemplate{
    "DLGPERC",
    "Edit Pin ERC",
    240,
    170,
    {
        ctl(-1, K::label, "Pin Name", 7, 5, 80, 8),
        ctl(mgrEdERC::pinName, K::edit, "", 7, 15, 90, 12),
        ctl(-1, K::label, "=", 101, 17, 8, 8),
        ctl(-1, K::label, "ERC", 112, 5, 60, 8),
        ctl(mgrEdERC::ercCombo, K::comboBox, "", 112, 15, 90, 12),
        ctl(mgrEdERC::pinRows, K::listBox, "", 7, 34, 195, 110).withTabStops({90}),
        ctl(dlgid::ok, K::defaultButton, "OK", 96, 150, 50, 14),
        ctl(dlgid::cancel, K::button, "Cancel", 152, 150, 50, 14),
    }};

} // namespace

// ---- the mismatch list ----

mgrChkSch::mgrChkSch(std::vector<std::string> visible, std::vector<std::string> hidden,
                     std::vector<std::string> interfaces, std::vector<std::string> global,
                     std::string schematicName)
    : lists_{std::move(visible), std::move(hidden), std::move(interfaces), std::move(global)},
      schematic_(std::move(schematicName)) {}

const dialogTemplate& mgrChkSch::getTemplate() const {
    return mismatchTemplate;
}

int mgrChkSch::onInitDialog() {
    setTitle(("Pin/port mismatch: " + schematic_).c_str());
    // The list box ids must be consecutive and in the order of lists_: visible, hidden, interface,
    // global. An id out of step would put names under the wrong heading.
    for (int i = 0; i < 4; ++i) {
        listReset(visiblePins + i);
        for (const std::string& name : lists_[i])
            listAdd(visiblePins + i, name);
    }
    return 1;
}

// ---- Edit Pin ERC ----

mgrEdERC::mgrEdERC(const pindefArray& pins, int readOnly) : readOnly_(readOnly) {
    for (const auto& p : pins) {
        // Null entries get no row; applyTo skips them in the same way to stay in step.
        if (!p)
            continue;
        char letter = p->getErcType();
        // A letter missing from the code table is shown as 'x'. The same 'x' is recorded as
        // loaded, so the pin keeps its own letter unless the user picks a different one.
        if (rowOfLetter(codeTable::erc, letter) < 0)
            letter = 'x';
        rows_.push_back({p->getName() ? p->getName() : "", letter, letter});
    }
}

const dialogTemplate& mgrEdERC::getTemplate() const {
    return ercTemplate;
}

std::string mgrEdERC::rowText(const row& r) const {
    return r.name + "\t= " + shortCaption(codeTable::erc, r.letter);
}

void mgrEdERC::showCurrent() {
    // Without rows there is no current row to index, so both fields are cleared instead.
    if (rows_.empty()) {
        setItemText(pinName, "");
        listSelect(ercCombo, -1);
        return;
    }
    current_ = std::clamp(current_, 0, static_cast<int>(rows_.size()) - 1);
    const row& r = rows_[static_cast<size_t>(current_)];
    setItemText(pinName, r.name);
    listSelect(ercCombo, rowOfLetter(codeTable::erc, r.letter));
}

int mgrEdERC::onInitDialog() {
    listReset(pinRows);
    for (const row& r : rows_)
        listAdd(pinRows, rowText(r));
    fillCombo(codeTable::erc, this, rows_.empty() ? 0 : rows_.front().letter, ercCombo);
    enableItem(pinName, false);
    // In read-only mode the list can still be browsed, but the code cannot be changed and focus
    // goes to Cancel, as OK is disabled.
    if (readOnly_) {
        enableItem(dlgid::ok, false);
        enableItem(ercCombo, false);
        focusItem(dlgid::cancel, false);
    } else {
        focusItem(dlgid::ok, false);
    }
    if (!rows_.empty())
        listSelect(pinRows, current_);
    showCurrent();
    return 1;
}

int mgrEdERC::onCommand(int id, int code) {
    if (id == ercCombo || id == pinRows) {
        onButton(id);
        return 1;
    }
    // Refuses the command itself as well, so OK has no effect in read-only mode even if it arrives
    // while its button is disabled.
    if (id == dlgid::ok && readOnly_)
        return 0;
    return dlgMgr::onCommand(id, code);
}

int mgrEdERC::onButton(int id) {
    if (id == ercCombo && !readOnly_ && !rows_.empty()) {
        const int chosen = listSelection(ercCombo);
        const auto table = codeRows(codeTable::erc);
        // With nothing selected the index is -1, which must not reach the table lookup below.
        if (chosen < 0 || chosen >= static_cast<int>(table.size()))
            return 1;
        row& r = rows_[static_cast<size_t>(current_)];
        // Picking the code the row already has changes nothing, so the list is left alone.
        if (table[static_cast<size_t>(chosen)].letter != r.letter) {
            r.letter = table[static_cast<size_t>(chosen)].letter;
            // The text is replaced in place, which keeps list positions equal to indexes in rows_;
            // the selection is then set again on the same row.
            controls().at(pinRows).items[static_cast<size_t>(current_)] = rowText(r);
            controls().touch(pinRows);
            listSelect(pinRows, current_);
        }
        return 1;
    }
    if (id == pinRows) {
        const int sel = listSelection(pinRows);
        // A cleared selection keeps the previous current row, so the fields go on showing a valid
        // pin.
        if (sel >= 0)
            current_ = sel;
        showCurrent();
        return 1;
    }
    return 1;
}

// Walks the pins as the constructor did, counting only non-null ones: for {A, null, B}, row 0 goes
// to A and row 1 to B. Returns 1 if at least one letter was written.
int mgrEdERC::applyTo(pindefArray& pins) const {
    int changed = 0;
    size_t i = 0;
    for (auto& p : pins) {
        if (!p)
            continue;
        // Stops if more pins are passed than rows were loaded, leaving the extra ones as they are.
        if (i >= rows_.size())
            break;
        const row& r = rows_[i++];
        // Compared with the letter first loaded, so a row changed and then changed back writes
        // nothing.
        if (r.letter != r.loaded) {
            p->setErcType(r.letter);
            changed = 1;
        }
    }
    return changed;
}

} // namespace capture
