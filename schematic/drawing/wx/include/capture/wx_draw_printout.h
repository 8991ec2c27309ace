#pragma once
// The framework's printing and print preview of drawings: a wxPrintout that, for each page,
// binds a printer environment to the device context the framework supplies and lets its owner
// draw the page through it. The print request the environment holds tells the owner what to
// print.

#include <capture/gr_wprint.h>

#include <wx/print.h>

#include <functional>
#include <memory>

namespace capture {

class wxDrawPrintout : public wxPrintout {
public:
    using pageDrawer = std::function<void(grWPrint& printer, int32_t page)>;
    wxDrawPrintout(grWPrint& printer, const schematicPrintRequest& request, int32_t pages,
                   pageDrawer drawPage);

    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;
    bool OnPrintPage(int page) override;

private:
    grWPrint& printer_;
    schematicPrintRequest request_;
    int32_t pages_;
    pageDrawer drawPage_;
};

} // namespace capture
