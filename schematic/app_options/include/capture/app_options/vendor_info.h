#pragma once
// NimbCapture's side of the installation's vendor settings (libs/vendorsettings): the key of an
// enciphered file from the program's settings file, the start-up check that tells the user what
// is wrong but never stops the program, the vendor in the main window's title, and the splash's
// texts over its picture "Splash/NimbCapture.dat".

#include <vendorsettings/splash.h>

#include <filesystem>
#include <string>
#include <vector>

namespace capture {

// The shared reader takes the key of an enciphered file from NimbCapture's settings file (the
// one in use, else the default one). Called before every use below; a test may call it again
// after changing the settings file.
void useCaptureVendorKey();

// The start-up check: empty when the vendor settings are complete, else "INI file is missing or
// its format is incorrect" (742) and the reason on a second line. The program starts either way.
std::string vendorStartupProblem();

// "<program title> For <vendor name>" when the vendor settings name a vendor, else the title.
std::string vendorWindowTitle(const std::string& programTitle);

using vendorsettings::kSplashTitle;
using vendorsettings::SplashText;
inline constexpr const char* kProgramNotice = vendorsettings::kSplashNotice;
// "Version 16.6.0.0": the program's version as the splash and the Help page show it.
std::string programVersionLine();
// The program's folder + "Splash/NimbCapture.dat".
std::filesystem::path splashPicturePath();
// The version line, the legal notice and, when the vendor settings name a vendor, the vendor
// line, laid out for a picture `width` pixels wide.
std::vector<SplashText> splashTexts(int width);

} // namespace capture
