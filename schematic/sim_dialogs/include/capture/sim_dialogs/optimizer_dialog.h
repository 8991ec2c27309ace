#pragma once
// Optimizer Parameters (DLGEDOP): the parameters an optimizer part carries, listed with edit
// fields to add, change and delete them (at most eight added here); OK writes the list back into
// the part's attributes. The properties of an optimizer part open it (installSimDialogs).

#include "capture/dialogs/dialog.h"
#include "capture/opt_param.h"

#include <string>

namespace capture {

class pageStore;
class part;
class schematic;

namespace optmsg {
inline constexpr int specifyName = 13031; // "Please specify a name"
inline constexpr int saveChanges = 23905; // "Save changes to current optimizer parameter?"
inline constexpr int saveCaption = 23849; // "Save"
} // namespace optmsg

class mgrEdOP : public dlgMgr {
public:
    mgrEdOP(part& p, schematic* root, pageStore* pg, std::string caption = {});
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    bool changed() const { return changed_; }
    const optParamList& params() const { return list_; }

private:
    void fillRows();
    void showRow(int index);
    optParam* findByName(const std::string& name);
    bool fieldsDiffer() const;
    // Unsaved edits: asked about; false when the user cancelled.
    bool settleEdits();
    struct fields {
        std::string name, initial, current, low, high, tolerance;
    };
    bool readFields(fields& out);
    void addParam();
    void saveParam();
    void deleteParam();

    part& part_;
    schematic* root_;
    pageStore* page_;
    std::string caption_;
    optParamList list_;
    int index_ = -1;
    optParam* current_ = nullptr;
    bool changed_ = false;
};

// Puts the simulation dialogs that items open (the optimizer part's properties) in place.
void installSimDialogs();

} // namespace capture
