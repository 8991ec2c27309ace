#pragma once
// The page dialogs of the schematic editor: Create Sheet (title, number and size of a new page),
// Page Info (title and the simulation-only mark), the Delete Page question, Select Page and the
// Pan & Zoom settings.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

class schematic;

namespace pagemsg {
inline constexpr int illegalPageNumber = 13005;
inline constexpr int mustBePositive = 13008;
inline constexpr int exceedsLimit = 13010;
inline constexpr int noDimensions = 13011;
inline constexpr int twoDecimals = 1206;
inline constexpr int multipleWindows = 2701;
inline constexpr int titleTaken = 13012;
inline constexpr int lastPage = 29539;
// The page dialogs' and page commands' messages, registered once.
void registerPageStrings();
} // namespace pagemsg

// Most characters of a page title in the page dialogs.
inline constexpr size_t kPageTitleLimit = 80;

struct pageSizeRecord {
    int32_t sizeCode = 'A'; // 'A'-'E', 'a'-'e', 'X' (custom inches) or 'x' (custom millimetres)
    int32_t unit = 'i';     // 'i' or 'm'
    int32_t width = 0;      // custom: hundredths of an inch, or whole millimetres
    int32_t height = 0;
};

// Create Sheet.
class mgrNewPg : public dlgMgr {
public:
    mgrNewPg(int highestNumber, const pageSizeRecord& current)
        : highest(highestNumber), number(highestNumber), size(current) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    int highest;
    int number;
    std::string title;
    pageSizeRecord size;
    // Refuses a title (with its message) before OK ends the dialog; none accepts every title.
    std::function<bool(const std::string&)> validateTitle;

private:
    void enableGroups();
    bool readCustom();
};

// Page Info.
class mgrEdPg : public dlgMgr {
public:
    mgrEdPg(const char* currentTitle, int simulationOnlyFlag)
        : title(currentTitle ? currentTitle : ""), simulationOnly(simulationOnlyFlag) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    std::string title;
    int simulationOnly;
    std::function<bool(const std::string&)> validateTitle;
};

// Delete Page: the OK/Cancel question; 1 when the user agrees.
class mgrDelPg {
public:
    int ask() const;
};

// Select Page: one row per page ("%2d\t<title>"); pageNumber is 1-based.
class mgrSelPg : public dlgMgr {
public:
    mgrSelPg(const schematic& design, int currentPage);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    std::vector<std::string> rows;
    int pageNumber;
};

// A list row of a page: its number in two columns, a tab, the title padded to 80 characters (a
// longer title, named elsewhere, cut with "..." so the row keeps its width).
std::string pageRowText(int number, const std::string& title);

} // namespace capture
