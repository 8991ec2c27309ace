#pragma once
// Marker Color: the colour new waveform markers take, chosen from "None" and the viewer's
// configured trace colours ("ULVIC DISPLAY COLORS"). The dialog holds the chosen entry's index
// in and out (-1: none chosen).

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/display_combos.h"

#include <cstdint>
#include <functional>
#include <string>

namespace capture {

class mgrMarkerColor : public dlgMgr {
public:
    static constexpr int colorList = 1068;
    explicit mgrMarkerColor(int held) : index(held), combo_(*this, colorList) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    int index; // the entry chosen (-1 none)
    // The chosen entry's name and colour, after OK; false with none chosen.
    bool chosen(std::string& name, uint32_t& value) const;
    // The choice confirmed in the trace-colour list: the selected markers of the active
    // schematic take it (`CUlvicColorCombo::onSelEndOk`); false when nothing took it.
    bool confirm() { return combo_.onSelEndOk(); }

private:
    CUlvicColorCombo combo_;
};

// The marker colour command over the remembered choice: after OK with an entry chosen the
// choice is remembered and confirmed in the trace-colour list, whose installed colourer gives
// the selected markers of the active schematic the entry's name and colour. Cancel, or OK with
// nothing chosen, leaves the choice and the markers as they were. Answers whether a colour was
// applied.
bool markerColorCommand(int& remembered);

} // namespace capture
