// The stackup editor dialog: a row of command buttons, the mask, paste and drawing-layer
// settings on the left and the cross-section view filling the rest.
#include "stackup/wx/stackup_windows.h"

#include "controls/wx/cairo_image.h"
#include "controls/wx/control_windows.h"
#include "stackup/pictures.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace stackup::wxui {
namespace {

wxBitmap picture(int id) {
    return controls::wxui::bitmapOfPicture(buttonPicture(id));
}

} // namespace

StackupEditorWindow::StackupEditorWindow(wxWindow* parent, CLayerStackEditor& logic)
    : wxDialog(parent, 6000, CLayerStackEditor::caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
    // The controls must exist first: fromLogic dereferences the member pointers and looks other
    // controls up by id.
    build();
    fromLogic();
}

// Creates the controls and connects them to the logic's commands. Apart from Cancel, the handlers
// bound here go through run, which copies the control states in, calls the command and shows the
// result, so a handler needs no refresh of its own.
void StackupEditorWindow::build() {
    // This is the logic's own control state, held by reference. The menu buttons, silkscreen
    // buttons and number fields are handed their parts of it when they are made.
    EditorControls& c = logic_.dialogControls();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* ribbon = new wxBoxSizer(wxHORIZONTAL);
    auto* technology = new controls::wxui::RibbonStyleMenuButtonWindow(this, IdTechnology, "Technology",
                                                                       picture(133), c.technology);
    technology->onChoose = [this] { run([this] { logic_.OnTechnologyChanged(); }); };
    auto* via = new controls::wxui::RibbonStyleMenuButtonWindow(this, IdViaProtection, "Via\nProtection",
                                                                picture(123), c.viaProtection);
    via->onChoose = [this] { run([this] { logic_.OnViaProtectionChanged(); }); };
    ribbon->Add(technology, 0, wxALL, 2);
    ribbon->Add(via, 0, wxALL, 2);
    // The plain push buttons differ only in id, caption, picture and command, so they are made
    // from a table with a pointer to the member function to call.
    struct Push {
        int id;
        const char* caption;
        int picture;
        void (CLayerStackEditor::*command)();
    };
    const Push pushes[] = {
        {IdAdvanced, "Advanced\nOptions", 124, &CLayerStackEditor::OnClickAdvanced},
        {IdInsertSignal, "Insert\nSignal", 127, &CLayerStackEditor::OnClickAddLayer},
        {IdInsertPlane, "Insert\nPlane", 126, &CLayerStackEditor::OnAddPlane},
        {IdProperties, "Properties", 131, &CLayerStackEditor::OnClickProperties},
        {IdDeleteLayer, "Delete Layer", 125, &CLayerStackEditor::OnDeleteLayer},
        {IdMoveUp, "Move Layer Up", 129, &CLayerStackEditor::OnMoveup},
        {IdMoveDown, "Move Layer Down", 128, &CLayerStackEditor::OnMovedn},
    };
    for (const Push& p : pushes) {
        auto* b = new wxButton(this, p.id, p.caption, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        // The choice rests on the order of the ids: from IdDeleteLayer (1015) on, the picture sits
        // left of the text, while Properties (1014) and the ids below it have it on top. A new
        // button's id decides its layout here.
        b->SetBitmap(picture(p.picture), p.id >= IdDeleteLayer ? wxLEFT : wxTOP);
        // The pointer is copied out because the table is a local of build and is gone by the time
        // the button is pressed.
        const auto command = p.command;
        // The member is called on the logic itself, not through this window: GCC 12's sanitized
        // builds read a stray register for `this` on that call.
        b->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) {
            run([&logic = logic_, command] { (logic.*command)(); });
        });
        ribbon->Add(b, 0, wxALL, 2);
    }
    auto* silkTop = new controls::wxui::RibbonStyleButtonWindow(this, IdSilkTop, "Silkscreen\nTop",
                                                                picture(132), c.silkTop);
    silkTop->onClick = [this] { run([this] { logic_.OnCbSst(); }); };
    auto* silkBottom = new controls::wxui::RibbonStyleButtonWindow(this, IdSilkBottom, "Silkscreen\nBottom",
                                                                   picture(132), c.silkBottom);
    silkBottom->onClick = [this] { run([this] { logic_.OnCbSsb(); }); };
    ribbon->Add(silkTop, 0, wxALL, 2);
    ribbon->Add(silkBottom, 0, wxALL, 2);
    auto* foils = new wxBoxSizer(wxVERTICAL);
    foilTop_ = new wxCheckBox(this, IdFoilTop, "Foil Top Layer");
    foilBottom_ = new wxCheckBox(this, IdFoilBottom, "Foil Bottom Layer");
    auto* plating = new wxButton(this, IdPlating, "Plating");
    plating->SetBitmap(picture(130));
    foils->Add(foilTop_);
    foils->Add(foilBottom_);
    foils->Add(plating, 0, wxTOP, 2);
    ribbon->Add(foils, 0, wxALL, 4);
    foilTop_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { run([this] { logic_.OnCbTopfoil(); }); });
    foilBottom_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { run([this] { logic_.OnCbBottomfoil(); }); });
    plating->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.OnBotFoilProp(); }); });
    column->Add(ribbon, 0, wxEXPAND | wxALL, 4);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* mask = new wxStaticBoxSizer(wxVERTICAL, this, "Solder Mask");
    // Builds one side of the solder mask group and is called for top and bottom. It captures
    // build's locals by reference, which is fine only because it is called before build returns;
    // the handlers it stores capture the member pointers by value instead. The box and the
    // material list are written into the members passed by reference, where toLogic and fromLogic
    // find them.
    const auto maskSide = [&](const char* label, int checkId, int materialId, int fieldId, MaskGroup& g,
                              wxCheckBox*& box, wxChoice*& material, void (CLayerStackEditor::*onBox)(),
                              void (CLayerStackEditor::*onMaterial)(), void (CLayerStackEditor::*onField)()) {
        box = new wxCheckBox(this, checkId, label);
        material = new wxChoice(this, materialId);
        // The order matters: toLogic and fromLogic treat index 1 as Wet and index 0 as Dry.
        material->Append("Dry");
        material->Append("Wet");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* field = new controls::wxui::FloatEditWindow(this, fieldId, g.dielectric, wxSize(90, -1));
        // The spin control takes the id after its field, so 1024 is paired with 1025 and 1027 with
        // 1028. fromLogic enables it by the same rule, so those ids must stay free in the enum.
        auto* spin = new controls::wxui::FloatSpinWindow(this, fieldId + 1, g.spin, field);
        row->Add(new wxStaticText(this, wxID_ANY, "Dielectric Constant:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(field);
        row->Add(spin);
        mask->Add(box, 0, wxTOP, 4);
        mask->Add(material, 0, wxEXPAND | wxTOP, 2);
        mask->Add(row, 0, wxTOP, 2);
        box->Bind(wxEVT_CHECKBOX,
                  [this, onBox](wxCommandEvent&) { run([this, onBox] { (logic_.*onBox)(); }); });
        material->Bind(wxEVT_CHOICE, [this, onMaterial](wxCommandEvent&) {
            run([this, onMaterial] { (logic_.*onMaterial)(); });
        });
        // toLogic does not copy the text of the number fields; this callback only tells the logic
        // that a field changed and then refreshes the dialog.
        field->onChange = [this, onField] { run([this, onField] { (logic_.*onField)(); }); };
    };
    maskSide("Apply to Top Layer", IdMaskTop, IdMaskTopMaterial, IdMaskTopDielectric, c.maskTop, maskTop_,
             maskTopMaterial_, &CLayerStackEditor::OnCbSmt,
             &CLayerStackEditor::OnTopSolderMaskMaterialSelChange,
             &CLayerStackEditor::OnEnChangeTopSolderMaskDielectric);
    maskSide("Apply to Bottom Layer", IdMaskBottom, IdMaskBottomMaterial, IdMaskBottomDielectric,
             c.maskBottom, maskBottom_, maskBottomMaterial_, &CLayerStackEditor::OnCbSmb,
             &CLayerStackEditor::OnBottomSolderMaskMaterialSelChange,
             &CLayerStackEditor::OnEnChangeBottomSolderMaskDielectric);
    auto* paste = new wxStaticBoxSizer(wxVERTICAL, this, "Paste Mask");
    // Does for paste what maskSide does for the mask, without a material list. The ids pair up in
    // the same way: 1030 with 1031 and 1033 with 1034.
    const auto pasteSide = [&](const char* label, const char* caption, int checkId, int fieldId,
                               PasteGroup& g, wxCheckBox*& box, void (CLayerStackEditor::*onBox)(),
                               void (CLayerStackEditor::*onField)()) {
        box = new wxCheckBox(this, checkId, label);
        auto* field = new controls::wxui::FloatEditWindow(this, fieldId, g.oversize, wxSize(110, -1));
        auto* spin = new controls::wxui::FloatSpinWindow(this, fieldId + 1, g.spin, field);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(field);
        row->Add(spin);
        paste->Add(box, 0, wxTOP, 4);
        paste->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxTOP, 2);
        paste->Add(row, 0, wxTOP, 2);
        box->Bind(wxEVT_CHECKBOX,
                  [this, onBox](wxCommandEvent&) { run([this, onBox] { (logic_.*onBox)(); }); });
        field->onChange = [this, onField] { run([this, onField] { (logic_.*onField)(); }); };
    };
    pasteSide("Apply to Top Layer", "Oversize Top Layer Pads by:", IdPasteTop, IdPasteTopOversize, c.pasteTop,
              pasteTop_, &CLayerStackEditor::OnCbSpt, &CLayerStackEditor::OnEnChangeTopSolderPasteOversize);
    pasteSide("Apply to Bottom Layer", "Oversize Bottom Layer Pads by:", IdPasteBottom, IdPasteBottomOversize,
              c.pasteBottom, pasteBottom_, &CLayerStackEditor::OnCbSpb,
              &CLayerStackEditor::OnEnChangeBottomSolderPasteOversize);
    left->Add(mask, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(paste, 0, wxEXPAND | wxBOTTOM, 6);
    // The label has its own id so that fromLogic can show and hide it together with the list.
    left->Add(new wxStaticText(this, 6018, "Drawing Layer"));
    // The list is created empty; its names come from the logic each time fromLogic runs.
    drawingLayer_ = new wxChoice(this, IdDrawingLayer);
    drawingLayer_->Bind(wxEVT_CHOICE,
                        [this](wxCommandEvent&) { run([this] { logic_.OnDrawingLayerSelChange(); }); });
    left->Add(drawingLayer_, 0, wxEXPAND);
    body->Add(left, 0, wxALL, 4);
    // The proportion of 1 lets the cross-section take the extra width when the dialog grows, while
    // the settings on the left keep theirs.
    view_ = new StackUpViewWindow(this, logic_, wxRect(0, 0, 560, 420));
    body->Add(view_, 1, wxEXPAND | wxALL, 4);
    column->Add(body, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    // The handler does not skip the event, so the stock wxDialog handling of OK does not close the
    // window. The dialog closes only if the logic reports that it has ended, which lets OnOK keep
    // it open.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run([this] { logic_.OnOK(); }); });
    // Cancel does not go through run: the control states are not copied into the logic, nothing is
    // refreshed, and the dialog closes without asking whether the logic has ended.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            logic_.OnCancel();
            EndModal(wxID_CANCEL);
        },
        wxID_CANCEL);
    // The editor's save commands, without a menu of their own.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { run([this] { logic_.OnStackUpSave(); }); }, 6086);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { run([this] { logic_.OnStkupSaveAs(); }); }, IdSaveAs);
    // An accelerator arrives as a menu event with the given id, which is why the two handlers
    // above listen for wxEVT_MENU: Ctrl+S sends 6086 and Ctrl+Shift+S sends IdSaveAs.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, 'S', 6086);
    keys[1].Set(wxACCEL_CTRL | wxACCEL_SHIFT, 'S', IdSaveAs);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    // The fitted size is worked out from the controls already in the sizer, so this has to follow
    // the last Add.
    SetSizerAndFit(column);
    // The dialog cannot be made smaller than it opened.
    SetMinSize(GetSize());
}

