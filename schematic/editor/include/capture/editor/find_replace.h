#pragma once
// Find and Replace Part: the criteria Find selects by and the record Replace Part works from,
// with their two dialogs on the legacy dialog layer (a test answers them through the scripted
// host, the program shows them as windows). The commands are schCommands::findObjects and
// schCommands::replacePart.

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

// What Replace Part does: which instances (0 the selected ones, 1 the current sheet's, 2 every
// sheet's) of the current part change to the new part, keeping their property values or not.
struct replaceRecord {
    int keepValues = 0;
    int scope = 1;
    std::string currentName;
    std::string newName;
};

namespace findid {
inline constexpr int property1 = 1001; // three rows of property and value
inline constexpr int value1 = 1002;
inline constexpr int rows = 3;
inline constexpr int addToSelection = 1010;
inline constexpr int currentSheet = 464;
inline constexpr int allSheets = 465;
inline constexpr int selectMode = 467; // 0 "All Instances", 1 "Next Instance"
// Replace Part
inline constexpr int currentPart = 1020;
inline constexpr int newPart = 1021;
inline constexpr int keepValues = 1022;
inline constexpr int selectedOnly = 1023;
inline constexpr int replaceCurrentSheet = 1024;
inline constexpr int replaceAllSheets = 1025;
} // namespace findid

// "Please specify search criteria or press Cancel"
inline constexpr int kNoSearchCriteria = 479;
// "This operation cannot be undone and undo information will be lost.\r\nContinue?"
inline constexpr int kUndoWillBeLost = 29171;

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

// Replace Part: the current part name (the selected part's, when one is), the new name with the
// 20 most recent ones offered, Keep Property Values, and the scope (Selected Parts Only only
// when parts are selected). OK refuses an empty name.
class mgrReplacePart : public dlgMgr {
public:
    mgrReplacePart(replaceRecord initial, bool partsSelected)
        : record_(std::move(initial)), partsSelected_(partsSelected) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    const replaceRecord& record() const { return record_; }
    // The new names given at OK, the latest first (20 at most).
    static std::vector<std::string>& recentNames();

private:
    replaceRecord record_;
    bool partsSelected_;
};

} // namespace capture
