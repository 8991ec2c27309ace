/*
 * Draws and edits the special cells of a property grid: colours, line widths, line styles and
 * choices from a list. The renderers let the base class paint the background, then draw a picture
 * computed from the cell's text. GridListEditor offers an item's options in a combo box, and an
 * edit runs through Create(), BeginEdit(), EndEdit() and, if the value changed, ApplyEdit(). Cells
 * and list share paintPicture(), so an option looks alike in both.
 */
#include "capture/dialogs/grid_item_properties.h"

#include <wx/bmpcbox.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>

namespace capture::wxui {

namespace {

gridRect toGrid(const wxRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

wxColour toColour(uint32_t bgr) {
    // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// A colour cell's text as its colour: a decimal number, anything else no colour.
int64_t colourOf(const wxString& text) {
    long long colour = 0;
    // Text that does not parse as a whole number, or is negative, counts as no colour.
    return text.ToLongLong(&colour) && colour >= 0 ? static_cast<int64_t>(colour) : gridNoColor;
}

void paintColour(wxDC& dc, const wxRect& rect, int64_t colour) {
    const colorCellPicture p = colorCellPictureIn(toGrid(rect), colour);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(toColour(p.fill)));
    dc.DrawRectangle(p.box.left, p.box.top, p.box.width(), p.box.height());
    if (p.cross) {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
        dc.DrawLine(p.crossLine1.left, p.crossLine1.top, p.crossLine1.right, p.crossLine1.bottom);
        dc.DrawLine(p.crossLine2.left, p.crossLine2.top, p.crossLine2.right, p.crossLine2.bottom);
    }
}

// The picture of a width or style value, in the cell and in the list.
void paintPicture(wxDC& dc, const wxRect& rect, gridItemKind kind, int32_t value, const wxColour& ink) {
    // A width is a filled bar, drawn without a pen so that no outline thickens it; a style is a
    // line one pixel wide.
    const gridRect r = toGrid(rect);
    if (kind == gridItemKind::lineWidth) {
        const gridRect bar = widthBarIn(r, value);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(bar.left, bar.top, bar.width(), bar.height());
        return;
    }
    const styleLinePicture line = styleLineIn(r, value);
    const wxPenStyle pen = line.pen == gridPenStyle::dash  ? wxPENSTYLE_SHORT_DASH
                           : line.pen == gridPenStyle::dot ? wxPENSTYLE_DOT
                                                           : wxPENSTYLE_SOLID;
    dc.SetPen(wxPen(ink, 1, pen));
    dc.DrawLine(line.x0, line.y, line.x1, line.y);
}

bool pictured(gridItemKind kind) {
    return kind == gridItemKind::lineWidth || kind == gridItemKind::lineStyle;
}

// A width or style option as the list shows it.
wxBitmap optionPicture(gridItemKind kind, const std::string& option) {
    // The picture keeps 2 pixels free above and below: 16 high, with 12 for the drawing.
    wxBitmap picture(48, 16);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    paintPicture(dc, wxRect(0, 2, 48, 12), kind, optionNumber(option), *wxBLACK);
    // The bitmap must leave the memory DC before it is handed on, as a bitmap still selected there
    // may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

// The read-only list of a list cell (the toolkit's own, so its open list keeps the edit going);
// width and style options shown as their pictures.
class listCombo : public wxBitmapComboBox {
public:
    listCombo(wxWindow* parent, wxWindowID id, const gridItem& item)
        : wxBitmapComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY) {
        // Entries are added in the order of options(), so an entry's index is the option's index.
        // Pictured entries have an empty text, which is why the editor works with indexes and not
        // with the combo's text.
        for (const std::string& o : item.options()) {
            if (pictured(item.kind()))
                Append(wxEmptyString, optionPicture(item.kind(), o));
            else
                Append(wxString::FromUTF8(o));
        }
    }
};

} // namespace

void GridColorRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                             int col, bool selected) {
    // The base class fills the cell's background first; an empty value leaves it at that.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
    const wxString value = grid.GetCellValue(row, col);
    if (!value.empty())
        paintColour(dc, rect, colourOf(value));
}

wxSize GridColorRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
    return wxSize(40, grid.GetDefaultRowSize());
}

void GridPictureRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                               int col, bool selected) {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
    const wxString value = grid.GetCellValue(row, col);
    if (!value.empty())
        paintPicture(dc, wxRect(rect).Deflate(0, 2), kind_, optionNumber(value.utf8_string()),
                     selected ? grid.GetSelectionForeground() : attr.GetTextColour());
}

wxSize GridPictureRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
    return wxSize(48, grid.GetDefaultRowSize());
}

GridListEditor::GridListEditor(gridItem item) : item_(std::move(item)) {}

void GridListEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) {
    auto* combo = new listCombo(parent, id, item_);
    // m_control has to be set before the base class's Create() below, which attaches the grid's
    // event handler to it.
    m_control = combo;
    // A choice ends the edit, as leaving the cell does.
    combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        // Ending the edit hides the combo, so it is put off until the combo's own event is
        // finished. By then the edit may have ended another way, hence the second check. grid_ is
        // the grid of the latest BeginEdit().
        if (wxGrid* grid = grid_)
            grid->CallAfter([grid] {
                if (grid->IsCellEditControlEnabled())
                    grid->DisableCellEditControl();
            });
    });
    wxGridCellEditor::Create(parent, id, handler);
}

int GridListEditor::indexOf(const wxString& value) const {
    const std::string now = value.utf8_string();
    for (size_t i = 0; i < item_.options().size(); ++i) {
        const std::string& option = item_.options()[i];
        // Widths and styles also match by number, so a value spelled differently from its option
        // is still found. The first match wins; without one, wxNOT_FOUND leaves the combo with no
        // selection.
        if (option == now || (pictured(item_.kind()) && optionNumber(option) == optionNumber(now)))
            return static_cast<int>(i);
    }
    return wxNOT_FOUND;
}

void GridListEditor::BeginEdit(int row, int col, wxGrid* grid) {
    grid_ = grid;
    value_ = grid->GetTable()->GetValue(row, col);
    auto* combo = static_cast<listCombo*>(m_control);
    combo->SetSelection(indexOf(value_));
    combo->SetFocus();
    // The list opens at once: one click on the cell offers the choices.
    combo->CallAfter([combo] {
        // The call runs later, when the edit may be over and the combo hidden; a list must not
        // open then.
        if (combo->IsShownOnScreen())
            combo->Popup();
    });
}

bool GridListEditor::EndEdit(int, int, const wxGrid*, const wxString& before, wxString* after) {
    const int index = static_cast<listCombo*>(m_control)->GetSelection();
    // The choice is tried on a copy, so item_ stays as it was whether or not the index is
    // accepted.
    gridItem chosen = item_;
    if (!chosen.choose(index))
        return false;
    const wxString now = wxString::FromUTF8(chosen.text());
    // False tells the grid that nothing changed, and ApplyEdit() is not called; choosing the
    // present value again therefore writes nothing.
    if (now == before)
        return false;
    value_ = now;
    if (after)
        *after = now;
    return true;
}

void GridListEditor::ApplyEdit(int row, int col, wxGrid* grid) {
    // Writes the value_ that EndEdit() stored just before.
    grid->GetTable()->SetValue(row, col, value_);
}

void GridListEditor::Show(bool show, wxGridCellAttr* attr) {
    auto* combo = static_cast<listCombo*>(m_control);
    // An open list is closed before its combo is hidden. The combo may be null here, if the
    // control has not been created yet.
    if (!show && combo)
        combo->Dismiss();
    wxGridCellEditor::Show(show, attr);
}

void GridListEditor::Reset() {
    // value_ is still the text read by BeginEdit() until EndEdit() accepts a choice, so this
    // restores the starting selection.
    static_cast<listCombo*>(m_control)->SetSelection(indexOf(value_));
}

std::vector<enumeratedFont> toolkitFonts() {
    std::vector<enumeratedFont> fonts;
    // Each face name fills both name fields of its entry.
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        fonts.push_back({face.utf8_string(), face.utf8_string(), 4});
    return fonts;
}

} // namespace capture::wxui
