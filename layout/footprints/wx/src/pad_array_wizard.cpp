/*
 * Runs the pad array wizard as a modal notebook with one tab per array style, over a PadArraySheet
 * that holds the values. An edit goes straight into the sheet's page, which may refuse it;
 * PageWindow::afterChange then repaints the pictures, and fromLogic brings widgets back in line
 * with the page. The alphabet and padstack dialogs run on top and hand their result to the sheet
 * only after OK. Controls are found by window id, with a label usually at its control's id plus
 * 5000, so ids must stay unique within a page.
 */
#include "pcb/footprints/wx/pad_array_wizard.h"

#include "array_drawing.h"
#include "library_chooser.h"

#include "pcb/footprints/padstack_chooser.h"
#include "pcb/launch.h"
#include "pcb/settings/prop_float.h"
#include "pcb/settings/wx/prop_float_field.h"

#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace pcb::fp::wxui {

namespace {

using Item = PadArrayPage::Item;

// The rows of both direction boxes. yLabels is matched to this table by position, so a row added
// or moved here must be added or moved there too.
const std::pair<Item, const char*> xItems[] = {
    {Item::Count, "Number of Pins (p)"}, {Item::Spacing, "Spacing Between (x)"},
    {Item::Start, "Start Value"},        {Item::Increment, "Increment By"},
    {Item::Voids, "Void Cols (vx)"},     {Item::Centre, "Center Cols (cx)"},
    {Item::Numbering, "Numbering"}};
const char* const yLabels[] = {"Number of Pins (q)", "Spacing Between (y)", "Start Value", "Increment By",
                               "Void Rows (vy)",     "Center Rows (cy)",    "Numbering"};

// The silkscreen spacing's label: the dual-in-line outline is spaced from the right column's
// centres, the chip carrier's is a square about the array's centre.
const char* silkSpacingLabel(ArrayStyle style) {
    switch (style) {
    case ArrayStyle::DualQuad:
        return "Right Spacing from Pin Center:";
    case ArrayStyle::ChipCarrier:
        return "Spacing from Center:";
    default:
        return "Spacing From Pin Center:";
    }
}

// Also given to PadArraySheet as its message callback, so the order of text and caption is part of
// that contract.
void notify(const std::string& text, const std::string& caption) {
    platform::messageBox({text, caption, platform::MbButtons::Ok, platform::MbIcon::Information});
}

// A window that draws a picture of the page (the preview, the style sample, a padstack's pad).
class PictureWindow : public wxPanel {
public:
    using Painter = std::function<void(wxDC&, const wxRect&)>;
    PictureWindow(wxWindow* parent, int id, wxSize size, Painter paint)
        : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE), paint_(std::move(paint)) {
        // wxAutoBufferedPaintDC needs this style: the painter covers the whole area itself, and
        // the system does not erase the background first, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(size);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            // The painter runs on every paint event and reads its owner's data at that moment, so
            // after a change a Refresh() is enough.
            paint_(dc, GetClientRect());
        });
    }

private:
    Painter paint_;
};

// What the pictures of a pad list show besides the list (names and holes; no outlines).
PadArrayLiveState padPictureState() {
    PadArrayLiveState live;
    live.showPadNames = false;
    live.showDrillHole = true;
    return live;
}

// Edits the set of letters that may name pads. It writes into the caller's alphabet, partly before
// OK, so the caller should pass a copy, as WizardDialog does.
class AlphabetDialog : public wxDialog {
public:
    AlphabetDialog(wxWindow* parent, ArrayAlphabet& alphabet)
        : wxDialog(parent, wxID_ANY, "Edit Array Alphabet"), alphabet_(alphabet) {
        // Seven columns put the 26 letters in four rows, the last holding five.
        auto* grid = new wxGridSizer(7, 4, 4);
        for (int i = 0; i < 26; ++i) {
            // The index links a box, its id and its letter: box 2 has id idFirstLetter + 2 and
            // stands for 'C'. The 26 ids from idFirstLetter on must therefore stay free for these
            // boxes.
            boxes_[i] = new wxCheckBox(this, idFirstLetter + i, wxString(char('A' + i)));
            grid->Add(boxes_[i]);
        }
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid, 0, wxALL, 8);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, idJedec, "Standard JEDEC Alphabet"), 0, wxRIGHT, 8);
        row->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
        row->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
        top->Add(row, 0, wxALL, 8);
        SetSizerAndFit(top);
        load();
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // Takes effect on the alphabet at once, replacing ticks not yet confirmed, and
                // load() then shows the result in the boxes.
                alphabet_ = ArrayAlphabet::jedec();
                load();
            },
            idJedec);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // The ticks are gathered in a fresh alphabet and checked before the caller's is
                // touched; a non-empty problem text is shown and leaves the dialog open with the
                // ticks as they are.
                ArrayAlphabet chosen;
                for (int i = 0; i < 26; ++i)
                    chosen.set(char('A' + i), boxes_[i]->GetValue());
                if (const std::string problem = checkAlphabet(chosen); !problem.empty()) {
                    notify(problem, "");
                    return;
                }
                alphabet_ = chosen;
                EndModal(wxID_OK);
            },
            wxID_OK);
    }

