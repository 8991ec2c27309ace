/*
 * Builds a group of labelled choices, a font scale field and two check boxes that edit the panel
 * held by a showOnPartLogic. Control events pass the chosen value to the logic and then run the
 * caller's callback through changed(). In the other direction, fill() copies the logic's panel
 * into the controls. The controls start without a selection, so fill() has to run before they show
 * the panel's state.
 */
#include "capture/properties/wx/show_on_part_box.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include "platform/ui/spin_arrows.h"

#include <algorithm>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace capture {

namespace {

void fillChoice(wxChoice& choice, const std::vector<panelEntry>& entries) {
    for (const panelEntry& e : entries)
        choice.Append(e.text);
}

// Selects by id, not by position. An id found in no entry clears the selection, and if two entries
// share an id the later one wins.
void selectEntry(wxChoice& choice, const std::vector<panelEntry>& entries, int id) {
    int at = wxNOT_FOUND;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            at = static_cast<int>(i);
    choice.SetSelection(at);
}

// Inverse of selectEntry: the selected position becomes that entry's id. This relies on fillChoice
// having appended the same entries in the same order. With nothing selected the result is -1,
// which the handlers pass on to the logic.
int chosenEntry(const wxChoice& choice, const std::vector<panelEntry>& entries) {
    const int at = choice.GetSelection();
    return at >= 0 && static_cast<size_t>(at) < entries.size() ? entries[static_cast<size_t>(at)].id : -1;
}

} // namespace

// The event handlers capture `this`, so the object must stay alive at the same address for as long
// as its controls can send events.
showOnPartBox::showOnPartBox(wxWindow* parent, showOnPartLogic& logic, std::function<void()> after)
    : logic_(logic), after_(std::move(after)) {
    sizer_ = new wxStaticBoxSizer(wxVERTICAL, parent, "Show On Part");
    wxWindow* box = sizer_->GetStaticBox();
    auto* rows = new wxFlexGridSizer(2, 4, 6);
    // The second column, which holds the controls, takes any spare width.
    rows->AddGrowableCol(1);
    const auto labelled = [&](const char* text, wxWindow* control) {
        rows->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(control, 1, wxEXPAND);
    };
    show_ = new wxChoice(box, 1137);
    fillChoice(*show_, showEntries());
    orientation_ = new wxChoice(box, 1138);
    fillChoice(*orientation_, orientationEntries());
    // Left empty here because its entries come from the panel and can differ between fills; fill()
    // loads them.
    type_ = new wxChoice(box, 1139);
    hJust_ = new wxChoice(box, 1140);
    fillChoice(*hJust_, hJustEntries());
    vJust_ = new wxChoice(box, 1141);
    fillChoice(*vJust_, vJustEntries());
    labelled("Show:", show_);
    labelled("Orientation:", orientation_);
    labelled("Type:", type_);
    labelled("H Justification:", hJust_);
    labelled("V Justification:", vJust_);
    auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
    fontScale_ = new wxTextCtrl(box, 1142, "");
    fontSpin_ = new platform::ui::SpinArrows(box, 1143);
    fontSpin_->stepKeysOf(fontScale_);
    scaleRow->Add(fontScale_, 1, wxEXPAND);
    scaleRow->Add(fontSpin_, 0, wxEXPAND);
    rows->Add(new wxStaticText(box, wxID_ANY, "Font scale:"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(scaleRow, 1, wxEXPAND);
    sizer_->Add(rows, 0, wxEXPAND | wxALL, 4);
    changeable_ = new wxCheckBox(box, 1146, "Changeable in schematic");
    keepOrientation_ = new wxCheckBox(box, 1147, "Keep relative orientation");
    sizer_->Add(changeable_, 0, wxALL, 2);
    sizer_->Add(keepOrientation_, 0, wxALL, 2);

    // Each handler updates the logic before calling changed(), so the callback sees the new state.
    show_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        logic_.chooseShowMode(chosenEntry(*show_, showEntries()));
        changed();
    });
    orientation_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        logic_.chooseOrientation(chosenEntry(*orientation_, orientationEntries()));
        changed();
    });
    hJust_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        logic_.chooseHJust(chosenEntry(*hJust_, hJustEntries()));
        changed();
    });
    vJust_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        logic_.chooseVJust(chosenEntry(*vJust_, vJustEntries()));
        changed();
    });
    type_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int at = type_->GetSelection();
        const auto& types = logic_.panel().types;
        // The position indexes the panel's current types, so it names the right layer only while
        // the list still matches the one fill() last appended.
        if (at >= 0 && static_cast<size_t>(at) < types.size())
            logic_.chooseType(types[static_cast<size_t>(at)].layer);
        changed();
    });
    fontScale_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (filling_)
            return;
        logic_.typeFontScale(fontScale_->GetValue().utf8_string());
        changed();
    });
    // Whole percentages from 0 to 66536, stepped from the scale the field shows.
    fontSpin_->onStep = [this](int delta) {
        long now = 100;
        if (!fontScale_->GetValue().ToLong(&now))
            now = 100;
        // The delta is subtracted: from 100, a delta of 1 gives 99 and -1 gives 101. At 0, a delta
        // of 1 stays at 0.
        const long next = std::clamp<long>(now - delta, 0, 66536);
        // SetValue sends wxEVT_TEXT, so a step reaches the logic through the same handler as
        // typing.
        fontScale_->SetValue(wxString::Format("%ld", next));
    };
    changeable_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        logic_.setChangeable(changeable_->GetValue());
        changed();
    });
    keepOrientation_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        logic_.setKeepOrientation(keepOrientation_->GetValue());
        changed();
    });
}

void showOnPartBox::changed() {
    if (after_)
        after_();
}

void showOnPartBox::fill() {
    // While this is set, the text handler ignores events, so loading the panel is not taken for a
    // user's edit.
    filling_ = true;
    const showOnPartPanel& panel = logic_.panel();
    selectEntry(*show_, showEntries(), panel.showMode);
    selectEntry(*orientation_, orientationEntries(), panel.orientation);
    selectEntry(*hJust_, hJustEntries(), panel.hJust);
    selectEntry(*vJust_, vJustEntries(), panel.vJust);
    type_->Clear();
    // Stays wxNOT_FOUND when no type has the panel's layer, which leaves the choice blank.
    int typeAt = wxNOT_FOUND;
    for (size_t i = 0; i < panel.types.size(); ++i) {
        type_->Append(wxString::FromUTF8(panel.types[i].caption));
        if (panel.types[i].layer == panel.type)
            typeAt = static_cast<int>(i);
    }
    type_->SetSelection(typeAt);
    // Rewriting identical text would move the caret, which matters if the callback refills the box
    // while the user types. ChangeValue, unlike SetValue, sends no text event.
    if (fontScale_->GetValue().utf8_string() != panel.fontScale)
        fontScale_->ChangeValue(wxString::FromUTF8(panel.fontScale));
    changeable_->SetValue(panel.changeable);
    keepOrientation_->SetValue(panel.keepOrientation);
    const bool enabled = logic_.panelEnabled();
    for (wxWindow* w :
         std::initializer_list<wxWindow*>{show_, orientation_, type_, hJust_, vJust_, fontScale_, fontSpin_})
        w->Enable(enabled);
    // The check boxes follow their own condition, so they can be enabled or disabled independently
    // of the fields above.
    changeable_->Enable(logic_.flagsEnabled());
    keepOrientation_->Enable(logic_.flagsEnabled());
    filling_ = false;
}

} // namespace capture
