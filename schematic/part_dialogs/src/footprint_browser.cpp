/*
 * Lets the user pick a footprint by name from several libraries, narrowed by a wildcard, a pin
 * count, a technology and the libraries selected. Filtering has two steps that belong together:
 * applyFilter decides which rows show and refills the list, then refresh brings the name box, the
 * details and the status line into line with it. Changes to the selected libraries or the
 * technology take effect at once, while a typed wildcard or pin count waits until OK is pressed or
 * the technology changes. The name picked is left in chosenName for the caller.
 */
#include "capture/part_dialogs/footprint_browser.h"

#include "capture/footprint_lib.h"
#include "capture/index_entry.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "capture/string_table.h"
#include "capture/wildcard.h"
#include "part_dialog_text.h"

#include <algorithm>
#include <cstdlib>

namespace capture {

namespace {

using partdlg::sameText;
using partdlg::typed;

constexpr int footprintHelpTopic = 57602;

} // namespace

// Keeps a pointer to the caller's library list and makes no copy, so that list must outlive the
// dialog.
mgrFPBrowser::mgrFPBrowser(pfpliblist& libraries) : libraries_(&libraries) {
    registerPartDialogStrings();
    helpTopic = footprintHelpTopic;
}

const dialogTemplate& mgrFPBrowser::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d;
        d.name = "DLGFPBROWSER";
        d.title = "Footprint Browser";
        d.width = 280;
        d.height = 200;
        d.controls = {
            templateControl(-1, K::label, "&Footprint Name:", 7, 7, 120, 8),
            templateControl(fpbid::name, K::edit, "", 7, 17, 120, 12),
            templateControl(fpbid::list, K::listBox, "", 7, 33, 120, 120),
            templateControl(-1, K::label, "No. Pins:", 7, 158, 40, 8),
            templateControl(fpbid::pins, K::label, "", 50, 158, 30, 8),
            templateControl(-1, K::label, "Technology:", 7, 170, 45, 8),
            templateControl(fpbid::technology, K::label, "", 54, 170, 40, 8),
            templateControl(fpbid::status, K::label, "Filter Message", 7, 184, 200, 8),
            templateControl(-1, K::label, "Footprint &Libraries:", 134, 7, 90, 8),
            templateControl(fpbid::libraries, K::listBox, "", 134, 17, 90, 64),
            templateControl(fpbid::selectAll, K::button, "&Select All", 134, 84, 44, 14),
            templateControl(fpbid::unselectAll, K::button, "&Unselect All", 180, 84, 44, 14),
            templateControl(-1, K::group, "List Footprints with", 134, 104, 90, 50),
            templateControl(-1, K::label, "&No. Pins:", 140, 118, 40, 8),
            templateControl(fpbid::pinFilter, K::edit, "", 178, 116, 44, 12),
            templateControl(-1, K::label, "&Technology:", 140, 136, 40, 8),
            templateControl(fpbid::technologyFilter, K::comboBox, "", 178, 134, 44, 12),
            templateControl(dlgid::ok, K::defaultButton, "OK", 230, 17, 44, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 230, 35, 44, 14),
            templateControl(dlgid::help, K::button, "&Help", 230, 53, 44, 14),
        };
        // Index 9 is the library list box. Adding or removing a control before it shifts the
        // index.
        d.controls[9].multiple = true;
        return d;
    }();
    return t;
}

