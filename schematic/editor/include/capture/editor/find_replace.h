#pragma once
// Find: the criteria Find selects by, with its dialog on the legacy dialog layer (a test answers
// it through the scripted host, the program shows it as a window). The command is
// schCommands::findObjects; Replace Part's dialog is `CReplacePartDlg` (sheet_dialogs).

#include "capture/dialogs/dialog.h"

#include <string>
#include <utility>
#include <vector>

namespace capture {

// What Find looks for: property = value pairs (every one must match; '?' and '*' in a value
// match as in attribute patterns), on the current sheet or all sheets, every instance or the
// next one, replacing the selection or adding to it.
struct searchSpec {
    int replaceSelection = 1;
    int allInstances = 1;
    std::vector<std::pair<std::string, std::string>> criteria;
    int allPages = 0;
};

namespace findid {
inline constexpr int property1 = 1001; // three rows of property and value
inline constexpr int value1 = 1002;
inline constexpr int rows = 3;
inline constexpr int addToSelection = 1010;
inline constexpr int currentSheet = 464;
inline constexpr int allSheets = 465;
inline constexpr int selectMode = 467; // 0 "All Instances", 1 "Next Instance"
} // namespace findid

// "Please specify search criteria or press Cancel"
inline constexpr int kNoSearchCriteria = 479;
// "This operation cannot be undone and undo information will be lost.\r\nContinue?"
inline constexpr int kUndoWillBeLost = 29171;
// Registers the texts of the find and replace messages above.
void registerFindStrings();

// Find Objects: the criteria shown from the last search; OK refuses empty criteria (479).
class mgrFindObjects : public dlgMgr {
public:
    explicit mgrFindObjects(const searchSpec& last) : spec_(last) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    const searchSpec& spec() const { return spec_; }

private:
    searchSpec spec_;
};

} // namespace capture
