#include "controls/wx/float_cell_editor.h"

#include "controls/wx/control_windows.h"

namespace controls::wxui {

FloatCellEditor::FloatCellEditor(std::function<void(CFloatEdit&)> configure) : configure_(std::move(configure)) {}

void FloatCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) {
    m_control = new FloatEditWindow(parent, id, *logic_);
    wxGridCellEditor::Create(parent, id, handler);
}

FloatEditWindow* FloatCellEditor::field() const {
    return static_cast<FloatEditWindow*>(m_control);
}

void FloatCellEditor::BeginEdit(int row, int col, wxGrid* grid) {
    start_ = grid->GetTable()->GetValue(row, col);
    if (configure_)
        configure_(*logic_);
    logic_->setText(start_.utf8_string());
    double v = 0;
    if (logic_->getValue(v, true)) {
        logic_->setValue(v);
        logic_->refreshText();
    }
    field()->showLogic();
    field()->SetFocus();
    // The number selected, the unit left alone: what is typed replaces the number.
    const std::string& text = logic_->field().text;
    const size_t unit = logic_->units().empty() ? std::string::npos : text.find(logic_->units());
    field()->SetSelection(0, long(unit == std::string::npos ? text.size() : unit));
}

bool FloatCellEditor::EndEdit(int, int, const wxGrid*, const wxString&, wxString* after) {
    double v = 0;
    const wxString now = field()->GetValue();
    logic_->setText(now.utf8_string());
    // A field left empty, or holding no digit (a sign or a point alone), is no value: the cell
    // keeps its own.
    if (now == start_ || !logic_->getValue(v, true) || now.find_first_of("0123456789") == wxString::npos)
        return false;
    logic_->leave();
    logic_->refreshText();
    value_ = wxString::FromUTF8(logic_->field().text);
    if (after)
        *after = value_;
    return true;
}

void FloatCellEditor::ApplyEdit(int row, int col, wxGrid* grid) {
    grid->GetTable()->SetValue(row, col, value_);
}

void FloatCellEditor::Reset() {
    logic_->setText(start_.utf8_string());
    field()->showLogic();
}

wxString FloatCellEditor::GetValue() const {
    return field()->GetValue();
}

wxGridCellEditor* FloatCellEditor::Clone() const {
    return new FloatCellEditor(configure_);
}

bool FloatCellEditor::IsAcceptedKey(wxKeyEvent& event) {
    const int key = event.GetUnicodeKey();
    return !event.HasAnyModifiers() && key != WXK_NONE && key >= 32 && key < 127;
}

void FloatCellEditor::StartingKey(wxKeyEvent& event) {
    // The key that started the edit is typed over the number, through the field's rules.
    field()->typeKey(event.GetUnicodeKey());
}

} // namespace controls::wxui
