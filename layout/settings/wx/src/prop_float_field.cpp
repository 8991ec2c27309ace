/*
 * Keeps a text control, the edit model edit_ and the property item in step. Before a key or an
 * arrow step is handled, takeText() copies the control's text and selection into edit_; showEdit()
 * then copies the result back and commit() offers it to the item.
 */
#include "pcb/settings/wx/prop_float_field.h"

#include <wx/sizer.h>

#include <cstdlib>

namespace pcb::settings::wxui {

namespace {

std::string utf8(const wxString& s) {
    return std::string(s.utf8_str());
}

// Whether the text starts with a number yet ("", "-" and "." are a number being typed).
bool readsAsNumber(const std::string& text) {
    // strtod leaves `end` at the start when it converts nothing, so "12 mm" passes and "-" does
    // not.
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str();
}

} // namespace

// spin_ is built on edit_, so edit_ has to stay declared before it.
PropFloatField::PropFloatField(wxWindow* parent, int id, std::shared_ptr<CPropFloatItem> item,
                               const wxSize& editSize)
    : wxPanel(parent), item_(std::move(item)), edit_(item_->CreateInPlaceEdit()),
      spin_(item_->CreateSpinControl(edit_)) {
    text_ = new wxTextCtrl(this, id, "", wxDefaultPosition, editSize, wxTE_PROCESS_ENTER);
    arrows_ = new platform::ui::SpinArrows(this, wxID_ANY, wxDefaultPosition, wxSize(-1, editSize.y));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(arrows_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    showEdit();

    text_->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        // Shortcuts, arrow keys and characters beyond ASCII go to the control itself; a change
        // they make comes back through wxEVT_TEXT.
        if (e.ControlDown() || e.AltDown() || (key < 32 && key != WXK_BACK) || (key > 126 && key != WXK_DELETE)) {
            e.Skip();
            return;
        }
        takeText();
        if (key == WXK_BACK || key == WXK_DELETE)
            edit_.onDeleteKey(key == WXK_DELETE);
        else
            edit_.onChar(key);
        showEdit();
        commit();
    });
    text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (showing_)
            return;
        takeText();
        commit();
    });
    arrows_->onStep = [this](int delta) {
        takeText();
        // Zero means that the step was taken; otherwise the field stays as it was.
        if (spin_.onDeltaPos(delta) == 0) {
            showEdit();
            commit();
        }
    };
    arrows_->stepKeysOf(text_);
}

// Writes the item's value directly, so neither TextToVar() nor onCommit runs.
void PropFloatField::show(double value) {
    item_->value = value;
    // The property's own text: the number in its decimals and the unit after it.
    edit_.setText(item_->FormatProperty());
    edit_.setSelection(int(edit_.text().size()), int(edit_.text().size()));
    showEdit();
}

void PropFloatField::takeText() {
    const std::string text = utf8(text_->GetValue());
    if (text != edit_.text())
        edit_.setText(text);
    long from = 0, to = 0;
    text_->GetSelection(&from, &to);
    edit_.setSelection(int(from), int(to));
}

void PropFloatField::showEdit() {
    showing_ = true;
    // ChangeValue, unlike SetValue, sends no text event, so showing a number does not commit it
    // again.
    if (utf8(text_->GetValue()) != edit_.text())
        text_->ChangeValue(wxString::FromUTF8(edit_.text()));
    text_->SetSelection(edit_.selStart(), edit_.selEnd());
    showing_ = false;
}

void PropFloatField::commit() {
    if (!readsAsNumber(edit_.text()))
        return; // still being typed
    const bool accepted = item_->TextToVar(edit_.text());
    if (onCommit)
        onCommit(accepted);
}

} // namespace pcb::settings::wxui
