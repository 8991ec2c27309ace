#pragma once
// Arrange Windows (which arrangement of the document windows) and Auto Reference Designators
// (the number the schematic's designator counters start again from).

#include "capture/dialogs/dialog.h"

namespace capture {

class schematic;

namespace arrangeid {
inline constexpr int horizontal = 1563, vertical = 1564, cascade = 1565;
} // namespace arrangeid

namespace autorefid {
inline constexpr int start = 1314;
inline constexpr int badNumber = 508; // "Please enter a correct numeric value."
} // namespace autorefid

class CArrangeWindowsDlg : public dialog {
public:
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // After OK: the window command of the checked button, 0 for none.
    int windowCommand = 0;
};

class CAutoRefDesDlg : public dialog {
public:
    explicit CAutoRefDesDlg(schematic* design);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

private:
    schematic* design_;
};

// Options > Auto Reference Designators (the frame's switch, Ctrl+D): the switch inverted and,
// when it went on over a design, "Auto Reference Designators" asked for the number the design's
// counters start again from (Cancel leaves the counters and keeps the switch on). The switch's
// value afterwards.
bool toggleAutoReferenceDesignators(schematic* design);

} // namespace capture
