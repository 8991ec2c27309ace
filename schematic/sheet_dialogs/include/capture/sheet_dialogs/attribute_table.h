#pragma once
// The part editor's Properties table: the properties of a symbol definition (or a list given in
// its place, such as a pin's) edited on copies in the attributes grid (value, layer, what shows,
// the two switches), new properties, deleted ones and the text formatting of the selected one,
// with a live preview of the definition as the rows stand (drawn from a private copy).
// Nothing reaches the definition while the dialog runs; OK folds the grid's rows into the working
// list, which the caller then takes (`copyWorkingList`).

#include "capture/capture_controls/attributes_grid.h"
#include "capture/capture_controls/symbol_preview.h"
#include "capture/dialogs/dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class attrList;
class symdef;

namespace attrtableid {
inline constexpr int rows = 1423, addProperty = 1132, deleteProperty = 1133;
inline constexpr int orientation = 1138, hJust = 1140, vJust = 1141, scale = 1142;
inline constexpr int preview = 1109;
} // namespace attrtableid

namespace attrtablemsg {
inline constexpr int derivedProperty = 610; // "Derivative properties cannot be deleted"
} // namespace attrtablemsg

class CAttributeTableDlg : public dialog {
public:
    CAttributeTableDlg();
    ~CAttributeTableDlg() override;
    // The working list: copies of `list`'s attributes, or of the definition's own when no list
    // is given; `selectFirst` names the row selected first.
    void setup(const symdef* definition, const attrList* list, const attribute* selectFirst);
    // Empties `out` (freeing what it owns) and appends a copy of every working attribute; the
    // list owns the copies.
    void copyWorkingList(attrList& out) const;

    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    const std::vector<std::unique_ptr<attribute>>& working() const { return working_; }
    // The property grid (control 1423): one row per working property.
    CAttributesGrid& grid() { return grid_; }
    // The definition the preview shows: a copy of the one given, its properties as the rows
    // stand; null without a definition.
    const symdef* previewDefinition() const { return previewDefinition_.get(); }

private:
    // The working property of the grid's selected row (matched by name), or null.
    attribute* selectedAttribute() const;
    void fillRows(const std::string& select);
    void takeRows();
    void refreshFormatting();
    void writeFormatting(int id);
    void addProperty();
    void deleteProperty();
    void refreshPreview();

    std::vector<std::unique_ptr<attribute>> working_;
    CAttributesGrid grid_;
    std::unique_ptr<symdef> previewDefinition_;
    CSymbolPreview preview_;
    std::string selectFirst_;
    bool controlsReady_ = false;
    int placement_ = 0;
};

} // namespace capture
