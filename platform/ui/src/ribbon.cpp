/*
 * Builds a ribbon window from page specs and keeps its pages, labels, look, quick-access buttons
 * and keyboard tips in step. Page numbers here leave out the File tab, which is page 0 of the
 * toolkit's bar, so each crossing to or from the bar adds or subtracts one. User actions arrive as
 * toolkit events and leave through the on... callbacks, while syncing_ mutes the handlers during
 * changes made by code. Key presses go through keyTipKey to the RibbonKeyTips state, whose answers
 * answerKeyTip carries out. Pictures come from stock art or are drawn from a label's initials.
 */
#include "platform/ui/ribbon.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon_layout.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/popupwin.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cctype>
#include <set>

namespace platform::ui {

namespace {

// The art of the ribbon with a logo at the right end of each page, where its panels leave room.
class LogoArt : public wxRibbonMSWArtProvider {
public:
    wxBitmap logo;
    wxRibbonArtProvider* Clone() const override {
        // CloneTo copies only what the base class knows, so the logo has to be copied by hand or a
        // cloned provider would draw none.
        auto* copy = new LogoArt;
        CloneTo(copy);
        copy->logo = logo;
        return copy;
    }
    void DrawPageBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override {
        wxRibbonMSWArtProvider::DrawPageBackground(dc, wnd, rect);
        if (!logo.IsOk() || !wnd)
            return;
        // Finds the first free column right of the shown panels. GetRight is the last column
        // inside a rectangle, hence the 1 added: a panel at x 10 and 50 wide ends at 59 and gives
        // 60. With no panel shown it stays at the page's left edge.
        int panelsRight = rect.x;
        for (const wxWindow* child : wnd->GetChildren())
            if (child->IsShown())
                panelsRight = std::max(panelsRight, child->GetRect().GetRight() + 1);
        // The panels' edge is passed relative to the page's left. An empty answer means there is
        // no place for the logo, and the page stays plain.
        const auto place = categoryLogoRect({rect.x, rect.y, rect.width, rect.height}, panelsRight - rect.x,
                                            {logo.GetWidth(), logo.GetHeight()});
        if (place)
            dc.DrawBitmap(logo, place->x, place->y, true);
    }
};

// The toolkit keeps the tabs' rectangles to itself; this asks which tab a point hits.
class TabbedRibbonBar : public wxRibbonBar {
public:
    using wxRibbonBar::wxRibbonBar;
    wxRect tabRect(int index) {
        // Probes a grid of points, every 3 pixels across and every 6 down from 2 to 38, until one
        // lands on the wanted tab. The index is the toolkit's, with the File tab at 0. A tab that
        // no point hits, such as a hidden one, gives an empty rectangle.
        for (int x = 0; x < GetClientSize().x; x += 3)
            for (int y = 2; y < 40; y += 6) {
                int hit = -1;
                if (wxRibbonPageTabInfo* info = HitTestTabs(wxPoint(x, y), &hit); info && hit == index)
                    return info->rect;
            }
        return {};
    }
};

struct LookColours {
    wxColour primary, secondary, tertiary;
};

// The secondary colour is the highlight and the tertiary one the text, which is why the dark
// default look has white there. Numbers other than 0 and 1 share the default.
LookColours lookColours(int look) {
    switch (look) {
    case 0:
        return {wxColour(194, 216, 241), wxColour(255, 223, 114), wxColour(0, 0, 0)};
    case 1:
        return {wxColour(214, 218, 224), wxColour(255, 223, 114), wxColour(0, 0, 0)};
    default:
        return {wxColour(96, 100, 108), wxColour(255, 210, 90), wxColour(255, 255, 255)};
    }
}

// The initials of a label: its first letter and that of its second word, or its first two.
std::string initialsOf(const std::string& label) {
    std::string out;
    // A character that is neither letter nor digit ends a word, so "Save As" gives "SA", "Zoom In
    // Window" gives "ZI" and "Re-do" gives "RD".
    bool wordStart = true;
    for (const char c : label) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (alnum && wordStart && out.size() < 2)
            out += char(std::toupper(static_cast<unsigned char>(c)));
        wordStart = !alnum;
    }
    // A single word is filled up with its next letter or digit in lower case: "Copy" gives "Co". A
    // label without letters or digits ends as "?", so the picture is never blank.
    if (out.size() == 1)
        for (size_t i = 1; i < label.size() && out.size() < 2; ++i)
            if (std::isalnum(static_cast<unsigned char>(label[i])))
                out += char(std::tolower(static_cast<unsigned char>(label[i])));
    return out.empty() ? std::string("?") : out;
}

// The keyboard access of the pages as built: each page's tip, its buttons' and launchers'.
RibbonKeyTips keyTipsOf(const std::vector<RibbonPageSpec>& pages, const std::string& fileKeyTip) {
    std::vector<KeyTipPage> tips;
    for (const RibbonPageSpec& page : pages) {
        // Every page gets an entry, even one without a tip, because showKeyTips uses the same page
        // number for keyTips_ and pages_. Pages start as shown, which matches shown_ in the
        // constructor.
        KeyTipPage p{page.keyTip, true, {}};
        for (const RibbonPanelSpec& panel : page.panels) {
            // Only a pure dropdown is marked as opening a menu; a hybrid button's tip presses its
            // main part. Buttons without a tip cannot be reached by keyboard.
            for (const RibbonButtonSpec& b : panel.buttons)
                if (!b.keyTip.empty())
                    p.elements.push_back({b.command, b.keyTip, b.kind == RibbonButtonKind::Dropdown, false});
            if (panel.launcher && !panel.launcherKeyTip.empty())
                p.elements.push_back({panel.launcher, panel.launcherKeyTip, false, true});
        }
        tips.push_back(std::move(p));
    }
    return RibbonKeyTips(fileKeyTip, std::move(tips));
}

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

wxBitmap commandBitmap(int command, const std::string& label, int width, int height) {
    // The colour depends on the command alone, so a command looks the same in every size. The
    // product wraps as unsigned, and each channel lands between 70 and 209, dark enough for white
    // letters. Command 1 gives (139, 113, 88) and command 0 gives (70, 70, 70).
    const unsigned h = unsigned(command) * 2654435761u;
    const wxColour fill(70 + (h >> 8) % 140, 70 + (h >> 16) % 140, 70 + (h >> 24) % 140);
    wxImage image(width, height);
    image.InitAlpha();
    {
        // The canvas is 24 bits deep and carries no alpha, so the drawing is copied pixel by pixel
        // into the image, which does.
        wxBitmap canvas(width, height, 24);
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(wxBrush(fill));
        dc.SetPen(wxPen(fill.ChangeLightness(70)));
        // The radius is a sixth of the shorter side, at least 2: 5 for a 32 pixel picture, 2 for
        // 16. The alpha loop below computes the same radius, and both must change together or the
        // corners show white or lose colour.
        dc.DrawRoundedRectangle(0, 0, width, height, std::max(2, std::min(width, height) / 6));
        wxFont font(wxFontInfo(std::max(5, std::min(width, height) * 2 / 5)).Bold());
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxString text = wxString::FromUTF8(initialsOf(label));
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, (width - extent.x) / 2, (height - extent.y) / 2);
        dc.SelectObject(wxNullBitmap);
        const wxImage drawn = canvas.ConvertToImage();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y));
    }
    // The corners outside the rounded square are transparent.
    const int r = std::max(2, std::min(width, height) / 6);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // dx and dy tell how far a pixel reaches into a corner and are 0 along the straight
            // sides. At size 32 with radius 5, pixel (0, 0) gives 25 + 25 = 50, above 25, and
            // turns transparent; (2, 1) gives 9 + 16 = 25 and stays opaque.
            const int dx = x < r ? r - x : x >= width - r ? x - (width - r - 1) : 0;
            const int dy = y < r ? r - y : y >= height - r ? y - (height - r - 1) : 0;
            image.SetAlpha(x, y, dx * dx + dy * dy > r * r ? 0 : 255);
        }
    return wxBitmap(image);
}

