/*
 * Draws one captured layer of the board and lets the wheel, the middle button and a slider choose
 * the part that shows. The window keeps zoom and position in preview_; the handlers change that
 * state and ask for a repaint, and paint() converts board units to pixels through it. The shapes
 * are captured again only when showLayer() runs, so zooming and panning just redraw them. The
 * dialog writes the slider's value into the preview, and the window's onZoomed callback writes the
 * wheel's result back to the slider.
 */
#include "pcb/settings/wx/board_preview_window.h"
#include "pcb/settings/wx/settings_dialog_host.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "platform/ui/command_ids.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace pcb::settings::wxui {

namespace {

// Design ink, as printed: black for copper and outlines, grey for texts.
const wxColour kInk(0, 0, 0), kTextInk(0x60, 0x60, 0x60);

} // namespace

BoardPreviewWindow::BoardPreviewWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, {480, 360}, wxBORDER_SIMPLE), panTimer_(this) {
    // wxAutoBufferedPaintDC in paint() requires this style; paint() then has to fill the whole
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const PreviewExtents extents = previewExtents();
    preview_.initialise(extents.design, extents.outline);
    // Layers count from 1, and the dialog selects entry 0 of its list to match.
    showLayer(1);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    // The scale depends on the client size, so the whole window is redrawn, not just the newly
    // exposed strip.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        preview_.setClientSize(GetClientSize().x, GetClientSize().y);
        // Away from the designer (a positive rotation) zooms in.
        preview_.ZoomAtPoint(e.GetWheelRotation(), e.GetX(), e.GetY());
        Refresh();
        // The callback is empty until the owner sets it, which the dialog does after constructing
        // this window.
        if (onZoomed)
            onZoomed();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        pointer_ = e.GetPosition();
        e.Skip();
    });
    Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        // Anchor and pointer start at the same point, so the offset between them is zero until the
        // mouse moves.
        anchor_ = pointer_ = e.GetPosition();
        panning_ = true;
        // The timer ticks every 50 ms, about 20 steps a second, so panStep() also runs while the
        // mouse is held still.
        if (!panTimer_.IsRunning())
            panTimer_.Start(50);
        // paint() draws its own arrow head at the pointer while panning, so the system cursor is
        // hidden.
        SetCursor(wxCursor(wxCURSOR_BLANK));
        e.Skip();
    });
    // Releasing the middle button ends the pan, and so does a press or release of another button.
    // `type` is captured by value because the handlers outlive the loop.
    for (auto type : {wxEVT_MIDDLE_UP, wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN})
        Bind(type, [this, type](wxMouseEvent& e) {
            if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN)
                SetFocus();
            endPan();
            e.Skip();
        });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        preview_.setClientSize(GetClientSize().x, GetClientSize().y);
        preview_.panStep(anchor_.x, anchor_.y, pointer_.x, pointer_.y);
        Refresh();
    });
}

// Runs on each of those button events, often with no pan active, so it must be harmless to repeat.
// The repaint removes the pan arrows.
void BoardPreviewWindow::endPan() {
    if (panTimer_.IsRunning())
        panTimer_.Stop();
    if (!panning_)
        return;
    panning_ = false;
    SetCursor(wxNullCursor);
    Refresh();
}

// The number kept in currentLayer is also the one BoardPreviewDialog::print() passes on. Zoom and
// position are not reset here.
void BoardPreviewWindow::showLayer(int16_t layer) {
    preview_.currentLayer = layer;
    shapes_ = capturePreviewLayer(layer);
    Refresh();
}

