/*
 * Turns property rows into wxPropertyGrid properties and keeps them current. A fill either clears
 * the grid and makes new properties, or finds the existing ones by name and updates their value,
 * look and enabling. The record name is both label and lookup key, so it ties the two paths
 * together.
 */
#include "capture/properties/wx/property_grid_rows.h"

#include "capture/properties/property_edits.h"
#include "capture/string_table.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

namespace capture {

namespace {

const wxColour greyText(186, 186, 186);

wxString gridText(const std::string& s) {
    return wxString::FromUTF8(s);
}

wxPGProperty* makeProperty(const propertyRow& row) {
    const wxString name = gridText(row.record.name);
    wxPGProperty* p = nullptr;
    if (!row.options.empty()) {
        wxArrayString choices;
        for (const std::string& o : row.options)
            choices.Add(gridText(o));
        // A free-edit row takes text outside its list, so its shown value goes in as text, not as
        // an index.
        if (row.freeEdit) {
            p = new wxEditEnumProperty(name, name, choices, wxArrayInt(), gridText(row.shown));
        } else {
            auto* e = new wxEnumProperty(name, name, choices);
            // Case is ignored: a shown "right" among "Left" and "Right" gives index 1.
            const int at = choices.Index(gridText(row.shown), false);
            if (at != wxNOT_FOUND)
                e->SetChoiceSelection(at);
            p = e;
        }
    } else {
        p = new wxStringProperty(name, name, gridText(row.shown));
    }
    p->SetClientData(nullptr);
    return p;
}

// The value cell drawn by its look: a plain value grey italic, a deeper level's annotation bold.
void showLook(wxPropertyGrid& grid, wxPGProperty& p, valueLook look) {
    wxPGCell& cell = p.GetOrCreateCell(1);
    // Starting from the grid's own font drops the italic or bold a reused cell kept from its
    // earlier look.
    wxFont font = grid.GetFont();
    if (look == valueLook::plain)
        font.MakeItalic();
    else if (look == valueLook::nested)
        font.MakeBold();
    cell.SetFont(font);
    cell.SetFgCol(look == valueLook::plain || look == valueLook::multiple ? greyText
                                                                          : grid.GetCellTextColour());
}

} // namespace

void preparePropertyGrid(wxPropertyGrid& grid) {
    grid.SetUnspecifiedValueAppearance(
        wxPGCell(gridText(resText(propmsg::multipleValues)), wxNullBitmap, greyText, wxNullColour));
}

void fillPropertyGrid(wxPropertyGrid& grid, const std::vector<propertyRow>& rows, bool rebuild) {
    // Only the count is compared: when names or option lists change at an equal count, the caller
    // must pass rebuild, since refreshing in place never renews the choices.
    if (!rebuild && grid.GetRoot()->GetChildCount() != rows.size())
        rebuild = true;
    if (rebuild)
        grid.Clear();
    for (const propertyRow& row : rows) {
        wxPGProperty* p =
            rebuild ? grid.Append(makeProperty(row)) : grid.GetPropertyByName(gridText(row.record.name));
        if (!p)
            continue;
        if (!rebuild && !row.record.multipleValues && p->GetValueAsString() != gridText(row.shown))
            p->SetValueFromString(gridText(row.shown));
        if (row.record.multipleValues)
            p->SetValueToUnspecified();
        showLook(grid, *p, row.look);
        p->Enable(row.enabled);
    }
    grid.Refresh();
}

} // namespace capture