private:
    void load() {
        for (int i = 0; i < 26; ++i)
            boxes_[i]->SetValue(alphabet_.uses(char('A' + i)));
    }
    ArrayAlphabet& alphabet_;
    wxCheckBox* boxes_[26] = {};
};

// "Select Padstack": the padstacks of the design and of the registered padstack libraries, the
// chosen one's size, drill, rotation and picture, and the libraries added or removed.
class PadstackDialog : public wxDialog {
public:
    // The chooser holds the state and the widgets mirror it through fromLogic. `defaultPad` and
    // `current` go to the chooser unchanged.
    PadstackDialog(wxWindow* parent, bool defaultPad, const std::string& current)
        : wxDialog(parent, wxID_ANY, "Select Padstack"), chooser_(messages_, defaultPad, current) {
        SetTitle(wxString::FromUTF8(chooser_.caption()));
        auto* body = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxStaticBoxSizer(wxVERTICAL, this, "Padstacks");
        list_ = new wxListBox(this, idPadstackList, wxDefaultPosition, wxSize(200, 220));
        left->Add(list_, 1, wxEXPAND | wxALL, 4);
        body->Add(left, 0, wxEXPAND | wxALL, 6);
        auto* right = new wxBoxSizer(wxVERTICAL);
        auto* preview = new wxStaticBoxSizer(wxVERTICAL, this, "Padstack Preview");
        // Draws shown_, which fromLogic rebuilds before asking for a repaint. The colours are
        // loaded once and kept in the lambda.
        picture_ = new PictureWindow(this, 22093, wxSize(160, 160),
                                     [this, colours = loadPreviewColours()](wxDC& dc, const wxRect& area) {
                                         drawArrayPreview(dc, area,
                                                          arrayPreview(padPictureState(), shown_, BaseUnits{},
                                                                       area.width, area.height),
                                                          colours, false);
                                     });
        preview->Add(picture_, 0, wxALL | wxALIGN_CENTER, 4);
        layer_ = new wxStaticText(this, 22103, "XXXX");
        preview->Add(layer_, 0, wxALL, 2);
        auto* grid = new wxFlexGridSizer(2, 2, 8);
        const char* labels[] = {"Height:", "Width:", "Drill:", "Rotation:"};
        for (int i = 0; i < 4; ++i) {
            // Four rows take 22095 to 22098 for the names and 22099 to 22102 for the values, right
            // up to the layer text's 22103; a fifth row would collide with these ids.
            grid->Add(new wxStaticText(this, 22095 + i, labels[i]));
            // The fixed width without automatic resizing keeps the numbers right-aligned when
            // SetLabel puts in a shorter or longer one.
            values_[i] = new wxStaticText(this, 22099 + i, "- - - - - -", wxDefaultPosition, wxSize(90, -1),
                                          wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
            grid->Add(values_[i]);
        }
        preview->Add(grid, 0, wxALL, 4);
        right->Add(preview, 0, wxEXPAND | wxBOTTOM, 6);
        auto* libs = new wxStaticBoxSizer(wxVERTICAL, this, "Padstack Libraries");
        libraries_ = new wxListBox(this, 22090, wxDefaultPosition, wxSize(200, 80));
        libs->Add(libraries_, 1, wxEXPAND | wxALL, 4);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, 22091, "Add..."), 0, wxALL, 2);
        row->Add(new wxButton(this, 22092, "Remove"), 0, wxALL, 2);
        libs->Add(row);
        right->Add(libs, 1, wxEXPAND);
        body->Add(right, 1, wxEXPAND | wxALL, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_HELP, "Help"), 0, wxALL, 4);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(body, 1, wxEXPAND);
        top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 4);
        SetSizerAndFit(top);
        // The row number is the chooser's index, so the list has to stay in the order of
        // entries().
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            chooser_.select(list_->GetSelection());
            fromLogic();
        });
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // One file at a time, hence front(); an empty result means the file dialog was
                // cancelled.
                const std::vector<std::string> chosen =
                    chooseLibraryFiles(this, "Open", libraryFilesFilter, false);
                if (!chosen.empty())
                    chooser_.addLibrary(chosen.front());
                fromLogic();
            },
            22091);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                chooser_.removeLibrary(libraries_->GetSelection());
                fromLogic();
            },
            22092);
        Bind(
            wxEVT_BUTTON, [](wxCommandEvent&) { ULibraryBusyNotice(); }, wxID_HELP);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // The dialog closes only if the chooser accepts; otherwise it stays open for
                // another choice.
                if (chooser_.accept())
                    EndModal(wxID_OK);
            },
            wxID_OK);
        fromLogic();
    }
    std::string chosen() const { return chooser_.chosen(); }

