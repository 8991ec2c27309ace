#pragma once
// Library and Include Files (DLGINCL): the design's model libraries, include files and stimulus
// libraries, and the ones every design uses, which live in the settings as "ZUDUZI NETLIST"
// lines LINE1, LINE2, ... (".lib", ".inc" or ".stmlib" and a file name) and show with a "*".
// Other netlist lines of that section are kept in their order; a global line no entry takes
// any more is removed and the lines after it move up, so no line is cut off behind a gap.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

#include <string>
#include <vector>

namespace capture {

// 0 library, 1 include, 2 stimulus library for a global line, else -1.
int globalLineKind(const std::string& line);
// The section's lines up to the first empty value.
std::vector<std::string> readNetlistLines();
// The lines with their global lines replaced in order by `globals`, the surplus dropped, the
// missing appended.
std::vector<std::string> rewriteNetlistLines(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& globals);
// Writes the changed keys and removes the keys past the new end; false when a write failed.
bool writeNetlistLines(const std::vector<std::string>& before, const std::vector<std::string>& after);

class mgrIncl : public dlgMgr {
public:
    explicit mgrIncl(includeSetup& setup);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

private:
    int selectedList() const;
    std::vector<std::string> rowsOf(int list) const;
    void fill(int list, const std::vector<std::string>& rows, int selected);
    void insertAfterSelection(int list, const std::string& text);
    includeSetup& s_;
    std::vector<std::string> lines_;
    bool global_ = false;
};

} // namespace capture
