#pragma once
// The package wizard: the packaging of one package definition asked page by page — several
// gates or one, shared (power) pins, the footprint names, every pin's physical numbers, and
// the pins that may be swapped. Every page works on one `pkgWizState`; a page changes it only
// in its check (Next, Finish) and its buttons, never undoing on Back or Cancel: the caller
// stores the package only when the wizard finishes.
//
//   set-up (name) -> [multi-gate] -> footprint -> single-gate pins
//                                              | [shared pins] -> multi-gate pins
//                                 -> [pin swaps] -> finished (not when embedded)

#include "capture/capture_controls/column_list_box.h"
#include "capture/pkg_wiz_params.h"
#include "capture/wizards/footprint_browser_hook.h"
#include "capture/wizards/footprint_index.h"
#include "capture/wizards/wizard.h"

#include <string>
#include <vector>

namespace capture {

class pkgdef;
class pkglib;

// Message numbers of the wizard that the parameter record does not show itself.
namespace pkgwizmsg {
inline constexpr int fewerPins = 1610;
inline constexpr int fewerGates = 1611;
inline constexpr int gatesOutOfRange = 1608;
inline constexpr int pinsOutOfRange = 1609;
inline constexpr int fewerPinsThanAsked = 1614;
inline constexpr int morePinsThanAsked = 1615;
inline constexpr int akoPackage = 1616;
inline constexpr int noSharedPins = 1617;
inline constexpr int blankInFootprint = 1619;
inline constexpr int incompleteAssignment = 1630;
inline constexpr int unknownFootprint = 1632;
inline constexpr int footprintRequired = 1633;
inline constexpr int tooManyGates = 1635;
} // namespace pkgwizmsg

// Registers the wizard's own texts (once).
void registerPackageWizardStrings();

// What the pages share: the parameter record over the package, and where footprints are
// looked up.
struct pkgWizState {
    pkgWizState(pkgdef* package, pkglib* library, const char* gateType = nullptr);

    pkgWizParams params;
    // Pins may be created and deleted (no symbol's pins to follow).
    bool mayAddPins = true;
    // The layout program's footprints (NimbPCB.ini), asked besides the configured footprint
    // libraries; an empty path asks the default INI file.
    std::filesystem::path footprintIni;
    // The name the set-up page gave a package that is not in its library yet.
    std::string chosenName;

    pkgdef& package() const { return *params.package; }
    const char* gateType() const { return params.gateType.c_str(); }
    int gateCount() const;
    std::vector<std::string> gatePins() const;
    std::vector<std::string> gateNumbers() const;
    std::vector<std::string> sharedPins() const;
    std::vector<std::string> sharedNumbers() const;
    std::string footprintName();
    std::vector<std::string> swapGroups() const;
    // Whether a footprint name is in a configured footprint library or the layout's libraries.
    bool footprintExists(const std::string& name);
    // Every footprint name known, sorted, for Browse.
    std::vector<std::string> footprintNames();
    bool haveFootprintLibraries();

private:
    bool indexLoaded_ = false;
    bool indexOk_ = false;
    footprintIndex index_;
    std::vector<footprintEntry> layoutFootprints_;
    void loadIndex();
};

// The base of every page: the state and the two flags, passed on to the page it makes.
class mgrWizPkgPage : public mgrWiz {
public:
    mgrWizPkgPage(pkgWizState* state, int finishDisabled, int inSubWizard, int help);
    pkgWizState* state() const { return state_; }

protected:
    // The page that follows the pin pages: swaps, else the finished page (none when embedded).
    std::unique_ptr<mgrWizIf> afterPins();
    void refuse(int messageId, int focus, const char* extra = nullptr);
    pkgWizState* state_;
    int finishDisabled_;
    int inSubWizard_;
};

class mgrWizPkgSetup : public mgrWizPkgPage {
public:
    mgrWizPkgSetup(pkgWizState* state, int finishDisabled, int inSubWizard);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
};

class mgrWizPkgSetupFull : public mgrWizPkgSetup {
public:
    using mgrWizPkgSetup::mgrWizPkgSetup;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int checkNext() override;
};

class mgrWizPkgMultiGate : public mgrWizPkgPage {
public:
    mgrWizPkgMultiGate(pkgWizState* state, int finishDisabled, int inSubWizard);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
};

class mgrWizSelPkgType : public mgrWizPkgPage {
public:
    mgrWizSelPkgType(pkgWizState* state, int finishDisabled, int inSubWizard);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    // The name of edit 301 (start, end) a check refused; the edit shows it selected, and Browse
    // replaces whatever the edit has selected then.
    std::pair<size_t, size_t> selection{0, 0};

private:
    int checkFootprint();
};

class mgrWizPkgSwaps : public mgrWizPkgPage {
public:
    mgrWizPkgSwaps(pkgWizState* state, int finishDisabled, int inSubWizard);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;
    std::unique_ptr<mgrWizIf> nextPage() override;

private:
    void fill();
    void enableButtons();
};

// One row of a pin table: the shared marker, the name and the numbers (comma-separated).
struct pkgPinRow {
    bool shared = false;
    std::string name;
    std::string numbers;
};

// The pin tables: every edit goes into the state at once; the table is its picture.
class mgrWizPinAssignment : public mgrWizPkgPage {
public:
    enum class kind { singleGate, multiGate, shared };
    mgrWizPinAssignment(kind k, pkgWizState* state, int finishDisabled, int inSubWizard);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;