// Copies the check boxes, material lists and drawing layer into the logic. It does nothing while
// fromLogic is filling the controls, since half of them would still show the previous state.
void StackupEditorWindow::toLogic() {
    if (syncing_)
        return;
    EditorControls& c = logic_.dialogControls();
    c.foilTop = foilTop_->GetValue();
    c.foilBottom = foilBottom_->GetValue();
    c.maskTop.checked = maskTop_->GetValue();
    c.maskBottom.checked = maskBottom_->GetValue();
    c.pasteTop.checked = pasteTop_->GetValue();
    c.pasteBottom.checked = pasteBottom_->GetValue();
    // Only index 1 counts as Wet, so a list without a selection (-1) is taken as Dry.
    c.maskTop.material = maskTopMaterial_->GetSelection() == 1 ? MaterialWet : MaterialDry;
    c.maskBottom.material = maskBottomMaterial_->GetSelection() == 1 ? MaterialWet : MaterialDry;
    // With no entry selected the logic keeps its drawing layer. The text goes back as UTF-8, the
    // encoding fromLogic read it in, so the name still matches the logic's list.
    if (drawingLayer_->GetSelection() != wxNOT_FOUND)
        c.drawingLayer = std::string(drawingLayer_->GetString(drawingLayer_->GetSelection()).utf8_str());
}

