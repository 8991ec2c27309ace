#pragma once
// The start-up splash both programs show over their picture: the version line, the legal notice
// and, when the vendor settings name a vendor, the vendor line, all white on the picture. The
// window's title and the notice are the suite's, the same for both programs.

#include <string>
#include <vector>

namespace vendorsettings {

// One text over the splash picture: centred between `left` and `right` (word-wrapped when
// `wrap`), its top at `y`.
struct SplashText {
    std::string text;
    std::string face;
    int height = 0; // character height in pixels
    int y = 0;
    int left = 0, right = 0;
    bool wrap = false;
};

inline constexpr const char* kSplashTitle = "Glenmarra-PCB";
// The legal notice the splash (and NimbCapture's Help page) show.
inline constexpr const char* kSplashNotice =
    "Copyright (C) Vantrelle Technologies. All rights reserved. This program is protected by copyright law "
    "and international treaties.";

// The texts for a picture `width` pixels wide: `versionLine` ("Version 1.2.3.4"), the notice and,
// when getVendorName() names one, "Castomized Exclusively For <vendor>". The caller sets the key
// source of the vendor file first.
std::vector<SplashText> splashTexts(const std::string& versionLine, int width);

} // namespace vendorsettings
