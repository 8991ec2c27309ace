#include "capture/shell/frame_switches.h"

#include "capture/cfg_keys.h"

namespace capture {

cfgbool* frameSwitchOf(int command) {
    switch (command) {
    case switchcmd::autoRepeat:
        return &cfg::autoRpt;
    case switchcmd::autoRefDes:
        return &cfg::autorefdes;
    case switchcmd::autoWireLabels:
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
    item->modified = item->modified ? 0 : 1;
    return true;
}

} // namespace capture
