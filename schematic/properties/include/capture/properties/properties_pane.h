#pragma once
// The logic of the "Properties" pane: the "Selected" tab (one selected item at a time, its
// filters, Add and Delete Property, Previous and Next, the "Show On Part" panel) and the "All
// Selected" tab (the changeable user properties of every selected item together). The pane
// follows one editor window's state; windows observe the model and show its rows.

#include "capture/properties/property_edits.h"
#include "capture/properties/property_records.h"
#include "capture/properties/show_on_part.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class schState;

// One row of a tab's grid.
// How a value is drawn, so that an instance's own value can be told from the definition's:
// several values grey "<multiple values>", a plain attribute's value grey italic, an instance
// annotation of a deeper level bold, one of this level as any text.
enum class valueLook { instance, plain, nested, multiple };

struct propertyRow {
    propertyRecord record;
    valueLook look = valueLook::instance;
    std::string shown;                // the value shown (empty for several values)
    bool enabled = true;              // the record is changeable
    bool freeEdit = true;             // false: only one of the options may be chosen
    std::vector<std::string> options; // the values every item allows
};

class propertiesPaneModel : public showOnPartLogic {
public:
    propertiesPaneModel();

    // The window the pane follows; null when the active view is none or no schematic view.
    void follow(schState* state);
    schState* followed() const { return state_; }
    // Both tabs filled again from the selection (rebuild: the grids are made anew).
    void refresh(bool rebuild = true);

    // ---- the Selected tab ----
    int currentItemIndex() const { return currentIndex_; }
    bool changeableOnly() const { return changeableOnly_; }
    bool systemDefined() const { return systemDefined_; }
    void setFilters(bool changeableOnly, bool systemDefined);
    const std::vector<propertyRow>& selectedRows() const { return selected_; }
    // The grid's current property ("" for none); choosing one fills the panel.
    const std::string& currentProperty() const { return current_; }
    void chooseProperty(const std::string& name);
    // A value typed into the Selected grid: the current item's property.
    int editSelected(const std::string& name, const std::string& value);
    void previous();
    void next();
    // Add Property runs the dialog; Delete Property removes the current property.
    int addProperty();
    int deleteProperty();
    // The grid's current property follows the box (its row enabled or disabled).
    void setChangeable(bool on) override;

    // ---- the All Selected tab ----
    bool allSelectedShown() const;
    const std::vector<propertyRow>& allRows() const { return all_; }
    int editAll(const std::string& name, const std::string& value);

    // ---- enabling ----
    bool canAdd() const;
    bool canDelete() const;
    bool canStep() const;
    bool panelEnabled() const override;
    // The two flags are the part editor's; in a schematic view they stay disabled.
    bool flagsEnabled() const override { return false; }

    // Called after the rows or the panel changed (rebuilt: the names changed).
    std::function<void(bool rebuilt)> changed;
    // How many times the grids were made anew (tests).
    int rebuilds = 0;

private:
    std::vector<schitem*> currentItems();
    void fillTab(std::vector<propertyRow>& rows, int index, bool changeableOnly, bool systemDefined,
                 bool& rebuild);
    void fillPanel();
    void panelChange(int propertyChange::*field, int value) override;
    void afterEdit();
    void notify(bool rebuilt);

    schState* state_ = nullptr;
    int currentIndex_ = 0;
    bool changeableOnly_ = false;
    bool systemDefined_ = true;
    std::string current_;
    std::vector<propertyRow> selected_;
    std::vector<propertyRow> all_;
};

} // namespace capture
