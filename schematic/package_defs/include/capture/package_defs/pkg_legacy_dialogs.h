#pragma once
// The legacy Package Definition dialog (mgrPkg) over one library package definition, with the
// nested dialogs it runs: Edit Gate Types (mgrGType), Pin Swaps (mgrPinSwap) and Edit Package
// Types (mgrPack1). Each holds its controls' state; a caller (the window, or a test) sets the
// fields, calls the button and reads the state back. Refusals are message boxes; the checks of
// OK write warning lines to the Messages pane.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace capture {

class gateDesc;
class pinOutType;
class pkgdef;
class pkglib;

// Edit Gate Types: one row per gate type (record, name, gate list text) and an empty last row.
class mgrGType {
public:
    struct row {
        gateDesc* record = nullptr; // null for a gate type added here
        std::string name;
        std::string gates;          // "A,B,C,D"
    };
    explicit mgrGType(const pkgdef& definition);
    std::vector<std::string> listRows() const;
    void select(int row);
    void add();
    void change();
    // Delete asks first; false when refused or cancelled.
    bool remove();
    bool ok();
    bool deleteEnabled() const { return rows.size() > 1; }

    std::vector<row> rows;
    int current = 0;
    std::string nameField;  // 301
    std::string gatesField; // 302
};

// Pin Swaps of one gate type: the pins not yet in a group, and the groups.
class mgrPinSwap {
public:
    mgrPinSwap(pkgdef& definition, const std::string& gateType);
    void assign();
    void clear();
    // OK: the groups become the gate type's; false keeps the dialog open.
    bool ok();

    std::vector<std::string> pins;   // 401
    std::set<int> selected;          // rows of 401
    std::vector<std::string> groups; // 402
    std::string packageText;         // 601
    std::string gatesText;           // 602
    bool clearEnabled = false;

private:
    pkgdef& definition_;
    std::string gateType_;
    std::vector<std::string> allPins_;
};

// Edit Package Types: the names of the package types and an empty last row.
class mgrPack1 {
public:
    struct row {
        pinOutType* record = nullptr;
        std::string name;
    };
    mgrPack1(const pkgdef& definition, std::vector<std::string> configured);
    std::vector<std::string> listRows() const;
    void select(int row);
    bool add();
    bool change();
    bool remove();
    bool ok();

    std::vector<row> rows;
    int current = 0;
    std::string field;                   // 301
    std::vector<std::string> configured; // 402
};

class mgrPkg {
public:
    enum : int { stayOpen = 0, okResult = 1, cancelResult = 2, editAkoResult = 508 };
    mgrPkg(pkgdef& definition, std::string title, bool viewOnly, pkglib* library,
           const std::vector<const pkgdef*>* symbolPackages);

    void init();
    void selectPackageType(int index);
    void selectGateType(int index);
    // OK (1) or Edit AKO (508): the result that ends the dialog, or stayOpen.
    int ok(int button = okResult);
    // Change AKO: asks (caption "Change AKO", label "AKO:") until cancelled or taken.
    void changeAko(const std::function<std::optional<std::string>(const std::string& current)>& ask);
    void createInstance();
    // The nested dialogs, and what their OK applies.
    mgrGType gateTypesDialog() const { return mgrGType(definition_); }
    void applyGateTypes(const mgrGType& dialog);
    mgrPinSwap pinSwapDialog() const;
    void applyPinSwaps() { fill(); }
    // Edit Pins and Edit Shared Pins work on the definition's package types directly; the
    // rows are shown again after.
    pkgdef& definition() { return definition_; }
    void applyPinAssignments() { fill(); }
    mgrPack1 packageTypesDialog(std::vector<std::string> configured) const;
    void applyPackageTypes(const mgrPack1& dialog);
    // The consistency checks of OK: the number of warning lines written.
    int runChecks();
    // Print (also in the read-only dialog): the definition's text report printed on the
    // printer set-up to the PDF file `pdf`, headed "Package Definition Report". 0 when
    // printed; else the failure was shown and 1 is answered.
    int print(const std::string& pdf) const;

    // Controls.
    std::string title;
    std::string nameField;  // 301
    std::string akoText;    // 601
    int gateCount = 0;      // 602
    int gateTypeCount = 0;  // 603
    std::vector<std::string> packageTypes; // 401
    std::vector<std::string> gateTypes;    // 402
    std::string gateNames;                 // 604
    std::vector<std::string> gateRows;     // 403
    std::vector<std::string> sharedRows;   // 404
    std::vector<std::string> swapRows;     // 405
    int currentType = 0;
    int currentGateType = 0;
    bool editButtonsShown = true; // 502-506
    bool akoButtonsShown = false; // 508, 509
    bool editPinsEnabled = false; // 504
    bool viewOnly = false;
    bool nested = false;

private:
    void giveDefaults();
    void fill();
    void fillRows();
    void warn(int level, int code, const std::string& name, const std::string& gateType, const std::string& type);

    pkgdef& definition_;
    pkglib* library_;
    const std::vector<const pkgdef*>* symbolPackages_;
    bool headerWritten_ = false;
    int lines_ = 0;
};

// The row text of a pin entry: "IN1 = 1,4,9,12".
std::string pinEntryText(const std::string& name, const std::vector<std::string>& numbers);

} // namespace capture
