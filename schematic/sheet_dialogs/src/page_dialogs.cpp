/*
 * Runs the schematic page dialogs: creating a sheet, editing a page's title and simulation flag,
 * confirming a deletion and picking a page from a list. Apart from the delete question, each
 * dialog object carries its data in fields: onInitDialog copies them into the controls, and the
 * command or button handler checks the input and copies it back. Titles pass through an optional
 * validateTitle callback before they are accepted. A paper size travels as a one-letter code plus
 * a unit, and custom sizes add a width and height in hundredths of an inch or whole millimeters.
 */
#include "capture/sheet_dialogs/page_dialogs.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/units.h"

#include "platform/message_box.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

const resString pageStrings[] = {
    {pagemsg::illegalPageNumber, "Illegal page number"},
    {pagemsg::mustBePositive, "Must be greater than 0"},
    {pagemsg::exceedsLimit, "Specified page dimension(s) exceeds limit of 75inches or 1905mm"},
    {pagemsg::noDimensions, "Please specify page dimensions"},
    {pagemsg::twoDecimals, "resolution can only be specified to two decimal places:  "},
    {pagemsg::multipleWindows,
     "Unable to delete because there are multiple windows open for this page.\nPlease close all but this windows."},
    {pagemsg::titleTaken, "Another page of the schematic has this title: "},
    {pagemsg::lastPage, "The only page of a schematic cannot be deleted."},
};


namespace np {
inline constexpr int sizeRadio = 1000, customRadio = 1001, sizeList = 1020, unitList = 1021;
inline constexpr int title = 1030, number = 1031, width = 1032, height = 1033;
} // namespace np

const dialogTemplate newPageTemplate{
    "509",
    "Create Sheet",
    220,
    132,
    {{0, controlKind::label, "&Title:", 7, 9, 40, 10},
     {np::title, controlKind::edit, "", 50, 7, 163, 12},
     {0, controlKind::label, "&Number:", 7, 27, 40, 10},
     {np::number, controlKind::edit, "", 50, 25, 40, 12},
     templateControl(np::sizeRadio, controlKind::radio, "&Size", 7, 46, 40, 10).startingGroup(),
     {np::sizeList, controlKind::dropList, "", 50, 44, 163, 12},
     {np::customRadio, controlKind::radio, "&Custom", 7, 66, 40, 10},
     {np::width, controlKind::edit, "", 50, 64, 40, 12},
     {0, controlKind::label, "X", 94, 66, 8, 10},
     {np::height, controlKind::edit, "", 104, 64, 40, 12},
     {0, controlKind::label, "Y", 148, 66, 8, 10},
     {np::unitList, controlKind::dropList, "", 160, 64, 53, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 106, 110, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 163, 110, 50, 14}}};

const dialogTemplate editPageTemplate{"DLGEDPG",
                                      "Page Info",
                                      220,
                                      72,
                                      {{0, controlKind::label, "&Page Title:", 7, 9, 50, 10},
                                       {301, controlKind::edit, "", 60, 7, 153, 12},
                                       {201, controlKind::check, "&Simulation Only", 7, 28, 100, 10},
                                       {dlgid::ok, controlKind::defaultButton, "OK", 106, 50, 50, 14},
                                       {dlgid::cancel, controlKind::button, "Cancel", 163, 50, 50, 14}}};

// The tab stop of 20 equals the distance between the two column labels (27 - 7), so the title part
// of a row from pageRowText lines up under "Title".
const dialogTemplate selectPageTemplate{
    "DLGSELPG",
    "Select Page",
    240,
    160,
    {{1201, controlKind::label, "Page", 7, 5, 30, 10},
     {1202, controlKind::label, "Title", 27, 5, 100, 10},
     templateControl(401, controlKind::listBox, "", 7, 16, 226, 116).withTabStops({20}),
     {dlgid::ok, controlKind::defaultButton, "OK", 126, 139, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 183, 139, 50, 14}}};

// Parallel to sizeCodes: the list row picks the code, so both arrays must keep the same order and
// length. The five inch sizes must stay first, because onCommand takes rows below 5 as inches.
const char* const sizeNames[] = {"A - 8.5\" x 11\"",     "B - 11\" x 17\"",     "C - 17\" x 22\"",
                                 "D - 22\" x 34\"",      "E - 34\" x 44\"",     "A4 - 297mm x 210mm",
                                 "A3 - 420mm x 297mm",   "A2 - 594mm x 420mm",  "A1 - 841mm x 594mm",
                                 "A0 - 1189mm x 841mm"};
// Upper case marks inch sizes, lower case metric ones. 'X' and 'x' must stay out of this table:
// they mean custom inches and custom millimeters, and onInitDialog recognizes a custom size by
// finding no match here.
const char sizeCodes[] = {'A', 'B', 'C', 'D', 'E', 'a', 'b', 'c', 'd', 'e'};

std::string cut(const std::string& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

} // namespace

void pagemsg::registerPageStrings() {
    // The static initializer runs a single time, so dialogs can call this whenever they open
    // without adding the table again.
    static const bool done = (addResStrings(pageStrings), true);
    (void)done;
}

