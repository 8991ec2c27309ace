// The legacy Package Definition dialog and its nested gate type, pin swap and package type
// dialogs.

#include "capture/package_defs/pkg_legacy_dialogs.h"

#include "capture/gate_desc.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"
#include "capture/generic_lib.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <strings.h>

namespace capture {

namespace {

// Keeps the state and rules of a package definition dialog and of the three dialogs nested in it,
// as plain fields and row lists. The gate type and package type dialogs read the definition once,
// collect edits in rows and leave it untouched; mgrPkg then turns those rows into a new pkgdef and
// copies it in. The pin swap dialog instead writes its groups straight to the definition in ok().
// Rows point at records the definition owns, so they must be applied while those records still
// stand. What mgrPkg shows is a copy that fill() and fillRows() renew.
void showCode(int code, const std::string& extra = {}) {
    pkgmsg::showText(pkgmsg::text(code) + extra);
}

// A copy of the definition's package types with their rows, re-bound by gate type name.
std::unique_ptr<pinOutType> copyType(const pinOutType& type) {
    auto copy = std::make_unique<pinOutType>(type, true);
    // An entry may know its gate type only by a pointer to a record of the source definition. The
    // name is filled in where missing, because the copy goes into another pkgdef with gate type
    // records of its own.
    for (auto& e : copy->entries)
        if (e->gateType && !e->gateTypeName)
            e->gateTypeName = e->gateType->name;
    return copy;
}

// The library finds a package type by one of its names, not by the whole comma list.
std::string typeKey(const pinOutType& type) {
    // With names "DIP14,SO14" the key is "DIP14". The raw text is used only when the list yields
    // no name.
    const std::vector<std::string> names = type.nameList();
    return names.empty() ? type.names : names.front();
}

} // namespace

// A number's place in the list tells its gate, so an empty one keeps its comma: name "A" with "1",
// "" and "9" gives "A = 1,,9".
std::string pinEntryText(const std::string& name, const std::vector<std::string>& numbers) {
    std::string out = name + " = ";
    for (size_t i = 0; i < numbers.size(); ++i)
        out += (i ? "," : "") + numbers[i];
    return out;
}

// ---- Edit Gate Types ----

mgrGType::mgrGType(const pkgdef& definition) {
    // The record pointer stays with the row through later edits. applyGateTypes uses it to find
    // the old name, and through that the pins and swaps of a renamed type.
    for (gateDesc* g : definition.gateTypes())
        rows.push_back({g, g->name, joinPackageList(g->gates)});
    select(0);
}

std::vector<std::string> mgrGType::listRows() const {
    std::vector<std::string> out;
    for (const row& r : rows)
        out.push_back(r.name + " = " + r.gates);
    // The blank last line has the index rows.size(), which select() accepts as the place for a new
    // gate type.
    out.emplace_back();
    return out;
}

// The index is limited to 0..rows.size(), one past the last row: with 3 rows, 7 becomes 3. That
// position is the blank line and empties both fields.
void mgrGType::select(int r) {
    current = std::clamp(r, 0, static_cast<int>(rows.size()));
    const bool existing = current < static_cast<int>(rows.size());
    nameField = existing ? rows[static_cast<size_t>(current)].name : std::string();
    gatesField = existing ? rows[static_cast<size_t>(current)].gates : std::string();
}

void mgrGType::add() {
    if (nameField.empty())
        return;
    // A gate type name stands in the package text as one word.
    if (checkLibraryName(nameField.c_str())) {
        showCode(libmsg::nameNotAllowed);
        return;
    }
    for (const row& r : rows)
        if (pkgmsg::sameNoCase(r.name, nameField)) {
            showCode(1011);
            return;
        }
    // The new row goes in before the selected one, and its null record marks a type without
    // earlier pins. Stepping current on keeps the same row selected: with rows A, B and current 1,
    // the result is A, new, B and current 2, still B.
    rows.insert(rows.begin() + current, row{nullptr, nameField, gatesField});
    ++current;
    nameField.clear();
    gatesField.clear();
}

void mgrGType::change() {
    if (nameField.empty() || current >= static_cast<int>(rows.size()))
        return;
    if (checkLibraryName(nameField.c_str())) {
        showCode(libmsg::nameNotAllowed);
        return;
    }
    // The selected row is left out of the comparison, so a type can keep its name or change only
    // its letter case.
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<int>(i) != current && pkgmsg::sameNoCase(rows[i].name, nameField)) {
            showCode(1011);
            return;
        }
    // Only the texts change. The row's record still points at the old gate type, which is how its
    // pins follow the rename.
    rows[static_cast<size_t>(current)].name = nameField;
    rows[static_cast<size_t>(current)].gates = gatesField;
}

