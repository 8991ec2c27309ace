// The part editor's commands that run a dialog of their own: Attributes, Print, Pin Type and
// Change on a pin.
#include "capture/part_dialogs/part_dialog_commands.h"

#include "capture/cfg_keys.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/pindef.h"
#include "capture/sheet_dialogs/attribute_table.h"
#include "capture/sheet_dialogs/part_print.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "part_dialog_text.h"

#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

void refresh(symEditor& editor) {
    editor.commands.updateTitle(editor.state);
    editor.commands.host().redraw();
}

// A margin as typed, in hundredths of an inch; millimetres when the unit is not inches.
int32_t marginOf(const std::string& text, char unit) {
    // Text that doesn't start with a number reads as 0. With unit 'i', "0.50" gives 50, and "12.7"
    // in millimetres is 0.5 inch and gives 50 as well.
    const double v = std::strtod(text.c_str(), nullptr);
    const double inches = unit == 'i' ? v : v / 25.4;
    // Adding 0.5 rounds to the nearest hundredth. Zero, negative values and anything from 100
    // inches up become 0, which also keeps the cast within range.
    return inches > 0 && inches < 100 ? static_cast<int32_t>(inches * 100 + 0.5) : 0;
}

std::string marginText(const cfgstr& key) { return key.c_str()[0] ? key.c_str() : "0.50"; }

// The Print dialog with its symbol list built for several rows at once: a window is made from
// the template before the dialog's initialisation runs, so the list's multiple selection has to
// stand in the template for a designer to choose several symbols.
class printSymbolsDialog : public mgrPrSym {
public:
    using mgrPrSym::mgrPrSym;
    const dialogTemplate& getTemplate() const override {
        // The base template is taken by value and changed once, so other users of mgrPrSym keep
        // the single selection list.
        static const dialogTemplate withList = [](dialogTemplate t) {
            for (controlDef& c : t.controls)
                if (c.id == prsymid::symbols)
                    c.multiple = true;
            return t;
        }(mgrPrSym::getTemplate());
        return withList;
    }
};

} // namespace

int editSymbolAttributes(symEditor& editor) {
    symState& state = editor.state;
    if (!state.symbol)
        return 1;
    CAttributeTableDlg table;
    table.setup(state.symbol.get(), nullptr, nullptr);
    if (table.run() != dlgid::ok)
        return 1;
    // Nothing is touched until OK. remember() has to come before copyWorkingList, or the kept
    // state would already hold the new attributes.
    state.selection.clear();
    state.remember();
    table.copyWorkingList(state.symbol->attrs);
    state.symbol->markModified();
    refresh(editor);
    return 0;
}