private:
    // Turns the chooser's messages and questions into message boxes. Only an explicit Yes answers
    // a question with true.
    struct Messages : LibraryUi {
        void info(const std::string& text) override {
            platform::messageBox(
                {text, "...Information", platform::MbButtons::Ok, platform::MbIcon::Information});
        }
        bool askYesNo(const std::string& text) override {
            return platform::messageBox({text, "Padstack library already in list", platform::MbButtons::YesNo,
                                         platform::MbIcon::Question}) == platform::MbResult::Yes;
        }
    };
    // Refills everything from the chooser. It runs at the end of construction and after each
    // action, so handlers change the chooser and leave the widgets to this method.
    void fromLogic() {
        list_->Clear();
        for (const PadstackEntry& e : chooser_.entries())
            list_->Append(wxString::FromUTF8(e.name));
        if (chooser_.selected() >= 0)
            list_->SetSelection(chooser_.selected());
        libraries_->Clear();
        for (const PadstackLibrary& l : chooser_.libraries())
            libraries_->Append(wxString::FromUTF8(l.key));
        layer_->SetLabel(wxString::FromUTF8(chooser_.layerCaption()));
        const std::vector<std::string> v = chooser_.values();
        // Bounded by both the four labels and the values delivered, so a shorter list cannot be
        // read past its end.
        for (size_t i = 0; i < 4 && i < v.size(); ++i)
            values_[i]->SetLabel(wxString::FromUTF8(v[i]));
        // Starts from an empty layout, so with nothing to show the previous pad disappears from
        // the picture. A shown pad becomes an array of one: a single unnamed pad at 0,0 with its
        // own rotation, whose extents are computed once it is in place.
        shown_ = PadArrayLayout{};
        if (const auto pad = chooser_.shown()) {
            shown_.pin1Pad = shown_.defaultPad = pad->pad;
            shown_.pads = {{0, 0, pad->pad.rotation, ""}};
            computeArrayExtents(shown_);
        }
        picture_->Refresh();
    }
    // Must stay declared before chooser_, which receives it in its constructor; members are built
    // in declaration order and destroyed in reverse.
    Messages messages_;
    PadstackChooser chooser_;
    PadArrayLayout shown_;
    wxListBox *list_ = nullptr, *libraries_ = nullptr;
    wxStaticText* layer_ = nullptr;
    wxStaticText* values_[4] = {};
    PictureWindow* picture_ = nullptr;
};

// One tab of the wizard. All styles share the same set of controls, and arrange() hides or
// disables those the style has no use for, so code that looks up a control by id works on every
// page.
class PageWindow : public wxPanel {
public:
    // Builds the widgets without their values; those come with fromLogic, which WizardDialog calls
    // when the page is shown.
    PageWindow(wxWindow* parent, PadArraySheet& sheet, int index)
        : wxPanel(parent), sheet_(sheet), index_(index), style_(sheet.page(index).style()) {
        // The display unit is read once here, so the ranges, decimals and unit texts of the fields
        // stay fixed for the life of the page.
        const DisplayUnits units = displayUnits(page().units().displayUnit);
        // A length of the page in display units, with the unit after it.
        const auto length = [units](PadArrayPage::Range range) {
            return NumberKind{range, units.decimals, units.fieldWidth, units.spinStep, units.label};
        };
        auto* lists = new wxBoxSizer(wxVERTICAL);
        for (bool x : {true, false}) {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, x ? "X Direction" : "Y Direction");
            auto* grid = new wxFlexGridSizer(2, 2, 6);
            for (size_t i = 0; i < std::size(xItems); ++i) {
                const Item item = xItems[i].first;
                const int id = itemId(x, item);
                // The label's id is the field's plus 5000, which lets hide() in arrange() find the
                // two together.
                grid->Add(new wxStaticText(this, id + 5000, x ? xItems[i].second : yLabels[i]), 0,
                          wxALIGN_CENTER_VERTICAL);
                if (item == Item::Numbering) {
                    auto* choice = new wxChoice(this, id);
                    choice->Append("Alphabetic");
                    choice->Append("Numeric");
                    choice->Bind(wxEVT_CHOICE, [this, x](wxCommandEvent& e) {
                        // List row 0 is Alphabetic and is stored as 1, row 1 is Numeric and is
                        // stored as 0; fromLogic applies the same reversal when it shows the
                        // value.
                        page().setItem(x, Item::Numbering, e.GetSelection() == 0 ? 1 : 0);
                        afterChange();
                    });
                    grid->Add(choice);
                    continue;
                }
                // Spacing is the one length among these items and carries the display unit and its
                // decimals; a count, start, increment, void or centre value is shown without
                // decimals or unit.
                const PadArrayPage::Range range = page().itemRange(item);
                const NumberKind kind = item == Item::Spacing ? length(range)
                                        : item == Item::Count ? NumberKind{range, 0, 8, 1, ""}
                                                              : NumberKind{range, 0, 10, 1, ""};
                grid->Add(numberField(id, kind, [this, x, item](double v) { return page().setItem(x, item, v); }));
            }
            box->Add(grid, 0, wxALL, 4);
            lists->Add(box, 0, wxEXPAND | wxBOTTOM, 6);
        }

