#pragma once
// The three pages of the package definition dialog: footprints, gates and pins. Each page's
// state is its controls' state (list items, selections, enabled flags), so the same logic
// runs headless in tests and under the window, which copies it to and from its widgets. A
// page changes the package directly and tells the dialog through CPackageDefinitionDlg's
// page operations; it rebuilds its lists from the model after every change.

#include "capture/package_defs/pkg_def_model.h"
#include "capture/wizards/footprint_index.h"
#include "capture/wizards/wildcard_filter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace capture {

class CPackageDefinitionDlg;
class symdef;
class symlib;

class CPackageDefinitionDlgBasePage {
public:
    explicit CPackageDefinitionDlgBasePage(int templateNumber) : templateNumber_(templateNumber) {}
    virtual ~CPackageDefinitionDlgBasePage() = default;
    virtual bool onApply() = 0;
    virtual bool onClose() = 0;
    virtual void setPackage(CPkgDefPackage* package) = 0;
    virtual void enablePage(bool on) = 0;
    void setOwner(CPackageDefinitionDlg* dialog) { owner_ = dialog; }
    int templateNumber() const { return templateNumber_; }
    bool initialised() const { return initialised_; }
    bool enabled = false; // the page window

protected:
    bool editable(const CPkgDefPackage* package) const { return package && !package->readOnly; }
    int templateNumber_;
    bool initialised_ = false;
    CPackageDefinitionDlg* owner_ = nullptr;
};

// A list item: its text and what it stands for.
struct pkgListItem {
    std::string text;
    int data = 0;
};

class CPackageDefinitionDlgFootprintsPage : public CPackageDefinitionDlgBasePage,
                                            public CFootprintPinExtractor {
public:
    enum class filterBy { name, count, both };
    static constexpr size_t historyLimit = 20;

    CPackageDefinitionDlgFootprintsPage() : CPackageDefinitionDlgBasePage(613) {}
    bool onApply() override { return true; }
    bool onClose() override { return true; }
    void setPackage(CPkgDefPackage* package) override;
    void enablePage(bool on) override;
    bool extractPads(const std::string& footprintName, std::vector<std::string>& padNames) override;

    // The page's window is made: libraries read from the layout program's INI file (empty: its
    // default one).
    void initialise(const std::filesystem::path& layoutIni = {});
    void libraryChanged(int index);
    void filterControlRule();
    void applyFilter();
    void assign();
    void unassign();
    void availableSelectionChanged() { assignEnabled = controlsEnabled && !availableSelected.empty(); }
    void assignedSelectionChanged() { unassignEnabled = controlsEnabled && !assignedSelected.empty(); }
    // The filter history shared by every page of the process, oldest first.
    static std::vector<std::string>& history();

    CPkgDefPackage* package = nullptr;
    CPkgDefFootprint* assignment = nullptr;
    // Controls.
    std::vector<std::string> libraryList; // "<All Libraries>" and the library names
    int librarySelection = -1;
    filterBy filterMode = filterBy::name;
    std::string namePattern;
    std::optional<double> pinCount; // nothing until typed or spun
    std::vector<pkgListItem> available;
    std::set<int> availableSelected; // positions in available
    std::vector<std::string> assigned;
    std::set<int> assignedSelected;
    bool controlsEnabled = false;
    bool nameFilterEnabled = false;
    bool countFilterEnabled = false;
    bool assignEnabled = false;
    bool unassignEnabled = false;

private:
    const std::vector<footprintEntry>& currentList() const;
    void refillAvailable();
    void refillAssigned();
    // 0 same, 770 count, 771 names, 772 order.
    int compareWithAssignment(const footprintEntry& f) const;

    footprintIndex index_;
    std::vector<footprintEntry> all_;
    std::vector<footprintEntry> libraryFootprints_;
    std::string selectedLibrary_;
    footprintFilter filter_;
};