int printWithDialog(symEditor& editor) {
    symState& state = editor.state;
    if (!state.symbol)
        return 1;
    symPrintOptions options;
    options.currentSymbolOnly = 1;
    options.symbolImage = options.symbolData = options.attributes = options.pinData = 1;
    // Scaling 1 fits the page and 2 uses the percentage; any stored value other than 1 is offered
    // as 2.
    options.scaling = static_cast<int>(cfg::symPrtscaletype.value) == 1 ? 1 : 2;
    options.orientation = cfg::symPrtorient.value == 2 ? 1 : 2; // the dialog's 1 is landscape
    options.zoomText = std::to_string(cfg::symPrtscalefactor.value);
    options.leftMargin = marginText(cfg::symPrtmargleft);
    options.topMargin = marginText(cfg::symPrtmargtop);
    options.rightMargin = marginText(cfg::symPrtmargright);
    options.bottomMargin = marginText(cfg::symPrtmargbottom);
    printSymbolsDialog dialog(state.library.get(), options);
    dialog.currentPrinter = [] { return std::string("PDF file on disk"); };
    if (dialog.run() != dlgid::ok)
        return 1;
    // What was chosen is kept for the next print.
    const int percent = std::atoi(options.zoomText.c_str());
    // The percentage is kept only when it was in use, so printing to fit doesn't replace the
    // stored one.
    if (options.scaling != 1 && percent != cfg::symPrtscalefactor.value)
        cfg::symPrtscalefactor.setValue(percent);
    if (options.scaling != cfg::symPrtscaletype.value)
        cfg::symPrtscaletype.setValue(options.scaling);
    // Reverses the mapping used when the dialog was filled: a stored 2 is shown as 1 (landscape)
    // and comes back as 2, so an unchanged choice writes nothing.
    const int orient = options.orientation == 1 ? 2 : 1;
    if (orient != cfg::symPrtorient.value)
        cfg::symPrtorient.setValue(orient);
    const std::pair<cfgstr*, const std::string*> margins[] = {{&cfg::symPrtmargleft, &options.leftMargin},
                                                                  {&cfg::symPrtmargtop, &options.topMargin},
                                                                  {&cfg::symPrtmargright, &options.rightMargin},
                                                                  {&cfg::symPrtmargbottom, &options.bottomMargin}};
    // Only margins that differ are written. An empty setting was shown as "0.50", so accepting the
    // dialog unchanged stores "0.50" for it.
    for (const auto& [key, text] : margins)
        if (strcasecmp(key->c_str(), text->c_str()) != 0)
            key->set(text->c_str());

    symPrintJob job;
    job.currentOnly = options.currentSymbolOnly != 0;
    // Options hold the choice by row number, so the rows must be the ones the dialog listed. The
    // job itself takes names.
    for (size_t row = 0; row < dialog.rows().size(); ++row)
        if (options.chosen(row))
            job.names.push_back(partdlg::rowName(dialog.rows()[row]));
    job.image = options.symbolImage, job.data = options.symbolData;
    job.properties = options.attributes, job.pins = options.pinData;
    job.fit = options.scaling == 1;
    // A zoom text without a positive number prints at 100 percent.
    job.percent = percent > 0 ? percent : 100;
    job.landscape = options.orientation == 1;
    // The margins are read in the unit the dialog left in the options, so this must follow run().
    job.marginLeft = marginOf(options.leftMargin, options.unit);
    job.marginTop = marginOf(options.topMargin, options.unit);
    job.marginRight = marginOf(options.rightMargin, options.unit);
    job.marginBottom = marginOf(options.bottomMargin, options.unit);
    job.preview = dialog.preview != 0;
    const int printed = editor.commands.printSymbols(state, job, "");
    refresh(editor);
    // printSymbols answers a count, turned here into the commands' 0 for done and 1 for stopped.
    return printed > 0 ? 0 : 1;
}

int pinTypeWithDialog(symEditor& editor) {
    symState& state = editor.state;
    // The shape can't be changed on a symbol derived from a base.
    if (!state.symbol || state.symbol->isDerived())
        return 1;
    // A pin following the pointer steps through the shapes.
    if (state.floatingPin)
        return editor.commands.pinType(state);
    // The dialog opens on the shape of the first selected pin, or with no pin selected on the
    // shape kept in the editor's state.
    const char current = state.selection.pins.empty() ? state.pinShape : state.selection.pins.front()->getShape();
    mgrPinTypeDlg dialog(current);
    if (dialog.run() != dlgid::ok)
        return 1;
    return editor.commands.setPinShape(state, dialog.shape());
}

int changePinOfEditor(symEditor& editor, pindef& pin) {
    symState& state = editor.state;
    if (!state.editable())
        return 1;
    // The dialog edits the pin in place, so the state is remembered before it opens. On Cancel
    // that entry is dropped again, otherwise the history would hold a step that changes nothing.
    state.remember();
    // The 1 lets the shape, hidden mark and net be edited too, which are only shown for a
    // hierarchical block's pin.
    if (!changePinWithDialog(pin, *state.symbol, 1)) {
        state.history.forgetLast();
        refresh(editor);
        return 1;
    }
    state.symbol->markModified();
    refresh(editor);
    return 0;
}

} // namespace capture
