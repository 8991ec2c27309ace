#pragma once
// The existing-symbol sub-wizard: its first page lists the symbols of the work library and the
// configured symbol libraries, filters them by a name pattern, shows the symbol picked and
// whether its pins fit the subcircuit group; Next copies it for the pin matching page.

#include "capture/symlib.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/wizard.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace symwizbrowse {
inline constexpr int partNotFound = 3220;
} // namespace symwizbrowse

// Pins that do not float unconnected, and how many of them are hidden.
struct pinCounts {
    int pins = 0;
    int hidden = 0;
    bool operator==(const pinCounts&) const = default;
};
pinCounts symbolPinCounts(const symdef& symbol);
// The group's terminals, and how many of them are optional ("name=default").
pinCounts groupPinCounts(const subcktGroup& group);

class mgrWizSymBrowse : public mgrWiz {
public:
    // The work library is searched first, then the libraries in the given order.
    mgrWizSymBrowse(subcktGroup group, modLib* index, std::unique_ptr<symdef>* symbol, std::string workPath,
                    std::vector<std::string> libraries);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    std::unique_ptr<mgrWizIf> nextPage() override;

    struct nameRow {
        std::string name;
        size_t library = 0;
        bool shown = true;
    };
    std::vector<nameRow> rows; // sorted by name, without regard to case, one per name
    std::string pattern = "*";
    std::unique_ptr<symdef> browsed;
    std::string browsedLibrary;

private:
    void buildTable();
    void filter();
    void showList();
    void lookUp(const std::string& name);
    void refreshValidity();
    std::vector<int> shownRows() const;
    subcktGroup group_;
    modLib* index_;
    std::unique_ptr<symdef>* symbol_;
    std::vector<std::string> paths_;
    std::vector<std::unique_ptr<symlib>> libs_;
    bool built_ = false;
};

// The sub-wizard of "Existing Symbol": browser, pin matching, description; Finish writes one
// symbol per subcircuit of the group into the work library.
class existingSymbolSubWiz : public genericSubWiz {
public:
    existingSymbolSubWiz(std::vector<std::string> names, subcktGroup group, modLib* index,
                         std::string workPath, std::vector<std::string> libraries);
    std::unique_ptr<mgrWizIf> firstPage() override;

private:
    subcktGroup group_;
    std::vector<std::string> libraries_;
};

// The configured symbol libraries' paths, in the manager's order.
std::vector<std::string> configuredSymbolLibraries();

} // namespace capture