wxBitmap programMark(const std::string& name, int width, int height) {
    const wxString text = wxString::FromUTF8(name);
    wxBitmap canvas(width, height, 24);
    wxMemoryDC dc(canvas);
    // The largest bold face whose text fits, with room for the edge on every side.
    wxFont font(wxFontInfo(std::max(6, height * 3 / 5)).Bold());
    dc.SetFont(font);
    // Each new size has to be set on the DC again, since GetTextExtent measures with the DC's font
    // and not with this variable. The loop stops at 6 points even if the text is still too wide,
    // so a long name may be cut off.
    while (font.GetPointSize() > 6 &&
           (dc.GetTextExtent(text).x > width - 4 || dc.GetTextExtent(text).y > height - 4)) {
        font.SetPointSize(font.GetPointSize() - 1);
        dc.SetFont(font);
    }
    const wxSize extent = dc.GetTextExtent(text);
    const wxPoint at((width - extent.x) / 2, (height - extent.y) / 2);
    // The letters drawn twice in black on white: once spread by a pixel (the edge), once in
    // place (the letters); their coverage is the picture's alpha.
    const auto coverage = [&](int spread) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        // A spread of 1 draws the text nine times, shifted by -1 to 1 both ways; a spread of 0
        // draws it once.
        for (int dy = -spread; dy <= spread; ++dy)
            for (int dx = -spread; dx <= spread; ++dx)
                dc.DrawText(text, at.x + dx, at.y + dy);
        // The toolkit hands out what was drawn only once the bitmap has left the DC.
        dc.SelectObject(wxNullBitmap);
        wxImage drawn = canvas.ConvertToImage();
        // The canvas and the font go back into the DC so that the next call draws with the same
        // face.
        dc.SelectObject(canvas);
        dc.SetFont(font);
        return drawn;
    };
    const wxImage edge = coverage(1);
    const wxImage letters = coverage(0);
    dc.SelectObject(wxNullBitmap);
    const wxColour ink(16, 38, 104);
    wxImage image(width, height);
    image.InitAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Black on white makes coverage the inverse of brightness: 255 inside a letter, 0
            // outside, and values between at smoothed borders.
            const int inLetter = 255 - letters.GetRed(x, y);
            const int inEdge = 255 - edge.GetRed(x, y);
            // Ink over white by the letter's coverage.
            image.SetRGB(x, y, (unsigned char)(255 - (255 - ink.Red()) * inLetter / 255),
                         (unsigned char)(255 - (255 - ink.Green()) * inLetter / 255),
                         (unsigned char)(255 - (255 - ink.Blue()) * inLetter / 255));
            // The wider of the two coverages is the alpha, so the spread edge shows as a white rim
            // around the letters. For red, full coverage gives 255 - 239 = 16, half coverage (128)
            // gives 136 and none gives 255.
            image.SetAlpha(x, y, (unsigned char)std::max(inLetter, inEdge));
        }
    return wxBitmap(image);
}

