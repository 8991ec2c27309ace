/*
 * Flips the configuration switch behind a toggle command; a command that has no switch changes
 * nothing and returns false.
 */
#include "capture/shell/frame_switches.h"

#include "capture/cfg_keys.h"

namespace capture {

cfgbool* frameSwitchOf(int command) {
    switch (command) {
    case cmd::toggleAutoRepeat:
        return &cfg::autoRpt;
    case cmd::toggleAutoRefDes:
        return &cfg::autorefdes;
    case cmd::toggleAutoWireLabels:
        return &cfg::autolabel;
    default:
        return nullptr;
    }
}

bool toggleFrameSwitch(int command) {
    cfgbool* item = frameSwitchOf(command);
    if (!item)
        return false;
    item->value = item->value ? 0 : 1;
    // Flips along with the value, so a second toggle clears the mark the first one set.
    item->modified = item->modified ? 0 : 1;
    return true;
}

} // namespace capture