// ---- Create Sheet ----------------------------------------------------------------------------

const dialogTemplate& mgrNewPg::getTemplate() const { return newPageTemplate; }

int mgrNewPg::onInitDialog() {
    pagemsg::registerPageStrings();
    setItemInt(np::number, number);
    focusItem(np::number, true);
    // Stays -1 when the size code is not in the table, which is what switches the dialog to the
    // Custom radio below. The size list still gets its first row selected then, so returning to
    // Size starts from a valid choice.
    int selected = -1;
    for (size_t i = 0; i < std::size(sizeNames); ++i) {
        listInsertEntry(np::sizeList, -1, listEntry{sizeCodes[i], sizeNames[i], 2});
        if (size.sizeCode == sizeCodes[i])
            selected = static_cast<int>(i);
    }
    listSelect(np::sizeList, selected < 0 ? 0 : selected);
    checkButton(np::customRadio, selected < 0);
    checkButton(np::sizeRadio, selected >= 0);
    listInsertEntry(np::unitList, -1, listEntry{'i', "Inches", 2});
    listInsertEntry(np::unitList, -1, listEntry{'m', "Millimeters", 2});
    listSelect(np::unitList, 0);
    if (size.sizeCode == 'X') {
        char text[32];
        // Inch sizes are stored in hundredths and shown with two decimals, zero-padded to two
        // integer digits: 850 becomes "08.50" and 1100 becomes "11.00". A negative value gets one
        // more column for its sign, so -850 becomes "-08.50".
        for (const auto& [id, value] : {std::pair{np::width, size.width}, std::pair{np::height, size.height}}) {
            std::snprintf(text, sizeof text, value < 0 ? "%06.2f" : "%05.2f", value / 100.0);
            setItemText(id, text);
        }
    } else if (size.sizeCode == 'x') {
        setItemInt(np::width, size.width);
        setItemInt(np::height, size.height);
        listSelect(np::unitList, 1);
    }
    // Has to follow the radio settings above, since it reads the Size button to decide which
    // controls are usable.
    enableGroups();
    return 0;
}

void mgrNewPg::enableGroups() {
    const bool fixed = isButtonChecked(np::sizeRadio) != 0;
    enableItem(np::sizeList, fixed);
    for (const int id : {np::width, np::height, np::unitList})
        enableItem(id, !fixed);
}

// Parses both custom dimensions into a local array and writes size only when both are good, so a
// failure leaves size untouched. On failure it has already shown the message and put the focus on
// the offending field; the caller just keeps the dialog open.
bool mgrNewPg::readCustom() {
    const bool metric = listSelection(np::unitList) == 1;
    int32_t values[2] = {0, 0};
    const int ids[2] = {np::width, np::height};
    for (int i = 0; i < 2; ++i) {
        const std::string text = getItemText(ids[i]);
        // Blank fields are caught before parsing so that they get the "please specify" message
        // instead of a number error.
        if (text.find_first_not_of(" \t") == std::string::npos) {
            errorReporter::showError(pagemsg::noDimensions);
            focusItem(ids[i], true);
            return false;
        }
        int value = 0;
        if (metric) {
            char* end = nullptr;
            errno = 0;
            const long v = std::strtol(text.c_str(), &end, 10);
            while (end && (*end == ' ' || *end == '\t'))
                ++end;
            // Metric input must be a whole number, with trailing blanks allowed: "297 " passes,
            // while "297.5" stops at the point and is refused. ERANGE catches numbers too large
            // for a long.
            if (end == text.c_str() || (end && *end) || errno == ERANGE) {
                errorReporter::showError(pagemsg::mustBePositive);
                focusItem(ids[i], true);
                return false;
            }
            // Clamping makes the narrowing from long to int harmless without hiding bad input,
            // because both clamp values still fail the range checks below.
            value = v > 100000 ? 100000 : v < -100000 ? -100000 : static_cast<int>(v);
        } else if (const int rc = parseHundredths(text.c_str(), 'i', &value)) {
            // A nonzero result of parseHundredths doubles as the message id, and the typed text is
            // passed along for display.
            errorReporter::showError(rc, 0, text.c_str());
            focusItem(ids[i], true);
            return false;
        }
        if (value < 1) {
            errorReporter::showError(pagemsg::mustBePositive);
            focusItem(ids[i], true);
            return false;
        }
        // Both limits are the same length in the field's own unit: 7500 hundredths of an inch is
        // 75 inches, and 75 x 25.4 is 1905 mm.
        if (value > (metric ? 1905 : 7500)) {
            errorReporter::showError(pagemsg::exceedsLimit);
            focusItem(ids[i], true);
            return false;
        }
        values[i] = value;
    }
    size.unit = metric ? 'm' : 'i';
    size.sizeCode = metric ? 'x' : 'X';
    size.width = values[0];
    size.height = values[1];
    return true;
}

