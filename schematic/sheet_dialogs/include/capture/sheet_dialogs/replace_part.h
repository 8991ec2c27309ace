#pragma once
// Replace Part: which part (by name, or the selected parts) is replaced by which, on which
// sheets, keeping the property values or not. The dialog offers the part names the sheets use
// and the names of earlier replaces, and refuses a new part that no library holds, one of
// another kind of symbol, and one that lacks pins of the part it replaces (their wires would be
// left unconnected).

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace capture {

class page;
class schematic;

namespace repid {
inline constexpr int currentPart = 1284, newPart = 1285, keepValues = 1286, fromLibrary = 1287;
inline constexpr int selectedOnly = 1288, currentSheet = 1289, allSheets = 1290;
} // namespace repid

namespace repmsg {
inline constexpr int noCurrentPart = 472;
inline constexpr int noNewPart = 474;
inline constexpr int notFound = 476;
inline constexpr int differentTypes = 477;
inline constexpr int missingPins = 29532;
} // namespace repmsg

struct replaceRequest {
    int32_t keepPropertyValues = 1;
    int32_t scope = 1; // 0 selected parts only, 1 current sheet only, 2 all sheets
    std::string currentPart; // at most 99 bytes; may stay empty in scope 0
    std::string newPart;     // at most 99 bytes
};

// Whether two symbol type letters may stand for each other: the connector (g, h, o), part,
// annotation, viewpoint and marker classes must agree; letters in none of them agree.
bool compatibleSymbolTypes(char a, char b);

class CReplacePartDlg : public dialog {
public:
    // `design` gives the libraries and the sheets; `currentPageNumber` the sheet the window
    // shows (its page `current`, whose selection counts).
    CReplacePartDlg(const replaceRequest& request, schematic* design, int currentPageNumber, page* current);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // The names of earlier replaces, oldest first (20 at most, for the life of the program).
    static std::vector<std::string>& replaceHistory();

    replaceRequest request;
    // From Library: the part chosen in the part chooser (empty: none chosen).
    std::function<std::string()> chooseFromLibrary;

    std::set<std::string> allSheetNames, currentSheetNames, selectedNames;
    int currentScope = 1;

private:
    void collectPartNames();
    void refreshScope();
    void setScope(int scope);
    bool validate();

    schematic* design_;
    int currentPageNumber_;
    page* current_;
};

} // namespace capture
