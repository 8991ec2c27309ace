/*
 * Supplies the splash screen's picture path and its text lines, the latter built from the
 * program's version numbers and the vendor settings.
 */
#include "pcb/shell/splash.h"

#include "pcb/shell/design_lock.h"
#include "pcb/shell/vendor_settings.h"

#include <cstdio>

namespace pcb {

std::filesystem::path CSplash::picturePath() {
    return std::filesystem::path(programFolder()) / "Splash" / "NimbPCB.dat";
}

std::vector<SplashText> CSplash::texts(int width) {
    VersionInfo info;
    uint16_t v[4] = {};
    if (VersionInfoLoad({}, info) == 1)
        for (int i = 0; i < 4; ++i)
            v[i] = info.data->productVersion[i];
    char version[64];
    std::snprintf(version, sizeof version, "Version %u.%u.%u.%u", unsigned(v[0]), unsigned(v[1]),
                  unsigned(v[2]), unsigned(v[3]));
    return vendorsettings::splashTexts(version, width);
}

} // namespace pcb
