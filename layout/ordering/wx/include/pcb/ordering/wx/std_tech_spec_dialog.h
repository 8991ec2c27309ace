#pragma once
// The Technology page's "Standard Technology Specifications" dialog: the selected standard
// technology's properties in a list, closed with Cancel.

#include "pcb/ordering/technology_analysis.h"

#include <wx/dialog.h>

#include <vector>

class wxListCtrl;

namespace pcb::ordering::wxui {

class StdTechSpecDialog : public wxDialog {
public:
    // `named` false: no technology was given, and the dialog shows nothing more.
    StdTechSpecDialog(wxWindow* parent, bool named, const std::vector<TechSpecRow>& rows);
    wxListCtrl* list() { return list_; }

private:
    wxListCtrl* list_ = nullptr;
};

} // namespace pcb::ordering::wxui
