#pragma once
// The start-up splash: the picture "Splash/NimbPCB.dat" of the program's folder with the version
// line, a legal notice and, when the vendor settings name one, the vendor line drawn over it in
// white. The window ("Glenmarra-PCB") exists only while start-up runs; a missing picture shows
// nothing and start-up goes on.

#include <vendorsettings/splash.h>

#include <filesystem>
#include <vector>

namespace pcb {

using vendorsettings::SplashText;

class CSplash {
public:
    static constexpr const char* Title = vendorsettings::kSplashTitle;
    // programFolder() + "Splash/NimbPCB.dat".
    static std::filesystem::path picturePath();
    // The texts for a picture `width` pixels wide.
    static std::vector<SplashText> texts(int width);
};

} // namespace pcb
