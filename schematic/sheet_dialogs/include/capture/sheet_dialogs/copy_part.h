#pragma once
// Copy Part: the name of the copy and the open symbol library it goes into; OK asks before a
// part of that name (in any letter case, or a name an alias or pattern of the library accepts)
// would be overwritten. The caller makes the copy when both a name and a library came back.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class symlib;

namespace copypartid {
inline constexpr int name = 1391, library = 1130;
} // namespace copypartid

// Messages of the copy (each followed by the file or the name).
namespace copypartmsg {
inline constexpr int readOnly = 29520, locked = 29521, notFound = 29522, notWritten = 29523;
} // namespace copypartmsg

class CCopyPartDlg : public dialog {
public:
    // `sourceLibrary` is the file name of the library the part comes from (its entry is
    // selected), `suggestedName` the name proposed.
    CCopyPartDlg(std::string sourceLibrary, std::string suggestedName);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // ---- results after OK ----
    std::string partName;
    std::string libraryFile; // empty when no library was chosen
    std::string libraryPath;

private:
    std::string source_, suggested_;
    std::vector<std::string> files_, paths_;
};

// Copies the part of the symbol library `sourceLibrary` (one of the open libraries, or the part
// editor's library opened directly) into the library file `targetPath`
// under `newName`, replacing a part of that name there. The part is stored flattened (a part
// derived from another stands alone, as the base need not be in the target); its package
// definition (the one packaging would use, flattened too) goes under the same name into the
// target's package library (".plb" beside it, made when missing). Each file is written whole,
// through a private copy of the library, so a failed write leaves it as it was; the open
// libraries then take up what was written. Refused with a message: a name `checkLibraryName`
// refuses, a part not found, a read-only target and a target another editor or program holds.
// 0, or the message number.
int copyPartIntoLibrary(symlib& sourceLibrary, const std::string& partName, const std::string& targetPath,
                        const std::string& newName);

// The Parts pane's Copy Part runs this dialog and copies into another library through
// `copyPartIntoLibrary`.
void installCopyPartDialog();

} // namespace capture
