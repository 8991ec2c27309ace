#pragma once
// Pan & Zoom: the zoom step, the fit margin, auto-pan and the pan steps of one editor, edited
// in a dialog whose OK offers the nearest bound for a value out of its range. The schematic
// editor and the part editor each keep them under keys of their own.

#include "capture/dialogs/dialog.h"

#include <cstdint>

namespace capture {

enum class panZoomEditor { schematic, partEditor };

struct panZoomSettings {
    int32_t autoPanEnabled = 1;
    int32_t hotZonePercent = 1;
    int32_t sensitivityMs = 1000;
    double zoomFactor = 1.2;
    int32_t fitPercent = 95;
    int32_t coarseDeltaPercent = 75;
    int32_t fineDeltaPercent = 10;

    // The editor's keys (the zoom factor is kept as (factor - 1) x 100).
    static panZoomSettings fromKeys(panZoomEditor editor);
    // Stores the fields that differ from `before` under the editor's keys.
    void storeKeys(panZoomEditor editor, const panZoomSettings& before) const;
};

class mgrPanZoom : public dlgMgr {
public:
    explicit mgrPanZoom(const panZoomSettings& initial) : settings(initial) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    panZoomSettings settings;
};

// The dialog over the editor's settings; OK stores what changed. 0 on OK, 1 when cancelled.
int runPanZoomDialog(panZoomEditor editor);

} // namespace capture
