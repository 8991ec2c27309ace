#pragma once
// What the pin dialogs show of one pin of a symbol: the cells of its row in a pin grid, the
// controls of Change Pin, and the short captions of its shape, electrical type and floating
// treatment for lists. Filling creates the attributes a pin row edits (the pin number, the ERC
// type, the net of a hidden pin) when the pin lacks them, except on a derived symbol, whose
// pins are shown read-only and left untouched.

#include <string>

namespace capture {

class dialog;
class pindef;
class symdef;

struct pinRowCells {
    std::string number;
    bool nameShown = false;
    std::string name;
    std::string shape, orientation, hJust, vJust; // grid captions
    int size = 100;
    bool hidden = false;
    std::string net; // of a hidden pin
    bool netEnabled = false;
    std::string erc; // grid caption
    bool enabled = true;
};

// The row of a pin grid; with `create`, the missing attributes are made (not on a derived
// symbol).
pinRowCells fillPinRow(pindef& pin, symdef& symbol, bool create);

namespace chgpinid {
inline constexpr int name = 301, size = 302, net = 303, number = 304;
inline constexpr int nameShown = 201, hidden = 202, modeled = 203, floatMode = 406;
} // namespace chgpinid

// The Change Pin controls from the pin (creating a missing pin number as the row does).
void fillPinDialog(pindef& pin, symdef& symbol, dialog& dlg);

} // namespace capture