        auto* options = new wxFlexGridSizer(2, 2, 6);
        // One labelled number field; `set` returns false to refuse a value, and numberField then
        // restores the old one.
        const auto option = [&](int id, const char* label, const NumberKind& kind, std::function<bool(double)> set) {
            options->Add(new wxStaticText(this, id + 5000, label), 0, wxALIGN_CENTER_VERTICAL);
            options->Add(numberField(id, kind, std::move(set)));
        };
        option(idStaggerW, "Stagger (w) Dimension:", length(page().offsetRange()),
               [this](double v) { return page().setStagger(true, v); });
        option(idStaggerZ, "Stagger (z) Dimension:", length(page().offsetRange()),
               [this](double v) { return page().setStagger(false, v); });
        option(idRadius, "Radius (r):", length(page().radiusRange()),
               [this](double v) { return page().setRadius(v); });
        // The label is UTF-8: a narrow text is read in the C locale, where it came out empty.
        options->Add(new wxStaticText(this, idAngle + 5000, wxString::FromUTF8("Angle (\u00f8):")), 0,
                     wxALIGN_CENTER_VERTICAL);
        auto* angle =
            new wxTextCtrl(this, idAngle, "", wxDefaultPosition, wxSize(90, -1), wxTE_PROCESS_ENTER);
        // The angle is free text, so each keystroke is offered to the page. Refused text is put
        // back through CallAfter, once this event is over, instead of changing the control inside
        // its own handler.
        angle->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
            if (filling_)
                return;
            if (!page().setAngle(e.GetString().ToStdString()))
                CallAfter([this] { fromLogic(); });
            afterChange();
        });
        options->Add(angle);
        // Only -1, 0 and 1 pass: the range bounds the value and the comparison refuses fractions.
        // 0.5 becomes 0 when cast and differs from the original, so it is refused, while 1.0 is
        // stored as 1.
        option(idRowDelta, "RowDelta (d):", NumberKind{{-1, 1}, 0, 2, 1, ""}, [this](double v) {
            return v == static_cast<int>(v) && page().setRowDelta(static_cast<int>(v));
        });

        auto* checks = new wxBoxSizer(wxVERTICAL);
        // `set` is copied into the handler because the parameter is gone by the time the box is
        // clicked.
        const auto check = [&](int id, const char* label, std::function<void(bool)> set) {
            auto* box = new wxCheckBox(this, id, label);
            box->Bind(wxEVT_CHECKBOX, [this, set](wxCommandEvent& e) {
                set(e.IsChecked());
                afterChange();
            });
            checks->Add(box, 0, wxTOP, 3);
        };
        check(idShowNames, "Show pad names", [this](bool on) { page().liveForTest().showPadNames = on; });
        check(idShowDrill, "Show drill hole", [this](bool on) { page().liveForTest().showDrillHole = on; });
        // `first` starts a new radio group, and the following buttons without it join that group.
        // The creation order thus forms the pairs Corner with Center and Numeric with
        // Alpha/Numeric.
        const auto radio = [&](int id, const char* label, bool first, std::function<void()> set) {
            auto* r =
                new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
            r->Bind(wxEVT_RADIOBUTTON, [this, set](wxCommandEvent&) {
                set();
                afterChange();
            });
            checks->Add(r, 0, wxTOP, 3);
        };
        radio(idCorner, "Corner (QFP)", true, [this] { page().setPin1Position(2); });
        radio(idCenter, "Center (CC)", false, [this] { page().setPin1Position(1); });
        radio(idNumeric, "Numeric", true, [this] { page().setGridNaming(1); });
        radio(idAlphaNumeric, "Alpha/Numeric", false, [this] { page().setGridNaming(2); });
        // The outlines' spacings and height are whole display units; only the dual-in-line and
        // circular silkscreens may lie inside the pads. Each outline's fields stand under its box.
        const double tenInches = 10 * units.perInch;
        // Decides the lower limit of the silkscreen spacing. With 1000 units per inch, tenInches
        // is 10000: these two styles accept -10000 to 10000, the others 0 to 10000. The upper
        // limit is the same for all.
        const bool inside = style_ == ArrayStyle::DualQuad || style_ == ArrayStyle::Circular;
        const auto outlineFields =
            [&](std::initializer_list<std::tuple<int, int, const char*, double>> rows) {
                auto* grid = new wxFlexGridSizer(2, 2, 6);
                for (auto [id, labelId, label, lower] : rows) {
                    grid->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
                    // The setter names its own id, so that outlines() takes the new value for this
                    // field and reads the others from their items.
                    grid->Add(numberField(
                        id, NumberKind{{lower, tenInches}, 0, units.fieldWidth, units.spinStep, units.label},
                        [this, id = id](double v) { return outlines(id, v); }));
                }
                checks->Add(grid, 0, wxTOP | wxLEFT, 4);
            };
        // The tick itself is ignored, because outlines() reads all the boxes and sends both
        // outlines to the page together.
        check(idSilkscreen, "Create silkscreen outline", [this](bool) { outlines(); });
        outlineFields(
            {{idSilkSpacing, idSilkSpacingLabel, silkSpacingLabel(style_), inside ? -tenInches : 0.0}});
        check(idNotch, "Add Notch", [this](bool) { outlines(); });
        check(idPlace, "Create place outline", [this](bool) { outlines(); });
        outlineFields({{idPlaceSpacing, idPlaceSpacing + 5000, "Spacing From Pin Center:", 0.0},
                       {idPlaceHeight, idPlaceHeight + 5000, "Height:", 0.0}});
        auto* stacks = new wxFlexGridSizer(3, 2, 6);
        for (auto [id, label] :
             {std::pair{idBrowseDefault, "Default Padstack:"}, std::pair{idBrowsePin1, "Pin 1 Padstack:"}}) {
            stacks->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            // 22028 shows the default padstack and 22029 that of pin 1; both stay blank until
            // fromLogic fills them through label().
            stacks->Add(new wxStaticText(this, id == idBrowseDefault ? 22028 : 22029, "", wxDefaultPosition,
                                         wxSize(110, -1)),
                        0, wxALIGN_CENTER_VERTICAL);
            auto* b = new wxButton(this, id, "Browse...");
            b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { browse(id == idBrowseDefault); });
            stacks->Add(b);
        }
        checks->Add(stacks, 0, wxTOP, 6);

        auto* middle = new wxBoxSizer(wxVERTICAL);
        middle->Add(options);
        middle->Add(checks);
        auto* pictures = new wxBoxSizer(wxVERTICAL);
        // Both pictures ask the page for its state on each paint instead of keeping a copy, so
        // they follow edits after a plain Refresh().
        preview_ = new PictureWindow(this, idPreview, wxSize(320, 320),
                                     [this, colours = loadPreviewColours()](wxDC& dc, const wxRect& area) {
                                         drawArrayPreview(dc, area,
                                                          arrayPreview(page().live(), page().layout(),
                                                                       page().units(), area.width, area.height),
                                                          colours);
                                     });
        sample_ = new PictureWindow(this, idSample, wxSize(220, 180), [this](wxDC& dc, const wxRect& area) {
            drawStyleSample(dc, area, styleSample(page().live(), area.width, area.height));
        });
        pictures->Add(new wxStaticText(this, wxID_ANY, "Preview"));
        pictures->Add(preview_, 0, wxBOTTOM, 6);
        pictures->Add(new wxStaticText(this, wxID_ANY, "Style Sample"));
        pictures->Add(sample_);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(lists, 0, wxALL, 6);
        top->Add(middle, 0, wxALL, 6);
        top->Add(pictures, 0, wxALL, 6);
        SetSizer(top);
        // Last, because it finds the controls by id and passes over those that do not exist yet.
        arrange();
    }

    PadArrayPage& page() { return sheet_.page(index_); }

    // Logic to widgets.
    void fromLogic() {
        // Silences the field handlers while values are filled in, so a half-filled page is not
        // written back to the logic.
        filling_ = true;
        const PadArrayLiveState& l = page().live();
        // An id without a number field is passed over.
        const auto set = [this](int id, double value) {
            if (auto it = fields_.find(id); it != fields_.end())
                it->second->show(value);
        };
        for (bool x : {true, false}) {
            const AxisParams& a = x ? l.x : l.y;
            set(itemId(x, Item::Count), a.count);
            set(itemId(x, Item::Spacing), a.spacing);
            set(itemId(x, Item::Start), a.start);
            set(itemId(x, Item::Increment), a.increment);
            set(itemId(x, Item::Voids), a.voids);
            set(itemId(x, Item::Centre), a.centre);
            if (auto* c = dynamic_cast<wxChoice*>(FindWindow(itemId(x, Item::Numbering))))
                c->SetSelection(a.alphabetic ? 0 : 1);
        }
        set(idStaggerW, l.staggerW);
        set(idStaggerZ, l.staggerZ);
        set(idRadius, l.radius);
        // Written only when the text differs, so that a reload does not disturb the cursor in a
        // field that is already right.
        if (auto* f = dynamic_cast<wxTextCtrl*>(FindWindow(idAngle));
            f && f->GetValue() != wxString::FromUTF8(page().angleText()))
            f->ChangeValue(wxString::FromUTF8(page().angleText()));
        set(idRowDelta, l.rowDelta);
        // The outline spacings and the height come from the page's record, not from its live state
        // like the other values.
        const PadArrayParams stored = page().record();
        set(idSilkSpacing, stored.silkSpacing);
        set(idPlaceSpacing, stored.placeSpacing);
        set(idPlaceHeight, stored.placeHeight);
        const auto tick = [this](int id, bool on) {
            if (auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id)))
                c->SetValue(on);
        };
        tick(idShowNames, l.showPadNames);
        tick(idShowDrill, l.showDrillHole);
        tick(idSilkscreen, l.createSilkscreen);
        tick(idNotch, l.addNotch);
        tick(idPlace, l.createPlaceOutline);
        // Picks one button from each pair; setting it clears its partner. With pin1Corner false
        // and continuousNumbering true these are Center and Numeric.
        for (int id :
             {l.pin1Corner ? idCorner : idCenter, l.continuousNumbering ? idNumeric : idAlphaNumeric})
            if (auto* r = dynamic_cast<wxRadioButton*>(FindWindow(id)))
                r->SetValue(true);
        label(22028, l.defaultPadstack);
        label(22029, l.pin1Padstack);
        enableOutlineFields();
        // Cleared before the repaints, which are only queued by Refresh() and run later from the
        // event loop.
        filling_ = false;
        preview_->Refresh();
        sample_->Refresh();
    }

