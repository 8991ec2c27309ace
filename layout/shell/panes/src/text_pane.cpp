// The text pane.
#include "pcb/panes/text_pane.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"
#include "pcb/panes/text_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/dialogs/part_attachment.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <vector>

namespace pcb::panes {

using namespace boarddb;

// Shows each text of the design as a spreadsheet row and carries edits back to the records. A row
// selection is copied into the engine's working set, and a typed value is then applied to the
// selected texts found there. Successful edits stay pending in editsMade until the next selection
// change hands that count to the engine reset, so selecting must come before editing. The flags in
// guards keep selection changes, cell edits and commands from setting each other off.
CTextPane::CTextPane()
    : SpreadsheetPane({{textfield::Text, "Text", 100},
                       {textfield::Type, "Type", 100},
                       {textfield::Layer, "Layer", 100},
                       {textfield::X, "X", 100},
                       {textfield::Y, "Y", 100},
                       {textfield::LineWidth, "Line Width", 100},
                       {textfield::Height, "Height", 100},
                       {textfield::Rotation, "Rotation", 100},
                       {textfield::Radius, "Radius", 100},
                       {textfield::CharRotation, "Character Rotation", 100},
                       {textfield::CharAspect, "Character Aspect", 100},
                       {textfield::Mirrored, "Mirrored", 100}}) {}

int CTextPane::recordKind() const {
    return DbKind::Text;
}

int CTextPane::recordCount(const DbRec& h) const {
    return h.textCount;
}

// Reads the record through AltGet, as writeBack does before it edits, whereas a selection change
// starts from TextGet.
void CTextPane::buildRow(int16_t id, SheetRow& row) {
    uint8_t t[TextRec::size] = {};
    AltGet(DbKind::Text, id, t);
    TextRow r;
    FillTextRow(t, r);
    // The cells follow the order of the constructor's columns, since writeBack uses a column index
    // to look up the field in columns_.
    row.cells = {textCell(textfield::Text, 4, r.text.value),
                 textCell(textfield::Type, 4, textTypeName(r.type.value), CellList::TextTypes),
                 textCell(textfield::Layer, 4, layerNameOrGlobal(r.layer.value), CellList::Layers),
                 coordCell(textfield::X, true, r.x.value),
                 coordCell(textfield::Y, true, r.y.value),
                 coordCell(textfield::LineWidth, false, r.lineWidth.value),
                 coordCell(textfield::Height, false, r.height.value),
                 rotationCell(textfield::Rotation, r.rotation.value),
                 coordCell(textfield::Radius, false, r.radius.value),
                 rotationCell(textfield::CharRotation, r.charRotation.value),
                 numberCell(textfield::CharAspect, 2, r.charAspect.value),
                 checkCell(textfield::Mirrored, r.mirrored.value)};
}

void CTextPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    // The reset receives the count of pending edits before it is cleared and before the working
    // set is filled again; a nonzero count has them installed.
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Texts);
    editsMade = 0;
    if (selected_.empty()) {
        AltDiscardAll();
    } else {
        // A level is opened only when none is open, so the selected texts go into a level that
        // already exists if there is one.
        if (AltGetDepth() == 0)
            AltPush();
        for (const size_t r : selected_) {
            uint8_t t[TextRec::size] = {};
            TextGet(rows_[r].id, t);
            // AltPut returns the entry's position, which AltLoad needs to fetch the view whose
            // flag is set and stored back.
            const int32_t position = AltPut(DbKind::Text, rows_[r].id, 0, t);
            AltView v{};
            AltLoad(position, &v, t);
            v.flags |= 0x04;
            AltStore(&v, t);
        }
    }
    validateRouterObjects(view);
    ZoomToWorkingSet(1);
    UInvalidateViews();
    guards.selection = false;
}

// Applies the value to the whole selection, not just the clicked row, and keeps all of it or
// nothing. With three texts selected and the second refused, the loop stops, the level is popped
// with 0, the first text's change goes with it, and the result is false.
bool CTextPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    // The range check also protects the columns_ lookup below.
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    bool changed = false, accepted = true;
    // The edit stands in a level of its own, so that one refusal keeps every text as it was.
    AltPush();
    for (const size_t r : selected_) {
        const int16_t id = rows_[r].id;
        if (!findAltEntry(DbKind::Text, id))
            continue;
        uint8_t t[TextRec::size] = {};
        AltGet(DbKind::Text, id, t);
        // Every text starts from the value as typed, whatever was done to the previous copy.
        SheetCell value = typed;
        bool changedRec = false;
        ApplyTextField(columns_[size_t(column)].field, value, t, changedRec, accepted);
        if (!accepted)
            break;
        if (changedRec) {
            AltPut(DbKind::Text, id, 0, t);
            changed = true;
        }
    }
    // A value that changes no record also closes the level with 0 and does not count as an edit.
    AltPop(changed && accepted ? 1 : 0);
    // Rows are refreshed after a refusal too, so the cells show the records again.
    for (const size_t r : selected_)
        refreshRow(r);
    if (changed && accepted)
        keepCellEdit();
    guards.edit = false;
    return changed && accepted;
}

std::vector<PaneCommand> CTextPane::commands() const {
    return {{ui::PaneAddText, "Add Text"},
            {ui::PaneDeleteText, "Delete Text"},
            {ui::TextPartAttachment, "Part Attachment...", true}};
}

bool CTextPane::commandEnabled(int id) {
    if (id == ui::PaneAddText) {
        CMainFrame* f = UGetMainFrame();
        // Without the middle test, two null views would compare equal and enable the command.
        return f && f->getActiveView() && f->getActiveView() == f->getDesignView();
    }
    return id != ui::TextPartAttachment || !selected_.empty();
}

void CTextPane::runCommand(int id) {
    if (id == ui::PaneAddText)
        addText();
    else if (id == ui::PaneDeleteText)
        deleteText();
    else if (id == ui::TextPartAttachment)
        partAttachment();
}

void CTextPane::addText() {
    CMainFrame* f = UGetMainFrame();
    if (!f || !commandEnabled(33071))
        return;
    // While this is set, onGridSelectionChanged returns at once, so the running command's working
    // set is left alone.
    guards.command = true;
    f->runCommand(32838);
    guards.command = false;
}

void CTextPane::partAttachment() {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view || selected_.empty())
        return;
    int answer = dialogs::ResultCancel;
    {
        // The selected texts are held in the working set, where the dialog finds them; its OK
        // leaves the change there for the reset below to install.
        EngineCommand bracket(*view);
        // Called directly to load the selected texts; it also passes on pending edits and zeroes
        // editsMade, so the reset below depends on the dialog's answer alone.
        onGridSelectionChanged();
        answer = dialogs::RunPartAttachment(f->host().layoutDialogs());
    }
    ResetEngineForPane(answer == dialogs::ResultOk ? 1 : 0, seltool::Texts);
    mirror();
    refreshSelectedRows();
    UInvalidateViews();
}

void CTextPane::deleteText() {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return;
    guards.command = true;
    f->runCommand(32790);
    UInvalidateViews();
    guards.command = false;
}

} // namespace pcb::panes
