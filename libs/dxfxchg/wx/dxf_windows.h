#pragma once
// The windows of the DXF exchange on wxWidgets: the import and export dialogs, the overwrite
// prompt and the log viewer, and the host that shows them.
#include "dxf_entry.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace dxfxchg {

// "DXF  to  QEL": the fields of a CdxfqelDialog.
class DxfImportWindow : public wxDialog {
public:
    DxfImportWindow(wxWindow* parent, CdxfqelDialog& logic);
    // The controls' values into the logic object (what Import does before the run).
    void Apply();
    wxTextCtrl* dxfField = nullptr;
    wxTextCtrl* mappingField = nullptr;
    wxTextCtrl* technologyField = nullptr;
    wxCheckBox* purgeBox = nullptr;
    wxCheckBox* preserveBox = nullptr;

private:
    CdxfqelDialog& logic_;
};

// "QEL  to  DXF": the fields of a CqeldxfDialog.
class DxfExportWindow : public wxDialog {
public:
    DxfExportWindow(wxWindow* parent, CqeldxfDialog& logic);
    void Apply();
    wxTextCtrl* outputField = nullptr;
    wxTextCtrl* mappingField = nullptr;
    wxCheckBox* overwriteBox = nullptr;
    wxCheckBox* hollowBox = nullptr;
    wxCheckBox* projectionBox = nullptr;
    wxCheckBox* omitBox = nullptr;
    wxCheckBox* keepHeightsBox = nullptr;

private:
    CqeldxfDialog& logic_;
};

// "Permission to Overwrite": ends with 1 (Yes), 0 (No) or 2 (Yes to All).
class DxfOverwriteWindow : public wxDialog {
public:
    DxfOverwriteWindow(wxWindow* parent, const std::string& shownPath);
    wxStaticText* message = nullptr;
};

// Answers the exchange's questions with these windows; the log is shown in a window of its own.
class WxDxfHost : public DxfDialogHost {
public:
    explicit WxDxfHost(wxWindow* parent = nullptr) : parent_(parent) {}
    int askOverwrite(const std::string& shownPath) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    void showLog(const std::string& path) override;
    bool runDialog(CdxfqelDialog& dialog) override;
    bool runDialog(CqeldxfDialog& dialog) override;

private:
    wxWindow* parent_;
};

} // namespace dxfxchg