// The order matters: the library list must be filled and selected, and both filters set, before
// applyFilter reads them. The pattern may be preset by the caller and is shown as the first text
// of the name box.
int mgrFPBrowser::onInitDialog() {
    setItemText(fpbid::name, pattern);
    libraries_->ensureLoaded();
    // The library list keeps its entries sorted; every one is searched at first.
    std::vector<std::string> files;
    for (const libraryRef& lib : libraries_->snapshot())
        files.push_back(lib->getFileName());
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    listReset(fpbid::libraries);
    for (size_t i = 0; i < files.size(); ++i) {
        listAdd(fpbid::libraries, files[i]);
        listSetSelected(fpbid::libraries, static_cast<int>(i), true);
    }
    // Points at the table held by the library list and is not a copy. visible_ gets one entry per
    // row and is indexed together with it in applyFilter, so a table of another size needs
    // visible_ to be sized again.
    rows_ = &libraries_->buildFootprintTable(true);
    visible_.assign(rows_->size(), false);
    setItemText(fpbid::status, "");
    listReset(fpbid::technologyFilter);
    for (int id : {partdlgmsg::techAll, partdlgmsg::techSmt, partdlgmsg::techThru})
        listAdd(fpbid::technologyFilter, resText(id));
    listSelect(fpbid::technologyFilter, 0);
    setItemText(fpbid::pinFilter, resText(partdlgmsg::techAll));
    // Remembers the text that was last applied, so that readFilters sees no change until the user
    // edits the pin box.
    pinFilterText = resText(partdlgmsg::techAll);
    applyFilter();
    refresh();
    focusItem(fpbid::name, true);
    return 1;
}

// A row is shown when it passes every test: the wildcard, the pin count, the technology and a
// selected library. The cheap name test runs first, so the index is searched just for rows that
// match the pattern. With an empty pattern the marks in visible_ stay as they were and the list is
// refilled from them.
void mgrFPBrowser::applyFilter() {
    const std::string pinsText = getItemText(fpbid::pinFilter);
    const bool anyPins = pinsText.empty() || sameText(pinsText, resText(partdlgmsg::techAll));
    // Text that is no number, or a negative one, counts as 0 pins: "14" asks for exactly 14, while
    // "abc" and "-3" both ask for footprints with a pin count of 0. An empty box or the "all" text
    // switches the test off.
    const int pins = anyPins ? 0 : std::max(0, std::atoi(pinsText.c_str()));
    const std::string tech = getItemText(fpbid::technologyFilter);
    const bool anyTech = tech.empty() || sameText(tech, resText(partdlgmsg::techAll));
    const std::vector<int> chosenLibraries = listSelectedItems(fpbid::libraries);
    if (!pattern.empty())
        for (size_t i = 0; i < rows_->size(); ++i) {
            const footprintRow& row = (*rows_)[i];
            bool show = wildcardMatch(pattern.c_str(), row.name.c_str()) != 0;
            // A row whose name has no index entry of the footprint kind yields null and stays
            // hidden.
            auto* entry = show ? dynamic_cast<indexpfp*>(libraries_->findIndexEntry(row.name.c_str())) : nullptr;
            show = entry && (anyPins || entry->pinCount == pins) && (anyTech || sameText(entry->technology, tech));
            if (show) {
                // The row's library must be listed (the first entry beginning with its name) and chosen.
                int listed = -1;
                for (int l = 0; l < listCount(fpbid::libraries) && listed < 0; ++l)
                    if (strncasecmp(listText(fpbid::libraries, l).c_str(), row.fileName.c_str(), row.fileName.size()) == 0)
                        listed = l;
                // The binary search needs the selected rows in ascending order, so this relies on
                // listSelectedItems returning them that way.
                show = listed >= 0 && std::binary_search(chosenLibraries.begin(), chosenLibraries.end(), listed);
            }
            visible_[i] = show;
        }
    listReset(fpbid::list);
    for (size_t i = 0; i < rows_->size(); ++i)
        if (visible_[i])
            listAdd(fpbid::list, (*rows_)[i].name);
}