void StackupEditorWindow::fromLogic() {
    // Filling a control can fire its change handler, which would come back through run. While this
    // flag is set, run and toLogic return at once, so the refresh cannot start another command.
    syncing_ = true;
    EditorControls& c = logic_.dialogControls();
    foilTop_->SetValue(c.foilTop);
    foilBottom_->SetValue(c.foilBottom);
    FindWindow(IdPlating)->Enable(c.platingEnabled);
    const struct {
        wxCheckBox* box;
        wxChoice* material;
        MaskGroup& group;
        int field;
    } masks[] = {{maskTop_, maskTopMaterial_, c.maskTop, IdMaskTopDielectric},
                 {maskBottom_, maskBottomMaterial_, c.maskBottom, IdMaskBottomDielectric}};
    for (const auto& m : masks) {
        m.box->SetValue(m.group.checked);
        m.material->SetSelection(m.group.material == MaterialWet ? 1 : 0);
        m.material->Enable(m.group.enabled);
        FindWindow(m.field)->Enable(m.group.enabled);
        // This is the spin control, found by the id after its field as build assigned it.
        FindWindow(m.field + 1)->Enable(m.group.enabled);
    }
    const struct {
        wxCheckBox* box;
        PasteGroup& group;
        int field;
    } pastes[] = {{pasteTop_, c.pasteTop, IdPasteTopOversize},
                  {pasteBottom_, c.pasteBottom, IdPasteBottomOversize}};
    for (const auto& p : pastes) {
        p.box->SetValue(p.group.checked);
        FindWindow(p.field)->Enable(p.group.enabled);
        FindWindow(p.field + 1)->Enable(p.group.enabled);
    }
    for (int id : {IdMaskTopDielectric, IdMaskBottomDielectric, IdPasteTopOversize, IdPasteBottomOversize}) {
        // The cast is unchecked and relies on build having made a FloatEditWindow for each of
        // these four ids.
        auto* field = static_cast<controls::wxui::FloatEditWindow*>(FindWindow(id));
        // A field with the focus is left alone, because each change in it leads back here through
        // run. Rewriting it would replace a half-typed value such as "4." under the user's hands.
        if (!field->HasFocus())
            field->showLogic();
    }
    for (int id : {IdSilkTop, IdSilkBottom})
        static_cast<controls::wxui::RibbonStyleButtonWindow*>(FindWindow(id))->showLogic();
    // The names may have changed with the last command, so the list is rebuilt. Clearing drops the
    // selection, which is then restored by text and not by index; a name that is not in the list
    // leaves nothing selected.
    drawingLayer_->Clear();
    for (const std::string& name : c.drawingLayers)
        drawingLayer_->Append(wxString::FromUTF8(name));
    drawingLayer_->SetStringSelection(wxString::FromUTF8(c.drawingLayer));
    drawingLayer_->Show(c.drawingLayerVisible);
    FindWindow(6018)->Show(c.drawingLayerVisible);
    FindWindow(wxID_OK)->Show(c.okVisible);
    FindWindow(wxID_OK)->Enable(c.okVisible);
    FindWindow(IdViaProtection)->Enable(c.viaProtectionEnabled);
    // The view is refreshed while syncing_ is still set, so its labels and scroll size are updated
    // under the same protection as the controls.
    view_->fromLogic();
    // The flag is cleared last; a return added above this line would leave the dialog ignoring its
    // commands.
    syncing_ = false;
}

// The order is fixed: the logic must see the current control states before the command, and the
// controls must show what the command changed before the dialog may close.
void StackupEditorWindow::run(const std::function<void()>& command) {
    if (syncing_)
        return;
    toLogic();
    command();
    fromLogic();
    // The result is empty while the editor stays open, true for an accepted end and false for a
    // cancelled one. EndModal is valid only for a dialog shown modally, so a window shown in
    // another way is left open.
    if (const std::optional<bool> ended = logic_.ended(); ended && IsModal())
        EndModal(*ended ? wxID_OK : wxID_CANCEL);
}

} // namespace stackup::wxui