void BoardPreviewWindow::paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Without extents there is nothing to scale by; the window stays white.
    if (preview_.extents().empty())
        return;
    const wxSize size = GetClientSize();
    preview_.setClientSize(size.x, size.y);
    const double u = preview_.unitsPerPixel();
    // At a strong zoom, points far outside the window could exceed the range of int; the clamp
    // keeps the conversion defined.
    const auto at = [&](double x, double y) {
        const auto [px, py] = preview_.pixelOf(x, y);
        return wxPoint(int(std::lround(std::clamp(px, -1e6, 1e6))), int(std::lround(std::clamp(py, -1e6, 1e6))));
    };
    // A length is never less than one pixel, so thin items stay visible: 10 units at 4 units a
    // pixel give 3, and at 100 units a pixel give 1 instead of 0.
    const auto pixels = [&](double length) { return std::max(1, int(std::lround(length / u))); };
    for (const PreviewShape& s : shapes_) {
        switch (s.kind) {
        case PreviewShape::Line: {
            wxPen pen(kInk, pixels(s.width));
            // Segments are drawn one by one, and the round caps close the gaps where they meet at
            // an angle.
            pen.SetCap(wxCAP_ROUND);
            dc.SetPen(pen);
            for (size_t i = 1; i < s.points.size(); ++i)
                dc.DrawLine(at(s.points[i - 1].first, s.points[i - 1].second), at(s.points[i].first, s.points[i].second));
            break;
        }
        case PreviewShape::Disc:
        case PreviewShape::Ring: {
            const wxPoint c = at(s.x, s.y);
            const int r = std::max(1, pixels(s.width) / 2);
            dc.SetPen(wxPen(kInk, 1));
            dc.SetBrush(wxBrush(kInk));
            dc.DrawCircle(c, r);
            // The hole is a white disc over the black one, so it also covers earlier shapes
            // beneath it. With no inner width the ring stays a full disc.
            if (s.kind == PreviewShape::Ring && s.inner > 0) {
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.SetPen(*wxWHITE_PEN);
                dc.DrawCircle(c, std::max(1, pixels(s.inner) / 2));
            }
            break;
        }
        case PreviewShape::Box: {
            const wxPoint c = at(s.x, s.y);
            const int w = pixels(s.width), h = pixels(s.height);
            dc.SetPen(wxPen(kInk, 1));
            dc.SetBrush(wxBrush(kInk));
            dc.DrawRectangle(c.x - w / 2, c.y - h / 2, w, h);
            break;
        }
        case PreviewShape::Label: {
            const int h = pixels(s.height);
            // Text under 4 pixels high would be unreadable and is skipped; the break leaves the
            // switch and the loop goes on with the next shape.
            if (h < 4)
                break;
            wxFont font(wxFontInfo(wxSize(0, std::min(h, 400))).Family(wxFONTFAMILY_SWISS));
            dc.SetFont(font);
            dc.SetTextForeground(kTextInk);
            // DrawText takes the top left corner, so the label is lifted by its height to stand on
            // its point.
            dc.DrawText(wxString::FromUTF8(s.text), at(s.x, s.y) - wxPoint(0, h));
            break;
        }
        }
    }
    if (panning_) {
        // The anchor's four arrows and the pointer's arrow head.
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(0x80, 0x80, 0xff)));
        // Each arrow has its tip 18 pixels from the anchor and a base 12 pixels wide at a distance
        // of 12.
        const wxPoint a = anchor_;
        const wxPoint arrows[4][3] = {
            {{a.x, a.y - 18}, {a.x - 6, a.y - 12}, {a.x + 6, a.y - 12}},
            {{a.x, a.y + 18}, {a.x - 6, a.y + 12}, {a.x + 6, a.y + 12}},
            {{a.x - 18, a.y}, {a.x - 12, a.y - 6}, {a.x - 12, a.y + 6}},
            {{a.x + 18, a.y}, {a.x + 12, a.y - 6}, {a.x + 12, a.y + 6}},
        };
        for (const auto& t : arrows)
            dc.DrawPolygon(3, t);
        dc.DrawEllipse(a.x - 3, a.y - 3, 7, 7);
        const double dx = a.x - pointer_.x, dy = a.y - pointer_.y, len = std::hypot(dx, dy);
        // With the pointer on the anchor there is no direction, and the division below would be by
        // zero.
        if (len > 0) {
            // An 8 pixel step from the pointer back towards the anchor, turned both ways to give
            // the base corners. For anchor (100, 100) and pointer (140, 100) it is (-8, 0), and
            // the head is (140, 100), (132, 92), (132, 108).
            const int u8x = int(dx * 8 / len), u8y = int(dy * 8 / len);
            const wxPoint head[3] = {pointer_, {pointer_.x + u8x - u8y, pointer_.y + u8y + u8x},
                                     {pointer_.x + u8x + u8y, pointer_.y + u8y - u8x}};
            dc.DrawPolygon(3, head);
        }
    }
}

