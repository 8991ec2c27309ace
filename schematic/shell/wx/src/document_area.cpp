#include "capture/shell/document_area.h"

#include <wx/aui/dockart.h>

#include <utility>

namespace capture {

documentArea::documentArea(wxWindow* parent)
    : wxAuiNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                        wxAUI_NB_WINDOWLIST_BUTTON | wxAUI_NB_CLOSE_ON_ACTIVE_TAB) {}

int documentArea::stackCount() {
    int stacks = 0;
    const wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].name != "dummy")
            ++stacks;
    return stacks;
}

void documentArea::forget(wxWindow* window) {
    if (IsBeingDeleted())
        return;
    const int index = GetPageIndex(window);
    if (index != wxNOT_FOUND)
        RemovePage(static_cast<size_t>(index));
}

wxSize documentArea::CalculateNewSplitSize() {
    return nextSplit_;
}

void documentArea::gather() {
    if (stackCount() <= 1)
        return;
    // Every window leaves its stack and comes back, in order, into one stack: the notebook
    // drops the stacks that are left empty.
    wxWindow* active = GetCurrentPage();
    std::vector<std::pair<wxWindow*, wxString>> pages;
    for (size_t i = 0; i < GetPageCount(); ++i)
        pages.emplace_back(GetPage(i), GetPageText(i));
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    for (const auto& [window, text] : pages)
        AddPage(window, text, false);
    if (active)
        SetSelection(static_cast<size_t>(GetPageIndex(active)));
}

void documentArea::arrange(windowArrangement arrangement) {
    wxWindow* active = GetCurrentPage();
    gather();
    const bool across = arrangement == windowArrangement::tileVertically;
    const wxSize area = GetClientSize();
    const int count = static_cast<int>(GetPageCount());
    // Between two tiles stands the splitter.
    const int gap = m_mgr.GetArtProvider()->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    for (const tileSplit& split : tileSplits(arrangement, count, across ? area.x : area.y, gap)) {
        nextSplit_ = across ? wxSize(split.extent, area.y) : wxSize(area.x, split.extent);
        Split(static_cast<size_t>(split.window), across ? wxRIGHT : wxBOTTOM);
    }
    if (active && GetPageIndex(active) != wxNOT_FOUND)
        SetSelection(static_cast<size_t>(GetPageIndex(active)));
}

} // namespace capture