bool mgrGType::remove() {
    if (current >= static_cast<int>(rows.size()) || !deleteEnabled())
        return false;
    platform::MessageBoxRequest ask;
    ask.text = "All pin assignments for this gate type will be deleted.  Continue?";
    ask.caption = "Edit Gate Types";
    ask.buttons = platform::MbButtons::YesNoCancel;
    if (platform::messageBox(ask) != platform::MbResult::Yes)
        return false;
    // current keeps its value, so it now means the row that followed, or the blank line if the
    // last row was removed.
    rows.erase(rows.begin() + current);
    nameField.clear();
    gatesField.clear();
    return true;
}

// The list is never left empty: a type named "1" is put in, the same name giveDefaults() uses.
// Having no record, it starts without pins.
bool mgrGType::ok() {
    if (rows.empty())
        rows.push_back({nullptr, "1", ""});
    return true;
}

// ---- Pin Swaps ----

mgrPinSwap::mgrPinSwap(pkgdef& definition, const std::string& gateType) : definition_(definition) {
    // An unknown name falls back to the first gate type. With no gate types at all, the given name
    // is kept and the lists stay empty.
    const gateDesc* type = definition.findGateType(gateType.c_str());
    if (!type && !definition.gateTypes().empty())
        type = definition.gateTypes().front();
    gateType_ = type ? type->name : gateType;
    // Pin names are taken from the first package type alone; the other package types are not
    // consulted here.
    if (type && !definition.pinOutTypes().empty())
        if (const pinNoList* e = definition.pinOutTypes().front()->findGate(type->name.c_str()))
            for (const nameArray& r : e->rows)
                allPins_.push_back(r.name);
    if (type && type->swaps)
        groups = *type->swaps;
    // The list offers only pins that the definition does not yet have in a swap group, so a pin
    // cannot be picked for a second group.
    for (const std::string& p : allPins_)
        if (!definition.pinInSwapGroup(p.c_str(), gateType_.c_str()))
            pins.push_back(p);
    clearEnabled = !groups.empty();
    packageText = definition.name();
    if (type)
        gatesText = joinPackageList(type->gates);
}

void mgrPinSwap::assign() {
    if (selected.size() < 2) {
        showCode(1061);
        return;
    }
    // The names are collected before anything is erased, since the selected indices refer to the
    // list as it is now.
    std::vector<std::string> chosen;
    for (int r : selected)
        if (r >= 0 && r < static_cast<int>(pins.size()))
            chosen.push_back(pins[static_cast<size_t>(r)]);
    groups.push_back(joinPackageList(chosen));
    // Erasing runs from the back so that the remaining indices stay valid, which needs selected in
    // ascending order. For pins A, B, C, D and selection 1, 3, D goes first, then B, leaving A and
    // C.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(pins.size()))
            pins.erase(pins.begin() + *it);
    selected.clear();
    clearEnabled = true;
}

// Pins of groups that were already stored come back too, as allPins_ holds the full list. The
// definition itself changes only in ok().
void mgrPinSwap::clear() {
    groups.clear();
    pins = allPins_;
    selected.clear();
    clearEnabled = false;
}

// A selection of two or more pins that was not yet assigned is offered as one more group. Cancel
// keeps the dialog open, No stores the groups without it, and Yes adds it first.
bool mgrPinSwap::ok() {
    if (selected.size() >= 2) {
        platform::MessageBoxRequest ask;
        ask.text = "Add pin swap for currently selected pins?";
        ask.caption = "Brevane";
        ask.buttons = platform::MbButtons::YesNoCancel;
        const platform::MbResult answer = platform::messageBox(ask);
        if (answer == platform::MbResult::Cancel)
            return false;
        if (answer == platform::MbResult::Yes)
            assign();
    }
    // An empty group list is passed as a null pointer, not as a pointer to an empty list.
    definition_.setSwapGroupsOfType(gateType_.c_str(), groups.empty() ? nullptr : &groups);
    return true;
}

