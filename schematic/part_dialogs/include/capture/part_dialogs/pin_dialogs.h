#pragma once
// The pin dialogs of the part editor: Pin Type (one of the twelve pin shapes for the selected
// pins or the next pin), Change Pin (one pin's name, shape, orientation, name text, hidden net,
// number, electrical type and unconnected treatment, with its attribute table), and Pin
// Assignments (the pin numbers of a package type's gates, or of its shared pins).

#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/code_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

class pindef;
class symdef;

namespace pintypeid {
inline constexpr int first = 101, last = 112;
} // namespace pintypeid

class mgrPinTypeDlg : public dlgMgr {
public:
    explicit mgrPinTypeDlg(char current);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    char shape() const { return shape_; }

private:
    char shape_;
};

namespace chgpid {
inline constexpr int name = 301, size = 302, net = 303, number = 304;
inline constexpr int nameShown = 201, hidden = 202, modeled = 203;
inline constexpr int shape = 401, orientation = 402, hJust = 403, vJust = 404, erc = 405, floatMode = 406;
inline constexpr int attributes = 501, netLabel = 607;
} // namespace chgpid

class mgrChgP : public dlgMgr, public mgrUtils {
public:
    // `editable` 0: the shape, hidden mark and net are shown only (a hierarchical block's pin).
    mgrChgP(pindef& pin, symdef& symbol, int editable);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

private:
    bool apply();
    void editAttributes();

    pindef& pin_;
    symdef& symbol_;
    int editable_;
    bool nameShown_ = false;
};

// Change Pin on the pin (its OK refuses a name another pin of the symbol has, 2903, before
// anything changes): 1 OK (the pin changed), 0 Cancel (the pin as it was).
int changePinWithDialog(pindef& pin, symdef& symbol, int editable);

// The pin numbers of one gate type (gate names given) or of the shared pins (none given).
struct pinAssignEntry {
    std::string name;
    std::vector<std::string> numbers; // one per gate
};

namespace pinassignid {
inline constexpr int packageType = 301, gate = 302, pinName = 303, pinNumber = 304;
inline constexpr int rows = 401, save = 501, remove = 502;
} // namespace pinassignid

class mgrPinAssign : public dlgMgr {
public:
    // gates: the gate names of the gate type; none for shared pins ("DLGPACK3").
    // symbolPins: the names the symbol offers (a pin not among them is asked about); none: no check.
    mgrPinAssign(std::optional<std::vector<std::string>> gates, std::vector<pinAssignEntry> entry,
                 std::string packageType, std::optional<std::vector<std::string>> symbolPins, std::string title);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // Save Assignment and Delete of the current row; false when refused.
    bool saveAssignment();
    void deleteRow();
    // The entry rebuilt from the rows (after OK).
    std::vector<pinAssignEntry> rebuiltEntry() const;
    const std::string& packageType() const { return packageType_; }
    // The list's row texts, the empty last row included.
    std::vector<std::string> rowTexts() const;
    int currentRow() const { return current_; }

private:
    bool sharedPins() const { return !gates_; }
    int gateCount() const;
    int gateOfRow(int row) const;
    int gateEnd(int gate) const;
    void fill();
    void showRow(int row);
    bool finish();

    std::optional<std::vector<std::string>> gates_;
    std::string packageType_;
    std::optional<std::vector<std::string>> symbolPins_;
    std::string title_;
    std::vector<int> gateStart_;
    std::vector<std::string> names_, numbers_;
    int current_ = 0;
};

class gateDesc;
class pinOutType;

// Edit Pins of a package type for one gate type, and Edit Shared Pins: the dialog over a copy
// of the type's rows; OK puts the rebuilt rows in place (and a renamed package type's names).
// 1 when the type changed, else 0. symbolPins: the names the symbol offers, when known.
int editGateTypePins(pinOutType& type, gateDesc& gateType, int gateTypeCount, const std::string& packageName,
                     std::optional<std::vector<std::string>> symbolPins);
int editSharedPins(pinOutType& type, const std::string& packageName,
                   std::optional<std::vector<std::string>> symbolPins);

} // namespace capture
