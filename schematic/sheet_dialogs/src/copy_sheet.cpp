/*
 * Lets the user pick one sheet from a list of open schematics and copies it into a target
 * schematic under a new number and title. The dialog only gathers and checks the choice: opening
 * it fills the list and a parallel table of rows, and OK turns the selected row into a design and
 * sheet number left in its fields, with a flag saying whether a copy is to be made. The copying
 * itself is a free function that takes plain arguments and reads nothing from the dialog, so the
 * caller joins the two.
 */
#include "capture/sheet_dialogs/copy_sheet.h"

#include "capture/document_strings.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/path_search.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace capture {

namespace {

const resString copySheetStrings[] = {
    {copysheetmsg::noSheet, "Please select a Sheet to copy."},
    {copysheetmsg::noTitle, "Please enter the sheet title."},
    {copysheetmsg::badNumber, "Please enter a correct sheet number."},
    {copysheetmsg::outOfRange, "Valid sheet numbers for the current schematic are from %d to %d."},
};

void registerCopySheetStrings() {
    // The static initializer runs once however many dialogs are built. The comma expression drops
    // the call's result and yields true, which gives the variable something to hold.
    static const bool done = (addResStrings(copySheetStrings), true);
    (void)done;
}

const dialogTemplate copySheetTemplate{
    "676",
    "Copy Sheet",
    250,
    200,
    {{1472, controlKind::groupLabel, "Sheet to Copy", 7, 4, 236, 10},
     {1473, controlKind::separator, "", 7, 15, 236, 1},
     {0, controlKind::label, "Source:", 7, 20, 60, 10},
     {copysheetid::sheets, controlKind::listBox, "", 7, 31, 236, 100},
     {1474, controlKind::groupLabel, "Copy As", 7, 136, 236, 10},
     {1475, controlKind::separator, "", 7, 147, 236, 1},
     {0, controlKind::label, "Sheet Title:", 7, 154, 55, 10},
     {copysheetid::title, controlKind::edit, "", 65, 152, 178, 12},
     {0, controlKind::label, "Sheet Number:", 7, 170, 55, 10},
     {copysheetid::number, controlKind::edit, "", 65, 168, 40, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 137, 182, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 193, 182, 50, 14}}};

// A whole decimal number, nothing else; false for anything else.
bool readDecimal(const std::string& text, int& out) {
    // Nine digits at most keep the value at or below 999999999, so the later cast to int loses
    // nothing.
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12a" leaves end on the "a" and is
    // refused with out untouched. A minus sign is accepted here, which is why the caller also
    // tests for values below 1.
    if (!end || *end != '\0')
        return false;
    out = static_cast<int>(value);
    return true;
}

// The text with its "%d" places filled in order.
std::string withNumbers(std::string text, std::initializer_list<int> numbers) {
    // Each number takes the first place still unfilled: {1, 6} turns "from %d to %d" into "from 1
    // to 6". Numbers without a place left are ignored.
    for (const int n : numbers)
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(n));
    return text;
}

std::string pageTitleOf(schematic& design, int number) {
    // Sheet numbers start at 1 and the names at index 0, so sheet 3 reads names[2]. A number
    // outside the list gives an empty string, which the dialog shows as "Sheet n".
    const std::vector<std::string> names = design.pageNames();
    return number >= 1 && static_cast<size_t>(number) <= names.size() ? names[static_cast<size_t>(number) - 1]
                                                                       : std::string();
}

} // namespace

// Returns 0 or the code of the step that failed. A sheet that is not in memory is copied straight
// from the source, while a loaded one goes through a temporary text so that its unsaved edits come
// along. A failure on either route returns before the target's index is marked as changed.
int copySheetAsShown(schematic& target, schematic& source, int number, int newNumber, const std::string& title) {
    pageLoc* entry = source.findPageEntry(number);
    if (!entry)
        return docerr::pageDoesNotExist;
    page* shown = entry->loaded();
    if (!shown) {
        // Not loaded: its text is the sheet as it stands.
        if (int rc = target.copyPageFrom(source, number, newNumber))
            return rc;
    } else {
        // The loaded sheet (with edits not yet saved) is written to a text of its own and read
        // back as the copy; the source keeps its state.
        zfile* raw = nullptr;
        if (int rc = openTempFile("w+b", &raw, nullptr, nullptr, "cps", nullptr))
            return rc;
        // Ownership is taken at once so that the early return below releases the temporary file
        // object.
        auto text = std::unique_ptr<zfile>(raw);
        int32_t length = 0;
        if (int rc = shown->write(text.get(), &length))
            return rc;
        pageLoc scratch(number, 0, length, entry->getName());
        scratch.adoptTempFile(std::move(text), length);
        auto copy = std::make_unique<page>(&source, &scratch);
        const int loaded = copy->load();
        // Missing symbols do not stop the copy; other load errors do, and at this point the target
        // has not been touched.
        if (loaded && loaded != pageerr::symbolsMissing)
            return loaded;
        // The copy was built against the source and the local scratch entry, which ends with this
        // block, so it is detached before the target takes it over.
        copy->attachTo(nullptr, nullptr);
        if (int rc = target.insertLoadedPage(newNumber, std::move(copy), entry->getName()))
            return rc;
        page* placed = nullptr;
        target.getPage(newNumber, &placed);
        if (placed)
            placed->write(nullptr, nullptr);
    }
    page* placed = nullptr;
    // Both routes meet here. The title can be set only on a page that loads in a usable state;
    // otherwise the inserted sheet stays and the result is still 0.
    if (pageerr::readPageUsable(target.loadPageChecked(newNumber, &placed, 0)) && placed) {
        placed->setPageName(title.c_str());
        placed->markModified(0);
    }
    target.markIndexModified();
    return 0;
}