// Reduces a menu or button label to a plain key and looks it up. Mnemonic marks and dots go, and
// the text ends at a tab or line break, so "Save &As...\tF12" becomes "save as". The match is
// exact; an unknown label returns an empty string, which tells commandBitmap to draw initials
// instead.
std::string stockArtOf(const std::string& label) {
    std::string key;
    for (const char c : label) {
        if (c == '&' || c == '.')
            continue;
        if (c == '\t' || c == '\n')
            break;
        key += char(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    // Keys must be written as the loop above leaves them: lower case, with no '&', no dots and no
    // trailing spaces. The map is built on the first call and kept.
    static const std::map<std::string, std::string> art = {{"new", wxART_NEW},
                                                           {"open", wxART_FILE_OPEN},
                                                           {"save", wxART_FILE_SAVE},
                                                           {"save as", wxART_FILE_SAVE_AS},
                                                           {"print", wxART_PRINT},
                                                           {"undo", wxART_UNDO},
                                                           {"redo", wxART_REDO},
                                                           {"cut", wxART_CUT},
                                                           {"copy", wxART_COPY},
                                                           {"paste", wxART_PASTE},
                                                           {"delete", wxART_DELETE},
                                                           {"find", wxART_FIND},
                                                           {"find objects", wxART_FIND},
                                                           {"replace", wxART_FIND_AND_REPLACE},
                                                           {"help", wxART_HELP},
                                                           {"exit", wxART_QUIT},
                                                           {"close", wxART_CLOSE},
                                                           {"redraw", wxART_REFRESH},
                                                           {"zoom in", "zoom-in"},
                                                           {"zoom out", "zoom-out"},
                                                           {"zoom all", "zoom-fit-best"},
                                                           {"zoom to fit", "zoom-fit-best"},
                                                           {"zoom fit", "zoom-fit-best"},
                                                           {"fit", "zoom-fit-best"},
                                                           {"fit circuit", "zoom-fit-best"}};
    const auto it = art.find(key);
    return it == art.end() ? std::string() : it->second;
}

wxBitmap commandBitmap(int command, const std::string& label, int size) {
    if (const std::string art = stockArtOf(label); !art.empty()) {
        // The art provider may lack a picture or hand out another size than asked. A wrong size is
        // rescaled, as the buttons are laid out for exactly this size; a missing picture falls
        // through to the drawn initials.
        wxBitmap stock = wxArtProvider::GetBitmap(wxString::FromUTF8(art), wxART_TOOLBAR, wxSize(size, size));
        if (stock.IsOk() && (stock.GetWidth() != size || stock.GetHeight() != size))
            stock = wxBitmap(stock.ConvertToImage().Rescale(size, size, wxIMAGE_QUALITY_HIGH));
        if (stock.IsOk())
            return stock;
    }
    return commandBitmap(command, label, size, size);
}

// Children are made with new and belong to their parent windows, so the pointers kept here must
// not be deleted. The callbacks are tested when an event comes, not here, so they can be set after
// construction.
RibbonWindow::RibbonWindow(wxWindow* parent, const std::string& fileLabel,
                           const std::vector<RibbonPageSpec>& pages, const std::string& fileKeyTip)
    : wxPanel(parent, wxID_ANY), keyTips_(keyTipsOf(pages, fileKeyTip)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The strip: the quick-access buttons and the customise arrow on the left, the Style menu on
    // the right.
    strip_ = new wxPanel(this, wxID_ANY);
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    quickRow_ = new wxBoxSizer(wxHORIZONTAL);
    strip->Add(quickRow_, 0, wxALIGN_CENTER_VERTICAL);
    auto* customise = new wxButton(strip_, wxID_ANY, wxString::FromUTF8("\u25BE"), wxDefaultPosition,
                                   wxSize(22, -1), wxBU_EXACTFIT | wxBORDER_NONE);
    customise->SetToolTip("Customize Quick Access Toolbar");
    customise->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onCustomise)
            onCustomise();
    });
    customise_ = customise;
    strip->Add(customise, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    strip->AddStretchSpacer(1);
    auto* style = new wxButton(strip_, wxID_ANY, wxString::FromUTF8("Style \u25BE"), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    style->Bind(wxEVT_BUTTON, [this, style](wxCommandEvent&) {
        if (onStyle)
            onStyle(style, wxPoint(0, style->GetSize().y));
    });
    style_ = style;
    strip->Add(style, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    strip_->SetSizer(strip);
    column->Add(strip_, 0, wxEXPAND);

    bar_ = new TabbedRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxRIBBON_BAR_DEFAULT_STYLE | wxRIBBON_BAR_ALWAYS_SHOW_TABS);
    // The bar takes ownership of the provider. setLogo later looks for this very type to hand it
    // the logo.
    bar_->SetArtProvider(new LogoArt);
    // The File tab: an empty page whose tab opens the backstage.
    new wxRibbonPage(bar_, wxID_ANY, wxString::FromUTF8(fileLabel));
    for (size_t p = 0; p < pages.size(); ++p) {
        auto* page = new wxRibbonPage(bar_, wxID_ANY, wxString::FromUTF8(pages[p].label));
        // pages_ and shown_ grow together, so pageCount-bounded indexes fit both. Page p here is
        // page p + 1 of the bar.
        pages_.push_back(page);
        shown_.push_back(true);
        for (const RibbonPanelSpec& panelSpec : pages[p].panels) {
            // A panel folded for want of room shows a picture of its own.
            const int first = panelSpec.buttons.empty() ? 0 : panelSpec.buttons.front().command;
            auto* panel = new wxRibbonPanel(
                page, wxID_ANY, wxString::FromUTF8(panelSpec.label),
                commandBitmap(first, panelSpec.label, 32, 32), wxDefaultPosition, wxDefaultSize,
                panelSpec.launcher ? wxRIBBON_PANEL_EXT_BUTTON : wxRIBBON_PANEL_DEFAULT_STYLE);
            // A launcher of 0 means the panel has none. The key holds the page as well as the
            // command, so the same launcher can stand on several pages; twice on one page, the
            // later panel wins.
            if (panelSpec.launcher)
                launchers_[{int(p), panelSpec.launcher}] = panel;
            if (panelSpec.launcher)
                panel->Bind(wxEVT_RIBBONPANEL_EXTBUTTON_ACTIVATED,
                            [this, command = panelSpec.launcher](wxRibbonPanelEvent&) {
                                if (onCommand)
                                    onCommand(command);
                            });
            auto* buttons = new wxRibbonButtonBar(panel);
            buttons->SetShowToolTipsForDisabled(true);
            for (const RibbonButtonSpec& b : panelSpec.buttons) {
                const int size = b.large ? 32 : 16;
                const wxBitmap picture = commandBitmap(b.command, b.label, size);
                const wxString label = wxString::FromUTF8(b.label);
                const wxString help = wxString::FromUTF8(b.tooltip);
                const wxRibbonButtonKind kind = b.kind == RibbonButtonKind::Dropdown
                                                    ? wxRIBBON_BUTTON_DROPDOWN
                                                : b.kind == RibbonButtonKind::Hybrid ? wxRIBBON_BUTTON_HYBRID
                                                : b.kind == RibbonButtonKind::Toggle ? wxRIBBON_BUTTON_TOGGLE
                                                                                     : wxRIBBON_BUTTON_NORMAL;
                // The toolkit can shrink a large button when room is short, so it needs a 16 pixel
                // picture too. A small button passes its one picture for both sizes.
                const wxBitmap small = b.large ? commandBitmap(b.command, b.label, 16) : picture;
                auto* button = buttons->AddButton(toolkitId(b.command), label, b.large ? picture : small,
                                                  small, wxNullBitmap, wxNullBitmap, kind, help);
                (void)button;
                // One entry for each command on a page, all buttons of a panel pointing to the
                // same bar. setButtonLabel and the key tips find their bar through this map.
                bars_[{int(p), b.command}] = buttons;
            }
            buttons->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, &RibbonWindow::onButton, this);
            buttons->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &RibbonWindow::onButtonDropdown, this);
        }
    }
    bar_->Bind(wxEVT_RIBBONBAR_PAGE_CHANGING, &RibbonWindow::onPageChanging, this);
    bar_->Bind(wxEVT_RIBBONBAR_PAGE_CHANGED, &RibbonWindow::onPageChangedEvent, this);
    bar_->Bind(wxEVT_RIBBONBAR_TOGGLED, [this](wxRibbonBarEvent&) {
        // Reports only toggles made by the user; setMinimised raises syncing_ so its caller does
        // not hear its own change back.
        if (onMinimised && !syncing_)
            onMinimised(!bar_->ArePanelsShown());
    });
    bar_->Bind(wxEVT_RIBBONBAR_HELP_CLICK, [this](wxRibbonBarEvent&) {
        if (onHelp)
            onHelp();
    });
    // Realize lays out the pages and panels, so it follows the last of them. The first real page
    // is then made active, as page 0 is the File tab.
    bar_->Realize();
    if (!pages_.empty())
        bar_->SetActivePage(size_t(1));
    column->Add(bar_, 0, wxEXPAND);
    SetSizer(column);
    setLook(look_);
}

