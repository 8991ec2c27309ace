#pragma once
// The pin/net dialog: with a net held, pins typed as "U1.2 U3.1" are added to it or taken off it;
// with a component held and one of its pins picked, the pin is moved to the net chosen ("-" for
// none). Routes are kept when asked. The edit is checked before it is kept: a pin word that is
// not a pin, a pin already on another net, a name that is not a net, or a net the change would
// split into separate groups refuses it with a message and nothing changes.

#include <string>

namespace pcb {

// Reads one pin word "COMPONENT.PIN" (the component as typed, else in upper case; the pin by
// its name, the last pad of that name); true with comp and pin set.
bool pinParse(const std::string& word, int& comp, int& pin);

// The pin's package pin carries flag 0x10 (of its kind byte): changing its net needs the
// designer's OK (Cancel abandons the whole change).
bool pinIsFlagged(int comp, int pin);
// The first word of the list that is not a valid pin, empty when all are.
std::string pinListFirstInvalid(const std::string& list);

// Builds and runs the dialog through the edit dialog host; 1 OK (the change kept), 0 cancelled.
// `pin` is the picked pin of the held component (pin form), ignored with a net held.
int pinNetDialog(int pin = 0);

// The connection edit of a held net (30038, 30204, 30378): the pin/net dialog's net form. 30030
// is taken and ignored; 1 handled, 0 not one of them.
int connEditCommand(int command);

// Control numbers of the form.
namespace pinnetctl {
inline constexpr int Pins = 64600, Net = 64605, Action = 64610, KeepRoutes = 64630, KeepStubs = 56460;
}

} // namespace pcb
