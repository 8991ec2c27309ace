#pragma once
// The pin matching page of the existing-symbol sub-wizard: every terminal of a subcircuit is
// matched to one pin of the chosen symbol, and the matches become the symbol's simulation
// netlist template. Optional terminals ("name=default") match hidden pins only and give the
// hidden pin an "ipin(<pin>)" attribute holding the default.

#include "capture/model_lib.h"
#include "capture/symdef.h"
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/wizard.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace symwizmatch {
inline constexpr int notAllMatched = 3023;
inline constexpr int prompt = 28463;
} // namespace symwizmatch

// The two lists of the page without the window: terminal rows ("terminal" or "terminal\tpin";
// an optional terminal starts with ">") and the pin names (a hidden pin starts with ">").
struct pinMatchTable {
    std::vector<std::string> rows;
    std::vector<std::string> pinNames;

    // Pins named by the symbol's TEMPLATE first, then the others in pin order; pins that float
    // unconnected ('u') are left out. Terminals as the subcircuit lists them.
    void fill(const symdef& symbol, const std::vector<std::string>& terminals);
    // Matches the row to the pin (taking the pin from any row that had it); false, and nothing
    // changed, when an ordinary terminal meets a hidden pin or an optional one a visible pin.
    bool match(size_t row, const std::string& pinName);
    // By the TEMPLATE's "%" words in order when each names a listed pin, else row i to pin i.
    void matchDefaults(const symdef& symbol);
    // Writes TEMPLATE ("X^@REFDES %pin ... @MODEL") and the hidden pins' "ipin(...)" defaults;
    // TEMPLATE is removed again when not every listed pin is matched. Answers the matches.
    int writeTemplate(symdef& symbol) const;
};

// The subcircuit's text in the model library's lines: from the first non-empty line after the
// "*$" or ".ends" line before its ".subckt" line, to its ".ends" (at most 512 lines). The index
// of the first line shown goes to firstOut; none when the subcircuit is not there.
std::vector<std::string> subcircuitText(const std::vector<std::string>& lines, const std::string& name,
                                        int* firstOut = nullptr);

// PART and MODEL name the subcircuit (MODEL hidden), REFDES "X?" shown.
void prepareSubcircuitSymbol(symdef& symbol, const std::string& subcircuit);

class mgrWizMatchPins : public mgrWiz {
public:
    mgrWizMatchPins(subcktGroup group, modLib* index, std::unique_ptr<symdef>* symbol);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    int checkNext() override;
    int checkFinish() override { return checkNext(); }
    std::unique_ptr<mgrWizIf> nextPage() override;
    pinMatchTable table;
    // The editor command started by "View Library File" (empty until pressed).
    std::string viewCommand;

private:
    void showRows(int select);
    subcktGroup group_;
    modLib* index_;
    std::unique_ptr<symdef>* symbol_;
    std::vector<std::string> lines_;
    bool linesRead_ = false;
    int firstShown_ = 0;
};

} // namespace capture
