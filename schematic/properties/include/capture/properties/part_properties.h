#pragma once
// The properties pane's rows in the part editor: the selected pins (name, number, type, shape
// and their own properties; values that differ over several pins marked), else the selected
// texts, else the part itself (name, description and its properties). A value typed into a
// row goes to the edited symbol as one step of Undo and marks it modified. The "Show On Part"
// panel shows and changes how the current property is drawn: the part's own property, or the
// selected pins' property of that name.

#include "capture/properties/properties_pane.h"

#include <string>
#include <vector>

namespace capture {

class attribute;
class symState;

namespace partprop {
inline constexpr const char* name = "Name";
inline constexpr const char* number = "Number";
inline constexpr const char* type = "Type";
inline constexpr const char* shape = "Shape";
inline constexpr const char* text = "Text";
inline constexpr const char* partName = "Part Name";
inline constexpr const char* description = "Description";
} // namespace partprop

class partPropertiesModel : public showOnPartLogic {
public:
    // The part editor whose selection the rows show (null: none).
    void follow(symState* state);
    symState* followed() const { return state_; }
    // Rows, heading and panel again from the editor; answers whether they differ from those
    // shown.
    bool refresh();
    // What the rows are of: "Pin", "3 Pins", "Text", "Part" (empty without a symbol).
    const std::string& heading() const { return heading_; }
    const std::vector<propertyRow>& rows() const { return rows_; }
    // A value typed into a row: 0 when taken (or nothing changed), else the refusal's message
    // number, shown through the error reporter.
    int edit(const std::string& name, const std::string& value);

    // The grid's current row ("" for none); choosing one fills the panel.
    const std::string& currentProperty() const { return current_; }
    void chooseProperty(const std::string& name);
    // The panel and its flags: a property of an editable symbol is chosen.
    bool panelEnabled() const override;
    bool flagsEnabled() const override { return panelEnabled(); }

private:
    void panelChange(int propertyChange::*field, int value) override;
    // The attributes the current property stands for, in the symbol as it is.
    std::vector<attribute*> currentAttributes() const;
    void fillPanel();

    symState* state_ = nullptr;
    std::string heading_;
    std::vector<propertyRow> rows_;
    std::string current_;
};

} // namespace capture
