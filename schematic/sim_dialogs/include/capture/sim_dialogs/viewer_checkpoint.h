#pragma once
// The waveform viewer's checkpoint options ("ULVIC CHECKPOINT": AutoLoad, PlotOption) and the
// Checkpoint page that edits them: whether the data of open checkpoint schematics is loaded at
// once, and in which windows the results are shown (mode 1 needs automatic loading).

#include "capture/dialogs/dialog.h"

namespace capture {

struct viewerCheckpointOptions {
    int autoLoad = 0;   // nonzero: the data of open checkpoints is loaded automatically
    int plotOption = 3; // 1 one window, 2 a window per working schematic, 3 a window per schematic
    bool operator==(const viewerCheckpointOptions&) const = default;
};

// A plot option as the program takes it: 1 to 3 as given, anything else 3 (a window per
// schematic).
int validPlotOption(int plotOption);
// Read from the configuration file the first time they are asked for (a PlotOption outside 1
// to 3 reads as 3); written back, and kept, by the setter.
viewerCheckpointOptions getViewerCheckpointOptions();
bool setViewerCheckpointOptions(const viewerCheckpointOptions& options);
// Forgets what was read, so that the next get reads the file again (tests, a new file).
void forgetViewerCheckpointOptions();

class CUlvChkPt : public dlgMgr {
public:
    explicit CUlvChkPt(const viewerCheckpointOptions& options);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // The options as the page left them (after OK).
    viewerCheckpointOptions options() const;

    int autoLoadState = 0; // -1 unavailable, 0 off, 1 on
    int windowMode = 2;    // radio index 0..2 (PlotOption - 1)
};

// The page over the program's options: written back when OK changed them. True when they changed.
bool viewerCheckpointCommand();

} // namespace capture
