/*
 * Turns a pin into one row of display cells, and fills a single-pin dialog from that same row so
 * that both show the same values. Reading can also write: when creation is requested, and in the
 * dialog path, missing number, ERC and hidden-net attributes are added first. A derived symbol is
 * left as it is and its row comes back disabled.
 */
#include "capture/option_dialogs/pin_fillers.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/code_tables.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

namespace capture {

namespace {

// The kind decides and the name is only the fallback; null when neither matches.
attribute* attributeOf(pindef& pin, int32_t kind, const char* name) {
    attribute* a = pin.attrs.findByKind(kind);
    return a ? a : pin.attrs.findByName(name);
}

// The number and ERC attributes a row edits, made when missing (never on a derived symbol).
void completePin(pindef& pin, const symdef& symbol) {
    if (symbol.isDerived())
        return;
    if (!attributeOf(pin, akPIN, "PIN"))
        pin.setPinNumber("");
    // An ERC attribute that exists but is empty is set to x, the type a missing one gets.
    if (attribute* erc = attributeOf(pin, akERC, "ERC"); !erc)
        pin.setErcType('x');
    else if (erc->value().empty())
        erc->setValue("x");
}

// The net of a hidden pin is kept on the symbol, filed under the pin's name. A visible pin gives
// an empty string, and so does a net attribute that was only just created.
std::string hiddenNet(pindef& pin, symdef& symbol, bool create) {
    if (!pin.hidden)
        return {};
    if (attribute* a = symbol.findPinAttribute(pin.getName()))
        return a->value();
    if (create && !symbol.isDerived())
        symbol.setPinAttribute(pin.getName(), "", false);
    return {};
}

} // namespace

pinRowCells fillPinRow(pindef& pin, symdef& symbol, bool create) {
    // Has to come before the reads below, so that the row shows the attributes just added.
    if (create)
        completePin(pin, symbol);
    pinRowCells row;
    int32_t layer = 0, size = 100;
    char orientation = 'h', hJust = 'c', vJust = 'n';
    pin.nameText.getTextStyle(&layer, &orientation, &hJust, &vJust, &size);
    const attribute* number = attributeOf(pin, akPIN, "PIN");
    row.number = number ? number->value() : std::string();
    // Layer 0 stands for a name that is not displayed.
    row.nameShown = layer != 0;
    row.name = pin.getName() ? pin.getName() : "";
    row.shape = gridCaption(codeTable::pinShape, pin.shape);
    row.orientation = gridCaption(codeTable::orientation, orientation);
    row.hJust = gridCaption(codeTable::hJust, hJust);
    row.vJust = gridCaption(codeTable::vJust, vJust);
    row.size = size;
    row.hidden = pin.hidden != 0;
    row.net = hiddenNet(pin, symbol, create);
    row.netEnabled = row.hidden;
    row.erc = gridCaption(codeTable::erc, pin.getErcType());
    row.enabled = !symbol.isDerived();
    return row;
}

void fillPinDialog(pindef& pin, symdef& symbol, dialog& dlg) {
    const pinRowCells row = fillPinRow(pin, symbol, true);
    const bool editable = row.enabled;
    dlg.setItemText(chgpinid::name, row.name);
    dlg.setItemText(chgpinid::size, std::to_string(row.size));
    dlg.setItemText(chgpinid::number, row.number);
    dlg.checkButton(chgpinid::nameShown, row.nameShown ? 1 : 0);
    dlg.checkButton(chgpinid::hidden, row.hidden ? 1 : 0);
    dlg.setItemText(chgpinid::net, row.net);
    dlg.enableItem(chgpinid::net, row.hidden && editable);
    const attribute* floatAttr = attributeOf(pin, akFLOAT, "FLOAT");
    // Only the first letter of the value counts, and a missing or empty value reads as e. So u
    // clears the modeled box and disables floatMode, and any other letter does the reverse.
    const char floatLetter = floatAttr && !floatAttr->value().empty() ? floatAttr->value()[0] : 'e';
    dlg.checkButton(chgpinid::modeled, floatLetter == 'u' ? 0 : 1);
    dlg.enableItem(chgpinid::floatMode, floatLetter != 'u');
}

} // namespace capture