// ---- Edit Package Types ----

mgrPack1::mgrPack1(const pkgdef& definition, std::vector<std::string> configuredTypes)
    : configured(std::move(configuredTypes)) {
    for (const auto& t : definition.pinOutTypes())
        rows.push_back({t.get(), t->names});
    // The dialog opens on the blank line after the last row, ready for a new type.
    current = static_cast<int>(rows.size());
}

std::vector<std::string> mgrPack1::listRows() const {
    std::vector<std::string> out;
    for (const row& r : rows)
        out.push_back("  " + r.name);
    out.emplace_back();
    return out;
}

void mgrPack1::select(int r) {
    current = std::clamp(r, 0, static_cast<int>(rows.size()));
    field = current < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(current)].name : std::string();
}

namespace {

// Blanks inside the text go as well, so "DIP 14, SO14" becomes "DIP14,SO14". The cast is needed
// because isspace is undefined for negative char values.
std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

} // namespace

bool mgrPack1::add() {
    const std::string name = withoutBlanks(field);
    if (name.empty()) {
        showCode(1042);
        return false;
    }
    for (const row& r : rows)
        if (pkgmsg::sameNoCase(r.name, name)) {
            showCode(1011);
            return false;
        }
    rows.insert(rows.begin() + current, row{nullptr, name});
    ++current;
    // The field keeps the stored name, unlike in the gate type dialog. ok() then finds it among
    // the rows and closes without asking to save it again.
    field = name;
    return true;
}

bool mgrPack1::change() {
    if (current >= static_cast<int>(rows.size()))
        return false;
    const std::string name = withoutBlanks(field);
    if (name.empty()) {
        showCode(1042);
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<int>(i) != current && pkgmsg::sameNoCase(rows[i].name, name)) {
            showCode(1011);
            return false;
        }
    // The record is kept, so applyPackageTypes still copies the pins of the type under its new
    // name.
    rows[static_cast<size_t>(current)].name = name;
    return true;
}

bool mgrPack1::remove() {
    if (current >= static_cast<int>(rows.size()))
        return false;
    platform::MessageBoxRequest ask;
    ask.text = "Pin assignments for this package type will be deleted.  Continue?";
    ask.caption = "Edit Package Types";
    ask.buttons = platform::MbButtons::YesNoCancel;
    if (platform::messageBox(ask) != platform::MbResult::Yes)
        return false;
    rows.erase(rows.begin() + current);
    // An emptied field keeps ok() from offering the removed name as a new type.
    field.clear();
    if (rows.empty())
        current = 0;
    return true;
}

// Text still in the field counts as an unsaved edit unless it is empty or equals a row's name,
// ignoring case.
bool mgrPack1::ok() {
    const std::string typed = withoutBlanks(field);
    if (typed.empty())
        return true;
    for (const row& r : rows)
        if (pkgmsg::sameNoCase(r.name, typed))
            return true;
    platform::MessageBoxRequest ask;
    ask.text = current < static_cast<int>(rows.size()) ? "Save changes to current package type?" : "Add new package type?";
    ask.caption = "Save";
    ask.buttons = platform::MbButtons::YesNoCancel;
    switch (platform::messageBox(ask)) {
    case platform::MbResult::Cancel: return false;
    case platform::MbResult::Yes:
        (current < static_cast<int>(rows.size()) ? change() : add());
        // Yes stores the text but leaves the dialog open, whether or not it was accepted. If it
        // was, the next OK finds the name in the rows and closes; if it was refused, the user can
        // correct it. No closes and drops the text.
        return false;
    default: return true;
    }
}

// ---- Package Definition ----

mgrPkg::mgrPkg(pkgdef& definition, std::string windowTitle, bool readOnly, pkglib* library,
               const std::vector<const pkgdef*>* symbolPackages)
    : title(std::move(windowTitle)), viewOnly(readOnly), definition_(definition), library_(library),
      symbolPackages_(definition.getName() ? nullptr : symbolPackages) {
    pkgmsg::registerPackageDefinitionStrings();
    // Here getName() gives the ako name, null if there is none, while name() is the definition's
    // own name. Only a definition without an ako is given default types.
    if (!definition_.getName())
        giveDefaults();
    init();
}

