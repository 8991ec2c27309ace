#pragma once
// The drill table list: one row per drill size of the design header's drill table, with its
// symbol, tolerance and note edited in place and written straight into the header.

#include "pcb/dialogs/layout_dialog.h"

namespace pcb::settings {

class CDrillTableCtrl : public dialogs::TableModel {
public:
    enum Column { Size, Symbol, Tolerance, Note };
    // Reads the drill table again (the rows keep the entry numbers 1..count).
    void Fill();
    std::vector<std::string> columns() const override;
    int rowCount() const override { return rows_; }
    std::string cell(int row, int column) const override { return GetCellText(row, column); }
    bool editable(int, int column) const override { return column != Size; }
    // Each row in turn; a refused value ends the edit (its message shown), the rows before it
    // keep what they took.
    bool edit(const std::vector<int>& rows, int column, const std::string& text) override;

    std::string GetCellText(int row, int column) const;
    // 1 when the header was written, 0 when nothing was stored (a message says why, except for
    // an empty text, which keeps the value).
    int SetCellText(int row, int column, const std::string& text);

private:
    int rows_ = 0;
};

} // namespace pcb::settings
