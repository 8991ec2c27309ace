#pragma once
// Dialog 201: the read-me text in a read-only, scrolling edit field, and OK.

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;

namespace archivestub {

class ReadMeDialog : public wxDialog {
public:
    // `text` holds bytes of the system's code page.
    ReadMeDialog(wxWindow* owner, const std::string& text);
    wxTextCtrl* textField() const { return text_; }

    static constexpr int kTextId = 1013;

private:
    wxTextCtrl* text_ = nullptr;
};

} // namespace archivestub
