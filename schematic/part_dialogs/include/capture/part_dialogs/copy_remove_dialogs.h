#pragma once
// Naming the parts or packages the part editor copies and removes:
// - mgrCpSym ("Copy Part", or "Copy Package Definition"): an existing part of the source
//   library and the new name the caller copies it under; "&Select Lib" (501) asks the caller
//   for another source library and the dialog runs again over it;
// - mgrDel ("Remove") and mgrDelPkg ("Remove Package Definition"): definitions removed from
//   the library in memory while the dialog stays open (saving is the caller's business).
// Rows are the library's names as the part choosers list them (a duplicate in parentheses, a
// derived part as "name  (AKO base)"); a typed or chosen text counts up to its first blank.

#include "capture/dialogs/dialog.h"
#include "capture/generic_lib.h"

#include <string>
#include <vector>

namespace capture {

namespace cpsymid {
inline constexpr int newName = 301;
inline constexpr int existingName = 302;
inline constexpr int list = 401;
inline constexpr int selectLibrary = 501;
inline constexpr int newLabel = 601;
inline constexpr int existingLabel = 602;
inline constexpr int listLabel = 603;
inline constexpr int libraryGroup = 604;
} // namespace cpsymid

class mgrCpSym : public dlgMgr {
public:
    // Without a source the target is the source too. Label ids of 0 keep the template's texts.
    mgrCpSym(genericLib* target, genericLib* source, const char* caption, int newLabelId = 0,
             int existingLabelId = 0, int listLabelId = 0);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    std::string existingPart; // after OK: the chosen source row's name
    std::string newName;      // after OK
    int selectedIndex = -1;

private:
    genericLib* target_;
    genericLib* source_;
    std::string caption_;
    int labels_[3];
    std::vector<nameRow> sourceRows_, targetRows_;
    std::vector<std::string> listed_;
    bool warned_ = false;
};

namespace delid {
inline constexpr int name = 301;
inline constexpr int list = 401;
inline constexpr int label = 601;
} // namespace delid

inline constexpr int derivedPackagesMessage = 28470; // a package base of others is kept

// The Remove dialog; results: 1 when the library's last definition went, 2 on Close.
class mgrDel : public dlgMgr {
public:
    // editedName: the definition the editor holds (compared by name; empty for none).
    mgrDel(genericLib* library, const std::string& editedName, const std::string& editedBase = {});
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    bool editedRemoved = false;     // the definition being edited went
    bool editedBaseRemoved = false; // the base of the definition being edited went
    int selectedIndex = -1;
    const std::vector<std::string>& listed() const { return listed_; }

protected:
    // The definitions derived from the named one stand alone from now on; false when they
    // cannot (the removal is refused).
    virtual bool releaseDerived(const std::string& name);
    genericLib* library_;

private:
    void fillRows();
    std::string editedName_, editedBase_;
    std::vector<nameRow> rows_;
    std::vector<std::string> listed_;
    const void* warnedFor_ = nullptr;
};

class mgrDelPkg : public mgrDel {
public:
    mgrDelPkg(genericLib* library, const std::string& editedName);
    int onInitDialog() override;

protected:
    bool releaseDerived(const std::string& name) override;
};

// Makes every symbol derived from the base stand alone with the pins, graphics and attributes
// it showed, stored as the library's changed definitions.
void releaseDerivedSymbols(genericLib& library, const std::string& baseName);

} // namespace capture