// Handles the radios and OK, and leaves other commands to dlgMgr. On OK the page number, size and
// title are checked in that order, and a return of 1 without reaching dlgMgr::onCommand means the
// input was not accepted.
int mgrNewPg::onCommand(int id, int code) {
    if (id == np::sizeRadio || id == np::customRadio) {
        // The pair is made exclusive by hand: the clicked button is set and the other cleared
        // before enableGroups reads them.
        checkButton(np::sizeRadio, id == np::sizeRadio);
        checkButton(np::customRadio, id == np::customRadio);
        enableGroups();
        return 1;
    }
    if (id != dlgid::ok)
        return dlgMgr::onCommand(id, code);
    int n = 0;
    // Accepts 1 up to and including highest; text that is not a number gets the same message as a
    // number out of range.
    if (!getItemInt(np::number, n) || n < 1 || n > highest) {
        errorReporter::showError(pagemsg::illegalPageNumber);
        focusItem(np::number, true);
        return 1;
    }
    if (isButtonChecked(np::sizeRadio)) {
        const int at = listSelection(np::sizeList);
        if (at < 0)
            return 1;
        size.sizeCode = sizeCodes[at];
        // Row 4 ('E') is the last inch size and row 5 ('a') the first metric one. Width and height
        // are not changed for a standard size, so the code alone identifies it.
        size.unit = at < 5 ? 'i' : 'm';
    } else if (!readCustom()) {
        return 1;
    }
    number = n;
    // The title is cut before validation, so the callback sees exactly the text that will be kept.
    // With no callback set, any title is accepted.
    title = cut(getItemText(np::title), kPageTitleLimit);
    if (validateTitle && !validateTitle(title))
        return 1;
    return dlgMgr::onCommand(id, code);
}

// ---- Page Info -------------------------------------------------------------------------------

const dialogTemplate& mgrEdPg::getTemplate() const { return editPageTemplate; }

int mgrEdPg::onInitDialog() {
    pagemsg::registerPageStrings();
    // The limit restrains typing, while the cut on the next line handles a stored title that is
    // already too long.
    limitText(301, static_cast<int>(kPageTitleLimit));
    setItemText(301, cut(title, kPageTitleLimit));
    focusItem(301, true);
    checkButton(201, simulationOnly ? 1 : 0);
    return 0;
}

// Returns 0 to refuse the button and 1 to let it through. Fields change only after the title has
// been accepted, so Cancel or a refused title leaves title and simulationOnly as they were.
int mgrEdPg::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    const std::string typed = cut(getItemText(301), kPageTitleLimit);
    if (validateTitle && !validateTitle(typed))
        return 0;
    title = typed;
    simulationOnly = isButtonChecked(201) ? 1 : 0;
    return 1;
}

// Gives 1 only for an explicit OK; any other answer counts as no.
int mgrDelPg::ask() const {
    platform::MessageBoxRequest box;
    box.text = "Delete current schematic page?";
    box.caption = "Delete Page";
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::Cancel; // nothing deleted behind the user's back
    return platform::messageBox(box) == platform::MbResult::Ok ? 1 : 0;
}

// ---- Select Page ------------------------------------------------------------------

std::string pageRowText(int number, const std::string& title) {
    char head[16];
    // The number is right-aligned in two places, so page 1 gives " 1" and page 12 gives "12". Even
    // the longest int with its tab and terminator fits in 16 bytes.
    std::snprintf(head, sizeof head, "%2d\t", number);
    // A longer title (a page named elsewhere) is shown cut, with a mark that it goes on.
    std::string shown = title.size() > kPageTitleLimit ? title.substr(0, kPageTitleLimit - 3) + "..." : title;
    // Padding gives every row a title part of exactly kPageTitleLimit characters; a shortened
    // title already has that length, since the three dots replace three characters.
    shown.resize(kPageTitleLimit, ' ');
    return head + shown;
}

// Rows follow the order of pageNames, and row i stands for page i + 1. The handlers below depend
// on that offset.
mgrSelPg::mgrSelPg(const schematic& design, int currentPage) : pageNumber(currentPage) {
    const std::vector<std::string> names = design.pageNames();
    for (size_t i = 0; i < names.size(); ++i)
        rows.push_back(pageRowText(static_cast<int>(i) + 1, names[i]));
}

const dialogTemplate& mgrSelPg::getTemplate() const { return selectPageTemplate; }

int mgrSelPg::onInitDialog() {
    for (const std::string& r : rows)
        listAdd(401, r);
    // A current page outside 1 to the row count selects nothing instead of passing a bad index to
    // the list.
    if (pageNumber >= 1 && pageNumber <= static_cast<int>(rows.size()))
        listSelect(401, pageNumber - 1);
    focusItem(401, false);
    return 0;
}

int mgrSelPg::onCommand(int id, int code) {
    if (id == 401) {
        const int at = listSelection(401);
        // pageNumber follows the selection at once, before OK is pressed, and keeps its value when
        // no row is selected.
        if (at >= 0)
            pageNumber = at + 1;
        // A double click on a row acts as OK, after pageNumber has been updated for that row.
        if (code == notifycode::doubleClick && at >= 0)
            return dlgMgr::onCommand(dlgid::ok, 0);
        return 1;
    }
    return dlgMgr::onCommand(id, code);
}

} // namespace capture
