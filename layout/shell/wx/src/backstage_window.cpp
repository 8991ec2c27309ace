/*
 * Builds the page that covers the design while the File menu is open: a blue column of buttons on
 * the left and a book of pages on the right. The constructor walks the frame's backstage items
 * once, turning each into either a button that runs a command or a button with a page behind it.
 * Clicks go to the frame or its backstage model, and refresh() then brings the book and the recent
 * list in line with that model. pageOrder_ runs parallel to the book's pages, so an index found in
 * one holds in the other. The frame is kept by reference and has to outlive the window.
 */
#include "pcb/shell/wx/backstage_window.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/ribbon.h"

#include "platform/ui/ribbon.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/dataview.h>
#include <wx/scrolwin.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

namespace pcb::wxui {

namespace {

const wxColour BackstageBlue(0, 0, 192);

wxStaticText* title(wxWindow* parent, const std::string& text) {
    auto* t = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(text));
    wxFont f = t->GetFont();
    f.SetPointSize(f.GetPointSize() + 6);
    t->SetFont(f);
    return t;
}

wxStaticText* caption(wxWindow* parent, const std::string& text) {
    auto* t = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(text));
    t->SetFont(t->GetFont().Bold());
    return t;
}

// A gallery item's label broken at its words into lines no wider than `width` pixels as `dc`
// draws them (a word longer than the line stands alone on its line).
std::vector<wxString> wrappedLines(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    // The escape character 0 turns escaping off, so a backslash in a label stays an ordinary
    // character.
    for (const wxString& word : wxSplit(text, ' ', 0)) {
        // Two spaces in a row give an empty piece; dropping it keeps lines from starting or ending
        // with a stray space.
        if (word.empty())
            continue;
        // Words are packed greedily. With a width of 76 and words of 40, 30 and 50 pixels and a
        // space of 4, the first two share a line (74) and the third starts a new one. An empty
        // label yields no lines at all.
        if (!lines.empty() && dc.GetTextExtent(lines.back() + " " + word).x <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

// The size of a gallery's items: 96 x 88 pixels, taller where a label needs more lines; the
// button's frame and padding take 20 of its width.
constexpr int GalleryItemWidth = 96, GalleryItemHeight = 88, GalleryLabelMargin = 20;

// A gallery item's face: its picture, and under it its label, each line centred. The toolkit's
// button lays a label of several lines out flush left, so the face is one picture drawn here, the
// label's lines in the button's own font and colour over a clear background.
wxBitmap galleryFace(wxWindow& button, const wxBitmap& picture, const wxString& label) {
    const int width = GalleryItemWidth - GalleryLabelMargin;
    std::vector<wxString> lines;
    int lineHeight = 0;
    {
        // Text can be measured only on a memory DC that has a bitmap selected, and the face's
        // height is not known before the label is broken, so a throwaway pixel serves for the
        // measuring.
        wxBitmap probe(1, 1, 24);
        wxMemoryDC dc(probe);
        dc.SetFont(button.GetFont());
        lines = wrappedLines(dc, label, width);
        lineHeight = dc.GetCharHeight();
    }
    // A picture 48 pixels high over two lines of 15 gives 48 + 4 + 30 = 82. The same 4 pixel gap
    // is used again where the lines are drawn, so the two have to change together.
    const int height = picture.GetHeight() + 4 + lineHeight * int(lines.size());
    // The lines drawn black on white give each pixel's coverage.
    wxBitmap mask(width, height, 24);
    {
        // The DC lives in its own block so that the bitmap is released from it before
        // ConvertToImage() reads the pixels.
        wxMemoryDC dc(mask);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(button.GetFont());
        dc.SetTextForeground(*wxBLACK);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int w = dc.GetTextExtent(lines[i]).x;
            dc.DrawText(lines[i], (width - w) / 2, picture.GetHeight() + 4 + lineHeight * int(i));
        }
    }
    const wxImage coverage = mask.ConvertToImage();
    wxImage face(width, height);
    face.InitAlpha();
    const wxColour ink = button.GetForegroundColour();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Every pixel takes the text colour and only the alpha shapes the letters: white (255)
            // becomes alpha 0, black (0) becomes 255, and an edge pixel of 100 becomes 155, which
            // keeps the smoothing on any background.
            face.SetRGB(x, y, ink.Red(), ink.Green(), ink.Blue());
            face.SetAlpha(x, y, uint8_t(255 - coverage.GetGreen(x, y)));
        }
    wxImage top = picture.ConvertToImage();
    // GetAlpha() below needs an alpha channel; a picture without one gets it here.
    if (!top.HasAlpha())
        top.InitAlpha();
    // A picture 56 wide in a face of 76 starts at column 10. One of 90 starts at -7, and the range
    // test in the loop cuts 7 columns from each side.
    const int left = (width - top.GetWidth()) / 2;
    for (int y = 0; y < top.GetHeight(); ++y)
        for (int x = 0; x < top.GetWidth(); ++x)
            if (left + x >= 0 && left + x < width) {
                // The picture's pixels replace the face's instead of being blended with them. That
                // loses no text, since the lines start 4 pixels below the picture.
                face.SetRGB(left + x, y, top.GetRed(x, y), top.GetGreen(x, y), top.GetBlue(x, y));
                face.SetAlpha(left + x, y, top.GetAlpha(x, y));
            }
    return wxBitmap(face);
}

} // namespace