private:
    // A number field's range, format and spin step.
    struct NumberKind {
        PadArrayPage::Range range;
        int decimals, integerDigits;
        double step;
        std::string unit;
    };

    // A number of the page as a float property with its spin arrows and unit: its range first,
    // then the page's own checks; a refused value puts the page's value back in the field.
    settings::wxui::PropFloatField* numberField(int id, const NumberKind& kind, std::function<bool(double)> set) {
        // The name is empty because the page puts its own label next to the field. The last
        // argument is true when the range reaches below zero, as RowDelta's -1 to 1 does.
        auto item = std::make_shared<settings::CPropFloatItem>(std::string(), 0.0, kind.range.lower,
                                                               kind.range.upper, kind.step, kind.integerDigits,
                                                               kind.decimals, kind.unit, kind.range.lower < 0);
        // The page's setter serves as the validator, so checking a value and storing it in the
        // page are one call and onCommit has nothing left to store.
        item->validator = std::move(set);
        auto* field = new settings::wxui::PropFloatField(this, id, item, wxSize(90, -1));
        field->onCommit = [this](bool accepted) {
            if (filling_)
                return;
            // The reload waits until the field has finished its commit, because it writes to that
            // same field.
            if (!accepted)
                CallAfter([this] { fromLogic(); });
            afterChange();
        };
        // The map only refers to the field; the page window owns it as its parent.
        fields_[id] = field;
        return field;
    }

    // Updates what depends on the values but does not rewrite the fields, so it can run after
    // every keystroke without disturbing the one being edited.
    void afterChange() {
        preview_->Refresh();
        sample_->Refresh();
        enableOutlineFields();
    }
    // A missing control is ignored, so callers may pass the id of a label that a row does not
    // have.
    void enable(int id, bool on) {
        if (wxWindow* w = FindWindow(id))
            w->Enable(on);
    }
    // An outline's fields, their labels and "Add Notch" are enabled exactly when its box is ticked.
    void enableOutlineFields() {
        const PadArrayLiveState& l = page().live();
        enable(idNotch, l.createSilkscreen);
        enable(idSilkSpacingLabel, l.createSilkscreen);
        for (auto [id, on] :
             {std::pair{idSilkSpacing, l.createSilkscreen}, std::pair{idPlaceSpacing, l.createPlaceOutline},
              std::pair{idPlaceHeight, l.createPlaceOutline}}) {
            if (auto it = fields_.find(id); it != fields_.end())
                it->second->Enable(on);
            // The silkscreen label has an id of its own and was handled above; the other two
            // follow the plus 5000 rule.
            if (id != idSilkSpacing)
                enable(id + 5000, on);
        }
    }
    void label(int id, const std::string& text) {
        if (wxWindow* w = FindWindow(id))
            w->SetLabel(wxString::FromUTF8(text));
    }

    // The outline boxes and fields into the page, `id` taking `value` when given; false when the
    // page refused them.
    bool outlines(int id = 0, double value = 0) {
        // During a field's check its item may still hold the old value, so the field being edited
        // takes `value` instead. The default id 0 matches none of the fields, and a call from a
        // box reads them all. The cast drops decimals: 12.7 would become 12.
        const auto number = [&](int field) {
            const double v = field == id ? value : fields_.at(field)->item().value;
            return static_cast<int32_t>(v);
        };
        const auto on = [this](int box) {
            auto* c = dynamic_cast<wxCheckBox*>(FindWindow(box));
            return c && c->GetValue();
        };
        // The place outline is sent only if the silkscreen was accepted, since && stops at the
        // first refusal.
        const bool ok = page().setSilkscreen(on(idSilkscreen), number(idSilkSpacing), on(idNotch)) &&
                        page().setPlaceOutline(on(idPlace), number(idPlaceSpacing), number(idPlaceHeight));
        // With an id, the false result makes the field's own commit handler reload the page. A box
        // has no such handler, so a refused tick is taken back here.
        if (!ok && id == 0)
            CallAfter([this] { fromLogic(); });
        afterChange();
        return ok;
    }

    // Starts the padstack dialog on the name now in use. Cancel, or OK without a name, leaves the
    // page unchanged.
    void browse(bool defaultPad) {
        const PadArrayLiveState& l = page().live();
        PadstackDialog dialog(this, defaultPad, defaultPad ? l.defaultPadstack : l.pin1Padstack);
        if (dialog.ShowModal() != wxID_OK || dialog.chosen().empty())
            return;
        // The chosen padstack is pin 1's in both cases; the default pad's only when it was asked.
        sheet_.choosePadstacks(index_, defaultPad ? dialog.chosen() : l.defaultPadstack, dialog.chosen());
        fromLogic();
    }

    // Which controls the style shows and which property items it lets the user edit.
    void arrange() {
        // Hides each control with its label, if there is one at plus 5000. Radio buttons are no
        // number fields and are found through FindWindow.
        const auto hide = [this](std::initializer_list<int> ids) {
            for (int id : ids) {
                if (auto it = fields_.find(id); it != fields_.end())
                    it->second->Hide();
                else if (auto* w = FindWindow(id))
                    w->Hide();
                if (auto* w = FindWindow(id + 5000))
                    w->Hide();
            }
        };
        // Numbering is a wxChoice and not in fields_, so it takes the branch through enable().
        const auto disable = [this](bool x, std::initializer_list<Item> items) {
            for (Item i : items) {
                if (auto it = fields_.find(itemId(x, i)); it != fields_.end())
                    it->second->Enable(false);
                else
                    enable(itemId(x, i), false);
            }
        };
        // Void and centre columns and rows, and the choice between Numeric and Alpha/Numeric,
        // belong to the grid array alone.
        const bool grid = style_ == ArrayStyle::GridArray;
        if (!grid)
            for (bool x : {true, false})
                for (Item i : {Item::Voids, Item::Centre})
                    hide({itemId(x, i)});
        if (style_ != ArrayStyle::ChipCarrier)
            hide({idCorner, idCenter});
        if (!grid)
            hide({idNumeric, idAlphaNumeric});
        // Once is enough: later refreshes touch only the enabling of the outline controls, so what
        // is hidden or disabled here stays so. RowDelta survives in StaggerX alone, and the z
        // stagger in DualQuad and ChipCarrier.
        switch (style_) {
        case ArrayStyle::DualQuad:
            hide({idRadius, idAngle, idRowDelta});
            disable(true, {Item::Count, Item::Start, Item::Increment, Item::Numbering});
            break;
        case ArrayStyle::StaggerX:
            hide({idStaggerZ, idRadius, idAngle});
            disable(false, {Item::Start, Item::Increment, Item::Numbering});
            break;
        case ArrayStyle::StaggerY:
            hide({idStaggerZ, idRadius, idAngle, idRowDelta});
            disable(true, {Item::Start, Item::Increment, Item::Numbering});
            break;
        case ArrayStyle::ChipCarrier:
            hide({idRadius, idAngle, idRowDelta});
            disable(false, {Item::Start, Item::Increment, Item::Numbering});
            break;
        // Pads on a circle are set by count, radius and angle: the X box keeps count, start,
        // increment and numbering, while every Y item still visible is disabled.
        case ArrayStyle::Circular:
            hide({idStaggerW, idStaggerZ, idRowDelta});
            disable(true, {Item::Spacing});
            disable(false, {Item::Count, Item::Spacing, Item::Start, Item::Increment, Item::Numbering});
            break;
        // Both numbering lists are locked, since the naming of a grid is chosen with the Numeric
        // and Alpha/Numeric buttons.
        case ArrayStyle::GridArray:
            hide({idStaggerW, idStaggerZ, idRadius, idAngle, idRowDelta});
            disable(true, {Item::Numbering});
            disable(false, {Item::Numbering});
            break;
        }
    }

    PadArraySheet& sheet_;
    // The page is looked up by this index on each use, through page(), so no reference into the
    // sheet is kept between events.
    int index_;
    ArrayStyle style_;
    // True only while fromLogic runs.
    bool filling_ = false;
    PictureWindow* preview_ = nullptr;
    PictureWindow* sample_ = nullptr;
    std::map<int, settings::wxui::PropFloatField*> fields_;
};

