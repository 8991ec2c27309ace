#pragma once
// Dialogs that change attribute values without touching their display: "Label" (one value),
// "Edit Reference Designator" (package reference, gate, package type), "Reconcile Duplicate
// Attributes" (the value kept when nets with different values join) and "Global Edit
// Attributes" (one name=value pair for every selected item).

#include "capture/dialogs/dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class attrList;
class pageStore;
class schitem;

class mgrAttr : public dlgMgr {
public:
    static constexpr int prompt = 601, valueEdit = 301;
    mgrAttr(attribute* a, schitem* item, int context, pageStore* page);
    ~mgrAttr() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // After OK: whether the value changed, and the attribute to store (a copy made here when
    // the one handed in stands for a symbol's or an instance's default; the caller owns it).
    int changed = 0;
    attribute* edited() const { return attr_; }

private:
    attribute* attr_;
    attribute* handedIn_;
    schitem* item_;
    int context_;
    pageStore* page_;
};

class mgrEdRef : public dlgMgr {
public:
    static constexpr int refEdit = 301, gateCombo = 401, typeCombo = 402;
    // The gate names of the gate type and the package's type names (entries may hold several
    // names separated by commas); `packaged` is false when the part has no package definition.
    mgrEdRef(std::string pkgref, std::string gate, std::string pkgtype, std::string gatetype,
             std::vector<std::string> gateNames, std::vector<std::string> typeNames, bool packaged,
             int gateError = 0, const char* caption = nullptr);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    std::string pkgref, gate, pkgtype;

private:
    std::string gatetype_;
    std::vector<std::string> gateNames_, typeNames_;
    bool packaged_;
    int gateError_;
    std::string caption_;
};

// The rows of a package-type list: entries split at commas, blanks trimmed, empties dropped.
std::vector<std::string> splitTypeNames(const std::vector<std::string>& entries);

class mgrDupAt : public dlgMgr {
public:
    static constexpr int prompt = 601, valueEdit = 301, rows = 401;
    mgrDupAt(const std::vector<std::string>& values, std::string name, schitem* item, pageStore* page);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

    // The value chosen (after the dialog closed), and whether the item accepted it.
    std::string chosen;
    int assigned = 0;

private:
    const std::vector<std::string>& values_;
    std::string name_;
    schitem* item_;
    pageStore* page_;
    int secondChance_ = 0;
};

class mgrGblEdAt : public dlgMgr {
public:
    static constexpr int nameEdit = 301, valueEdit = 302, browse = 501;
    explicit mgrGblEdAt(attrList* common);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    std::string name, value;

private:
    attrList* common_;
};

} // namespace capture