// Takes the tip windows down while the list that holds them still exists.
RibbonWindow::~RibbonWindow() {
    closeKeyTips();
}

void RibbonWindow::onButton(wxRibbonButtonBarEvent& event) {
    if (onCommand)
        onCommand(commandOf(event.GetId()));
}

// The event does not say where the button lies, so the menu is placed by the mouse: 8 pixels left
// of the pointer, never left of the bar, and at the bar's lower edge. A pointer at x 120 gives
// 112, one at 5 gives 0.
void RibbonWindow::onButtonDropdown(wxRibbonButtonBarEvent& event) {
    if (!onDropdown)
        return;
    wxRibbonButtonBar* bar = event.GetBar();
    wxPoint at(0, bar ? bar->GetSize().y : 0);
    if (bar) {
        // Under the button that was pressed.
        const wxPoint pointer = bar->ScreenToClient(wxGetMousePosition());
        at = wxPoint(std::max(0, pointer.x - 8), bar->GetSize().y);
    }
    onDropdown(commandOf(event.GetId()), bar, at);
}

void RibbonWindow::onPageChanging(wxRibbonBarEvent& event) {
    if (syncing_)
        return;
    if (bar_->GetPageNumber(event.GetPage()) == 0) {
        // The veto keeps the current page in place, so the empty File page is not opened by a
        // click. The callback is queued so that it runs after the bar has finished with this
        // event.
        event.Veto();
        if (onFile)
            CallAfter([this] { onFile(); });
    }
}

