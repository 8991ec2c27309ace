#include "vendorsettings/splash.h"

#include "vendorsettings/vendor_settings.h"

namespace vendorsettings {

std::vector<SplashText> splashTexts(const std::string& versionLine, int width) {
    std::vector<SplashText> out;
    out.push_back({versionLine, "Arial", 20, 316, 0, width, false});
    out.push_back({kSplashNotice, "Tahoma", 10, 375, 60, width - 60, true});
    const std::string vendor = getVendorName();
    if (!vendor.empty())
        out.push_back({"Castomized Exclusively For " + vendor, "Tahoma", 12, 415, 60, width - 60, true});
    return out;
}

} // namespace vendorsettings
