#include "capture/sheet_dialogs/replace_part.h"

#include "capture/basepart.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/wildcard.h"

#include <algorithm>
#include <cstring>

namespace capture {

namespace {

const resString replaceStrings[] = {
    {repmsg::noCurrentPart, "Please enter or select the part to replace"},
    {repmsg::noNewPart, "Please enter or select the part to replace the current part"},
    {repmsg::notFound, "The part %s is not found"},
    {repmsg::differentTypes, "The parts are different types and cannot be replaced"},
    {repmsg::missingPins, "The new part has no pin of these names, whose connections would be lost: "},
};

void registerReplaceStrings() {
    static const bool done = (addResStrings(replaceStrings), true);
    (void)done;
}

const dialogTemplate replacePartTemplate{
    "466",
    "Replace Part",
    217,
    150,
    {{1280, controlKind::groupLabel, "Part to Replace", 7, 4, 120, 10},
     {1281, controlKind::separator, "", 7, 15, 203, 1},
     {0, controlKind::label, "Current Part:", 7, 24, 50, 10},
     {repid::currentPart, controlKind::comboBox, "", 60, 22, 110, 12},
     {0, controlKind::label, "New Part:", 7, 42, 50, 10},
     {repid::newPart, controlKind::comboBox, "", 60, 40, 110, 12},
     // Two lines: the button is as narrow as the picture it stands for.
     {repid::fromLibrary, controlKind::button, "From\nLibrary", 176, 22, 34, 30},
     {repid::keepValues, controlKind::check, "&Keep Property Values", 7, 60, 120, 10},
     {1283, controlKind::groupLabel, "Scope", 7, 76, 120, 10},
     {1282, controlKind::separator, "", 7, 87, 203, 1},
     templateControl(repid::selectedOnly, controlKind::radio, "Selected Parts Only", 14, 92, 150, 10).startingGroup(),
     {repid::currentSheet, controlKind::radio, "&Current Sheet Only", 14, 104, 150, 10},
     {repid::allSheets, controlKind::radio, "&All Sheets", 14, 116, 150, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 104, 131, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 160, 131, 50, 14}}};

int classOf(char letter, const char* members) { return letter && std::strchr(members, letter) ? 1 : 0; }

std::string cut99(const std::string& text) { return text.size() > 99 ? text.substr(0, 99) : text; }

// The pins of the part replaced that the new part lacks, by name ("" when it has them all).
std::string missingPinsOf(const symdef& replaced, const symdef& next) {
    std::string missing;
    for (int i = 0; i < replaced.getPinCount(); ++i) {
        const char* pin = replaced.pinAt(i);
        if (pin && *pin && !next.hasPinNamed(pin))
            missing += (missing.empty() ? "" : ", ") + std::string(pin);
    }
    return missing;
}

} // namespace

bool compatibleSymbolTypes(char a, char b) {
    for (const char* members : {"gho", "cdimnprs", "abk", "jv", "e"})
        if (classOf(a, members) != classOf(b, members))
            return false;
    return true;
}

std::vector<std::string>& CReplacePartDlg::replaceHistory() {
    static std::vector<std::string> names;
    return names;
}

CReplacePartDlg::CReplacePartDlg(const replaceRequest& initial, schematic* design, int currentPageNumber,
                                 page* current)
    : request(initial), design_(design), currentPageNumber_(currentPageNumber), current_(current) {
    registerReplaceStrings();
}

const dialogTemplate& CReplacePartDlg::getTemplate() const { return replacePartTemplate; }

void CReplacePartDlg::collectPartNames() {
    allSheetNames.clear();
    currentSheetNames.clear();
    selectedNames.clear();
    const int pages = design_ ? design_->pageCount() : 0;
    for (int n = 1; n <= pages; ++n) {
        page* pg = nullptr;
        bool loadedHere = false;
        if (n == currentPageNumber_ && current_) {
            pg = current_;
        } else if (design_->getPage(n, &pg) != 0 || !pg) {
            pg = nullptr;
            if (design_->loadPage(n, &pg, 0) != 0 || !pg)
                continue; // a page that cannot be read is passed over
            loadedHere = true;
        }
        pageItemListIter it(&pg->parts);
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            auto* part = dynamic_cast<basepart*>(item);
            if (!part || !part->symbolName || item->isBlock())
                continue;
            allSheetNames.insert(part->symbolName);
            if (n == currentPageNumber_) {
                currentSheetNames.insert(part->symbolName);
                if (item->dragState() == dragstate::selected)
                    selectedNames.insert(part->symbolName);
            }
        }
        if (loadedHere)
            design_->unloadPage(n);
    }
}

