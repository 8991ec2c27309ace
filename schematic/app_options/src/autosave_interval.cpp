#include "capture/app_options/autosave_interval.h"

#include "capture/cfg_keys.h"

#include <algorithm>

namespace capture {

std::function<int(int minutes)>& autosaveIntervalHandler() {
    static std::function<int(int)> handler;
    return handler;
}

int setAutosaveInterval(int minutes) {
    minutes = std::max(minutes, 0);
    cfg::AUTOSAVE.setValue(minutes);
    const std::function<int(int)>& handler = autosaveIntervalHandler();
    const int message = handler ? handler(minutes) : 0;
    if (message != 0)
        cfg::AUTOSAVE.setValue(0);
    return message;
}

} // namespace capture