// Takes the name box as the source: chosenName is read from it, and an empty box shows the pattern
// again. Callers that want no footprint chosen must therefore empty the box before calling this;
// clearing chosenName alone would be undone here.
void mgrFPBrowser::refresh() {
    chosenName = typed(*this, fpbid::name);
    setItemText(fpbid::name, chosenName.empty() ? pattern : chosenName);
    int row = -1;
    for (int i = 0; !chosenName.empty() && i < listCount(fpbid::list) && row < 0; ++i)
        if (sameText(listText(fpbid::list, i), chosenName))
            row = i;
    // When no row matches, row is still -1; that clears the pin and technology fields below
    // because entry is then null.
    listSelect(fpbid::list, row);
    auto* entry = row >= 0 ? dynamic_cast<indexpfp*>(libraries_->findIndexEntry(chosenName.c_str())) : nullptr;
    setItemText(fpbid::pins, entry && entry->pinCount > 0 ? std::to_string(entry->pinCount) : "");
    setItemText(fpbid::technology, entry ? entry->technology : "");
    // Compares counts, so a table without rows counts as a full list. Otherwise the pattern is put
    // in place of "%s" in the message.
    if (static_cast<size_t>(listCount(fpbid::list)) == rows_->size()) {
        setItemText(fpbid::status, resText(partdlgmsg::fullList));
    } else {
        std::string text = resText(partdlgmsg::partialList);
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, pattern);
        setItemText(fpbid::status, text);
    }
}

// Takes over typed filters and tells whether any differs from the one applied last. A name counts
// as a pattern only if it contains "?" or "*"; a plain footprint name leaves the pattern alone,
// which lets OK accept it.
bool mgrFPBrowser::readFilters() {
    bool changed = false;
    const std::string name = typed(*this, fpbid::name);
    if (name.find_first_of("?*") != std::string::npos) {
        changed = name != pattern;
        pattern = name;
    }
    const std::string pins = typed(*this, fpbid::pinFilter);
    if (!sameText(pins, pinFilterText)) {
        pinFilterText = pins;
        changed = true;
    }
    return changed;
}

int mgrFPBrowser::onCommand(int id, int code) {
    switch (id) {
    case fpbid::list:
        if (code == notifycode::selectionChange) {
            onButton(fpbid::list);
        } else if (code == notifycode::doubleClick) {
            // onButton returns 1 for the list, and that becomes the dialog's result here. After a
            // single click the same value is ignored and the dialog stays open.
            result = onButton(fpbid::list);
            endDialog();
            return 1;
        }
        return 0;
    case fpbid::libraries:
        if (code == notifycode::selectionChange)
            onButton(fpbid::libraries);
        return 0;
    case fpbid::technologyFilter:
        if (code == notifycode::selectionChange)
            onButton(fpbid::technologyFilter);
        return 0;
    case fpbid::name:
    // Typing alone triggers nothing; both boxes are read later by readFilters.
    case fpbid::pinFilter: return 0;
    default: return dialog::onCommand(id, code);
    }
}

int mgrFPBrowser::onButton(int id) {
    switch (id) {
    case dlgid::ok:
    case fpbid::technologyFilter:
        // A changed filter is applied and the dialog stays; OK without one takes the name.
        if (readFilters() || id == fpbid::technologyFilter) {
            chosenName.clear();
            setItemText(fpbid::name, "");
            applyFilter();
            refresh();
            return 0;
        }
        return 1;
    // The chosen name is kept here, since selecting more libraries cannot hide a footprint already
    // shown. The neighbouring cases can hide it, so they clear the name first.
    case fpbid::selectAll:
        for (int i = 0; i < listCount(fpbid::libraries); ++i)
            listSetSelected(fpbid::libraries, i, true);
        applyFilter();
        refresh();
        return 0;
    case fpbid::unselectAll:
        chosenName.clear();
        setItemText(fpbid::name, "");
        for (int i = 0; i < listCount(fpbid::libraries); ++i)
            listSetSelected(fpbid::libraries, i, false);
        applyFilter();
        refresh();
        return 0;
    case fpbid::list: {
        const int row = listSelection(fpbid::list);
        if (row >= 0)
            setItemText(fpbid::name, listText(fpbid::list, row));
        refresh();
        return 1;
    }
    case fpbid::libraries:
        chosenName.clear();
        setItemText(fpbid::name, "");
        applyFilter();
        refresh();
        return 0;
    default: return 0;
    }
}

// Reads the names back from the list box, so the result reflects the last applyFilter and has its
// order.
std::vector<std::string> mgrFPBrowser::shown() const {
    std::vector<std::string> names;
    for (int i = 0; i < listCount(fpbid::list); ++i)
        names.push_back(listText(fpbid::list, i));
    return names;
}

} // namespace capture
