/*
 * Turns the part editor's selection into grid rows and writes edits of those rows back to the
 * symbol. Refreshing, finding the current property's attributes and editing all choose in the same
 * order: pins first, then a text without a pin, then the part, so a row and its edit must be kept
 * in step across the three. Rows are rebuilt from the symbol, never patched. Both ways of writing
 * first find out whether anything would change, and only then take the undo step, write and mark
 * the symbol modified.
 */
#include "capture/properties/part_properties.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/part_editor/sym_state.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <strings.h>

namespace capture {

namespace {

// The rows of one kind over several owners: the first owner's value, marked when another
// owner's differs.
struct rowBuilder {
    // The caller's vector, filled in place; rows keep the order in which their names were first
    // added.
    std::vector<propertyRow>& rows;

    // A name already present returns its row untouched, so enabled and options count only on the
    // first call for that name. The reference is good until the next row is added, since push_back
    // may move the rows.
    propertyRow& add(const std::string& name, bool enabled = true, std::vector<std::string> options = {}) {
        for (propertyRow& r : rows)
            if (r.record.name == name)
                return r;
        propertyRow r;
        r.record.name = name;
        r.record.changeable = enabled;
        r.enabled = enabled;
        r.freeEdit = options.empty();
        r.options = std::move(options);
        rows.push_back(std::move(r));
        return rows.back();
    }
    // Called once per owner, with first set for the owner whose value the row starts from. For the
    // values "A", "A", "B" the first call shows "A", the second changes nothing and the third
    // marks the row and clears the shown text, while the record keeps "A".
    void value(const std::string& name, const std::string& value, bool first, bool enabled = true,
               std::vector<std::string> options = {}) {
        propertyRow& r = add(name, enabled, std::move(options));
        if (first) {
            r.record.value = value;
            r.shown = value;
        } else if (!r.record.multipleValues && r.record.value != value) {
            r.record.multipleValues = true;
            r.look = valueLook::multiple;
            r.shown.clear();
        }
    }
};

std::vector<std::string> captions(codeTable table) {
    std::vector<std::string> out;
    for (const codeRow& r : codeRows(table))
        out.emplace_back(r.gridCaption);
    return out;
}

// A letter the table does not list is shown as itself, so the row is not left blank.
std::string captionOf(codeTable table, char letter) {
    for (const codeRow& r : codeRows(table))
        if (r.letter == letter)
            return r.gridCaption;
    return std::string(1, letter);
}

// The way back from a caption to its code, compared exactly. The result is an int so that -1 can
// mean "no such caption"; callers test for it before casting to char.
int letterOf(codeTable table, const std::string& caption) {
    for (const codeRow& r : codeRows(table))
        if (caption == r.gridCaption)
            return r.letter;
    return -1;
}

// The names a pin's own properties may not take: those the pin rows stand for.
bool isPinCodeAttribute(const attribute& a) {
    const char* n = a.name();
    return n && (strcasecmp(n, "PIN") == 0 || strcasecmp(n, "ERC") == 0 || strcasecmp(n, "FLOAT") == 0);
}

// A value the library file cannot carry: a line break, or longer than a property takes.
bool refused(const std::string& value) {
    // A value of exactly kLongestPropertyValue characters still passes. Both the carriage return
    // and the line feed are refused, at any position.
    if (value.size() <= kLongestPropertyValue && value.find_first_of("\r\n") == std::string::npos)
        return false;
    registerPropertyMessages();
    errorReporter::showError(propmsg::valueNotStored, 0, value.substr(0, 40).c_str());
    return true;
}

// The attribute of the edited symbol (or of one of its pins) that an edit may change. The edited
// symbol owns its attributes, those marked as coming from a symbol included, so they are changed
// where they stand; only one the list shares with another holder is copied first.
attribute* changeableAttribute(attrList& list, attribute* a) {
    // Null passes through, so a failed lookup can be handed in directly. The result may be another
    // object than the argument, and callers must write to the result.
    if (!a)
        return nullptr;
    return list.isShared(a) ? list.replaceWithOwnCopy(a) : a;
}

std::vector<pindef*> selectedPins(const symState& state) {
    // A copy, so adding the texts' pins leaves the selection alone. A pin selected together with
    // its own name text is counted once, which keeps the heading at "Pin" and the name and number
    // rows editable.
    std::vector<pindef*> pins = state.selection.pins;
    // A pin's name text or property selected alone stands for its pin.
    for (const auto& t : state.selection.texts)
        if (t.pin && std::find(pins.begin(), pins.end(), t.pin) == pins.end())
            pins.push_back(t.pin);
    return pins;
}

} // namespace

// The pointer is kept but not owned. Null empties the rows, the heading and the current property.
void partPropertiesModel::follow(symState* state) {
    state_ = state;
    refresh();
}

bool partPropertiesModel::refresh() {
    std::vector<propertyRow> rows;
    std::string heading;
    rowBuilder b{rows};
    symdef* symbol = state_ ? state_->symbol.get() : nullptr;
    if (symbol) {
        const std::vector<pindef*> pins = selectedPins(*state_);
        if (!pins.empty()) {
            heading = pins.size() == 1 ? "Pin" : std::to_string(pins.size()) + " Pins";
            bool first = true;
            for (const pindef* p : pins) {
                // Name and number can be typed only while one pin is selected; type and shape stay
                // open for several pins, since these may share them. edit() repeats the one-pin
                // test.
                b.value(partprop::name, p->getName(), first, pins.size() == 1);
                const char* number = p->getPinNumber();
                b.value(partprop::number, number ? number : "", first, pins.size() == 1);
                b.value(partprop::type, captionOf(codeTable::erc, p->getErcType()), first, true,
                        captions(codeTable::erc));
                b.value(partprop::shape, captionOf(codeTable::pinShape, p->getShape()), first, true,
                        captions(codeTable::pinShape));
                first = false;
            }
            // The pins' own properties: those every pin has, marked where they differ.
            for (const attribute* a : pins.front()->attrs) {
                if (!a || !a->name() || isPinCodeAttribute(*a))
                    continue;
                // Only the first pin's list needs walking, because a property missing there cannot
                // be on every pin. This test must stay ahead of the loop below, which uses the
                // result of findByName without a null check.
                const bool everyPin = std::all_of(pins.begin(), pins.end(), [&](const pindef* p) {
                    return p->attrs.findByName(a->name()) != nullptr;
                });
                if (!everyPin)
                    continue;
                bool firstPin = true;
                for (const pindef* p : pins) {
                    b.value(a->name(), p->attrs.findByName(a->name())->value(), firstPin);
                    firstPin = false;
                }
            }
        } else if (!state_->selection.texts.empty() && !state_->selection.texts.front().pin) {
            heading = "Text";
            const attribute* t = state_->selection.texts.front().item;
            // The row shows the attribute's name, not its value, and cannot be edited.
            b.value(partprop::text, t && t->name() ? t->name() : "", true, false);
        } else {
            heading = "Part";
            b.value(partprop::partName, state_->symbolName(), true, false);
            b.value(partprop::description, symbol->description, true, state_->editable());
            for (const attribute* a : symbol->attrs)
                if (a && a->name() && *a->name())
                    b.value(a->name(), a->value(), true, state_->editable());
        }
    }
    const auto same = [](const propertyRow& x, const propertyRow& y) {
        return x.record.name == y.record.name && x.shown == y.shown && x.enabled == y.enabled &&
               x.record.multipleValues == y.record.multipleValues && x.options == y.options;
    };
    // Compared before the new rows are moved into the members. The size test has to come before
    // std::equal, which reads as many elements of rows_ as rows has.
    const bool changed = heading != heading_ || rows.size() != rows_.size() ||
                         !std::equal(rows.begin(), rows.end(), rows_.begin(), same);
    rows_ = std::move(rows);
    heading_ = std::move(heading);
    // The panel follows the symbol (an Undo, a dialog); a row that went takes it along.
    if (std::none_of(rows_.begin(), rows_.end(),
                     [&](const propertyRow& r) { return r.record.name == current_; }))
        current_.clear();
    // The panel can change while the rows stay equal, for example when an Undo restores only a
    // property's orientation, so it is compared separately.
    const showOnPartPanel before = panel_;
    fillPanel();
    return changed || !(before == panel_);
}

void partPropertiesModel::chooseProperty(const std::string& name) {
    current_ = name;
    fillPanel();
}

std::vector<attribute*> partPropertiesModel::currentAttributes() const {
    std::vector<attribute*> out;
    symdef* symbol = state_ ? state_->symbol.get() : nullptr;
    if (!symbol || current_.empty())
        return out;
    const std::vector<pindef*> pins = selectedPins(*state_);
    if (!pins.empty()) {
        // The pin rows of their own (name, number, type, shape) are no property of the pins.
        for (const char* own : {partprop::name, partprop::number, partprop::type, partprop::shape})
            if (current_ == own)
                return out;
        // Unlike the rows, this does not ask that every pin has the property: pins without it are
        // passed over.
        for (pindef* p : pins)
            if (attribute* a = p->attrs.findByName(current_.c_str()); a && !isPinCodeAttribute(*a))
                out.push_back(a);
    } else if (!state_->selection.texts.empty() && !state_->selection.texts.front().pin) {
        if (current_ == partprop::text && state_->selection.texts.front().item)
            out.push_back(state_->selection.texts.front().item);
    } else if (current_ != partprop::partName && current_ != partprop::description) {
        if (attribute* a = symbol->attrs.findByName(current_.c_str()))
            out.push_back(a);
    }
    return out;
}

// Starting from a default panel drops what the former property showed. With several pins the panel
// shows the first pin's attribute, even where the others are drawn differently.
void partPropertiesModel::fillPanel() {
    panel_ = showOnPartPanel{};
    const std::vector<attribute*> shown = currentAttributes();
    if (!shown.empty())
        fillPanelFrom(shown.front());
}

bool partPropertiesModel::panelEnabled() const {
    return state_ && state_->editable() && !currentAttributes().empty();
}

void partPropertiesModel::panelChange(int propertyChange::*field, int value) {
    if (!panelEnabled())
        return;
    // All fields start at -1, meaning unchanged, so the member pointer selects the single field
    // that is applied.
    propertyChange change;
    change.*field = value;
    std::vector<attribute*> targets = currentAttributes();
    // Tried on copies first, so that a change that alters nothing leaves no step of Undo.
    const bool alters = std::any_of(targets.begin(), targets.end(), [&](const attribute* a) {
        std::unique_ptr<attribute> probe(a->cloneAttribute());
        return applyDisplayChange(*probe, change);
    });
    if (alters) {
        state_->remember();
        symdef* symbol = state_->symbol.get();
        const std::vector<pindef*> pins = selectedPins(*state_);
        for (attribute* a : targets) {
            // The attribute the symbol or pin may change: one it shares is copied first, and a
            // selected text follows its copy.
            attrList* owner = &symbol->attrs;
            // Finds the list that holds the attribute, since a shared one must be replaced in its
            // own list. If no selected pin has it, the symbol's list is taken.
            for (pindef* p : pins)
                if (p->attrs.indexOf(a) >= 0)
                    owner = &p->attrs;
            attribute* own = changeableAttribute(*owner, a);
            if (own != a && state_->selection.removeText(a))
                state_->selection.addText(own);
            applyDisplayChange(*own, change);
        }
        symbol->markModified();
    }
    // Runs even when nothing was altered, so the panel goes back to what the attributes hold. The
    // attributes are looked up again, which finds any copies made above.
    fillPanel();
}

// Also returns 0 when there is no editable symbol, so 0 does not prove that a value was written.
int partPropertiesModel::edit(const std::string& name, const std::string& value) {
    if (!state_ || !state_->symbol || !state_->editable())
        return 0;
    if (refused(value))
        return propmsg::valueNotStored;
    const std::vector<pindef*> pins = selectedPins(*state_);
    // Each change is tried on a list of setters first so that an edit that changes nothing
    // leaves no step of Undo.
    std::vector<std::function<void()>> changes;
    if (!pins.empty()) {
        for (pindef* p : pins) {
            if (name == partprop::name) {
                if (pins.size() == 1 && value != p->getName())
                    changes.push_back([p, value] { p->setName(value.c_str()); });
            } else if (name == partprop::number) {
                const char* now = p->getPinNumber();
                if (pins.size() == 1 && value != (now ? now : ""))
                    changes.push_back([p, value] { p->setPinNumber(value.c_str()); });
            } else if (name == partprop::type) {
                // A text that is no caption gives -1 and adds no setter. With three pins of which
                // one already has the chosen type, two setters are collected and both run within
                // one undo step.
                const int letter = letterOf(codeTable::erc, value);
                if (letter >= 0 && letter != p->getErcType())
                    changes.push_back([p, letter] { p->setErcType(static_cast<char>(letter)); });
            } else if (name == partprop::shape) {
                const int letter = letterOf(codeTable::pinShape, value);
                if (letter >= 0 && letter != p->getShape())
                    changes.push_back([p, letter] { p->setPinType(static_cast<char>(letter), true); });
            } else if (attribute* a = p->attrs.findByName(name.c_str()); a && !isPinCodeAttribute(*a)) {
                // The setter keeps the pin and the name and looks the attribute up when it runs,
                // so it writes to whatever the list holds then, after replacing a shared one by
                // its own copy.
                if (a->value() != value)
                    changes.push_back([p, name, value] {
                        if (attribute* own = changeableAttribute(p->attrs, p->attrs.findByName(name.c_str())))
                            own->setValue(value.c_str());
                    });
            }
        }
    } else if (state_->selection.texts.empty() || state_->selection.texts.front().pin) {
        // Reached only without selected pins or texts; a selected text leaves the list of changes
        // empty. The description is a field of the symbol, so it is tested before the attributes
        // are searched.
        symdef* symbol = state_->symbol.get();
        if (name == partprop::description) {
            if (value != symbol->description)
                changes.push_back([symbol, value] { symbol->description = value; });
        } else if (attribute* a = symbol->attrs.findByName(name.c_str())) {
            if (a->value() != value)
                changes.push_back([symbol, name, value] {
                    if (attribute* own =
                            changeableAttribute(symbol->attrs, symbol->attrs.findByName(name.c_str())))
                        own->setValue(value.c_str());
                });
        }
    }
    if (changes.empty())
        return 0;
    // The state is remembered before the first setter runs, so that one Undo covers all of them.
    state_->remember();
    for (const auto& change : changes)
        change();
    state_->symbol->markModified();
    refresh();
    return 0;
}

} // namespace capture