int CReplacePartDlg::onInitDialog() {
    checkButton(repid::keepValues, 1);
    collectPartNames();
    enableItem(repid::selectedOnly, !selectedNames.empty());
    currentScope = selectedNames.empty() ? 1 : 0;
    if (!request.currentPart.empty())
        setItemText(repid::currentPart, request.currentPart);
    refreshScope();
    for (const std::string& name : replaceHistory())
        listAdd(repid::newPart, name);
    return 0;
}

void CReplacePartDlg::refreshScope() {
    const std::string kept = getItemText(repid::currentPart);
    listReset(repid::currentPart);
    setItemText(repid::currentPart, "");
    if (currentScope == 0) {
        if (selectedNames.size() == 1)
            setItemText(repid::currentPart, *selectedNames.begin());
        enableItem(repid::currentPart, false);
    } else {
        enableItem(repid::currentPart, true);
        const std::set<std::string>& names = currentScope == 2 ? allSheetNames : currentSheetNames;
        for (const std::string& name : names)
            listAdd(repid::currentPart, name);
        if (!kept.empty() && names.count(kept)) {
            listSelect(repid::currentPart, static_cast<int>(std::distance(names.begin(), names.find(kept))));
            setItemText(repid::currentPart, kept);
        }
    }
    checkButton(repid::selectedOnly, currentScope == 0);
    checkButton(repid::currentSheet, currentScope == 1);
    checkButton(repid::allSheets, currentScope == 2);
}

void CReplacePartDlg::setScope(int scope) {
    if (scope == currentScope)
        return;
    currentScope = scope;
    refreshScope();
}

bool CReplacePartDlg::validate() {
    const std::string currentText = getItemText(repid::currentPart);
    const std::string newText = getItemText(repid::newPart);
    if (currentText.empty() && currentScope != 0) {
        errorReporter::showError(repmsg::noCurrentPart);
        focusItem(repid::currentPart, true);
        return false;
    }
    if (newText.empty()) {
        errorReporter::showError(repmsg::noNewPart);
        focusItem(repid::newPart, true);
        return false;
    }
    symdef* currentDef = currentText.empty() || !design_ ? nullptr : design_->findSymbol(currentText.c_str());
    symdef* newDef = design_ ? design_->findSymbol(newText.c_str()) : nullptr;
    if (!newDef && !hasWildcard(newText.c_str())) {
        std::string text = resText(repmsg::notFound);
        text.replace(text.find("%s"), 2, newText);
        errorReporter::showError(0, 0, text.c_str());
        focusItem(repid::newPart, true);
        return false;
    }
    if (!newDef)
        return true;
    // The definitions replaced: the named part's, or in Selected Parts Only each selected one's.
    std::vector<symdef*> replaced;
    if (currentDef)
        replaced.push_back(currentDef);
    else if (currentScope == 0 && design_)
        for (const std::string& name : selectedNames)
            if (symdef* def = design_->findSymbol(name.c_str()))
                replaced.push_back(def);
    for (symdef* def : replaced) {
        if (!compatibleSymbolTypes(def->typeLetter, newDef->typeLetter)) {
            errorReporter::showError(repmsg::differentTypes);
            return false;
        }
        // Every pin of the part replaced must be on the new one, or its wires lose their pin.
        const std::string missing = missingPinsOf(*def, *newDef);
        if (!missing.empty()) {
            errorReporter::showError(repmsg::missingPins, 0, missing.c_str());
            focusItem(repid::newPart, true);
            return false;
        }
    }
    return true;
}

int CReplacePartDlg::onCommand(int id, int code) {
    switch (id) {
    case repid::selectedOnly:
        setScope(0);
        return 1;
    case repid::currentSheet:
        setScope(1);
        return 1;
    case repid::allSheets:
        setScope(2);
        return 1;
    case repid::fromLibrary:
        if (chooseFromLibrary) {
            const std::string chosen = chooseFromLibrary();
            if (!chosen.empty())
                setItemText(repid::newPart, chosen);
        }
        return 1;
    case dlgid::ok: {
        if (!validate())
            return 1;
        request.keepPropertyValues = isButtonChecked(repid::keepValues) ? 1 : 0;
        request.scope = currentScope;
        const std::string currentText = getItemText(repid::currentPart);
        if (!currentText.empty())
            request.currentPart = cut99(currentText);
        const std::string full = getItemText(repid::newPart);
        request.newPart = cut99(full);
        std::vector<std::string>& history = replaceHistory();
        if (std::find(history.begin(), history.end(), full) == history.end()) {
            history.push_back(full);
            if (history.size() > 20)
                history.erase(history.begin());
        }
        break;
    }
    default:
        break;
    }
    return dialog::onCommand(id, code);
}

} // namespace capture
