#pragma once
// Find Objects: the criteria of the editor's Find (property = value pairs, the scope, every
// instance or the next, replacing the selection or adding to it). The dialog offers the
// property names and values that the parts, wires and buses of the schematic carry, on the
// current sheet or on all sheets.

#include "capture/dialogs/dialog.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class page;
class schematic;

// What Find looks for: property = value pairs (every one must match; '?' and '*' in a value
// match as in attribute patterns), on the current sheet or all sheets, every instance or the
// next one, replacing the selection or adding to it.
struct searchSpec {
    int replaceSelection = 1;
    int allInstances = 1;
    std::vector<std::pair<std::string, std::string>> criteria;
    int allPages = 0;
};

namespace findobjid {
inline constexpr int property = 1270, value = 1271, addCriteria = 1272, deleteCriteria = 1273, clearList = 1274;
inline constexpr int scope = 1275, select = 1276, addToSelection = 1277, criteria = 1279;
} // namespace findobjid

namespace findobjmsg {
inline constexpr int noProperty = 478; // "Please specify a property name"
inline constexpr int noCriteria = 479; // "Please specify search criteria or press Cancel"
} // namespace findobjmsg

class CFindPartDlg : public dialog {
public:
    // `search` is the editor's criteria, replaced on OK; `current` the sheet shown (number
    // `currentNumber`); `selectedCount` the items selected now.
    CFindPartDlg(searchSpec& search, schematic* design, int currentNumber, page* current, size_t selectedCount);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    using propertyMap = std::map<std::string, std::set<std::string>>;
    const propertyMap& propertiesAllSheets() const { return allSheets_; }
    const propertyMap& propertiesCurrentSheet() const { return currentSheet_; }
    // The criteria listed, in the order they were added.
    std::vector<std::pair<std::string, std::string>> listedCriteria() const;

private:
    void collectProperties();
    const propertyMap& scopeMap() const;
    void fillPropertyNames();
    void fillValues(bool typed);
    void onScopeChanged();
    // The pair added (once; a row when shown) or, when it is there, its row marked.
    void addCriterionPair(const std::string& name, const std::string& value, bool shown);
    void rebuildRows();

    searchSpec& search_;
    schematic* design_;
    int currentNumber_;
    page* current_;
    size_t selectedCount_;
    propertyMap allSheets_, currentSheet_;
    std::map<int, std::pair<std::string, std::string>> criteria_;
    std::vector<int> rowKeys_; // the sequence number of each row of the list
    int criteriaCount_ = 0;
};

} // namespace capture
