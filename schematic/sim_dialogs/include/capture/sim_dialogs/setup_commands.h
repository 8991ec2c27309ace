#pragma once
// The Analysis menu's set-up commands on a design: its set-ups read from the root design's
// "@analysis" section, edited in their dialogs, and written back (the design marked modified)
// only when something changed. A section line that does not read is reported to the design's
// message log and the commands go on with the set-ups that did.

namespace capture {

class schematic;
class analysisDialogHost;

// Analysis > Setup: the hub over the design's set-ups. 0 (the hub has only Close).
int analysisSetupCommand(schematic& design, analysisDialogHost* runner = nullptr);
// Whether the design is ready to simulate: one of its set-ups is enabled (isAnalysisEnabled),
// the bias point counted, which a design without an "@analysis" section has on.
bool designAnalysisReady(const schematic& design);
// Analysis > Ulvic Setup: the three-page sheet (viewer_sheet.h) over the design's viewer set-up
// and the checkpoint options. The set-up is stored and the design marked modified only when one
// of its values changed; the options are written only when they changed. 0.
int viewerSetupCommand(schematic& design);
// Analysis > Library and Include Files: that set-up's dialog. 0.
int libraryAndIncludeFilesCommand(schematic& design, analysisDialogHost* runner = nullptr);

} // namespace capture
