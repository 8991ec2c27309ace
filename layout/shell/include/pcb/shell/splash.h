#pragma once
// The start-up splash: the picture "Splash/NimbPCB.dat" of the program's folder with the version
// line, a legal notice and, when the vendor settings name one, the vendor line drawn over it in
// white. The window ("Glenmarra-PCB") exists only while start-up runs; a missing picture shows
// nothing and start-up goes on.

#include <filesystem>
#include <string>
#include <vector>

namespace pcb {

// One text over the picture: centred between `left` and `right` (word-wrapped when `wrap`),
// its top at `y`, white on a transparent background.
struct SplashText {
    std::string text;
    std::string face;
    int height = 0; // character height in pixels
    int y = 0;
    int left = 0, right = 0;
    bool wrap = false;
};

class CSplash {
public:
    static constexpr const char* Title = "Glenmarra-PCB";
    // programFolder() + "Splash/NimbPCB.dat".
    static std::filesystem::path picturePath();
    // The texts for a picture `width` pixels wide.
    static std::vector<SplashText> texts(int width);
};

// The legal notice of the splash.
inline constexpr const char* SplashNotice =
    "Copyright (C) Vantrelle Technologies. All rights reserved. This program is protected by copyright law "
    "and international treaties.";

} // namespace pcb