BackstageWindow::BackstageWindow(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent, wxID_ANY), frame_(frame) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxPanel(this, wxID_ANY);
    column->SetBackgroundColour(BackstageBlue);
    auto* entries = new wxBoxSizer(wxVERTICAL);
    pages_ = new wxSimplebook(this, wxID_ANY);
    auto* back = new wxButton(column, wxID_ANY, wxString::FromUTF8("\u25C0"), wxDefaultPosition,
                              wxSize(150, 34), wxBORDER_NONE | wxBU_LEFT);
    back->SetBackgroundColour(BackstageBlue);
    back->SetForegroundColour(*wxWHITE);
    back->SetToolTip("Back to the design (Esc)");
    back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { frame_.closeBackstage(); });
    back_ = back;
    entries->Add(back, 0, wxEXPAND | wxBOTTOM, 8);
    const std::vector<BackstageItem>& items = frame_.backstage().items();
    for (const BackstageItem& item : items) {
        // The label may carry a key tip as well; only its text part goes on the button and, for a
        // page, into the book.
        const std::string label = splitLabel(item.label).text;
        auto* button = new wxButton(column, wxID_ANY, wxString::FromUTF8(label), wxDefaultPosition,
                                    wxSize(150, 34), wxBORDER_NONE | wxBU_LEFT);
        button->SetBackgroundColour(BackstageBlue);
        button->SetForegroundColour(*wxWHITE);
        if (!item.page) {
            button->SetBitmap(platform::ui::commandBitmap(item.id, label, 16));
            button->Bind(wxEVT_BUTTON,
                         [this, id = item.id](wxCommandEvent&) { frame_.backstageCommand(id); });
        } else {
            // The model takes the new page first, because refresh() reads the page to show back
            // from it.
            button->Bind(wxEVT_BUTTON, [this, page = item.which](wxCommandEvent&) {
                frame_.backstage().showPage(page);
                refresh();
            });
            // Recorded together with the AddPage() below, once for each page item, which is what
            // keeps pageOrder_ and the book at the same indexes.
            pageOrder_.push_back(item.which);
            wxWindow* page = item.which == BackstagePage::Recent ? recentPage(pages_)
                             : item.which == BackstagePage::Help ? helpPage(pages_)
                                                                 : galleryPage(pages_, item.which);
            pages_->AddPage(page, wxString::FromUTF8(label));
        }
        // items_ does not hold this button yet, so a size of 5 means the sixth one: if that is a
        // page item, it gets 12 pixels above it instead of 2.
        entries->Add(button, 0, wxEXPAND | wxTOP, item.page && items_.size() == 5 ? 12 : 2);
        items_.push_back(button);
    }
    column->SetSizer(entries);
    row->Add(column, 0, wxEXPAND);
    row->Add(pages_, 1, wxEXPAND | wxALL, 16);
    SetSizer(row);
}

