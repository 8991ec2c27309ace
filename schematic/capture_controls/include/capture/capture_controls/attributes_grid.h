#pragma once
// The attributes grid: an item's attributes as rows of six columns (Name, Value, Type, Edit,
// Orientation Relative, Show), turned back into attributes at OK. Type is the display layer the
// text goes on, Show what the text shows; together they give the name's and the value's layers.
// The grid keeps copies of the attributes it shows, so that what it does not show (position,
// orientation, size, font) survives the round trip.

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/edit_grid.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class attribute;
class attrList;

namespace attrgrid {
enum column { name = 0, value = 1, type = 2, edit = 3, orientationRelative = 4, show = 5, count = 6 };
inline constexpr const char* showTexts[] = {"Value", "Name", "Name and Value", "Name and Value (if defined)",
                                            "None"};
inline constexpr const char* overridePredefined = "This property normaly goes on a predefined layer. Override?";
inline constexpr const char* systemLayer = "This layer is normaly used for system properties. Use anyway?";
inline constexpr const char* valueNotStored =
    "The value is too long or holds a line break, and cannot be stored in the schematic: ";
inline constexpr size_t longestValue = 1023;
// The notification of a committed cell, from the grid to its dialog.
inline constexpr int itemChanged = -101;
} // namespace attrgrid

// On a dialog it is the model of a `hosted` control ("attributesGrid"): the window reports a
// changed selection as `notifycode::selectionChange` and a committed cell as `attrgrid::itemChanged`.
class CAttributesGrid : public editGridModel, public controlModel {
public:
    struct row {
        std::string name, value, type, show;
        bool edit = false, orientationRelative = false;
        bool enabled = false;
        std::vector<std::string> typeOptions;
    };

    CAttributesGrid();
    ~CAttributesGrid() override;

    // Rows for the list's attributes (none for an attribute without a name); selects the last row
    // named as `select`, else row 0.
    void fill(const attrList& list, const attribute* select);
    // A row for the attribute; -1 for one without a name.
    int addRow(const attribute& a);
    void enableRow(int r);
    void enableAllRows();
    std::string rowName(int r) const;
    std::string rowValue(int r) const;
    // The first table layer whose display name is the text; 0 for none.
    static int layerOfTypeText(const std::string& text);
    void deleteSelectedRow();
    void selectRowByName(const std::string& name);
    bool rowToAttribute(int r, attribute& out) const;
    void rowsToAttributes(attrList& out) const;

    // Cell edits as the user commits them. A Type change may ask (Yes keeps it, No puts the
    // proper layer, Cancel the text before); a value the file cannot carry is refused with a
    // message. Answers an empty text when the cell took the text, else the message shown.
    std::string setCell(int r, int column, const std::string& text);
    // Check cells (Edit, Orientation Relative).
    void setCheck(int r, int column, bool on);

    const std::vector<row>& rows() const { return rows_; }
    int selected() const { return selected_; }
    void select(int r) { selected_ = (r >= 0 && r < rowCount()) ? r : -1; }

    // Yes/No/Cancel questions (answer::yes, answer::no, answer::cancel) and messages; a
    // message box in the program.
    std::function<int(const std::string&)> ask;
    std::function<void(const std::string&)> showMessage;

    // editGridModel: the window reads the rows cell by cell.
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return attrgrid::count; }
    std::string columnTitle(int column) const override;
    std::string cellText(int r, int column) const override;
    std::string setCellText(int r, int column, const std::string& text) override { return setCell(r, column, text); }
    bool rowEnabled(int r) const override { return r >= 0 && r < rowCount() && rows_[r].enabled; }
    bool cellEnabled(int r, int column) const override;
    static int columnWidth(int column);
    const char* windowKind() const override { return "attributesGrid"; }

private:
    const attribute* copyNamed(const std::string& name) const;
    std::vector<std::unique_ptr<attribute>> copies_;
    std::vector<row> rows_;
    int selected_ = -1;
};

// The layer a name properly goes on: its predefined kind's layer, 1 for "pin", else 13.
int properLayerOf(const std::string& name, bool* predefined = nullptr);

} // namespace capture
