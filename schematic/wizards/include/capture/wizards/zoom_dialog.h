#pragma once
// "Zoom": the magnification of the active view as a fixed percentage, the whole page, or a
// typed percentage (1 to 5000, stepped by 25).

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/number_edit.h"

namespace capture {

namespace zoomid {
inline constexpr int p400 = 1382;
inline constexpr int p200 = 1383;
inline constexpr int p150 = 1384;
inline constexpr int p100 = 1385;
inline constexpr int p75 = 1386;
inline constexpr int p50 = 1387;
inline constexpr int wholePage = 1388;
inline constexpr int percentage = 1389;
inline constexpr int edit = 1380;
inline constexpr int spin = 1381;
inline constexpr int help = 1390;
} // namespace zoomid

class CZoomDlg : public dlgMgr {
public:
    explicit CZoomDlg(int percent);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // After OK: the percentage (0 for the whole page) and the whole-page flag.
    int percent;
    int wholePage = 0;

private:
    void enableTyped(bool on);
    CFloatEdit edit_;
    CFloatSpin spin_;
};

// What the zoom command does with the answer: the whole sheet, or the percentage.
struct zoomRequest {
    bool zoomAll = false;
    int percent = 0;
};
// Runs the dialog on the view's zoom (10 to 1000); none after Cancel.
bool askZoom(int currentPercent, zoomRequest& out);

} // namespace capture
