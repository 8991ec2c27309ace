// Marker Color.
#include "capture/sim_dialogs/marker_color.h"

namespace capture {

// The template gives the drop list its colour look but no entries; onInitDialog fills them in
// through combo_.
const dialogTemplate& mgrMarkerColor::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"153", "Marker Color", 170, 64, {}};
        d.controls = {
            templateControl(-1, controlKind::label, "Marker Color", 7, 9, 50, 10),
            templateControl(colorList, controlKind::dropList, "", 60, 7, 100, 12).drawn(entryLook::color),
            templateControl(dlgid::ok, controlKind::defaultButton, "OK", 52, 42, 50, 14),
            templateControl(dlgid::cancel, controlKind::button, "Cancel", 110, 42, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrMarkerColor::onInitDialog() {
    combo_.fill();
    // An index outside the filled list, such as -1 for no earlier choice, selects nothing.
    combo_.select(index >= 0 && index < combo_.count() ? index : -1);
    return 0;
}

// index changes on OK alone and may become -1 when no colour is selected.
int mgrMarkerColor::onButton(int id) {
    if (id == dlgid::ok)
        index = combo_.selection();
    return 1;
}

// Returns false and leaves value untouched when nothing is selected.
bool mgrMarkerColor::chosen(std::string& name, uint32_t& value) const {
    int32_t v = 0;
    if (combo_.getSelection(v, &name) < 0)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// remembered seeds the dialog and is updated only after OK with a colour selected; the result then
// comes from confirm().
bool markerColorCommand(int& remembered) {
    mgrMarkerColor dlg(remembered);
    if (dlg.run() != dlgid::ok || dlg.index < 0)
        return false;
    remembered = dlg.index;
    return dlg.confirm();
}

} // namespace capture
