#pragma once
// "Properties": every attribute of one item in a list, edited on a working list that reaches
// the item only after OK (the item merges it back). "Edit Views" / "Show Views" reuse the list
// for a symbol's view assignments, "Select View" picks one entry of a list.
//
// Ownership: the working list holds the item's attributes by pointer. Attributes this dialog
// makes (new ones, changed copies) are its own until the dialog ends with OK; the ones it
// replaces or removes are only taken out of the list (their holder frees them). After Cancel
// everything the dialog made is freed and the working list is as it was handed in.

#include "capture/dialogs/dialog.h"

#include <set>
#include <string>

namespace capture {

class attribute;
class attrList;
class pageStore;
class schitem;

namespace atex {
inline constexpr int nameEdit = 1030;
inline constexpr int nameCombo = 1022;
inline constexpr int valueEdit = 1031;
inline constexpr int valueCombo = 1021;
inline constexpr int rows = 1020;
inline constexpr int save = 1306;
inline constexpr int changeDisplay = 1307;
inline constexpr int remove = 1308;
inline constexpr int browse = 1309;
inline constexpr int includeNonChangeable = 1066;
inline constexpr int includeSystem = 1067;
inline constexpr int viewsNote = 1042;
} // namespace atex

class mgrEdAtEx : public dlgMgr {
public:
    mgrEdAtEx(schitem* item, pageStore* page, attrList& working, std::string caption, int filterMode,
              int templateId = 487);
    ~mgrEdAtEx() override;

    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    virtual int saveAttribute();
    // 0 or the number of the message that refused.
    virtual int deleteAttribute();
    virtual int changeDisplay();
    virtual void showSelected();
    virtual std::string formatRow(const attribute& a) const;
    // 0 keeps the dialog open; -1 ends it with the id (Save, Change Display, Delete never do).
    virtual int onControl(int id);

    attribute* selected() const { return selected_; }
    int currentRow() const { return current_; }

protected:
    void fillList();
    // Whether a typed name or value would be lost; asks "Save changes ...?" when `ask` is set:
    // 1 go on, 0 stop (Cancel).
    bool pendingChange() const;
    int askToSavePending();
    void toggleFilter(int checkId);
    attribute* findWorking(const std::string& name) const;
    std::string typedName() const;
    std::string typedValue() const;
    // Takes an attribute out of the working list; frees it when the dialog made it.
    void dropFromList(attribute* a);
    // An attribute the dialog made: freed unless the dialog ends with OK.
    attribute* adoptNew(attribute* a);
    void replaceInList(attribute* old, attribute* fresh);
    void updateRowOf(const attribute& a);
    void selectCurrentRow();

    schitem* item_;
    pageStore* page_;
    attrList& working_;
    std::string caption_;
    int filterMode_;
    int templateId_;
    int current_ = 0;
    int rowCount_ = 0;
    attribute* selected_ = nullptr;
    int showSystem_ = 1;
    int showNonChangeable_ = 1;
    int readOnly_ = 0;
    int nestedOpen_ = 0;
    bool valueInCombo_ = false;
    std::set<attribute*> made_;
};

// "Edit Views" (template 488) and its read-only form "Show Views" (489): name = schematic pairs.
class mgrEdVw : public mgrEdAtEx {
public:
    // The chooser of the schematic file (Browse): the chosen path, or empty.
    using fileChooser = std::string (*)();
    mgrEdVw(attrList& views, std::string caption, int readOnly);
    int onInitDialog() override;
    int saveAttribute() override;
    void showSelected() override;
    int onControl(int id) override;
    static fileChooser& browseChooser();
};

// "Select View" (template 490): one entry of the list; after OK `selected()` is the choice.
class mgrSelVw : public mgrEdAtEx {
public:
    mgrSelVw(attrList& list, std::string caption);
    int onInitDialog() override;
    int saveAttribute() override { return 0; }
    void showSelected() override;
    int onControl(int id) override;
    int onCommand(int id, int code) override;
};

} // namespace capture
