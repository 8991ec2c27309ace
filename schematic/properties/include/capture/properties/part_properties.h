#pragma once
// The properties pane's rows in the part editor: the selected pins (name, number, type, shape
// and their own properties; values that differ over several pins marked), else the selected
// texts, else the part itself (name, description and its properties). A value typed into a
// row goes to the edited symbol as one step of Undo and marks it modified.

#include "capture/properties/properties_pane.h"

#include <string>
#include <vector>

namespace capture {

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

class partPropertiesModel {
public:
    // The part editor whose selection the rows show (null: none).
    void follow(symState* state);
    symState* followed() const { return state_; }
    // Rows and heading again from the editor; answers whether they differ from those shown.
    bool refresh();
    // What the rows are of: "Pin", "3 Pins", "Text", "Part" (empty without a symbol).
    const std::string& heading() const { return heading_; }
    const std::vector<propertyRow>& rows() const { return rows_; }
    // A value typed into a row: 0 when taken (or nothing changed), else the refusal's message
    // number, shown through the error reporter.
    int edit(const std::string& name, const std::string& value);

private:
    symState* state_ = nullptr;
    std::string heading_;
    std::vector<propertyRow> rows_;
};

} // namespace capture