void RibbonWindow::onPageChangedEvent(wxRibbonBarEvent& event) {
    if (syncing_)
        return;
    // The File tab gives -1 here and is not reported. Tips belong to the page being left, so they
    // close first; then a page whose labels changed while it was hidden is laid out.
    const int page = bar_->GetPageNumber(event.GetPage()) - 1;
    closeKeyTips();
    followActivePage();
    if (page >= 0 && onPageChanged)
        onPageChanged(page);
}

void RibbonWindow::showPage(int page, bool shown) {
    if (page < 0 || page >= pageCount() || shown_[size_t(page)] == shown)
        return;
    // The flag, the key tips and the bar each keep their own idea of which pages show, so all
    // three change together. syncing_ covers the bar's calls so that a page change they cause is
    // not taken for the user's.
    shown_[size_t(page)] = shown;
    keyTips_.setPageShown(page, shown);
    closeKeyTips();
    syncing_ = true;
    bar_->ShowPage(size_t(page + 1), shown);
    bar_->Realize();
    syncing_ = false;
}

bool RibbonWindow::pageShown(int page) const {
    return page >= 0 && page < pageCount() && shown_[size_t(page)];
}

void RibbonWindow::activatePage(int page) {
    if (page < 0 || page >= pageCount())
        return;
    // With syncing_ up, onPageChangedEvent returns early. That means onPageChanged is not called
    // for a change made by code, and the layout of a stale page has to be started here instead.
    syncing_ = true;
    bar_->SetActivePage(size_t(page + 1));
    syncing_ = false;
    followActivePage();
}