// Each kind is filled only if it is empty, so existing gate types or package types are kept.
// changeAko relies on this after an ako has been cleared.
void mgrPkg::giveDefaults() {
    if (definition_.gateTypes().empty())
        definition_.addGate("1");
    if (definition_.pinOutTypes().empty())
        definition_.addPinOutType("DIP14");
}

void mgrPkg::init() {
    nameField = definition_.name();
    const char* ako = definition_.getName();
    akoText = ako ? ako : "";
    editButtonsShown = !ako;
    akoButtonsShown = ako != nullptr;
    currentType = 0;
    currentGateType = 0;
    fill();
}

void mgrPkg::fill() {
    gateCount = 0;
    for (const gateDesc* g : definition_.gateTypes())
        gateCount += g->count();
    packageTypes.clear();
    for (const auto& t : definition_.pinOutTypes())
        packageTypes.push_back("  " + t->names);
    gateTypes.clear();
    for (const gateDesc* g : definition_.gateTypes())
        gateTypes.push_back(g->name);
    gateTypeCount = static_cast<int>(gateTypes.size());
    // The selections are pulled back into range because the lists may have shrunk: index 4 with 2
    // types becomes 1. The inner max keeps the upper limit at 0 for an empty list, as clamp needs
    // a limit not below the lower one.
    currentType = std::clamp(currentType, 0, std::max(0, static_cast<int>(packageTypes.size()) - 1));
    currentGateType = std::clamp(currentGateType, 0, std::max(0, gateTypeCount - 1));
    editPinsEnabled = !viewOnly && !packageTypes.empty();
    fillRows();
}

// Gate rows depend on both selections, shared rows on the package type alone, and gate names and
// swaps on the gate type alone. The indices are checked again because 0 is also the selection when
// a list is empty.
void mgrPkg::fillRows() {
    gateRows.clear();
    sharedRows.clear();
    swapRows.clear();
    gateNames.clear();
    const gateDesc* g = currentGateType < gateTypeCount ? definition_.gateTypes()[static_cast<size_t>(currentGateType)]
                                                        : nullptr;
    if (g) {
        gateNames = joinPackageList(g->gates);
        if (g->swaps)
            swapRows = *g->swaps;
    }
    if (currentType < static_cast<int>(definition_.pinOutTypes().size())) {
        const pinOutType& t = *definition_.pinOutTypes()[static_cast<size_t>(currentType)];
        if (g)
            if (const pinNoList* e = t.findGate(g->name.c_str()))
                for (const nameArray& r : e->rows)
                    gateRows.push_back(pinEntryText(r.name, r.values));
        if (t.shared)
            for (const nameArray& r : t.shared->rows)
                sharedRows.push_back(pinEntryText(r.name, r.values));
    }
}

// While a nested dialog is open the selection stays put and a message is shown. Otherwise only the
// rows are rebuilt, since the type lists themselves have not changed.
void mgrPkg::selectPackageType(int index) {
    if (nested) {
        showCode(1029);
        return;
    }
    if (index < 0)
        return;
    currentType = index;
    fillRows();
}

void mgrPkg::selectGateType(int index) {
    if (nested) {
        showCode(1029);
        return;
    }
    if (index < 0)
        return;
    currentGateType = index;
    fillRows();
}

void mgrPkg::changeAko(const std::function<std::optional<std::string>(const std::string&)>& ask) {
    if (viewOnly)
        return;
    if (nested) {
        showCode(1029);
        return;
    }
    // The question is repeated only when the answer is the definition's own name, which cannot be
    // its own ako. Every other answer leaves the loop.
    for (;;) {
        const std::optional<std::string> answer = ask(akoText);
        // No answer means cancelled and changes nothing, whereas an empty answer removes the ako.
        if (!answer)
            return;
        if (!answer->empty() && pkgmsg::sameNoCase(*answer, nameField)) {
            showCode(1058);
            continue;
        }
        if (!answer->empty()) {
            if (const int err = definition_.setAko(answer->c_str(), library_, nullptr)) {
                takeLibraryReports();
                showCode(err, *answer);
                return;
            }
        } else {
            definition_.clearAko(true);
        }
        const char* ako = definition_.getName();
        akoText = ako ? ako : "";
        editButtonsShown = !ako;
        akoButtonsShown = ako != nullptr;
        // Without an ako the definition may be left with no types of its own, so the defaults are
        // filled in before the lists are rebuilt.
        if (!ako)
            giveDefaults();
        // The old selections referred to the previous lists, so both start again at the first
        // entry.
        currentType = currentGateType = 0;
        fill();
        return;
    }
}

