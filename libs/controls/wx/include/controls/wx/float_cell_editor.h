#pragma once
// A grid cell edited through the numeric field: digits, one point, a sign where the field
// allows one and its unit, nothing else, as in every other number field of the dialogs. Enter
// (or leaving the cell) gives the grid the field's text; a field left without a number changes
// nothing; Escape keeps the cell as it was.

#include "controls/float_edit.h"

#include <wx/grid.h>

#include <functional>
#include <memory>

namespace controls::wxui {

class FloatEditWindow;

class FloatCellEditor : public wxGridCellEditor {
public:
    // `configure` sets the field up (format, unit, range, sign) each time an edit starts.
    explicit FloatCellEditor(std::function<void(CFloatEdit&)> configure);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override;
    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& before, wxString* after) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    wxString GetValue() const override;
    wxGridCellEditor* Clone() const override;
    bool IsAcceptedKey(wxKeyEvent& event) override;
    void StartingKey(wxKeyEvent& event) override;

private:
    FloatEditWindow* field() const;
    std::function<void(CFloatEdit&)> configure_;
    std::unique_ptr<CFloatEdit> logic_ = std::make_unique<CFloatEdit>();
    wxString start_, value_;
};

} // namespace controls::wxui