// The target and the designs in the sources are held as plain pointers, so they have to outlive
// the dialog.
CCopySheetDlg::CCopySheetDlg(std::vector<copySheetSource> sources, schematic* target, int currentPage)
    : sources_(std::move(sources)), target_(target), currentPage_(currentPage) {
    registerCopySheetStrings();
}

const dialogTemplate& CCopySheetDlg::getTemplate() const { return copySheetTemplate; }

// Keeps rows_ in step with the list box, one entry for each line, because onCommand uses the list
// index to look up the row. Page 0 marks a design's heading line: a design with two sheets gives
// pages 0, 1 and 2.
int CCopySheetDlg::onInitDialog() {
    listReset(copysheetid::sheets);
    rows_.clear();
    int select = -1;
    for (const copySheetSource& s : sources_) {
        // A null design adds neither a line nor a row, so the two stay aligned.
        if (!s.design)
            continue;
        rows_.push_back({s.design, 0});
        listAdd(copysheetid::sheets, s.name);
        for (int n = 1; n <= s.design->pageCount(); ++n) {
            const std::string sheetTitle = pageTitleOf(*s.design, n);
            // The size is read before the row is added, so it is the index that row will get: for
            // sheet 2 of the first design, the heading and sheet 1 are already in and select
            // becomes 2.
            if (s.design == target_ && n == currentPage_)
                select = static_cast<int>(rows_.size());
            rows_.push_back({s.design, n});
            listAdd(copysheetid::sheets, "    " + (sheetTitle.empty() ? "Sheet " + std::to_string(n) : sheetTitle));
        }
    }
    if (select >= 0)
        listSelect(copysheetid::sheets, select);
    // Proposes the place after the last sheet, so a target with 5 sheets offers 6.
    setItemInt(copysheetid::number, target_ ? target_->pageCount() + 1 : 1);
    focusItem(copysheetid::sheets, false);
    return 0;
}

// The checks run in the order title, number, sheet, then the optional validateTitle hook. Each
// failure returns 0 before endDialog, so the dialog stays open with what was typed.
int CCopySheetDlg::onCommand(int id, int code) {
    if (id != dlgid::ok)
        return dialog::onCommand(id, code);
    const std::string typedTitle = getItemText(copysheetid::title);
    if (typedTitle.empty()) {
        errorReporter::showError(copysheetmsg::noTitle);
        return 0;
    }
    int typedNumber = 0;
    if (!readDecimal(getItemText(copysheetid::number), typedNumber) || typedNumber < 1) {
        errorReporter::showError(copysheetmsg::badNumber);
        return 0;
    }
    const int chosen = listSelection(copysheetid::sheets);
    // A heading line (page 0) counts as no sheet chosen, just like an empty selection.
    if (chosen < 0 || static_cast<size_t>(chosen) >= rows_.size() || rows_[static_cast<size_t>(chosen)].page == 0) {
        errorReporter::showError(copysheetmsg::noSheet);
        return 0;
    }
    if (validateTitle && !validateTitle(typedTitle))
        return 0;
    // One past the last sheet is still valid. With 5 sheets, 6 is accepted and 7 brings up the
    // range warning.
    const int last = target_ ? target_->pageCount() + 1 : 1;
    if (typedNumber > last) {
        platform::MessageBoxRequest box;
        box.text = withNumbers(resText(copysheetmsg::outOfRange), {1, last});
        box.caption = "NimbCapture";
        box.icon = platform::MbIcon::Warning;
        platform::messageBox(box);
        copy = false;
    } else {
        copy = target_ != nullptr;
        source = rows_[static_cast<size_t>(chosen)].design;
        sourceNumber = rows_[static_cast<size_t>(chosen)].page;
        title = typedTitle;
        number = typedNumber;
    }
    // The dialog ends with ok on both branches, so the caller has to look at copy, not at the
    // result alone, before using the other fields.
    result = dlgid::ok;
    endDialog();
    return 1;
}

} // namespace capture
