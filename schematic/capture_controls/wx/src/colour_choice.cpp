/*
 * Turns layer colours into toolkit colours and swatches, and lets the user pick one from a pop-up
 * menu. chooseColour first asks the scripted answer if one is set; otherwise it builds the menu
 * from the palette, shows it and maps the chosen id back to a colour. -1 is a choice of no colour,
 * while an empty result means that nothing was chosen.
 */
#include "capture/capture_controls/wx/colour_choice.h"

#include "capture/capture_controls/formatting_grid.h"

#include <wx/bitmap.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace capture {

namespace {

// Values are 0x00BBGGRR, so 0x0000ff is red; a menu entry's colour is found by its index here.
constexpr uint32_t palette[] = {
    0x000000, 0x000080, 0x0000ff, 0x00ffff, 0x00ff00, 0x008000, 0x008080, 0x800000,
    0xff0000, 0xffff00, 0xff00ff, 0x800080, 0x808000, 0x808080, 0xc0c0c0, 0xffffff,
};

std::function<std::optional<int32_t>(int32_t)>& scriptedAnswer() {
    static std::function<std::optional<int32_t>(int32_t)> answer;
    return answer;
}

} // namespace

// Takes the low byte as red. -1 would come out as white, so callers must deal with None before
// converting.
wxColour toolkitColour(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                    static_cast<unsigned char>((c >> 16) & 0xFF));
}

int32_t layerColourOf(const wxColour& colour) {
    return static_cast<int32_t>(colour.Red() | (colour.Green() << 8) | (colour.Blue() << 16));
}

wxBitmap colourSwatch(int32_t colour, int width, int height) {
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    if (colour < 0) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, width, height);
        dc.DrawLine(0, 0, width, height);
        // DrawLine leaves out its end point, so the line runs on to -1, just outside the bitmap.
        dc.DrawLine(0, height - 1, width, -1);
    } else {
        dc.SetBrush(wxBrush(toolkitColour(colour)));
        dc.DrawRectangle(0, 0, width, height);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

std::optional<int32_t> chooseColour(wxWindow& over, int32_t current) {
    if (scriptedAnswer())
        return scriptedAnswer()(current);
    wxMenu menu;
    const int noneId = wxWindow::NewControlId(), moreId = wxWindow::NewControlId();
    menu.Append(noneId, kNoneColourText);
    std::vector<int> ids;
    for (uint32_t c : palette) {
        ids.push_back(wxWindow::NewControlId());
        // The menu takes ownership of the item once it is appended.
        auto* item =
            new wxMenuItem(&menu, ids.back(),
                           wxString::Format("#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        item->SetBitmap(colourSwatch(static_cast<int32_t>(c), 16, 12));
        menu.Append(item);
    }
    menu.Append(moreId, kMoreColoursText);
    const int chosen = over.GetPopupMenuSelectionFromUser(menu);
    if (chosen == noneId)
        return int32_t{-1};
    for (size_t i = 0; i < ids.size(); ++i)
        if (chosen == ids[i])
            return static_cast<int32_t>(palette[i]);
    if (chosen == moreId) {
        wxColourData data;
        if (current >= 0)
            data.SetColour(toolkitColour(current));
        wxColourDialog dialog(&over, &data);
        if (dialog.ShowModal() == wxID_OK)
            return layerColourOf(dialog.GetColourData().GetColour());
    }
    // Reached when the menu is dismissed or the colour dialog is cancelled; the caller can tell
    // this from a choice of None.
    return std::nullopt;
}

void setColourChoiceAnswer(std::function<std::optional<int32_t>(int32_t current)> answer) {
    scriptedAnswer() = std::move(answer);
}

} // namespace capture
