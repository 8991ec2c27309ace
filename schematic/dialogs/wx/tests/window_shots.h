#pragma once
// What the dialog window tests share: letting the toolkit handle what is pending, and a
// photograph of a window's client area as the window shows it.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include <filesystem>

namespace capture::test {

inline void letWindowsSettle(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

inline void photographClient(wxWindow& w, const std::filesystem::path& file) {
    const wxSize size = w.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC client(&w);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    memory.SelectObject(wxNullBitmap);
    bitmap.ConvertToImage().SaveFile(wxString(file.string()), wxBITMAP_TYPE_PNG);
}

} // namespace capture::test
