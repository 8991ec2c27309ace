#pragma once
// "Library Settings" (`mgrLbSet`): the library list of Editor Configuration edited entry by
// entry. Each entry is a library entry text preceded by '*' (used in all schematics) or a blank
// (this schematic only). The user composes an entry from the name, the symbol and package
// extensions, and adds it for all schematics (Add*) or for this one (Add Local), changes the
// selected row or deletes it; OK hands the list back.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

namespace lbset {
inline constexpr int name = 301, symbolExt = 302, packageExt = 303, symbols = 201, packages = 202, list = 401,
                     addGlobal = 501, addLocal = 502, change = 503, remove = 504, browse = 505;
} // namespace lbset

class mgrLbSet : public dlgMgr {
public:
    explicit mgrLbSet(std::vector<std::string> entries);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    // The entry the controls make: "" without a name, the bare name without extensions, else
    // '*' or ' ' and `"name" [sym]` or `"name" [sym,pkg]`.
    std::string composeEntry() const;
    // After OK: the list's entries in order.
    const std::vector<std::string>& entries() const { return entries_; }

private:
    void addEntry(bool global);
    void fillFromRow(int row);
    void enableRowButtons();
    std::vector<std::string> entries_;
    int current_ = 0;
    bool global_ = false;
};

} // namespace capture
