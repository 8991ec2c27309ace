/*
 * Holds the check state of a push button and the selected command of a menu button as plain data,
 * without drawing anything.
 */
#include "controls/ribbon_style_buttons.h"

#include <algorithm>

namespace controls {

void CRbnStyleButton::setImage(int picture, bool twoState, bool tall) {
    picture_ = picture;
    twoState_ = twoState;
    tall_ = tall;
}

bool CRbnStyleButton::click() {
    if (twoState_)
        checked_ = !checked_;
    return checked_;
}

void CRbnStyleMenuButton::setMenu(int picture, std::vector<MenuItem> menu, int selectedCommand, bool tall) {
    picture_ = picture;
    menu_ = std::move(menu);
    // Stored without a look at the menu, unlike in choose(); a command that no item has leaves
    // selectedText() empty.
    selected_ = selectedCommand;
    tall_ = tall;
}

bool CRbnStyleMenuButton::choose(int command) {
    const bool known =
        std::any_of(menu_.begin(), menu_.end(), [&](const MenuItem& m) { return m.command == command; });
    if (known)
        selected_ = command;
    return known;
}

std::string CRbnStyleMenuButton::selectedText() const {
    // When items share a command, the first one gives the text.
    for (const MenuItem& m : menu_)
        if (m.command == selected_)
            return m.text;
    return {};
}

} // namespace controls