// Gives -1 while the File page is the active one, so callers must not use the result as an index
// unchecked.
int RibbonWindow::activePage() const {
    return bar_->GetActivePage() - 1;
}

void RibbonWindow::setMinimised(bool minimised) {
    if (this->minimised() == minimised)
        return;
    syncing_ = true;
    bar_->ShowPanels(!minimised);
    syncing_ = false;
    // Hiding or showing the panels changes the ribbon's height, so the parent has to share out its
    // space again.
    GetParent()->Layout();
}

bool RibbonWindow::minimised() const {
    return !bar_->ArePanelsShown();
}

void RibbonWindow::setLook(int look) {
    // A number outside the known looks falls back to 2, the dark one. The strip and its two
    // buttons are coloured by hand, since the art provider paints only the ribbon bar.
    look_ = look >= 0 && look < RibbonLooks ? look : 2;
    const LookColours c = lookColours(look_);
    bar_->GetArtProvider()->SetColourScheme(c.primary, c.secondary, c.tertiary);
    strip_->SetBackgroundColour(c.primary);
    strip_->SetForegroundColour(c.tertiary);
    style_->SetForegroundColour(c.tertiary);
    customise_->SetForegroundColour(c.tertiary);
    bar_->Refresh();
    strip_->Refresh();
}

void RibbonWindow::setLogo(const wxBitmap& logo) {
    if (auto* art = dynamic_cast<LogoArt*>(bar_->GetArtProvider()))
        art->logo = logo;
    bar_->Refresh();
}

