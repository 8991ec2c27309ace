#pragma once
// The parameter record of the package creation wizard: the choices its pages make about one
// package definition (how many gates and pins, shared pins, swap groups, the gate type being
// edited), the checks of the texts the user types, and each choice turned into the package
// edits of `pkgdef`. It says whether the package is consistent (`check`) and complete.

#include <memory>
#include <string>
#include <vector>

namespace capture {

class pfpliblist;
class pkgdef;
class pkglib;

// Message numbers of the wizard (1601-1634).
namespace wizmsg {
constexpr int inconsistent = 1601;          // "Internal Error: Package information inconsistent."
constexpr int noPackageTypes = 1602;        // "Package does not have any package types."
constexpr int pinNamesInconsistent = 1603;  // "Pin names are not consistent between package types."
constexpr int sharedInconsistent = 1604;    // "Shared pin names are not consistent between package types."
constexpr int pinNamesNotUnique = 1605;     // "Pin names are not unique for this package."
constexpr int gateNamesNotUnique = 1606;    // "Gate names are not unique for this package."
constexpr int swapsNotUnique = 1607;        // "Pin swaps are not unique for this package."
constexpr int duplicateAssignment = 1612;   // "Duplicate pin assignment: "
constexpr int duplicatePinName = 1613;      // "Duplicate pin name: "
constexpr int packageExists = 1618;         // "The current package library already contains a package with this name."
constexpr int commaInPinName = 1620;        // "Commas are not allowed in pin names."
constexpr int sharedOneNumber = 1621;       // "Shared pins may have only one number."
constexpr int assignmentPerGate = 1622;     // "The pin number must have one pin assignment for each gate (e.g., 1,2,...)."
constexpr int blankInAssignment = 1623;     // "Pin assignments may not contain spaces."
constexpr int blankInPinName = 1624;        // "Pin names may not contain spaces."
constexpr int pinNameRequired = 1625;       // "Pin name is required."
constexpr int pinNumberRequired = 1626;     // "Pin number is required."
constexpr int packageNameRequired = 1627;   // "Package name is required."
constexpr int blankInPackageName = 1628;    // "Package name may not contain spaces."
constexpr int commaInPackageName = 1629;    // "Package name may not contain commas."
constexpr int duplicateNumber = 1631;       // "Duplicate number in assignment."
constexpr int commaSingleGate = 1634;       // "Commas are not allowed in pin numbers for single gate packages."
} // namespace wizmsg

// Registers the texts of the numbers above in the string table (once).
void registerWizardStrings();

int checkPinName(const char* text);
int checkPinAssignment(const char* text, int gateCount);
int checkPackageName(const char* text);

class pkgWizParams {
public:
    // The record for the package (not owned), the wizard's option (null: shared pins switched
    // off become pins of the gate type), the library the package will be stored in (or null)
    // and the gate type to edit (null: the first). `valid` is 0 without a package, without a
    // gate type, or for a package derived from another.
    pkgWizParams(pkgdef* package, void* option, pkglib* library, const char* gateType);
    ~pkgWizParams();
    pkgWizParams(const pkgWizParams&) = delete;
    pkgWizParams& operator=(const pkgWizParams&) = delete;

    // The first inconsistency (1601-1607), else 0.
    int check() const;
    int isAko() const;
    int isComplete() const;

    void setMultiGate(int flag);
    void setShared(int flag);
    void setSwaps(int flag);
    void setPinCount(int count);
    void setGateCount(int count);

    // The names text of the only package type, or null when there is not exactly one.
    const char* firstTypeName();
    int renameType(const char* names);
    std::string packageName() const;
    int setPackageName(const char* name);

    int addPin(const char* name);
    int renamePin(const char* oldName, const char* newName);
    int addSharedPin(const char* name);
    int renameSharedPin(const char* oldName, const char* newName);
    int setSharedNumber(const char* name, const char* packagePin);
    int setPinAssignment(const char* name, const char* packagePins);
    // One text per pin of the gate type in row order: its package pins joined with ",".
    void pinAssignments(std::vector<std::string>& list) const;
    int duplicateAssignments(std::vector<std::string>& list) const;

    int multiGate = 0;
    int swaps = 0;
    bool shared = false;
    int pinCount = 1;
    int valid = 0;
    void* option = nullptr;
    int numericGateNames = 0;
    std::unique_ptr<pfpliblist> footprints;
    std::string gateType;
    pkgdef* package = nullptr;
    pkglib* library = nullptr;

private:
    int gateCount() const;
    int rowCount() const;
    std::vector<std::string> typeNames() const;
    std::string firstType;
};

} // namespace capture