void mgrPkg::createInstance() {
    // The base is fetched first, while the ako link still exists. After the link is cleared its
    // content is copied in, and init() switches the buttons to those for a definition without an
    // ako.
    pkgdef* base = definition_.ako();
    if (!base || viewOnly)
        return;
    definition_.clearAko(true);
    definition_.copyFrom(*base, library_);
    init();
}

// Returns the given button if the dialog may close and stayOpen if not. A read-only dialog skips
// all checks and returns okResult whichever button was pressed.
int mgrPkg::ok(int button) {
    if (nested) {
        showCode(1029);
        return stayOpen;
    }
    if (viewOnly)
        return okResult;
    if (nameField.empty() || std::any_of(nameField.begin(), nameField.end(),
                                         [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        showCode(1059);
        return stayOpen;
    }
    // A name the library's index cannot hold (a comma, ':' or ';') would split its line.
    if (checkLibraryName(nameField.c_str())) {
        showCode(libmsg::nameNotAllowed);
        return stayOpen;
    }
    const char* ako = definition_.getName();
    if (ako && pkgmsg::sameNoCase(ako, nameField)) {
        showCode(1058);
        return stayOpen;
    }
    if (!pkgmsg::sameNoCase(nameField, definition_.name()) && definition_.entry())
        definition_.entry()->setName(nameField.c_str(), nullptr);
    // A definition with an ako closes here; the checks below run only for one that has its own
    // content.
    if (ako)
        return button;
    if (runChecks() == 0)
        return button;
    // Warnings do not forbid saving: Yes closes with the button, anything else keeps the dialog
    // open.
    platform::MessageBoxRequest question;
    question.text = pkgmsg::text(pkgmsg::warningsInPackage) + nameField + ".\nContinue saving package definition ?";
    question.caption = title;
    question.buttons = platform::MbButtons::YesNo;
    return platform::messageBox(question) == platform::MbResult::Yes ? button : stayOpen;
}

void mgrPkg::warn(int level, int code, const std::string& name, const std::string& gateType, const std::string& type) {
    // The heading is written just before the first warning of a run, so a run without findings
    // writes nothing. It is not counted in lines_.
    if (!headerWritten_) {
        headerWritten_ = true;
        libraryWarningText(pkgmsg::warningsInPackage, pkgmsg::text(pkgmsg::warningsInPackage) + " " + nameField);
    }
    std::string item = name;
    if (!gateType.empty() && !type.empty())
        item += " (gate type = " + gateType + ", pkg type = " + type + ")";
    else if (!gateType.empty())
        item += " (gate type = " + gateType + ")";
    else if (!type.empty())
        item += " (pkg type = " + type + ")";
    // Each level indents by 6 blanks, so level 2 has 12. Name "A", gate type "1" and package type
    // "DIP14" give the item "A (gate type = 1, pkg type = DIP14)".
    libraryWarningText(code, std::string(static_cast<size_t>(6 * level), ' ') + pkgmsg::text(code) + " " + item);
    ++lines_;
}

// Returns the number of warning lines, 0 meaning nothing was found. One list serves all checks and
// is cleared before each, so no names carry over from the check before.
int mgrPkg::runChecks() {
    headerWritten_ = false;
    lines_ = 0;
    const pkgdef& d = definition_;
    std::vector<std::string> list;
    for (const gateDesc* g : d.gateTypes()) {
        list.clear();
        if (d.checkPinNamesConsistent(g->name.c_str(), &list) && !list.empty()) {
            warn(1, libmsg::pinNamesInconsistent, "", g->name, "");
            for (const std::string& p : list)
                warn(2, 1101, p, "", "");
        }
    }
    list.clear();
    if (d.checkSharedConsistent(&list) && !list.empty()) {
        warn(1, libmsg::sharedInconsistent, "", "", "");
        for (const std::string& p : list)
            warn(2, 1101, p, "", "");
    }
    list.clear();
    if (d.checkGateNamesUnique(&list))
        for (const std::string& n : list)
            warn(1, libmsg::duplicateGateName, n, "", "");
    for (const gateDesc* g : d.gateTypes())
        for (const auto& t : d.pinOutTypes()) {
            list.clear();
            if (const int code = d.duplicatePinNames(g->name.c_str(), typeKey(*t).c_str(), &list))
                for (const std::string& n : list)
                    warn(1, code, n, g->name, t->names);
        }
    for (const gateDesc* g : d.gateTypes()) {
        list.clear();
        if (const int code = d.checkSwapsUnique(g->name.c_str(), &list))
            for (const std::string& n : list)
                warn(1, code, n, g->name, "");
    }
    for (const auto& t : d.pinOutTypes()) {
        list.clear();
        if (t->duplicatePkgPins(&list))
            for (const std::string& n : list)
                warn(1, 1104, n, "", t->names);
    }
    for (const auto& t : d.pinOutTypes()) {
        // The line naming the package type is written once, by the first check that finds
        // something. Later findings for that type are listed under it, even if their own code
        // differs from the one in that line.
        bool typeLine = false;
        list.clear();
        if (const int code = d.checkSharedNumbers(typeKey(*t).c_str(), &list); code && !list.empty()) {
            warn(1, code, t->names, "", "");
            typeLine = true;
            for (const std::string& p : list)
                warn(2, 1103, p, "", "");
        }
        for (const gateDesc* g : d.gateTypes()) {
            list.clear();
            if (const int code = d.checkPinNumbers(g->name.c_str(), typeKey(*t).c_str(), &list); code && !list.empty()) {
                if (!typeLine)
                    warn(1, code, t->names, "", "");
                typeLine = true;
                for (const std::string& p : list)
                    warn(2, 1102, p, g->name, "");
            }
        }
    }
    if (symbolPackages_ && !symbolPackages_->empty()) {
        const auto& types = d.gateTypes();
        for (const gateDesc* g : types) {
            const pkgdef* symbolSide = nullptr;
            // There is no break, so the last symbol package that has this gate type is used.
            for (const pkgdef* s : *symbolPackages_)
                if (s && s->findGateType(g->name.c_str()))
                    symbolSide = s;
            // A definition with a single gate type is compared with the first symbol package even
            // if the gate type names differ.
            if (!symbolSide && types.size() == 1)
                symbolSide = symbolPackages_->front();
            if (!symbolSide) {
                warn(1, 1112, g->name, "", "");
                if (types.size() == 1)
                    break;
                continue;
            }
            std::vector<std::string> missingHere, missingOnSymbol, sharedHere, hiddenOnSymbol;
            if (!d.checkAgainstSymbolPins(*symbolSide, &missingHere, &missingOnSymbol, &sharedHere, &hiddenOnSymbol))
                continue;
            warn(1, libmsg::symbolPinsDiffer, symbolSide->name(), g->name, "");
            auto take = [](std::vector<std::string>& from, const std::string& p) {
                auto it = std::find(from.begin(), from.end(), p);
                if (it == from.end())
                    return false;
                from.erase(it);
                return true;
            };
            // A pin that is hidden on the symbol and missing here gets one line instead of two.
            // With hidden VCC, GND and missing VCC, A, the lines are 1111 for VCC, then 1106 for A
            // and 1109 for GND. The loop runs over a copy because take() erases from the list
            // itself.
            for (const std::string& p : std::vector<std::string>(hiddenOnSymbol))
                if (std::find(missingHere.begin(), missingHere.end(), p) != missingHere.end()) {
                    warn(2, 1111, p, "", "");
                    take(hiddenOnSymbol, p);
                    take(missingHere, p);
                }
            // The same pairing for pins that are shared here and missing on the symbol. The loops
            // below then report only what neither pairing took out.
            for (const std::string& p : std::vector<std::string>(sharedHere))
                if (std::find(missingOnSymbol.begin(), missingOnSymbol.end(), p) != missingOnSymbol.end()) {
                    warn(2, 1110, p, "", "");
                    take(sharedHere, p);
                    take(missingOnSymbol, p);
                }
            for (const std::string& p : missingHere)
                warn(2, 1106, p, "", "");
            for (const std::string& p : missingOnSymbol)
                warn(2, 1107, p, "", "");
            for (const std::string& p : sharedHere)
                warn(2, 1108, p, "", "");
            for (const std::string& p : hiddenOnSymbol)
                warn(2, 1109, p, "", "");
        }
    }
    return lines_;
}

void mgrPkg::applyGateTypes(const mgrGType& dialog) {
    // The new definition is built whole and copied in: gate types renamed, added or dropped,
    // their gate lists changed, and every package type's entries following them.
    pkgdef fresh(definition_.name(), nullptr, nullptr);
    // Runs parallel to dialog.rows and to the gate types of fresh; an empty string marks a type
    // added in the dialog.
    std::vector<std::string> oldNames;
    for (const mgrGType::row& r : dialog.rows) {
        gateDesc* g = fresh.addGate(r.name.c_str());
        g->setGatesFromText(r.gates.c_str());
        if (r.record && r.record->swaps)
            g->swaps = r.record->swaps;
        oldNames.push_back(r.record ? r.record->name : std::string());
    }
    for (const auto& t : definition_.pinOutTypes()) {
        auto type = std::make_unique<pinOutType>();
        type->names = t->names;
        if (t->shared)
            type->shared = std::make_unique<pinNoList>(*t->shared);
        for (size_t i = 0; i < dialog.rows.size(); ++i) {
            auto entry = std::make_unique<pinNoList>();
            entry->gateTypeName = dialog.rows[i].name;
            // The gate type is found by position, which holds because the loop above added one per
            // row in the same order.
            const size_t gates = static_cast<size_t>(fresh.gateTypes()[i]->count());
            // Pins are looked up under the old name but stored under the new one, so a rename
            // keeps them.
            if (!oldNames[i].empty())
                if (const pinNoList* old = t->findGate(oldNames[i].c_str()))
                    for (nameArray r : old->rows) {
                        // Each pin keeps exactly one number per gate: going from 4 gates to 2
                        // turns 1,4,9,12 into 1,4, and going from 2 to 4 adds two empty numbers.
                        r.values.resize(gates);
                        entry->rows.push_back(std::move(r));
                    }
            type->entries.push_back(std::move(entry));
        }
        fresh.appendPinOutType(std::move(type));
    }
    std::string message;
    // A validation error is shown but does not stop the change; the new content is copied in
    // either way.
    if (const int err = fresh.validate(&message))
        showCode(err, message);
    definition_.copyFrom(fresh, nullptr);
    fill();
}

mgrPinSwap mgrPkg::pinSwapDialog() const {
    // With no gate type the name is empty. The dialog returned works on this same definition, so
    // swapRows shows its result only after the rows are filled again.
    const std::string type =
        currentGateType < gateTypeCount ? gateTypes[static_cast<size_t>(currentGateType)] : std::string();
    return mgrPinSwap(definition_, type);
}

mgrPack1 mgrPkg::packageTypesDialog(std::vector<std::string> configured) const {
    return mgrPack1(definition_, std::move(configured));
}

void mgrPkg::applyPackageTypes(const mgrPack1& dialog) {
    pkgdef fresh(definition_.name(), nullptr, nullptr);
    for (const gateDesc* g : definition_.gateTypes()) {
        gateDesc* copy = fresh.addGate(g->name.c_str());
        copy->gates = g->gates;
        copy->swaps = g->swaps;
    }
    // New package types start as a copy of the first existing one, even if its row was removed in
    // the dialog. This works because definition_ stays unchanged until the copy at the end.
    const pinOutType* first = definition_.pinOutTypes().empty() ? nullptr : definition_.pinOutTypes().front().get();
    for (const mgrPack1::row& r : dialog.rows) {
        std::unique_ptr<pinOutType> type;
        if (r.record) {
            type = copyType(*r.record);
        } else if (first) {
            type = copyType(*first);
        } else {
            // With no type to copy from, the new one gets an entry without pins for each gate
            // type.
            type = std::make_unique<pinOutType>();
            for (const gateDesc* g : definition_.gateTypes()) {
                auto e = std::make_unique<pinNoList>();
                e->gateTypeName = g->name;
                type->entries.push_back(std::move(e));
            }
        }
        // Set after the copying, because a copy brings along the names of the type it came from.
        type->names = r.name;
        type->flags = 0;
        fresh.appendPinOutType(std::move(type));
    }
    std::string message;
    if (const int err = fresh.validate(&message))
        showCode(err, message);
    definition_.copyFrom(fresh, nullptr);
    // Keeps the selection inside the new list: with index 3 and 2 rows left it becomes 1.
    currentType = std::min(currentType, std::max(0, static_cast<int>(dialog.rows.size()) - 1));
    fill();
}

} // namespace capture