// host_ may point into ownHost_, which works because ownHost_ is declared, and so initialised,
// first. A host passed in stays the caller's and must outlive the dialog.
BoardPreviewDialog::BoardPreviewDialog(wxWindow* parent, dialogs::LayoutDialogHost* host)
    : wxDialog(parent, wxID_ANY, "Preview Manufacturing File", wxDefaultPosition, wxSize(720, 560),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ownHost_(host ? nullptr : std::make_unique<SettingsDialogHost>()), host_(host ? host : ownHost_.get()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    bar->Add(new wxStaticText(this, wxID_ANY, "Layer:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    layers_ = new wxChoice(this, wxID_ANY);
    for (const std::string& name : previewLayerNames())
        layers_->Append(wxString::FromUTF8(name));
    if (layers_->GetCount() > 0)
        layers_->SetSelection(0);
    bar->Add(layers_, 0, wxRIGHT, 12);
    auto* out = new wxButton(this, wxID_ZOOM_OUT, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The range is a percentage, and 2 keeps the factor above zero. The starting 100 is replaced
    // below once the window exists.
    slider_ = new wxSlider(this, wxID_ANY, 100, 2, 100, wxDefaultPosition, wxSize(200, -1));
    auto* in = new wxButton(this, wxID_ZOOM_IN, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    bar->Add(new wxStaticText(this, wxID_ANY, "Zoom:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bar->Add(out, 0, wxRIGHT, 4);
    bar->Add(slider_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    bar->Add(in, 0, wxRIGHT, 12);
    auto* printButton = new wxButton(this, wxID_PRINT, "Print");
    bar->Add(printButton, 0);
    top->Add(bar, 0, wxALL, 8);
    window_ = new BoardPreviewWindow(this);
    top->Add(window_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 8);
    SetSizer(top);
    SetEscapeId(wxID_CLOSE);

    slider_->SetValue(window_->preview().sliderPosition());
    window_->onZoomed = [this] { slider_->SetValue(window_->preview().sliderPosition()); };
    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { sliderMoved(); });
    // Zoom buttons step the slider by 10: "+" zooms in (a smaller share of the board).
    const auto step = [this](int by) {
        // Setting the value from code sends no slider event, so sliderMoved() is called by hand.
        // The clamp turns 95 + 10 into 100.
        slider_->SetValue(std::clamp(slider_->GetValue() + by, 2, 100));
        sliderMoved();
    };
    in->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(-10); });
    out->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(10); });
    printButton->Bind(wxEVT_BUTTON, [this, printButton](wxCommandEvent&) {
        wxMenu menu;
        for (const auto& [command, text] : {std::pair<int, const char*>{PrintThisPage, "This Page Only"},
                                            {PrintAllPages, "All Pages"},
                                            {PrintPageRange, "Range..."}})
            menu.Append(platform::ui::toolkitId(command), text);
        // Dismissing the menu returns wxID_NONE and prints nothing. Otherwise commandOf() turns
        // the menu id back into the command given to toolkitId().
        const int chosen = printButton->GetPopupMenuSelectionFromUser(menu, 0, printButton->GetSize().y);
        if (chosen != wxID_NONE)
            print(platform::ui::commandOf(chosen));
    });
    layers_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (layers_->GetSelection() >= 0)
            window_->showLayer(int16_t(layers_->GetSelection() + 1));
    });
}

// Defined here because the header only forward-declares LayoutDialogHost, and destroying the
// unique_ptr needs the complete type.
BoardPreviewDialog::~BoardPreviewDialog() = default;

int BoardPreviewDialog::print(int command) {
    return PreviewPrint(*host_, command, window_->preview().currentLayer);
}

void BoardPreviewDialog::sliderMoved() {
    // The slider's percentage becomes a fraction: 50 gives 0.5.
    window_->preview().SetZoomFactor(slider_->GetValue() / 100.0);
    window_->Refresh();
}

} // namespace pcb::settings::wxui