wxWindow* BackstageWindow::recentPage(wxWindow* parent) {
    auto* page = new wxPanel(parent, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title(page, backstageTitle(BackstagePage::Recent)), 0, wxBOTTOM, 4);
    sizer->Add(new wxStaticLine(page), 0, wxEXPAND | wxBOTTOM, 8);
    // The list stays empty until refresh() fills it.
    recent_ = new wxDataViewListCtrl(page, wxID_ANY);
    recent_->AppendTextColumn("Design", wxDATAVIEW_CELL_INERT, 600);
    recent_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) {
        // ItemToRow() gives a negative row when the item is not found. Otherwise the cell's text
        // goes back to the frame as UTF-8, the form refresh() got it in.
        const int row = recent_->ItemToRow(e.GetItem());
        if (row >= 0)
            frame_.backstageRecent(recent_->GetTextValue(unsigned(row), 0).utf8_string());
    });
    sizer->Add(recent_, 1, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

wxWindow* BackstageWindow::galleryPage(wxWindow* parent, BackstagePage which) {
    auto* page = new wxScrolledWindow(parent, wxID_ANY);
    // A horizontal rate of 0 leaves only vertical scrolling, so the wrap sizers fold their items
    // to the page's width.
    page->SetScrollRate(0, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title(page, backstageTitle(which)), 0, wxBOTTOM, 4);
    sizer->Add(new wxStaticLine(page), 0, wxEXPAND | wxBOTTOM, 8);
    // `number` runs on across the groups: after a first group of 3 items, the second group's first
    // item is 3. The frame's backstageGallery() and the gallery_ key both use this number, so
    // reordering the groups renumbers the items.
    int number = 0, tallest = GalleryItemHeight;
    std::vector<wxButton*> items;
    for (const GalleryGroup& group : backstageGallery(which)) {
        sizer->Add(caption(page, group.caption), 0, wxTOP | wxBOTTOM, 6);
        auto* wrap = new wxWrapSizer(wxHORIZONTAL);
        for (const std::string& label : group.items) {
            // The label centred under the picture, broken into lines where it is wider than the
            // item; the button is named by it.
            auto* item = new wxButton(page, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxSize(GalleryItemWidth, GalleryItemHeight), 0, wxDefaultValidator,
                                      wxString::FromUTF8(label));
            item->SetBitmap(galleryFace(*item, platform::ui::commandBitmap(1000 * int(which) + number, label, 56, 48),
                                        wxString::FromUTF8(label)));
            item->SetToolTip(wxString::FromUTF8(label));
            // Asked after the bitmap is set, so that the height of a label with several lines
            // counts.
            tallest = std::max(tallest, item->GetBestSize().y);
            items.push_back(item);
            item->Bind(wxEVT_BUTTON,
                       [this, which, number](wxCommandEvent&) { frame_.backstageGallery(which, number); });
            gallery_[{int(which), number}] = item;
            wrap->Add(item, 0, wxALL, 4);
            ++number;
        }
        sizer->Add(wrap, 0, wxEXPAND);
    }
    // The page's items stand at one size.
    for (wxButton* item : items)
        item->SetMinSize(wxSize(GalleryItemWidth, tallest));
    page->SetSizer(sizer);
    return page;
}

wxWindow* BackstageWindow::helpPage(wxWindow* parent) {
    auto* page = new wxPanel(parent, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title(page, backstageTitle(BackstagePage::Help)), 0, wxBOTTOM, 4);
    sizer->Add(new wxStaticLine(page), 0, wxEXPAND | wxBOTTOM, 8);
    for (const BackstageHelpLine& line : backstageHelpLines()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* button = new wxButton(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(64, 64));
        button->SetBitmap(platform::ui::commandBitmap(line.button, line.title, 48));
        button->Bind(wxEVT_BUTTON, [this, id = line.button](wxCommandEvent&) { frame_.backstageHelp(id); });
        help_[line.button] = button;
        row->Add(button, 0, wxRIGHT, 10);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        texts->Add(caption(page, line.title));
        auto* description = new wxStaticText(page, wxID_ANY, wxString::FromUTF8(line.description));
        description->Wrap(520);
        texts->Add(description, 0, wxTOP, 2);
        row->Add(texts, 1);
        sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 12);
    }
    sizer->Add(caption(page, "About NimbPCB"), 0, wxTOP, 12);
    sizer->Add(new wxStaticLine(page), 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    sizer->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8(backstageVersionLine())));
    sizer->Add(new wxStaticText(page, wxID_ANY, wxString::FromUTF8(backstageNoticeLine())), 0, wxTOP, 2);
    page->SetSizer(sizer);
    return page;
}

wxWindow* BackstageWindow::galleryItem(BackstagePage page, int item) const {
    const auto it = gallery_.find({int(page), item});
    return it == gallery_.end() ? nullptr : it->second;
}

wxWindow* BackstageWindow::helpButton(int button) const {
    const auto it = help_.find(button);
    return it == help_.end() ? nullptr : it->second;
}

wxWindow* BackstageWindow::pageWindow(BackstagePage page) const {
    // The search gives the book's page of the same index; a backstage page that has no window
    // gives nullptr.
    for (size_t i = 0; i < pageOrder_.size(); ++i)
        if (pageOrder_[i] == page)
            return pages_->GetPage(i);
    return nullptr;
}

BackstagePage BackstageWindow::shownPage() const {
    const int n = pages_->GetSelection();
    // A book without a selection reports a negative index, so the sign is tested before the cast
    // to size_t; the answer is then Recent.
    return n >= 0 && size_t(n) < pageOrder_.size() ? pageOrder_[size_t(n)] : BackstagePage::Recent;
}

void BackstageWindow::refresh() {
    const BackstagePage shown = frame_.backstage().page();
    // ChangeSelection() sends no page events, unlike SetSelection(). A model page that is not in
    // pageOrder_ leaves the book as it stands.
    for (size_t i = 0; i < pageOrder_.size(); ++i)
        if (pageOrder_[i] == shown && pages_->GetSelection() != int(i))
            pages_->ChangeSelection(i);
    if (recent_) {
        // The list is built anew each time; without a recentFiles call-back it ends up empty.
        recent_->DeleteAllItems();
        if (frame_.recentFiles)
            for (const std::string& f : frame_.recentFiles()) {
                wxVector<wxVariant> values;
                values.push_back(wxVariant(wxString::FromUTF8(f)));
                recent_->AppendItem(values);
            }
    }
    Layout();
}

} // namespace pcb::wxui
