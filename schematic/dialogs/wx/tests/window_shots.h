#pragma once
// What the dialog window tests share: letting the toolkit handle what is pending, and a
// photograph of a window's client area as the window shows it, both the window-test library's.
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

#include <filesystem>

namespace capture::test {

inline void letWindowsSettle(int rounds = 10) {
    tsn::test::window::settle(rounds);
}

inline void photographClient(wxWindow& w, const std::filesystem::path& file) {
    tsn::test::window::clientShot(w).SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG);
}

} // namespace capture::test