// The frame around the pages. Tab number, index in pages_ and page index in the sheet are the same
// number, so tabs must be added in the sheet's order and not moved.
class WizardDialog : public wxDialog {
public:
    WizardDialog(wxWindow* parent, PadArraySheet& sheet)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(sheet.caption()), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          sheet_(sheet) {
        book_ = new wxNotebook(this, wxID_ANY);
        for (int i = 0; i < sheet.pageCount(); ++i) {
            // The notebook owns the page windows; pages_ only refers to them.
            pages_.push_back(new PageWindow(book_, sheet, i));
            book_->AddPage(pages_.back(), styleInfo(sheet.page(i).style()).title);
        }
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        buttons->Add(new wxButton(this, wxID_OK, "Finish"), 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, idReset, "Reset"), 0, wxRIGHT, 6);
        buttons->Add(new wxButton(this, idAlphabet, "Array Alphabet"));
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(book_, 1, wxEXPAND | wxALL, 6);
        top->Add(buttons, 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(top);
        // Makes Escape act as Cancel.
        SetEscapeId(wxID_CANCEL);
        // The starting tab is chosen before the page-changed handler is bound, so that handler
        // does not fill it and the next line has to.
        book_->SetSelection(static_cast<size_t>(sheet.activeIndex()));
        pages_[static_cast<size_t>(sheet.activeIndex())]->fromLogic();
        book_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
            if (e.GetSelection() < 0)
                return;
            // Activate first, because current() and the buttons below work on the sheet's active
            // page. The tab is then reloaded, which also gives a page its values when it is first
            // shown.
            sheet_.activate(e.GetSelection());
            pages_[static_cast<size_t>(e.GetSelection())]->fromLogic();
        });
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                sheet_.reset();
                current()->fromLogic();
            },
            idReset);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // The dialog works on a copy, so Cancel drops even a JEDEC alphabet it has already
                // written there. The page is reloaded only if the sheet takes the new letters.
                ArrayAlphabet letters = sheet_.alphabet();
                AlphabetDialog dialog(this, letters);
                if (dialog.ShowModal() == wxID_OK && sheet_.setAlphabet(letters))
                    current()->fromLogic();
            },
            idAlphabet);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // finish() does the work while the dialog is still open; if it does not succeed,
                // the user stays in the wizard with all entries in place.
                if (sheet_.finish().ok)
                    EndModal(wxID_OK);
            },
            wxID_OK);
    }
    PageWindow* current() { return pages_[static_cast<size_t>(sheet_.activeIndex())]; }

private:
    PadArraySheet& sheet_;
    wxNotebook* book_ = nullptr;
    std::vector<PageWindow*> pages_;
};

} // namespace

// Gives the X and Y control of one item different ids: an item with value 2 gets 23002 and 23102,
// and their labels 28002 and 28102. Item values must stay below 100, or the X ids would run into
// the Y ids.
int itemId(bool xAxis, PadArrayPage::Item item) {
    return (xAxis ? 23000 : 23100) + static_cast<int>(item);
}

int RunPadArrayWizard(wxWindow* parent, const std::string& footprintName,
                      const std::function<void(wxDialog&)>& whileShown) {
    // Declared before the dialog, which keeps a reference to the sheet, so the sheet is destroyed
    // after it.
    PadArraySheet sheet(footprintName, notify);
    WizardDialog dialog(parent, sheet);
    // Queued so that it runs once the modal loop is going. Capturing by reference is sound because
    // ShowModal does not return before the dialog has closed.
    if (whileShown)
        dialog.CallAfter([&dialog, &whileShown] { whileShown(dialog); });
    // 1 means that Finish succeeded; Cancel and Escape give 0.
    return dialog.ShowModal() == wxID_OK ? 1 : 0;
}

} // namespace pcb::fp::wxui