class CPackageDefinitionDlgGatesPage : public CPackageDefinitionDlgBasePage {
public:
    CPackageDefinitionDlgGatesPage();
    ~CPackageDefinitionDlgGatesPage() override;
    bool onApply() override { return true; }
    bool onClose() override { return true; }
    void setPackage(CPkgDefPackage* package) override;
    void enablePage(bool on) override;

    // The parts the page offers: the symbols of the library file as saved.
    void setSymbolLibrary(const std::string& path);
    void initialise();
    void applyFilter(const std::string& pattern);
    void partSelectionChanged();
    void gridSelectionChanged();
    void assign();
    void deleteGates();
    void moveUp();
    void moveDown();
    const symdef* previewPart() const { return preview_; }

    CPkgDefPackage* package = nullptr;
    // Controls.
    std::vector<pkgListItem> partList; // data: index into the parts
    int partSelected = -1;
    std::vector<std::pair<std::string, std::string>> grid; // gate name, gate type name
    std::set<int> gridSelected;
    double assignMultiple = 1;
    int assignMultipleLow = 1;
    int assignMultipleHigh = 26;
    bool controlsEnabled = false;
    bool assignEnabled = false;
    bool rowButtonsEnabled = false; // Delete Gate and the two arrows

    struct part {
        std::string name;
        symdef* definition = nullptr; // the page library's
    };
    const std::vector<part>& parts() const { return parts_; }

private:
    bool usable() const;
    void refillParts();
    void refreshGrid();
    void selectGridRow(int row);
    // True when the part may be assigned (messages 781-784).
    bool partFits(const symdef& part);
    std::string componentOf(const symdef& part) const;

    std::unique_ptr<symlib> library_;
    std::vector<part> parts_;
    wildcardNameFilter filter_{"", true};
    const symdef* preview_ = nullptr;
};

class CPackageDefinitionDlgPinsPage : public CPackageDefinitionDlgBasePage {
public:
    CPackageDefinitionDlgPinsPage() : CPackageDefinitionDlgBasePage(619) {}
    bool onApply() override { return true; }
    bool onClose() override { return true; }
    void setPackage(CPkgDefPackage* package) override;
    void enablePage(bool on) override;

    void initialise();
    void refreshPins();
    void refreshShared();
    void refreshSwaps();
    // The choices of the drop-down cells: "Unused", then the pin names or the gate labels.
    std::vector<std::string> nameChoices() const;
    std::vector<std::string> gateChoices() const;
    // A cell of the pin assignment grid edited to the text: false when it was refused (the
    // cell shows its old text again).
    bool changeName(int row, const std::string& text);
    bool changeGate(int row, const std::string& text);
    void setShared();
    void unshare();
    void setSwappable();
    void removeSwapGroups();
    void selectionChanged();

    CPkgDefPackage* package = nullptr;
    CPkgDefFootprint* assignment = nullptr;
    // Grids: the pin rows (not shared), the shared rows, the swap rows.
    std::vector<CPkgDefPin*> pinRows;
    std::vector<CPkgDefPin*> sharedRows;
    struct swapRow {
        CPkgDefGateType* type = nullptr;
        std::string names;
    };
    std::vector<swapRow> swapRows;
    std::set<int> pinsSelected;
    std::set<int> sharedSelected;
    std::set<int> swapsSelected;
    bool controlsEnabled = false;
    bool shareEnabled = false;
    bool swapEnabled = false;
    bool unshareEnabled = false;
    bool removeSwapEnabled = false;
    // The texts a row of the pin assignment grid shows.
    std::string nameCell(int row) const;
    std::string gateCell(int row) const;
    // A click on a column title of the pin assignment or pin sharing grid: its rows in that
    // column's order (the pins by their numbers, U2 before 9 before 10), kept through later
    // refreshes; ties keep the footprint's order. A column of -1 shows that order again.
    struct rowOrder {
        int column = -1;
        bool ascending = true;
    };
    rowOrder pinOrder;
    rowOrder sharedOrder;
    void sortPins(int column, bool ascending);
    void sortShared(int column, bool ascending);

private:
    void markModified();
};

} // namespace capture