void RibbonWindow::setQuickAccess(const std::vector<QuickAccessItem>& items) {
    // The old buttons are destroyed and the row emptied before new ones are made. Clear is called
    // without asking it to delete windows, as Destroy has already taken care of them.
    quick_ = items;
    for (wxWindow* w : quickButtons_)
        w->Destroy();
    quickButtons_.clear();
    quickRow_->Clear();
    for (const QuickAccessItem& item : items) {
        auto* button =
            new wxBitmapButton(strip_, toolkitId(item.command), commandBitmap(item.command, item.label, 16),
                               wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        button->SetToolTip(wxString::FromUTF8(item.tooltip));
        // The command is copied into the handler because item refers to the caller's list, which
        // may be gone by the time of a click.
        button->Bind(wxEVT_BUTTON, [this, command = item.command](wxCommandEvent&) {
            if (onCommand)
                onCommand(command);
        });
        quickRow_->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        quickButtons_.push_back(button);
    }
    strip_->Layout();
}

wxRibbonPage* RibbonWindow::pageWindow(int page) const {
    return page >= 0 && page < pageCount() ? pages_[size_t(page)] : nullptr;
}

void RibbonWindow::setButtonLabel(int page, int command, const std::string& label) {
    wxRibbonButtonBar* bar = buttonBarOf(page, command);
    // labels_ remembers the last text set through this method, so repeating the same text costs no
    // new layout. Its entry starts empty, not with the label from the page spec, so the first call
    // for a button passes even when it repeats that label.
    std::string& shown = labels_[{page, command}];
    if (!bar || shown == label)
        return;
    shown = label;
    bar->SetButtonText(toolkitId(command), wxString::FromUTF8(label));
    // The page's panels are measured again (a longer text may need room another panel had), but
    // only while the page shows: a page laid out while hidden keeps the size it had then and
    // showed no buttons once its tab was clicked. A hidden one is laid out when it comes.
    if (page == activePage())
        layOutPage(page);
    else
        stale_.insert(page);
}

void RibbonWindow::layOutPage(int page) {
    // The mark is removed first, so a second queued layout of the same page finds nothing left to
    // do.
    stale_.erase(page);
    wxRibbonPage* window = pageWindow(page);
    if (!window)
        return;
    window->Realize();
    window->Layout();
    window->Refresh();
}

void RibbonWindow::followActivePage() {
    const int page = activePage();
    // The layout is queued so that it runs once the page change is complete. The page is checked
    // again then, because the user may have moved on or an earlier call may have laid it out.
    if (stale_.count(page))
        CallAfter([this, page] {
            if (activePage() == page && stale_.count(page))
                layOutPage(page);
        });
}

wxRibbonButtonBar* RibbonWindow::buttonBarOf(int page, int command) const {
    const auto it = bars_.find({page, command});
    return it == bars_.end() ? nullptr : it->second;
}

void RibbonWindow::updateButtons() {
    // bars_ has an entry for each command, so a bar with several buttons is updated several times.
    // Both loops send update events to the windows themselves without descending into children.
    for (const auto& [key, bar] : bars_)
        static_cast<wxWindow*>(bar)->UpdateWindowUI(wxUPDATE_UI_NONE);
    for (wxWindow* w : quickButtons_)
        w->UpdateWindowUI(wxUPDATE_UI_NONE);
}

wxRect RibbonWindow::tabRect(int page) const {
    // Page -1 gives the File tab's rectangle, which showKeyTips relies on. The cast holds because
    // the constructor makes bar_ as a TabbedRibbonBar.
    return static_cast<TabbedRibbonBar*>(bar_)->tabRect(page + 1);
}

// Returns true when the key was used up here and false when it should go on to its usual receiver.
// Plain Alt and letters drive keyTips_; whatever it answers is carried out by answerKeyTip.
bool RibbonWindow::keyTipKey(const wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    const bool shown = keyTips_.level() != RibbonKeyTips::Level::off;
    if (code == WXK_ALT || code == WXK_WINDOWS_MENU) {
        // Alt held with Ctrl, Shift or another modifier belongs to some other shortcut and does
        // not touch the tips.
        if (event.GetModifiers() & ~wxMOD_ALT)
            return false;
        answerKeyTip(keyTips_.alt());
        return true;
    }
    if (!shown && !event.AltDown())
        return false;
    if (code == WXK_ESCAPE && shown) {
        answerKeyTip(keyTips_.escape());
        return true;
    }
    // The bound comes first because the toolkit's codes for special keys lie far above 127, where
    // isalnum must not be asked.
    const bool letter = code < 128 && std::isalnum(code) != 0;
    if (letter && !event.ControlDown()) {
        const RibbonKeyTips::Level before = keyTips_.level();
        const RibbonKeyTips::Answer answer = keyTips_.letter(char(code), event.AltDown());
        // Alt with a letter no category answers is another window's accelerator.
        if (before == RibbonKeyTips::Level::off && answer.step == RibbonKeyTips::Step::none &&
            keyTips_.typed().empty()) {
            keyTips_.close();
            return false;
        }
        answerKeyTip(answer);
        return true;
    }
    // Any other key ends the keyboard access and goes where it would have gone.
    if (code == WXK_SHIFT || code == WXK_CONTROL)
        return shown;
    if (shown)
        closeKeyTips();
    return false;
}

void RibbonWindow::answerKeyTip(const RibbonKeyTips::Answer& answer) {
    switch (answer.step) {
    case RibbonKeyTips::Step::none:
    case RibbonKeyTips::Step::shown:
        // An unmatched letter redraws too, since the tips to show depend on the state and on what
        // has been typed so far.
        showKeyTips();
        return;
    case RibbonKeyTips::Step::closed:
        closeKeyTips();
        return;
    case RibbonKeyTips::Step::openFile:
        // The tips go first and the callback is queued, so whatever it opens starts after the key
        // event is over and with no tip left on screen.
        closeKeyTips();
        if (onFile)
            CallAfter([this] { onFile(); });
        return;
    case RibbonKeyTips::Step::openPage:
        // Buttons can only carry tips while the panels show, so a minimised ribbon is opened
        // first. activatePage keeps the change silent, which also stops onPageChangedEvent from
        // closing the tips; the callback is therefore made here by hand.
        if (minimised())
            setMinimised(false);
        activatePage(answer.page);
        if (onPageChanged)
            onPageChanged(answer.page);
        // The buttons' tips go where the page's buttons are once it is laid out.
        showKeyTips();
        CallAfter([this] {
            // The level is checked again because the tips may have been closed before the queued
            // call runs.
            if (keyTips_.level() == RibbonKeyTips::Level::elements)
                showKeyTips();
        });
        return;
    case RibbonKeyTips::Step::press:
        closeKeyTips();
        if (onCommand)
            CallAfter([this, command = answer.command] { onCommand(command); });
        return;
    case RibbonKeyTips::Step::dropdown: {
        closeKeyTips();
        const int page = activePage();
        wxRibbonButtonBar* bar = buttonBarOf(page, answer.command);
        if (!onDropdown || !bar)
            return;
        // The menu opens just below the button: GetBottom is its last row, so 1 is added. Unlike
        // onButtonDropdown, the place comes from the button itself, as there was no click to go
        // by.
        const wxRect r = bar->GetItemRect(toolkitId(answer.command));
        CallAfter([this, bar, command = answer.command, at = wxPoint(r.x, r.GetBottom() + 1)] {
            onDropdown(command, bar, at);
        });
        return;
    }
    }
}

void RibbonWindow::showKeyTips() {
    // The tips are rebuilt from nothing each time, so calling this repeatedly leaves no old
    // windows behind.
    for (wxWindow* w : tipWindows_)
        w->Destroy();
    tipWindows_.clear();
    // Each tip under the middle of what it presses (a tab, a button) or at a launcher's corner.
    std::vector<std::pair<std::string, wxPoint>> places;
    if (keyTips_.level() == RibbonKeyTips::Level::categories) {
        const wxRect file = tabRect(-1);
        places.emplace_back(keyTips_.fileTip(), bar_->ClientToScreen(wxPoint(file.x + file.width / 2, file.GetBottom())));
        for (int p = 0; p < pageCount(); ++p) {
            // Hidden pages and pages without a tip get no window, but the numbering still counts
            // them.
            if (!pageShown(p) || keyTips_.pages()[size_t(p)].tip.empty())
                continue;
            const wxRect tab = tabRect(p);
            places.emplace_back(keyTips_.pages()[size_t(p)].tip,
                                bar_->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.GetBottom())));
        }
    } else if (keyTips_.level() == RibbonKeyTips::Level::elements) {
        const int page = keyTips_.page();
        for (const KeyTipElement& e : keyTips_.pages()[size_t(page)].elements) {
            const std::string& typed = keyTips_.typed();
            // Keeps only tips that begin with what was typed: after "F", "FA" and "FB" stay and
            // "C" goes. With nothing typed, all pass.
            if (e.tip.compare(0, typed.size(), typed) != 0)
                continue;
            if (e.launcher) {
                const auto it = launchers_.find({page, e.command});
                // A launcher whose panel is folded or hidden has no visible corner to point at, so
                // it gets no tip.
                if (it != launchers_.end() && it->second->IsShownOnScreen()) {
                    const wxRect r = it->second->GetScreenRect();
                    places.emplace_back(e.tip, wxPoint(r.GetRight() - 6, r.GetBottom() - 4));
                }
                continue;
            }
            wxRibbonButtonBar* bar = buttonBarOf(page, e.command);
            if (!bar || !bar->IsShownOnScreen())
                continue;
            const wxRect r = bar->GetItemRect(toolkitId(e.command));
            // An empty rectangle means the bar has no place for the button in its present layout.
            if (r.IsEmpty())
                continue;
            places.emplace_back(e.tip, bar->ClientToScreen(wxPoint(r.x + r.width / 2, r.GetBottom() - 6)));
        }
    }
    for (const auto& [tip, at] : places) {
        auto* window = new wxPopupWindow(this, wxBORDER_SIMPLE);
        window->SetName("keytip");
        window->SetBackgroundColour(wxColour(255, 255, 225));
        auto* text = new wxStaticText(window, wxID_ANY, wxString::FromUTF8(upper(tip)), wxPoint(3, 1));
        text->SetForegroundColour(*wxBLACK);
        // The text sits at (3, 1), so 6 and 2 more pixels leave the same margin on opposite sides.
        const wxSize size = text->GetBestSize() + wxSize(6, 2);
        window->SetSize(size);
        // The place is the tip's centre, so half its size is taken off: a 20 by 16 tip for (100,
        // 50) starts at (90, 42).
        window->Position(wxPoint(at.x - size.x / 2, at.y - size.y / 2), wxSize(0, 0));
        window->Show();
        tipWindows_.push_back(window);
    }
}

// Resets the state and removes the windows together, so no tip stays up that keys no longer
// answer. With no tips up the loop does nothing, which lets page changes and the destructor call
// it freely.
void RibbonWindow::closeKeyTips() {
    keyTips_.close();
    for (wxWindow* w : tipWindows_)
        w->Destroy();
    tipWindows_.clear();
}

} // namespace platform::ui
