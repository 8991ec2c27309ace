#pragma once
// The library tools of NimbCapture's Tools menu: repairing the index of one library or of
// every library in a folder (with the list of what the repair found), and the package wizard
// for a symbol of a symbol library, whose package goes into the companion package library
// (the symbol library's path with ".plb").

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

// "Indexing Tool Errors": the lines the repair produced.
class CIndexToolErrorDlg : public dlgMgr {
public:
    static constexpr int errorList = 1569;
    explicit CIndexToolErrorDlg(std::vector<std::string> lines);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    std::vector<std::string> errors;
};

// "Repair Library Index": an existing library, then where the repaired copy goes (".slb" or
// ".plb", after the kind of the library chosen, when the name has none). The answer is 0 when
// cancelled or repaired without findings, else the number of lines shown.
int runRepairLibraryIndex();
// "Repair Library Folder": every library of a folder into its "Index_Repair".
int runRepairLibraryFolder();
// "Package Wizard": a symbol library, one of its symbols, then the wizard on its package.
// 0 stored, -1 cancelled or nothing to do, else the error shown.
int runPackageWizardCommand();

} // namespace capture
