#pragma once
// "Part Definition": the edited symbol's name, description, type, whether the part browsers
// skip it, its aliases and the part it derives from, with a look at that base. The dialog edits
// the caller's request in place; the part editor applies it after OK.
//
// The aliases are the aliases grid (1369), edited in place: "Add Alias" adds an "<empty>" row and
// opens it for typing, a name that is no symbol name is put back with a box, "Delete Alias"
// removes the selected rows. The preview (1368) names the base with its description and pin count.

#include "capture/capture_controls/pins_grids.h"
#include "capture/dialogs/dialog.h"
#include "capture/part_editor/sym_definition.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class symdef;

namespace descid {
inline constexpr int description = 1030;
inline constexpr int name = 1031;
inline constexpr int type = 1021;
inline constexpr int skip = 1066;
inline constexpr int addAlias = 1306;
inline constexpr int deleteAlias = 1307;
inline constexpr int preview = 1368;
inline constexpr int aliases = 1369;
inline constexpr int base = 1370;
} // namespace descid

namespace descmsg {
inline constexpr int akoSameAsName = 13069; // "The AKO name cannot be the same as the part name"
inline constexpr int cancelNewLibrary = 779;
inline constexpr int none = 567;           // "<none>"
inline constexpr int emptyAlias = 483;     // "<empty>"
} // namespace descmsg

struct partTypeRow {
    const char* text;
    char code;
};
// The eight part types in the order the type list shows them.
const std::vector<partTypeRow>& partTypeRows();

class mgrDesc : public dlgMgr {
public:
    explicit mgrDesc(partDefinitionRequest& request);
    ~mgrDesc() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // The base shown (a copy of the chosen one), or null.
    const symdef* previewDefinition() const { return preview_.get(); }
    bool newLibrary() const { return newLibrary_; }
    CAliasesGrid& aliasesGrid() { return aliases_; }

private:
    void showPreview();
    std::string chosenBase() const;
    bool accept();
    bool cancel();

    partDefinitionRequest* request_;
    std::unique_ptr<symdef> preview_;
    CAliasesGrid aliases_;
    int typeRow_ = 0;
    bool initialised_ = false;
    bool newLibrary_ = false;
};

} // namespace capture
