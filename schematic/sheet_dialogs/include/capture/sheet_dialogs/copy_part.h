#pragma once
// Copy Part: the name of the copy and the open symbol library it goes into; OK asks before a
// part of that name (in any letter case, or a name an alias or pattern of the library accepts)
// would be overwritten. The caller makes the copy when both a name and a library came back.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

namespace copypartid {
inline constexpr int name = 1391, library = 1130;
} // namespace copypartid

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

} // namespace capture