    virtual int assignPin();
    virtual int newPin();
    virtual int deletePins();
    virtual void prefillNext(int row);
    virtual void showRow(int row);
    virtual void onRowDoubleClick();
    virtual int findUnassigned(int start) const;

    const std::vector<pkgPinRow>& rows() const { return rows_; }
    // The table as the page shows it: one cell per column (multi gate: shared mark, name,
    // numbers; the others: name, numbers), in package order.
    const columnListBox& pinTable() const { return table_; }
    int defaultButton = wizid::next;
    static constexpr int nameWidth = 20;

protected:
    void fill();
    void redraw();
    void selectOnly(int row);
    int selectedRow() const;
    void advance(int from);
    bool unassigned(const pkgPinRow& r) const;
    void browseShared();
    int addRow(const pkgPinRow& r); // the row's kind decides the operations
    int applyKind(bool shared, const char* name, const char* numbers, bool adding);
    kind kind_;
    std::vector<pkgPinRow> rows_;
    columnListBox table_;
};

class mgrWizPkgAddPins : public mgrWizPinAssignment {
public:
    mgrWizPkgAddPins(pkgWizState* s, int f, int i) : mgrWizPinAssignment(kind::singleGate, s, f, i) {}
};
class mgrWizPkgAddMGPins : public mgrWizPinAssignment {
public:
    mgrWizPkgAddMGPins(pkgWizState* s, int f, int i) : mgrWizPinAssignment(kind::multiGate, s, f, i) {}
};
class mgrWizPkgSharedPins : public mgrWizPinAssignment {
public:
    mgrWizPkgSharedPins(pkgWizState* s, int f, int i) : mgrWizPinAssignment(kind::shared, s, f, i) {}
};

class mgrWizPkgFinish : public mgrWizPkgPage {
public:
    mgrWizPkgFinish(pkgWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    std::unique_ptr<mgrWizIf> nextPage() override { return nullptr; }
    int isLastPage() override { return 1; }
};

// The wizard over one package definition. Stand-alone (exitOnBack and exitOnNext clear) it
// asks the package's name; embedded it leaves by Back from its first page and Next from its
// last. Finish and Cancel only end it: the caller stores the package on Finish.
class pkgCreateWiz : public wizMgr {
public:
    pkgCreateWiz(pkgWizState* state, int leaveOnBack = 0, int leaveOnNext = 0, int earlyFinish = 1);
    std::unique_ptr<mgrWizIf> firstPage() override;
    pkgWizState* state;
    int earlyFinish;
};

// The stand-alone use: a package for the symbol of that name made in the package library
// (a default package with one gate of the symbol's pins when the library has none of that
// name) and walked through the wizard. On Finish the package is stored and the library saved
// (0), else nothing is written; the message of a failed save goes to `message`.
// The gate type of a package made here is the symbol's GATETYPE (given), else "1".
int runPackageWizardFor(const std::string& symbolName, const std::vector<std::string>& symbolPins,
                        const std::string& packageLibraryPath, std::string* message = nullptr,
                        const std::string& gateType = "1");

} // namespace capture
