#include "capture/dialogs/grid_item_properties.h"

#include "capture/dialogs/choosers.h"

#include <wx/dc.h>
#include <wx/fontenum.h>
#include <wx/propgrid/propgrid.h>

namespace capture::wxui {

namespace {

gridRect toGrid(const wxRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

wxColour toColour(uint32_t bgr) {
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The pictures of width and style cells, in the cell and in the list.
void paintListPicture(wxDC& dc, const wxRect& rect, gridItemKind kind, int32_t value) {
    const gridRect r = toGrid(rect);
    if (kind == gridItemKind::lineWidth) {
        const gridRect bar = widthBarIn(r, value);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(bar.left, bar.top, bar.width(), bar.height());
        return;
    }
    const styleLinePicture line = styleLineIn(r, value);
    const wxPenStyle pen = line.pen == gridPenStyle::dash  ? wxPENSTYLE_SHORT_DASH
                           : line.pen == gridPenStyle::dot ? wxPENSTYLE_DOT
                                                           : wxPENSTYLE_SOLID;
    dc.SetPen(wxPen(*wxBLACK, 1, pen));
    dc.DrawLine(line.x0, line.y, line.x1, line.y);
}

wxPGChoices choicesOf(const gridItem& item) {
    wxPGChoices choices;
    for (const std::string& option : item.options())
        choices.Add(wxString::FromUTF8(option));
    return choices;
}

int indexOfValue(const gridItem& item) {
    const std::string now = item.text();
    for (size_t i = 0; i < item.options().size(); ++i) {
        const std::string& option = item.options()[i];
        if (option == now ||
            (std::holds_alternative<int64_t>(item.value()) && optionNumber(option) == item.number()))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

GridColorProperty::GridColorProperty(const wxString& label, gridItem item)
    : wxEditorDialogProperty(label, wxPG_LABEL), item_(std::move(item)) {
    SetFlag(wxPG_PROP_NOEDITOR);
    m_value = wxVariant(static_cast<long>(item_.number()));
}

wxString GridColorProperty::ValueToString(wxVariant&, int) const {
    return wxString();
}

wxSize GridColorProperty::OnMeasureImage(int) const {
    return wxSize(40, -1);
}

void GridColorProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData&) {
    const colorCellPicture p = colorCellPictureIn(toGrid(rect), item_.number());
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(toColour(p.fill)));
    dc.DrawRectangle(p.box.left, p.box.top, p.box.width(), p.box.height());
    if (p.cross) {
        dc.DrawLine(p.crossLine1.left, p.crossLine1.top, p.crossLine1.right, p.crossLine1.bottom);
        dc.DrawLine(p.crossLine2.left, p.crossLine2.top, p.crossLine2.right, p.crossLine2.bottom);
    }
}

// Only the button: the colour is never typed.
const wxPGEditor* GridColorProperty::DoGetEditorClass() const {
    return wxPGEditor_TextCtrlAndButton;
}

bool GridColorProperty::DisplayEditorDialog(wxPropertyGrid*, wxVariant& value) {
    if (!item_.clickColor([](uint32_t& c) { return chooseColor(c); }))
        return false;
    value = wxVariant(static_cast<long>(item_.number()));
    return true;
}

void GridColorProperty::openChooser(wxPropertyGrid* grid) {
    if (!item_.clickColor([](uint32_t& c) { return chooseColor(c); }))
        return;
    if (grid)
        grid->ChangePropertyValue(this, wxVariant(static_cast<long>(item_.number())));
    else
        SetValue(wxVariant(static_cast<long>(item_.number())));
}

void openColorCellsOnClick(wxPropertyGrid* grid) {
    grid->Bind(wxEVT_LEFT_DOWN, [grid](wxMouseEvent& event) {
        event.Skip();
        const wxPropertyGridHitTestResult hit = grid->HitTest(event.GetPosition());
        auto* colour = dynamic_cast<GridColorProperty*>(hit.GetProperty());
        if (!colour || hit.GetColumn() != 1)
            return;
        // After the grid has taken the press (selection, focus).
        grid->CallAfter([grid, colour] { colour->openChooser(grid); });
    });
}

GridListProperty::GridListProperty(const wxString& label, gridItem item)
    : wxEnumProperty(label, wxPG_LABEL), item_(std::move(item)) {
    wxPGChoices choices = choicesOf(item_);
    syncing_ = true;
    SetChoices(choices);
    const int index = indexOfValue(item_);
    if (index >= 0)
        SetChoiceSelection(index);
    syncing_ = false;
}

bool GridListProperty::pictured() const {
    return item_.kind() == gridItemKind::lineWidth || item_.kind() == gridItemKind::lineStyle;
}

wxString GridListProperty::ValueToString(wxVariant& value, int flags) const {
    if (pictured() && !(flags & (wxPG_FULL_VALUE | wxPG_EDITABLE_VALUE)))
        return wxString();
    return wxEnumProperty::ValueToString(value, flags);
}

wxSize GridListProperty::OnMeasureImage(int) const {
    return pictured() ? wxSize(48, -1) : wxSize(0, 0);
}

void GridListProperty::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& paintData) {
    const int index = paintData.m_choiceItem;
    const int32_t value = index >= 0 && index < static_cast<int>(item_.options().size())
                              ? optionNumber(item_.options()[static_cast<size_t>(index)])
                              : static_cast<int32_t>(item_.number());
    paintListPicture(dc, rect, item_.kind(), value);
}

void GridListProperty::OnSetValue() {
    wxEnumProperty::OnSetValue();
    if (syncing_)
        return;
    const int index = GetChoiceSelection();
    if (index >= 0 && index != indexOfValue(item_))
        item_.choose(index);
}

std::vector<enumeratedFont> toolkitFonts() {
    std::vector<enumeratedFont> fonts;
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        fonts.push_back({face.utf8_string(), face.utf8_string(), 4});
    return fonts;
}

} // namespace capture::wxui
