#pragma once
// The dialogs of the Print and Export commands on the legacy dialog layer: which pages of the
// schematic go out (or the selected area of the current page), and for printing the scale. A
// test answers them through the scripted host; the program shows them as windows.

#include "capture/dialogs/dialog.h"
#include "capture/sheet_dialogs/page_dialogs.h" // pageRowText

#include <string>
#include <vector>

namespace capture {

namespace outputid {
// Print
inline constexpr int sheetList = 1120;
inline constexpr int selectAllSheets = 1027;
inline constexpr int selectedArea = 1042;
inline constexpr int autoFit = 1059;
inline constexpr int userScale = 1060;
inline constexpr int scaleText = 1155;
inline constexpr int preview = 1570;
// Export
inline constexpr int pageList = 401;
inline constexpr int areaOnly = 201;
inline constexpr int selectAllPages = 501;
} // namespace outputid

// 13072: a print scale outside 10 to 400 percent.
inline constexpr int kZoomOutOfRange = 13072;

// "Print": the sheets chosen from the list (or the selected area) and the scale, one sheet per
// page fitted (mode 1) or a user-defined percentage (mode 2, 10 to 400); printed, or shown in
// the print preview (Preview).
class printDialog : public dlgMgr {
public:
    // `preselect` is the sheet index selected first, -1 for every sheet.
    printDialog(std::vector<std::string> titles, bool hasArea, int scaleMode, std::string scaleText,
                int preselect);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // Valid after OK. `preview`: Preview closed the dialog (it stays set when its OK step was
    // refused, so that a later OK previews).
    std::vector<int> chosenSheets;
    bool preview = false;
    bool areaOnly = false;
    int scaleMode = 1;
    std::string scale;

private:
    void selectAll();
    std::vector<std::string> titles_;
    bool hasArea_;
    int preselect_;
};

// "Brevane Export": the pages to export, or the selected area only. OK needs one of them.
// Without a selected area the first page is chosen at the start.
class mgrSchExport : public dlgMgr {
public:
    mgrSchExport(std::vector<std::string> titles, bool hasArea);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // Valid after OK: the area flag, else one flag per page.
    bool selectedArea = false;
    std::vector<int> chosen;

private:
    void syncChosen();
    std::vector<std::string> titles_;
    bool hasArea_;
};

} // namespace capture
