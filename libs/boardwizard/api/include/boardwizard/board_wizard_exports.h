#pragma once
// BoardWizard's exports. The editors call CheckTechnologies once at start-up and stop with "INI
// file is missing or its format is incorrect" when it answers 0; NimbPCB's "New" runs
// LaunchBoardWizard(1, buffer, size, nullptr) and opens the path it returns when the result is
// 1 and the path is not empty; NimbCapture passes its binary netlist instead.

#define BOARDWIZARD_API __attribute__((visibility("default")))

extern "C" {

// Runs the new-board wizard and, when the user finishes it, creates the board. calledFromLayoutEditor:
// nonzero when the caller has its own active design (it stays active, and the board is not opened
// in a new NimbPCB). outPath (outSize bytes, may be null) receives the board's path, or an empty
// text when creation failed (with a warning shown) or the path does not fit. netlistPath (may be
// null): a binary netlist to apply. 1 finished, 0 cancelled (outPath untouched).
BOARDWIZARD_API int LaunchBoardWizard(int calledFromLayoutEditor, char* outPath, int outSize,
                                      const char* netlistPath);
// The board template of a technology kind (0 to 4) into buffer (size bytes; an empty text when
// it does not fit).
BOARDWIZARD_API void GetPCBTemplatePath(int kind, char* buffer, int size);
// 1 when the four templates exist and the four manufacturing presets resolve, else 0.
BOARDWIZARD_API int CheckTechnologies(void);
}
