#pragma once
// Copy Sheet: a sheet of an open schematic copied, under a title and at a number, into the
// schematic the window shows. The sheets are listed under their schematics; the copy is taken
// from the sheet as it is in memory, unsaved edits included.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class schematic;

namespace copysheetid {
inline constexpr int title = 1476, number = 1477, sheets = 1478;
} // namespace copysheetid

namespace copysheetmsg {
inline constexpr int noSheet = 677;     // "Please select a Sheet to copy."
inline constexpr int noTitle = 678;     // "Please enter the sheet title."
inline constexpr int badNumber = 679;   // "Please enter a correct sheet number."
inline constexpr int outOfRange = 680;  // "Valid sheet numbers for the current schematic are from %d to %d."
} // namespace copysheetmsg

// An open schematic whose sheets may be copied, under the name the tree shows.
struct copySheetSource {
    std::string name;
    schematic* design = nullptr;
};

class CCopySheetDlg : public dialog {
public:
    // `target` is the schematic shown (its sheet `currentPage` is selected first when it is
    // among the sources).
    CCopySheetDlg(std::vector<copySheetSource> sources, schematic* target, int currentPage);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // ---- results after OK (copy is false when the number was out of range) ----
    bool copy = false;
    schematic* source = nullptr;
    int sourceNumber = 0;
    std::string title;
    int number = 0;
    // Refuses a title (with its message) before OK ends the dialog; none accepts every title.
    std::function<bool(const std::string&)> validateTitle;

    // The rows of the list: a schematic (page 0) or one of its sheets.
    struct row {
        schematic* design;
        int page;
    };
    const std::vector<row>& rows() const { return rows_; }

private:
    std::vector<copySheetSource> sources_;
    schematic* target_;
    int currentPage_;
    std::vector<row> rows_;
};

// The sheet `number` of `source` as it stands in memory inserted into `target` at `newNumber`
// under `title`: 0, or the error of reading the sheet or of the insertion (the target is then
// unchanged).
int copySheetAsShown(schematic& target, schematic& source, int number, int newNumber, const std::string& title);

} // namespace capture
